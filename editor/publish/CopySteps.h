// The copies of Save Test and Prep CD as plain data, run in order with their
// captions and with progress over all of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FileOps.h"

namespace lorvane {

// Called with each progress caption, in order (the window shows it in Label6(0)).
using CaptionCallback = std::function<void(const std::string& caption)>;
// Called while copies run: bytes copied so far of the total of every copy of
// the run; done never decreases and ends equal to total.
using ProgressCallback = std::function<void(std::uint64_t bytes_done, std::uint64_t bytes_total)>;

struct CopyStep {
    std::string source;       // program path; its last component may be a pattern
    std::string target;       // program path; a folder when it ends in "\"
    bool whole_tree = false;  // source names a folder, copied with everything below it into target
    bool required = false;    // a pattern that matches no file is reported as missing
};

struct CopyStage {
    std::string caption;
    std::vector<CopyStep> copies;
};

// Runs the stages in order: the caption of each, then its copies through
// CopyFile or CopyTree. A failed copy does not stop the others; what could not
// be copied, and why, is returned in the order met.
std::vector<FileProblem> RunCopyStages(const std::vector<CopyStage>& stages, const CaptionCallback& caption,
                                       const ProgressCallback& progress);

// One message for the user that lists the problems, one a line, as
// "<path>: <reason>"; after ten lines the rest are counted.
std::string ProblemLines(const std::vector<FileProblem>& problems);

}  // namespace lorvane
