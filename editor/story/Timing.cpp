/*
 * Converts the story's timing choices into display text, and a video's duration into a frame time.
 * EstimateFrames builds on MinutesAndSeconds. VideoLength and FrameTimeForVideo both branch on
 * IsWmv, so a length from VideoLength must go to FrameTimeForVideo with the same file name.
 */
#include "Timing.h"

#include <cmath>
#include <cstdio>

#include "Numbers.h"
#include "Paths.h"

namespace lorvane {

FrameEstimate EstimateFrames(std::int16_t clip_minutes_index, std::int16_t clip_seconds_index,
                             std::int16_t frame_seconds_index, std::string_view planned_frames_text) {
    const auto clip = static_cast<std::int16_t>(60 * clip_minutes_index + clip_seconds_index);
    const auto per = static_cast<std::int16_t>(frame_seconds_index + 1);
    FrameEstimate estimate;
    // Minutes index 1, seconds index 30 and frame index 4 give clip 90, per 5 and frames "18".
    if (per != 0) estimate.frames = std::to_string(static_cast<std::int16_t>(clip / per));
    const double planned = LeadingNumber(planned_frames_text);
    estimate.running_time = MinutesAndSeconds(per * planned);
    return estimate;
}

std::string MinutesAndSeconds(double seconds) {
    // Rounding comes first: 150.5 becomes 150 and shows "02:30", while NaN and values that round
    // to 0 or less keep "00:00".
    const double whole = RoundHalfEven(seconds);
    double minutes = 0;
    double rest = 0;
    if (std::isfinite(whole) && whole > 0) {
        const double past_hour = std::fmod(whole, 3600.0);
        minutes = std::floor(past_hour / 60.0);
        rest = past_hour - 60.0 * minutes;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes), static_cast<int>(rest));
    return text;
}

bool IsWmv(std::string_view video_file) { return EndsWithIgnoringCase(video_file, "WMV"); }

std::int64_t VideoLength(std::string_view video_file, std::int64_t duration_ms, double frames_per_second) {
    if (IsWmv(video_file)) return duration_ms;
    const double rate = frames_per_second > 0 ? frames_per_second : kFrameRateWhenNone;
    // 10000 ms with no rate gives 299.7, rounded to 300 frames; FrameTimeForVideo then gives 300 /
    // 29 + 3 = 13.
    return static_cast<std::int64_t>(RoundHalfEven(static_cast<double>(duration_ms) * rate / 1000.0));
}

std::int64_t FrameTimeForVideo(std::string_view video_file, std::int64_t length) {
    return length / (IsWmv(video_file) ? 1024 : 29) + 3;
}

}  // namespace lorvane
