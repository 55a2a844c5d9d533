// `lorvane --export`: makes a story's video without opening a window, for
// people with many stories. Prints its progress on out and what went wrong
// on err, and returns the program's exit status (ExportExit).
#pragma once

#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

namespace lorvane::video_export {

// arguments: the program's, its name first. app_folder: AppFolder, a host path.
// interrupted, when given, is watched: true cancels the export.
int RunExportCommand(const std::string& app_folder, const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err, const std::atomic<bool>* interrupted = nullptr);

}  // namespace lorvane::video_export
