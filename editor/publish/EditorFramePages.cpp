/*
 * Builds the editor's own video frame page and writes the story's frame pages with it.
 * BuildVideoPage fills a FramePage slot by slot. It puts the background image stretched over the
 * whole page, then a media-player object placed by the frame's item offsets converted from twips
 * to pixels, then the object's parameters and an embed fallback. BuildAllFramePages hands
 * BuildVideoPage to the shared WriteFramePages as the builder for video pages.
 */
#include "EditorFramePages.h"

#include "FolderLayout.h"
#include "Numbers.h"
#include "Paths.h"
#include "TextCodec.h"
#include "TwipsToPixels.h"

namespace lorvane {

namespace {

// Q is spliced around each literal attribute value; values that come from QuotedValue are not
// wrapped here again.
const std::string Q = "\"";
// U+00AE REGISTERED SIGN in UTF-8, the programs' inner form; the page file gets 0xAE.
const std::string kRegisteredSign = "\xC2\xAE";

// The pixel count as decimal text; the callers pass direction 1 for the top offset (VSPACE) and 0
// for the left offset (HSPACE).
std::string Px(std::int16_t twips, int direction, const ScreenMetrics& screen) {
    return std::to_string(TwipsToPixels(twips, direction, screen));
}

// The text without leading and trailing blanks.
std::string Trimmed(const std::string& text) { return std::string(TrimBlanks(text)); }

}  // namespace

FramePage BuildVideoPage(const FrameRecord& frame, const ScreenMetrics& screen) {
    FramePage page;
    page[0] = "<html><head></head><body style=" + Q + "margin: 0px; padding: 0px;" + Q + ">";
    page[1] =
        "<div style=" + Q + "width: 100%; height: 100%; left: 0px; top: 0px; position: absolute; z-index: 0;" + Q + ">";
    page[2] = "<img src=" + QuotedValue(DiscMediaPath(PagedBackgroundFile(frame.BackgroundFile))) + "style=" + Q +
              "width: 100%; height: 100%;" + Q + ">";
    page[3] = "</div><div style=" + Q + "z-index: 1; position: absolute;" + Q + "><BR>";
    // Width and height come from the frame's numbers through PageNumberText, trimmed so that no
    // blank ends up inside the quotes; the player's offsets come from ItemTop and ItemLeft.
    page[4] = "<object id=" + Q + "MediaPlayer1" + Q + "classid=" + Q + "CLSID:22d6f312-b0f6-11d0-94ab-0080c74c7e95" +
              Q + "codebase=" + Q + kMediaPlayerDownloadAddress + Q + "standby=" + Q + "Loading Microsoft Windows" +
              kRegisteredSign + " Media Player components..." + Q + "type=" + Q + "application/x-oleobject" + Q +
              "width=" + Q + Trimmed(PageNumberText(frame.VideoWidth)) + Q + "height=" + Q +
              Trimmed(PageNumberText(frame.VideoHeight)) + Q + "VSPACE=" + Q + Px(frame.ItemTop, 1, screen) + Q +
              "HSPACE=" + Q + Px(frame.ItemLeft, 0, screen) + Q + ">";
    // The video is named from the disc's root through DiscMediaPath, like the background in slot
    // 2, so the page works wherever the disc is mounted.
    page[5] = "<param name=" + Q + "fileName" + Q + "value=" + QuotedValue(DiscMediaPath(frame.VideoFile)) + "/>";
    page[6] = "<param name=" + Q + "animationatStart" + Q + "value=" + Q + "true" + Q + "/><param name=" + Q +
              "transparentatStart" + Q + "value=" + Q + "true" + Q + "/>";
    page[7] = "<param name=" + Q + "autoStart" + Q + "value=" + Q + "true" + Q + "/><param name=" + Q + "showControls" +
              Q + "value=" + Q + "false" + Q + "/>";
    page[8] = "<param name=" + Q + "Volume" + Q + "value=" + Q + "+300" + Q + "/>";
    // The embed fallback keeps a fixed size, fixed offsets and a fixed source whatever the frame
    // holds; only the object above takes the frame's values.
    page[9] = "<embed type=" + Q + "application/x-mplayer2" + Q + " pluginspage=" + Q + kMediaPlayerPage + Q +
              " src=" + Q + kSampleVideoAddress + Q + " name=" + Q + "MediaPlayer1" + Q +
              " width=320 height=240 autostart=1 showcontrols=0 volume=+300  VSPACE=360 HSPACE=100></embed>";
    page[10] = "</object></body></html>";
    return page;
}

// The lambda holds screen by reference, which stays valid because WriteFramePages runs entirely
// within this call.
FramePagePass BuildAllFramePages(const StoryDocument& story, const std::string& burn_folder,
                                 const ScreenMetrics& screen) {
    return WriteFramePages(story, burn_folder, screen,
                           [&screen](const FrameRecord& frame) { return BuildVideoPage(frame, screen); });
}

}  // namespace lorvane
