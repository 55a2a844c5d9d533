// The frame list, renaming, the frame kinds and their controls, and the
// preview's pictures, as the user sees them in the window. The rules of
// showing a frame are the story editor's (StoryEditorFrames_test).
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "Controls.h"
#include "FrameCases.h"
#include "StoryOnDisk.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

const QColor kRed(200, 30, 30), kGreen(20, 160, 40), kBlue(30, 40, 210);

// The controls whose visibility follows the frame's kind.
const std::vector<std::string> kKindControls = {
    "Command2", "Command11", "Command3", "Check1",    "Label1(0)", "Label1(1)", "Text1",     "Text2",  "Label8",
    "HScroll1", "Command10", "Command8", "Command15", "Command14", "Command16", "Command17", "Image2", "Picture1"};
const std::set<std::string> kStillSet = {"Command11", "Command3",  "Check1",    "Label8",   "HScroll1",
                                         "Command15", "Command14", "Command16", "Command17"};
const std::set<std::string> kVideoSet = {"Command2", "Label1(0)", "Label1(1)", "Text1",
                                         "Text2",    "Command10", "Command8"};

std::set<std::string> With(std::set<std::string> set, const std::string& more) {
    set.insert(more);
    return set;
}

// A story of five frames on disk and open in the window: frame 1 background
// only (red), frame 2 a still picture (green background, blue picture of
// 200 x 100 pixels), frame 3 a video, frame 4 a still frame without a
// picture, frame 5 background only with a sound.
class FramesTest : public ::testing::Test {
protected:
    explicit FramesTest(int dpi = 96) : editor(dpi) {}
    void SetUp() override {
        fs::create_directories(editor.Below("\\DigitalStories"));
        StoryDocument story = DefaultStory("Trip", 5);
        story.frame(2).Kind = 2;
        story.frame(2).Name = "Boat";
        story.frame(2).PictureFile = "boat.jpg";
        story.frame(2).PictureScale = 50;
        story.frame(2).ItemLeft = 1000;
        story.frame(2).ItemTop = 2000;
        story.frame(3).Kind = 1;
        story.frame(3).VideoFile = "clip.wmv";
        story.frame(3).VideoWidth = "320";
        story.frame(3).Duration = "12";
        story.frame(4).Kind = 2;
        story.frame(5).SoundFile = "bell.WAV";
        story.frame(5).HasSound = 1;
        PutStory(editor, story);
        MakePicture(Picture("V001BG1024.jpg"), QSize(1024, 768), kRed);
        for (const char* background : {"V002BG1024.jpg", "V003BG1024.jpg", "V004BG1024.jpg", "V005BG1024.jpg"})
            MakePicture(Picture(background), QSize(640, 480), kGreen);
        MakePicture(Picture("boat.jpg"), QSize(200, 100), kBlue);
        OpenStory(editor, "Trip");
    }
    fs::path Picture(const std::string& name) { return InStory(editor, "Trip", "swtpinst\\" + name); }
    void Select(int frame) { editor.ui.List1->setCurrentRow(frame - 1); }
    Form1& form() { return *editor.form; }
    Form1Ui& ui() { return editor.ui; }

    EditorWindow editor;
};

// ---- the kind table ----

struct KindCase {
    int frame;
    const char* kind;
    std::set<std::string> shown;
    const char* option;
    int sound_button_enabled;  // 1 enabled, 0 disabled, -1 as the frame before left it
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << "frame " << c.frame << ", " << c.kind; }

class KindTest : public FramesTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindTest, SelectingAFrameShowsTheControlsOfItsKind) {
    const KindCase& c = GetParam();
    for (int from : {1, 2, 3}) {
        if (from == c.frame) continue;
        SCOPED_TRACE("after frame " + std::to_string(from));
        Select(from);
        Select(c.frame);
        EXPECT_EQ(Shown(form(), kKindControls), c.shown);
        auto* option = static_cast<OptionButton*>(form().control(c.option));
        EXPECT_TRUE(option->isChecked());
        if (c.sound_button_enabled >= 0) {
            EXPECT_EQ(ui().Command3->isEnabled(), c.sound_button_enabled == 1);
        }
        EXPECT_TRUE(ui().Image1->isVisibleTo(&form()));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTest,
                         ::testing::Values(KindCase{1, "background only", {}, "Option3", -1},
                                           KindCase{2, "still image", With(kStillSet, "Image2"), "Option2", 1},
                                           KindCase{3, "video", With(kVideoSet, "Picture1"), "Option1", 0}));

// The controls of a kind's own.
std::set<std::string> ControlsOf(FrameKind kind) {
    if (kind == FrameKind::Video) return kVideoSet;
    if (kind == FrameKind::StillImage) return kStillSet;
    return {};
}

class OptionTest : public FramesTest, public ::testing::WithParamInterface<KindOptionCase> {};

TEST_P(OptionTest, ChoosingAKindStoresItAndShowsItsControlsWithoutRedrawing) {
    const KindOptionCase& c = GetParam();
    Select(3);  // a video frame, its container in view
    const QPixmap background = ui().Image1->pixmap();
    static_cast<OptionButton*>(form().control(c.option))->click();
    EXPECT_EQ(form().editor().story().frame(3).Kind, c.stored);
    std::set<std::string> expected = ControlsOf(c.kind);
    expected.insert("Picture1");  // the layers stay until the frame is shown again
    EXPECT_EQ(Shown(form(), kKindControls), expected);
    EXPECT_EQ(ui().Image1->pixmap().cacheKey(), background.cacheKey());
    // The other fields keep their values; SAVE writes the new kind.
    EXPECT_EQ(form().editor().story().frame(3).VideoFile, "clip.wmv");
    ui().Command6->click();
    const std::string saved = ReadBytes(InStory(editor, "Trip", "swtpinst\\swtp.ini"));
    EXPECT_NE(saved.find("----------------------\r\n " + std::to_string(c.stored) + " \r\nFrame Number 3\r\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionTest, ::testing::ValuesIn(kKindOptions), ByWhat());

TEST_F(FramesTest, SwitchingAVideoFrameToBackgroundAndBackKeepsItsVideo) {
    Select(3);
    ui().Option3->click();
    Select(1);
    Select(3);
    EXPECT_TRUE(ui().Option3->isChecked());
    ui().Option1->click();
    Select(1);
    Select(3);
    EXPECT_TRUE(ui().Option1->isChecked());
    EXPECT_EQ(Text(ui().Text20), "clip.wmv");
    EXPECT_TRUE(ui().Picture1->isVisibleTo(&form()));
}

// ---- the text boxes and the preview ----

TEST_F(FramesTest, SelectingAFrameFillsItsBoxes) {
    Select(2);
    EXPECT_EQ(form().editor().currentFrame(), 2);
    EXPECT_EQ(Text(ui().Text4), "Boat");
    EXPECT_EQ(Text(ui().Text3), "5");
    EXPECT_EQ(Text(ui().Text19), "V002BG1024.jpg");
    EXPECT_EQ(Text(ui().Text20), "none");
    EXPECT_EQ(Text(ui().Text21), "boat.jpg");
}

TEST_F(FramesTest, TheBackgroundIsDecodedAtThePreviewsSizeAndStretchedOverIt) {
    Select(1);
    const QSize inside = ui().Image1->contentsRect().size();
    EXPECT_EQ(ui().Image1->pixmap().size(), inside);
    for (QPoint at : {QPoint(3, 3), QPoint(inside.width() - 3, inside.height() - 3), QPoint(inside.width() / 2, 40)})
        EXPECT_TRUE(Near(ShownColor(ui().Image1, at), kRed)) << at.x() << "," << at.y();
}

// The size read-out is filled for every still frame shown, also when its
// scale is what the size bar shows already.
TEST_F(FramesTest, TheSizeReadoutShowsEveryStillFramesPicture) {
    StoryDocument story = DefaultStory("Sizes", 2);
    for (int n : {1, 2}) story.frame(n).Kind = 2;
    story.frame(1).PictureFile = "small.jpg";
    story.frame(2).PictureFile = "large.jpg";
    PutStory(editor, story);
    for (const char* background : {"V001BG1024.jpg", "V002BG1024.jpg"})
        MakePicture(InStory(editor, "Sizes", std::string("swtpinst\\") + background), QSize(64, 48), kGreen);
    MakePicture(InStory(editor, "Sizes", "swtpinst\\small.jpg"), QSize(40, 30), kBlue);
    MakePicture(InStory(editor, "Sizes", "swtpinst\\large.jpg"), QSize(300, 200), kRed);
    OpenStory(editor, "Sizes");
    ASSERT_EQ(Text(ui().Text5), "40");
    ASSERT_EQ(ui().HScroll1->value(), 100);
    Select(2);
    EXPECT_EQ((std::vector<std::string>{Text(ui().Text5), Text(ui().Text6), Text(ui().Text9), Text(ui().Text12),
                                        Text(ui().Text13)}),
              (std::vector<std::string>{"300", "200", "100", "300", "200"}));
}

TEST_F(FramesTest, TheFrontPictureStandsAtItsPlaceAtItsScale) {
    Select(2);
    // 200 x 100 pixels are 3000 x 1500 twips; at 50 percent 1500 x 750 twips, 100 x 50 pixels.
    EXPECT_EQ(form().editor().front().natural_width_twips, 3000);
    EXPECT_EQ(form().editor().front().natural_height_twips, 1500);
    // Stage 1000, 2000 twips: preview 8415/15240 x 1000 = 552, 6315/11115 x 2000 = 1136 twips, pixels 37 and 76.
    EXPECT_EQ(ui().Image2->geometry(), QRect(37, 76, 100, 50));
    EXPECT_EQ(ui().HScroll1->value(), 50);
    const QImage shown = ui().Image1->grab().toImage();
    EXPECT_TRUE(Near(shown.pixelColor(37 + 50, 76 + 25), kBlue));
    EXPECT_TRUE(Near(shown.pixelColor(37 + 3, 76 + 3), kBlue));
    EXPECT_TRUE(Near(shown.pixelColor(37 + 96, 76 + 46), kBlue));
    EXPECT_TRUE(Near(shown.pixelColor(37 + 104, 76 + 25), kGreen));
    EXPECT_TRUE(Near(shown.pixelColor(30, 70), kGreen));
    // The size read-out.
    EXPECT_EQ(Text(ui().Text5), "200");
    EXPECT_EQ(Text(ui().Text6), "100");
    EXPECT_EQ(Text(ui().Text9), "50");
    EXPECT_EQ(Text(ui().Text12), "100");
    EXPECT_EQ(Text(ui().Text13), "50");
}

TEST_F(FramesTest, AFrontPictureAtTheTopLeftCorner) {
    StoryDocument corner = DefaultStory("Corner", 1);
    corner.frame(1).Kind = 2;
    corner.frame(1).PictureFile = "boat.jpg";
    corner.frame(1).ItemLeft = 0;
    corner.frame(1).ItemTop = 0;
    PutStory(editor, corner);
    MakePicture(InStory(editor, "Corner", "swtpinst\\V001BG1024.jpg"), QSize(64, 48), kGreen);
    MakePicture(InStory(editor, "Corner", "swtpinst\\boat.jpg"), QSize(200, 100), kBlue);
    OpenStory(editor, "Corner");
    EXPECT_EQ(ui().Image2->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(ui().HScroll1->value(), 100);
    EXPECT_TRUE(Near(ShownColor(ui().Image1, QPoint(100, 50)), kBlue));
}

// A frame whose picture is missing is shown with its own controls: the kind
// option, the video buttons, the size bar and its read-out, the time and the
// sound box are those of the frame; only the missing picture is not drawn.
TEST_F(FramesTest, AStillFrameWithoutItsPictureStillSetsUpItsControls) {
    Select(2);  // its picture in the front layer
    Select(3);  // a video frame: its controls, its width in the box
    ui().Check1->setChecked(true);
    Select(4);
    EXPECT_EQ(form().editor().currentFrame(), 4);
    EXPECT_EQ(Text(ui().Text4), "Frame Number 4");
    EXPECT_EQ(Text(ui().Text21), "none");
    EXPECT_EQ(Text(ui().Text3), "5");
    EXPECT_EQ(Text(ui().Text1), "480");
    EXPECT_TRUE(Near(ShownColor(ui().Image1, QPoint(450, 350)), kGreen));
    EXPECT_TRUE(ui().Option2->isChecked());
    EXPECT_EQ(Shown(form(), kKindControls), With(kStillSet, "Image2"));
    EXPECT_TRUE(ui().Command3->isEnabled());
    EXPECT_FALSE(ui().Check1->isChecked());
    EXPECT_EQ(ui().HScroll1->value(), 100);
    EXPECT_EQ((std::vector<std::string>{Text(ui().Text5), Text(ui().Text6), Text(ui().Text9), Text(ui().Text12),
                                        Text(ui().Text13)}),
              (std::vector<std::string>{"0", "0", "100", "0", "0"}));
    // No picture of another frame stands in the front layer.
    EXPECT_TRUE(ui().Image2->pixmap().isNull());
    EXPECT_EQ(ui().Image2->size(), QSize(0, 0));
    // Acting on the controls writes into frame 4, the one shown.
    TypeInto(ui().Text3, "9");
    ui().Option3->click();
    EXPECT_EQ(form().editor().story().frame(4).Duration, "9");
    EXPECT_EQ(form().editor().story().frame(4).Kind, 0);
    EXPECT_EQ(form().editor().story().frame(3).Duration, "12");
    EXPECT_EQ(form().editor().story().frame(3).Kind, 1);
}

TEST_F(FramesTest, AFrameWhoseBackgroundIsMissingShowsNoneButItsControls) {
    Select(1);
    ASSERT_TRUE(Near(ShownColor(ui().Image1, QPoint(3, 3)), kRed));
    fs::remove(Picture("V002BG1024.jpg"));
    Select(2);
    // Frame 1's background is gone from the preview; frame 2's picture stands on none.
    EXPECT_FALSE(Near(ShownColor(ui().Image1, QPoint(3, 3)), kRed));
    EXPECT_TRUE(Near(ShownColor(ui().Image1, QPoint(37 + 50, 76 + 25)), kBlue));
    EXPECT_EQ(Text(ui().Text4), "Boat");
    EXPECT_TRUE(ui().Option2->isChecked());
    EXPECT_TRUE(ui().HScroll1->isVisibleTo(&form()));
    EXPECT_EQ(Text(ui().Text9), "50");
}

// ---- renaming ----

// Frame 5 has a sound: each time it is shown again its sound starts again.
TEST_F(FramesTest, RenamingWithEnterRebuildsTheListAndShowsTheFrameAgain) {
    Select(5);
    editor.services.sound.played.clear();
    TypeInto(ui().Text4, "Intro");
    ReleaseKey(ui().Text4, Qt::Key_Return);
    EXPECT_EQ(ListItems(form()),
              (std::vector<std::string>{"Frame Number 1", "Boat", "Frame Number 3", "Frame Number 4", "Intro"}));
    EXPECT_EQ(form().listIndex(), 4);
    EXPECT_EQ(form().editor().currentFrame(), 5);
    EXPECT_EQ(Text(ui().Text4), "Intro");
    EXPECT_EQ(editor.services.sound.played.size(), 1u);
    ui().Command6->click();
    EXPECT_NE(ReadBytes(InStory(editor, "Trip", "swtpinst\\swtp.ini")).find("\r\nIntro\r\n"), std::string::npos);
}

TEST_F(FramesTest, LeavingTheNameBoxRenamesToo) {
    Select(2);
    TypeInto(ui().Text4, "Sailing");
    LeaveWidget(ui().Text4);
    EXPECT_EQ(ListItems(form())[1], "Sailing");
    EXPECT_EQ(form().editor().story().frame(2).Name, "Sailing");
}

TEST_F(FramesTest, TheSameNameStillShowsTheFrameAgainAndOtherKeysDoNothing) {
    Select(5);
    editor.services.sound.played.clear();
    ReleaseKey(ui().Text4, Qt::Key_A);
    EXPECT_TRUE(editor.services.sound.played.empty());
    ReleaseKey(ui().Text4, Qt::Key_Enter);
    LeaveWidget(ui().Text4);
    EXPECT_EQ(editor.services.sound.played.size(), 2u);
    EXPECT_EQ(ListItems(form())[4], "Frame Number 5");
}

TEST_F(FramesTest, ANameTheStoryFileCannotKeepIsRefusedAndTheBoxShowsTheOldName) {
    Select(2);
    TypeInto(ui().Text4, "Sun, sea");
    ReleaseKey(ui().Text4, Qt::Key_Return);
    const auto messages = editor.services.dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("a comma"), std::string::npos) << messages[0];
    EXPECT_EQ(ListItems(form())[1], "Boat");
    EXPECT_EQ(Text(ui().Text4), "Boat");
    EXPECT_EQ(form().listIndex(), 1);
}

}  // namespace
}  // namespace lorvane::testing
