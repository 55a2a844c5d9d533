// The rules every renderer follows: drawn kinds, names of no file, a frame's time.
#include <gtest/gtest.h>

#include "ShowRules.h"

namespace lorvane::show {
namespace {

TEST(IsDrawnKind, OnlyBackgroundAndStillImageFramesArePainted) {
    EXPECT_TRUE(IsDrawnKind(0));
    EXPECT_TRUE(IsDrawnKind(2));
    for (const std::int16_t page_kind : {1, 3, -1, 32767}) EXPECT_FALSE(IsDrawnKind(page_kind)) << page_kind;
}

struct NameCase {
    const char* name;
    bool names_no_file;
};
class NoFile : public ::testing::TestWithParam<NameCase> {};
TEST_P(NoFile, IsEmptyOrTheStoryFilesWordForNothing) {
    EXPECT_EQ(NamesNoFile(GetParam().name), GetParam().names_no_file) << GetParam().name;
}
INSTANTIATE_TEST_SUITE_P(Names, NoFile,
                         ::testing::Values(NameCase{"", true}, NameCase{"none", true}, NameCase{"NONE", false},
                                           NameCase{"nosound", true}, NameCase{"NoSound", false},
                                           NameCase{"none.jpg", false}, NameCase{" none", false},
                                           NameCase{"clip.wmv", false}, NameCase{"n", false}));

TEST(IsFlashMovie, GoesByTheEndingInAnyCase) {
    EXPECT_TRUE(IsFlashMovie("intro.swf"));
    EXPECT_TRUE(IsFlashMovie("INTRO.SWF"));
    EXPECT_FALSE(IsFlashMovie("intro.wmv"));
    EXPECT_FALSE(IsFlashMovie(""));
}

// How long a frame stays is the tick's test applied once a second: the
// first whole second strictly over its Duration.
struct TimeCase {
    const char* duration;
    std::int64_t ticks;
};
class Ticks : public ::testing::TestWithParam<TimeCase> {};
TEST_P(Ticks, AreTheFirstWholeSecondOverTheDuration) {
    const TimeCase& c = GetParam();
    const double limit = FrameLimitSeconds(c.duration);
    EXPECT_EQ(TicksShown(limit), c.ticks) << c.duration;
    // The tick before it does not end the frame, the one at it does.
    EXPECT_TRUE(FrameTimeOver(c.ticks, limit));
    if (c.ticks > 1) EXPECT_FALSE(FrameTimeOver(c.ticks - 1, limit));
}
INSTANTIATE_TEST_SUITE_P(Durations, Ticks,
                         ::testing::Values(TimeCase{"5", 6}, TimeCase{"1", 2}, TimeCase{"0", 1}, TimeCase{"", 1},
                                           TimeCase{"abc", 1}, TimeCase{"2.5", 3}, TimeCase{"2.9999", 3},
                                           TimeCase{" 7 seconds", 8}, TimeCase{"-4", 1},
                                           TimeCase{"1e9", 1'000'000'001}));

TEST(TicksShown, HoldsALimitBeyondThirtyYearsThere) {
    EXPECT_EQ(TicksShown(FrameLimitSeconds("1e300")), 1'000'000'001);
    EXPECT_EQ(TicksShown(FrameLimitSeconds("nan")), 1);
}

}  // namespace
}  // namespace lorvane::show
