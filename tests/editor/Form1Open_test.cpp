// OPEN as the user drives it through the window: the mouse and the keyboard,
// what the window shows of the opened story (its frame 1, the end-program
// controls, the track box), and what it keeps when OPEN is cancelled or the
// story cannot be read. The rules of OPEN are the story editor's
// (StoryEditorStory_test).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

#include "Controls.h"
#include "StoryCases.h"
#include "StoryOnDisk.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

class OpenStoryTest : public ::testing::Test {
protected:
    OpenStoryTest() { fs::create_directories(editor.Below("\\DigitalStories")); }
    ScriptedDialogs& dialogs() { return editor.services.dialogs; }
    fs::path Ini(const std::string& title) { return InStory(editor, title, "swtpinst\\swtp.ini"); }
    EditorWindow editor;
};

TEST_F(OpenStoryTest, OpensTheStoryOfThePickedCopyFileAndShowsFrameOne) {
    StoryDocument trip = DefaultStory("Beach day", 4);
    trip.frame(1).Name = "Arrival";
    trip.frame(1).Duration = "7";
    PutStory(editor, trip);
    MakePicture(InStory(editor, "Beach day", "swtpinst\\V001BG1024.jpg"), QSize(80, 60), QColor(20, 160, 40));

    OpenStory(editor, "Beach day");

    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].kind, "open");
    EXPECT_EQ(dialogs().shown()[0].text, "Open|All Files (*.vbk)|*.vbk|" + editor.Below("\\DigitalStories").string());
    const Form1& form = *editor.form;
    const Form1Ui& ui = editor.ui;
    EXPECT_EQ(ui.Label3->text().toStdString(), "Beach day");
    EXPECT_EQ(ListItems(form),
              (std::vector<std::string>{"Arrival", "Frame Number 2", "Frame Number 3", "Frame Number 4"}));
    EXPECT_EQ(form.listIndex(), 0);
    EXPECT_EQ(form.editor().currentFrame(), 1);
    EXPECT_EQ(Text(ui.Text4), "Arrival");
    EXPECT_EQ(Text(ui.Text3), "7");
    EXPECT_TRUE(ui.Option3->isChecked());
    for (const char* control : {"List1", "Text4", "Option1", "Option2", "Option3", "Command1", "Text3", "Command6"})
        EXPECT_TRUE(form.control(control)->isVisibleTo(&form)) << control;
    EXPECT_TRUE(Near(ShownColor(ui.Image1, QPoint(100, 100)), QColor(20, 160, 40)));
    EXPECT_TRUE(dialogs().messages().empty());
    EXPECT_EQ(form.windowTitle().toStdString(), "Lorvane 2.01 {editor}");
}

// Space and Enter on the focused OPEN button open a story, as for every
// other button: a keyboard-only user can open a story.
class KeyboardOpen : public OpenStoryTest, public ::testing::WithParamInterface<int> {};

TEST_P(KeyboardOpen, OpensTheStory) {
    PutStory(editor, DefaultStory("Trip", 2));
    dialogs().QueueFile(editor.Below("\\DigitalStories\\Trip.vbk").string());
    ReleaseKey(editor.ui.Command5, GetParam());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].kind, "open");
    EXPECT_EQ(editor.ui.Label3->text().toStdString(), "Trip");
    EXPECT_EQ(editor.ui.List1->count(), 2);
    EXPECT_EQ(editor.form->listIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardOpen, ::testing::Values(Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter));

TEST_F(OpenStoryTest, EnterPressesTheOtherButtonsToo) {
    dialogs().QueueInput(std::nullopt);
    ReleaseKey(editor.ui.Command4, Qt::Key_Return);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].text, "Enter the title of the digital story");
}

TEST_F(OpenStoryTest, AnotherMouseButtonDoesNothing) {
    PutStory(editor, DefaultStory("Trip", 2));
    OpenStory(editor, "Trip");
    dialogs().Clear();
    const StoryDocument before = editor.form->editor().story();
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
        ClickMouse(editor.ui.Command5, QPoint(5, 5), button);
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(editor.ui.List1->count(), 2);
    EXPECT_EQ(editor.form->listIndex(), 0);
    EXPECT_EQ(editor.form->editor().story(), before);
}

class OpenEndProgramTest : public OpenStoryTest, public ::testing::WithParamInterface<EndProgramCase> {};

TEST_P(OpenEndProgramTest, BringsTheEndProgramControlsInLineAndKeepsTheStoredPath) {
    const EndProgramCase& c = GetParam();
    // A story with an end program was open before, so the box starts checked.
    StoryDocument before = DefaultStory("Before", 1);
    before.RunAtEnd = true;
    before.RunAtEndProgram = "\\before\\setup.exe";
    PutStory(editor, before);
    OpenStory(editor, "Before");
    StoryDocument story = DefaultStory("Trip", 2);
    story.RunAtEnd = c.run_at_end;
    story.RunAtEndProgram = c.program;
    PutStory(editor, story);
    const std::string saved = ReadBytes(Ini("Trip"));

    OpenStory(editor, "Trip");

    EXPECT_EQ(editor.ui.Check2->isChecked(), c.run_at_end);
    EXPECT_TRUE(editor.ui.Check2->isEnabled());
    EXPECT_EQ(Text(editor.ui.Text14), c.shown);
    // What was stored is saved again unchanged.
    editor.ui.Command6->click();
    EXPECT_EQ(ReadBytes(Ini("Trip")), saved);
}

INSTANTIATE_TEST_SUITE_P(Stories, OpenEndProgramTest, ::testing::ValuesIn(kEndPrograms), ByWhat());

// The track box shows the opened story's audio track, never the one of the
// story open before.
TEST_F(OpenStoryTest, TheTrackBoxShowsTheOpenedStorysTrack) {
    StoryDocument concert = DefaultStory("Concert", 1);
    concert.AudioPerFrame = false;
    concert.FeatureAudioFile = "song.wav";
    PutStory(editor, concert);
    StoryDocument trip = DefaultStory("Trip", 2);
    PutStory(editor, trip);
    StoryDocument choir = DefaultStory("Choir", 2);
    choir.FeatureAudioFile = "hymn.wav";  // chosen once, then sound per frame
    PutStory(editor, choir);

    OpenStory(editor, "Concert");
    EXPECT_EQ(Text(editor.ui.Text7), "song.wav");
    OpenStory(editor, "Trip");
    EXPECT_EQ(Text(editor.ui.Text7), "");
    EXPECT_FALSE(editor.ui.Text7->isEnabled());
    OpenStory(editor, "Choir");
    EXPECT_EQ(Text(editor.ui.Text7), "hymn.wav");
}

// Cancelling the dialog leaves the frame list and its selection as they
// were, and SAVE writes the story still on screen.
TEST_F(OpenStoryTest, CancellingTheDialogKeepsTheFrameListAndItsSelection) {
    PutStory(editor, DefaultStory("Trip", 3));
    OpenStory(editor, "Trip");
    editor.ui.List1->setCurrentRow(2);
    TypeInto(editor.ui.Text3, "9");
    dialogs().Clear();
    dialogs().QueueYesNoCancel(Answer::No);
    dialogs().QueueCancelFile();

    ClickMouse(editor.ui.Command5, QPoint(5, 5));

    EXPECT_EQ(ListItems(*editor.form),
              (std::vector<std::string>{"Frame Number 1", "Frame Number 2", "Frame Number 3"}));
    EXPECT_EQ(editor.form->listIndex(), 2);
    EXPECT_EQ(editor.ui.Label3->text().toStdString(), "Trip");
    EXPECT_EQ(Text(editor.ui.Text3), "9");
    editor.ui.Command6->click();
    EXPECT_NE(ReadBytes(Ini("Trip")).find("Frame Number 3\r\n\\\r\nnone\r\n480\r\n360\r\n9\r\n"), std::string::npos);
    EXPECT_EQ(dialogs().messages().size(), 0u);
}

// ---- a story file that cannot be read ----

TEST_F(OpenStoryTest, AStoryThatCannotBeReadIsToldAndTheWindowIsPutBack) {
    StoryDocument good = DefaultStory("Good", 3);
    good.frame(3).Name = "Harbour";
    good.AudioPerFrame = false;
    good.FeatureAudioFile = "song.wav";
    good.FrameSecondsIndex = 2;
    PutStory(editor, good);
    OpenStory(editor, "Good");
    editor.ui.List1->setCurrentRow(2);
    const StoryDocument before = editor.form->editor().story();
    const std::string good_bytes = ReadBytes(Ini("Good"));
    WriteBytes(editor.Below("\\DigitalStories\\Broken.vbk"), "copy");
    dialogs().Clear();

    OpenStory(editor, "Broken");

    const auto messages = dialogs().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"" + Ini("Broken").string() + "\""), std::string::npos) << messages[0];
    // The window is as it was: the story, its title, the frame list and the settings.
    const Form1& form = *editor.form;
    const Form1Ui& ui = editor.ui;
    EXPECT_EQ(form.editor().story(), before);
    EXPECT_EQ(ui.Label3->text().toStdString(), "Good");
    EXPECT_EQ(ListItems(form), (std::vector<std::string>{"Frame Number 1", "Frame Number 2", "Harbour"}));
    EXPECT_EQ(form.listIndex(), 2);
    EXPECT_EQ(form.editor().currentFrame(), 3);
    EXPECT_EQ(Text(ui.Text4), "Harbour");
    EXPECT_TRUE(ui.Option4->isChecked());
    EXPECT_EQ(Text(ui.Text7), "song.wav");
    EXPECT_EQ(ui.Combo1->currentIndex(), 2);
    // A later SAVE writes the good story over its own file, unchanged.
    ui.Command6->click();
    EXPECT_EQ(ReadBytes(Ini("Good")), good_bytes);
}

}  // namespace
}  // namespace lorvane::testing
