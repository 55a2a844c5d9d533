/*
 * Drives Export Video for the window, without any toolkit. AskExport walks the dialogs (file, then
 * size) and builds an ExportStart whose plan stays empty whenever the flow ends early. RunExport
 * feeds that plan to ExportVideo and turns per-picture progress into the texts the window shows.
 * FinishExport maps the result to a status line and a message.
 */
#include "ExportFlow.h"

#include <filesystem>

#include "MediaImport.h"
#include "Paths.h"

namespace lorvane::video_export {

std::vector<std::string> OfferedSizeItems() {
    std::vector<std::string> items;
    for (const std::string& size : OfferedSizes()) {
        // A size that ParseSize rejects still gets an item, built from default settings, so the
        // list stays index-aligned with OfferedSizes(); AskExport depends on this when it indexes
        // sizes with the chosen item.
        const ExportSettings settings = ParseSize(size).value_or(ExportSettings{});
        std::string item = std::to_string(settings.width) + " x " + std::to_string(settings.height);
        // The label depends on the height alone: 1080 gets "(Full HD)", 720 gets "(HD)", any other
        // height gets no label.
        if (settings.height == 1080) item += " (Full HD)";
        else if (settings.height == 720) item += " (HD)";
        items.push_back(item);
    }
    return items;
}

std::string ProposedExportPath(const std::string& folder, const std::string& title) {
    // The title is used as the file name exactly as it stands.
    return (std::filesystem::path(folder) / (title + ".mp4")).string();
}

ExportStart AskExport(const StoryDocument& story, bool has_frames, const std::string& app_folder,
                      const std::string& videos_folder, Dialogs& dialogs) {
    ExportStart start;
    // A story without frames gets a message and an ExportStart with no plan.
    if (!has_frames) {
        dialogs.Message(std::string(kOpenOrCreateFirst));
        return start;
    }
    const PickedFile target =
        dialogs.SaveFile(kExportTitle, kExportFilter, ProposedExportPath(videos_folder, story.Title));
    // Cancelling the file dialog ends the flow silently, with no plan.
    if (target.cancelled()) return start;
    const std::vector<std::string> sizes = OfferedSizes();
    const std::optional<int> size = dialogs.Choose(kSizePrompt, OfferedSizeItems(), 0);
    // A cancelled choice, or an index outside the offered sizes, also ends the flow with no plan.
    if (!size || *size < 0 || *size >= static_cast<int>(sizes.size())) return start;
    const std::optional<ExportSettings> settings = ParseSize(sizes[static_cast<std::size_t>(*size)]);
    if (!settings) return start;
    // Media paths are resolved against the story's folder under app_folder.
    ExportPlan plan = PlanExport(story, ResolvePath(StoryFolderPath(app_folder, story.Title)), *settings);
    if (!plan.missing.empty()) {
        dialogs.Message("The video cannot be made: these files of the Memory are missing:\n" +
                        DescribeMissing(plan.missing));
        return start;
    }
    start.plan = std::move(plan);
    start.target = target.path;
    start.title = story.Title;
    start.frames = story.FrameCount;
    return start;
}

std::string ExportProgressText(const std::string& title, int frame, int frames) {
    return "Exporting \"" + title + "\": frame " + std::to_string(frame) + " of " + std::to_string(frames);
}

ExportResult RunExport(const ExportStart& start, const ExportProgress& progress,
                       const std::function<bool()>& cancelled) {
    // Without a plan nothing is exported, and a default ExportResult comes back.
    if (!start.plan) return {};
    ExportCallbacks callbacks;
    int shown_frame = 0;
    // A text is sent only when the frame number changes. Other calls pass an empty text, so the
    // window can update its count without replacing the text.
    callbacks.progress = [&](std::int64_t done, std::int64_t, int frame) {
        if (!progress) return;
        if (frame == shown_frame) {
            progress(done, {});
            return;
        }
        shown_frame = frame;
        progress(done, ExportProgressText(start.title, frame, start.frames));
    };
    callbacks.cancelled = cancelled;
    return ExportVideo(*start.plan, start.target, callbacks);
}

ExportEnd FinishExport(const ExportResult& result, const std::string& target) {
    switch (result.outcome) {
        case ExportOutcome::Done: return {"Export Video complete: " + target, {}};
        case ExportOutcome::Cancelled: return {"Export Video cancelled; no file was written.", {}};
        case ExportOutcome::Failed: break;
    }
    // A failure without a message gets a generic text. The status line is left empty, so it stays
    // as it is.
    return {{}, result.message.empty() ? std::string("The video could not be made.") : result.message};
}

}  // namespace lorvane::video_export
