// The story's timing tools without a window: Estimate Frames and the frame
// time of a video frame from the video's length. Plain data on the core library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lorvane {

// ---- Estimate Frames ----

struct FrameEstimate {
    std::string frames;        // frames of the chosen duration that fill the clip
    std::string running_time;  // the planned frames' running time, "mm:ss"
};

// clip = 60 x minutes index + seconds index, per = frame seconds index + 1,
// both 16-bit; frames = clip / per with the remainder dropped, empty when no
// frame duration is chosen (per is 0). The running time is per x the leading
// number of planned_frames_text, in seconds.
FrameEstimate EstimateFrames(std::int16_t clip_minutes_index, std::int16_t clip_seconds_index,
                             std::int16_t frame_seconds_index, std::string_view planned_frames_text);

// Seconds brought to whole seconds (a half to the even neighbour) and shown
// as the minutes and seconds past the full hour, two digits each: 3725 gives
// "02:05". Any number of seconds is shown; a negative one shows "00:00".
std::string MinutesAndSeconds(double seconds);

// ---- the frame time of a video frame ----

// The frame rate taken when the media reports none.
inline constexpr double kFrameRateWhenNone = 29.97;

// True when the file is a .wmv (the last three characters, any letter case).
bool IsWmv(std::string_view video_file);

// A video's length in the units the frame time is computed from: milliseconds
// for a .wmv, video frames for every other file (the duration times the frame
// rate, to the nearest whole frame; kFrameRateWhenNone when the rate is 0 or less).
std::int64_t VideoLength(std::string_view video_file, std::int64_t duration_ms, double frames_per_second);

// The frame time in whole seconds for a video of the given length:
// length / 1024 + 3 for a .wmv, length / 29 + 3 otherwise, fractions dropped.
std::int64_t FrameTimeForVideo(std::string_view video_file, std::int64_t length);

}  // namespace lorvane
