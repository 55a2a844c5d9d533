// The story's videos as browsers play them: each converted once into an MP4
// file (H.264 and AAC) in the web folder of the disc's media folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CopySteps.h"
#include "FileOps.h"
#include "Outcome.h"
#include "StoryModel.h"

namespace lorvane {

// The web folder, inside the disc's media folder: lorvane/web.
inline constexpr const char* kWebVideoFolder = "web";

// The name of a video's browser copy in the web folder: the video's own name
// with ".mp4" added, so that "Clip.avi" and "Clip.mpg" stay apart.
inline std::string WebVideoName(const std::string& video_file) { return video_file + ".mp4"; }

// The file beside a browser copy that says what it was made from (the
// source's size and time of last change, and the copy's size).
inline std::string WebVideoStampName(const std::string& video_file) { return WebVideoName(video_file) + ".stamp"; }

// Converts the video at host path source into its browser copy at host path
// target, telling progress as (done, total) in any unit; a failure's message
// names the file and says why. The editor's is video_export::ConvertVideoForWeb.
using WebVideoConverter = std::function<Outcome(const std::string& source, const std::string& target,
                                                const std::function<void(std::uint64_t, std::uint64_t)>& progress)>;

struct WebVideo {
    std::string video;        // the VideoFile the frames name
    std::string source;       // host path of the video in the story's videos folder; empty when it has none
    std::string target;       // host path of the browser copy
    std::uint64_t size = 0;   // the source's size in bytes
    bool up_to_date = false;  // the copy there was made from the source as it is now
};

struct WebVideoPlan {
    std::string folder;            // host path of lorvane/web
    std::vector<WebVideo> videos;  // once each, in frame order
    std::uint64_t work = 0;        // the progress units of the conversions to do
};

// What Prep CD converts: the VideoFile of every video frame (Kind 1) of the
// story, once each, but for a Flash movie and a name that names no file or
// holds a folder (the disc carries only the files of the videos folder
// itself); each from the file of the story's videos folder that Prep CD
// copies to the disc. A copy is up to date when its stamp matches.
WebVideoPlan PlanWebVideos(const StoryDocument& story, const std::string& app_folder);

// Makes lorvane/web when the plan holds videos (a link there is removed,
// never followed); removes from it what stopped runs left and the browser
// copies and stamps of videos the plan does not hold (only names of the form
// WebVideoName of a video, and stamps); then converts each video that is not
// up to date and writes its stamp. A video that cannot be converted loses
// any earlier copy and is returned as a problem (its source, and the
// converter's message); the others go on. Progress runs from 0 to plan.work.
std::vector<FileProblem> MakeWebVideos(const WebVideoPlan& plan, const WebVideoConverter& convert,
                                       const ProgressCallback& progress);

// The message for videos that could not be converted: the disc plays them,
// a web browser does not; one line each (the converter's message).
std::string WebVideoProblemsMessage(const std::vector<FileProblem>& problems);

}  // namespace lorvane
