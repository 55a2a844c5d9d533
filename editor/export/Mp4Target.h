// The files an MP4 muxer writes for a target file: the file itself and the
// one where it keeps the pictures while it puts the index first, both
// temporary files beside the target ("<name>.saving-XXXXXX", ReplacingFile's),
// locked while they are written; the first takes the target's name when
// committed, and both are removed otherwise.
#pragma once

#include <memory>
#include <string>

#include "FileOps.h"
#include "Outcome.h"

namespace lorvane::video_export {

// "Cannot write the video file "<target>": <why>."
std::string Unwritable(const std::string& target, const std::string& why);

class TemporaryTarget {
public:
    // Makes the temporary files, after removing those that killed writers
    // left beside the target (older than this program's start and not
    // locked); a failure says why they cannot be made. The file gets the mode
    // of the file it replaces or, when new, the one the user's umask gives.
    Outcome Make(const std::string& target);

    // Puts the whole file under the target's name.
    Outcome Commit();

    const std::string& path() const { return file_->temp_path(); }
    const std::string& side_path() const { return side_->temp_path(); }

private:
    std::string target_;
    std::unique_ptr<ReplacingFile> file_;  // removed unless committed
    std::unique_ptr<ReplacingFile> side_;  // always removed
};

}  // namespace lorvane::video_export
