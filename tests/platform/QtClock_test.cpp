// The Qt clock reads the machine's monotonic clock for time spans and its
// date and time for moments.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>

#include "QtServices.h"

namespace lorvane {
namespace {

std::int64_t Milliseconds(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

TEST(QtClock, SpansComeFromTheMonotonicClock) {
    const QtClock clock;
    const std::int64_t before = Milliseconds(CLOCK_MONOTONIC);
    const std::int64_t read = clock.MonotonicMilliseconds();
    const std::int64_t after = Milliseconds(CLOCK_MONOTONIC);
    EXPECT_GE(read, before - 1);
    EXPECT_LE(read, after + 1);
    // The wall clock reads days since 1970, the monotonic one since start-up:
    // they are far apart on any machine.
    EXPECT_GT(std::llabs(clock.WallMilliseconds() - read), 86'400'000LL);
}

TEST(QtClock, MomentsComeFromTheMachinesDateAndTime) {
    const QtClock clock;
    const std::int64_t before = Milliseconds(CLOCK_REALTIME);
    const std::int64_t read = clock.WallMilliseconds();
    const std::int64_t after = Milliseconds(CLOCK_REALTIME);
    EXPECT_GE(read, before - 1);
    EXPECT_LE(read, after + 1);
}

}  // namespace
}  // namespace lorvane
