// A video converted for web browsers: an MP4 file with H.264 pictures (High
// profile, yuv420p, even width and height, at most 1920 x 1080 with the
// video's shape, its own picture rate), AAC sound when the video has sound,
// and the index at the front so that a browser starts playing before the
// whole file has been read. Made by one GStreamer pipeline in this process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Outcome.h"

namespace lorvane::video_export {

// Told while the conversion runs, on the calling thread: the position reached
// in the video and its length, both in nanoseconds (the length is 0 while
// it is not known).
using WebVideoProgress = std::function<void(std::uint64_t position_ns, std::uint64_t duration_ns)>;

// The size of the converted pictures for a video of width x height pixels
// whose pixels have the shape par_n:par_d: the shown shape kept, made smaller
// to fit 1920 x 1080 (never larger), each side even and at least 2.
struct WebPictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const WebPictureSize&) const = default;
};
WebPictureSize WebPictureSizeOf(int width, int height, int par_n = 1, int par_d = 1);

// How long a conversion may go without getting further before it is given up.
inline constexpr int kWebVideoStallSeconds = 60;

// Converts the video file at host path source into target (host path),
// through temporary files beside the target (Mp4Target.h) renamed into place
// when whole: a failed conversion leaves no file under the target's name (an
// earlier one stays as it was) and no temporary file. Runs on the calling
// thread until the file is done or the conversion fails, or has not got
// further for kWebVideoStallSeconds. A failure names the source and says why:
// it is missing or no file, it reads as no video, a GStreamer part is missing
// (with its Debian package), or the target cannot be written.
Outcome ConvertVideoForWeb(const std::string& source, const std::string& target, const WebVideoProgress& progress = {});

}  // namespace lorvane::video_export
