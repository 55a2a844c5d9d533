// The undo history on its own: what undo and redo give back, how a step of
// typing joins the one before it, and the limit of kept steps, where the
// oldest steps are forgotten first.
#include "UndoHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvane {
namespace {

// A story told apart by its title: "story 3" stands for the story before step 3.
StoryDocument StoryNumber(int n) {
    StoryDocument story;
    story.Title = "story " + std::to_string(n);
    return story;
}

UndoSnapshot Before(int n, const std::string& label, std::int16_t frame = 1, bool mergeable = false) {
    return UndoSnapshot{label, StoryNumber(n), frame, mergeable};
}

// Undoes every step, giving the titles of the stories put back, last step first.
std::vector<std::string> UndoAll(UndoHistory& history) {
    std::vector<std::string> titles;
    while (history.CanUndo()) titles.push_back(history.Undo(UndoSnapshot{}).story.Title);
    return titles;
}

TEST(UndoHistory, StartsEmpty) {
    const UndoHistory history;
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoLabel(), "");
    EXPECT_EQ(history.RedoLabel(), "");
}

TEST(UndoHistory, UndoGivesBackTheStoryBeforeAndRedoTheStoryAfter) {
    UndoHistory history;
    history.Record(Before(1, "Add Frame"), 2);
    EXPECT_EQ(history.UndoLabel(), "Add Frame");

    const UndoSnapshot undone = history.Undo(UndoSnapshot{"", StoryNumber(2), 2, false});
    EXPECT_EQ(undone.story.Title, "story 1");
    EXPECT_EQ(undone.current_frame, 1);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.RedoLabel(), "Add Frame");

    const UndoSnapshot redone = history.Redo(UndoSnapshot{"", StoryNumber(1), 1, false});
    EXPECT_EQ(redone.story.Title, "story 2");
    EXPECT_EQ(redone.current_frame, 2);
    EXPECT_EQ(history.UndoLabel(), "Add Frame");
    EXPECT_FALSE(history.CanRedo());
}

TEST(UndoHistory, ANewStepDropsWhatWasUndone) {
    UndoHistory history;
    history.Record(Before(1, "Add Frame"), 1);
    history.Undo(UndoSnapshot{"", StoryNumber(2), 1, false});
    ASSERT_TRUE(history.CanRedo());
    history.Record(Before(1, "Rename Frame"), 1);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoLabel(), "Rename Frame");
}

TEST(UndoHistory, TypingJoinsTheStepOfTheSameBoxOnTheSameFrameOnly) {
    UndoHistory history;
    history.Record(Before(1, "Change Frame Time", 2, true), 2);
    history.Record(Before(2, "Change Frame Time", 2, true), 2);  // joins: the first story stays
    EXPECT_EQ(history.undoSteps(), 1u);
    history.Record(Before(3, "Change Frame Time", 3, true), 3);   // another frame
    history.Record(Before(4, "Change Video Width", 3, true), 3);  // another box
    history.Record(Before(5, "Move Frame", 3), 3);
    history.Record(Before(6, "Move Frame", 3), 3);  // not typing: a step each
    EXPECT_EQ(UndoAll(history), (std::vector<std::string>{"story 6", "story 5", "story 4", "story 3", "story 1"}));
}

TEST(UndoHistory, AfterAnUndoTypingStartsAStepOfItsOwn) {
    UndoHistory history;
    history.Record(Before(1, "Change Frame Time", 1, true), 1);
    history.Record(Before(2, "Change Frame Time", 1, true), 1);
    history.Undo(UndoSnapshot{"", StoryNumber(3), 1, false});
    history.Record(Before(1, "Change Frame Time", 1, true), 1);
    history.Record(Before(4, "Change Frame Time", 1, true), 1);  // joins the step after the undo only
    EXPECT_EQ(UndoAll(history), (std::vector<std::string>{"story 1"}));
}

TEST(UndoHistory, KeepsTheLimitAndForgetsTheOldestStepsFirst) {
    UndoHistory history(3);
    for (int n = 1; n <= 5; ++n) history.Record(Before(n, "Step " + std::to_string(n)), 1);
    EXPECT_EQ(history.undoSteps(), 3u);
    EXPECT_EQ(history.UndoLabel(), "Step 5");
    EXPECT_EQ(UndoAll(history), (std::vector<std::string>{"story 5", "story 4", "story 3"}));
    // What was undone can all be redone.
    EXPECT_EQ(history.redoSteps(), 3u);
}

TEST(UndoHistory, KeepsFiveHundredStepsByDefault) {
    EXPECT_EQ(kUndoSteps, 500u);
    UndoHistory history;
    for (int n = 1; n <= 502; ++n) history.Record(Before(n, "Rename Frame"), 1);
    EXPECT_EQ(history.undoSteps(), 500u);
    const std::vector<std::string> undone = UndoAll(history);
    ASSERT_EQ(undone.size(), 500u);
    EXPECT_EQ(undone.front(), "story 502");
    EXPECT_EQ(undone.back(), "story 3");  // steps 1 and 2 were forgotten
}

// A valid story with long texts (a hundred frames whose names take 40 KB
// each) weighs 4 MB a step: five hundred moves of it would hold 2 GB. The
// history holds at most its memory bound and drops the oldest steps; the
// newest are still undone in order.
TEST(UndoHistory, HoldsAtMostItsMemoryAndForgetsTheOldestStepsFirst) {
    StoryDocument big;
    big.FrameCount = 100;
    for (int n = 1; n <= 100; ++n) big.frame(n).Name = std::string(40 * 1024, static_cast<char>('a' + n % 26));
    UndoHistory history;
    for (int n = 1; n <= 500; ++n) {
        big.Title = "story " + std::to_string(n);
        history.Record(UndoSnapshot{"Move Frame", big, 1, false}, 2);
    }
    EXPECT_LE(history.bytes(), kUndoBytes);
    EXPECT_GE(history.bytes(), kUndoBytes - 5 * (std::size_t{1} << 20));
    EXPECT_LT(history.undoSteps(), 70u);
    EXPECT_GT(history.undoSteps(), 50u);
    EXPECT_EQ(history.Undo(UndoSnapshot{}).story.Title, "story 500");
    EXPECT_EQ(history.Undo(UndoSnapshot{}).story.Title, "story 499");
    // A step larger than the whole bound is still kept: the last edit can always be undone.
    UndoHistory small(kUndoSteps, 1024);
    small.Record(UndoSnapshot{"Move Frame", big, 1, false}, 2);
    small.Record(UndoSnapshot{"Rename Frame", big, 1, false}, 2);
    EXPECT_EQ(small.undoSteps(), 1u);
    EXPECT_EQ(small.UndoLabel(), "Rename Frame");
}

TEST(UndoHistory, ClearForgetsBothSides) {
    UndoHistory history;
    history.Record(Before(1, "Add Frame"), 1);
    history.Record(Before(2, "Add Frame"), 1);
    history.Undo(UndoSnapshot{"", StoryNumber(3), 1, false});
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

TEST(UndoHistory, EveryStepsStoryIsSeenForTheNamesInUse) {
    UndoHistory history;
    history.Record(Before(1, "Add Frame"), 1);
    history.Record(Before(2, "Add Frame"), 1);
    history.Undo(UndoSnapshot{"", StoryNumber(3), 1, false});
    std::vector<std::string> seen;
    history.ForEachStory([&](const StoryDocument& story) { seen.push_back(story.Title); });
    EXPECT_EQ(seen, (std::vector<std::string>{"story 1", "story 3"}));
}

}  // namespace
}  // namespace lorvane
