/*
 * Runs the publish copies in two passes: it first measures every step, so that progress is
 * reported against one total fixed before any byte is copied, and then copies stage by stage.
 * Problems are gathered rather than stopping the run, and ProblemLines turns them into one
 * message.
 */
#include "CopySteps.h"

#include <algorithm>

#include "FileOps.h"
#include "Paths.h"

namespace lorvane {

std::vector<FileProblem> RunCopyStages(const std::vector<CopyStage>& stages, const CaptionCallback& caption,
                                       const ProgressCallback& progress) {
    std::vector<FileProblem> problems;
    // Sizes are indexed [stage][copy] to match the second pass.
    std::vector<std::vector<std::uint64_t>> sizes;
    std::uint64_t total = 0;
    for (const CopyStage& stage : stages) {
        sizes.emplace_back();
        for (const CopyStep& step : stage.copies) {
            sizes.back().push_back(step.whole_tree ? SizeOfTree(step.source) : SizeOfMatches(step.source));
            total += sizes.back().back();
        }
    }
    std::uint64_t done_before = 0;
    for (std::size_t s = 0; s < stages.size(); ++s) {
        if (caption) caption(stages[s].caption);
        for (std::size_t c = 0; c < stages[s].copies.size(); ++c) {
            const CopyStep& step = stages[s].copies[c];
            const std::uint64_t step_size = sizes[s][c];
            CopyProgress step_progress;
            if (progress)
                step_progress = [&](std::uint64_t done_in_step) {
                    progress(done_before + std::min(done_in_step, step_size), total);
                };
            const CopyReport report = step.whole_tree ? CopyTree(step.source, step.target, step_progress)
                                                      : CopyFile(step.source, step.target, step_progress);
            problems.insert(problems.end(), report.problems.begin(), report.problems.end());
            // A required step that copied nothing and reported no problem of its own, such as a
            // pattern matching no file, counts as missing.
            if (step.required && report.problems.empty() && report.files_copied == 0)
                problems.push_back({ResolvePath(step.source), "missing"});
            // A file that could not be copied still counts as passed.
            done_before += step_size;
            // Progress lands exactly on the step boundary, even when the copy reported fewer
            // bytes.
            if (progress) progress(done_before, total);
        }
    }
    return problems;
}

std::string ProblemLines(const std::vector<FileProblem>& problems) {
    constexpr std::size_t kShown = 10;
    std::string lines;
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
        if (!lines.empty()) lines += "\n";
        lines += "\"" + problems[i].path + "\": " + problems[i].reason;
    }
    // With 13 problems, this gives ten lines, then "and 3 more".
    if (problems.size() > kShown) lines += "\nand " + std::to_string(problems.size() - kShown) + " more";
    return lines;
}

}  // namespace lorvane
