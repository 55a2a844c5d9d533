/*
 * Turns the window's timer ticks and button presses into frame moves for one story. Load starts
 * the grid and frame 1. Each Tick measures the playing frame's age in whole grid ticks and lets
 * DecideTick stay, advance or finish. The buttons only set skip_requested_, playing_frame_ or
 * state_, so they take effect at the next Tick. ComingFrame and ComingFrameTime predict that move
 * without changing state.
 */
#include "Sequencer.h"

#include <algorithm>

namespace lorvane::player {

TickDecision DecideTick(int playing_frame, int frame_count, std::int64_t elapsed_seconds, double limit_seconds,
                        bool skip_requested) {
    const bool time_over = show::FrameTimeOver(elapsed_seconds, limit_seconds);
    if (playing_frame == frame_count) return time_over ? TickDecision::FinalFrame : TickDecision::Stay;
    return (time_over || skip_requested) ? TickDecision::NextFrame : TickDecision::Stay;
}

namespace {
double PlayingLimit(const StoryDocument& story, int playing_frame) {
    // Clamped because Previous can leave playing_frame_ at 0 until the next Tick raises it.
    return FrameLimitSeconds(story.frame(std::clamp(playing_frame, 0, static_cast<int>(kMaxFrames))).Duration);
}
}  // namespace

void Sequencer::Load(std::int64_t now_ms) {
    playing_frame_ = 1;
    show_start_ms_ = now_ms;
    frame_start_tick_ = 0;
    state_ = PlayState::Playing;
}

TickDecision Sequencer::Tick(std::int64_t now_ms) {
    if (state_ != PlayState::Playing) return TickDecision::Stay;
    const std::int64_t tick = show::GridTick(show_start_ms_, now_ms);
    // Elapsed time counts whole grid ticks since the frame began, not milliseconds since now_ms.
    const TickDecision decision = DecideTick(playing_frame_, story_.FrameCount, tick - frame_start_tick_,
                                             PlayingLimit(story_, playing_frame_), skip_requested_);
    switch (decision) {
        case TickDecision::FinalFrame: state_ = PlayState::Finished; break;
        case TickDecision::NextFrame:
            skip_requested_ = false;
            ++playing_frame_;
            // The new frame's time starts at this grid tick, so every frame stays on the show's
            // grid.
            frame_start_tick_ = tick;
            break;
        case TickDecision::Stay: break;
    }
    return decision;
}

void Sequencer::Previous() {
    if (state_ == PlayState::Finished) return;
    // On frame 5 this sets 3 and the skip's Tick moves to 4. On frame 1 it sets 0, and the Tick
    // shows frame 1 again.
    playing_frame_ = std::max(playing_frame_ - 2, 0);
    skip_requested_ = true;
}

void Sequencer::Next() {
    if (state_ == PlayState::Finished) return;
    skip_requested_ = true;
}

void Sequencer::PauseResume() {
    // Starting and Finished are left unchanged.
    if (state_ == PlayState::Playing) state_ = PlayState::Paused;
    else if (state_ == PlayState::Paused) state_ = PlayState::Playing;
}

bool Sequencer::Stop() {
    if (state_ == PlayState::Finished) return false;
    state_ = PlayState::Finished;
    return true;
}

std::int64_t Sequencer::NextTickTime(std::int64_t now_ms) const {
    return show_start_ms_ + (show::GridTick(show_start_ms_, now_ms) + 1) * show::kTickMilliseconds;
}

std::optional<std::int64_t> Sequencer::ComingFrameTime(std::int64_t now_ms) const {
    if (state_ != PlayState::Playing || ComingFrame() == 0) return std::nullopt;
    const std::int64_t next_tick = NextTickTime(now_ms);
    if (skip_requested_) return next_tick;
    const std::int64_t runs_out =
        FrameStartTime() + show::TicksShown(PlayingLimit(story_, playing_frame_)) * show::kTickMilliseconds;
    // The timer acts only at ticks, so a limit already passed still waits for the next tick.
    return std::max(runs_out, next_tick);
}

int Sequencer::ComingFrame() const {
    if (state_ == PlayState::Finished) return 0;
    if (playing_frame_ >= story_.FrameCount) return 0;  // the last frame is followed by the final page
    const int next = playing_frame_ + 1;
    return next <= story_.FrameCount ? next : 0;
}

}  // namespace lorvane::player
