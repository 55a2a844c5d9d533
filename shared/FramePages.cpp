#include "FramePages.h"

#include "FileOps.h"
#include "FolderLayout.h"
#include "Numbers.h"
#include "Paths.h"
#include "TextCodec.h"
#include "TwipsToPixels.h"

namespace lorvane {

const char* const kSiteTitle = "Lorvane Memory";
const char* const kFlashDownloadAddress =
    "http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=6,0,29,0";
const char* const kFlashPluginPage = "http://www.macromedia.com/go/getflashplayer";
const char* const kMediaPlayerDownloadAddress =
    "http://activex.microsoft.com/activex/controls/mplayer/en/nsmp2inf.cab# Version=5,1,52,701";
const char* const kMediaPlayerPage = "http://www.microsoft.com/Windows/MediaPlayer/";
const char* const kSampleVideoAddress = "http://www.lorvane.example/Memorys/Video/frust.wmv";

namespace {

const std::string Q = "\"";

// Pixel count of a twips value as decimal text; the builders pass direction 0 for widths and left
// offsets and 1 for heights and top offsets.
std::string Px(std::int16_t twips, int direction, const ScreenMetrics& screen) {
    return std::to_string(TwipsToPixels(twips, direction, screen));
}

std::string Trim(const std::string& text) { return std::string(TrimBlanks(text)); }

// The host form of AppFolder followed by the test folder: no doubled separator.
std::string TestFolderOf(const std::string& app_folder) { return JoinPath(app_folder, TestFolderPath({})); }

void CommonLines(FramePage& page) {
    page[0] = "<HTML><head><title>" + std::string(kSiteTitle) + "</title>";
    page[1] = "</head>";
    page[2] = "<body style=" + Q + "margin: 0px; padding: 0px;" + Q + ">";
    page[3] =
        "<div style=" + Q + "width: 100%; height: 100%; left: 0px; top: 0px; position: absolute; z-index: 0;" + Q + ">";
    page[5] = "</div>";
}

// The background is named by its path at the disc's root, \lorvane\<name>, quoted in whichever
// quote the name lacks.
std::string DiscBackgroundLine(const FrameRecord& frame) {
    return "<img src=" + QuotedValue(DiscMediaPath(PagedBackgroundFile(frame.BackgroundFile))) + "style=" + Q +
           "width: 100%; height: 100%;" + Q + ">";
}

// Opens a second layer at z-index 1, above the z-index 0 background layer, for the picture or
// video.
const std::string kFrontLayer = "<div style=" + Q + "z-index: 1; position: absolute;" + Q + ">";

}  // namespace

FramePage BuildBackgroundPage(const FrameRecord& frame, const ScreenMetrics&) {
    FramePage page;
    CommonLines(page);
    page[4] = DiscBackgroundLine(frame);
    page[6] = "</body>";
    return page;
}

FramePage BuildStillImagePage(const FrameRecord& frame, const ScreenMetrics& screen) {
    FramePage page;
    CommonLines(page);
    page[4] = DiscBackgroundLine(frame);
    page[6] = kFrontLayer;
    // The picture is drawn at PictureWidth by PictureHeight and pushed right and down by ItemLeft
    // and ItemTop, all converted from twips.
    page[7] = "<img src=" + QuotedValue(DiscMediaPath(frame.PictureFile)) + " width=" + Q +
              Px(frame.PictureWidth, 0, screen) + Q + " height=" + Q + Px(frame.PictureHeight, 1, screen) + Q +
              " border=" + Q + "0" + Q + " alt=" + Q + "img1" + Q + " HSPACE=" + Q + Px(frame.ItemLeft, 0, screen) + Q +
              " VSPACE=" + Q + Px(frame.ItemTop, 1, screen) + Q + ">";
    page[8] = "</body>";
    return page;
}

FramePage BuildPlayerVideoPage(const FrameRecord& frame, const std::string& app_folder, const ScreenMetrics& screen) {
    FramePage page;
    CommonLines(page);
    const std::string test_folder = TestFolderOf(app_folder);
    // A test folder whose letters the page's code page lacks is named by its
    // percent-encoded file address, which the page view reads back.
    const bool encoded = !Utf8ToCp1252(test_folder);
    const auto in_test_folder = [&](const std::string& name, const char* plain_prefix) {
        return encoded ? PercentEncodedFileAddress(test_folder + name) : plain_prefix + test_folder + name;
    };
    page[4] = "<img src=" + QuotedValue(in_test_folder(PagedBackgroundFile(frame.BackgroundFile), "")) + "style=" + Q +
              "width: 100%; height: 100%;" + Q + ">";
    page[6] = kFrontLayer;
    const std::string& video = frame.VideoFile;
    // PageNumberText keeps a value's surrounding blanks when it is one number, so the media-player
    // branch trims them, while the SWF branch uses the text as it comes.
    const std::string width = PageNumberText(frame.VideoWidth);
    const std::string height = PageNumberText(frame.VideoHeight);
    // This is a letter-case-blind test of the last three characters: "clip.swf" and "CLIP.SWF"
    // both take the SWF branch, and names shorter than three characters never do.
    const bool flash = video.size() >= 3 && [&] {
        std::string ending = video.substr(video.size() - 3);
        for (char& c : ending) c = static_cast<char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
        return ending == "SWF";
    }();
    if (!flash) {
        page[7] = "    <OBJECT ID=NSPlay1  HSPACE=" + Q + Px(frame.ItemLeft, 0, screen) + Q + " VSPACE=" + Q +
                  Px(frame.ItemTop, 1, screen) + Q + "WIDTH=" + Trim(width) + " HEIGHT=" + Trim(height) +
                  " classid=CLSID:22d6f312-b0f6-11d0-94ab-0080c74c7e95 application/x-oleobject>";
        page[8] = "    <PARAM NAME=FileName VALUE=" + QuotedValue(in_test_folder(video, "file://")) + ">";
        page[9] = "    <PARAM NAME=ShowControls VALUE=0>";
        page[10] = "    <PARAM NAME=AutoStart VALUE=1></object></center></td></tr></table></div></body></html>";
    } else {
        page[7] = "    <object classid=" + Q + "clsid:D27CDB6E-AE6D-11cf-96B8-444553540000" + Q + " codebase=" + Q +
                  kFlashDownloadAddress + Q + " width=" + Q + width + Q + " height=" + Q + height + Q + ">";
        page[8] =
            "    <param name=" + Q + "movie" + Q + " value=" + QuotedValue(in_test_folder(video, "file://")) + ">";
        page[9] = "    <param name=" + Q + "quality" + Q + " value=" + Q + "high" + Q + ">";
        page[10] = "    <embed src=file://" + frame.VideoFolder + video + Q + "quality=" + Q + "high" + Q +
                   "pluginspage=" + Q + kFlashPluginPage + Q + "type=" + Q + "application/x-shockwave-flash" + Q +
                   "width=" + Q + width + Q + " height=" + Q + height + Q + "></embed></OBKECT></div></body></html>";
    }
    return page;
}

std::string QuotedValue(const std::string& value) {
    // Uses double quotes unless the value holds a double quote, then single quotes: a'b becomes
    // "a'b", and a"b becomes 'a"b'. The result is well formed only when PageCanHold is true for
    // the value.
    const char quote = value.find('"') == std::string::npos ? '"' : '\'';
    return quote + value + quote;
}

bool PageCanHold(const std::string& value) {
    // True unless both quote characters occur, since only then does QuotedValue have no absent
    // quote to pick.
    return value.find('"') == std::string::npos || value.find('\'') == std::string::npos;
}

std::string FramePageName(int frame) { return "wtpFrame" + std::to_string(frame) + ".HTML"; }

Outcome WriteFramePage(const FramePage& page, const std::string& host_path) {
    std::string bytes;
    for (const std::string& line : page) {
        std::string bad;
        // bad receives the text that cannot be encoded, so the message can name it.
        const auto encoded = Utf8ToCp1252(line, &bad);
        // Returning on the first bad line, before WriteFileWhole is reached, leaves the old file
        // untouched.
        if (!encoded)
            return Outcome::Failure("it would hold \"" + bad +
                                    "\", which a page's code page (Windows-1252) cannot hold");
        bytes += *encoded;
        // CR LF follows every line, the last one included.
        bytes += "\r\n";
    }
    // Not synced: the pages are made again on every run.
    ReplaceOptions options;
    options.sync = false;
    return WriteFileWhole(host_path, bytes, options);
}

}  // namespace lorvane
