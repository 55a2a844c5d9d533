// SAVE through the window, a story file read into the window's controls, the
// caption of a story with unsaved changes and closing the window with one.
// The rules of saving and reading are the story editor's (StoryEditorStory_test).
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

#include "Controls.h"
#include "StoryCases.h"
#include "StoryOnDisk.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// The window title when the open story matches its file;
// TheCaptionMarksAStoryThatDiffersFromItsFile expects the same title with a leading "*" once it
// differs.
const std::string kCaption = "Lorvane 2.01 {editor}";

// Counts CRLF pairs, each search resuming two bytes past the last match, so "a\r\nb\r\n" gives 2
// and "a\r\nb" gives 1: a last line without CRLF is not counted, and neither is a bare \n.
int Lines(const std::string& bytes) {
    int count = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++count;
    return count;
}

// A window with a story opened through OPEN.
class SaveTest : public ::testing::Test {
protected:
    // Writes the story to disk and opens it through OPEN as the user would, then clears the
    // recorded dialogs so each test's checks see only what later steps raise.
    void Hold(const StoryDocument& story) {
        PutStory(editor, story);
        OpenStory(editor, story.Title);
        editor.services.dialogs.Clear();
    }
    // The story file SAVE writes inside the story's folder; Vbk is the copy beside that folder,
    // which the tests expect to hold the same bytes, or to keep its earlier ones when saving
    // fails.
    fs::path Ini(const std::string& title) const {
        return editor.Below("\\DigitalStories\\" + title + "\\swtpinst\\swtp.ini");
    }
    fs::path Vbk(const std::string& title) const { return editor.Below("\\DigitalStories\\" + title + ".vbk"); }
    void ClickSave() { editor.ui.Command6->click(); }

    EditorWindow editor;
};

// A header of 9 lines plus 20 lines for each frame gives 9 + 20 x 100 = 2009, the same layout
// AFileCutShortShowsWhatWasRead cuts by; the pointer must be the arrow again once SAVE returns.
TEST_F(SaveTest, HundredFramesGive2009LinesAndAByteIdenticalCopy) {
    Hold(DefaultStory("Trip", 100));
    // Deleting the file that Hold opened shows that SAVE writes it anew rather than leaving the
    // old bytes in place.
    fs::remove(Ini("Trip"));
    ClickSave();
    const std::string ini = ReadBytes(Ini("Trip"));
    EXPECT_EQ(Lines(ini), 2009);
    EXPECT_EQ(ReadBytes(Vbk("Trip")), ini);
    EXPECT_TRUE(editor.services.dialogs.shown().empty());
    EXPECT_EQ(editor.form->cursor().shape(), Qt::ArrowCursor);
}

// The settings the user picks in the option buttons and lists are saved.
TEST_F(SaveTest, WritesTheStoryInMemoryWithTheSettingsOfTheControls) {
    StoryDocument story = DefaultStory("Beach day", 2);
    story.frame(2).Kind = 2;
    story.frame(2).Duration = "0.50";
    story.FeatureAudioFile = "song.wav";
    Hold(story);
    editor.ui.Option4->Select();
    editor.ui.Combo2->setCurrentIndex(3);
    editor.ui.Combo3->setCurrentIndex(15);
    editor.ui.Combo1->setCurrentIndex(6);
    ClickSave();
    const std::string ini = ReadBytes(Ini("Beach day"));
    const std::string header =
        "======================\r\n2\r\nFalse\r\nsong.wav\r\n 3 \r\n 15 \r\n 6 \r\nFalse\r\n\r\n"
        "----------------------\r\n";
    EXPECT_EQ(ini.substr(0, header.size()), header);
    EXPECT_NE(ini.find("\r\n 2 \r\nFrame Number 2\r\n"), std::string::npos);
    // The duration typed as "0.50" is written as ".5", with neither the leading nor the trailing
    // zero, and the next line is "6".
    EXPECT_NE(ini.find("\r\n.5\r\n6\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(Vbk("Beach day")), ini);
}

// SAVE with no story open tells so, with the normal pointer.
TEST_F(SaveTest, NothingWrittenIsTold) {
    // A fresh SaveTest has no story open, so SAVE only reports; the app folder stays empty, and
    // the pointer is the arrow both while the message shows and afterwards.
    ClickSave();
    EXPECT_EQ(editor.services.dialogs.messages(),
              std::vector<std::string>{"Nothing was saved: no Memory is open. Create a new Memory or open one first."});
    EXPECT_TRUE(fs::is_empty(editor.app.path()));
    EXPECT_EQ(editor.services.dialogs.shapes_at_message, std::vector<Qt::CursorShape>{Qt::ArrowCursor});
    EXPECT_EQ(editor.form->cursor().shape(), Qt::ArrowCursor);
}

// With the story folder gone, the story file cannot be written; the message names its path, and
// the .vbk still holds its old bytes, so the copy is not replaced when the file fails.
TEST_F(SaveTest, AMissingStoryFolderIsReportedByTheFileAndTheCopyIsKept) {
    Hold(DefaultStory("Gone", 2));
    fs::remove_all(editor.Below("\\DigitalStories\\Gone"));
    WriteBytes(Vbk("Gone"), "the copy saved before");
    ClickSave();
    const auto messages = editor.services.dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(Ini("Gone").string()), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("not saved"), std::string::npos) << messages[0];
    EXPECT_EQ(ReadBytes(Vbk("Gone")), "the copy saved before");
    // The pointer is normal again before the message appears.
    EXPECT_EQ(editor.services.dialogs.shapes_at_message, std::vector<Qt::CursorShape>{Qt::ArrowCursor});
}

// ---- the caption of a story with unsaved changes ----

TEST_F(SaveTest, TheCaptionMarksAStoryThatDiffersFromItsFile) {
    // Typing 12 marks the caption and typing 5 back clears it, so the mark comes from comparing
    // the story with the file's content rather than from a flag set by any edit; SAVE makes them
    // match again.
    Hold(DefaultStory("Trip", 3));
    EXPECT_EQ(editor.form->windowTitle().toStdString(), kCaption);
    editor.ui.List1->setCurrentRow(1);
    EXPECT_EQ(editor.form->windowTitle().toStdString(), kCaption);  // showing a frame changes nothing
    TypeInto(editor.ui.Text3, "12");
    EXPECT_EQ(editor.form->windowTitle().toStdString(), "*" + kCaption);
    EXPECT_TRUE(editor.form->isWindowModified());
    TypeInto(editor.ui.Text3, "5");  // back to what the file holds
    EXPECT_EQ(editor.form->windowTitle().toStdString(), kCaption);
    // Selecting Option4 makes the audio setting differ from what the file holds, which marks the
    // caption again.
    editor.ui.Option4->Select();
    EXPECT_EQ(editor.form->windowTitle().toStdString(), "*" + kCaption);
    ClickSave();
    EXPECT_EQ(editor.form->windowTitle().toStdString(), kCaption);
    EXPECT_FALSE(editor.form->isWindowModified());
}

// answer is queued for the Yes/No/Cancel question, closed is what close() must return, and saved
// says whether the story file must change.
struct CloseCase {
    const char* what;
    Answer answer;
    bool closed;
    bool saved;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.what; }
class Closing : public SaveTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, WithUnsavedChangesAsksFirst) {
    const CloseCase& c = GetParam();
    Hold(DefaultStory("Trip", 3));
    const std::string saved = ReadBytes(Ini("Trip"));
    editor.form->show();
    TypeInto(editor.ui.Text3, "12");
    editor.services.dialogs.QueueYesNoCancel(c.answer);

    EXPECT_EQ(editor.form->close(), c.closed);

    EXPECT_EQ(editor.form->isVisible(), !c.closed);
    ASSERT_EQ(editor.services.dialogs.shown().size(), 1u);
    EXPECT_EQ(editor.services.dialogs.shown()[0].text,
              "The Memory \"Trip\" has changes that are not saved. Save them first?");
    // Only Yes rewrites the file, and its frame time line then holds 12; after No or Cancel it
    // still holds the saved 5.
    EXPECT_EQ(ReadBytes(Ini("Trip")) != saved, c.saved);
    EXPECT_NE(ReadBytes(Ini("Trip")).find(c.saved ? "\r\n12\r\n" : "\r\n5\r\n"), std::string::npos);
}

// Cancel keeps the window open and writes nothing; No closes it and also writes nothing.
INSTANTIATE_TEST_SUITE_P(Answers, Closing,
                         ::testing::Values(CloseCase{"yes", Answer::Yes, true, true},
                                           CloseCase{"no", Answer::No, true, false},
                                           CloseCase{"cancel", Answer::Cancel, false, false}));

TEST_F(SaveTest, ClosingASavedStoryAsksNothing) {
    Hold(DefaultStory("Trip", 2));
    editor.form->show();
    EXPECT_TRUE(editor.form->close());
    EXPECT_TRUE(editor.services.dialogs.shown().empty());
}

// ---- ReadConfiguration ----

class ReadConfigurationTest : public ::testing::TestWithParam<ReadConfigurationCase> {
protected:
    // Writes the story file with WriteStoryFile rather than through the window, so
    // ReadConfiguration is the only step that fills the controls.
    std::string Write(const StoryDocument& story) {
        const std::string path = editor.app.str() + "/story.ini";
        WriteBytes(path, WriteStoryFile(story).bytes);
        return path;
    }
    EditorWindow editor;
};

// Only frame 2 gets a name, so the list shows that name there and Frame Number n for the others;
// after reading, no row is selected and the current frame is 0.
TEST_P(ReadConfigurationTest, FillsTheControls) {
    const ReadConfigurationCase& c = GetParam();
    StoryDocument story = DefaultStory("", 3);
    story.frame(2).Name = "Intro";
    story.AudioPerFrame = c.audio_per_frame;
    story.FeatureAudioFile = c.feature_audio;
    story.ClipMinutesIndex = static_cast<std::int16_t>(c.minutes);
    story.ClipSecondsIndex = static_cast<std::int16_t>(c.seconds);
    story.FrameSecondsIndex = static_cast<std::int16_t>(c.frame_seconds);

    const StoryFileRead read = editor.form->ReadConfiguration(Write(story));

    ASSERT_TRUE(read.outcome.ok()) << read.outcome.message();
    EXPECT_EQ(editor.ui.Option5->isChecked(), c.audio_per_frame);
    EXPECT_EQ(editor.ui.Option4->isChecked(), !c.audio_per_frame);
    // With one track for the story its picker and its box are enabled.
    EXPECT_EQ(editor.ui.Command12->isEnabled(), !c.audio_per_frame);
    EXPECT_EQ(editor.ui.Text7->isEnabled(), !c.audio_per_frame);
    EXPECT_EQ(Text(editor.ui.Text7), c.feature_audio);
    // Each combo is checked against the case's shown_ index, which the case gives apart from the
    // stored one.
    EXPECT_EQ(editor.ui.Combo2->currentIndex(), c.shown_minutes);
    EXPECT_EQ(editor.ui.Combo3->currentIndex(), c.shown_seconds);
    EXPECT_EQ(editor.ui.Combo1->currentIndex(), c.shown_frame_seconds);
    EXPECT_EQ(ListItems(*editor.form), (std::vector<std::string>{"Frame Number 1", "Intro", "Frame Number 3"}));
    EXPECT_EQ(editor.form->listIndex(), -1);
    EXPECT_EQ(editor.form->editor().currentFrame(), 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, ReadConfigurationTest, ::testing::ValuesIn(kReadConfigurations), ByWhat());

// A missing file leaves the fresh window's defaults: an empty list, Option5 checked and Combo1 at
// 4.
TEST(ReadConfiguration, AMissingFileChangesNoControl) {
    EditorWindow editor;
    const StoryFileRead read = editor.form->ReadConfiguration(editor.app.str() + "/none.ini");
    EXPECT_FALSE(read.outcome.ok());
    EXPECT_EQ(editor.ui.List1->count(), 0);
    EXPECT_TRUE(editor.ui.Option5->isChecked());
    EXPECT_EQ(editor.ui.Combo1->currentIndex(), 4);
}

TEST(ReadConfiguration, AFileCutShortShowsWhatWasRead) {
    EditorWindow editor;
    StoryDocument story = DefaultStory("", 3);
    story.AudioPerFrame = false;
    story.FeatureAudioFile = "song.wav";
    story.FrameSecondsIndex = 9;
    std::string bytes = WriteStoryFile(story).bytes;
    // Keep the header, frame 1, frame 2 and five lines of frame 3.
    std::size_t cut = 0;
    // Each pass moves cut just past the next CRLF; 9 + 20 x 2 + 5 = 54 passes keep the header, two
    // whole frames and five lines of the third.
    for (int line = 0; line < 9 + 20 * 2 + 5; ++line) cut = bytes.find("\r\n", cut) + 2;
    bytes.resize(cut);
    const std::string path = editor.app.str() + "/story.ini";
    WriteBytes(path, bytes);

    EXPECT_FALSE(editor.form->ReadConfiguration(path).outcome.ok());

    EXPECT_TRUE(editor.ui.Option4->isChecked());
    EXPECT_EQ(editor.ui.Combo1->currentIndex(), 9);
    EXPECT_EQ(ListItems(*editor.form), (std::vector<std::string>{"Frame Number 1", "Frame Number 2"}));
    // The audio track's name is shown only once the whole file was read.
    EXPECT_EQ(Text(editor.ui.Text7), "");
}

TEST(ReadConfiguration, ABadNumberInTheHeaderStopsBeforeTheLists) {
    EditorWindow editor;
    StoryDocument story = DefaultStory("", 2);
    story.AudioPerFrame = false;
    std::string bytes = WriteStoryFile(story).bytes;
    // The 7 bytes replaced are the CRLF, " 0 " and the next CRLF, so the file keeps the same
    // number of lines.
    const std::size_t minutes = bytes.find("\r\n 0 \r\n");  // line 5, the clip minutes
    bytes.replace(minutes, 7, "\r\nabc\r\n");
    const std::string path = editor.app.str() + "/story.ini";
    WriteBytes(path, bytes);

    EXPECT_FALSE(editor.form->ReadConfiguration(path).outcome.ok());

    EXPECT_TRUE(editor.ui.Option4->isChecked());  // line 3 was read
    EXPECT_EQ(editor.ui.Combo2->currentIndex(), 0);
    EXPECT_EQ(editor.ui.Combo1->currentIndex(), 4);
    EXPECT_EQ(editor.ui.List1->count(), 0);
}

}  // namespace
}  // namespace lorvane::testing
