/*
 * Implements the timing rules shared by the show plan and the players: cutting milliseconds to
 * whole seconds, placing a tick on the show's one-second grid, and counting how many ticks a frame
 * stays. Both rounding helpers round toward minus infinity, so times before a start still fall on
 * an earlier whole second. TicksShown is built on FrameTimeOver itself, so the count it gives
 * matches the test the players apply on each tick.
 */
#include "ShowRules.h"

#include <cmath>

#include "Numbers.h"
#include "Paths.h"

namespace lorvane::show {

namespace {
// Rounds down for negative times as well: -1 ms gives second -1 and not 0, and 1999 ms gives
// second 1.
std::int64_t WholeSeconds(std::int64_t ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); }
constexpr double kLongestLimitSeconds = 1e9;
}  // namespace

bool NamesNoFile(std::string_view name) { return name.empty() || name == "none" || name == "nosound"; }

bool IsFlashMovie(std::string_view name) { return EndsWithIgnoringCase(name, "SWF"); }

double FrameLimitSeconds(const std::string& duration) { return LeadingNumber(duration); }

std::int64_t ElapsedWholeSeconds(std::int64_t start_ms, std::int64_t now_ms) {
    return WholeSeconds(now_ms) - WholeSeconds(start_ms);
}

std::int64_t GridTick(std::int64_t show_start_ms, std::int64_t now_ms) {
    // The early margin moves a tick that fires slightly early onto its grid point. With the show
    // starting at 0, a tick at 1950 ms gives since = 2000, which is tick 2; a tick at 1949 ms
    // gives 1999, which is tick 1.
    const std::int64_t since = now_ms - show_start_ms + kTickEarlyMilliseconds;
    return since >= 0 ? since / kTickMilliseconds : -((-since + kTickMilliseconds - 1) / kTickMilliseconds);
}

bool FrameTimeOver(std::int64_t elapsed_seconds, double limit_seconds) {
    return static_cast<double>(elapsed_seconds) > limit_seconds;
}

// Example: a limit of 2.5 starts at floor 2 + 1 = 3; FrameTimeOver(2, 2.5) is false, so nothing is
// taken off; 3 > 2.5 holds, so the frame stays 3 ticks. A limit of exactly 2 also gives 3, because
// the test is strictly greater.
std::int64_t TicksShown(double limit_seconds) {
    if (std::isnan(limit_seconds) || limit_seconds < 0) return 1;
    // The cap keeps floor(limit) + 1 inside int64 and keeps the two search loops short.
    const double limit = std::min(limit_seconds, kLongestLimitSeconds);
    // The smallest whole k >= 1 with FrameTimeOver(k, limit).
    std::int64_t ticks = static_cast<std::int64_t>(std::floor(limit)) + 1;
    while (ticks > 1 && FrameTimeOver(ticks - 1, limit)) --ticks;
    while (!FrameTimeOver(ticks, limit)) ++ticks;
    return ticks;
}

}  // namespace lorvane::show
