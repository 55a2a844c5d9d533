// The tick decision and the four buttons, with a clock set by hand.
#include <gtest/gtest.h>

#include "Sequencer.h"
#include "ShowPlan.h"

namespace lorvane::player {
namespace {

// ---- whole seconds ----

TEST(ElapsedWholeSeconds, CutsEachTimeToItsSecondFirst) {
    // ElapsedWholeSeconds cuts each time down to its whole second before subtracting. So 10'999
    // and 11'000 fall in seconds 10 and 11 and give 1, while 10'500 and 13'400 fall in seconds 10
    // and 13 and give 3.
    EXPECT_EQ(ElapsedWholeSeconds(10'999, 11'000), 1);  // 1 ms apart, one whole second
    EXPECT_EQ(ElapsedWholeSeconds(10'000, 10'999), 0);
    EXPECT_EQ(ElapsedWholeSeconds(10'500, 13'400), 3);
}

TEST(ElapsedWholeSeconds, KeepsCountingAcrossMidnight) {
    // 2024-03-01 23:59:58.300 UTC, then 00:00:04.100 the next day.
    const std::int64_t before_midnight_ms = 1709337598300;
    const std::int64_t after_midnight_ms = before_midnight_ms + 5'800;
    // 5'800 ms apart, but the two times cut to whole seconds that are six apart.
    EXPECT_EQ(ElapsedWholeSeconds(before_midnight_ms, after_midnight_ms), 6);
}

// Leading blanks are skipped, and anything after the number is ignored. A string with no number at
// all, or an empty one, reads as 0, which the tick table then treats like a duration of 0.
TEST(FrameLimitSeconds, ReadsTheLeadingNumber) {
    EXPECT_EQ(FrameLimitSeconds("2.5"), 2.5);
    EXPECT_EQ(FrameLimitSeconds(""), 0);
    EXPECT_EQ(FrameLimitSeconds("abc"), 0);
    EXPECT_EQ(FrameLimitSeconds(" 7 seconds"), 7);
}

// ---- the tick as a table ----

struct TickCase {
    // Each case gives every frame of the story the same duration string.
    std::string name;
    std::string duration;
    // The frame the case starts from; it is reached by skipping from frame 1.
    int playing_frame;
    int frame_count;
    // Whether a skip is requested on that frame before the ticks run.
    bool skip;
    // Milliseconds from the frame's start to each tick, and what each tick decides.
    std::vector<std::pair<std::int64_t, TickDecision>> ticks;
    // Defaults to a whole second, so the table's offsets land on whole-second ticks. The later
    // rows override it with a time inside a second.
    std::int64_t start_ms = 1'000'000'000'000;
};

// Turns a decision into text so a failing row prints words, not an enum value. "?" only covers
// values outside the three listed.
const char* Name(TickDecision d) {
    switch (d) {
        case TickDecision::Stay: return "stay";
        case TickDecision::NextFrame: return "next frame";
        case TickDecision::FinalFrame: return "final frame";
    }
    return "?";
}

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class TickTable : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickTable, DecidesAtTheRightTick) {
    const TickCase& c = GetParam();
    StoryDocument story;
    story.FrameCount = static_cast<std::int16_t>(c.frame_count);
    for (int n = 1; n <= c.frame_count; ++n) story.frame(n).Duration = c.duration;
    Sequencer sequencer(story);
    // Load starts the show on frame 1 at start_ms.
    sequencer.Load(c.start_ms);
    for (int n = 1; n < c.playing_frame; ++n) {
        sequencer.Next();
        // Each skip is taken at start_ms itself, so a skip moves on even when no time has passed.
        // The frame reached also starts at start_ms, so every tick offset below is measured from
        // that frame's start.
        ASSERT_EQ(sequencer.Tick(c.start_ms), TickDecision::NextFrame);
    }
    ASSERT_EQ(sequencer.PlayingFrame(), c.playing_frame);
    // On the last frame this skip has no effect, as the "a skip on the last frame waits for its
    // time" row shows.
    if (c.skip) sequencer.Next();
    for (const auto& [after_ms, expected] : c.ticks) {
        const TickDecision got = sequencer.Tick(c.start_ms + after_ms);
        EXPECT_EQ(Name(got), std::string(Name(expected))) << "tick at +" << after_ms << " ms";
    }
}

constexpr auto Stay = TickDecision::Stay;
constexpr auto Next = TickDecision::NextFrame;
constexpr auto Final = TickDecision::FinalFrame;

// Read together, the rows show that a frame moves on at the first tick whose whole seconds exceed
// its duration. Duration 5 moves at 6, 2.5 moves at 3, and 0 moves at 1. The last frame returns
// Final instead of Next.
INSTANTIATE_TEST_SUITE_P(
    Table, TickTable,
    ::testing::Values(
        TickCase{"duration 5 moves on at the sixth tick",
                 "5",
                 1,
                 3,
                 false,
                 {{1000, Stay}, {2000, Stay}, {5000, Stay}, {6000, Next}}},
        TickCase{"duration 2.5 moves on with 3 whole seconds",
                 "2.5",
                 1,
                 3,
                 false,
                 {{1000, Stay}, {2000, Stay}, {3000, Next}}},
        TickCase{"duration 0 moves on at the first tick", "0", 1, 3, false, {{1000, Next}}},
        TickCase{"an empty duration moves on at the first tick", "", 1, 3, false, {{1000, Next}}},
        TickCase{"a duration without a number moves on at the first tick", "soon", 1, 3, false, {{1000, Next}}},
        TickCase{"a skip moves on at the next tick", "5", 1, 3, true, {{1000, Next}}},
        TickCase{"the last frame ends by its time", "2", 3, 3, false, {{1000, Stay}, {2000, Stay}, {3000, Final}}},
        TickCase{"a skip on the last frame waits for its time",
                 "2",
                 3,
                 3,
                 true,
                 {{1000, Stay}, {2000, Stay}, {3000, Final}}},
        TickCase{"a story of one frame ends after it", "1", 1, 1, false, {{1000, Stay}, {2000, Final}}},
        TickCase{"started at 23:59:58 with 5 moves on after 00:00:04",
                 "5",
                 1,
                 2,
                 false,
                 {{3000, Stay}, {5900, Stay}, {6000, Next}},
                 1709337598000},
        TickCase{"a frame begun late in its second lasts whole ticks of the show's grid",
                 "2",
                 1,
                 2,
                 false,
                 {{1000, Stay}, {2000, Stay}, {3000, Next}},
                 1709337598700},
        TickCase{"a tick that comes late stands for its grid tick and pushes nothing",
                 "2",
                 1,
                 2,
                 false,
                 {{1000, Stay}, {2900, Stay}, {3000, Next}},
                 1709337598700},
        TickCase{"a tick a little early counts as on its grid tick",
                 "2",
                 1,
                 2,
                 false,
                 {{980, Stay}, {1980, Stay}, {2960, Next}},
                 1709337598700}));

// ---- the show plan's times are the sequencer's ----

// Ticking once a second from any moment, each tick a little early or late as
// a busy machine makes it, the sequencer moves to each frame and to the final
// page exactly when the show plan says: frame 1 included, and however late a
// tick came before.
class PlanTimes : public ::testing::TestWithParam<std::int64_t> {};

// The durations mix whole, fractional, zero and unreadable values. Under the tick table's rule
// they last 6, 3, 1, 2, 1, 4, 1 and 11 ticks. That puts the final page at tick 29, inside the
// loop's 100-tick bound.
TEST_P(PlanTimes, AreWhenTheTicksMoveOn) {
    StoryDocument story;
    const char* durations[] = {"5", "2.5", "0", "1", "abc", "3", "0.999", "10"};
    story.FrameCount = 8;
    for (int n = 1; n <= 8; ++n) {
        story.frame(n) = NewFrame(n);
        story.frame(n).Duration = durations[n - 1];
    }
    const show::ShowPlan plan = show::PlanShow(story, show::MeasureOfScreen(1024, 768), 0);

    const std::int64_t load_ms = GetParam();
    Sequencer sequencer(story);
    sequencer.Load(load_ms);
    // Frame 1's start is recorded relative to the load time, so it is checked against the plan
    // like every other frame.
    std::vector<std::int64_t> starts{sequencer.FrameStartTime() - load_ms};
    std::int64_t final_ms = -1;
    // Cycled by tick % 6. For example, tick 4 arrives 940 ms late and tick 2 arrives 30 ms early.
    const std::int64_t lateness_ms[] = {0, 370, -30, 120, 940, 5};
    for (std::int64_t tick = 1; final_ms < 0 && tick < 100; ++tick) {
        const std::int64_t grid_ms = load_ms + tick * 1000;
        const TickDecision decision = sequencer.Tick(grid_ms + lateness_ms[tick % 6]);
        if (decision == TickDecision::NextFrame) starts.push_back(sequencer.FrameStartTime() - load_ms);
        // The final page is recorded at the grid time, not the late or early arrival, because the
        // plan counts in grid ticks.
        if (decision == TickDecision::FinalFrame) final_ms = grid_ms - load_ms;
        // However far off the tick arrived, the next one is asked for exactly one grid second
        // later. Lateness therefore never builds up.
        EXPECT_EQ(sequencer.NextTickTime(grid_ms + lateness_ms[tick % 6]), grid_ms + 1000) << "tick " << tick;
    }
    ASSERT_EQ(starts.size(), plan.frames.size());
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i], plan.frames[i].start_ms) << "frame " << i + 1;
    EXPECT_EQ(final_ms, plan.final_page_ms);
}

// Load times on a whole second, one millisecond before a second, in the middle of a second, and
// under one second.
INSTANTIATE_TEST_SUITE_P(LoadedAt, PlanTimes, ::testing::Values(5'000'000, 5'000'999, 1'709'337'598'700, 437));

// ---- the buttons ----

class Buttons : public ::testing::Test {
protected:
    // Six frames of 5 s each, so a frame never runs out by itself during the one-second steps of
    // PlayTo.
    Buttons() {
        story.FrameCount = 6;
        for (int n = 1; n <= 6; ++n) story.frame(n).Duration = "5";
    }
    // Plays on to frame n by skipping.
    void PlayTo(int n) {
        sequencer.Load(now);
        while (sequencer.PlayingFrame() < n) {
            sequencer.Next();
            ASSERT_EQ(sequencer.Tick(now += 1000), TickDecision::NextFrame);
        }
    }
    StoryDocument story;
    Sequencer sequencer{story};
    std::int64_t now = 5'000'000;
};

TEST_F(Buttons, PreviousOnFrameFiveShowsFrameFour) {
    PlayTo(5);
    // Previous drops the playing frame by two and requests a skip. The next tick then moves up by
    // one, so the tick goes 5 → 3 → 4.
    sequencer.Previous();
    EXPECT_EQ(sequencer.Tick(now += 1000), TickDecision::NextFrame);
    EXPECT_EQ(sequencer.PlayingFrame(), 4);
    EXPECT_EQ(sequencer.FrameStartTime(), now);
}

TEST_F(Buttons, PreviousTwiceOnFrameFiveShowsFrameTwo) {
    PlayTo(5);
    sequencer.Previous();
    sequencer.Previous();
    // Two Previous calls go 5 → 3 → 1, and the tick moves on to 2.
    sequencer.Tick(now += 1000);
    EXPECT_EQ(sequencer.PlayingFrame(), 2);
}

TEST_F(Buttons, PreviousOnFramesTwoAndOneShowsFrameOne) {
    PlayTo(2);
    sequencer.Previous();
    sequencer.Tick(now += 1000);
    EXPECT_EQ(sequencer.PlayingFrame(), 1);
    sequencer.Previous();
    // On frame 1, Previous goes down to 0, not below. The tick then moves on to 1.
    EXPECT_EQ(sequencer.PlayingFrame(), 0);
    EXPECT_EQ(sequencer.Tick(now += 1000), TickDecision::NextFrame);
    EXPECT_EQ(sequencer.PlayingFrame(), 1);
}

TEST_F(Buttons, PreviousOnTheLastFrameShowsTheOneBefore) {
    PlayTo(6);
    sequencer.Previous();
    sequencer.Tick(now += 1000);
    EXPECT_EQ(sequencer.PlayingFrame(), 5);
}

TEST(OneFrameStory, PreviousRestartsFrameOne) {
    StoryDocument story;
    story.FrameCount = 1;
    story.frame(1).Duration = "3";
    Sequencer sequencer(story);
    sequencer.Load(0);
    // Three whole seconds do not exceed a duration of 3, so the frame stays.
    EXPECT_EQ(sequencer.Tick(3000), TickDecision::Stay);
    sequencer.Previous();
    EXPECT_EQ(sequencer.Tick(3500), TickDecision::NextFrame);
    EXPECT_EQ(sequencer.PlayingFrame(), 1);
    // The restarted frame began at 3500. Cut to whole seconds, 6000 is 3 seconds on and 7000 is 4,
    // so only the later tick ends the story.
    EXPECT_EQ(sequencer.Tick(6000), TickDecision::Stay);  // its time starts again
    EXPECT_EQ(sequencer.Tick(7000), TickDecision::FinalFrame);
}

TEST_F(Buttons, NextWhilePlayingMovesOnAtTheNextTick) {
    PlayTo(1);
    sequencer.Next();
    EXPECT_TRUE(sequencer.SkipRequested());
    EXPECT_EQ(sequencer.Tick(now += 1000), TickDecision::NextFrame);
    EXPECT_FALSE(sequencer.SkipRequested());
    EXPECT_EQ(sequencer.PlayingFrame(), 2);
}

TEST_F(Buttons, NextWhilePausedMovesOnAtTheFirstTickAfterResuming) {
    PlayTo(1);
    // Pausing turns the timer off. Tick is still called here to show that a tick arriving during a
    // pause decides nothing.
    sequencer.PauseResume();
    EXPECT_EQ(sequencer.State(), PlayState::Paused);
    EXPECT_FALSE(sequencer.TimerEnabled());
    sequencer.Next();
    EXPECT_EQ(sequencer.Tick(now += 1000), TickDecision::Stay);  // no tick runs while paused
    EXPECT_EQ(sequencer.PlayingFrame(), 1);
    sequencer.PauseResume();
    EXPECT_TRUE(sequencer.TimerEnabled());
    EXPECT_EQ(sequencer.Tick(now += 1000), TickDecision::NextFrame);
    EXPECT_EQ(sequencer.PlayingFrame(), 2);
}

TEST_F(Buttons, PreviousWhilePausedActsAfterResuming) {
    PlayTo(4);
    sequencer.PauseResume();
    // Previous lowers the frame at once, even while paused (4 → 2). The move up to 3 waits for the
    // first tick after resuming.
    sequencer.Previous();
    EXPECT_EQ(sequencer.PlayingFrame(), 2);
    sequencer.PauseResume();
    sequencer.Tick(now += 1000);
    EXPECT_EQ(sequencer.PlayingFrame(), 3);
}

TEST_F(Buttons, APauseLongerThanTheFrameMovesOnAtTheFirstTick) {
    PlayTo(2);
    const std::int64_t start = sequencer.FrameStartTime();
    sequencer.PauseResume();
    now += 60'000;
    sequencer.PauseResume();
    // Pausing does not move the frame's start. The 60 s spent paused therefore counts toward the
    // frame's 5 s.
    EXPECT_EQ(sequencer.FrameStartTime(), start);
    EXPECT_EQ(sequencer.Tick(now), TickDecision::NextFrame);
}

TEST_F(Buttons, StopWhilePlayingEndsPlayback) {
    PlayTo(3);
    // Stop returns true when it ends a show that is still running. Once the final page has come it
    // returns false.
    EXPECT_TRUE(sequencer.Stop());
    EXPECT_EQ(sequencer.State(), PlayState::Finished);
    EXPECT_FALSE(sequencer.TimerEnabled());
    EXPECT_EQ(sequencer.Tick(now += 10'000), TickDecision::Stay);
}

TEST_F(Buttons, StopWhilePausedEndsPlaybackAtOnce) {
    PlayTo(3);
    sequencer.PauseResume();
    EXPECT_TRUE(sequencer.Stop());
    EXPECT_EQ(sequencer.State(), PlayState::Finished);
    sequencer.PauseResume();  // nothing restarts the story
    EXPECT_FALSE(sequencer.TimerEnabled());
}

TEST_F(Buttons, NothingActsAfterTheFinalPage) {
    PlayTo(6);
    EXPECT_EQ(sequencer.Tick(now += 6000), TickDecision::FinalFrame);
    // After the final page, Stop, Previous and Next change nothing: no frame change and no pending
    // skip.
    EXPECT_FALSE(sequencer.Stop());
    sequencer.Previous();
    sequencer.Next();
    EXPECT_EQ(sequencer.PlayingFrame(), 6);
    EXPECT_FALSE(sequencer.SkipRequested());
}

TEST_F(Buttons, TheComingFrameFollowsTheButtons) {
    PlayTo(3);
    EXPECT_EQ(sequencer.ComingFrame(), 4);
    sequencer.Previous();
    // Previous moves frame 3 back to 1, so the coming frame is 2.
    EXPECT_EQ(sequencer.ComingFrame(), 2);
    PlayTo(6);
    // 0 stands for the final page.
    EXPECT_EQ(sequencer.ComingFrame(), 0);
}

// The moment the coming frame will show, which its sound is cued for.
TEST_F(Buttons, TheComingFrameShowsWhenThePlayingOneRunsOutOrAtTheNextTickAfterASkip) {
    PlayTo(3);  // frame 3 began at now, a grid tick; Duration 5 runs out 6 ticks on
    // Frame 3 began at now, a grid tick, and its duration of 5 runs out on the 6th tick.
    EXPECT_EQ(sequencer.ComingFrameTime(now + 10), now + 6000);
    sequencer.Next();
    EXPECT_EQ(sequencer.ComingFrameTime(now + 2500), now + 3000);
    sequencer.PauseResume();
    EXPECT_EQ(sequencer.ComingFrameTime(now + 2500), std::nullopt);  // paused: no time is known
    sequencer.PauseResume();
    EXPECT_EQ(sequencer.Tick(now + 3000), TickDecision::NextFrame);
    EXPECT_EQ(sequencer.FrameStartTime(), now + 3000);
    // A pause longer than the frame: it moves on at the next tick after resuming.
    sequencer.PauseResume();
    sequencer.PauseResume();
    // Frame 4 began at now + 3000, and its 5 s ran out long before now + 20'400. The coming frame
    // therefore shows at the next grid tick.
    EXPECT_EQ(sequencer.ComingFrameTime(now + 20'400), now + 21'000);
    PlayTo(6);
    EXPECT_EQ(sequencer.ComingFrameTime(now), std::nullopt);  // the final page comes next
}

}  // namespace
}  // namespace lorvane::player
