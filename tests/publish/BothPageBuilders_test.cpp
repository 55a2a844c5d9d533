// The editor's page pass (the disc) and the test player's page pass agree on
// what they take from a frame: the background by its first six characters.
#include <gtest/gtest.h>

#include <filesystem>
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
    player::PagePassResult player;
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
    ASSERT_TRUE(passes.player.ok) << passes.player.failed_path;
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

INSTANTIATE_TEST_SUITE_P(
    Names, BackgroundStemTable,
    ::testing::Values(StemCase{"V001BG1024.jpg", "V001BG"}, StemCase{"sky.jpg", "sky.jp"}, StemCase{"bg", "bg"},
                      StemCase{"Fu\xC3\x9F" "ball.jpg", "Fu\xC3\x9F" "bal"},
                      StemCase{"Caf\xC3\xA9.jpg", "Caf\xC3\xA9.j"},
                      StemCase{"\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC.jpg",
                               "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC"},
                      StemCase{"\xE2\x82\xACuro-1.jpg", "\xE2\x82\xACuro-1"},
                      // The sixth character is cut in its middle when bytes are counted.
                      StemCase{"abcde\xE2\x82\xAC.jpg", "abcde\xE2\x82\xAC"}));

}  // namespace
}  // namespace lorvane
