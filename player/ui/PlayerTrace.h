// A plain record of what the player showed, for programs that check a run:
// when the environment names a file in LORVANE_PLAYER_TRACE, each shown frame,
// each video start, each message and the final page add one line to it.
// Without that variable nothing is written and nothing changes.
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

}  // namespace lorvane::player
