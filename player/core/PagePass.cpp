#include "PagePass.h"

#include "FramePages.h"
#include "Paths.h"

namespace lorvane::player {

PagePassResult BuildAllFramePages(const StoryDocument& story, const PlayerStart& start, const ScreenMetrics& screen) {
    PagePassResult result;
    const int count = std::min<int>(story.FrameCount, kMaxFrames);
    for (int n = 1; n <= count; ++n) {
        const FrameRecord& frame = story.frame(n);
        const std::optional<FrameKind> kind = KindOf(frame.Kind);
        if (!kind) continue;  // a kind no page stands for gets none
        FramePage page;
        switch (*kind) {
            case FrameKind::Background:
                page = BuildBackgroundPage(frame, screen);
                break;
            case FrameKind::Video:
                page = BuildPlayerVideoPage(frame, start.AppFolder, screen);
                break;
            case FrameKind::StillImage:
                page = BuildStillImagePage(frame, screen);
                break;
        }
        const std::string path = ResolvePath(start.TestFolder + FramePageName(n));
        const PageWrite written = WriteFramePage(page, path);
        if (!written) {
            result.ok = false;
            result.failed_path = path;
            result.reason = written.reason;
            return result;
        }
        ++result.pages_written;
    }
    return result;
}

std::string PagePassMessage(const PagePassResult& result) {
    if (result.ok) return {};
    return "The frame page \"" + result.failed_path + "\" cannot be written (" + result.reason +
           "), so the video frames from there on may show no video. The story plays on.";
}

}  // namespace lorvane::player
