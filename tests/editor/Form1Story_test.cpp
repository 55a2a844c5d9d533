// SAVE of the story held in memory, and reading a story file into the window.
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

#include "Controls.h"
#include "EditorFixture.h"
#include "StoryFile.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

StoryDocument StoryOf(const std::string& title, int frames) {
    StoryDocument story;
    story.Title = title;
    story.FrameCount = static_cast<std::int16_t>(frames);
    for (int n = 1; n <= frames; ++n) story.frame(n) = NewFrame(n);
    return story;
}

int Lines(const std::string& bytes) {
    int count = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++count;
    return count;
}

std::vector<std::string> ListItems(const Form1& form) {
    std::vector<std::string> items;
    for (int i = 0; i < form.List1->count(); ++i) items.push_back(form.List1->item(i)->text().toStdString());
    return items;
}

// A window holding a story in memory whose frame list shows its frames, with
// the story's folders made, as NEW or OPEN leave it.
class SaveTest : public ::testing::Test {
protected:
    void Hold(const StoryDocument& story, bool make_folders = true) {
        editor.form->story() = story;
        for (int n = 1; n <= story.FrameCount; ++n)
            editor.form->List1->addItem(QString::fromStdString(story.frame(n).Name));
        if (make_folders) fs::create_directories(Ini(story.Title).parent_path());
    }
    fs::path Ini(const std::string& title) const { return editor.Below("\\DigitalStories\\" + title + "\\swtpinst\\swtp.ini"); }
    fs::path Vbk(const std::string& title) const { return editor.Below("\\DigitalStories\\" + title + ".vbk"); }
    void ClickSave() { editor.form->Command6->click(); }

    EditorWindow editor;
};

TEST_F(SaveTest, HundredFramesGive2009LinesAndAByteIdenticalCopy) {
    Hold(StoryOf("Trip", 100));
    ClickSave();
    const std::string ini = ReadBytes(Ini("Trip"));
    EXPECT_EQ(Lines(ini), 2009);
    EXPECT_EQ(ini.size(), ini.find_last_of('\n') + 1);  // the last line ends with CR LF too
    EXPECT_EQ(ReadBytes(Vbk("Trip")), ini);
    EXPECT_TRUE(editor.services.dialogs.shown().empty());
    EXPECT_EQ(editor.form->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SaveTest, WritesTheStoryInMemoryWithTheSettingsOfTheControls) {
    StoryDocument story = StoryOf("Beach day", 2);
    story.frame(2).Kind = 2;
    story.frame(2).Duration = "0.50";
    story.FeatureAudioFile = "song.wav";
    Hold(story);
    editor.form->Option4->Select();
    editor.form->Combo2->setCurrentIndex(3);
    editor.form->Combo3->setCurrentIndex(15);
    editor.form->Combo1->setCurrentIndex(6);
    ClickSave();
    const std::string ini = ReadBytes(Ini("Beach day"));
    const std::string header =
        "======================\r\n2\r\nFalse\r\nsong.wav\r\n 3 \r\n 15 \r\n 6 \r\nFalse\r\n\r\n"
        "----------------------\r\n";
    EXPECT_EQ(ini.substr(0, header.size()), header);
    EXPECT_NE(ini.find("\r\n 2 \r\nFrame Number 2\r\n"), std::string::npos);
    EXPECT_NE(ini.find("\r\n.5\r\n6\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(Vbk("Beach day")), ini);
}

TEST_F(SaveTest, NothingIsWrittenWhenTheFrameListIsEmpty) {
    editor.form->story() = StoryOf("Trip", 3);
    fs::create_directories(Ini("Trip").parent_path());
    ClickSave();
    EXPECT_FALSE(fs::exists(Ini("Trip")));
    EXPECT_FALSE(fs::exists(Vbk("Trip")));
    EXPECT_TRUE(editor.services.dialogs.shown().empty());
    EXPECT_EQ(editor.form->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SaveTest, SaveReplacesBothFilesWhole) {
    Hold(StoryOf("Trip", 3));
    WriteBytes(Ini("Trip"), std::string(100000, 'x'));
    WriteBytes(Vbk("Trip"), "old");
    ClickSave();
    EXPECT_EQ(Lines(ReadBytes(Ini("Trip"))), 69);
    EXPECT_EQ(ReadBytes(Vbk("Trip")), ReadBytes(Ini("Trip")));
}

TEST_F(SaveTest, AMissingStoryFolderIsReportedByTheFileAndTheCopyIsKept) {
    Hold(StoryOf("Gone", 2), /*make_folders=*/false);
    WriteBytes(Vbk("Gone"), "the copy saved before");
    ClickSave();
    const auto messages = editor.services.dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(Ini("Gone").string()), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("not saved"), std::string::npos) << messages[0];
    EXPECT_EQ(ReadBytes(Vbk("Gone")), "the copy saved before");
    EXPECT_FALSE(fs::exists(Ini("Gone")));
    // The pointer is normal again before the message appears.
    EXPECT_EQ(editor.services.dialogs.shapes_at_message, std::vector<Qt::CursorShape>{Qt::ArrowCursor});
}

TEST_F(SaveTest, AReadOnlyStoryFileIsReportedAndBothOldFilesStayWhole) {
    Hold(StoryOf("Trip", 2));
    WriteBytes(Ini("Trip"), "old story file");
    WriteBytes(Vbk("Trip"), "old copy");
    fs::permissions(Ini("Trip"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ClickSave();
    const auto messages = editor.services.dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(Ini("Trip").string()), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("read-only"), std::string::npos) << messages[0];
    EXPECT_EQ(ReadBytes(Ini("Trip")), "old story file");
    EXPECT_EQ(ReadBytes(Vbk("Trip")), "old copy");
    // Nothing is left behind beside them.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Ini("Trip").parent_path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(SaveTest, ANameTheFileCannotCarryIsReportedAndNothingIsWritten) {
    StoryDocument story = StoryOf("Trip", 3);
    story.frame(3).Name = "Sun, sea";
    Hold(story);
    WriteBytes(Vbk("Trip"), "old copy");
    ClickSave();
    const auto messages = editor.services.dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Sun, sea"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("frame 3"), std::string::npos) << messages[0];
    EXPECT_FALSE(fs::exists(Ini("Trip")));
    EXPECT_EQ(ReadBytes(Vbk("Trip")), "old copy");
}

TEST_F(SaveTest, SaveThenReadThenSaveGivesTheSameBytes) {
    StoryDocument story = StoryOf("Trip", 4);
    story.frame(2).Kind = 1;
    story.frame(2).VideoFile = "clip.wmv";
    story.RunAtEnd = true;
    story.RunAtEndProgram = "\\tools\\setup.exe";
    Hold(story);
    ClickSave();
    const std::string first = ReadBytes(Ini("Trip"));

    EditorWindow other;
    other.form->story().Title = "Trip";
    fs::create_directories(other.Below("\\DigitalStories\\Trip\\swtpinst"));
    WriteBytes(other.Below("\\DigitalStories\\Trip\\swtpinst\\swtp.ini"), first);
    ASSERT_TRUE(other.form->ReadConfiguration(other.app.str() + "\\DigitalStories\\Trip\\swtpinst\\swtp.ini").ok);
    other.form->Command6->click();
    EXPECT_EQ(ReadBytes(other.Below("\\DigitalStories\\Trip\\swtpinst\\swtp.ini")), first);
    EXPECT_EQ(ReadBytes(other.Below("\\DigitalStories\\Trip.vbk")), first);
}

// ---- ReadConfiguration ----

struct ReadCase {
    const char* what;
    bool audio_per_frame;
    std::string feature_audio;
    int minutes, seconds, frame_seconds;  // as stored
    int shown_minutes, shown_seconds, shown_frame_seconds;  // the lists' selections afterwards
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class ReadConfigurationTest : public ::testing::TestWithParam<ReadCase> {
protected:
    std::string Write(const StoryDocument& story) {
        const std::string path = editor.app.str() + "/story.ini";
        WriteBytes(path, WriteStoryFile(story).bytes);
        return path;
    }
    EditorWindow editor;
};

TEST_P(ReadConfigurationTest, FillsTheStoryAndTheControls) {
    const ReadCase& c = GetParam();
    StoryDocument story = StoryOf("", 3);
    story.frame(2).Name = "Intro";
    story.AudioPerFrame = c.audio_per_frame;
    story.FeatureAudioFile = c.feature_audio;
    story.ClipMinutesIndex = static_cast<std::int16_t>(c.minutes);
    story.ClipSecondsIndex = static_cast<std::int16_t>(c.seconds);
    story.FrameSecondsIndex = static_cast<std::int16_t>(c.frame_seconds);
    editor.form->story().Title = "Kept";
    int option4_clicks = 0, option5_clicks = 0;
    QObject::connect(editor.form->Option4, &OptionButton::Click, [&] { ++option4_clicks; });
    QObject::connect(editor.form->Option5, &OptionButton::Click, [&] { ++option5_clicks; });

    const StoryFileRead read = editor.form->ReadConfiguration(Write(story));

    ASSERT_TRUE(read.ok) << read.reason;
    EXPECT_EQ(editor.form->Option5->isChecked(), c.audio_per_frame);
    EXPECT_EQ(editor.form->Option4->isChecked(), !c.audio_per_frame);
    // The option is selected as a click would, also when it was selected already.
    EXPECT_EQ(option5_clicks, c.audio_per_frame ? 1 : 0);
    EXPECT_EQ(option4_clicks, c.audio_per_frame ? 0 : 1);
    EXPECT_EQ(editor.form->Text7->text().toStdString(), c.audio_per_frame ? "" : c.feature_audio);
    EXPECT_EQ(editor.form->Combo2->currentIndex(), c.shown_minutes);
    EXPECT_EQ(editor.form->Combo3->currentIndex(), c.shown_seconds);
    EXPECT_EQ(editor.form->Combo1->currentIndex(), c.shown_frame_seconds);
    EXPECT_EQ(ListItems(*editor.form), (std::vector<std::string>{"Frame Number 1", "Intro", "Frame Number 3"}));
    EXPECT_EQ(editor.form->listIndex(), -1);
    EXPECT_EQ(editor.form->currentFrame(), 0);
    const StoryDocument& held = editor.form->story();
    EXPECT_EQ(held.Title, "Kept");
    EXPECT_EQ(held.FrameCount, 3);
    EXPECT_EQ(held.FeatureAudioFile, c.feature_audio);
    EXPECT_EQ(held.frame(2).Name, "Intro");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ReadConfigurationTest,
    ::testing::Values(ReadCase{"individual audio", true, "", 0, 0, 4, 0, 0, 4},
                      ReadCase{"one audio track", false, "song.wav", 3, 15, 9, 3, 15, 9},
                      ReadCase{"one track, no file yet", false, "", 59, 59, 59, 59, 59, 59},
                      ReadCase{"indexes that select nothing", true, "", -1, 60, 100, -1, -1, -1}));

TEST(ReadConfiguration, AddsToTheFrameListWithoutClearingIt) {
    EditorWindow editor;
    editor.form->List1->addItem(QStringLiteral("left over"));
    const std::string path = editor.app.str() + "/story.ini";
    WriteBytes(path, WriteStoryFile(StoryOf("", 1)).bytes);
    ASSERT_TRUE(editor.form->ReadConfiguration(path).ok);
    EXPECT_EQ(ListItems(*editor.form), (std::vector<std::string>{"left over", "Frame Number 1"}));
}

TEST(ReadConfiguration, ReadsAProgramPathWithBackslashesAndAnyLetterCase) {
    EditorWindow editor;
    WriteBytes(editor.Below("\\DigitalStories\\Trip\\swtpinst\\swtp.ini"), WriteStoryFile(StoryOf("", 2)).bytes);
    const StoryFileRead read = editor.form->ReadConfiguration(editor.app.str() + "\\digitalstories\\Trip\\SWTPINST\\swtp.ini");
    ASSERT_TRUE(read.ok) << read.reason;
    EXPECT_EQ(editor.form->List1->count(), 2);
}

TEST(ReadConfiguration, AMissingFileIsRefusedAndChangesNothing) {
    EditorWindow editor;
    const StoryDocument before = editor.form->story();
    const StoryFileRead read = editor.form->ReadConfiguration(editor.app.str() + "/none.ini");
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.reason.empty());
    EXPECT_EQ(editor.form->story(), before);
    EXPECT_EQ(editor.form->List1->count(), 0);
    EXPECT_TRUE(editor.form->Option5->isChecked());
    EXPECT_EQ(editor.form->Combo1->currentIndex(), 4);
}

TEST(ReadConfiguration, AFileCutShortStopsWithWhatWasRead) {
    EditorWindow editor;
    StoryDocument story = StoryOf("", 3);
    story.AudioPerFrame = false;
    story.FeatureAudioFile = "song.wav";
    story.FrameSecondsIndex = 9;
    std::string bytes = WriteStoryFile(story).bytes;
    // Keep the header, frame 1, frame 2 and five lines of frame 3.
    std::size_t cut = 0;
    for (int line = 0; line < 9 + 20 * 2 + 5; ++line) cut = bytes.find("\r\n", cut) + 2;
    bytes.resize(cut);
    const std::string path = editor.app.str() + "/story.ini";
    WriteBytes(path, bytes);

    const StoryFileRead read = editor.form->ReadConfiguration(path);

    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.reason.find("frame 3"), std::string::npos) << read.reason;
    EXPECT_TRUE(editor.form->Option4->isChecked());
    EXPECT_EQ(editor.form->Combo1->currentIndex(), 9);
    EXPECT_EQ(ListItems(*editor.form), (std::vector<std::string>{"Frame Number 1", "Frame Number 2"}));
    // The audio track's name is shown only once the whole file was read.
    EXPECT_EQ(editor.form->Text7->text().toStdString(), "");
    EXPECT_EQ(editor.form->story().FeatureAudioFile, "song.wav");
}

TEST(ReadConfiguration, ABadNumberInTheHeaderStopsBeforeTheLists) {
    EditorWindow editor;
    StoryDocument story = StoryOf("", 2);
    story.AudioPerFrame = false;
    std::string bytes = WriteStoryFile(story).bytes;
    const std::size_t minutes = bytes.find("\r\n 0 \r\n");  // line 5, the clip minutes
    bytes.replace(minutes, 7, "\r\nabc\r\n");
    const std::string path = editor.app.str() + "/story.ini";
    WriteBytes(path, bytes);

    const StoryFileRead read = editor.form->ReadConfiguration(path);

    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.line, 5);
    EXPECT_TRUE(editor.form->Option4->isChecked());  // line 3 was read
    EXPECT_EQ(editor.form->Combo2->currentIndex(), 0);
    EXPECT_EQ(editor.form->Combo1->currentIndex(), 4);
    EXPECT_EQ(editor.form->List1->count(), 0);
    EXPECT_EQ(editor.form->story().FrameCount, 2);
}

}  // namespace
}  // namespace lorvane::testing
