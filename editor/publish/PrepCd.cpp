/*
 * Prepares a story's burn folder for a disc and then writes its image. RunPrepCdSteps first
 * refuses if the burn folder or media folder is a link. It then clears image leftovers and the old
 * burn files, remakes the folders, and runs the copy stages, with the support files from
 * DiscSupportFiles first. After that it optionally converts videos and writes the frame pages and
 * the play page. The image is written only when no problem was collected. One progress callback
 * covers every phase, with totals worked out from copy_total and web.work. Before anything is
 * deleted, the host paths are resolved and each folder is confirmed to be a real folder directly
 * inside its expected parent.
 */
#include "PrepCd.h"

#include <filesystem>
#include <system_error>

#include "DiscImage.h"
#include "FileOps.h"
#include "FolderLayout.h"
#include "Paths.h"
#include "PublishPaths.h"
#include "PublishTexts.h"
#include "WebPlayer.h"

namespace lorvane {

namespace fs = std::filesystem;

// A function-local static, built once on first use; the list order is the copy order. Only
// fwcd.html is renamed on the disc, to fw.html.
const std::vector<DiscSupportItem>& DiscSupportFiles() {
    static const std::vector<DiscSupportItem> items = {
        {"autorun", "autorun", DiscItemKind::File},           {"AUTORUN.INF", "AUTORUN.INF", DiscItemKind::File},
        {"autorun.sh", "autorun.sh", DiscItemKind::File},     {".autorun", ".autorun", DiscItemKind::File},
        {"Play.desktop", "Play.desktop", DiscItemKind::File}, {"end.jpg", "end.jpg", DiscItemKind::File},
        {"fwcd.html", "fw.html", DiscItemKind::File},         {"runtime", "runtime", DiscItemKind::Folder},
    };
    return items;
}

namespace {

// A real folder (not a link) that sits directly in parent under the given name.
bool IsOwnFolder(const fs::path& folder, const fs::path& parent, std::string_view name) {
    // The name check ignores case. A missing folder fails is_directory, and equivalent yields
    // false on error, so the folder is then not taken. Comparing the parent with equivalent
    // refuses a path that resolves somewhere other than directly inside parent.
    std::error_code ec;
    return EqualsIgnoringCase(folder.filename().string(), name) && !fs::is_symlink(folder, ec) &&
           fs::is_directory(folder, ec) && fs::equivalent(folder.parent_path(), parent, ec);
}

}  // namespace

void DeleteBurnFolderFiles(const std::string& app_folder, const std::string& title) {
    // With an empty app folder or a title that is not one plain folder name, nothing is deleted.
    if (app_folder.empty() || !IsPlainTitle(title)) return;
    const fs::path story_folder = ResolvePath(StoryFolderPath(app_folder, title));
    const fs::path burn_folder = ResolvePath(BurnFolderPath(app_folder, title));
    if (!IsOwnFolder(burn_folder, story_folder, layout::kBurn)) return;
    DeleteFiles(burn_folder.string() + "/*.*");
    for (const DiscSupportItem& item : DiscSupportFiles()) {
        if (item.kind != DiscItemKind::Folder) continue;
        const fs::path support_folder = ResolvePath(burn_folder.string() + "/" + item.target);
        std::error_code ec;
        // For a link, fs::remove takes away the link itself, not what it points to. A support
        // folder that is neither a link nor a direct real child of the burn folder is left alone.
        if (fs::is_symlink(support_folder, ec)) fs::remove(support_folder, ec);  // the link only
        else if (IsOwnFolder(support_folder, burn_folder, item.target)) DeleteFolder(support_folder.string());
    }
    const fs::path media_folder = ResolvePath(MediaFolderPath(app_folder, title));
    // The media folder must sit directly in the burn folder; otherwise only the burn folder's
    // files were deleted.
    if (!IsOwnFolder(media_folder, burn_folder, layout::kDiscMedia)) return;
    DeleteFiles(media_folder.string() + "/*.*");
}

// Targets are appended straight to burn_folder, which ends in a separator. Folder items are copied
// as whole trees; file items are copied one by one.
std::vector<CopyStage> PrepCdCopyStages(const std::string& app_folder, const std::string& title) {
    const std::string burn_folder = BurnFolderPath(app_folder, title);
    const std::string media_folder = MediaFolderPath(app_folder, title);
    auto part = [&](StoryPart which) { return StoryPartPath(app_folder, title, which); };
    CopyStage support{publish_text::kCreatingAutorunScript, {}};
    for (const DiscSupportItem& item : DiscSupportFiles()) {
        if (item.kind == DiscItemKind::Folder) {
            CopyStep step{app_folder + "\\" + item.source, burn_folder + item.target};
            step.whole_tree = true;
            support.copies.push_back(step);
        } else {
            support.copies.push_back({app_folder + "\\" + item.source, burn_folder + item.target});
        }
    }
    return {
        support,
        {publish_text::kGatheringAudioClips, {{part(StoryPart::Audio) + "*.*", media_folder}}},
        {publish_text::kGatheringPictures, {{part(StoryPart::Pictures) + "*.jpg", media_folder}}},
        {publish_text::kCreatingConfiguration, {{part(StoryPart::Pictures) + "*.ini", burn_folder, false, true}}},
        {publish_text::kGatheringVideos, {{part(StoryPart::Videos) + "*.*", media_folder}}},
    };
}

std::string CdFilesCreatedCaption(const std::string& app_folder, const std::string& title) {
    // The host form of StoryFolder & "\BurnFolder", without a closing separator.
    return publish_text::kCdFilesCreatedAt +
           JoinPath(app_folder, StoryFolderPath({}, title) + "\\" + std::string(layout::kBurn));
}

namespace {

// The first of the burn folder and its media folder that is a symbolic link.
std::string LinkedDiscFolder(const std::string& app_folder, const std::string& title) {
    // The burn folder is checked before its media folder; the result is empty when neither is a
    // link.
    for (const std::string& folder : {BurnFolderPath(app_folder, title), MediaFolderPath(app_folder, title)}) {
        const fs::path host = ResolvePath(folder);
        std::error_code ec;
        if (fs::is_symlink(host, ec)) return host.string();
    }
    return {};
}

}  // namespace

std::string LinkedDiscFolderMessage(const std::string& host_folder) {
    return "Prep CD did not change anything: \"" + host_folder +
           "\" is a symbolic link, and the CD files are written only into the Memory's own folders. "
           "Remove the link, and Prep CD makes a real folder there.";
}

std::string IncompleteDiscMessage(const std::string& host_burn_folder, const std::vector<FileProblem>& problems) {
    return "The CD files in \"" + host_burn_folder +
           "\" are not complete, so the disc would not play as it should. These could not be written:\n\n" +
           ProblemLines(problems);
}

PrepCdResult RunPrepCdSteps(const StoryDocument& story, const std::string& app_folder, const ScreenMetrics& screen,
                            const CaptionCallback& caption, const ProgressCallback& progress,
                            const WebVideoConverter& convert) {
    PrepCdResult result;
    // This check comes before any deletion or write, so a linked folder leaves everything as it
    // was.
    if (const std::string linked = LinkedDiscFolder(app_folder, story.Title); !linked.empty()) {
        result.outcome = Outcome::Failure(LinkedDiscFolderMessage(linked));
        return result;
    }
    const std::string image = DiscImagePath(app_folder, story.Title);
    // Leftovers are removed only for a plain title, before the burn folder is emptied.
    if (IsPlainTitle(story.Title)) RemoveImageLeftovers(image);
    DeleteBurnFolderFiles(app_folder, story.Title);
    MakeFolder(BurnFolderPath(app_folder, story.Title));
    MakeFolder(MediaFolderPath(app_folder, story.Title));
    // One run of the bar: the copies, the conversions (weighed by the time
    // they take, WebVideos.h) and the image (about as many bytes again as the copies).
    const WebVideoPlan web = convert ? PlanWebVideos(story, app_folder) : WebVideoPlan{};
    std::uint64_t copy_total = 0;
    // copy_total records the copies' total for the later phases. With copies of 1000 bytes and
    // web.work of 500, the bar's total is 2500.
    const ProgressCallback copy_progress = [&](std::uint64_t done, std::uint64_t total) {
        copy_total = total;
        if (progress) progress(done, 2 * total + web.work);
    };
    // A failed copy does not stop the stages; each failure is collected in problems.
    result.problems = RunCopyStages(PrepCdCopyStages(app_folder, story.Title), caption, copy_progress);
    if (convert) {
        if (caption && !web.videos.empty()) caption(publish_text::kConvertingWebVideos);
        result.web_problems = MakeWebVideos(web, convert, [&](std::uint64_t done, std::uint64_t) {
            // Conversion progress follows the copies: with the same numbers, d done is shown as
            // 1000 + d of 2500.
            if (progress) progress(copy_total + done, 2 * copy_total + web.work);
        });
    }
    if (caption) caption(publish_text::kCreatingFrames);
    result.pages = BuildAllFramePages(story, BurnFolderPath(app_folder, story.Title), screen);
    // A non-zero stopped_at_frame means a page failed; its path and message join the problems, and
    // no image will be made.
    if (result.pages.stopped_at_frame != 0)
        result.problems.push_back({result.pages.failed_path, result.pages.outcome.message()});
    const std::string host_burn = ResolvePath(BurnFolderPath(app_folder, story.Title));
    if (const Outcome page = WritePlayPage(story, host_burn); !page)
        result.problems.push_back({JoinPath(host_burn, kPlayPageName), page.message()});
    const std::string web_message =
        result.web_problems.empty() ? std::string() : "\n\n" + WebVideoProblemsMessage(result.web_problems);
    // Any problem means no image: the message lists the problems, says no image was made, and adds
    // any conversion problems.
    if (!result.problems.empty()) {
        result.outcome = Outcome::Failure(IncompleteDiscMessage(host_burn, result.problems) + "\n\n" +
                                          DiscImageNotMadeLine(image) + web_message);
        return result;
    }
    result.completion_caption = CdFilesCreatedCaption(app_folder, story.Title);
    const ImageProgressCallback image_progress = [&](std::uint64_t done, std::uint64_t total) {
        if (!progress) return;
        const std::uint64_t before = copy_total + web.work;
        // With no copy total, the image reports its own bytes. Otherwise it fills the last
        // copy_total share: 400 of 2000 image bytes shows 1700 of 2500. A zero image total counts
        // as the whole share.
        if (copy_total == 0) progress(done, total);
        else progress(before + (total == 0 ? copy_total : done * copy_total / total), before + copy_total);
    };
    const Outcome written = WriteDiscImage(host_burn, image, DiscVolumeId(story.Title), image_progress);
    if (!written)
        result.outcome = Outcome::Failure(DiscImageFailedMessage(image, written.message(), host_burn) + web_message);
    else result.image_path = image;
    // A written image with failed conversions still fails the outcome with the conversion message,
    // dropping its two leading newlines; image_path stays set.
    if (written && !web_message.empty()) result.outcome = Outcome::Failure(web_message.substr(2));
    return result;
}

}  // namespace lorvane
