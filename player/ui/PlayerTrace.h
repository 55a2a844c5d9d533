// A plain record of what the player showed, for programs that check a run:
// when the environment names a file in LORVANE_PLAYER_TRACE, each shown frame,
// each sound and video start, each message and the final page add one line to
// it. Each line ends with a tab and "t=" and the time it was written, in
// milliseconds of the monotonic clock (CLOCK_MONOTONIC), so a checker can
// read a run's timing after it ends. Without that variable nothing is written
// and nothing changes.
#pragma once

#include <string>

namespace lorvane::player {

class PlayerTrace {
public:
    // Reads LORVANE_PLAYER_TRACE.
    PlayerTrace();
    explicit PlayerTrace(std::string path) : path_(std::move(path)) {}
    void Line(const std::string& text) const;

private:
    std::string path_;
};

// The stamp a trace line ends with: "\tt=" and the milliseconds.
std::string TraceStamp(long long monotonic_ms);

}  // namespace lorvane::player
