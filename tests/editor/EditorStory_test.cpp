// The editor's story steps without a window: the lists, the places of the
// story files, and how much of a story file a read took in.
#include "EditorStory.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace lorvane::testing {
namespace {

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

struct SelectionCase {
    int stored, count, selected;
};
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.stored << " of " << c.count; }
class ListSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ListSelection, AnIndexOutsideTheListSelectsNothing) {
    EXPECT_EQ(ListSelectionFor(GetParam().stored, GetParam().count), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListSelection,
                         ::testing::Values(SelectionCase{0, 60, 0}, SelectionCase{4, 60, 4}, SelectionCase{59, 60, 59},
                                           SelectionCase{60, 60, -1}, SelectionCase{-1, 60, -1},
                                           SelectionCase{-32768, 60, -1}, SelectionCase{32767, 60, -1}));

TEST(Places, StartFoldersInTheirOrder) {
    EXPECT_EQ(StartFolders("/opt/lorvane"),
              (std::vector<std::string>{"/opt/lorvane\\DigitalStories\\", "/opt/lorvane\\DigitalStoriesTest\\",
                                        "/opt/lorvane\\Elements\\Videos", "/opt/lorvane\\Elements\\Audio"}));
}

TEST(Places, StoryFileAndItsCopy) {
    EXPECT_EQ(StoryFilePath("/opt/lorvane", "Beach day"), "/opt/lorvane\\DigitalStories\\Beach day\\swtpinst\\swtp.ini");
    EXPECT_EQ(StoryCopyPath("/opt/lorvane", "Beach day"), "/opt/lorvane\\DigitalStories\\Beach day.vbk");
}

TEST(SaveStory, NothingWrittenForAnEmptyFrameList) {
    TempFolder app;
    StoryDocument story;
    story.Title = "Trip";
    story.FrameCount = 1;
    story.frame(1) = NewFrame(1);
    const SaveReport report = SaveStory(story, 0, app.str());
    EXPECT_EQ(report.status, SaveStatus::NothingWritten);
    EXPECT_TRUE(report.message.empty());
    EXPECT_TRUE(std::filesystem::is_empty(app.path()));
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

TEST(Reach, AFrameCountOutOfRangeTakesInNothing) {
    const StoryFileRead read = ReadStoryFile("=\r\n101\r\nTrue\r\n");
    EXPECT_EQ(ReachOf(read).header_items, 0);
    StoryDocument story;
    story.FrameCount = 7;
    TakeInRead(read, story);
    EXPECT_EQ(story.FrameCount, 7);
}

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
