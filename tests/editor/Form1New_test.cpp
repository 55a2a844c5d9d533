// NEW as the user drives it through the window: the prompts, what results on
// disk, and what the window shows afterwards, also when NEW is abandoned or
// fails. The rules of NEW are the story editor's (StoryEditorStory_test).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

#include "Controls.h"
#include "StoryOnDisk.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// The three prompt texts are compared exactly with what the scripted dialogs record, so any change
// to a prompt's wording, including the "1 - 100" range, fails these tests.
const char* const kTitlePrompt = "Enter the title of the digital story";
const char* const kCountPrompt = "Enter the number of frames for this digital story 1 - 100";
const char* const kIntroMessage = "Please select the introduction background (1024x768).";

// Every file and folder below a folder, with each file's bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
    // Keys are paths relative to the root, and folders map to "<folder>", so comparing two trees
    // catches any added, removed or changed file or folder; std::map keeps the comparison
    // independent of the order the iterator visits entries.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        tree[fs::relative(entry.path(), root).string()] =
            entry.is_regular_file() ? ReadBytes(entry.path()) : "<folder>";
    return tree;
}

class NewStoryTest : public ::testing::Test {
protected:
    // Runs before each test: the DigitalStories folder must exist for NEW to make a story in it,
    // and the introduction background is a 64x48 red picture used by the preview checks.
    NewStoryTest() {
        fs::create_directories(editor.Below("\\DigitalStories"));
        MakePicture(intro, QSize(64, 48), QColor(200, 30, 30));
    }
    ScriptedDialogs& dialogs() { return editor.services.dialogs; }
    // The answers of one NEW that goes through: title, introduction background, frame count.
    void AnswerNew(const std::string& title, const std::string& frames, const fs::path& picture) {
        // Answers are queued in the order NEW asks for them: title, then the picture pick, then
        // the frame count. The message shown before the pick takes no queued answer.
        dialogs().QueueInput(title);
        dialogs().QueueFile(picture.string());
        dialogs().QueueInput(frames);
    }
    void ClickNew() { editor.ui.Command4->click(); }
    std::string StoryFile(const std::string& title) { return ReadBytes(InStory(editor, title, "swtpinst\\swtp.ini")); }

    EditorWindow editor;
    // Declared after editor, so editor is constructed first and Below can be called in this
    // initializer.
    fs::path intro = editor.Below("\\Elements\\Graphics\\Backgrounds\\Dusk.jpg");
};

TEST_F(NewStoryTest, MakesTheStoryOnDiskAndShowsFrameOne) {
    // Two pages whose extensions differ in case; both are expected to be copied into swtpinst.
    WriteBytes(editor.Below("\\DigitalStories\\page.html"), "<p>page</p>");
    WriteBytes(editor.Below("\\DigitalStories\\OTHER.HTML"), "<p>other</p>");
    AnswerNew("Beach day", "3", intro);

    ClickNew();

    // The dialogs, in order.
    const auto& shown = dialogs().shown();
    // Four dialogs: the introduction message sits between the title prompt and the open dialog.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].kind, "input");
    EXPECT_EQ(shown[0].text, kTitlePrompt);
    EXPECT_EQ(shown[1].kind, "message");
    EXPECT_EQ(shown[1].text, kIntroMessage);
    EXPECT_EQ(shown[2].kind, "open");
    // The open dialog's text joins its caption, filter description, pattern and starting folder
    // with "|". The starting folder is the one holding the introduction picture.
    EXPECT_EQ(shown[2].text, "Open|All Files (*.jpg)|*.jpg|" + fs::path(intro).parent_path().string());
    EXPECT_EQ(shown[3].kind, "input");
    EXPECT_EQ(shown[3].text, kCountPrompt);
    EXPECT_TRUE(dialogs().unexpected().empty());

    // The first story file: the header and three default frames with bare Kind lines.
    std::string expected = "======================\r\n3\r\nTrue\r\n\r\n 0 \r\n 0 \r\n 4 \r\nFalse\r\n\r\n";
    // Each default frame block is: the dashes, Kind 0, its name, a backslash, none, 480, 360,
    // duration 5, 6, a backslash, its background V00nBG1024.jpg, none, 1, five 100s, 0, nosound.
    // The "V00" prefix fits only one-digit frame numbers, which holds for 3 frames.
    for (int n = 1; n <= 3; ++n)
        expected += "----------------------\r\n0\r\nFrame Number " + std::to_string(n) +
                    "\r\n\\\r\nnone\r\n480\r\n360\r\n5\r\n6\r\n\\\r\nV00" + std::to_string(n) +
                    "BG1024.jpg\r\nnone\r\n1\r\n100\r\n100\r\n100\r\n100\r\n100\r\n0\r\nnosound\r\n";
    EXPECT_EQ(StoryFile("Beach day"), expected);
    // NEW writes no .vbk file for the story.
    EXPECT_FALSE(fs::exists(editor.Below("\\DigitalStories\\Beach day.vbk")));

    // The folders, the background copies of the introduction background and the pages.
    for (const char* folder : {"videos", "swtpinst", "Audio", "BurnFolder", "BurnFolder\\lorvane"})
        EXPECT_TRUE(fs::is_directory(InStory(editor, "Beach day", folder))) << folder;
    // Every frame gets a 1024 and an 800 background copy, each byte-identical to the picked
    // picture.
    const std::string picture = ReadBytes(intro);
    for (const char* copy :
         {"V001BG1024.jpg", "V002BG1024.jpg", "V003BG1024.jpg", "V001BG800.jpg", "V002BG800.jpg", "V003BG800.jpg"})
        EXPECT_EQ(ReadBytes(InStory(editor, "Beach day", std::string("swtpinst\\") + copy)), picture) << copy;
    // No copy is made beyond the frame count.
    EXPECT_FALSE(fs::exists(InStory(editor, "Beach day", "swtpinst\\V004BG1024.jpg")));
    EXPECT_EQ(ReadBytes(InStory(editor, "Beach day", "swtpinst\\page.html")), "<p>page</p>");
    EXPECT_EQ(ReadBytes(InStory(editor, "Beach day", "swtpinst\\OTHER.HTML")), "<p>other</p>");

    // The window: the title, the frames, frame 1 selected and shown in the editing state.
    const Form1& form = *editor.form;
    const Form1Ui& ui = editor.ui;
    EXPECT_EQ(ui.Label3->text().toStdString(), "Beach day");
    EXPECT_EQ(ListItems(form), (std::vector<std::string>{"Frame Number 1", "Frame Number 2", "Frame Number 3"}));
    EXPECT_EQ(form.listIndex(), 0);
    EXPECT_EQ(form.editor().currentFrame(), 1);
    EXPECT_EQ(Text(ui.Text4), "Frame Number 1");
    EXPECT_EQ(Text(ui.Text3), "5");
    EXPECT_EQ(Text(ui.Text19), "V001BG1024.jpg");
    EXPECT_EQ(Text(ui.Text20), "none");
    EXPECT_EQ(Text(ui.Text21), "none");
    EXPECT_TRUE(ui.Option3->isChecked());
    EXPECT_FALSE(ui.Check2->isChecked());
    EXPECT_TRUE(ui.Check2->isEnabled());
    // Check2 stays unchecked but enabled, and Text14 holds the example path rather than any stored
    // program.
    EXPECT_EQ(Text(ui.Text14), "\\example path\\setup.exe");
    EXPECT_EQ(form.windowTitle().toStdString(), "Lorvane 2.01 {editor}");
    EXPECT_EQ(form.editor().introBackgroundPath(), intro.string());
    // AllShown gives the names of the shown controls, so the two loops check that the editing
    // controls are visible and the moving-item and scale controls are hidden.
    const std::set<std::string> shown_now = AllShown(form);
    for (const char* control : {"List1", "Text4", "Command6", "Command9", "Command7", "Frame3", "Option1", "Option2",
                                "Option3", "Command1", "Text3", "Frame5", "Image1"})
        EXPECT_TRUE(shown_now.count(control)) << control;
    for (const char* control : {"Image2", "Picture1", "HScroll1", "Command10", "Command8", "Command15", "Label6(0)"})
        EXPECT_FALSE(shown_now.count(control)) << control;
    // The preview shows frame 1's background, the introduction background, stretched.
    EXPECT_TRUE(Near(ShownColor(editor.ui.Image1, QPoint(200, 150)), QColor(200, 30, 30)));
}

TEST_F(NewStoryTest, ANewStoryAfterAnotherKeepsItsAudioSettings) {
    // Audio settings are set on the story open before NEW, to show which of them carry over into
    // the new one.
    StoryDocument before = DefaultStory("Concert", 2);
    before.AudioPerFrame = false;
    before.FeatureAudioFile = "song.wav";
    before.ClipMinutesIndex = 3;
    before.ClipSecondsIndex = 15;
    before.FrameSecondsIndex = 9;
    before.RunAtEnd = true;
    before.RunAtEndProgram = "\\tools\\setup.exe";
    PutStory(editor, before);
    OpenStory(editor, "Concert");
    ASSERT_EQ(editor.ui.Label3->text().toStdString(), "Concert");
    AnswerNew("Encore", "1", intro);

    ClickNew();

    const std::string header =
        "======================\r\n1\r\nFalse\r\nsong.wav\r\n 3 \r\n 15 \r\n 9 \r\nFalse\r\n\r\n-----";
    EXPECT_EQ(StoryFile("Encore").substr(0, header.size()), header);
    EXPECT_TRUE(editor.ui.Option4->isChecked());
    EXPECT_EQ(Text(editor.ui.Text7), "song.wav");
    // The combo's index is the carried FrameSecondsIndex, 9.
    EXPECT_EQ(editor.ui.Combo1->currentIndex(), 9);
    // The new story runs no program at the end.
    EXPECT_FALSE(editor.ui.Check2->isChecked());
    // The box shows the example path, not the program stored by the previous story.
    EXPECT_EQ(Text(editor.ui.Text14), "\\example path\\setup.exe");
}

// ---- cancelling, abandoning, failing: the window as it was ----

class CancelNewTest : public NewStoryTest {
protected:
    // A story open in the window, as the user left it.
    void OpenTrip() {
        StoryDocument trip = DefaultStory("Trip", 3);
        // A renamed frame 2 with duration 8, so the checks can tell frame 2 apart from a default
        // frame.
        trip.frame(2).Name = "Harbour";
        trip.frame(2).Duration = "8";
        PutStory(editor, trip);
        // A green background for frame 2 only; the preview check in ExpectNothingChanged relies on
        // it.
        MakePicture(InStory(editor, "Trip", "swtpinst\\V002BG1024.jpg"), QSize(64, 48), QColor(20, 160, 40));
        OpenStory(editor, "Trip");
        // Row 1 is frame 2, so the selection and the shown frame are not the defaults NEW would
        // set.
        editor.ui.List1->setCurrentRow(1);
        // Cleared so that later dialog counts cover only what NEW shows.
        dialogs().Clear();
        // Snapshots are taken after the story is opened and selected, so any later difference
        // comes from NEW.
        tree_before = Tree(editor.app.path());
        story_before = editor.form->editor().story();
    }
    void ExpectNothingChanged() {
        EXPECT_EQ(Tree(editor.app.path()), tree_before);
        EXPECT_EQ(editor.form->editor().story(), story_before);
        EXPECT_EQ(editor.ui.Label3->text().toStdString(), "Trip");
        EXPECT_EQ(ListItems(*editor.form), (std::vector<std::string>{"Frame Number 1", "Harbour", "Frame Number 3"}));
        EXPECT_EQ(editor.form->listIndex(), 1);
        EXPECT_EQ(editor.form->editor().currentFrame(), 2);
        EXPECT_EQ(Text(editor.ui.Text4), "Harbour");
        EXPECT_EQ(Text(editor.ui.Text3), "8");
        EXPECT_TRUE(Near(ShownColor(editor.ui.Image1, QPoint(200, 150)), QColor(20, 160, 40)));
        EXPECT_EQ(editor.form->windowTitle().toStdString(), "Lorvane 2.01 {editor}");
    }
    std::map<std::string, std::string> tree_before;
    StoryDocument story_before;
};

TEST_F(CancelNewTest, CancellingTheTitleChangesNothing) {
    OpenTrip();
    // std::nullopt answers the input box as if Cancel was pressed.
    dialogs().QueueInput(std::nullopt);
    ClickNew();
    ExpectNothingChanged();
    // Only the title prompt was shown before NEW stopped.
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

TEST_F(CancelNewTest, NoToReplacingAStoryChangesNothing) {
    OpenTrip();
    // A title that differs only in letter case counts as the existing story, so NEW asks whether
    // to replace it; No stops NEW.
    dialogs().QueueInput("trip");  // the same story, in other letters
    dialogs().QueueYesNo(false);
    ClickNew();
    ExpectNothingChanged();
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown()[1].kind, "question");
}

// Abandoning the frame-count prompt puts the window back as it was: the
// frames of the story before are not shown under the new title, and SAVE
// does not write them into a new story.
TEST_F(CancelNewTest, AbandoningTheFrameCountPutsTheWindowBack) {
    OpenTrip();
    dialogs().QueueInput("Holiday");
    dialogs().QueueFile(intro.string());
    // Cancel at the frame count, after the title and the picture were given.
    dialogs().QueueInput(std::nullopt);

    ClickNew();

    ExpectNothingChanged();
    // No swtpinst folder exists for Holiday, so nothing was written before the count was known.
    EXPECT_FALSE(fs::exists(InStory(editor, "Holiday", "swtpinst")));
    // SAVE after the abandoned NEW must still not make a Holiday story.
    editor.ui.Command6->click();
    EXPECT_FALSE(fs::exists(InStory(editor, "Holiday", "swtpinst\\swtp.ini")));
    EXPECT_FALSE(fs::exists(editor.Below("\\DigitalStories\\Holiday.vbk")));
}

TEST_F(NewStoryTest, AbandoningTheFrameCountInAFreshEditorLeavesTheStartState) {
    const std::set<std::string> start = AllShown(*editor.form);
    dialogs().QueueInput("Empty");
    dialogs().QueueFile(intro.string());
    // An empty answer to the frame count is treated like Cancel.
    dialogs().QueueInput("");
    ClickNew();
    EXPECT_EQ(editor.ui.Label3->text().toStdString(), "Select New or Open existing");
    EXPECT_EQ(editor.ui.List1->count(), 0);
    EXPECT_EQ(editor.form->editor().currentFrame(), 0);
    EXPECT_EQ(AllShown(*editor.form), start);
}

TEST_F(NewStoryTest, CancellingTheBackgroundLeavesTheFramesWithoutPictures) {
    dialogs().QueueInput("Bare");
    // The picture pick is cancelled, but NEW goes on to ask for the frame count.
    dialogs().QueueCancelFile();
    dialogs().QueueInput("2");

    ClickNew();

    EXPECT_EQ(editor.ui.List1->count(), 2);
    EXPECT_EQ(editor.ui.Label3->text().toStdString(), "Bare");
    // Frame 1 is selected and set up; only its missing background is not drawn.
    EXPECT_EQ(editor.form->editor().currentFrame(), 1);
    EXPECT_EQ(Text(editor.ui.Text4), "Frame Number 1");
    EXPECT_TRUE(editor.ui.Option3->isChecked());
    // The only message is the introduction message; a cancelled pick reports no error.
    EXPECT_TRUE(dialogs().messages() == std::vector<std::string>{kIntroMessage});
}

TEST_F(NewStoryTest, AnUnsafeTitleIsRefusedAndTheWindowStaysInItsStartState) {
    // Each refused title brings a message and the title prompt again; the third prompt is
    // cancelled.
    for (const char* title : {"../../escaped", "Why?"}) dialogs().QueueInput(title);
    dialogs().QueueInput(std::nullopt);
    ClickNew();
    // One message per refused title.
    EXPECT_EQ(dialogs().messages().size(), 2u);
    EXPECT_EQ(editor.ui.Label3->text().toStdString(), "Select New or Open existing");
    EXPECT_FALSE(editor.ui.List1->isVisibleTo(editor.form.get()));
}

TEST_F(CancelNewTest, AStoryFileThatCannotBeWrittenIsReportedAndTheWindowIsPutBack) {
    OpenTrip();
    const fs::path ini = InStory(editor, "Trip", "swtpinst\\swtp.ini");
    // A read-only story file makes writing NEW's story over Trip fail.
    fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    tree_before = Tree(editor.app.path());
    // Same title as the open story, replaced on Yes, so NEW reaches the write.
    dialogs().QueueInput("Trip");
    dialogs().QueueYesNo(true);
    dialogs().QueueFile(intro.string());
    dialogs().QueueInput("4");

    ClickNew();

    const auto messages = dialogs().messages();
    ASSERT_EQ(messages.size(), 2u);
    // The second message is the failure report, and it must name the story file; the first is the
    // introduction message.
    EXPECT_NE(messages[1].find(ini.string()), std::string::npos) << messages[1];
    // The snapshot comparison also shows that the read-only file kept its bytes.
    ExpectNothingChanged();
}

// NEW over a story with unsaved changes asks first; Cancel goes back to it.
TEST_F(CancelNewTest, UnsavedChangesAreAskedAbout) {
    OpenTrip();
    // Typing a new duration marks the story as changed, and the title gains the "*" prefix.
    TypeInto(editor.ui.Text3, "12");
    ASSERT_EQ(editor.form->windowTitle().toStdString(), "*Lorvane 2.01 {editor}");
    // Cancel to the save question ends NEW before the title prompt.
    dialogs().QueueYesNoCancel(Answer::Cancel);
    ClickNew();
    // Only the save question was shown.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].text, "The Memory \"Trip\" has changes that are not saved. Save them first?");
    // The unsaved duration is kept, neither saved nor discarded.
    EXPECT_EQ(editor.form->editor().story().frame(2).Duration, "12");
    EXPECT_EQ(Text(editor.ui.Text3), "12");
    EXPECT_EQ(editor.ui.Label3->text().toStdString(), "Trip");
}

}  // namespace
}  // namespace lorvane::testing
