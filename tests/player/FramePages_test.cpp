// The frame pages, byte for byte, for every kind and form at 96 and 120 dpi,
// and the page pass that writes them into the test folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "FramePages.h"
#include "PageContent.h"
#include "PagePass.h"
#include "PlayerStart.h"
#include "ScriptedServices.h"
#include "TempFolder.h"

namespace lorvane::player {
namespace {

using lorvane::testing::ReadBytes;
using lorvane::testing::TempFolder;

// These template lines are shared by every expected page and are compared as whole lines, so one
// changed space here changes what every case expects.
const std::string kLine1 = "<HTML><head><title>Lorvane Memory</title>";
const std::string kLine2 = "</head>";
const std::string kLine3 = "<body style=\"margin: 0px; padding: 0px;\">";
const std::string kLine4 =
    "<div style=\"width: 100%; height: 100%; left: 0px; top: 0px; position: absolute; z-index: 0;\">";
const std::string kLine6 = "</div>";
const std::string kFrontLayer = "<div style=\"z-index: 1; position: absolute;\">";

// Every line, the last one included, ends in "\r\n". The empty strings at the end of a case
// therefore still add "\r\n" each, as they must in the written file.
std::string Bytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

// A frame with a still picture 4800 x 3600 twips at -150, 1530 twips.
FrameRecord SampleFrame(std::int16_t kind, const std::string& video = "clip.wmv",
                        const std::string& background = "V003BG1024.jpg") {
    // This is frame 3, so its disc background is expected as V003BG1024.jpg and its page under
    // frame 3's page name. At 96 dpi a pixel is 15 twips, so 4800 x 3600 gives 320 x 240, -150
    // gives -10 and 1530 gives 102.
    FrameRecord f = NewFrame(3);
    f.Kind = kind;
    f.BackgroundFile = background;
    f.PictureFile = "Rings.jpg";
    f.PictureWidth = 4800;
    f.PictureHeight = 3600;
    f.ItemLeft = -150;
    f.ItemTop = 1530;
    f.VideoFile = video;
    // The spaces are kept: the Flash page expects width=" 480 " as written, while the media player
    // page expects WIDTH=480.
    f.VideoWidth = " 480 ";
    f.VideoHeight = "360";
    f.VideoFolder = "/opt/lorvane/DigitalStoriesTest/";
    return f;
}

// One parameter of FramePageBytes: the frame, the dpi of the screen, and the eleven lines its page
// must hold.
struct PageCase {
    std::string name;
    int dpi;
    FrameRecord frame;
    std::vector<std::string> lines;
};

// gtest calls this to name a failing parameter in its output, instead of printing the bytes of the
// FrameRecord.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name << " at " << c.dpi << " dpi"; }

class FramePageBytes : public ::testing::TestWithParam<PageCase> {};

// The bytes on disk must equal the template exactly, line endings and trailing empty lines
// included.
TEST_P(FramePageBytes, AreTheTemplateBytes) {
    const PageCase& c = GetParam();
    FixedScreen screen(c.dpi);
    FramePage page;
    // Kinds 0 and 2 have their own builders. Every other kind, 1 among them, goes to the player's
    // video page, which then picks media player or Flash from the video name.
    switch (c.frame.Kind) {
        case 0: page = BuildBackgroundPage(c.frame, screen); break;
        case 2: page = BuildStillImagePage(c.frame, screen); break;
        default: page = BuildPlayerVideoPage(c.frame, "/opt/lorvane", screen); break;
    }
    TempFolder temp;
    // The page is written to a real file and read back, so the comparison covers WriteFramePage's
    // line endings as well as the builder's lines.
    const std::string path = (temp / FramePageName(3)).string();
    ASSERT_TRUE(WriteFramePage(page, path));
    EXPECT_EQ(ReadBytes(path), Bytes(c.lines));
}

// Background and still image pages name files in the disc form, a backslash path from the drive
// root. The video pages name the background by its full path in the test folder.
const std::string kDiscBackground = "<img src=\"\\lorvane\\V003BG1024.jpg\"style=\"width: 100%; height: 100%;\">";
const std::string kTestBackground =
    "<img src=\"/opt/lorvane/DigitalStoriesTest/V003BG1024.jpg\"style=\"width: 100%; height: 100%;\">";

// Each page has eleven lines. hspace and vspace come in as text because they are the frame's
// offsets in pixels at the case's dpi, such as "-10" and "102" at 96.
std::vector<std::string> MediaPlayerPage(const std::string& hspace, const std::string& vspace,
                                         const std::string& video) {
    return {kLine1,
            kLine2,
            kLine3,
            kLine4,
            kTestBackground,
            kLine6,
            kFrontLayer,
            "    <OBJECT ID=NSPlay1  HSPACE=\"" + hspace + "\" VSPACE=\"" + vspace +
                "\"WIDTH=480 HEIGHT=360 classid=CLSID:22d6f312-b0f6-11d0-94ab-0080c74c7e95 application/x-oleobject>",
            "    <PARAM NAME=FileName VALUE=\"file:///opt/lorvane/DigitalStoriesTest/" + video + "\">",
            "    <PARAM NAME=ShowControls VALUE=0>",
            "    <PARAM NAME=AutoStart VALUE=1></object></center></td></tr></table></div></body></html>"};
}

// The page is the same at any dpi, since the Flash object carries no offset. Width and height are
// copied from the frame's text with their spaces.
std::vector<std::string> FlashPage(const std::string& video) {
    return {kLine1,
            kLine2,
            kLine3,
            kLine4,
            kTestBackground,
            kLine6,
            kFrontLayer,
            "    <object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" "
            "codebase=\"http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=6,0,29,0\" "
            "width=\" 480 \" height=\"360\">",
            "    <param name=\"movie\" value=\"file:///opt/lorvane/DigitalStoriesTest/" + video + "\">",
            "    <param name=\"quality\" value=\"high\">",
            "    <embed src=file:///opt/lorvane/DigitalStoriesTest/" + video +
                "\"quality=\"high\"pluginspage=\"http://www.macromedia.com/go/getflashplayer\""
                "type=\"application/x-shockwave-flash\"width=\" 480 \" "
                "height=\"360\"></embed></OBKECT></div></body></html>"};
}

// Every expected page is eleven lines long; a kind with fewer lines is padded with empty ones.
std::vector<PageCase> Cases() {
    std::vector<PageCase> cases;
    const std::vector<std::string> background_page = {
        kLine1, kLine2, kLine3, kLine4, kDiscBackground, kLine6, "</body>", "", "", "", ""};
    cases.push_back({"background only", 96, SampleFrame(0), background_page});
    cases.push_back({"background only", 120, SampleFrame(0), background_page});
    // The page keeps the first six characters of the background name and adds "1024.jpg". So
    // "sky.jpg" becomes "sky.jp1024.jpg", "bg.jpg" stays whole as "bg.jpg1024.jpg", and the
    // default "V003BG1024.jpg" comes out unchanged.
    cases.push_back(
        {"background named sky.jpg",
         96,
         SampleFrame(0, "none", "sky.jpg"),
         {kLine1, kLine2, kLine3, kLine4, "<img src=\"\\lorvane\\sky.jp1024.jpg\"style=\"width: 100%; height: 100%;\">",
          kLine6, "</body>", "", "", "", ""}});
    cases.push_back(
        {"background named bg.jpg",
         120,
         SampleFrame(0, "none", "bg.jpg"),
         {kLine1, kLine2, kLine3, kLine4, "<img src=\"\\lorvane\\bg.jpg1024.jpg\"style=\"width: 100%; height: 100%;\">",
          kLine6, "</body>", "", "", "", ""}});
    cases.push_back({"still image",
                     96,
                     SampleFrame(2),
                     {kLine1, kLine2, kLine3, kLine4, kDiscBackground, kLine6, kFrontLayer,
                      "<img src=\"\\lorvane\\Rings.jpg\" width=\"320\" height=\"240\" border=\"0\" alt=\"img1\" "
                      "HSPACE=\"-10\" VSPACE=\"102\">",
                      "</body>", "", ""}});
    // At 120 dpi a pixel is 12 twips: 4800 x 3600 gives 400 x 300, -150 gives -12.5, read as -12,
    // and 1530 gives 127.5, read as 128. Both halves go to the even neighbour.
    cases.push_back({"still image",
                     120,
                     SampleFrame(2),
                     {kLine1, kLine2, kLine3, kLine4, kDiscBackground, kLine6, kFrontLayer,
                      "<img src=\"\\lorvane\\Rings.jpg\" width=\"400\" height=\"300\" border=\"0\" alt=\"img1\" "
                      "HSPACE=\"-12\" VSPACE=\"128\">",
                      "</body>", "", ""}});
    cases.push_back(
        {"media player, clip.wmv", 96, SampleFrame(1, "clip.wmv"), MediaPlayerPage("-10", "102", "clip.wmv")});
    cases.push_back(
        {"media player, clip.wmv", 120, SampleFrame(1, "clip.wmv"), MediaPlayerPage("-12", "128", "clip.wmv")});
    cases.push_back(
        {"media player, clip.avi", 96, SampleFrame(1, "clip.avi"), MediaPlayerPage("-10", "102", "clip.avi")});
    // The video name "none" still gets a media player page; the kind alone decides that a video
    // page is built.
    cases.push_back({"media player, none", 120, SampleFrame(1, "none"), MediaPlayerPage("-12", "128", "none")});
    // A name shorter than ".swf" still gets a media player page, so the check on the ending copes
    // with short names.
    cases.push_back(
        {"media player, a name of two characters", 96, SampleFrame(1, "wf"), MediaPlayerPage("-10", "102", "wf")});
    // Flash is chosen by a ".swf" ending in any mix of case, as these three cases show.
    cases.push_back({"Flash, clip.swf", 96, SampleFrame(1, "clip.swf"), FlashPage("clip.swf")});
    cases.push_back({"Flash, CLIP.SWF", 120, SampleFrame(1, "CLIP.SWF"), FlashPage("CLIP.SWF")});
    cases.push_back({"Flash, Clip.Swf", 96, SampleFrame(1, "Clip.Swf"), FlashPage("Clip.Swf")});
    cases.push_back({"Flash, Clip.Swf", 120, SampleFrame(1, "Clip.Swf"), FlashPage("Clip.Swf")});
    return cases;
}

// Each entry of Cases() becomes one test, printed by PrintTo when it fails.
INSTANTIATE_TEST_SUITE_P(EveryKindAndForm, FramePageBytes, ::testing::ValuesIn(Cases()));

// ---- the page pass ----

StoryDocument StoryOfKinds(const std::vector<std::int16_t>& kinds) {
    // Frames are numbered from 1, and FrameCount is set to the number of kinds given.
    StoryDocument story;
    story.FrameCount = static_cast<std::int16_t>(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        story.frame(n) = NewFrame(n);
        story.frame(n).Kind = kinds[i];
    }
    return story;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // The names are sorted, since directory_iterator gives them in no set order.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PagePass, WritesOnePagePerFrameOfKindZeroOneOrTwo) {
    TempFolder app;
    std::filesystem::create_directories(app / "DigitalStoriesTest");
    const PlayerStart start = MakePlayerStart(false, app.str());
    FixedScreen screen(96);
    // Frame 3 has kind 7, so it gets no page, and the others keep their own numbers: pages 1, 2
    // and 4, not 1 to 3.
    const FramePagePass result = BuildAllFramePages(StoryOfKinds({2, 0, 7, 1}), start, screen);
    EXPECT_TRUE(result.outcome.ok());
    EXPECT_EQ(result.pages_written, 3);
    EXPECT_EQ(FilesIn(app / "DigitalStoriesTest"),
              (std::vector<std::string>{"wtpFrame1.HTML", "wtpFrame2.HTML", "wtpFrame4.HTML"}));
    // Frame 1 is a still image (alt="img1") and frame 4 a media player page (NSPlay1), so each
    // file holds its own frame's page.
    EXPECT_NE(ReadBytes(app / "DigitalStoriesTest" / "wtpFrame1.HTML").find("alt=\"img1\""), std::string::npos);
    EXPECT_NE(ReadBytes(app / "DigitalStoriesTest" / "wtpFrame4.HTML").find("NSPlay1"), std::string::npos);
}

TEST(PagePass, TwelveFramesGiveTwelvePagesNamedWithoutLeadingZeros) {
    TempFolder app;
    std::filesystem::create_directories(app / "DigitalStoriesTest");
    FixedScreen screen(120);
    // With twelve background frames the names run from wtpFrame1 to wtpFrame12, with no padding to
    // two digits.
    const FramePagePass result =
        BuildAllFramePages(StoryOfKinds(std::vector<std::int16_t>(12, 0)), MakePlayerStart(false, app.str()), screen);
    EXPECT_EQ(result.pages_written, 12);
    EXPECT_TRUE(std::filesystem::exists(app / "DigitalStoriesTest" / "wtpFrame12.HTML"));
    EXPECT_EQ(FilesIn(app / "DigitalStoriesTest").size(), 12u);
}

// An install folder whose path holds letters outside Windows-1252: the test
// player's video page still gets written, and its background and video are
// found again from it.
struct InstallPathCase {
    const char* what;
    const char* folder;
    bool encoded;
};
void PrintTo(const InstallPathCase& c, std::ostream* os) { *os << c.what; }
class InstallFolderPath : public ::testing::TestWithParam<InstallPathCase> {};

TEST_P(InstallFolderPath, TheVideoPageNamesItsFilesSoThatThePlayerFindsThem) {
    TempFolder root;
    // The folder name is joined under a fresh temporary root, and WriteBytes creates it together
    // with the DigitalStoriesTest folder below.
    const std::filesystem::path app = root / GetParam().folder;
    // V001BG1024.jpg is the name the video page is expected to give frame 1's background.
    lorvane::testing::WriteBytes(app / "DigitalStoriesTest/V001BG1024.jpg", "background");
    lorvane::testing::WriteBytes(app / "DigitalStoriesTest/clip.wmv", "video");
    FrameRecord frame = NewFrame(1);
    frame.Kind = 1;
    frame.VideoFile = "clip.wmv";
    const FixedScreen screen(96);
    // The page names its files under the install folder given here plus DigitalStoriesTest, and
    // the reads below must resolve them back.
    const FramePage page = BuildPlayerVideoPage(frame, app.string(), screen);
    const std::string page_path = (app / "DigitalStoriesTest/wtpFrame1.HTML").string();
    const Outcome written = WriteFramePage(page, page_path);
    ASSERT_TRUE(written.ok()) << written.message();
    // Only a folder the code page cannot hold is named in the encoded form.
    EXPECT_EQ(page[8].find("file://" + app.string()) == std::string::npos, GetParam().encoded) << page[8];

    // The written file is read back, not the lines in memory, to check that the folder name
    // survives both writing and parsing.
    const player::FramePageContent content = player::ReadFramePage(ReadBytes(page_path));
    ASSERT_TRUE(content.object.has_value());
    const std::string folder = (app / "DigitalStoriesTest").string();
    // With no disc folder given, both sources must still lead to the files written above, whether
    // the page holds the folder name as it stands or encoded.
    EXPECT_EQ(player::PageSourcePath(content.background, folder, {}),
              (app / "DigitalStoriesTest/V001BG1024.jpg").string());
    EXPECT_EQ(player::PageSourcePath(content.object->source, folder, {}),
              (app / "DigitalStoriesTest/clip.wmv").string());
}

// The case names hold spaces and letters that gtest does not allow in test names, so each case is
// named by its index.
INSTANTIATE_TEST_SUITE_P(
    Folders, InstallFolderPath,
    ::testing::Values(InstallPathCase{"plain letters", "Lorvane app", false},
                      InstallPathCase{"Western European letters", "Caf\xC3\xA9 app", false},
                      InstallPathCase{"Polish letters",
                                      "\xC5\x81\xC3\xB3"
                                      "d\xC5\xBA 100%25 app",
                                      true},
                      InstallPathCase{"Cyrillic letters", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80", true}),
    [](const ::testing::TestParamInfo<InstallPathCase>& info) { return "case" + std::to_string(info.index); });

TEST(PagePass, EndsAtAPageThatCannotBeWrittenAndSaysWhich) {
    TempFolder app;  // no DigitalStoriesTest folder: nothing can be written
    FixedScreen screen(96);
    // The pass ends at frame 1's page, the first it cannot write. No page counts as written, and
    // failed_path names that page.
    const FramePagePass result = BuildAllFramePages(StoryOfKinds({0, 1}), MakePlayerStart(false, app.str()), screen);
    EXPECT_FALSE(result.outcome.ok());
    EXPECT_EQ(result.pages_written, 0);
    EXPECT_EQ(result.failed_path, app.str() + "/DigitalStoriesTest/wtpFrame1.HTML");
    EXPECT_EQ(PagePassMessage(result),
              "The frame page \"" + result.failed_path +
                  "\" cannot be written (the folder is missing), so the video frames from there on may show no video. "
                  "The story plays on.");
}

}  // namespace
}  // namespace lorvane::player
