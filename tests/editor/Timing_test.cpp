// The timing tools without a window: Estimate Frames and the frame time of a
// video frame. (What the audio group's lock does with the controls it names:
// Form1Audio_test.)
#include "Timing.h"

#include <gtest/gtest.h>

namespace lorvane::testing {
namespace {

// One row of the Estimate Frames table: the chosen list indices and the planned count go in, and
// the frame count text and the running time text are expected out.
struct EstimateCase {
    const char* what;
    // The case names read minutes and seconds as the indices themselves and the frame's seconds as
    // its index plus one: index 4 is 5 seconds, so 3 minutes give 180 / 5 = 36 frames. An index of
    // -1 stands for no choice made.
    int minutes_index, seconds_index, frame_seconds_index;
    std::string planned;
    // Both results are text; an empty frames text means no quotient was worked out.
    std::string frames, running_time;
};
// Names a failing case by its description rather than by its bytes.
void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.what; }
class Estimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(Estimate, FramesThatFillTheClipAndTheRunningTime) {
    const EstimateCase& c = GetParam();
    // The indices are narrowed to 16 bits, so the last case sees the 16-bit arithmetic unchanged:
    // minutes -1 is -60 s, and -60 / 5 gives "-12".
    const FrameEstimate estimate =
        EstimateFrames(static_cast<std::int16_t>(c.minutes_index), static_cast<std::int16_t>(c.seconds_index),
                       static_cast<std::int16_t>(c.frame_seconds_index), c.planned);
    EXPECT_EQ(estimate.frames, c.frames);
    EXPECT_EQ(estimate.running_time, c.running_time);
}

// The running time is the planned count times the frame's seconds, shown as minutes and seconds
// past the hour. For example, 745 at 5 seconds is 3725 s, which is 62 minutes 5 seconds and shows
// "02:05"; 12.5 at 3 seconds is 37.5 s, which rounds to the even 38. Test names use the index
// because the descriptions hold spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, Estimate,
    ::testing::Values(EstimateCase{"3 minutes at 5 seconds", 3, 0, 4, "36", "36", "03:00"},
                      EstimateCase{"100 seconds at 7", 1, 40, 6, "", "14", "00:00"},
                      EstimateCase{"59:59 at 1 second", 59, 59, 0, "", "3599", "00:00"},
                      EstimateCase{"an empty clip", 0, 0, 4, "", "0", "00:00"},
                      EstimateCase{"37.5 seconds go to the even 38", 0, 0, 2, "12.5", "0", "00:38"},
                      EstimateCase{"61 minutes show the minutes past the hour", 0, 0, 59, "61", "0", "01:00"},
                      EstimateCase{"3725 seconds", 0, 0, 4, "745", "0", "02:05"},
                      EstimateCase{"text after the number is ignored", 0, 0, 4, "12 frames", "0", "01:00"},
                      EstimateCase{"60000 seconds, beyond 16 bits", 0, 0, 59, "1000", "0", "40:00"},
                      EstimateCase{"32767.5 seconds", 0, 0, 0, "32767.5", "0", "06:08"},
                      EstimateCase{"a negative count", 0, 0, 4, "-3", "0", "00:00"},
                      EstimateCase{"no frame duration chosen: no quotient", 2, 0, -1, "10", "", "00:00"},
                      EstimateCase{"no clip length chosen: the 16-bit arithmetic as it is", -1, 0, 4, "", "-12",
                                   "00:00"}),
    [](const ::testing::TestParamInfo<EstimateCase>& info) { return "case" + std::to_string(info.index); });

struct FrameTimeCase {
    std::string file;
    // The video's length, in the unit that VideoLength gives for the same file.
    std::int64_t length;
    std::int64_t seconds;
};
void PrintTo(const FrameTimeCase& c, std::ostream* os) { *os << c.file << " of " << c.length; }
class FrameTime : public ::testing::TestWithParam<FrameTimeCase> {};

// The file's ending is matched in any letter case, so "clip.Wmv" and "CLIP.WMV" both count as
// .wmv.
TEST_P(FrameTime, TheVideosLengthPlusThreeSeconds) {
    EXPECT_EQ(FrameTimeForVideo(GetParam().file, GetParam().length), GetParam().seconds);
}

// The shortest lengths, and a .swf of length 0, still get the three added seconds.
INSTANTIATE_TEST_SUITE_P(Cases, FrameTime,
                         ::testing::Values(FrameTimeCase{"clip.wmv", 10000, 12}, FrameTimeCase{"clip.wmv", 61440, 63},
                                           FrameTimeCase{"clip.Wmv", 10000, 12}, FrameTimeCase{"CLIP.WMV", 1023, 3},
                                           FrameTimeCase{"clip.avi", 300, 13}, FrameTimeCase{"clip.mpg", 870, 33},
                                           FrameTimeCase{"clip.mpeg", 28, 3}, FrameTimeCase{"clip.swf", 0, 3}));

struct LengthCase {
    std::string file;
    std::int64_t duration_ms;
    // This is ignored for .wmv; for .mpg and .mpeg, a rate of zero or below gives 29.97, as the
    // notes on those cases show.
    double frames_per_second;
    std::int64_t length;
};
void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.file << " " << c.duration_ms << " ms at " << c.frames_per_second;
}
class Length : public ::testing::TestWithParam<LengthCase> {};

// A .wmv keeps its milliseconds; other files give milliseconds times frames per second over 1000,
// rounded to the nearest: 1020 ms at 12.5 is 12.75, so 13.
TEST_P(Length, MillisecondsForWmvAndVideoFramesOtherwise) {
    EXPECT_EQ(VideoLength(GetParam().file, GetParam().duration_ms, GetParam().frames_per_second), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(Cases, Length,
                         ::testing::Values(LengthCase{"a.wmv", 3046, 25, 3046}, LengthCase{"a.WMV", 10000, 0, 10000},
                                           LengthCase{"a.avi", 3000, 25, 75}, LengthCase{"a.avi", 12000, 25, 300},
                                           LengthCase{"a.mpg", 10000, 0, 300},     // 299.7 frames at 29.97
                                           LengthCase{"a.mpg", 2888, 0, 87},       // 86.55
                                           LengthCase{"a.mpeg", 1000, -1, 30},     // 29.97
                                           LengthCase{"a.avi", 1020, 12.5, 13}));  // 12.75

}  // namespace
}  // namespace lorvane::testing
