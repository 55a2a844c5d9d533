// The story in memory without a window: SAVE, reading a story file, NEW with
// its prompts, OPEN with its picker, and the question before a story with
// unsaved changes is dropped.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "StoryCases.h"
#include "StoryEditorFixture.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// The prompts are compared word for word with the text each shown dialog carried.
const char* const kTitlePrompt = "Enter the title of the digital story";
const char* const kCountPrompt = "Enter the number of frames for this digital story 1 - 100";
const char* const kIntroMessage = "Please select the introduction background (1024x768).";
// The message SAVE gives when no story is open; Save() returns the same text.
const char* const kNothingSaved = "Nothing was saved: no Memory is open. Create a new Memory or open one first.";

// Counts CR LF pairs, so a last line without CR LF is not counted; searching on from at + 2 keeps
// one pair from being counted twice.
int Lines(const std::string& bytes) {
    int count = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++count;
    return count;
}

// Every file and folder below a folder, with each file's bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    // Folders map to the marker <folder>, so comparing two trees catches an empty folder made or
    // removed, as well as changed bytes.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        tree[fs::relative(entry.path(), root).string()] =
            entry.is_regular_file() ? ReadBytes(entry.path()) : "<folder>";
    return tree;
}

// The exact question asked before a story with unsaved changes is dropped, with the title in
// quotes.
std::string UnsavedQuestion(const std::string& title) {
    return "The Memory \"" + title + "\" has changes that are not saved. Save them first?";
}

// ---- SAVE ----

class SaveTest : public Editing, public ::testing::Test {
protected:
    // The story file inside the story folder.
    fs::path Ini(const std::string& title) const { return Story(title, "swtpinst/swtp.ini"); }
    // The copy SAVE writes beside the story folders, named after the title.
    fs::path Vbk(const std::string& title) const { return app / "DigitalStories" / (title + ".vbk"); }
};

TEST_F(SaveTest, HundredFramesGive2009LinesAndAByteIdenticalCopy) {
    // Both files are removed first, so SAVE must create them rather than leave old ones in place.
    Open(StoryOf("Trip", 100));
    fs::remove(Ini("Trip"));
    fs::remove(Vbk("Trip"));
    EXPECT_TRUE(editor.SaveMemory());
    const std::string ini = ReadBytes(Ini("Trip"));
    // 9 header lines and 20 per frame: 9 + 20 x 100 = 2009.
    EXPECT_EQ(Lines(ini), 2009);
    EXPECT_EQ(ini.size(), ini.find_last_of('\n') + 1);  // the last line ends with CR LF too
    EXPECT_EQ(ReadBytes(Vbk("Trip")), ini);
    // A successful save shows no dialog.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(SaveTest, WritesTheStoryInMemoryWithItsSettings) {
    StoryDocument story = StoryOf("Beach day", 2);
    story.frame(2).Kind = 2;
    story.frame(2).Duration = "0.50";
    story.FeatureAudioFile = "song.wav";
    Open(story);
    // Settings changed in the editor after opening, not in the document, must reach the header.
    editor.SetAudioPerFrame(false);
    editor.SetClipMinutes(3);
    editor.SetClipSeconds(15);
    editor.SetFrameSeconds(6);
    EXPECT_TRUE(editor.SaveMemory());
    const std::string ini = ReadBytes(Ini("Beach day"));
    // Clip minutes, clip seconds and frame seconds are written with one space on each side;
    // AudioPerFrame is written as False.
    const std::string header =
        "======================\r\n2\r\nFalse\r\nsong.wav\r\n 3 \r\n 15 \r\n 6 \r\nFalse\r\n\r\n"
        "----------------------\r\n";
    EXPECT_EQ(ini.substr(0, header.size()), header);
    // Frame 2's Kind of 2 is written padded as " 2 ", just before its name.
    EXPECT_NE(ini.find("\r\n 2 \r\nFrame Number 2\r\n"), std::string::npos);
    // The duration given as 0.50 is written as .5.
    EXPECT_NE(ini.find("\r\n.5\r\n6\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(Vbk("Beach day")), ini);
}

TEST_F(SaveTest, WithNoStoryOpenNothingIsWrittenAndTheUserIsToldSo) {
    EXPECT_FALSE(editor.SaveMemory());
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{kNothingSaved});
    // The DigitalStories folder stays empty.
    EXPECT_TRUE(fs::is_empty(app / "DigitalStories"));
}

TEST_F(SaveTest, SaveReplacesBothFilesWhole) {
    Open(StoryOf("Trip", 3));
    // An old story file far longer than the new one; only a file replaced whole shrinks to 9 + 20
    // x 3 = 69 lines.
    WriteBytes(Ini("Trip"), std::string(100000, 'x'));
    WriteBytes(Vbk("Trip"), "old");
    EXPECT_TRUE(editor.SaveMemory());
    EXPECT_EQ(Lines(ReadBytes(Ini("Trip"))), 69);
    EXPECT_EQ(ReadBytes(Vbk("Trip")), ReadBytes(Ini("Trip")));
}

TEST_F(SaveTest, AMissingStoryFolderIsReportedByTheFileAndTheCopyIsKept) {
    Open(StoryOf("Gone", 2));
    // With the story folder gone, the story file cannot be created.
    fs::remove_all(app / "DigitalStories/Gone");
    WriteBytes(Vbk("Gone"), "the copy saved before");
    EXPECT_FALSE(editor.SaveMemory());
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(Ini("Gone").string()), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("not saved"), std::string::npos) << messages[0];
    // The copy keeps its old bytes, so SAVE does not write the copy once the story file fails.
    EXPECT_EQ(ReadBytes(Vbk("Gone")), "the copy saved before");
    EXPECT_FALSE(fs::exists(Ini("Gone")));
}

TEST_F(SaveTest, AReadOnlyStoryFileIsReportedAndBothOldFilesStayWhole) {
    Open(StoryOf("Trip", 2));
    editor.SelectFrame(2);
    editor.SetDuration("9");
    WriteBytes(Ini("Trip"), "old story file");
    WriteBytes(Vbk("Trip"), "old copy");
    // Read-only for everyone, so writing the story file fails.
    fs::permissions(Ini("Trip"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(editor.SaveMemory());
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(Ini("Trip").string()), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("read-only"), std::string::npos) << messages[0];
    EXPECT_EQ(ReadBytes(Ini("Trip")), "old story file");
    EXPECT_EQ(ReadBytes(Vbk("Trip")), "old copy");
    // Nothing is left behind beside them, and the story still counts as changed.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(Ini("Trip").parent_path()))
        files += entry.path().extension() == ".ini" || entry.path().string().find(".saving-") != std::string::npos;
    EXPECT_EQ(files, 1);
    // A failed save leaves the story marked as changed.
    EXPECT_TRUE(editor.Modified());
}

// A name typed with a comma is refused when it is typed; should a story hold
// one all the same, SAVE names it and writes nothing.
TEST_F(SaveTest, ANameTheFileCannotCarryIsReportedAndNothingIsWritten) {
    // The document is built directly, since the editor refuses a comma when the name is typed.
    StoryDocument story = StoryOf("Trip", 3);
    story.frame(3).Name = "Sun, sea";
    fs::create_directories(Ini("Trip").parent_path());
    WriteBytes(Vbk("Trip"), "old copy");
    // SaveStory is called directly with the document, its frame count of 3 and the folders of its
    // title, without going through the editor.
    const SaveReport report = SaveStory(story, 3, OpenStoryFolders::Resolve(app.str(), story.Title));
    EXPECT_EQ(report.status, SaveStatus::DoesNotFit);
    EXPECT_NE(report.message.find("Sun, sea"), std::string::npos) << report.message;
    EXPECT_NE(report.message.find("frame 3"), std::string::npos) << report.message;
    // The story folder exists, yet no story file is made and the copy keeps its old bytes.
    EXPECT_FALSE(fs::exists(Ini("Trip")));
    EXPECT_EQ(ReadBytes(Vbk("Trip")), "old copy");
}

TEST_F(SaveTest, SaveThenReadThenSaveGivesTheSameBytes) {
    StoryDocument story = StoryOf("Trip", 4);
    story.frame(2).Kind = 1;
    story.frame(2).VideoFile = "clip.wmv";
    story.RunAtEnd = true;
    story.RunAtEndProgram = "\\tools\\setup.exe";
    Open(story);
    ASSERT_TRUE(editor.SaveMemory());
    const std::string first = ReadBytes(Ini("Trip"));

    // A second, separate Editing reads the first save's bytes and writes them again.
    Editing other;
    // Put makes the Trip story on disk; its file is then replaced with the first save's bytes
    // before OpenAgain reads it.
    other.Put(StoryOf("Trip", 1));
    WriteBytes(other.Story("Trip", "swtpinst/swtp.ini"), first);
    other.OpenAgain("Trip");
    ASSERT_TRUE(other.editor.SaveMemory());
    EXPECT_EQ(ReadBytes(other.Story("Trip", "swtpinst/swtp.ini")), first);
    EXPECT_EQ(ReadBytes(other.app / "DigitalStories/Trip.vbk"), first);
}

// ---- ReadConfiguration ----

class ReadConfigurationTest : public Editing, public ::testing::TestWithParam<ReadConfigurationCase> {
protected:
    // Writes any bytes to story.ini at the top of the install folder and returns that path for
    // ReadConfiguration.
    std::string Write(const std::string& bytes) {
        const std::string path = app.str() + "/story.ini";
        WriteBytes(path, bytes);
        return path;
    }
};

TEST_P(ReadConfigurationTest, FillsTheStoryAndTheFrameList) {
    const ReadConfigurationCase& c = GetParam();
    // The story file holds no title, so the title stays empty after the read.
    StoryDocument story = StoryOf("", 3);
    story.frame(2).Name = "Intro";
    story.AudioPerFrame = c.audio_per_frame;
    story.FeatureAudioFile = c.feature_audio;
    story.ClipMinutesIndex = static_cast<std::int16_t>(c.minutes);
    story.ClipSecondsIndex = static_cast<std::int16_t>(c.seconds);
    story.FrameSecondsIndex = static_cast<std::int16_t>(c.frame_seconds);

    Changes changes;
    // WriteStoryFile makes the bytes in memory; ReadConfiguration reports the window parts to
    // redraw through the Changes pointer.
    const StoryFileRead read = editor.ReadConfiguration(Write(WriteStoryFile(story).bytes), &changes);

    ASSERT_TRUE(read.outcome.ok()) << read.outcome.message();
    const StoryDocument& held = editor.story();
    EXPECT_EQ(held.AudioPerFrame, c.audio_per_frame);
    // The list indices shown can differ from the ones written; each case gives both.
    EXPECT_EQ(held.ClipMinutesIndex, c.shown_minutes);
    EXPECT_EQ(held.ClipSecondsIndex, c.shown_seconds);
    EXPECT_EQ(held.FrameSecondsIndex, c.shown_frame_seconds);
    EXPECT_EQ(editor.frameList(), (std::vector<std::string>{"Frame Number 1", "Intro", "Frame Number 3"}));
    // Reading selects no frame: the list has no selection and no frame is current.
    EXPECT_EQ(editor.listSelection(), -1);
    EXPECT_EQ(editor.currentFrame(), 0);
    EXPECT_EQ(held.Title, "");
    EXPECT_EQ(held.FrameCount, 3);
    EXPECT_EQ(held.FeatureAudioFile, c.feature_audio);
    EXPECT_EQ(held.frame(2).Name, "Intro");
    // The window shows the option, the lists, the frames and the track box.
    for (Changes::Part part : {Changes::AudioOption, Changes::ListSettings, Changes::FrameList, Changes::TrackBox})
        EXPECT_TRUE(changes.Has(part)) << part;
}

INSTANTIATE_TEST_SUITE_P(Settings, ReadConfigurationTest, ::testing::ValuesIn(kReadConfigurations), ByWhat());

// The frame list is the story's frames: a second file read replaces the
// frames of the first, in the list as in memory.
TEST_F(ReadConfigurationTest, TheFrameListShowsTheFramesOfTheStoryRead) {
    // A one-frame story named Harbour, then a two-frame story read over it.
    StoryDocument first = StoryOf("", 1);
    first.frame(1).Name = "Harbour";
    ASSERT_TRUE(editor.ReadConfiguration(Write(WriteStoryFile(first).bytes)).outcome.ok());
    EXPECT_EQ(editor.frameList(), (std::vector<std::string>{"Harbour"}));
    ASSERT_TRUE(editor.ReadConfiguration(Write(WriteStoryFile(StoryOf("", 2)).bytes)).outcome.ok());
    EXPECT_EQ(editor.frameList(), (std::vector<std::string>{"Frame Number 1", "Frame Number 2"}));
    // The list matches the names of the frames in memory.
    EXPECT_EQ(editor.frameList(), Names(editor.story()));
}

TEST_F(ReadConfigurationTest, ReadsAProgramPathWithBackslashesAndAnyLetterCase) {
    WriteBytes(app / "DigitalStories/Trip/swtpinst/swtp.ini", WriteStoryFile(StoryOf("", 2)).bytes);
    // A path written with backslashes and other letter case still finds the file written with
    // forward slashes.
    const StoryFileRead read = editor.ReadConfiguration(app.str() + "\\digitalstories\\Trip\\SWTPINST\\swtp.ini");
    ASSERT_TRUE(read.outcome.ok()) << read.outcome.message();
    EXPECT_EQ(editor.frameList().size(), 2u);
}

TEST_F(ReadConfigurationTest, AMissingFileIsRefusedAndChangesNothing) {
    // The editor's start state, which a failed read must leave untouched.
    const StoryDocument before = editor.story();
    const StoryFileRead read = editor.ReadConfiguration(app.str() + "/none.ini");
    EXPECT_FALSE(read.outcome.ok());
    EXPECT_FALSE(read.outcome.message().empty());
    EXPECT_EQ(editor.story(), before);
    EXPECT_TRUE(editor.frameList().empty());
    // AudioPerFrame true and FrameSecondsIndex 4 are the start values.
    EXPECT_TRUE(editor.story().AudioPerFrame);
    EXPECT_EQ(editor.story().FrameSecondsIndex, 4);
}

TEST_F(ReadConfigurationTest, AFileCutShortStopsWithWhatWasRead) {
    StoryDocument story = StoryOf("", 3);
    story.AudioPerFrame = false;
    story.FeatureAudioFile = "song.wav";
    story.FrameSecondsIndex = 9;
    std::string bytes = WriteStoryFile(story).bytes;
    // Keep the header, frame 1, frame 2 and five lines of frame 3.
    std::size_t cut = 0;
    // 9 header lines, 20 for each of frames 1 and 2, and 5 of frame 3, so 54 whole lines are kept;
    // each pass moves past one CR LF.
    for (int line = 0; line < 9 + 20 * 2 + 5; ++line) cut = bytes.find("\r\n", cut) + 2;
    bytes.resize(cut);

    Changes changes;
    const StoryFileRead read = editor.ReadConfiguration(Write(bytes), &changes);

    EXPECT_FALSE(read.outcome.ok());
    // The message names the frame where reading stopped.
    EXPECT_NE(read.outcome.message().find("frame 3"), std::string::npos) << read.outcome.message();
    EXPECT_FALSE(editor.story().AudioPerFrame);
    EXPECT_EQ(editor.story().FrameSecondsIndex, 9);
    EXPECT_EQ(editor.frameList(), (std::vector<std::string>{"Frame Number 1", "Frame Number 2"}));
    // FrameCount counts only the frames read whole.
    EXPECT_EQ(editor.story().FrameCount, 2);
    // The audio track's name is shown only once the whole file was read.
    EXPECT_FALSE(changes.Has(Changes::TrackBox));
    // The track name is held in memory although the window is not told to show it.
    EXPECT_EQ(editor.story().FeatureAudioFile, "song.wav");
}

TEST_F(ReadConfigurationTest, ABadNumberInTheHeaderStopsBeforeTheLists) {
    StoryDocument story = StoryOf("", 2);
    story.AudioPerFrame = false;
    std::string bytes = WriteStoryFile(story).bytes;
    // The first " 0 " line comes after the empty feature-audio line, so this finds the CR LF
    // before the fifth line; the 7-character replacement keeps the length.
    const std::size_t minutes = bytes.find("\r\n 0 \r\n");  // line 5, the clip minutes
    bytes.replace(minutes, 7, "\r\nabc\r\n");

    Changes changes;
    const StoryFileRead read = editor.ReadConfiguration(Write(bytes), &changes);

    EXPECT_FALSE(read.outcome.ok());
    // read.line gives the 1-based line that failed.
    EXPECT_EQ(read.line, 5);
    EXPECT_FALSE(editor.story().AudioPerFrame);  // line 3 was read
    EXPECT_TRUE(changes.Has(Changes::AudioOption));
    // The header is applied line by line: the option from the third line was shown, and the list
    // settings from the fifth line on were not.
    EXPECT_FALSE(changes.Has(Changes::ListSettings));
    EXPECT_EQ(editor.story().ClipMinutesIndex, 0);
    EXPECT_EQ(editor.story().FrameSecondsIndex, 4);
    EXPECT_TRUE(editor.frameList().empty());
    // The story keeps the frames read whole: none.
    EXPECT_EQ(editor.story().FrameCount, 0);
}

// ---- NEW ----

class NewStoryTest : public Editing, public ::testing::Test {
protected:
    // Every NEW test needs an introduction background of 1024 by 768 pixels on disk.
    NewStoryTest() { WritePicture(intro, 1024, 768); }
    // The answers of one NEW that goes through: title, introduction background, frame count.
    void AnswerNew(const std::string& title, const std::string& frames, const fs::path& picture) {
        // Queued in the order NEW asks: title, then the background picker, then the frame count;
        // the message between them needs no answer.
        dialogs.QueueInput(title);
        dialogs.QueueFile(picture.string());
        dialogs.QueueInput(frames);
    }
    std::string StoryFile(const std::string& title) { return ReadBytes(Story(title, "swtpinst/swtp.ini")); }

    // The background sits in the install folder's backgrounds folder, which becomes the picker's
    // start folder.
    fs::path intro = app / "Elements/Graphics/Backgrounds/Dusk.jpg";
};

TEST_F(NewStoryTest, MakesTheStoryOnDiskAndShowsFrameOne) {
    // Pages in DigitalStories, in either letter case, are copied into the new story's swtpinst
    // folder.
    WriteBytes(app / "DigitalStories/page.html", "<p>page</p>");
    WriteBytes(app / "DigitalStories/OTHER.HTML", "<p>other</p>");
    AnswerNew("Beach day", "3", intro);

    const Changes changes = editor.New();

    // The dialogs, in order.
    const auto& shown = dialogs.shown();
    // Four dialogs: the title, the message about the background, the picker and the frame count.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].kind, "input");
    EXPECT_EQ(shown[0].text, kTitlePrompt);
    EXPECT_EQ(shown[1].kind, "message");
    EXPECT_EQ(shown[1].text, kIntroMessage);
    EXPECT_EQ(shown[2].kind, "open");
    // The open dialog's recorded text joins title, filter label, pattern and start folder with |.
    EXPECT_EQ(shown[2].text, "Open|All Files (*.jpg)|*.jpg|" + intro.parent_path().string());
    EXPECT_EQ(shown[3].kind, "input");
    EXPECT_EQ(shown[3].text, kCountPrompt);
    EXPECT_TRUE(dialogs.unexpected().empty());

    // The first story file: the header and three default frames with bare Kind lines.
    std::string expected = "======================\r\n3\r\nTrue\r\n\r\n 0 \r\n 0 \r\n 4 \r\nFalse\r\n\r\n";
    // Each default frame block is the 20 lines shown, with the frame number n in its name and in
    // its background file name.
    for (int n = 1; n <= 3; ++n)
        expected += "----------------------\r\n0\r\nFrame Number " + std::to_string(n) +
                    "\r\n\\\r\nnone\r\n480\r\n360\r\n5\r\n6\r\n\\\r\nV00" + std::to_string(n) +
                    "BG1024.jpg\r\nnone\r\n1\r\n100\r\n100\r\n100\r\n100\r\n100\r\n0\r\nnosound\r\n";
    EXPECT_EQ(StoryFile("Beach day"), expected);
    // NEW writes no copy file.
    EXPECT_FALSE(fs::exists(app / "DigitalStories/Beach day.vbk"));

    // The folders, the background copies of the introduction background and the pages.
    for (const char* folder : {"videos", "swtpinst", "Audio", "BurnFolder", "BurnFolder/lorvane"})
        EXPECT_TRUE(fs::is_directory(Story("Beach day", folder))) << folder;
    const std::string picture = ReadBytes(intro);
    // Each frame gets two byte-for-byte copies of the introduction background, BG1024 and BG800; a
    // frame beyond the count gets none.
    for (const char* copy :
         {"V001BG1024.jpg", "V002BG1024.jpg", "V003BG1024.jpg", "V001BG800.jpg", "V002BG800.jpg", "V003BG800.jpg"})
        EXPECT_EQ(ReadBytes(Story("Beach day", std::string("swtpinst/") + copy)), picture) << copy;
    EXPECT_FALSE(fs::exists(Story("Beach day", "swtpinst/V004BG1024.jpg")));
    EXPECT_EQ(ReadBytes(Story("Beach day", "swtpinst/page.html")), "<p>page</p>");
    EXPECT_EQ(ReadBytes(Story("Beach day", "swtpinst/OTHER.HTML")), "<p>other</p>");

    // The editor: the title, the frames, frame 1 selected and shown, no end program.
    EXPECT_TRUE(editor.editing());
    EXPECT_EQ(editor.titleCaption(), "Beach day");
    EXPECT_EQ(editor.frameList(), (std::vector<std::string>{"Frame Number 1", "Frame Number 2", "Frame Number 3"}));
    EXPECT_EQ(editor.listSelection(), 0);
    EXPECT_EQ(editor.currentFrame(), 1);
    EXPECT_EQ(editor.kindOption(), FrameKind::Background);
    EXPECT_FALSE(editor.story().RunAtEnd);
    // The end-program box shows a sample path although RunAtEnd is off.
    EXPECT_EQ(editor.endProgramText(), "\\example path\\setup.exe");
    EXPECT_EQ(editor.introBackgroundPath(), intro.string());
    EXPECT_EQ(editor.BackgroundHostPath(), Story("Beach day", "swtpinst/V001BG1024.jpg").string());
    // A story just made counts as saved.
    EXPECT_FALSE(editor.Modified());
    for (Changes::Part part : {Changes::Title, Changes::Editing, Changes::FrameList, Changes::Selection,
                               Changes::FrameShown, Changes::EndProgram, Changes::TrackBox})
        EXPECT_TRUE(changes.Has(part)) << part;
}

TEST_F(NewStoryTest, TheFrameCountPromptComesBackUntilAWholeNumberFromOneToAHundred) {
    dialogs.QueueInput("Loop");
    dialogs.QueueFile(intro.string());
    // Zero, over a hundred, negative, a word and a fraction are each refused without a message;
    // then " 7 " is taken with its spaces trimmed.
    for (const char* wrong : {"0", "101", "-5", "abc", "2.5"}) dialogs.QueueInput(wrong);
    dialogs.QueueInput(" 7 ");

    editor.New();

    int prompts = 0;
    for (const auto& s : dialogs.shown()) prompts += s.text == kCountPrompt ? 1 : 0;
    // Six prompts: five refused answers and the accepted one.
    EXPECT_EQ(prompts, 6);
    EXPECT_TRUE(dialogs.messages() == std::vector<std::string>{kIntroMessage});  // a wrong count is never reported
    EXPECT_EQ(editor.frameList().size(), 7u);
    // 27 bytes: 22 equals signs, CR LF, 7, CR LF.
    EXPECT_EQ(StoryFile("Loop").substr(0, 27), "======================\r\n7\r\n");
}

TEST_F(NewStoryTest, ANewStoryAfterAnotherKeepsItsAudioSettings) {
    StoryDocument before = StoryOf("Concert", 2);
    before.AudioPerFrame = false;
    before.FeatureAudioFile = "song.wav";
    before.ClipMinutesIndex = 3;
    before.ClipSecondsIndex = 15;
    before.FrameSecondsIndex = 9;
    before.RunAtEnd = true;
    before.RunAtEndProgram = "\\tools\\setup.exe";
    // The previous story is unchanged, so NEW asks no question before dropping it.
    Open(before);
    AnswerNew("Encore", "1", intro);

    const Changes changes = editor.New();

    const std::string header =
        "======================\r\n1\r\nFalse\r\nsong.wav\r\n 3 \r\n 15 \r\n 9 \r\nFalse\r\n\r\n-----";
    EXPECT_EQ(StoryFile("Encore").substr(0, header.size()), header);
    EXPECT_FALSE(editor.story().AudioPerFrame);
    EXPECT_EQ(editor.story().FeatureAudioFile, "song.wav");
    EXPECT_TRUE(changes.Has(Changes::TrackBox));
    EXPECT_EQ(editor.story().FrameSecondsIndex, 9);
    // The new story runs no program at the end.
    EXPECT_FALSE(editor.story().RunAtEnd);
    EXPECT_EQ(editor.endProgramText(), "\\example path\\setup.exe");
}

TEST_F(NewStoryTest, YesToReplacingAStoryWritesItsStoryFileAndBackgroundsAnew) {
    // Trip exists on disk with 5 frames; typing its title makes NEW ask whether to replace it, and
    // the answer is yes.
    Put(StoryOf("Trip", 5));
    WriteBytes(Story("Trip", "swtpinst/V001BG1024.jpg"), "old picture");
    WriteBytes(Story("Trip", "videos/clip.wmv"), "a video");
    dialogs.QueueInput("Trip");
    dialogs.QueueYesNo(true);
    dialogs.QueueFile(intro.string());
    dialogs.QueueInput("2");

    editor.New();

    EXPECT_EQ(StoryFile("Trip").substr(0, 27), "======================\r\n2\r\n");
    EXPECT_EQ(ReadBytes(Story("Trip", "swtpinst/V001BG1024.jpg")), ReadBytes(intro));
    // Files NEW does not write, such as videos, stay in place.
    EXPECT_EQ(ReadBytes(Story("Trip", "videos/clip.wmv")), "a video");
    EXPECT_EQ(editor.frameList().size(), 2u);
}

TEST_F(NewStoryTest, CancellingTheBackgroundLeavesTheFramesWithoutPictures) {
    dialogs.QueueInput("Bare");
    // The picker is cancelled, and this fresh editor knows no earlier background.
    dialogs.QueueCancelFile();
    dialogs.QueueInput("2");

    editor.New();

    EXPECT_EQ(editor.introBackgroundPath(), "");
    EXPECT_FALSE(fs::exists(Story("Bare", "swtpinst/V001BG1024.jpg")));
    // The story file still names each frame's background file, although none was copied.
    EXPECT_NE(StoryFile("Bare").find("V002BG1024.jpg"), std::string::npos);
    EXPECT_EQ(editor.frameList().size(), 2u);
    EXPECT_EQ(editor.titleCaption(), "Bare");
    // Frame 1 is selected, its picture missing; nothing is said about it.
    EXPECT_EQ(editor.currentFrame(), 1);
    EXPECT_TRUE(dialogs.messages() == std::vector<std::string>{kIntroMessage});
}

TEST_F(NewStoryTest, ALaterNewWithoutAPickedBackgroundUsesTheOneBefore) {
    // The first NEW keeps its background; the second, with the picker cancelled, copies it again.
    AnswerNew("First", "1", intro);
    editor.New();
    dialogs.QueueInput("Second");
    dialogs.QueueCancelFile();
    dialogs.QueueInput("1");
    editor.New();
    EXPECT_EQ(ReadBytes(Story("Second", "swtpinst/V001BG1024.jpg")), ReadBytes(intro));
}

TEST_F(NewStoryTest, AnUnsafeTitleIsRefusedAndThePromptComesAgain) {
    // A picture of the whole install folder before NEW.
    const auto tree_before = Tree(app.path());
    // Each title holds something the folder name cannot: a slash, only dots, a backslash, a
    // trailing dot, a question mark. After five refusals the sixth prompt is cancelled.
    for (const char* title : {"../../escaped", "..", "a\\b", "Trip.", "Why?"}) dialogs.QueueInput(title);
    dialogs.QueueInput(std::nullopt);

    EXPECT_TRUE(editor.New().None());

    const auto messages = dialogs.messages();
    // Each refusal names the character or form that made the title unusable.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_NE(messages[0].find("\"/\""), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("\"..\""), std::string::npos) << messages[1];
    EXPECT_NE(messages[2].find("\"\\\""), std::string::npos) << messages[2];
    EXPECT_NE(messages[3].find("dot"), std::string::npos) << messages[3];
    EXPECT_NE(messages[4].find("\"?\""), std::string::npos) << messages[4];
    int prompts = 0;
    for (const auto& s : dialogs.shown()) prompts += s.text == kTitlePrompt ? 1 : 0;
    EXPECT_EQ(prompts, 6);
    // Nothing was made or touched, inside the install folder or beside it.
    EXPECT_EQ(Tree(app.path()), tree_before);
    // The first title would reach a folder beside the install folder; nothing is made there.
    EXPECT_FALSE(fs::exists(app.path().parent_path() / "escaped"));
    // The caption still asks for New or Open.
    EXPECT_EQ(editor.titleCaption(), "Select New or Open existing");
    EXPECT_EQ(editor.story().Title, "");
}

TEST_F(NewStoryTest, ARefusedTitleCanBeMended) {
    // The colon title is refused; AnswerNew then queues a usable title with the rest of the
    // answers.
    dialogs.QueueInput("Trip: day 1");
    AnswerNew("Trip day 1", "1", intro);
    editor.New();
    EXPECT_EQ(dialogs.messages().size(), 2u);  // the refusal and the introduction background
    EXPECT_EQ(editor.titleCaption(), "Trip day 1");
    EXPECT_EQ(editor.frameList().size(), 1u);
}

// ---- NEW and OPEN put the editor back ----

class PutBackTest : public NewStoryTest {
protected:
    // A story open in the editor, as the user left it: frame 2 selected.
    void OpenTrip() {
        // Trip with frame 2 renamed, audio per frame off, a track and a frame-seconds index of 2.
        // It is opened with frame 2 selected.
        StoryDocument trip = StoryOf("Trip", 3);
        trip.frame(2).Name = "Harbour";
        trip.AudioPerFrame = false;
        trip.FeatureAudioFile = "song.wav";
        trip.FrameSecondsIndex = 2;
        Open(trip);
        Select(2);
        // Clearing the dialog record makes later counts start with the NEW or OPEN under test.
        dialogs.Clear();
        // Tree and story are taken after opening, so ExpectNothingChanged compares against the
        // story as the user left it.
        tree_before = Tree(app.path());
        story_before = editor.story();
    }
    void ExpectNothingChanged(const Changes& changes) {
        // On failure the reported parts are printed.
        EXPECT_TRUE(changes.None()) << changes.parts();
        EXPECT_EQ(Tree(app.path()), tree_before);
        EXPECT_EQ(editor.story(), story_before);
        EXPECT_EQ(editor.titleCaption(), "Trip");
        EXPECT_EQ(editor.frameList(), (std::vector<std::string>{"Frame Number 1", "Harbour", "Frame Number 3"}));
        // Frame 2 is list row 1: rows count from 0, frames from 1.
        EXPECT_EQ(editor.listSelection(), 1);
        EXPECT_EQ(editor.currentFrame(), 2);
        // OpenTrip never picked a background, so this stays empty.
        EXPECT_EQ(editor.introBackgroundPath(), "");
        EXPECT_FALSE(editor.Modified());
    }
    std::map<std::string, std::string> tree_before;
    StoryDocument story_before;
};

TEST_F(PutBackTest, CancellingTheTitleChangesNothing) {
    OpenTrip();
    dialogs.QueueInput(std::nullopt);
    ExpectNothingChanged(editor.New());
    // Only the title prompt was shown.
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(PutBackTest, AnEmptyTitleChangesNothing) {
    OpenTrip();
    dialogs.QueueInput("");
    ExpectNothingChanged(editor.New());
}

TEST_F(PutBackTest, NoToReplacingAStoryChangesNothing) {
    OpenTrip();
    // Titles match without regard to letter case, so "trip" is the open story Trip.
    dialogs.QueueInput("trip");  // the same story, in other letters
    dialogs.QueueYesNo(false);
    ExpectNothingChanged(editor.New());
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].kind, "question");
    // The question quotes the title as typed.
    EXPECT_NE(dialogs.shown()[1].text.find("\"trip\""), std::string::npos) << dialogs.shown()[1].text;
}

// Abandoning the frame-count prompt puts the editor back as cancelling the
// title does, and removes the empty folders NEW made for the new title.
TEST_F(PutBackTest, AbandoningTheFrameCountPutsTheEditorBack) {
    OpenTrip();
    dialogs.QueueInput("Holiday");
    dialogs.QueueFile(intro.string());
    // The count is cancelled after the title and background were given.
    dialogs.QueueInput(std::nullopt);

    ExpectNothingChanged(editor.New());

    // The Holiday folders NEW made are removed.
    EXPECT_FALSE(fs::exists(app / "DigitalStories/Holiday"));
    EXPECT_EQ(editor.story().Title, "Trip");
    // SAVE writes the story that was open into its own files.
    editor.SelectFrame(3);
    editor.SetDuration("8");
    ASSERT_TRUE(editor.SaveMemory());
    // Frame 3's block with its duration of 8 shows SAVE wrote Trip's file, not Holiday's.
    EXPECT_NE(
        ReadBytes(Story("Trip", "swtpinst/swtp.ini")).find("\r\nFrame Number 3\r\n\\\r\nnone\r\n480\r\n360\r\n8\r\n"),
        std::string::npos);
    // No copy named after the abandoned title appears either.
    EXPECT_FALSE(fs::exists(app / "DigitalStories/Holiday.vbk"));
}

TEST_F(NewStoryTest, AbandoningTheFrameCountInAFreshEditorLeavesItInTheStartState) {
    dialogs.QueueInput("Empty");
    dialogs.QueueFile(intro.string());
    // An empty count abandons NEW just as a cancelled one does.
    dialogs.QueueInput("");
    EXPECT_TRUE(editor.New().None());
    EXPECT_FALSE(editor.editing());
    EXPECT_EQ(editor.titleCaption(), "Select New or Open existing");
    EXPECT_TRUE(editor.frameList().empty());
    EXPECT_EQ(editor.currentFrame(), 0);
    // The document equals a default one.
    EXPECT_EQ(editor.story(), StoryDocument{});
    EXPECT_FALSE(fs::exists(app / "DigitalStories/Empty"));
    // Save returns the nothing-saved message, so the editor holds no story.
    EXPECT_EQ(editor.Save().message, kNothingSaved);
}

TEST_F(PutBackTest, AStoryFileThatCannotBeWrittenIsReportedAndTheEditorIsPutBack) {
    OpenTrip();
    const fs::path ini = Story("Trip", "swtpinst/swtp.ini");
    const std::string old_bytes = ReadBytes(ini);
    // The open story's file is made read-only before NEW tries to replace it.
    fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Taken again after the permission change.
    tree_before = Tree(app.path());
    dialogs.QueueInput("Trip");
    dialogs.QueueYesNo(true);
    dialogs.QueueFile(intro.string());
    dialogs.QueueInput("4");

    const Changes changes = editor.New();

    const auto messages = dialogs.messages();
    // The introduction-background message comes first, then the failure naming the file.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find(ini.string()), std::string::npos) << messages[1];
    EXPECT_NE(messages[1].find("read-only"), std::string::npos) << messages[1];
    EXPECT_EQ(ReadBytes(ini), old_bytes);
    // A failed write puts the editor back as if NEW never ran.
    ExpectNothingChanged(changes);
}

TEST_F(PutBackTest, CancellingOpenKeepsTheFrameListAndItsSelection) {
    OpenTrip();
    dialogs.QueueCancelFile();
    ExpectNothingChanged(editor.Open());
    // SAVE writes the story on screen.
    fs::remove(Story("Trip", "swtpinst/swtp.ini"));
    EXPECT_TRUE(editor.SaveMemory());
    // WriteStoryFile of the earlier picture of the story gives the exact bytes.
    EXPECT_EQ(ReadBytes(Story("Trip", "swtpinst/swtp.ini")), WriteStoryFile(story_before).bytes);
    EXPECT_TRUE(dialogs.messages().empty());
}

// ---- OPEN ----

TEST_F(NewStoryTest, OpenShowsTheDialogAndOpensTheStoryOfThePickedCopyFile) {
    StoryDocument trip = StoryOf("Beach day", 4);
    trip.frame(1).Name = "Arrival";
    trip.frame(1).Duration = "7";
    Put(trip);
    // The picked file is the copy beside the story folders; OPEN reads the story folder of that
    // title.
    dialogs.QueueFile((app / "DigitalStories/Beach day.vbk").string());

    const Changes changes = editor.Open();

    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, "open");
    // The .vbk filter starts in DigitalStories.
    EXPECT_EQ(dialogs.shown()[0].text, "Open|All Files (*.vbk)|*.vbk|" + (app / "DigitalStories").string());
    EXPECT_EQ(editor.titleCaption(), "Beach day");
    EXPECT_EQ(editor.story().Title, "Beach day");
    EXPECT_EQ(editor.frameList(),
              (std::vector<std::string>{"Arrival", "Frame Number 2", "Frame Number 3", "Frame Number 4"}));
    EXPECT_EQ(editor.listSelection(), 0);
    EXPECT_EQ(editor.currentFrame(), 1);
    // Frame 1's fields are read whole, duration included.
    EXPECT_EQ(editor.story().frame(1).Duration, "7");
    EXPECT_EQ(editor.kindOption(), FrameKind::Background);
    EXPECT_FALSE(editor.Modified());
    for (Changes::Part part : {Changes::Title, Changes::Editing, Changes::FrameList, Changes::FrameShown,
                               Changes::EndProgram, Changes::TrackBox})
        EXPECT_TRUE(changes.Has(part)) << part;
}

TEST_F(NewStoryTest, ACopyFileElsewhereOpensTheStoryFolderOfItsTitle) {
    StoryDocument trip = StoryOf("Trip", 2);
    trip.frame(2).Name = "From the story folder";
    Put(trip);
    // The copy holds five frames, but OPEN shows the two in Trip's story folder.
    WriteBytes(app / "elsewhere/Trip.vbk", WriteStoryFile(StoryOf("Trip", 5)).bytes);
    dialogs.QueueFile((app / "elsewhere/Trip.vbk").string());
    editor.Open();
    EXPECT_EQ(editor.frameList(), (std::vector<std::string>{"Frame Number 1", "From the story folder"}));
}

class UnsafeCopyFileName : public NewStoryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnsafeCopyFileName, OpensNothingAndTouchesNothingOutsideDigitalStories) {
    Open(StoryOf("Trip", 2));
    // A story file where the unsafe title would lead, to show it is never read.
    WriteBytes(app / "swtpinst/swtp.ini", WriteStoryFile(StoryOf("x", 5)).bytes);
    const fs::path picked = app / "elsewhere" / GetParam();
    // The picked file exists, so the refusal comes from its name.
    WriteBytes(picked, "copy");
    dialogs.QueueFile(picked.string());

    EXPECT_TRUE(editor.Open().None());

    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find("cannot be opened"), std::string::npos) << dialogs.messages()[0];
    EXPECT_EQ(editor.story().Title, "Trip");
    EXPECT_EQ(editor.frameList(), (std::vector<std::string>{"Frame Number 1", "Frame Number 2"}));
    EXPECT_EQ(editor.listSelection(), 0);
    // None of the story folders OPEN makes exists at the top of the install folder or in
    // DigitalStories itself.
    for (const char* made : {"videos", "Audio", "BurnFolder", "DigitalStories/videos"})
        EXPECT_FALSE(fs::exists(app / made)) << made;
}

// Names made only of dots and the extension, and one whose backslashes would climb out of
// DigitalStories.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeCopyFileName, ::testing::Values("...vbk", "..vbk", ".vbk", "a\\..\\..\\x.vbk"));

TEST_F(NewStoryTest, OpenMakesThePartlyDeletedFoldersAgain) {
    // Put makes the full set of folders; two of them are then deleted for OPEN to make again.
    Put(StoryOf("Trip", 1));
    fs::remove_all(Story("Trip", "BurnFolder"));
    fs::remove_all(Story("Trip", "videos"));
    OpenAgain("Trip");
    EXPECT_TRUE(fs::is_directory(Story("Trip", "BurnFolder/lorvane")));
    EXPECT_TRUE(fs::is_directory(Story("Trip", "videos")));
}

class OpenEndProgramTest : public NewStoryTest, public ::testing::WithParamInterface<EndProgramCase> {};

TEST_P(OpenEndProgramTest, ShowsTheEndProgramAndKeepsTheStoredPath) {
    const EndProgramCase& c = GetParam();
    // A story with an end program was open before.
    StoryDocument before = StoryOf("Before", 1);
    before.RunAtEnd = true;
    before.RunAtEndProgram = "\\before\\setup.exe";
    // Opening a story with an end program first shows that the box is filled again from the next
    // story.
    Open(before);
    StoryDocument story = StoryOf("Trip", 2);
    story.RunAtEnd = c.run_at_end;
    story.RunAtEndProgram = c.program;
    Put(story);
    // The bytes Put wrote, compared after SAVE.
    const std::string saved = ReadBytes(Story("Trip", "swtpinst/swtp.ini"));

    OpenAgain("Trip");

    EXPECT_EQ(editor.story().RunAtEnd, c.run_at_end);
    EXPECT_EQ(editor.endProgramText(), c.shown);
    // What was stored is saved again unchanged.
    ASSERT_TRUE(editor.SaveMemory());
    EXPECT_EQ(ReadBytes(Story("Trip", "swtpinst/swtp.ini")), saved);
}

INSTANTIATE_TEST_SUITE_P(Stories, OpenEndProgramTest, ::testing::ValuesIn(kEndPrograms), ByWhat());

// ---- a story file that cannot be read ----

struct BrokenCase {
    // Printed as the case's name.
    const char* what;
    std::string bytes;        // empty: no story file at all
    std::string reason_part;  // what the message says about it
};
// gtest prints a case by its what field.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

// Keeps the first lines lines, each with its CR LF.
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

// A valid three-frame story file of 69 lines, which each case spoils in one way.
const std::string kThreeFrames = WriteStoryFile(StoryOf("Broken", 3)).bytes;

class OpenBrokenTest : public PutBackTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(OpenBrokenTest, TellsTheFileAndTheProblemAndPutsTheEditorBack) {
    const BrokenCase& c = GetParam();
    OpenTrip();
    const std::string good_bytes = ReadBytes(Story("Trip", "swtpinst/swtp.ini"));
    // The Broken story folder has only swtpinst; a failed open must add nothing more.
    fs::create_directories(Story("Broken", "swtpinst"));
    if (!c.bytes.empty()) WriteBytes(Story("Broken", "swtpinst/swtp.ini"), c.bytes);
    // The copy file is good; only the story file in the folder is broken or absent.
    WriteBytes(app / "DigitalStories/Broken.vbk", kThreeFrames);
    // Taken after the broken files are placed.
    tree_before = Tree(app.path());
    dialogs.QueueFile((app / "DigitalStories/Broken.vbk").string());

    const Changes changes = editor.Open();

    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    // The message quotes the story file's path.
    EXPECT_NE(messages[0].find("\"" + Story("Broken", "swtpinst/swtp.ini").string() + "\""), std::string::npos)
        << messages[0];
    EXPECT_NE(messages[0].find(c.reason_part), std::string::npos) << messages[0];
    // The editor is as it was: the story, its title, the frame list and the settings.
    ExpectNothingChanged(changes);
    // A later SAVE writes the good story over its own file, unchanged.
    ASSERT_TRUE(editor.SaveMemory());
    EXPECT_EQ(ReadBytes(Story("Trip", "swtpinst/swtp.ini")), good_bytes);
    // No folders were made for the story that failed to open.
    EXPECT_FALSE(fs::exists(Story("Broken", "BurnFolder")));
}

// The cases: a missing file; a cut inside frame 3 after 9 + 20 x 2 + 5 lines; a frame count of
// 101; a word on the fifth line; a word where frame 2's picture scale is read; and 4 MB of spaces
// added, so the file is over 4194304 bytes.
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

// ---- a story with unsaved changes ----

enum class Step { New, Open };
// One row: which step, the answer to the unsaved question, and what the story file and editor must
// show afterwards.
struct GuardCase {
    const char* what;
    Step step;
    Answer answer;
    bool saved;    // the changed story is in its file afterwards
    bool went_on;  // NEW or OPEN went on to the new story
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.what; }

class UnsavedChanges : public PutBackTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(UnsavedChanges, AreSavedDroppedOrKeptAsTheUserAnswers) {
    const GuardCase& c = GetParam();
    OpenTrip();
    // OpenTrip selected frame 2, so its duration changes and the story counts as modified.
    editor.SetDuration("12");
    ASSERT_TRUE(editor.Modified());
    const StoryDocument changed = editor.story();
    // Trip's file before any answer, to tell a save from no save.
    const std::string saved_before = ReadBytes(Story("Trip", "swtpinst/swtp.ini"));
    // Other exists on disk, for OPEN to pick and for NEW to replace.
    Put(StoryOf("Other", 2));
    // The unsaved question is asked first, so its answer is queued first.
    dialogs.QueueYesNoCancel(c.answer);
    if (c.step == Step::New) {
        AnswerNew("Other", "2", intro);
        // Yes to replacing the existing Other.
        dialogs.QueueYesNo(true);
        editor.New();
    } else {
        dialogs.QueueFile((app / "DigitalStories/Other.vbk").string());
        editor.Open();
    }

    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown()[0].kind, "question");
    EXPECT_EQ(dialogs.shown()[0].text, UnsavedQuestion("Trip"));
    // A yes writes the changed story exactly; no or cancel leave the old bytes.
    EXPECT_EQ(ReadBytes(Story("Trip", "swtpinst/swtp.ini")), c.saved ? WriteStoryFile(changed).bytes : saved_before);
    EXPECT_EQ(editor.story().Title, c.went_on ? "Other" : "Trip");
    // On cancel the changed story stays in memory, and no dialog after the question was shown.
    if (!c.went_on) {
        EXPECT_EQ(editor.story(), changed);
        EXPECT_EQ(dialogs.shown().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, UnsavedChanges,
                         ::testing::Values(GuardCase{"NEW, yes", Step::New, Answer::Yes, true, true},
                                           GuardCase{"NEW, no", Step::New, Answer::No, false, true},
                                           GuardCase{"NEW, cancel", Step::New, Answer::Cancel, false, false},
                                           GuardCase{"OPEN, yes", Step::Open, Answer::Yes, true, true},
                                           GuardCase{"OPEN, no", Step::Open, Answer::No, false, true},
                                           GuardCase{"OPEN, cancel", Step::Open, Answer::Cancel, false, false}));

TEST_F(PutBackTest, AStorySavedOrUnchangedIsDroppedWithoutAQuestion) {
    OpenTrip();
    // An unchanged story is dropped without a question.
    EXPECT_TRUE(editor.MayDropStory());
    editor.SetDuration("12");
    ASSERT_TRUE(editor.SaveMemory());
    EXPECT_FALSE(editor.Modified());
    EXPECT_TRUE(editor.MayDropStory());
    // Typing the time it had makes no change.
    editor.SetDuration("12.0");
    EXPECT_FALSE(editor.Modified());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PutBackTest, AYesWhoseSaveFailsGoesBack) {
    OpenTrip();
    editor.SetDuration("12");
    // Only the owner may read, so the save behind the yes fails.
    fs::permissions(Story("Trip", "swtpinst/swtp.ini"), fs::perms::owner_read);
    dialogs.QueueYesNoCancel(Answer::Yes);
    // The failed save refuses the drop, reports read-only and keeps the story modified.
    EXPECT_FALSE(editor.MayDropStory());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find("read-only"), std::string::npos);
    EXPECT_TRUE(editor.Modified());
}

// Modified is the one test of an unsaved story: the window's mark, the
// question before a story is dropped and Prep CD's offer to save first.
struct ModifiedCase {
    std::string name;
    // Empty for the unchanged case; the test calls it only when set.
    std::function<void(StoryEditor&)> change;
    bool modified;
};
void PrintTo(const ModifiedCase& c, std::ostream* os) { *os << c.name; }

class UnsavedStory : public Editing, public ::testing::TestWithParam<ModifiedCase> {};

TEST_P(UnsavedStory, ComparesWithTheStoryFileAsLastReadOrSaved) {
    Open(StoryOf("Trip", 3));
    // Frame 2 is selected so that the changes act on it.
    editor.SelectFrame(2);
    if (GetParam().change) GetParam().change(editor);
    EXPECT_EQ(editor.Modified(), GetParam().modified);
    ASSERT_TRUE(editor.SaveMemory());
    // After SAVE the story matches its file again in every case.
    EXPECT_FALSE(editor.Modified());
}

// Each case is named by its name field; a rename that is then undone compares equal to the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnsavedStory,
    ::testing::Values(ModifiedCase{"JustOpened", {}, false},
                      ModifiedCase{"FrameChanged", [](StoryEditor& e) { e.SetDuration("9"); }, true},
                      ModifiedCase{"SettingChanged", [](StoryEditor& e) { e.SetAudioPerFrame(false); }, true},
                      ModifiedCase{"SameNumberOtherText", [](StoryEditor& e) { e.SetDuration("5.0"); }, false},
                      ModifiedCase{"ChangedAndUndone",
                                   [](StoryEditor& e) {
                                       e.Rename("Harbour");
                                       e.Undo();
                                   },
                                   false}),
    [](const ::testing::TestParamInfo<ModifiedCase>& info) { return info.param.name; });

TEST(StartState, NoStoryNoFrameNothingMoving) {
    Editing editing;
    // A fresh editor: no story, no frame, nothing moving, the start caption, and a drop allowed
    // without a question.
    const StoryEditor& editor = editing.editor;
    EXPECT_EQ(editor.story(), StoryDocument{});
    EXPECT_EQ(editor.currentFrame(), 0);
    EXPECT_TRUE(editor.frameList().empty());
    EXPECT_EQ(editor.listSelection(), -1);
    EXPECT_EQ(editor.front().natural_width_twips, 0);
    EXPECT_EQ(editor.front().natural_height_twips, 0);
    EXPECT_FALSE(editor.imageMoving());
    EXPECT_FALSE(editor.videoMoving());
    EXPECT_EQ(editor.introBackgroundPath(), "");
    EXPECT_EQ(editor.titleCaption(), "Select New or Open existing");
    // The kind option starts on Video; after NEW and OPEN, frame 1 shows Background.
    EXPECT_EQ(editor.kindOption(), FrameKind::Video);
    EXPECT_TRUE(editor.story().AudioPerFrame);
    EXPECT_FALSE(editor.Modified());
    EXPECT_TRUE(editing.editor.MayDropStory());
    EXPECT_TRUE(editing.dialogs.shown().empty());
}

}  // namespace
}  // namespace lorvane::testing
