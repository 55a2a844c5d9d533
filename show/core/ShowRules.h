// The rules every renderer of a story follows: which frames are drawn and
// which are shown as a page, what names no file, and how long a frame shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "StoryModel.h"

namespace lorvane::show {

// A drawn frame (Kind 0 or 2): its background, and for Kind 2 its front
// picture, are painted. Every other Kind is shown as a page in the page view:
// a video frame's page, or none at all for a Kind no page stands for.
constexpr bool IsDrawnKind(std::int16_t kind) {
    return IsKind(kind, FrameKind::Background) || IsKind(kind, FrameKind::StillImage);
}

// The most pixels a picture may have to be shown: a decoder needs memory in
// proportion to the stored picture (a progressive JPEG all of it, whatever
// size it is shown at), and a header may claim any size. 120 million pixels
// take in the largest photos cameras and phones make (108 megapixels).
inline constexpr std::int64_t kMostPicturePixels = 120'000'000;
constexpr bool TooManyPixels(std::int64_t width, std::int64_t height) { return width * height > kMostPicturePixels; }

// True when a media field names no file: empty, or one of the words the story
// file holds for nothing, exactly as written there ("none", "nosound"). Any
// other text, "None" among them, is a file name to look for.
bool NamesNoFile(std::string_view name);

// A Flash movie (a name ending in "SWF", any case): nothing here plays one;
// its frame shows the background alone.
bool IsFlashMovie(std::string_view name);

// A frame's Duration text read as far as it forms a decimal number; 0 when it
// does not begin with one.
double FrameLimitSeconds(const std::string& duration);

// The whole clock seconds between two times: each is cut to its whole second
// first. Times are milliseconds of the monotonic clock.
std::int64_t ElapsedWholeSeconds(std::int64_t start_ms, std::int64_t now_ms);

// The tick's test of a frame's time: over when the whole seconds elapsed are
// strictly more than the limit.
bool FrameTimeOver(std::int64_t elapsed_seconds, double limit_seconds);

// The one-second tick of the players.
constexpr std::int64_t kTickMilliseconds = 1000;

// The players tick on the show's own one-second grid: the ticks fall at whole
// seconds from the moment frame 1 showed, so every frame, frame 1 among them,
// lasts whole ticks, and a step that takes long (starting a video, loading a
// picture) delays no later frame. GridTick is the grid's tick a tick at now_ms
// stands for: the last grid point at or before it, where a timer that fires up
// to kTickEarlyMilliseconds before its point counts as on it.
constexpr std::int64_t kTickEarlyMilliseconds = 50;
std::int64_t GridTick(std::int64_t show_start_ms, std::int64_t now_ms);

// How many ticks a frame stays when the viewer does not skip: the first tick
// whose elapsed whole seconds are over its limit ends it (at least one tick;
// a limit beyond 10^9 seconds, some thirty years, is held there).
std::int64_t TicksShown(double limit_seconds);

}  // namespace lorvane::show
