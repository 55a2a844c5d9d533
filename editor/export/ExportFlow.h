// Export Video from the click to what the window shows: the file and the
// size asked, the plan (or the missing files told), the work with its
// progress texts, and what the user is told at the end. No toolkit: the
// window runs RunExport on a worker and shows what comes back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ExportPlan.h"
#include "Services.h"
#include "StoryModel.h"
#include "VideoExport.h"

namespace lorvane::video_export {

inline constexpr const char* kExportTitle = "Export Video";
inline constexpr const char* kExportFilter = "MP4 video (*.mp4)|*.mp4";
inline constexpr const char* kSizePrompt = "Size of the video:";
// The progress text once Cancel is pressed.
inline constexpr const char* kCancellingText = "Cancelling...";

// The size list's items, one for each of OfferedSizes() in its order: "1920 x 1080 (Full HD)".
std::vector<std::string> OfferedSizeItems();

// The file proposed for a story: its title and ".mp4" in folder (a host path).
std::string ProposedExportPath(const std::string& folder, const std::string& title);

// What Export Video is to make, once asked.
struct ExportStart {
    std::optional<ExportPlan> plan;  // nothing when Export Video ends before the work
    std::string target;              // host path of the video file
    std::string title;               // the story's title and frame count, for the progress text
    int frames = 0;
};

// Before the work: a story with frames ("Please Open or Create a project
// first" otherwise), the file (proposed in videos_folder), the size, and the
// plan; a story file that is missing is told and ends it. Cancelling the file
// or the size ends it silently.
ExportStart AskExport(const StoryDocument& story, bool has_frames, const std::string& app_folder,
                      const std::string& videos_folder, Dialogs& dialogs);

// The progress text while frame `frame` of `frames` is made.
std::string ExportProgressText(const std::string& title, int frame, int frames);

// Pictures made so far, and the progress text when the frame being made
// changed (empty otherwise). Called on the exporting thread.
using ExportProgress = std::function<void(std::int64_t done, const std::string& text)>;

// The work, on the calling thread until the file is done; cancelled is asked
// between pictures.
ExportResult RunExport(const ExportStart& start, const ExportProgress& progress,
                       const std::function<bool()>& cancelled);

// What the window shows at the end.
struct ExportEnd {
    std::string status;   // the status line; empty: left as it is
    std::string message;  // told to the user; empty: nothing to tell
};
ExportEnd FinishExport(const ExportResult& result, const std::string& target);

}  // namespace lorvane::video_export
