/*
 * Checks the pass that writes one HTML page per story frame into a burn folder. Each test builds a
 * StoryDocument from FrameRecords made by Frame. It hands the story, the burn folder's backslash
 * path and a FixedScreen of a given dpi to BuildAllFramePages, then reads the pages back through
 * the host path. The parameterized page cases compare whole pages byte for byte, and one test ties
 * the pass to the single-page builders and writer. The pass cases check how the returned
 * FramePagePass counts pages and names the frame where writing stopped.
 */
#include "EditorFramePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>

#include "ScriptedServices.h"
#include "TempFolder.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;

// Lists the names of every entry directly in folder, files and folders alike, without descending;
// the set sorts them, so comparisons ignore directory order.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// A burn folder inside a story folder, as NEW makes it.
struct BurnFolder {
    // Each fixture gets its own temporary app folder. host is the burn folder as the test reads
    // it, and program names the same folder in the backslash form, with a trailing separator, that
    // BuildAllFramePages is given.
    TempFolder app;
    fs::path host = app / "DigitalStories/Trip/BurnFolder";
    std::string program = app.str() + "\\DigitalStories\\Trip\\BurnFolder\\";
    // The lorvane subfolder is made up front so the folder holds what NEW leaves; it shows up
    // among Names in the listing test.
    BurnFolder() { fs::create_directories(host / "lorvane"); }
};

// Frames are numbered from 1, so a one-frame story fills frame(1) and sets FrameCount to 1 to
// match.
StoryDocument OneFrame(const FrameRecord& frame) {
    StoryDocument story;
    story.Title = "Trip";
    story.FrameCount = 1;
    story.frame(1) = frame;
    return story;
}

// Starts from NewFrame's defaults for frame n, which supply the background name and item position
// the expected pages rely on. It then sets the kind and lets change adjust any other field last.
FrameRecord Frame(int n, std::int16_t kind, std::function<void(FrameRecord&)> change = {}) {
    FrameRecord f = NewFrame(n);
    f.Kind = kind;
    if (change) change(f);
    return f;
}

// Expected page of a kind-0 frame built by NewFrame(3): only the full-window background layer,
// named V003BG1024.jpg from that frame's default background. The blank CRLF lines at the end are
// part of the compared bytes.
const std::string kBackgroundPage3 =
    "<HTML><head><title>Lorvane Memory</title>\r\n"
    "</head>\r\n"
    R"(<body style="margin: 0px; padding: 0px;">)"
    "\r\n"
    R"(<div style="width: 100%; height: 100%; left: 0px; top: 0px; position: absolute; z-index: 0;">)"
    "\r\n"
    R"(<img src="\lorvane\V003BG1024.jpg"style="width: 100%; height: 100%;">)"
    "\r\n"
    "</div>\r\n"
    "</body>\r\n"
    "\r\n\r\n\r\n\r\n";

// Expected page of the StillImage case's kind-2 frame. Size and spacing are in pixels, reached at
// 96 dpi by dividing the frame's values by 15: 4800 by 3600 becomes 320 by 240, ItemLeft -150
// becomes HSPACE -10 and ItemTop 1440 becomes VSPACE 96.
const std::string kStillImagePage1 =
    "<HTML><head><title>Lorvane Memory</title>\r\n"
    "</head>\r\n"
    R"(<body style="margin: 0px; padding: 0px;">)"
    "\r\n"
    R"(<div style="width: 100%; height: 100%; left: 0px; top: 0px; position: absolute; z-index: 0;">)"
    "\r\n"
    R"(<img src="\lorvane\V001BG1024.jpg"style="width: 100%; height: 100%;">)"
    "\r\n"
    "</div>\r\n"
    R"(<div style="z-index: 1; position: absolute;">)"
    "\r\n"
    R"(<img src="\lorvane\Rings.jpg" width="320" height="240" border="0" alt="img1" HSPACE="-10" VSPACE="96">)"
    "\r\n"
    "</body>\r\n"
    "\r\n\r\n";

// The editor's video page with the frame's own pieces filled in.
std::string VideoPage(const std::string& background, const std::string& size_and_place, const std::string& video) {
    // Only three pieces vary between frames: the background name in the first layer, the size and
    // place attributes spliced into the object tag, and the video name in the fileName parameter.
    // The single \xAE byte sits on line five and is checked on its own below.
    return R"(<html><head></head><body style="margin: 0px; padding: 0px;">)"
           "\r\n"
           R"(<div style="width: 100%; height: 100%; left: 0px; top: 0px; position: absolute; z-index: 0;">)"
           "\r\n"
           R"(<img src="\lorvane\)" +
           background +
           R"("style="width: 100%; height: 100%;">)"
           "\r\n"
           R"(</div><div style="z-index: 1; position: absolute;"><BR>)"
           "\r\n"
           R"(<object id="MediaPlayer1"classid="CLSID:22d6f312-b0f6-11d0-94ab-0080c74c7e95")"
           R"(codebase="http://activex.microsoft.com/activex/controls/mplayer/en/nsmp2inf.cab# Version=5,1,52,701")"
           R"(standby="Loading Microsoft Windows)"
           "\xAE"
           R"( Media Player components...")"
           R"(type="application/x-oleobject")" +
           size_and_place + ">\r\n" + R"(<param name="fileName"value="\lorvane\)" + video +
           R"("/>)"
           "\r\n"
           R"(<param name="animationatStart"value="true"/><param name="transparentatStart"value="true"/>)"
           "\r\n"
           R"(<param name="autoStart"value="true"/><param name="showControls"value="false"/>)"
           "\r\n"
           R"(<param name="Volume"value="+300"/>)"
           "\r\n"
           R"(<embed type="application/x-mplayer2" pluginspage="http://www.microsoft.com/Windows/MediaPlayer/")"
           R"( src="http://www.lorvane.example/Memorys/Video/frust.wmv" name="MediaPlayer1")"
           R"( width=320 height=240 autostart=1 showcontrols=0 volume=+300  VSPACE=360 HSPACE=100></embed>)"
           "\r\n"
           "</object></body></html>\r\n";
}

// One expected page: the frame to publish, the dpi passed to FixedScreen, and the exact bytes
// wtpFrame1.HTML must hold; name labels the case.
struct PageCase {
    std::string name;
    FrameRecord frame;
    int dpi;
    std::string expected;
};

// Lets the test runner print a case by its name instead of its fields.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class EditorPageBytesTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(EditorPageBytesTest, PageFileHoldsExactlyTheseBytes) {
    const PageCase& c = GetParam();
    BurnFolder burn;
    const FixedScreen screen(c.dpi);
    // OneFrame puts the case's frame in slot 1 whatever number it was made with, so the page is
    // wtpFrame1.HTML. A stopped_at_frame of 0 means the pass did not stop early.
    const FramePagePass pass = BuildAllFramePages(OneFrame(c.frame), burn.program, screen);
    EXPECT_EQ(pass.pages_written, 1);
    EXPECT_EQ(pass.stopped_at_frame, 0);
    EXPECT_EQ(ReadBytes(burn.host / "wtpFrame1.HTML"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EditorPageBytesTest,
    ::testing::Values(
        PageCase{"BackgroundOnly", Frame(3, 0), 96, kBackgroundPage3},
        PageCase{"StillImage",
                 Frame(1, 2,
                       [](FrameRecord& f) {
                           f.PictureFile = "Rings.jpg";
                           f.PictureWidth = 4800;
                           f.PictureHeight = 3600;
                           f.ItemLeft = -150;
                           f.ItemTop = 1440;
                       }),
                 96, kStillImagePage1},
        PageCase{"VideoWmv",
                 Frame(2, 1,
                       [](FrameRecord& f) {
                           // NewFrame's video size gives 480 by 360. ItemLeft 1500 over 15 gives
                           // HSPACE 100, and ItemTop 750 gives VSPACE 50.
                           f.VideoFile = "Lights.wmv";
                           f.ItemLeft = 1500;
                           f.ItemTop = 750;
                       }),
                 96, VideoPage("V002BG1024.jpg", R"(width="480"height="360"VSPACE="50"HSPACE="100")", "Lights.wmv")},
        PageCase{"VideoSwfGetsTheMediaPlayerForm", Frame(4, 1, [](FrameRecord& f) { f.VideoFile = "Intro.SWF"; }), 96,
                 VideoPage("V004BG1024.jpg", R"(width="480"height="360"VSPACE="7"HSPACE="7")", "Intro.SWF")},
        PageCase{"VideoSizeTrimmedBackgroundFirstSix",
                 Frame(5, 1,
                       [](FrameRecord& f) {
                           // VideoWidth and VideoHeight are trimmed, so " 640 " becomes 640. The
                           // background takes the first six characters of BackgroundFile plus
                           // 1024.jpg, so sky.jpg gives sky.jp1024.jpg. ItemTop -1500 gives VSPACE
                           // -100.
                           f.VideoFile = "none";
                           f.VideoWidth = " 640 ";
                           f.VideoHeight = "  480";
                           f.BackgroundFile = "sky.jpg";
                           f.ItemLeft = 0;
                           f.ItemTop = -1500;
                       }),
                 96, VideoPage("sky.jp1024.jpg", R"(width="640"height="480"VSPACE="-100"HSPACE="0")", "none")},
        PageCase{"VideoAt120Dpi",
                 Frame(6, 1,
                       [](FrameRecord& f) {
                           // At 120 dpi a pixel is 12 units instead of 15. ItemLeft 1500 gives
                           // HSPACE 125, and ItemTop 760 gives VSPACE 63, the 63.33 losing its
                           // fraction.
                           f.VideoFile = "Countdown.avi";
                           f.ItemLeft = 1500;
                           f.ItemTop = 760;
                       }),
                 120,
                 VideoPage("V006BG1024.jpg", R"(width="480"height="360"VSPACE="63"HSPACE="125")", "Countdown.avi")}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

TEST(EditorFramePagesTest, BackgroundAndStillImagePagesAreTheSharedBuildersBytes) {
    BurnFolder burn;
    const FixedScreen screen(96);
    StoryDocument story;
    story.Title = "Trip";
    story.FrameCount = 2;
    story.frame(1) = Frame(1, 0);
    story.frame(2) = Frame(2, 2, [](FrameRecord& f) {
        f.PictureFile = "Cells.jpg";
        f.PictureWidth = 3000;
        f.ItemLeft = 2250;
    });
    // The pass writes into the burn folder, while the same frames, built by BuildBackgroundPage
    // and BuildStillImagePage, go through WriteFramePage into the app folder. Equal bytes show the
    // pass uses those builders and that writer.
    BuildAllFramePages(story, burn.program, screen);
    ASSERT_TRUE(WriteFramePage(BuildBackgroundPage(story.frame(1), screen), (burn.app / "background.HTML").string()));
    ASSERT_TRUE(WriteFramePage(BuildStillImagePage(story.frame(2), screen), (burn.app / "still.HTML").string()));
    EXPECT_EQ(ReadBytes(burn.host / "wtpFrame1.HTML"), ReadBytes(burn.app / "background.HTML"));
    EXPECT_EQ(ReadBytes(burn.host / "wtpFrame2.HTML"), ReadBytes(burn.app / "still.HTML"));
}

TEST(EditorFramePagesTest, RegisteredSignIsOneByteOnLineFive) {
    BurnFolder burn;
    BuildAllFramePages(OneFrame(Frame(1, 1, [](FrameRecord& f) { f.VideoFile = "a.wmv"; })), burn.program,
                       FixedScreen(96));
    const std::string bytes = ReadBytes(burn.host / "wtpFrame1.HTML");
    // The registered sign from VideoPage must appear once as the single byte \xAE; the absence of
    // \xC2 rules out the two-byte UTF-8 form.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\xAE'), 1);
    EXPECT_EQ(bytes.find('\xC2'), std::string::npos);
    std::size_t line_start = 0;
    // Skips four CRLF pairs so line_start lands on the first byte of line five; line_end is that
    // line's closing CRLF.
    for (int line = 1; line < 5; ++line) line_start = bytes.find("\r\n", line_start) + 2;
    const std::size_t line_end = bytes.find("\r\n", line_start);
    const std::size_t sign = bytes.find('\xAE');
    EXPECT_GT(sign, line_start);
    EXPECT_LT(sign, line_end);
    // The seven bytes just before the sign must spell Windows.
    EXPECT_EQ(bytes.substr(sign - 7, 8), "Windows\xAE");
}

TEST(EditorFramePagesTest, OnePagePerFrameByKindNamedByFrameNumber) {
    BurnFolder burn;
    const FixedScreen screen(96);
    StoryDocument story;
    story.Title = "Trip";
    story.FrameCount = 3;
    story.frame(1) = Frame(1, 2, [](FrameRecord& f) { f.PictureFile = "Rings.jpg"; });
    story.frame(2) = Frame(2, 0);
    story.frame(3) = Frame(3, 1, [](FrameRecord& f) { f.VideoFile = "Drift.mpg"; });
    const FramePagePass pass = BuildAllFramePages(story, burn.program, screen);
    EXPECT_EQ(pass.pages_written, 3);
    // One page per frame and nothing else besides the lorvane folder, each page named after the
    // frame's slot.
    EXPECT_EQ(Names(burn.host),
              (std::set<std::string>{"lorvane", "wtpFrame1.HTML", "wtpFrame2.HTML", "wtpFrame3.HTML"}));
    EXPECT_NE(ReadBytes(burn.host / "wtpFrame1.HTML").find(R"(<img src="\lorvane\Rings.jpg" width=)"),
              std::string::npos);
    // Each kind has its own page form. The background page opens with uppercase <HTML> and has no
    // z-index 1 layer, while the video page opens with lowercase <html><head>.
    EXPECT_EQ(ReadBytes(burn.host / "wtpFrame2.HTML").substr(0, 6), "<HTML>");
    EXPECT_EQ(ReadBytes(burn.host / "wtpFrame2.HTML").find("z-index: 1"), std::string::npos);
    EXPECT_EQ(ReadBytes(burn.host / "wtpFrame3.HTML").substr(0, 12), "<html><head>");
}

// A pass over frames of these kinds, with something in the way.
struct PassCase {
    std::string name;
    // Kind of each frame in order, frame i+1 taking kinds[i].
    std::vector<std::int16_t> kinds;
    // Runs after the story is built and before the pass, to change a frame or the burn folder;
    // empty for no obstacle.
    std::function<void(StoryDocument&, const fs::path& burn)> obstacle;
    // Regular files expected in the burn folder afterwards; folders are left out.
    std::set<std::string> pages;
    // Expected pages_written and stopped_at_frame, with 0 for stopped_at_frame when the pass ran
    // to the end.
    FramePagePass expected;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class PagePassTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(PagePassTest, EndsAtTheFirstPageThatCannotBeWritten) {
    const PassCase& c = GetParam();
    BurnFolder burn;
    StoryDocument story;
    story.Title = "Trip";
    story.FrameCount = static_cast<std::int16_t>(c.kinds.size());
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        // Every frame gets both a video and a picture name, so a frame of kind 1 or 2 has its file
        // wherever it sits.
        story.frame(n) = Frame(n, c.kinds[i], [](FrameRecord& f) {
            f.VideoFile = "v.wmv";
            f.PictureFile = "p.jpg";
        });
    }
    if (c.obstacle) c.obstacle(story, burn.host);
    const FramePagePass pass = BuildAllFramePages(story, burn.program, FixedScreen(96));
    EXPECT_EQ(pass.pages_written, c.expected.pages_written);
    EXPECT_EQ(pass.stopped_at_frame, c.expected.stopped_at_frame);
    std::set<std::string> pages;
    // The obstacle may have removed the burn folder, so it is listed only when present. Taking
    // only regular files keeps the lorvane folder and any blocking folder out of the set.
    if (fs::exists(burn.host))
        for (const auto& e : fs::directory_iterator(burn.host))
            if (e.is_regular_file()) pages.insert(e.path().filename().string());
    EXPECT_EQ(pages, c.pages);
}

// Kind 7 is skipped without stopping the pass, so frame 3 still gets its page: 2 pages, stop 0. A
// folder named WTPFRAME2.html differs from frame 2's page name only in case, and it stops the pass
// at frame 2 after one page. A frame 3 picture name Windows-1252 cannot hold stops it at 3 after
// two pages, and a removed burn folder stops it at frame 1 with none.
INSTANTIATE_TEST_SUITE_P(
    Cases, PagePassTest,
    ::testing::Values(
        PassCase{"AllWritten",
                 {0, 1, 2, 1},
                 {},
                 {"wtpFrame1.HTML", "wtpFrame2.HTML", "wtpFrame3.HTML", "wtpFrame4.HTML"},
                 {4, 0}},
        PassCase{"NoFrames", {}, {}, {}, {0, 0}},
        PassCase{"UnknownKindGetsNoPage", {0, 7, 2}, {}, {"wtpFrame1.HTML", "wtpFrame3.HTML"}, {2, 0}},
        PassCase{"PageNameTakenByAFolder",
                 {0, 1, 2, 0},
                 [](StoryDocument&, const fs::path& burn) { fs::create_directory(burn / "WTPFRAME2.html"); },
                 {"wtpFrame1.HTML"},
                 {1, 2}},
        PassCase{"TextWindows1252CannotHold",
                 {2, 0, 2, 0},
                 [](StoryDocument& s, const fs::path&) { s.frame(3).PictureFile = "\xE5\x86\x99\xE7\x9C\x9F.jpg"; },
                 {"wtpFrame1.HTML", "wtpFrame2.HTML"},
                 {2, 3}},
        PassCase{"BurnFolderMissing",
                 {0, 1},
                 [](StoryDocument&, const fs::path& burn) { fs::remove_all(burn); },
                 {},
                 {0, 1}}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lorvane
