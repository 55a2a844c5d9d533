/*
 * Writes the frame pages through WriteFramePages, building video pages with BuildPlayerVideoPage
 * from AppFolder, and turns a failed pass into one message.
 */
#include "PagePass.h"

#include "FramePages.h"

namespace lorvane::player {

FramePagePass BuildAllFramePages(const StoryDocument& story, const PlayerStart& start, const ScreenMetrics& screen) {
    return WriteFramePages(story, start.TestFolder, screen, [&](const FrameRecord& frame) {
        return BuildPlayerVideoPage(frame, start.AppFolder, screen);
    });
}

std::string PagePassMessage(const FramePagePass& result) {
    // A pass that succeeded gives an empty message.
    if (result.outcome) return {};
    return "The frame page \"" + result.failed_path + "\" cannot be written (" + result.outcome.message() +
           "), so the video frames from there on may show no video. The story plays on.";
}

}  // namespace lorvane::player
