// The story editor's undo history: snapshots of the story and the selected
// frame, one per edit, with what undo and redo put back. Plain data on the
// core library; the story editor records its steps here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "StoryModel.h"

namespace lorvane {

// The most steps the undo history keeps, and the most memory its snapshots
// may hold (a story with long texts takes megabytes a step); older steps are
// forgotten first.
inline constexpr std::size_t kUndoSteps = 500;
inline constexpr std::size_t kUndoBytes = std::size_t{256} << 20;

// One step: the story and the selected frame before it (on the undo side) or
// after it (on the redo side), with the edit's label ("Move Frame").
struct UndoSnapshot {
    std::string label;
    StoryDocument story;
    std::int16_t current_frame = 0;
    // Typing into a box or dragging the size bar: a step of the same edit of
    // the same frame right after it joins it.
    bool mergeable = false;
};

class UndoHistory {
public:
    // Keeps at most max_steps steps to undo, and snapshots of at most
    // max_bytes on both sides together (but always the last step recorded);
    // when one more is recorded the oldest steps are dropped first.
    explicit UndoHistory(std::size_t max_steps = kUndoSteps, std::size_t max_bytes = kUndoBytes)
        : max_steps_(max_steps), max_bytes_(max_bytes) {}

    // Records an edit that changed the story: before holds the story and the
    // selection as they were, frame_after the frame selected after it. A
    // mergeable edit joins the step before it (nothing is added) when that one
    // was recorded last, is mergeable, has the same label and was made on the
    // same frame. Either way what was undone can no longer be redone.
    void Record(UndoSnapshot before, std::int16_t frame_after);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The label of the step the next undo or redo puts back; empty when none.
    std::string UndoLabel() const;
    std::string RedoLabel() const;

    // Takes the last step to undo and puts now (the story as it is, under
    // that step's label) on the redo side; the step returned is what to
    // restore. Only when CanUndo(). The next edit is a step of its own.
    UndoSnapshot Undo(UndoSnapshot now);
    // The same for the step last undone, now going back to the undo side.
    UndoSnapshot Redo(UndoSnapshot now);

    // Forgets every step (NEW and OPEN start a fresh history).
    void Clear();

    // Calls each with the story of every step, undo side first, oldest first.
    void ForEachStory(const std::function<void(const StoryDocument&)>& each) const;

    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }
    // About the memory the snapshots hold, in bytes.
    std::size_t bytes() const { return bytes_; }

private:
    // Moves the newest snapshot of from out (it is returned) and puts now on to.
    UndoSnapshot Step(std::deque<UndoSnapshot>& from, std::deque<UndoSnapshot>& to, UndoSnapshot now);
    // Drops the oldest steps to undo while there are too many or they hold too much.
    void Trim();

    std::size_t max_steps_;
    std::size_t max_bytes_;
    std::size_t bytes_ = 0;
    std::deque<UndoSnapshot> undo_;  // oldest first
    std::deque<UndoSnapshot> redo_;  // the step undone last at the back
    bool may_merge_ = false;         // the last recorded step may take in the next one of the same edit
};

}  // namespace lorvane
