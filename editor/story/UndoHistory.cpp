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

UndoSnapshot UndoHistory::Step(std::deque<UndoSnapshot>& from, std::deque<UndoSnapshot>& to, UndoSnapshot now) {
    UndoSnapshot taken = std::move(from.back());
    from.pop_back();
    // The story as it is now goes to the other side under the step's own name.
    now.label = taken.label;
    now.mergeable = taken.mergeable;
    to.push_back(std::move(now));
    may_merge_ = false;
    return taken;
}

UndoSnapshot UndoHistory::Undo(UndoSnapshot now) { return Step(undo_, redo_, std::move(now)); }

UndoSnapshot UndoHistory::Redo(UndoSnapshot now) { return Step(redo_, undo_, std::move(now)); }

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
