#include "UndoHistory.h"

#include <utility>

namespace lorvane {

void UndoHistory::Record(UndoSnapshot before, std::int16_t frame_after) {
    const bool mergeable = before.mergeable;
    const bool joins = mergeable && may_merge_ && !undo_.empty() && undo_.back().mergeable &&
                       undo_.back().label == before.label && undo_.back().current_frame == frame_after &&
                       before.current_frame == frame_after;
    if (!joins) {
        undo_.push_back(std::move(before));
        while (undo_.size() > max_steps_) undo_.pop_front();
    }
    redo_.clear();
    may_merge_ = mergeable;
}

std::string UndoHistory::UndoLabel() const { return undo_.empty() ? std::string() : undo_.back().label; }

std::string UndoHistory::RedoLabel() const { return redo_.empty() ? std::string() : redo_.back().label; }

UndoSnapshot UndoHistory::Undo(UndoSnapshot now) {
    UndoSnapshot before = std::move(undo_.back());
    undo_.pop_back();
    now.label = before.label;
    now.mergeable = before.mergeable;
    redo_.push_back(std::move(now));
    may_merge_ = false;
    return before;
}

UndoSnapshot UndoHistory::Redo(UndoSnapshot now) {
    UndoSnapshot after = std::move(redo_.back());
    redo_.pop_back();
    now.label = after.label;
    now.mergeable = after.mergeable;
    undo_.push_back(std::move(now));
    may_merge_ = false;
    return after;
}

void UndoHistory::Clear() {
    undo_.clear();
    redo_.clear();
    may_merge_ = false;
}

void UndoHistory::ForEachStory(const std::function<void(const StoryDocument&)>& each) const {
    for (const UndoSnapshot& step : undo_) each(step.story);
    for (const UndoSnapshot& step : redo_) each(step.story);
}

}  // namespace lorvane
