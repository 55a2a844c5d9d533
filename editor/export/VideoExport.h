// Makes a story's video: an MP4 file with H.264 pictures and AAC sound that
// common players, phones, televisions and video sites play.
//
// One GStreamer pipeline encodes what this program composes itself: every
// picture is painted by the show's frame composition (FrameComposer.h), as the players show it, and
// handed to x264enc through an appsrc; the sound is mixed here from the
// story's wave sounds, its audio track and its videos' own sound, and handed
// to the AAC encoder through a second appsrc; mp4mux writes the file. Videos
// in the story are decoded by their own small pipelines (MediaReader.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ExportPlan.h"

namespace lorvane::video_export {

enum class ExportOutcome {
    Done = 1,
    Cancelled,
    Failed,
};

enum class ExportFailure {
    None = 0,
    MissingMedia,  // a file the story names is not in its folder, or does not read as what its name says
    Target,        // the video file cannot be written where it was asked for (a full disk ...)
    Encoding,      // the media stack is missing a part, or encoding failed
};

struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Failed;
    ExportFailure failure = ExportFailure::None;
    std::string message;  // for the user when not Done
};

struct ExportCallbacks {
    // Told as the work goes on: pictures made so far, of all, and the story
    // frame being made. Called on the exporting thread.
    std::function<void(std::int64_t done, std::int64_t total, int frame)> progress;
    // Asked between pictures and while waiting for the encoder; true ends
    // the export as cancelled.
    std::function<bool()> cancelled;
};

// Makes the plan's video at target_path. Each file of the plan must read as
// what its name says (a picture, a video, a sound), or nothing is made. The
// file is written beside the target under temporary names
// ("<name>.saving-XXXXXX", ReplacingFile's) and renamed to the target only
// when it is whole, with the mode of the file it replaces or, when new, the
// mode the user's umask gives: a cancelled or failed export (a full disk
// ends it at once) leaves no file under the target's name (an earlier file
// there stays as it was) and no temporary file. Temporary files that killed
// exports left in the target's folder are removed first. Runs on the
// calling thread until the file is done.
ExportResult ExportVideo(const ExportPlan& plan, const std::string& target_path, const ExportCallbacks& callbacks = {});

}  // namespace lorvane::video_export
