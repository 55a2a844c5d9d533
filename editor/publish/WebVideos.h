// The story's videos as browsers play them: each converted once into an MP4
// file (H.264 and AAC) in the web folder of the disc's media folder.
#pragma once

#include <string>

namespace lorvane {

// The web folder, inside the disc's media folder: lorvane/web.
inline constexpr const char* kWebVideoFolder = "web";

// The name of a video's browser copy in the web folder: the video's own name
// with ".mp4" added, so that "Clip.avi" and "Clip.mpg" stay apart.
inline std::string WebVideoName(const std::string& video_file) { return video_file + ".mp4"; }

}  // namespace lorvane
