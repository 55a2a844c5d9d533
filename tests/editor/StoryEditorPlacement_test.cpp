// Placing the front item without a window: the nudges, moving the picture or
// the video container, the size bar and its read-out, at 96 and at 120 dots
// per inch.
#include <gtest/gtest.h>

#include "PlacementCases.h"
#include "StoryEditorFixture.h"

namespace lorvane::testing {
namespace {

// A story whose frame 1 is a still picture of width x height pixels at the
// given stage place and scale, and whose frame 2 is a video; frame 1 shown.
class PlacementTest : public Editing, public ::testing::Test {
protected:
    // The dots per inch go to Editing, so the preview's pixel-to-twip conversion follows them;
    // ReadoutTest passes its case's value here, and the other tests keep 96.
    explicit PlacementTest(int dpi = 96) : Editing(dpi) {}
    // Builds a two-frame story named Trip and writes the picture file into its swtpinst folder at
    // the given pixel size. It then opens the story, so the editor computes the front item's
    // preview place from the stored left, top and scale. Frame 2 keeps its own place of 900, 900,
    // apart from frame 1's.
    void Show(int width, int height, std::int16_t left, std::int16_t top, std::int16_t scale = 100) {
        StoryDocument story = StoryOf("Trip", 2);
        story.frame(1).Kind = 2;
        story.frame(1).PictureFile = "boat.jpg";
        story.frame(1).ItemLeft = left;
        story.frame(1).ItemTop = top;
        story.frame(1).PictureScale = scale;
        story.frame(2).Kind = 1;
        story.frame(2).ItemLeft = 900;
        story.frame(2).ItemTop = 900;
        WritePicture(Story("Trip", "swtpinst/boat.jpg"), width, height);
        Open(story);
    }
    // What SAVE writes for frame n's ItemLeft and ItemTop (lines 17 and 18 of its block).
    std::pair<std::string, std::string> SavedPlace(int n) {
        // SaveMemory must succeed first, because the place is read from the bytes it writes, not
        // from memory.
        EXPECT_TRUE(editor.SaveMemory());
        const std::string bytes = SavedFile();
        std::vector<std::string> lines;
        // Splits on CR LF; a tail with no CR LF after it is dropped, and a story file ending in CR
        // LF has no such tail.
        for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(bytes.substr(at, end - at));
        // The header is 9 lines and each frame block 20, so frame n starts at 9 + 20(n - 1): frame
        // 1 at index 9, frame 2 at 29. Offsets 16 and 17 are the seventeenth and eighteenth lines
        // of that block, and lines.at throws if the file is shorter.
        const std::size_t block = 9 + 20 * static_cast<std::size_t>(n - 1);
        return {lines.at(block + 16), lines.at(block + 17)};
    }
    const FrontLayer& front() const { return editor.front(); }
};

TEST_F(PlacementTest, ImgRightThreeTimesMovesThirtyTwipsAndStoresTheNewLeft) {
    // A 60 by 30 pixel picture stored at 100, 100; each Right nudge moves the preview 10 twips and
    // reports FrontPlace.
    Show(60, 30, 100, 100);
    const float top = front().top_twips;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(editor.NudgePicture(StoryEditor::Nudge::Right).Has(Changes::FrontPlace));
    // Preview left 55 + 30 = 85 twips; 85 / 8415 x 15240 = 153.9.
    EXPECT_FLOAT_EQ(front().left_twips, 85);
    EXPECT_FLOAT_EQ(front().top_twips, top);
    // Only the left changes: the preview top of 57 twips maps back to 57 / 6315 x 11115 = 100.3,
    // which rounds to the stored 100.
    EXPECT_EQ(SavedPlace(1), std::make_pair(std::string("154"), std::string("100")));
}

TEST_F(PlacementTest, ImgDnAndImgUpMoveTheTop) {
    Show(60, 30, 100, 100);
    // Preview top 57 twips; down 20 is 77: 77 / 6315 x 11115 = 135.5 -> 136; up 10 is 67: 117.9 -> 118.
    editor.NudgePicture(StoryEditor::Nudge::Down);
    editor.NudgePicture(StoryEditor::Nudge::Down);
    EXPECT_EQ(Frame(1).ItemTop, 136);
    editor.NudgePicture(StoryEditor::Nudge::Up);
    EXPECT_EQ(Frame(1).ItemTop, 118);
    // Vertical nudges leave the stored left where it was.
    EXPECT_EQ(Frame(1).ItemLeft, 100);
}

TEST_F(PlacementTest, ImgLeftPastTheEdgeStoresANegativeLeft) {
    // Stored at 0, 0, the preview starts at the stage edge.
    Show(60, 30, 0, 0);
    editor.NudgePicture(StoryEditor::Nudge::Left);
    EXPECT_EQ(Frame(1).ItemLeft, -18);  // -10 / 8415 x 15240 = -18.1
    // The preview goes below zero too; the left is not held at the edge.
    EXPECT_FLOAT_EQ(front().left_twips, -10);
}

// Maps the cases' Direction onto the editor's nudges one to one; the final return gives Right only
// for a value outside the four named directions.
StoryEditor::Nudge NudgeOf(Direction direction) {
    switch (direction) {
        case Direction::Right: return StoryEditor::Nudge::Right;
        case Direction::Left: return StoryEditor::Nudge::Left;
        case Direction::Down: return StoryEditor::Nudge::Down;
        case Direction::Up: return StoryEditor::Nudge::Up;
    }
    return StoryEditor::Nudge::Right;
}

class NudgePastTheRangeTest : public PlacementTest, public ::testing::WithParamInterface<NudgeEdgeCase> {};

// Each case starts at a stored place near the 16-bit limits and nudges twice in one direction; the
// stored values must equal the case's clamped ones.
TEST_P(NudgePastTheRangeTest, IsClampedTo16Bits) {
    const NudgeEdgeCase& c = GetParam();
    Show(60, 30, c.left, c.top);
    // Taken before either nudge, so both nudges together must leave the preview where Show put it.
    const FrontLayer place = front();
    editor.NudgePicture(NudgeOf(c.direction));
    editor.NudgePicture(NudgeOf(c.direction));
    EXPECT_EQ(Frame(1).ItemLeft, c.stored_left);
    EXPECT_EQ(Frame(1).ItemTop, c.stored_top);
    // The picture goes no further.
    EXPECT_FLOAT_EQ(front().left_twips, place.left_twips);
    EXPECT_FLOAT_EQ(front().top_twips, place.top_twips);
}

INSTANTIATE_TEST_SUITE_P(Edges, NudgePastTheRangeTest, ::testing::ValuesIn(kNudgeEdges), ByWhat());

TEST_F(PlacementTest, ThePictureFollowsThePointerAfterADoubleClickAndStaysOnAClick) {
    Show(60, 30, 100, 100);
    // Starting a move reports Moving, and from then on the pointer over the background drags the
    // preview.
    EXPECT_TRUE(editor.StartMovingPicture().Has(Changes::Moving));
    EXPECT_TRUE(editor.imageMoving());
    EXPECT_TRUE(editor.PointerOverBackground(1500, 1200).Has(Changes::FrontPlace));
    EXPECT_FLOAT_EQ(front().left_twips, 1500);
    EXPECT_FLOAT_EQ(front().top_twips, 1200);
    EXPECT_EQ(Frame(1).ItemLeft, 100);  // stored only on the click
    // A second pointer position before the click; only this last one is stored.
    editor.PointerOverBackground(3000, 1800);
    EXPECT_TRUE(editor.ClickBackground().Has(Changes::Moving));
    EXPECT_FALSE(editor.imageMoving());
    // 3000 / 8415 x 15240 = 5433.2; 1800 / 6315 x 11115 = 3168.2.
    EXPECT_EQ(SavedPlace(1), std::make_pair(std::string("5433"), std::string("3168")));
    // Once the click has ended the move, pointer motion reports no change and leaves the preview
    // at 3000.
    EXPECT_TRUE(editor.PointerOverBackground(150, 150).None());
    EXPECT_FLOAT_EQ(front().left_twips, 3000);
}

TEST_F(PlacementTest, ClickingThePictureStoresItsPlaceAgain) {
    Show(60, 30, 1000, 1000);
    // Clicking the picture itself stores its place again from the preview, a round trip through
    // preview twips.
    editor.ClickPicture();
    // 1000 -> 552 preview twips -> 1000 again; 1000 -> 568 -> 999.7.
    EXPECT_EQ(Frame(1).ItemLeft, 1000);
    EXPECT_EQ(Frame(1).ItemTop, 1000);
    // A plain click does not start a move.
    EXPECT_FALSE(editor.imageMoving());
}

TEST_F(PlacementTest, TheVideoContainerFollowsThePointerAfterADoubleClick) {
    Show(60, 30, 100, 100);
    // Frame 2, the video frame, is shown before its container is moved.
    Select(2);
    editor.StartMovingVideo();
    EXPECT_TRUE(editor.videoMoving());
    EXPECT_TRUE(editor.PointerOverBackground(600, 900).Has(Changes::VideoPlace));
    // videoLeft is in preview twips, like the picture's place.
    EXPECT_FLOAT_EQ(editor.videoLeft(), 600);
    editor.ClickBackground();
    EXPECT_FALSE(editor.videoMoving());
    // 600 / 8415 x 15240 = 1086.6; 900 / 6315 x 11115 = 1584.1.
    EXPECT_EQ(Frame(2).ItemLeft, 1087);
    EXPECT_EQ(Frame(2).ItemTop, 1584);
}

TEST_F(PlacementTest, BothMovingThePictureTakesPrecedence) {
    Show(60, 30, 100, 100);
    // With both moves started, the pointer drives only the picture.
    editor.StartMovingPicture();
    editor.StartMovingVideo();
    editor.PointerOverBackground(1500, 1500);
    EXPECT_FLOAT_EQ(front().left_twips, 1500);
    // The click ends the picture's move and stores frame 1's place; the video move stays on for a
    // later click.
    editor.ClickBackground();
    EXPECT_FALSE(editor.imageMoving());
    EXPECT_TRUE(editor.videoMoving());
    EXPECT_EQ(Frame(1).ItemLeft, 2717);  // 1500 / 8415 x 15240 = 2716.6
}

TEST_F(PlacementTest, AClickOnTheBackgroundWithNothingMovingStoresNothing) {
    Show(60, 30, 100, 100);
    EXPECT_TRUE(editor.ClickBackground().None());
    EXPECT_EQ(Frame(1).ItemLeft, 100);
    EXPECT_EQ(Frame(1).ItemTop, 100);
}

TEST_F(PlacementTest, TheSizeBarScalesThePictureFromItsCorner) {
    // A 100 by 80 pixel picture at 25 percent; at 96 dots per inch a pixel is 15 twips, so the
    // natural size is 1500 by 1200 twips.
    Show(100, 80, 100, 100, 25);
    const FrontLayer before = front();
    EXPECT_FLOAT_EQ(before.width_twips, 375);  // 25 percent of 1500 x 1200 twips
    EXPECT_FLOAT_EQ(before.height_twips, 300);
    // Scaling keeps the top left corner fixed, so the change reports size and read-out but no new
    // place.
    const Changes changes = editor.SetScale(50);
    EXPECT_TRUE(changes.Has(Changes::FrontSize));
    EXPECT_TRUE(changes.Has(Changes::SizeReadout));
    EXPECT_FALSE(changes.Has(Changes::FrontPlace));
    EXPECT_FLOAT_EQ(front().width_twips, 750);
    EXPECT_FLOAT_EQ(front().height_twips, 600);
    EXPECT_FLOAT_EQ(front().left_twips, before.left_twips);
    EXPECT_EQ(Frame(1).PictureScale, 50);
    EXPECT_EQ(Frame(1).ItemLeft, 100);
    // 200 percent gives 2 x 1500 = 3000 twips; the bar goes above 100.
    editor.SetScale(200);
    EXPECT_FLOAT_EQ(front().width_twips, 3000);
    EXPECT_EQ(Frame(1).PictureWidth, 100);  // the natural size is the media picker's, never the bar's
}

// ---- the size read-out at 96 and 120 dots per inch ----

class ReadoutTest : public PlacementTest, public ::testing::WithParamInterface<ReadoutCase> {
protected:
    // GetParam can be called in a parameterized fixture's constructor, so the case's dots per inch
    // reach Editing before the test body runs.
    ReadoutTest() : PlacementTest(GetParam().dpi) {}
};

TEST_P(ReadoutTest, ShowsNaturalAndShownPixelsWithTiesToEven) {
    const ReadoutCase& c = GetParam();
    // At 125 by 101 pixels some percents put the shown size on a half pixel, which the read-out
    // rounds to even: at 50 percent, 125 gives 62.5 and so 62.
    Show(125, 101, 100, 100);
    editor.SetScale(c.percent);
    const SizeReadout& r = editor.sizeReadout();
    // Compared in the order of the read-out boxes: natural width, natural height, percent, shown
    // width, shown height.
    EXPECT_EQ((std::vector<int>{r.natural_width_pixels, r.natural_height_pixels, r.percent, r.shown_width_pixels,
                                r.shown_height_pixels}),
              c.boxes);
}

INSTANTIATE_TEST_SUITE_P(Screens, ReadoutTest, ::testing::ValuesIn(kReadouts), ByWhat());

TEST(ReadoutBeforeAnyPicture, ShowsZeros) {
    // An editor with no story still keeps the percent set, with nothing to scale.
    Editing e;
    e.editor.SetScale(40);
    const SizeReadout& r = e.editor.sizeReadout();
    EXPECT_EQ((std::vector<int>{r.natural_width_pixels, r.natural_height_pixels, r.percent, r.shown_width_pixels,
                                r.shown_height_pixels}),
              (std::vector<int>{0, 0, 40, 0, 0}));
    // The front item stays zero-sized.
    EXPECT_FLOAT_EQ(e.editor.front().width_twips, 0);
    EXPECT_FLOAT_EQ(e.editor.front().height_twips, 0);
}

TEST(ReadoutBeforeAnyPicture, ReadsTheDotsPerInchOnEveryCall) {
    Editing e(96);
    StoryDocument story = StoryOf("Trip", 1);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "p.jpg";
    // 96 by 96 pixels, so at 96 dots per inch each side is 1440 twips.
    WritePicture(e.Story("Trip", "swtpinst/p.jpg"), 96, 96);
    e.Open(story);
    EXPECT_EQ(e.editor.sizeReadout().natural_height_pixels, 96);
    // Only the vertical dots per inch change, and SetScale makes the read-out convert again: 1440
    // twips at 120 dots per inch, 12 twips a pixel, are 120 pixels high, while the width at 96
    // stays 96.
    e.screen.dpi_y = 120;
    e.editor.SetScale(100);
    EXPECT_EQ(e.editor.sizeReadout().natural_height_pixels, 120);
    EXPECT_EQ(e.editor.sizeReadout().natural_width_pixels, 96);
}

}  // namespace
}  // namespace lorvane::testing
