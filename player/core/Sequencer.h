// The playback sequencer's decisions: the one-second tick, the frame being
// shown, and the four buttons that act between ticks. The window carries the
// decisions out; nothing here shows anything.
#pragma once

#include <cstdint>
#include <optional>

#include "ShowRules.h"
#include "StoryModel.h"

namespace lorvane::player {

// A frame's time follows the show's rules (ShowRules.h): its limit is
// FrameLimitSeconds of its Duration, counted in whole ticks of the show's
// one-second grid (GridTick) on the monotonic clock
// (Clock::MonotonicMilliseconds), which keeps counting across midnight and
// does not move when the machine's date and time are set.
using show::ElapsedWholeSeconds;
using show::FrameLimitSeconds;

enum class TickDecision {
    Stay = 1,    // keep the frame, enable the timer again
    NextFrame,   // show the next frame (PlayingFrame has moved), enable the timer again
    FinalFrame,  // the last frame's time is over: show the final page, timer stays off
};

// The tick's rule. On the last frame only the time counts; elsewhere the time
// (FrameTimeOver) or a skip request moves on.
TickDecision DecideTick(int playing_frame, int frame_count, std::int64_t elapsed_seconds, double limit_seconds,
                        bool skip_requested);

enum class PlayState {
    Starting = 1,  // the window is loading
    Playing,       // Timer1 enabled
    Paused,        // Timer1 disabled by "||"
    Finished,      // the final page is shown
};

class Sequencer {
public:
    explicit Sequencer(const StoryDocument& story) : story_(story) {}

    // Window load: PlayingFrame = 1, its time and the show's grid start at
    // now_ms, Timer1 enabled.
    void Load(std::int64_t now_ms);

    // One tick of Timer1, standing for the grid tick at or just before now_ms.
    // NextFrame: show PlayingFrame (its time has started at that grid tick).
    // FinalFrame: show the final page. A tick while the timer is off does
    // nothing.
    TickDecision Tick(std::int64_t now_ms);

    // "<": two back (not below 0) and a skip, so the next tick shows the frame
    // before the current one.
    void Previous();
    // ">": a skip; on the last frame it waits for the frame's time.
    void Next();
    // "||": pause when playing, resume when paused. The frame's time keeps running.
    void PauseResume();
    // "S": the timer off and the final page. True when the final page is to be
    // shown now (false when it already is).
    bool Stop();

    int PlayingFrame() const { return playing_frame_; }
    bool SkipRequested() const { return skip_requested_; }
    bool TimerEnabled() const { return state_ == PlayState::Playing; }
    PlayState State() const { return state_; }
    // The grid tick the playing frame began at.
    std::int64_t FrameStartTime() const { return show_start_ms_ + frame_start_tick_ * show::kTickMilliseconds; }
    // When Timer1 is to tick next after now_ms: the grid's next tick.
    std::int64_t NextTickTime(std::int64_t now_ms) const;
    // The frame the next move forward will show, or 0 when there is none.
    int ComingFrame() const;
    // When ComingFrame will show, when nothing but time acts before: at the
    // next tick after a skip or when the playing frame's time is over, else at
    // the tick its time runs out. Nothing while paused or with no coming frame.
    std::optional<std::int64_t> ComingFrameTime(std::int64_t now_ms) const;

private:
    const StoryDocument& story_;
    int playing_frame_ = 1;
    std::int64_t show_start_ms_ = 0;
    std::int64_t frame_start_tick_ = 0;
    bool skip_requested_ = false;
    PlayState state_ = PlayState::Starting;
};

}  // namespace lorvane::player
