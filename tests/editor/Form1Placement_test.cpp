// Placing the front item as the user does it: the nudge buttons, moving the
// picture or the video container with the mouse, the size bar with its
// read-out, at 96 and at 120 dots per inch.
#include <QScrollBar>
#include <gtest/gtest.h>

#include "Controls.h"
#include "PlacementCases.h"
#include "StoryOnDisk.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// A story whose frame 1 is a still picture of width x height pixels at the
// given stage place and scale, and whose frame 2 is a video; frame 1 shown.
class PlacementTest : public ::testing::Test {
protected:
    explicit PlacementTest(int dpi = 96) : editor(dpi) {}
    void Show(QSize picture, std::int16_t left, std::int16_t top, std::int16_t scale = 100) {
        fs::create_directories(editor.Below("\\DigitalStories"));
        StoryDocument story = DefaultStory("Trip", 2);
        story.frame(1).Kind = 2;
        story.frame(1).PictureFile = "boat.jpg";
        story.frame(1).ItemLeft = left;
        story.frame(1).ItemTop = top;
        story.frame(1).PictureScale = scale;
        story.frame(2).Kind = 1;
        story.frame(2).ItemLeft = 900;
        story.frame(2).ItemTop = 900;
        PutStory(editor, story);
        for (const char* background : {"V001BG1024.jpg", "V002BG1024.jpg"})
            MakePicture(InStory(editor, "Trip", std::string("swtpinst\\") + background), QSize(320, 240), Qt::white);
        MakePicture(InStory(editor, "Trip", "swtpinst\\boat.jpg"), picture, Qt::blue);
        OpenStory(editor, "Trip");
    }
    Form1& form() { return *editor.form; }
    Form1Ui& ui() { return editor.ui; }
    const FrameRecord& frame(int n) { return editor.form->editor().story().frame(n); }
    // What SAVE writes for frame n's ItemLeft and ItemTop (lines 17 and 18 of its block).
    std::pair<std::string, std::string> SavedPlace(int n) {
        ui().Command6->click();
        const std::string bytes = ReadBytes(InStory(editor, "Trip", "swtpinst\\swtp.ini"));
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(bytes.substr(at, end - at));
        const std::size_t block = 9 + 20 * static_cast<std::size_t>(n - 1);
        return {lines.at(block + 16), lines.at(block + 17)};
    }

    EditorWindow editor;
};

TEST_F(PlacementTest, ImgRightThreeTimesMovesThirtyTwipsAndStoresTheNewLeft) {
    Show(QSize(60, 30), 100, 100);
    const int top_before = ui().Image2->y();
    for (int i = 0; i < 3; ++i) ui().Command17->click();
    // Preview left 55 + 30 = 85 twips (pixel 6); 85 / 8415 x 15240 = 153.9.
    EXPECT_EQ(ui().Image2->x(), 6);
    EXPECT_EQ(ui().Image2->y(), top_before);
    EXPECT_EQ(SavedPlace(1), std::make_pair(std::string("154"), std::string("100")));
}

TEST_F(PlacementTest, ImgDnAndImgUpMoveTheTop) {
    Show(QSize(60, 30), 100, 100);
    // Preview top 57 twips; down 20 is 77: 77 / 6315 x 11115 = 135.5 -> 136; up 10 is 67: 117.9 -> 118.
    ui().Command14->click();
    ui().Command14->click();
    EXPECT_EQ(frame(1).ItemTop, 136);
    ui().Command15->click();
    EXPECT_EQ(frame(1).ItemTop, 118);
    EXPECT_EQ(frame(1).ItemLeft, 100);
}

TEST_F(PlacementTest, ImgLeftPastTheEdgeStoresANegativeLeft) {
    Show(QSize(60, 30), 0, 0);
    ui().Command16->click();
    EXPECT_EQ(frame(1).ItemLeft, -18);  // -10 / 8415 x 15240 = -18.1
    EXPECT_EQ(ui().Image2->x(), -1);    // -0.67 pixel
}

// The button that nudges the picture that way.
QString ButtonOf(Direction direction) {
    switch (direction) {
        case Direction::Right: return QStringLiteral("Command17");
        case Direction::Left: return QStringLiteral("Command16");
        case Direction::Down: return QStringLiteral("Command14");
        case Direction::Up: return QStringLiteral("Command15");
    }
    return {};
}

class NudgePastTheRangeTest : public PlacementTest, public ::testing::WithParamInterface<NudgeEdgeCase> {};

TEST_P(NudgePastTheRangeTest, IsClampedTo16Bits) {
    const NudgeEdgeCase& c = GetParam();
    Show(QSize(60, 30), c.left, c.top);
    const QPoint place = ui().Image2->pos();
    auto* button = static_cast<QPushButton*>(form().control(ButtonOf(c.direction)));
    button->click();
    button->click();
    EXPECT_EQ(frame(1).ItemLeft, c.stored_left);
    EXPECT_EQ(frame(1).ItemTop, c.stored_top);
    EXPECT_EQ(ui().Image2->pos(), place);  // the picture goes no further
}

INSTANTIATE_TEST_SUITE_P(Edges, NudgePastTheRangeTest, ::testing::ValuesIn(kNudgeEdges), ByWhat());

TEST_F(PlacementTest, ThePictureFollowsThePointerAfterADoubleClickAndStaysOnAClick) {
    Show(QSize(60, 30), 100, 100);
    DoubleClickMouse(ui().Image2, QPoint(10, 10));
    EXPECT_TRUE(form().editor().imageMoving());
    MoveMouse(ui().Image1, QPoint(100, 80));
    EXPECT_EQ(ui().Image2->pos(), QPoint(100, 80));
    EXPECT_EQ(frame(1).ItemLeft, 100);  // stored only on the click
    MoveMouse(ui().Image1, QPoint(200, 120));
    ClickMouse(ui().Image1, QPoint(200, 120));
    EXPECT_FALSE(form().editor().imageMoving());
    // 200 pixels are 3000 twips: 3000 / 8415 x 15240 = 5433.2; 1800 / 6315 x 11115 = 3168.2.
    EXPECT_EQ(SavedPlace(1), std::make_pair(std::string("5433"), std::string("3168")));
    MoveMouse(ui().Image1, QPoint(10, 10));
    EXPECT_EQ(ui().Image2->pos(), QPoint(200, 120));
}

TEST_F(PlacementTest, ClickingThePictureStoresItsPlaceAgain) {
    Show(QSize(60, 30), 1000, 1000);
    ClickMouse(ui().Image2, QPoint(5, 5));
    // 1000 -> 552 preview twips -> 1000 again; 1000 -> 568 -> 999.7.
    EXPECT_EQ(frame(1).ItemLeft, 1000);
    EXPECT_EQ(frame(1).ItemTop, 1000);
    EXPECT_FALSE(form().editor().imageMoving());
}

TEST_F(PlacementTest, TheVideoContainerFollowsThePointerAfterADoubleClick) {
    Show(QSize(60, 30), 100, 100);
    ui().List1->setCurrentRow(1);
    DoubleClickMouse(ui().Picture1, QPoint(10, 10));
    EXPECT_TRUE(form().editor().videoMoving());
    MoveMouse(ui().Image1, QPoint(40, 60));
    EXPECT_EQ(ui().Picture1->pos(), QPoint(40, 60));
    ClickMouse(ui().Image1, QPoint(40, 60));
    EXPECT_FALSE(form().editor().videoMoving());
    // 600 / 8415 x 15240 = 1086.6; 900 / 6315 x 11115 = 1584.1.
    EXPECT_EQ(frame(2).ItemLeft, 1087);
    EXPECT_EQ(frame(2).ItemTop, 1584);
}

// Showing another frame ends a move: the picture no longer follows the
// pointer, and a later click on the background stores no place into the
// frame shown now.
TEST_F(PlacementTest, AMoveEndsWhenAnotherFrameIsShown) {
    Show(QSize(60, 30), 100, 100);
    DoubleClickMouse(ui().Image2, QPoint(10, 10));
    ASSERT_TRUE(form().editor().imageMoving());
    ui().List1->setCurrentRow(1);
    EXPECT_FALSE(form().editor().imageMoving());
    EXPECT_FALSE(ui().Image2->testAttribute(Qt::WA_TransparentForMouseEvents));
    MoveMouse(ui().Image1, QPoint(40, 60));
    ClickMouse(ui().Image1, QPoint(40, 60));
    EXPECT_EQ(frame(2).ItemLeft, 900);
    EXPECT_EQ(frame(2).ItemTop, 900);
    EXPECT_EQ(frame(1).ItemLeft, 100);
}

TEST_F(PlacementTest, AClickOnTheBackgroundWithNothingMovingStoresNothing) {
    Show(QSize(60, 30), 100, 100);
    ClickMouse(ui().Image1, QPoint(300, 300));
    EXPECT_EQ(frame(1).ItemLeft, 100);
    EXPECT_EQ(frame(1).ItemTop, 100);
}

TEST_F(PlacementTest, TheSizeBarScalesThePictureFromItsCorner) {
    Show(QSize(100, 80), 100, 100, 25);
    const QPoint corner = ui().Image2->pos();
    EXPECT_EQ(ui().Image2->size(), QSize(25, 20));
    EXPECT_EQ(ui().Image2->pixmap().size(), QSize(25, 20));  // decoded at the size it is shown
    ui().HScroll1->setValue(50);
    EXPECT_EQ(ui().Image2->size(), QSize(50, 40));
    EXPECT_EQ(ui().Image2->pos(), corner);
    EXPECT_EQ(frame(1).PictureScale, 50);
    EXPECT_EQ(frame(1).ItemLeft, 100);
    // Grown well past its decoded size, the picture is decoded again, at most at its natural size.
    EXPECT_EQ(ui().Image2->pixmap().size(), QSize(50, 40));
    ui().HScroll1->setValue(200);
    EXPECT_EQ(ui().Image2->size(), QSize(200, 160));
    EXPECT_EQ(ui().Image2->pixmap().size(), QSize(100, 80));
    EXPECT_EQ(frame(1).PictureWidth, 100);  // the natural size is the media picker's, never the bar's
}

// ---- the size read-out at 96 and 120 dots per inch ----

class ReadoutTest : public PlacementTest, public ::testing::WithParamInterface<ReadoutCase> {
protected:
    ReadoutTest() : PlacementTest(GetParam().dpi) {}
};

TEST_P(ReadoutTest, ShowsNaturalAndShownPixelsWithTiesToEven) {
    const ReadoutCase& c = GetParam();
    Show(QSize(125, 101), 100, 100);
    ui().HScroll1->setValue(c.percent);
    std::vector<std::string> boxes;
    for (const int number : c.boxes) boxes.push_back(std::to_string(number));
    EXPECT_EQ((std::vector<std::string>{Text(ui().Text5), Text(ui().Text6), Text(ui().Text9), Text(ui().Text12),
                                        Text(ui().Text13)}),
              boxes);
    // The picture in the preview has the shown size.
    EXPECT_EQ(ui().Image2->size(), QSize(c.boxes[3], c.boxes[4]));
}

INSTANTIATE_TEST_SUITE_P(Screens, ReadoutTest, ::testing::ValuesIn(kReadouts), ByWhat());

TEST(ReadoutBeforeAnyPicture, ShowsZeros) {
    EditorWindow editor;
    editor.ui.HScroll1->setValue(40);
    for (const QLineEdit* box : {editor.ui.Text5, editor.ui.Text6, editor.ui.Text12, editor.ui.Text13})
        EXPECT_EQ(Text(box), "0");
    EXPECT_EQ(Text(editor.ui.Text9), "40");
    EXPECT_EQ(editor.ui.Image2->size(), QSize(0, 0));
}

struct PixelsCase {
    int dpi;
    std::int32_t twips, direction, pixels;
};
void PrintTo(const PixelsCase& c, std::ostream* os) {
    *os << c.twips << " twips, direction " << c.direction << ", " << c.dpi << " dpi";
}

class ConvertTwipsToPixelsTest : public ::testing::TestWithParam<PixelsCase> {};

TEST_P(ConvertTwipsToPixelsTest, RoundsTiesToEven) {
    const PixelsCase& c = GetParam();
    EditorWindow editor(c.dpi);
    EXPECT_EQ(editor.form->ConvertTwipsToPixels(c.twips, c.direction), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Screens, ConvertTwipsToPixelsTest,
                         ::testing::Values(PixelsCase{96, 1440, 0, 96}, PixelsCase{96, 15, 1, 1},
                                           PixelsCase{96, 7, 0, 0}, PixelsCase{120, 6, 0, 0}, PixelsCase{120, 18, 1, 2},
                                           PixelsCase{120, 1440, 7, 120}));

TEST(ConvertTwipsToPixels, ReadsTheDotsPerInchOnEveryCall) {
    EditorWindow editor(96);
    EXPECT_EQ(editor.form->ConvertTwipsToPixels(1440, 0), 96);
    editor.services.screen.dpi_y = 120;
    EXPECT_EQ(editor.form->ConvertTwipsToPixels(1440, 1), 120);
    EXPECT_EQ(editor.form->ConvertTwipsToPixels(1440, 0), 96);
}

}  // namespace
}  // namespace lorvane::testing
