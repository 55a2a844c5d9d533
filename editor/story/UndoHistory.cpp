/*
 * Holds story snapshots on an undo deque and a redo deque, with a byte estimate that every push
 * and pop adjusts through SnapshotBytes. Record pushes the state before an edit and empties the
 * redo side, or lets a mergeable edit fold into the last step. Undo and Redo share Step, which
 * pops one side and pushes the caller's current state onto the other. Trim removes steps from the
 * front of the undo side only.
 */
#include "UndoHistory.h"

#include <utility>

namespace lorvane {

namespace {

// About the memory a snapshot holds: the story and every text in it.
std::size_t SnapshotBytes(const UndoSnapshot& snapshot) {
    // Capacities rather than sizes are summed, since the reserved buffers are what the memory
    // holds.
    std::size_t bytes = sizeof snapshot + snapshot.label.capacity();
    const StoryDocument& story = snapshot.story;
    for (const std::string* text : {&story.Title, &story.FeatureAudioFile, &story.RunAtEndProgram})
        bytes += text->capacity();
    for (const FrameRecord& frame : story.Frames)
        for (const std::string* text :
             {&frame.Name, &frame.VideoFolder, &frame.VideoFile, &frame.VideoWidth, &frame.VideoHeight, &frame.Duration,
              &frame.Reserved, &frame.PictureFolder, &frame.BackgroundFile, &frame.PictureFile, &frame.SoundFile})
            bytes += text->capacity();
    return bytes;
}

}  // namespace

void UndoHistory::Record(UndoSnapshot before, std::int16_t frame_after) {
    const bool mergeable = before.mergeable;
    const bool joins = mergeable && may_merge_ && !undo_.empty() && undo_.back().mergeable &&
                       undo_.back().label == before.label && undo_.back().current_frame == frame_after &&
                       before.current_frame == frame_after;
    // Redo snapshots are subtracted before clear() so that bytes_ stays equal to the sum over both
    // deques.
    for (const UndoSnapshot& step : redo_) bytes_ -= SnapshotBytes(step);
    redo_.clear();
    if (!joins) {
        bytes_ += SnapshotBytes(before);
        undo_.push_back(std::move(before));
        Trim();
    }
    // Set even when the edit joined, so a run of typing stays one step until a non-mergeable
    // record, an undo or a redo.
    may_merge_ = mergeable;
}

void UndoHistory::Trim() {
    // When only the byte limit is exceeded, one step is kept, so a single huge snapshot is never
    // dropped by size alone.
    while (!undo_.empty() && (undo_.size() > max_steps_ || (bytes_ > max_bytes_ && undo_.size() > 1))) {
        bytes_ -= SnapshotBytes(undo_.front());
        undo_.pop_front();
    }
}

std::string UndoHistory::UndoLabel() const { return undo_.empty() ? std::string() : undo_.back().label; }

std::string UndoHistory::RedoLabel() const { return redo_.empty() ? std::string() : redo_.back().label; }

UndoSnapshot UndoHistory::Step(std::deque<UndoSnapshot>& from, std::deque<UndoSnapshot>& to, UndoSnapshot now) {
    UndoSnapshot taken = std::move(from.back());
    from.pop_back();
    bytes_ -= SnapshotBytes(taken);
    // The story as it is now goes to the other side under the step's own name.
    now.label = taken.label;
    now.mergeable = taken.mergeable;
    bytes_ += SnapshotBytes(now);
    to.push_back(std::move(now));
    Trim();
    may_merge_ = false;
    return taken;
}

UndoSnapshot UndoHistory::Undo(UndoSnapshot now) { return Step(undo_, redo_, std::move(now)); }

UndoSnapshot UndoHistory::Redo(UndoSnapshot now) { return Step(redo_, undo_, std::move(now)); }

void UndoHistory::Clear() {
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
    may_merge_ = false;
}

void UndoHistory::ForEachStory(const std::function<void(const StoryDocument&)>& each) const {
    for (const UndoSnapshot& step : undo_) each(step.story);
    for (const UndoSnapshot& step : redo_) each(step.story);
}

}  // namespace lorvane
