/*
 * Walks a story's frames in order and writes one HTML page per frame. The builder is picked from
 * the frame's kind, and the video page comes from the caller's callback. Before a page is built,
 * every file name it will quote is checked with PageCanHold. The first refused name or failed
 * write ends the pass, recording the frame, host path and reason in the returned FramePagePass.
 */
#include "FramePagePass.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Paths.h"

namespace lorvane {

FramePagePass WriteFramePages(const StoryDocument& story, const std::string& folder, const ScreenMetrics& screen,
                              const VideoPageBuilder& video_page) {
    FramePagePass pass;
    // A FrameCount above kMaxFrames is cut down to it; a zero or negative count writes nothing and
    // returns an empty pass with a default outcome.
    const int frame_count = std::min<int>(story.FrameCount, kMaxFrames);
    for (int n = 1; n <= frame_count; ++n) {
        const FrameRecord& frame = story.frame(n);
        const std::optional<FrameKind> kind = KindOf(frame.Kind);
        if (!kind) continue;  // a kind no page stands for gets none
        const std::string path = ResolvePath(folder + FramePageName(n));
        std::vector<std::string> names = {PagedBackgroundFile(frame.BackgroundFile)};
        if (*kind == FrameKind::Video) names.push_back(frame.VideoFile);
        if (*kind == FrameKind::StillImage) names.push_back(frame.PictureFile);
        // All names are checked before the page is built or written, so a refused frame leaves no
        // file at its path rather than a partly made page.
        for (const std::string& name : names) {
            if (PageCanHold(name)) continue;
            pass.stopped_at_frame = n;
            pass.failed_path = path;
            pass.outcome = Outcome::Failure("the file name \"" + name +
                                            "\" holds both kinds of quote (\" and '), which a page cannot hold");
            return pass;
        }
        FramePage page;
        switch (*kind) {
            case FrameKind::Background: page = BuildBackgroundPage(frame, screen); break;
            case FrameKind::Video: page = video_page(frame); break;
            case FrameKind::StillImage: page = BuildStillImagePage(frame, screen); break;
        }
        Outcome written = WriteFramePage(page, path);
        if (!written) {
            pass.stopped_at_frame = n;
            pass.failed_path = path;
            pass.outcome = std::move(written);
            return pass;
        }
        // Frames of unknown kind are skipped without counting, so pages_written can be below the
        // number of frames walked.
        ++pass.pages_written;
    }
    return pass;
}

}  // namespace lorvane
