// The editor's story steps without a window: the lists, the places of the
// story files, and how much of a story file a read took in.
#include "EditorStory.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "TempFolder.h"

namespace lorvane::testing {
namespace {

// SAVE of a story below an app folder, its folders resolved as the editor resolves them.
SaveReport SaveBelow(const std::string& app_folder, const StoryDocument& story, int list_items) {
    // OpenStoryFolders::Resolve turns the app folder and title into the folders SaveStory writes
    // to, so every save in these tests lands where the editor's would.
    return SaveStory(story, list_items, OpenStoryFolders::Resolve(app_folder, story.Title));
}

// Both lists hold 60 items, each with a leading space: frame seconds run from 1 to 60, so index 9
// is " 10 Seconds", and clip items run from 0 to 59, so index i is i.
TEST(DropDownLists, FrameSecondsAndClipItems) {
    const auto seconds = FrameSecondsItems();
    ASSERT_EQ(seconds.size(), 60u);
    EXPECT_EQ(seconds.front(), " 1 Seconds");
    EXPECT_EQ(seconds[9], " 10 Seconds");
    EXPECT_EQ(seconds.back(), " 60 Seconds");
    const auto clip = ClipItems();
    ASSERT_EQ(clip.size(), 60u);
    EXPECT_EQ(clip.front(), " 0");
    EXPECT_EQ(clip[10], " 10");
    EXPECT_EQ(clip.back(), " 59");
}

// stored is the saved index, count is the list's size, and selected is the index ListSelectionFor
// must give.
struct SelectionCase {
    int stored, count, selected;
};
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.stored << " of " << c.count; }
class ListSelection : public ::testing::TestWithParam<SelectionCase> {};

// A stored index from 0 to count-1 is kept as it is; 60 of 60, -1 and the 16-bit extremes -32768
// and 32767 all give -1, no selection.
TEST_P(ListSelection, AnIndexOutsideTheListSelectsNothing) {
    EXPECT_EQ(ListSelectionFor(GetParam().stored, GetParam().count), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListSelection,
                         ::testing::Values(SelectionCase{0, 60, 0}, SelectionCase{4, 60, 4}, SelectionCase{59, 60, 59},
                                           SelectionCase{60, 60, -1}, SelectionCase{-1, 60, -1},
                                           SelectionCase{-32768, 60, -1}, SelectionCase{32767, 60, -1}));

// The install folder is joined to backslash program paths as they stand, not to host separators,
// in the order stories, test stories, videos, audio.
TEST(Places, StartFoldersInTheirOrder) {
    EXPECT_EQ(StartFolders("/opt/lorvane"),
              (std::vector<std::string>{"/opt/lorvane\\DigitalStories\\", "/opt/lorvane\\DigitalStoriesTest\\",
                                        "/opt/lorvane\\Elements\\Videos", "/opt/lorvane\\Elements\\Audio"}));
}

// With 0 list items SaveStory writes nothing even though the story holds a frame: the install
// folder stays empty and the message tells the user to open or create a Memory.
TEST(SaveStory, NothingWrittenForAnEmptyFrameListAndTheReportSaysSo) {
    TempFolder app;
    StoryDocument story;
    story.Title = "Trip";
    story.FrameCount = 1;
    story.frame(1) = NewFrame(1);
    const SaveReport report = SaveBelow(app.str(), story, 0);
    EXPECT_EQ(report.status, SaveStatus::NothingWritten);
    EXPECT_EQ(report.message, "Nothing was saved: no Memory is open. Create a new Memory or open one first.");
    EXPECT_TRUE(std::filesystem::is_empty(app.path()));
}

// Frames 1 to 3 come from NewFrame; frame 2's name can be set so that two saves of the same title
// give different bytes.
StoryDocument ThreeFrames(const std::string& title, const std::string& name_of_frame_2 = "Frame Number 2") {
    StoryDocument story;
    story.Title = title;
    story.FrameCount = 3;
    for (int n = 1; n <= 3; ++n) story.frame(n) = NewFrame(n);
    story.frame(2).Name = name_of_frame_2;
    return story;
}

// A saved story "Trip" below a fresh install folder.
struct SavedStory {
    // The swtpinst folder is made before the first save, and the bytes written then are kept as
    // old_bytes for later comparisons.
    SavedStory() {
        story = ThreeFrames("Trip");
        std::filesystem::create_directories(ini().parent_path());
        EXPECT_EQ(SaveBelow(app.str(), story, 3).status, SaveStatus::Saved);
        old_bytes = ReadBytes(ini());
    }
    std::filesystem::path ini() const { return app / "DigitalStories/Trip/swtpinst/swtp.ini"; }
    std::filesystem::path vbk() const { return app / "DigitalStories/Trip.vbk"; }
    TempFolder app;
    StoryDocument story;
    std::string old_bytes;
};

// The ".saving-" leftovers below Trip and beside Trip.vbk are removed by the save, but
// Other.vbk.saving-Zx98Cv belongs to another title and stays; afterwards both story files hold the
// same bytes, with the new name "Harbour".
TEST(SaveStory, WritesBothFilesAndRemovesItsOwnLeftoversOnly) {
    SavedStory saved;
    const auto stories = saved.app / "DigitalStories";
    for (const char* leftover :
         {"Trip/swtpinst/swtp.ini.saving-Ab12Cd", "Trip/swtpinst/V001BG1024.jpg.saving-x1y2z3",
          "Trip/videos/clip.wmv.saving-000000", "Trip/Audio/a.wav.saving-111111", "Trip.vbk.saving-Qw12Er"})
        WriteBytes(stories / leftover, "cut short");
    WriteBytes(stories / "Other.vbk.saving-Zx98Cv", "another story's");
    const SaveReport report = SaveBelow(saved.app.str(), ThreeFrames("Trip", "Harbour"), 3);
    EXPECT_EQ(report.status, SaveStatus::Saved);
    EXPECT_EQ(ReadBytes(saved.ini()), ReadBytes(saved.vbk()));
    EXPECT_NE(ReadBytes(saved.ini()).find("Harbour\r\n"), std::string::npos);
    std::set<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(stories))
        if (e.is_regular_file()) left.insert(e.path().lexically_relative(stories).string());
    EXPECT_EQ(left, (std::set<std::string>{"Trip.vbk", "Trip/swtpinst/swtp.ini", "Other.vbk.saving-Zx98Cv"}));
}

// When a file of the pair cannot be written, the message says truly what the
// two files hold afterwards.
TEST(SaveStory, AFailedSaveSaysWhatWasKept) {
    // With the copy read-only the save fails, yet both files still hold old_bytes, so swtp.ini is
    // left as it was too, and the message says neither was replaced.
    SavedStory saved;
    // The copy file is read-only: nothing is replaced.
    ::chmod(saved.vbk().c_str(), 0444);
    SaveReport report = SaveBelow(saved.app.str(), ThreeFrames("Trip", "Harbour"), 3);
    EXPECT_EQ(report.status, SaveStatus::WriteFailed);
    EXPECT_EQ(report.message, "The Memory was not saved: the file \"" + saved.vbk().string() +
                                  "\" could not be written (the file is read-only). Neither story file was replaced.");
    EXPECT_EQ(ReadBytes(saved.ini()), saved.old_bytes);
    EXPECT_EQ(ReadBytes(saved.vbk()), saved.old_bytes);

    // A folder stands where the copy file should be: swtp.ini is replaced, the copy is not.
    ::chmod(saved.vbk().c_str(), 0644);
    std::filesystem::remove(saved.vbk());
    // A folder that holds a file now stands at the copy's path, so the copy cannot be replaced
    // while swtp.ini is; the message must start with the partial-save wording, and no ".saving-"
    // file may remain in DigitalStories.
    WriteBytes(saved.vbk() / "in the way", "x");
    report = SaveBelow(saved.app.str(), ThreeFrames("Trip", "Harbour"), 3);
    EXPECT_EQ(report.status, SaveStatus::WriteFailed);
    EXPECT_EQ(
        report.message.rfind("The Memory was saved only in part: \"" + saved.ini().string() +
                                 "\" holds it, but its copy \"" + saved.vbk().string() + "\" could not be replaced (",
                             0),
        0u)
        << report.message;
    EXPECT_NE(ReadBytes(saved.ini()).find("Harbour\r\n"), std::string::npos);
    for (const auto& e : std::filesystem::directory_iterator(saved.app / "DigitalStories"))
        EXPECT_EQ(e.path().filename().string().find(".saving-"), std::string::npos) << e.path();
}

// A save killed at any moment leaves both story files whole: each holds the
// old story or the new one, never a part.
TEST(SaveStory, KilledAtAnyMomentNeitherFileIsCutShort) {
    SavedStory saved;
    const StoryDocument other = ThreeFrames("Trip", "Harbour");
    const std::string new_bytes = WriteStoryFile(other).bytes;
    // Each of the 40 rounds kills a saving child after 200 + (round * 97 % 3000) microseconds,
    // e.g. round 5 waits 200 + 485 = 685, so the kill falls at varying points inside the saves.
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child alternates the new and the old story without end and never leaves the loop;
        // only SIGKILL stops it, so no test code runs in it.
        if (child == 0) {
            for (;;) {
                SaveBelow(saved.app.str(), other, 3);
                SaveBelow(saved.app.str(), saved.story, 3);
            }
        }
        ::usleep(static_cast<useconds_t>(200 + round * 97 % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // After each kill every file must equal the old or the new bytes exactly; a file cut short
        // would match neither.
        for (const auto& file : {saved.ini(), saved.vbk()}) {
            const std::string bytes = ReadBytes(file);
            EXPECT_TRUE(bytes == saved.old_bytes || bytes == new_bytes) << file << " in round " << round;
        }
    }
}

// A title of 251 characters makes "Trip.vbk"'s counterpart 255 characters long, the usual limit
// for a file name on Linux file systems, and the save must still succeed.
TEST(SaveStory, ALongestTitleSaves) {
    TempFolder app;
    const std::string title(251, 'a');
    std::filesystem::create_directories(app / "DigitalStories" / title / "swtpinst");
    EXPECT_EQ(SaveBelow(app.str(), ThreeFrames(title), 3).status, SaveStatus::Saved);
    EXPECT_TRUE(std::filesystem::is_regular_file(app / "DigitalStories" / (title + ".vbk")));
}

// Story files of three frames cut at a given line, and what a read of each took in.
struct ReachCase {
    const char* what;
    int keep_lines;  // lines kept; -1 keeps the whole file
    int header_items;
    int frames;
};
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.what; }
class Reach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(Reach, CountsWhatWasReadBeforeTheProblem) {
    const ReachCase& c = GetParam();
    StoryDocument story;
    story.FrameCount = 3;
    for (int n = 1; n <= 3; ++n) story.frame(n) = NewFrame(n);
    std::string bytes = WriteStoryFile(story).bytes;
    if (c.keep_lines >= 0) {
        std::size_t cut = 0;
        // Each pass moves cut past the next "\r\n", so keep_lines whole lines are kept. By the
        // cases, "header only" keeps 9 lines and reads 8 items, while the first line alone reads
        // none.
        for (int line = 0; line < c.keep_lines; ++line) cut = bytes.find("\r\n", cut) + 2;
        bytes.resize(cut);
    }
    const StoryFileReach reach = ReachOf(ReadStoryFile(bytes));
    EXPECT_EQ(reach.header_items, c.header_items);
    EXPECT_EQ(reach.frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(Cases, Reach,
                         ::testing::Values(ReachCase{"whole", -1, 8, 3}, ReachCase{"empty", 0, 0, 0},
                                           ReachCase{"separator only", 1, 0, 0},
                                           ReachCase{"up to the audio choice", 3, 2, 0},
                                           ReachCase{"header only", 9, 8, 0},
                                           ReachCase{"two frames and a half", 9 + 40 + 10, 8, 2}));

// A frame count of 101 is out of range, so the read counts no header items and TakeInRead leaves
// FrameCount at 7.
TEST(Reach, AFrameCountOutOfRangeTakesInNothing) {
    const StoryFileRead read = ReadStoryFile("=\r\n101\r\nTrue\r\n");
    EXPECT_EQ(ReachOf(read).header_items, 0);
    StoryDocument story;
    story.FrameCount = 7;
    TakeInRead(read, story);
    EXPECT_EQ(story.FrameCount, 7);
}

// TakeInRead takes in the count, the audio choice and frame 2's name that were read, but keeps
// held's Title and frame 3, which the two-frame file does not hold.
TEST(TakeInRead, KeepsTheTitleAndTheFramesNotRead) {
    StoryDocument written;
    written.FrameCount = 2;
    written.AudioPerFrame = false;
    written.frame(1) = NewFrame(1);
    written.frame(2) = NewFrame(2);
    written.frame(2).Name = "Second";
    StoryDocument held;
    held.Title = "Trip";
    held.frame(3).Name = "old third";
    TakeInRead(ReadStoryFile(WriteStoryFile(written).bytes), held);
    EXPECT_EQ(held.Title, "Trip");
    EXPECT_EQ(held.FrameCount, 2);
    EXPECT_FALSE(held.AudioPerFrame);
    EXPECT_EQ(held.frame(2).Name, "Second");
    EXPECT_EQ(held.frame(3).Name, "old third");
}

}  // namespace
}  // namespace lorvane::testing
