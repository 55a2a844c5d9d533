// The export's command line and the story it names, without any toolkit:
//
//   lorvane --export "<title or .vbk path>" <out.mp4> [--size 1280x720] [--fps 25]
//
// A title names a story below AppFolder's DigitalStories; a path ending in
// ".vbk" names a story's copy file, whose story folder lies beside it.
#pragma once

#include <string>
#include <vector>

#include "ExportPlan.h"
#include "Outcome.h"
#include "StoryModel.h"

namespace lorvane::video_export {

inline constexpr const char* kExportOption = "--export";
inline constexpr const char* kExportUsage =
    "usage: lorvane --export \"<title or .vbk path>\" <out.mp4> [--size WIDTHxHEIGHT] [--fps N]";

// Exit statuses of the command, one per kind of failure.
enum ExportExit : int {
    kExitDone = 0,
    kExitUsage = 2,
    kExitMissingStory = 3,
    kExitMissingMedia = 4,
    kExitTarget = 5,
    kExitEncoding = 6,
    kExitCancelled = 130,
};

// True when the arguments (program name first) ask for an export.
bool AsksForExport(const std::vector<std::string>& arguments);

struct ExportRequest {
    std::string story;   // the title or the copy file's path, as given
    std::string target;  // the video file's path, as given
    ExportSettings settings;
    Outcome outcome;  // fails with why the arguments cannot be used
};

// Reads the arguments (program name first). Options may come in any order
// after --export's two values; --size takes WIDTHxHEIGHT (even numbers), --fps
// a whole number from 1 to 120.
ExportRequest ReadExportArguments(const std::vector<std::string>& arguments);

struct StoryToExport {
    StoryDocument story;
    std::string folder;  // the story folder, a host path
    Outcome outcome;     // fails with why there is no story to export
};

// The story a title or copy-file path names, read from its folder's
// swtpinst/swtp.ini as OPEN reads it.
StoryToExport FindStoryToExport(const std::string& app_folder, const std::string& title_or_copy_file);

}  // namespace lorvane::video_export
