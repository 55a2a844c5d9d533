// Reading the frame pages back into what the page view shows: the pages the
// builders write, and the editor's video page of the disc.
#include <gtest/gtest.h>

#include <filesystem>

#include "FramePages.h"
#include "PageContent.h"
#include "ScriptedServices.h"
#include "TempFolder.h"

namespace lorvane::player {
namespace {

using lorvane::testing::TempFolder;
using lorvane::testing::WriteBytes;

// Puts "\r\n" after each line, so ReadFramePage gets the page as it would be written to disk.
std::string Joined(const FramePage& page) {
    std::string bytes;
    for (const auto& line : page) bytes += line + "\r\n";
    return bytes;
}

// This is frame 4, so the builders' background is expected as V004BG1024.jpg. At 96 dpi, 15 twips
// a pixel, 300 and 450 twips give 20 and 30; at 120 dpi, 12 twips a pixel, they give 25 and 37.5.
FrameRecord Frame(const std::string& video) {
    FrameRecord f = NewFrame(4);
    f.PictureFile = "Rings.jpg";
    f.PictureWidth = 4800;
    f.PictureHeight = 3600;
    f.ItemLeft = 300;
    f.ItemTop = 450;
    f.VideoFile = video;
    f.VideoWidth = " 320 ";
    f.VideoHeight = "240";
    f.VideoFolder = "/opt/lorvane/DigitalStoriesTest/";
    return f;
}

TEST(ReadFramePage, BackgroundPage) {
    FixedScreen screen(96);
    // The background page has no front layer and no object, so both come back empty.
    const FramePageContent content = ReadFramePage(Joined(BuildBackgroundPage(Frame("none"), screen)));
    EXPECT_TRUE(content.is_frame_page);
    EXPECT_EQ(content.background, "\\lorvane\\V004BG1024.jpg");
    EXPECT_FALSE(content.front);
    EXPECT_FALSE(content.object);
}

TEST(ReadFramePage, StillImagePage) {
    FixedScreen screen(120);
    // At 12 twips a pixel, 4800 x 3600 twips read back as 400 x 300, and the img's given size sets
    // sized.
    const FramePageContent content = ReadFramePage(Joined(BuildStillImagePage(Frame("none"), screen)));
    ASSERT_TRUE(content.front);
    EXPECT_EQ(content.front->source, "\\lorvane\\Rings.jpg");
    EXPECT_TRUE(content.front->sized);
    EXPECT_EQ(content.front->width, 400);
    EXPECT_EQ(content.front->height, 300);
    EXPECT_EQ(content.front->hspace, 25);
    EXPECT_EQ(content.front->vspace, 38);  // 37.5 to the even neighbour
}

TEST(ReadFramePage, PlayerMediaPlayerPage) {
    FixedScreen screen(96);
    // Width and height come from " 320 " and "240"; the spaces do not stop the numbers being read.
    const FramePageContent content =
        ReadFramePage(Joined(BuildPlayerVideoPage(Frame("clip.wmv"), "/opt/lorvane", screen)));
    EXPECT_EQ(content.background, "/opt/lorvane/DigitalStoriesTest/V004BG1024.jpg");
    ASSERT_TRUE(content.object);
    EXPECT_EQ(content.object->type, PageObjectType::MediaPlayer);
    EXPECT_EQ(content.object->source, "file:///opt/lorvane/DigitalStoriesTest/clip.wmv");
    EXPECT_EQ(content.object->width, 320);
    EXPECT_EQ(content.object->height, 240);
    EXPECT_EQ(content.object->hspace, 20);
    EXPECT_EQ(content.object->vspace, 30);
    EXPECT_EQ(content.object->line_breaks_before, 0);
}

TEST(ReadFramePage, PlayerFlashPage) {
    FixedScreen screen(96);
    const FramePageContent content =
        ReadFramePage(Joined(BuildPlayerVideoPage(Frame("Intro.SWF"), "/opt/lorvane", screen)));
    ASSERT_TRUE(content.object);
    EXPECT_EQ(content.object->type, PageObjectType::Flash);
    EXPECT_EQ(content.object->source, "file:///opt/lorvane/DigitalStoriesTest/Intro.SWF");
    EXPECT_EQ(content.object->width, 320);
    EXPECT_EQ(content.object->height, 240);
    EXPECT_EQ(content.object->hspace, 0);  // the Flash object stands at the layer's corner
}

TEST(ReadFramePage, EditorVideoPageOfTheDisc) {
    const std::string page =
        "<html><head></head><body style=\"margin: 0px; padding: 0px;\">\r\n"
        "<div style=\"width: 100%; height: 100%; left: 0px; top: 0px; position: absolute; z-index: 0;\">\r\n"
        "<img src=\"\\lorvane\\V002BG1024.jpg\"style=\"width: 100%; height: 100%;\">\r\n"
        "</div><div style=\"z-index: 1; position: absolute;\"><BR>\r\n"
        "<object id=\"MediaPlayer1\"classid=\"CLSID:22d6f312-b0f6-11d0-94ab-0080c74c7e95\"codebase=\"http://x/y# "
        "Version=5,1,52,701\"standby=\"Loading Microsoft Windows\xAE Media Player components...\"type=\"application/"
        "x-oleobject\"width=\"480\"height=\"360\"VSPACE=\"7\"HSPACE=\"100\">\r\n"
        "<param name=\"fileName\"value=\"\\lorvane\\Lights.wmv\"/>\r\n"
        "<param name=\"animationatStart\"value=\"true\"/><param name=\"transparentatStart\"value=\"true\"/>\r\n"
        "<param name=\"autoStart\"value=\"true\"/><param name=\"showControls\"value=\"false\"/>\r\n"
        "<param name=\"Volume\"value=\"+300\"/>\r\n"
        "<embed type=\"application/x-mplayer2\" pluginspage=\"http://x/\" src=\"http://y/frust.wmv\" "
        "name=\"MediaPlayer1\" width=320 height=240 autostart=1 showcontrols=0 volume=+300  VSPACE=360 "
        "HSPACE=100></embed>\r\n"
        "</object></body></html>\r\n";
    // The size and offsets come from the object tag, not from the embed inside it, whose 320 x 240
    // and VSPACE=360 are ignored. The source comes from the fileName param, not the embed's src.
    // The one <BR> before the object counts as one line break.
    const FramePageContent content = ReadFramePage(page);
    EXPECT_TRUE(content.is_frame_page);
    EXPECT_EQ(content.background, "\\lorvane\\V002BG1024.jpg");
    ASSERT_TRUE(content.object);
    EXPECT_EQ(content.object->type, PageObjectType::MediaPlayer);
    EXPECT_EQ(content.object->source, "\\lorvane\\Lights.wmv");
    EXPECT_EQ(content.object->width, 480);
    EXPECT_EQ(content.object->height, 360);
    EXPECT_EQ(content.object->hspace, 100);
    EXPECT_EQ(content.object->vspace, 7);
    EXPECT_EQ(content.object->line_breaks_before, 1);
}

TEST(ReadFramePage, TheFinalPageIsNotAFramePage) {
    const FramePageContent content =
        ReadFramePage("<html><body><p><img src=\"end.jpg\" width=\"600\" height=\"360\"></p></body></html>\r\n");
    EXPECT_FALSE(content.is_frame_page);
}

TEST(ReadFramePage, GarbageGivesNoFramePage) {
    EXPECT_FALSE(ReadFramePage("<<<img src=\"").is_frame_page);
    // The length 6 keeps the NUL byte and the 0xff byte after it, where a plain literal would end
    // at the NUL.
    EXPECT_FALSE(ReadFramePage(std::string("\0\xff<div", 6)).is_frame_page);
    EXPECT_FALSE(ReadFramePage("").is_frame_page);
}

TEST(PageSourcePath, ResolvesEachFormWithoutRegardToCase) {
    TempFolder disc;
    WriteBytes(disc / "LORVANE" / "lights.WMV", "x");
    WriteBytes(disc / "End.JPG", "x");
    EXPECT_EQ(PageSourcePath("\\lorvane\\Lights.wmv", "/elsewhere", disc.str()), disc.str() + "/LORVANE/lights.WMV");
    EXPECT_EQ(PageSourcePath("end.jpg", disc.str(), "/elsewhere"), disc.str() + "/End.JPG");
    EXPECT_EQ(PageSourcePath("file://" + disc.str() + "/lorvane/LIGHTS.wmv", "/x", "/y"),
              disc.str() + "/LORVANE/lights.WMV");
    // An empty source names no file.
    EXPECT_EQ(PageSourcePath("", "/x", "/y"), "");
}

// What a page may show: files in the page's own folder and below; a source
// that leads elsewhere names no file. {root} holds the disc folder "disc",
// its neighbour "disc2" and a file beside them.
struct PageFileCase {
    std::string name;
    // The source may hold {root}, which Filled replaces with the temporary root before the call.
    std::string source;
    std::string expected;  // below {root}; "" for no file
};
void PrintTo(const PageFileCase& c, std::ostream* os) { *os << c.name; }
class PageFileTable : public ::testing::TestWithParam<PageFileCase> {};

std::string Filled(std::string text, const std::string& root) {
    // Each search starts again from the front, replacing every "{root}"; 6 is the length of
    // "{root}".
    for (auto at = text.find("{root}"); at != std::string::npos; at = text.find("{root}")) text.replace(at, 6, root);
    return text;
}

TEST_P(PageFileTable, StaysInThePagesFolder) {
    TempFolder root;
    for (const char* file : {"disc/LORVANE/lights.WMV", "disc/End.JPG", "disc2/secret.jpg", "secret.jpg"})
        WriteBytes(root / file, "x");
    // away.jpg lies inside the disc folder but points at the file beside it, and out points back
    // to the root. A name can therefore stay inside by its text and still lead out.
    std::filesystem::create_symlink(root / "secret.jpg", root / "disc/away.jpg");
    std::filesystem::create_symlink(root.path(), root / "disc/LORVANE/out");
    const std::string disc = (root / "disc").string();
    // An empty expected value means PageFilePath must return "", not a path.
    const std::string expected = GetParam().expected.empty() ? "" : root.str() + "/" + GetParam().expected;
    // The disc folder is given as both the page's folder and the disc, so both the bare form and
    // the backslash form are held to it.
    EXPECT_EQ(PageFilePath(Filled(GetParam().source, root.str()), disc, disc), expected);
}

// disc2 shares its beginning with disc and must not count as inside it. The NulByte source has
// length 25, so the NUL and the climb after it reach the call. The link cases stay inside by their
// text yet lead out.
INSTANTIATE_TEST_SUITE_P(
    Table, PageFileTable,
    ::testing::Values(PageFileCase{"FromTheDriveRoot", "\\lorvane\\Lights.wmv", "disc/LORVANE/lights.WMV"},
                      PageFileCase{"BesideThePage", "end.jpg", "disc/End.JPG"},
                      PageFileCase{"FileAddressInside", "file://{root}/disc/lorvane/LIGHTS.wmv",
                                   "disc/LORVANE/lights.WMV"},
                      PageFileCase{"AbsolutePathInside", "{root}/disc/End.jpg", "disc/End.JPG"},
                      PageFileCase{"DotDotFromTheDriveRoot", "\\lorvane\\..\\..\\secret.jpg", ""},
                      PageFileCase{"DotDotBesideThePage", "../secret.jpg", ""},
                      PageFileCase{"DotDotInAFileAddress", "file://{root}/disc/../secret.jpg", ""},
                      PageFileCase{"FileAddressElsewhere", "file://{root}/secret.jpg", ""},
                      PageFileCase{"AbsolutePathElsewhere", "/etc/hostname", ""},
                      PageFileCase{"NeighbourWithTheSameBeginning", "file://{root}/disc2/secret.jpg", ""},
                      PageFileCase{"TheFolderItself", "file://{root}/disc", ""},
                      PageFileCase{"NulByte", std::string("end.jpg\0/../../secret.jpg", 25), ""},
                      PageFileCase{"Empty", "", ""}, PageFileCase{"ALinkBesideThePage", "away.jpg", ""},
                      PageFileCase{"ALinkedFolderFromTheDriveRoot", "\\lorvane\\out\\secret.jpg", ""},
                      PageFileCase{"ALinkInAFileAddress", "file://{root}/disc/away.jpg", ""}));

// Numbers in a page become pixels without undefined behaviour, whatever they
// are: held to the range a 16-bit story value gives.
struct HugeNumberCase {
    std::string written;
    int read;
};
void PrintTo(const HugeNumberCase& c, std::ostream* os) { *os << c.written; }
class HugeNumbersInAPage : public ::testing::TestWithParam<HugeNumberCase> {};

TEST_P(HugeNumbersInAPage, AreHeldToTheRange) {
    const std::string& n = GetParam().written;
    // Each number appears in all eight places the reader turns into pixels: width, height, HSPACE
    // and VSPACE on the img, and the same four on the OBJECT.
    const std::string page =
        "<div style=\"z-index: 0;\"><img src=\"bg.jpg\"></div>"
        "<div style=\"z-index: 1;\"><img src=\"a.jpg\" width=\"" +
        n + "\" height=\"" + n + "\" HSPACE=\"" + n + "\" VSPACE=\"" + n +
        "\">"
        "<OBJECT ID=NSPlay1 HSPACE=\"" +
        n + "\" VSPACE=\"" + n + "\"WIDTH=" + n + " HEIGHT=" + n +
        " classid=CLSID:22d6f312-b0f6-11d0-94ab-0080c74c7e95>"
        "<PARAM NAME=FileName VALUE=\"clip.avi\">";
    // The page holds only the two z-index layers and none of the template's other lines, yet both
    // front and object are read.
    const FramePageContent content = ReadFramePage(page);
    ASSERT_TRUE(content.front);
    ASSERT_TRUE(content.object);
    const int expected = GetParam().read;
    for (const int value :
         {content.front->width, content.front->height, content.front->hspace, content.front->vspace,
          content.object->width, content.object->height, content.object->hspace, content.object->vspace})
        EXPECT_EQ(value, expected);
}

// Values beyond the 16-bit range are held to -32768 or 32767, whether written with an exponent,
// with more digits than an int holds, or just past the int range. "1e999" reads as 0, and
// "32767.9" as 32767.
INSTANTIATE_TEST_SUITE_P(Table, HugeNumbersInAPage,
                         ::testing::Values(HugeNumberCase{"1e300", 32767}, HugeNumberCase{"-1e300", -32768},
                                           HugeNumberCase{"1E+300", 32767}, HugeNumberCase{"4294967296", 32767},
                                           HugeNumberCase{"99999999999999999999", 32767},
                                           HugeNumberCase{"-2147483649", -32768}, HugeNumberCase{"1e999", 0},
                                           HugeNumberCase{"32767.9", 32767}, HugeNumberCase{"480", 480}));

// A page is at most 64 KB: a larger one is refused unread with a message; a
// missing one is only missing.
TEST(ReadPageFile, ThePageOfTheLargestSizeIsRead) {
    // 64 KB is 65536 bytes.
    EXPECT_EQ(kMaxPageBytes, 64u * 1024);
    TempFolder folder;
    const std::string page = Joined(BuildBackgroundPage(Frame("none"), FixedScreen(96)));
    // Spaces fill the page to exactly kMaxPageBytes, the largest size that is still read.
    WriteBytes(folder / "wtpFrame1.HTML", page + std::string(kMaxPageBytes - page.size(), ' '));
    const PageFile read = ReadPageFile((folder / "wtpFrame1.HTML").string());
    ASSERT_TRUE(read.bytes);
    EXPECT_EQ(read.bytes->size(), kMaxPageBytes);
    EXPECT_EQ(read.outcome.message(), "");
    // The trailing spaces do not stop the page being read as a frame page.
    EXPECT_TRUE(ReadFramePage(*read.bytes).is_frame_page);
}

TEST(ReadPageFile, ALargerPageIsRefusedWithAMessage) {
    TempFolder folder;
    const std::string path = (folder / "wtpFrame1.HTML").string();
    // Each padding alone exceeds kMaxPageBytes, so with the page before it every file is over the
    // limit; the second is more than 20 MB.
    for (const std::size_t size : {kMaxPageBytes + 1, std::size_t{20} * 1024 * 1024}) {
        WriteBytes(path, Joined(BuildBackgroundPage(Frame("none"), FixedScreen(96))) + std::string(size, ' '));
        // The message must give the file's real size, so the size is taken from the disk rather
        // than worked out here.
        const std::size_t written = std::filesystem::file_size(path);
        const PageFile read = ReadPageFile(path);
        EXPECT_FALSE(read.bytes);
        EXPECT_FALSE(read.outcome.ok());
        EXPECT_EQ(read.outcome.message(),
                  "The page \"" + path + "\" is " + std::to_string(written) +
                      " bytes long; a page holds at most 65536 bytes (64 KB). It is not shown.");
    }
}

TEST(ReadPageFile, MissingIsOnlyMissingAndAFolderIsRefused) {
    TempFolder folder;
    // A missing page gives no bytes, yet an ok outcome with an empty message: there is nothing to
    // show and nothing to report.
    const PageFile missing = ReadPageFile((folder / "wtpFrame1.HTML").string());
    EXPECT_FALSE(missing.bytes);
    EXPECT_TRUE(missing.outcome.ok());
    EXPECT_EQ(missing.outcome.message(), "");
    // A folder under a page's name is not a file, so reading it gives no bytes and a message.
    std::filesystem::create_directories(folder / "wtpFrame2.HTML");
    const PageFile not_a_file = ReadPageFile((folder / "wtpFrame2.HTML").string());
    EXPECT_FALSE(not_a_file.bytes);
    EXPECT_EQ(not_a_file.outcome.message(), "The page \"" + (folder / "wtpFrame2.HTML").string() +
                                                "\" is a folder, a device or a pipe, not a file. It is not shown.");
}

}  // namespace
}  // namespace lorvane::player
