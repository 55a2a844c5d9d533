// The frame list, renaming, the frame kinds and their controls, and the
// preview's pictures, as the user sees them.
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "Controls.h"
#include "StoryOnDisk.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

const QColor kRed(200, 30, 30), kGreen(20, 160, 40), kBlue(30, 40, 210);

// The controls whose visibility follows the frame's kind.
const std::vector<std::string> kKindControls = {
    "Command2", "Command11", "Command3",  "Check1",    "Label1(0)", "Label1(1)", "Text1",    "Text2",   "Label8",
    "HScroll1", "Command10", "Command8",  "Command15", "Command14", "Command16", "Command17", "Image2", "Picture1"};
const std::set<std::string> kStillSet = {"Command11", "Command3",  "Check1",    "Label8",    "HScroll1",
                                         "Command15", "Command14", "Command16", "Command17"};
const std::set<std::string> kVideoSet = {"Command2", "Label1(0)", "Label1(1)", "Text1", "Text2", "Command10", "Command8"};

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
    void Select(int frame) { editor.form->List1->setCurrentRow(frame - 1); }
    Form1& form() { return *editor.form; }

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
            EXPECT_EQ(form().Command3->isEnabled(), c.sound_button_enabled == 1);
        }
        EXPECT_TRUE(form().Image1->isVisibleTo(&form()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindTest,
    ::testing::Values(KindCase{1, "background only", {}, "Option3", -1},
                      KindCase{2, "still image", With(kStillSet, "Image2"), "Option2", 1},
                      KindCase{3, "video", With(kVideoSet, "Picture1"), "Option1", 0}));

struct OptionCase {
    const char* option;
    std::int16_t kind;
    std::set<std::string> shown;
};
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.option; }

class OptionTest : public FramesTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTest, ChoosingAKindStoresItAndShowsItsControlsWithoutRedrawing) {
    const OptionCase& c = GetParam();
    Select(3);  // a video frame, its container in view
    const QPixmap background = form().Image1->pixmap();
    static_cast<OptionButton*>(form().control(c.option))->click();
    EXPECT_EQ(form().story().frame(3).Kind, c.kind);
    std::set<std::string> expected = c.shown;
    expected.insert("Picture1");  // the layers stay until the frame is shown again
    EXPECT_EQ(Shown(form(), kKindControls), expected);
    EXPECT_EQ(form().Image1->pixmap().cacheKey(), background.cacheKey());
    // The other fields keep their values; SAVE writes the new kind.
    EXPECT_EQ(form().story().frame(3).VideoFile, "clip.wmv");
    form().Command6->click();
    const std::string saved = ReadBytes(InStory(editor, "Trip", "swtpinst\\swtp.ini"));
    EXPECT_NE(saved.find("----------------------\r\n " + std::to_string(c.kind) + " \r\nFrame Number 3\r\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionTest,
                         ::testing::Values(OptionCase{"Option1", 1, kVideoSet}, OptionCase{"Option2", 2, kStillSet},
                                           OptionCase{"Option3", 0, {}}));

TEST_F(FramesTest, SwitchingAVideoFrameToBackgroundAndBackKeepsItsVideo) {
    Select(3);
    form().Option3->click();
    Select(1);
    Select(3);
    EXPECT_TRUE(form().Option3->isChecked());
    form().Option1->click();
    Select(1);
    Select(3);
    EXPECT_TRUE(form().Option1->isChecked());
    EXPECT_EQ(Text(form().Text20), "clip.wmv");
    EXPECT_TRUE(form().Picture1->isVisibleTo(&form()));
}

// ---- the text boxes and the preview ----

TEST_F(FramesTest, SelectingAFrameFillsItsBoxes) {
    Select(2);
    EXPECT_EQ(form().currentFrame(), 2);
    EXPECT_EQ(Text(form().Text4), "Boat");
    EXPECT_EQ(Text(form().Text3), "5");
    EXPECT_EQ(Text(form().Text19), "V002BG1024.jpg");
    EXPECT_EQ(Text(form().Text20), "none");
    EXPECT_EQ(Text(form().Text21), "boat.jpg");
}

TEST_F(FramesTest, TheBackgroundIsDecodedAtThePreviewsSizeAndStretchedOverIt) {
    Select(1);
    const QSize inside = form().Image1->contentsRect().size();
    EXPECT_EQ(form().Image1->pixmap().size(), inside);
    for (QPoint at : {QPoint(3, 3), QPoint(inside.width() - 3, inside.height() - 3), QPoint(inside.width() / 2, 40)})
        EXPECT_TRUE(Near(ShownColor(form().Image1, at), kRed)) << at.x() << "," << at.y();
}

TEST_F(FramesTest, TheFrontPictureStandsAtItsPlaceAtItsScale) {
    Select(2);
    // 200 x 100 pixels are 3000 x 1500 twips; at 50 percent 1500 x 750 twips, 100 x 50 pixels.
    EXPECT_EQ(form().naturalWidth(), 3000);
    EXPECT_EQ(form().naturalHeight(), 1500);
    // Stage 1000, 2000 twips: preview 8415/15240 x 1000 = 552, 6315/11115 x 2000 = 1136 twips, pixels 37 and 76.
    EXPECT_EQ(form().Image2->geometry(), QRect(37, 76, 100, 50));
    EXPECT_EQ(form().HScroll1->value(), 50);
    const QImage shown = form().Image1->grab().toImage();
    EXPECT_TRUE(Near(shown.pixelColor(37 + 50, 76 + 25), kBlue));
    EXPECT_TRUE(Near(shown.pixelColor(37 + 3, 76 + 3), kBlue));
    EXPECT_TRUE(Near(shown.pixelColor(37 + 96, 76 + 46), kBlue));
    EXPECT_TRUE(Near(shown.pixelColor(37 + 104, 76 + 25), kGreen));
    EXPECT_TRUE(Near(shown.pixelColor(30, 70), kGreen));
    // The size read-out.
    EXPECT_EQ(Text(form().Text5), "200");
    EXPECT_EQ(Text(form().Text6), "100");
    EXPECT_EQ(Text(form().Text9), "50");
    EXPECT_EQ(Text(form().Text12), "100");
    EXPECT_EQ(Text(form().Text13), "50");
}

TEST_F(FramesTest, AFrontPictureAtTheTopLeftCorner) {
    form().story().frame(2).ItemLeft = 0;
    form().story().frame(2).ItemTop = 0;
    form().story().frame(2).PictureScale = 100;
    Select(2);
    EXPECT_EQ(form().Image2->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(form().HScroll1->value(), 100);
}

TEST_F(FramesTest, AStillFrameWithoutItsPictureShowsItsBackgroundAndStops) {
    Select(3);  // a video frame: its controls, its width in the box
    const std::string width = Text(form().Text1);
    Select(4);
    EXPECT_EQ(form().currentFrame(), 4);
    EXPECT_EQ(Text(form().Text4), "Frame Number 4");
    EXPECT_EQ(Text(form().Text21), "none");
    EXPECT_TRUE(Near(ShownColor(form().Image1, QPoint(450, 350)), kGreen));  // beside the video container
    // The kind option, the video buttons, the size bar and the size and sound settings stay.
    EXPECT_TRUE(form().Option1->isChecked());
    EXPECT_TRUE(form().Command10->isVisibleTo(&form()));
    EXPECT_FALSE(form().HScroll1->isVisibleTo(&form()));
    EXPECT_TRUE(form().Picture1->isVisibleTo(&form()));
    EXPECT_EQ(Text(form().Text1), width);
    EXPECT_EQ(form().story().frame(4).Kind, 2);
}

TEST_F(FramesTest, AFrameWhoseBackgroundIsMissingKeepsThePreviewAsItWas) {
    Select(1);
    const qint64 shown = form().Image1->pixmap().cacheKey();
    fs::remove(Picture("V002BG1024.jpg"));
    Select(2);
    EXPECT_EQ(form().Image1->pixmap().cacheKey(), shown);
    EXPECT_EQ(Text(form().Text4), "Boat");
    EXPECT_TRUE(form().Option3->isChecked());  // the display stopped before the kind was chosen
}

TEST_F(FramesTest, AFrameWithAWaveSoundPlaysIt) {
    editor.services.sound.played.clear();
    Select(5);
    ASSERT_EQ(editor.services.sound.played.size(), 1u);
    EXPECT_EQ(fs::path(editor.services.sound.played[0]).filename(), "bell.WAV");
    Select(1);
    EXPECT_EQ(editor.services.sound.played.size(), 1u);  // "nosound" plays nothing
}

// ---- renaming ----

TEST_F(FramesTest, RenamingWithEnterRebuildsTheListAndShowsTheFrameAgain) {
    Select(3);
    int shown_again = 0;
    QObject::connect(form().List1, &QListWidget::itemSelectionChanged, [&] { shown_again += form().listIndex() >= 0; });
    TypeInto(form().Text4, "Intro");
    ReleaseKey(form().Text4, Qt::Key_Return);
    EXPECT_EQ(ListItems(form()),
              (std::vector<std::string>{"Frame Number 1", "Boat", "Intro", "Frame Number 4", "Frame Number 5"}));
    EXPECT_EQ(form().listIndex(), 2);
    EXPECT_EQ(form().currentFrame(), 3);
    EXPECT_EQ(Text(form().Text4), "Intro");
    EXPECT_EQ(shown_again, 1);
    form().Command6->click();
    EXPECT_NE(ReadBytes(InStory(editor, "Trip", "swtpinst\\swtp.ini")).find("\r\nIntro\r\n"), std::string::npos);
}

TEST_F(FramesTest, LeavingTheNameBoxRenamesToo) {
    Select(2);
    TypeInto(form().Text4, "Sailing");
    LeaveWidget(form().Text4);
    EXPECT_EQ(ListItems(form())[1], "Sailing");
    EXPECT_EQ(form().story().frame(2).Name, "Sailing");
}

TEST_F(FramesTest, TheSameNameStillShowsTheFrameAgainAndOtherKeysDoNothing) {
    Select(2);
    int shown_again = 0;
    QObject::connect(form().List1, &QListWidget::itemSelectionChanged, [&] { shown_again += form().listIndex() >= 0; });
    ReleaseKey(form().Text4, Qt::Key_A);
    EXPECT_EQ(shown_again, 0);
    ReleaseKey(form().Text4, Qt::Key_Enter);
    LeaveWidget(form().Text4);
    EXPECT_EQ(shown_again, 2);
    EXPECT_EQ(ListItems(form())[1], "Boat");
}

struct NameCase {
    const char* what;
    std::string name;
    std::string named;  // how the message names the character
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class RefusedNameTest : public FramesTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(RefusedNameTest, ANameTheStoryFileCannotKeepIsRefusedAndTheOldNameStays) {
    const NameCase& c = GetParam();
    Select(2);
    TypeInto(form().Text4, c.name);
    ReleaseKey(form().Text4, Qt::Key_Return);
    const auto messages = editor.services.dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.named), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("\"Boat\""), std::string::npos) << messages[0];
    EXPECT_EQ(form().story().frame(2).Name, "Boat");
    EXPECT_EQ(ListItems(form())[1], "Boat");
    EXPECT_EQ(Text(form().Text4), "Boat");
    EXPECT_EQ(form().listIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
                         ::testing::Values(NameCase{"a comma", "Sun, sea", "a comma"},
                                           NameCase{"a blank at the start", " Boat trip", "a blank at its start"},
                                           NameCase{"a double quote at the start", "\"Boat\"", "a double quote"},
                                           NameCase{"a character outside Windows-1252", "Snow \xE2\x98\x83",
                                                    "\xE2\x98\x83"}));

TEST_F(FramesTest, AnEmptyNameIsKept) {
    Select(4);
    TypeInto(form().Text4, "");
    ReleaseKey(form().Text4, Qt::Key_Return);
    EXPECT_EQ(ListItems(form())[3], "");
    EXPECT_EQ(form().story().frame(4).Name, "");
    EXPECT_TRUE(editor.services.dialogs.messages().empty());
}

}  // namespace
}  // namespace lorvane::testing
