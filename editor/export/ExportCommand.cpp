/*
 * Runs the command-line export from start to finish: it reads the arguments, finds the story,
 * plans the export, and stops with a message on err if the story shows missing files. It then
 * prints a header line, runs ExportVideo with a progress callback that writes to out, and turns
 * the result into an exit status. Each early stop and each failure kind returns its own status:
 * usage, missing story, missing media, target, encoding or cancelled.
 */
#include "ExportCommand.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "ExportCommandLine.h"
#include "ExportPlan.h"
#include "VideoExport.h"

namespace lorvane::video_export {

namespace {

// Rounds to one decimal, for example 12.34 becomes "12.3 s".
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

// MissingMedia and Target have their own exit codes; Encoding, None and any other value fall
// through to kExitEncoding.
int ExitFor(ExportFailure failure) {
    switch (failure) {
        case ExportFailure::MissingMedia: return kExitMissingMedia;
        case ExportFailure::Target: return kExitTarget;
        case ExportFailure::Encoding:
        case ExportFailure::None: break;
    }
    return kExitEncoding;
}

}  // namespace

int RunExportCommand(const std::string& app_folder, const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err, const std::atomic<bool>* interrupted) {
    const ExportRequest request = ReadExportArguments(arguments);
    // A bad argument list stops here, before any story is looked up.
    if (!request.outcome) {
        err << request.outcome.message() << std::endl;
        return kExitUsage;
    }
    const StoryToExport story = FindStoryToExport(app_folder, request.story);
    if (!story.outcome) {
        err << story.outcome.message() << std::endl;
        return kExitMissingStory;
    }
    const ExportPlan plan = PlanExport(story.story, story.folder, request.settings);
    // Any missing file stops the command before the video is started, and every missing file is
    // listed.
    if (!plan.missing.empty()) {
        err << "lorvane: the story \"" << story.story.Title << "\" misses files it shows:\n"
            << DescribeMissing(plan.missing) << std::endl;
        return kExitMissingMedia;
    }

    out << "Exporting \"" << story.story.Title << "\" to " << request.target << " (" << plan.settings.width << "x"
        << plan.settings.height << ", " << plan.settings.fps << " pictures a second, " << Seconds(plan.seconds()) << ")"
        << std::endl;
    const auto began = std::chrono::steady_clock::now();
    // These start at frame 0 and percent -1 so that the first progress call from a real frame
    // prints a line.
    int shown_frame = 0;
    int shown_percent = -1;
    ExportCallbacks callbacks;
    callbacks.progress = [&](std::int64_t done, std::int64_t total, int frame) {
        // The percent is truncated, for example 37 of 90 gives 41. A zero total counts as 100% so
        // the division never runs on zero.
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        // A line when a frame begins, and every tenth of the way.
        if (frame == shown_frame && percent / 10 == shown_percent / 10) return;
        shown_frame = frame;
        shown_percent = percent;
        // Pads the percent to three characters: "[  7%]", "[ 42%]", "[100%]".
        out << "["
            << (percent < 10    ? "  "
                : percent < 100 ? " "
                                : "")
            << percent << "%] frame " << frame << " of " << story.story.FrameCount << std::endl;
    };
    // The pointer is captured by value; a null pointer means the export is never cancelled.
    callbacks.cancelled = [interrupted] { return interrupted && interrupted->load(); };

    const ExportResult result = ExportVideo(plan, request.target, callbacks);
    switch (result.outcome) {
        case ExportOutcome::Done: {
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            std::error_code ec;
            // The error_code overload means a failing size lookup prints 0 KB rather than
            // throwing. The size is rounded up to whole KB, so 1025 bytes shows as 2 KB.
            const auto bytes = std::filesystem::file_size(request.target, ec);
            out << "Done: " << request.target << " (" << Seconds(plan.seconds()) << ", "
                << (ec ? 0 : (bytes + 1023) / 1024) << " KB) in " << Seconds(took) << std::endl;
            return kExitDone;
        }
        case ExportOutcome::Cancelled:
            err << "lorvane: the export was interrupted; no file was written" << std::endl;
            return kExitCancelled;
        case ExportOutcome::Failed: break;
    }
    // Failed, and any outcome not handled above, prints the exporter's message and maps its
    // failure kind to an exit status.
    err << "lorvane: " << result.message << std::endl;
    return ExitFor(result.failure);
}

}  // namespace lorvane::video_export
