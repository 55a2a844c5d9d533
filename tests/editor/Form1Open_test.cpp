// OPEN as the user drives it: the ".vbk" dialog, the story read from the
// story folder of the picked title, the end-program controls, and a story
// file that cannot be read.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

#include "Controls.h"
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
    EXPECT_EQ(form.Label3->text().toStdString(), "Beach day");
    EXPECT_EQ(form.story().Title, "Beach day");
    EXPECT_EQ(ListItems(form), (std::vector<std::string>{"Arrival", "Frame Number 2", "Frame Number 3", "Frame Number 4"}));
    EXPECT_EQ(form.listIndex(), 0);
    EXPECT_EQ(form.currentFrame(), 1);
    EXPECT_EQ(Text(form.Text4), "Arrival");
    EXPECT_EQ(Text(form.Text3), "7");
    EXPECT_TRUE(form.Option3->isChecked());
    for (const char* control : {"List1", "Text4", "Option1", "Option2", "Option3", "Command1", "Text3", "Command6"})
        EXPECT_TRUE(form.control(control)->isVisibleTo(&form)) << control;
    EXPECT_TRUE(Near(ShownColor(editor.form->Image1, QPoint(100, 100)), QColor(20, 160, 40)));
    EXPECT_TRUE(dialogs().messages().empty());
}

TEST_F(OpenStoryTest, ACopyFileElsewhereOpensTheStoryFolderPathItsTitle) {
    StoryDocument trip = DefaultStory("Trip", 2);
    trip.frame(2).Name = "From the story folder";
    PutStory(editor, trip);
    WriteBytes(editor.app / "elsewhere/Trip.vbk", WriteStoryFile(DefaultStory("Trip", 5)).bytes);
    dialogs().QueueFile((editor.app / "elsewhere/Trip.vbk").string());

    ClickMouse(editor.form->Command5, QPoint(5, 5));

    EXPECT_EQ(ListItems(*editor.form), (std::vector<std::string>{"Frame Number 1", "From the story folder"}));
}

class UnsafeCopyFileName : public OpenStoryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnsafeCopyFileName, OpensNothingAndTouchesNothingOutsideDigitalStories) {
    PutStory(editor, DefaultStory("Trip", 2));
    OpenStory(editor, "Trip");
    // A story file where the unsafe title would lead, to show it is never read.
    WriteBytes(editor.app / "swtpinst/swtp.ini", WriteStoryFile(DefaultStory("x", 5)).bytes);
    const fs::path picked = editor.app / "elsewhere" / GetParam();
    WriteBytes(picked, "copy");
    dialogs().Clear();
    dialogs().QueueFile(picked.string());

    ClickMouse(editor.form->Command5, QPoint(5, 5));

    ASSERT_EQ(dialogs().messages().size(), 1u);
    EXPECT_NE(dialogs().messages()[0].find("cannot be opened"), std::string::npos) << dialogs().messages()[0];
    EXPECT_EQ(editor.form->story().Title, "Trip");
    EXPECT_EQ(editor.form->Label3->text().toStdString(), "Trip");
    EXPECT_EQ(ListItems(*editor.form), (std::vector<std::string>{"Frame Number 1", "Frame Number 2"}));
    for (const char* made : {"videos", "Audio", "BurnFolder", "DigitalStories/videos"})
        EXPECT_FALSE(fs::exists(editor.app / made)) << made;
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeCopyFileName, ::testing::Values("...vbk", "..vbk", ".vbk", "a\\..\\..\\x.vbk"));

TEST_F(OpenStoryTest, MakesThePartlyDeletedFoldersAgain) {
    PutStory(editor, DefaultStory("Trip", 1));
    fs::remove_all(InStory(editor, "Trip", "BurnFolder"));
    fs::remove_all(InStory(editor, "Trip", "videos"));
    OpenStory(editor, "Trip");
    EXPECT_TRUE(fs::is_directory(InStory(editor, "Trip", "BurnFolder\\lorvane")));
    EXPECT_TRUE(fs::is_directory(InStory(editor, "Trip", "videos")));
}

struct EndProgramCase {
    const char* what;
    bool run_at_end;
    std::string program;
    bool checked;
    std::string shown;
};
void PrintTo(const EndProgramCase& c, std::ostream* os) { *os << c.what; }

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

    EXPECT_EQ(editor.form->Check2->isChecked(), c.checked);
    EXPECT_TRUE(editor.form->Check2->isEnabled());
    EXPECT_EQ(Text(editor.form->Text14), c.shown);
    // What was stored is saved again unchanged.
    editor.form->Command6->click();
    EXPECT_EQ(ReadBytes(Ini("Trip")), saved);
}

INSTANTIATE_TEST_SUITE_P(
    Stories, OpenEndProgramTest,
    ::testing::Values(EndProgramCase{"with an end program", true, "\\tools\\setup.exe", true, "\\tools\\setup.exe"},
                      EndProgramCase{"without one", false, "\\old\\prog.exe", false, "\\example path\\setup.exe"},
                      EndProgramCase{"never had one", false, "", false, "\\example path\\setup.exe"}));

TEST_F(OpenStoryTest, AnotherMouseButtonDoesNothing) {
    PutStory(editor, DefaultStory("Trip", 2));
    OpenStory(editor, "Trip");
    dialogs().Clear();
    const StoryDocument before = editor.form->story();
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) ClickMouse(editor.form->Command5, QPoint(5, 5), button);
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(editor.form->List1->count(), 2);
    EXPECT_EQ(editor.form->listIndex(), 0);
    EXPECT_EQ(editor.form->story(), before);
}

TEST_F(OpenStoryTest, AKeyboardPressOfTheButtonDoesNothing) {
    editor.form->Command5->click();
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(OpenStoryTest, CancellingTheDialogEmptiesTheFrameListAndKeepsTheRest) {
    PutStory(editor, DefaultStory("Trip", 2));
    OpenStory(editor, "Trip");
    const StoryDocument before = editor.form->story();
    dialogs().QueueCancelFile();
    ClickMouse(editor.form->Command5, QPoint(5, 5));
    EXPECT_EQ(editor.form->List1->count(), 0);
    EXPECT_EQ(editor.form->Label3->text().toStdString(), "Trip");
    EXPECT_EQ(editor.form->story(), before);
    // With no frame in the list, SAVE writes nothing.
    fs::remove(Ini("Trip"));
    editor.form->Command6->click();
    EXPECT_FALSE(fs::exists(Ini("Trip")));
}

// ---- a story file that cannot be read ----

struct BrokenCase {
    const char* what;
    std::string bytes;        // empty: no story file at all
    std::string reason_part;  // what the message says about it
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

std::string CutAfterLines(const std::string& bytes, int lines) {
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i) at = bytes.find("\r\n", at) + 2;
    return bytes.substr(0, at);
}

std::string WithLine(std::string bytes, int line, const std::string& text) {
    std::size_t at = 0;
    for (int i = 1; i < line; ++i) at = bytes.find("\r\n", at) + 2;
    return bytes.replace(at, bytes.find("\r\n", at) - at, text);
}

const std::string kThreeFrames = WriteStoryFile(DefaultStory("Broken", 3)).bytes;

class OpenBrokenTest : public OpenStoryTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(OpenBrokenTest, TellsTheFileAndTheProblemAndPutsTheEditorBack) {
    const BrokenCase& c = GetParam();
    StoryDocument good = DefaultStory("Good", 3);
    good.frame(3).Name = "Harbour";
    good.AudioPerFrame = false;
    good.FeatureAudioFile = "song.wav";
    good.FrameSecondsIndex = 2;
    PutStory(editor, good);
    OpenStory(editor, "Good");
    editor.form->List1->setCurrentRow(2);
    const StoryDocument before = editor.form->story();
    const std::string good_bytes = ReadBytes(Ini("Good"));
    fs::create_directories(InStory(editor, "Broken", "swtpinst"));
    if (!c.bytes.empty()) WriteBytes(Ini("Broken"), c.bytes);
    WriteBytes(editor.Below("\\DigitalStories\\Broken.vbk"), kThreeFrames);
    dialogs().Clear();

    OpenStory(editor, "Broken");

    const auto messages = dialogs().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"" + Ini("Broken").string() + "\""), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(c.reason_part), std::string::npos) << messages[0];
    // The editor is as it was: the story, its title, the frame list and the settings.
    const Form1& form = *editor.form;
    EXPECT_EQ(form.story(), before);
    EXPECT_EQ(form.Label3->text().toStdString(), "Good");
    EXPECT_EQ(ListItems(form), (std::vector<std::string>{"Frame Number 1", "Frame Number 2", "Harbour"}));
    EXPECT_EQ(form.listIndex(), 2);
    EXPECT_EQ(form.currentFrame(), 3);
    EXPECT_EQ(Text(form.Text4), "Harbour");
    EXPECT_TRUE(form.Option4->isChecked());
    EXPECT_EQ(Text(form.Text7), "song.wav");
    EXPECT_EQ(form.Combo1->currentIndex(), 2);
    // A later SAVE writes the good story over its own file, unchanged.
    editor.form->Command6->click();
    EXPECT_EQ(ReadBytes(Ini("Good")), good_bytes);
    EXPECT_FALSE(fs::exists(InStory(editor, "Broken", "BurnFolder")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenBrokenTest,
    ::testing::Values(BrokenCase{"missing", "", "cannot be opened"},
                      BrokenCase{"cut short in frame 3", CutAfterLines(kThreeFrames, 9 + 20 * 2 + 5), "frame 3"},
                      BrokenCase{"a frame count over 100", WithLine(kThreeFrames, 2, "101"), "1 to 100"},
                      BrokenCase{"a word for a number", WithLine(kThreeFrames, 5, "many"), "line 5"},
                      BrokenCase{"a picture scale that is no number", WithLine(kThreeFrames, 9 + 20 + 14, "big"),
                                 "PictureScale of frame 2"},
                      BrokenCase{"larger than 4 MB", kThreeFrames + std::string(4 * 1024 * 1024, ' '),
                                 "a story file holds at most 4194304 bytes (4 MB)"}));

}  // namespace
}  // namespace lorvane::testing
