/*
 * Appends lines to the file named by LORVANE_PLAYER_TRACE, opening it in append mode for each
 * line, so a line is in the file once Line returns.
 */
#include "PlayerTrace.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace lorvane::player {

PlayerTrace::PlayerTrace() {
    if (const char* path = std::getenv("LORVANE_PLAYER_TRACE")) path_ = path;
}

// TraceStamp(1500) gives a tab followed by t=1500.
std::string TraceStamp(long long monotonic_ms) { return "\tt=" + std::to_string(monotonic_ms); }

void PlayerTrace::Line(const std::string& text) const {
    // An unset variable leaves the path empty, which makes every call do nothing.
    if (path_.empty()) return;
    // steady_clock is CLOCK_MONOTONIC on Linux, the clock of the show's times.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::ofstream file(path_, std::ios::app);
    file << text << TraceStamp(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) << '\n';
}

}  // namespace lorvane::player
