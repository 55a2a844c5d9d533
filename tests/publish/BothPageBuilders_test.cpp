// The editor's page pass (the disc) and the test player's page pass agree on
// what they take from a frame: the background by its first six characters,
// and the video's size as a number.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>

#include "EditorFramePages.h"
#include "PageContent.h"
#include "PagePass.h"
#include "PlayerStart.h"
#include "ScriptedServices.h"
#include "TempFolder.h"
#include "TextCodec.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;

// Frames of kinds 0, 2 and 1 (a .wmv and a .swf), all on one background.
StoryDocument FourFrames(const std::string& background) {
    StoryDocument story;
    story.Title = "Trip";
    story.FrameCount = 4;
    const std::int16_t kinds[] = {0, 2, 1, 1};
    for (int n = 1; n <= 4; ++n) {
        story.frame(n) = NewFrame(n);
        story.frame(n).Kind = kinds[n - 1];
        story.frame(n).BackgroundFile = background;
        story.frame(n).PictureFile = "Rings.jpg";
    }
    story.frame(3).VideoFile = "Lights.wmv";
    story.frame(4).VideoFile = "Intro.swf";
    return story;
}

// Both passes over a story: the editor's into a burn folder, the player's
// into its test folder.
struct BothPasses {
    explicit BothPasses(const StoryDocument& story) {
        fs::create_directories(app / "BurnFolder");
        fs::create_directories(app / "DigitalStoriesTest");
        editor = BuildAllFramePages(story, app.str() + "\\BurnFolder\\", screen);
        player = player::BuildAllFramePages(story, player::MakePlayerStart(false, app.str()), screen);
    }
    std::string EditorPage(int n) const { return ReadBytes(app / "BurnFolder" / FramePageName(n)); }
    std::string PlayerPage(int n) const { return ReadBytes(app / "DigitalStoriesTest" / FramePageName(n)); }

    TempFolder app;
    FixedScreen screen{96};
    FramePagePass editor;
    FramePagePass player;
};

struct StemCase {
    std::string background;
    std::string stem;
};
void PrintTo(const StemCase& c, std::ostream* os) { *os << c.background; }

class BackgroundStemTable : public ::testing::TestWithParam<StemCase> {};

TEST_P(BackgroundStemTable, IsTheFirstSixCharactersInEveryPage) {
    const StemCase& c = GetParam();
    EXPECT_EQ(BackgroundStem(c.background), c.stem);
    const BothPasses passes(FourFrames(c.background));
    ASSERT_EQ(passes.editor.pages_written, 4);
    ASSERT_EQ(passes.editor.stopped_at_frame, 0);
    ASSERT_TRUE(passes.player.outcome.ok()) << passes.player.failed_path;
    ASSERT_EQ(passes.player.pages_written, 4);
    // The background-only and still-image pages are the same bytes from both.
    for (int n : {1, 2}) EXPECT_EQ(passes.EditorPage(n), passes.PlayerPage(n)) << "frame " << n;
    // Every page names the same background file, as Windows-1252 bytes.
    const std::string file = *Utf8ToCp1252(c.stem + "1024.jpg");
    for (int n = 1; n <= 4; ++n) {
        for (const std::string& page : {passes.EditorPage(n), passes.PlayerPage(n)}) {
            const bool named = page.find("\\lorvane\\" + file + "\"") != std::string::npos ||
                               page.find("DigitalStoriesTest/" + file + "\"") != std::string::npos;
            EXPECT_TRUE(named) << "frame " << n;
            const std::string background = player::ReadFramePage(page).background;
            ASSERT_GE(background.size(), c.stem.size() + 8) << "frame " << n;
            EXPECT_EQ(background.substr(background.size() - c.stem.size() - 8), c.stem + "1024.jpg") << "frame " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Names, BackgroundStemTable,
                         ::testing::Values(StemCase{"V001BG1024.jpg", "V001BG"}, StemCase{"sky.jpg", "sky.jp"},
                                           StemCase{"bg", "bg"},
                                           StemCase{"Fu\xC3\x9F"
                                                    "ball.jpg",
                                                    "Fu\xC3\x9F"
                                                    "bal"},
                                           StemCase{"Caf\xC3\xA9.jpg", "Caf\xC3\xA9.j"},
                                           StemCase{"\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC.jpg",
                                                    "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC"},
                                           StemCase{"\xE2\x82\xACuro-1.jpg", "\xE2\x82\xACuro-1"},
                                           // The sixth character is cut in its middle when bytes are counted.
                                           StemCase{"abcde\xE2\x82\xAC.jpg", "abcde\xE2\x82\xAC"}));

// A hand-edited VideoWidth or VideoHeight goes into a page as the number it
// begins with: the page is the same bytes as for that number.
struct SizeCase {
    std::string name;
    std::string width, height;            // as the story file holds them
    std::string good_width, good_height;  // the numbers they begin with
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class VideoSizeInPages : public ::testing::TestWithParam<SizeCase> {};

TEST_P(VideoSizeInPages, IsANumber) {
    const SizeCase& c = GetParam();
    StoryDocument edited = FourFrames("V001BG1024.jpg");
    StoryDocument good = edited;
    for (int n : {3, 4}) {
        edited.frame(n).VideoWidth = c.width;
        edited.frame(n).VideoHeight = c.height;
        good.frame(n).VideoWidth = c.good_width;
        good.frame(n).VideoHeight = c.good_height;
    }
    const BothPasses from_edited(edited);
    const BothPasses from_good(good);
    for (int n : {3, 4}) {
        EXPECT_EQ(from_edited.EditorPage(n), from_good.EditorPage(n)) << "frame " << n;
        // The player's pages name their own test folder: compare past it.
        const auto past_folder = [](const BothPasses& passes, int frame) {
            std::string page = passes.PlayerPage(frame);
            for (auto at = page.find(passes.app.str()); at != std::string::npos; at = page.find(passes.app.str()))
                page.replace(at, passes.app.str().size(), "APP");
            return page;
        };
        EXPECT_EQ(past_folder(from_edited, n), past_folder(from_good, n)) << "frame " << n;
        for (const std::string& page : {from_edited.EditorPage(n), from_edited.PlayerPage(n)}) {
            const player::FramePageContent content = player::ReadFramePage(page);
            EXPECT_FALSE(content.front) << page;
            ASSERT_TRUE(content.object) << page;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, VideoSizeInPages,
                         ::testing::Values(SizeCase{"PictureInTheWidth", "480\"><img src=\"file:///etc/hostname\">",
                                                    "360", "480", "360"},
                                           SizeCase{"AttributeInTheHeight", "320", "240 onload=alert(1)", "320", "240"},
                                           SizeCase{"TagsOnly", "<b>", "</object><img src=x>", "0", "0"},
                                           SizeCase{"Decimal", "352.5px", "288", "352.5", "288"}));

// Media names with a double quote (a story made elsewhere): both passes write
// every page, and the players read the same names back from it.
struct QuoteCase {
    const char* what;
    std::string background, picture, video;
};
void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.what; }
class QuotesInNames : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuotesInNames, AreReadBackAsTheSameNames) {
    const QuoteCase& c = GetParam();
    StoryDocument story = FourFrames(c.background);
    story.frame(2).PictureFile = c.picture;
    story.frame(3).VideoFile = c.video;
    story.frame(4).VideoFile = c.video + ".swf";
    const BothPasses passes(story);
    ASSERT_TRUE(passes.editor.outcome.ok()) << passes.editor.outcome.message();
    ASSERT_EQ(passes.editor.pages_written, 4);
    ASSERT_TRUE(passes.player.outcome.ok()) << passes.player.outcome.message();
    ASSERT_EQ(passes.player.pages_written, 4);
    const std::string stem = BackgroundStem(c.background) + "1024.jpg";
    const std::string test_folder = passes.app.str() + "/DigitalStoriesTest/";
    for (int n = 1; n <= 4; ++n) {
        const player::FramePageContent disc = player::ReadFramePage(passes.EditorPage(n));
        const player::FramePageContent test = player::ReadFramePage(passes.PlayerPage(n));
        EXPECT_EQ(disc.background, "\\lorvane\\" + stem) << "frame " << n;
        // The test player's video pages name its own folder; its other pages are the disc's bytes.
        EXPECT_EQ(test.background, (n >= 3 ? test_folder : "\\lorvane\\") + stem) << "frame " << n;
    }
    // The attributes after a name are read as they are after a plain name.
    const BothPasses plain(FourFrames("V001BG1024.jpg"));
    const std::optional<player::PagePicture> plain_front = player::ReadFramePage(plain.EditorPage(2)).front;
    ASSERT_TRUE(plain_front);
    for (const std::string& page : {passes.EditorPage(2), passes.PlayerPage(2)}) {
        const player::FramePageContent content = player::ReadFramePage(page);
        ASSERT_TRUE(content.front) << page;
        EXPECT_EQ(content.front->source, "\\lorvane\\" + c.picture);
        EXPECT_TRUE(content.front->sized);
        EXPECT_EQ(content.front->width, plain_front->width);
        EXPECT_EQ(content.front->height, plain_front->height);
        EXPECT_EQ(content.front->hspace, plain_front->hspace);
        EXPECT_EQ(content.front->vspace, plain_front->vspace);
    }
    EXPECT_EQ(player::ReadFramePage(passes.EditorPage(3)).object->source, "\\lorvane\\" + c.video);
    EXPECT_EQ(player::ReadFramePage(passes.EditorPage(4)).object->source, "\\lorvane\\" + c.video + ".swf");
    EXPECT_EQ(player::ReadFramePage(passes.PlayerPage(3)).object->source, "file://" + test_folder + c.video);
    EXPECT_EQ(player::ReadFramePage(passes.PlayerPage(4)).object->source, "file://" + test_folder + c.video + ".swf");
}

INSTANTIATE_TEST_SUITE_P(
    Names, QuotesInNames,
    ::testing::Values(QuoteCase{"AttributeInAVideoName", "V001BG1024.jpg", "Rings.jpg", "a\"b onload=x.wmv"},
                      QuoteCase{"QuoteInAPictureName", "V001BG1024.jpg", "q\"uote.jpg", "Lights.wmv"},
                      QuoteCase{"QuoteInTheBackgroundStem", "V0\"1BG1024.jpg", "Rings.jpg", "Lights.wmv"},
                      QuoteCase{"ApostropheStaysInDoubleQuotes", "V001BG1024.jpg", "Grandma's.jpg", "Tom's day.wmv"}),
    [](const ::testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.what); });

// A name that holds both kinds of quote cannot stand in a page: the pass
// ends there and says which name.
TEST(QuotesInNames, BothKindsInOneNameAreRefused) {
    StoryDocument story = FourFrames("V001BG1024.jpg");
    story.frame(2).PictureFile = "it's \"it\".jpg";
    const BothPasses passes(story);
    for (const FramePagePass* pass : {&passes.editor, &passes.player}) {
        EXPECT_EQ(pass->pages_written, 1);
        EXPECT_EQ(pass->stopped_at_frame, 2);
        EXPECT_EQ(pass->outcome.message(),
                  "the file name \"it's \"it\".jpg\" holds both kinds of quote (\" and '), which a page cannot hold");
    }
    EXPECT_FALSE(fs::exists(passes.app / "BurnFolder" / FramePageName(2)));
}

}  // namespace
}  // namespace lorvane
