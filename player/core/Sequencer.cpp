#include "Sequencer.h"

#include <algorithm>

namespace lorvane::player {

TickDecision DecideTick(int playing_frame, int frame_count, std::int64_t elapsed_seconds, double limit_seconds,
                        bool skip_requested) {
    const bool time_over = show::FrameTimeOver(elapsed_seconds, limit_seconds);
    if (playing_frame == frame_count) return time_over ? TickDecision::FinalFrame : TickDecision::Stay;
    return (time_over || skip_requested) ? TickDecision::NextFrame : TickDecision::Stay;
}

void Sequencer::Load(std::int64_t now_ms) {
    playing_frame_ = 1;
    frame_start_ms_ = now_ms;
    state_ = PlayState::Playing;
}

TickDecision Sequencer::Tick(std::int64_t now_ms) {
    if (state_ != PlayState::Playing) return TickDecision::Stay;
    const double limit =
        FrameLimitSeconds(story_.frame(std::clamp(playing_frame_, 0, static_cast<int>(kMaxFrames))).Duration);
    const TickDecision decision = DecideTick(playing_frame_, story_.FrameCount,
                                             ElapsedWholeSeconds(frame_start_ms_, now_ms), limit, skip_requested_);
    switch (decision) {
        case TickDecision::FinalFrame: state_ = PlayState::Finished; break;
        case TickDecision::NextFrame:
            skip_requested_ = false;
            ++playing_frame_;
            frame_start_ms_ = now_ms;
            break;
        case TickDecision::Stay: break;
    }
    return decision;
}

void Sequencer::Previous() {
    if (state_ == PlayState::Finished) return;
    playing_frame_ = std::max(playing_frame_ - 2, 0);
    skip_requested_ = true;
}

void Sequencer::Next() {
    if (state_ == PlayState::Finished) return;
    skip_requested_ = true;
}

void Sequencer::PauseResume() {
    if (state_ == PlayState::Playing) state_ = PlayState::Paused;
    else if (state_ == PlayState::Paused) state_ = PlayState::Playing;
}

bool Sequencer::Stop() {
    if (state_ == PlayState::Finished) return false;
    state_ = PlayState::Finished;
    return true;
}

int Sequencer::ComingFrame() const {
    if (state_ == PlayState::Finished) return 0;
    if (playing_frame_ >= story_.FrameCount) return 0;  // the last frame is followed by the final page
    const int next = playing_frame_ + 1;
    return next <= story_.FrameCount ? next : 0;
}

}  // namespace lorvane::player
