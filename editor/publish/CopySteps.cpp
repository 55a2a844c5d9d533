#include "CopySteps.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "FileOps.h"
#include "Paths.h"

namespace lorvane {

namespace {

namespace fs = std::filesystem;

// A program copied onto the disc must stay runnable: CopyFile makes plain
// files, so the execute bits of the source are added to the copy.
void KeepExecuteBits(const CopyStep& step) {
    const fs::path source = ResolvePath(step.source);
    fs::path target = ResolvePath(step.target);
    if (!step.target.empty() && (step.target.back() == '\\' || step.target.back() == '/'))
        target /= source.filename();
    std::error_code ec;
    const fs::perms execute = fs::status(source, ec).permissions() &
                              (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    if (ec || execute == fs::perms::none || !fs::is_regular_file(target, ec)) return;
    fs::permissions(target, execute, fs::perm_options::add, ec);
}

}  // namespace

void RunCopyStages(const std::vector<CopyStage>& stages, const CaptionCallback& caption,
                   const ProgressCallback& progress) {
    std::vector<std::vector<std::uint64_t>> sizes;
    std::uint64_t total = 0;
    for (const CopyStage& stage : stages) {
        sizes.emplace_back();
        for (const CopyStep& step : stage.copies) {
            sizes.back().push_back(SizeOfMatches(step.source));
            total += sizes.back().back();
        }
    }
    std::uint64_t done_before = 0;
    for (std::size_t s = 0; s < stages.size(); ++s) {
        if (caption) caption(stages[s].caption);
        for (std::size_t c = 0; c < stages[s].copies.size(); ++c) {
            const CopyStep& step = stages[s].copies[c];
            if (step.make_target_folder) MakeFolder(step.target);
            const std::uint64_t step_size = sizes[s][c];
            CopyProgress step_progress;
            if (progress)
                step_progress = [&](std::uint64_t done_in_step) {
                    progress(done_before + std::min(done_in_step, step_size), total);
                };
            CopyFile(step.source, step.target, step_progress);
            if (step.keep_execute_bits) KeepExecuteBits(step);
            // A file that could not be copied still counts as passed.
            done_before += step_size;
            if (progress) progress(done_before, total);
        }
    }
}

}  // namespace lorvane
