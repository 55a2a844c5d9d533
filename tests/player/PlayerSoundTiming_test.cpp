// Real sound: proofplay plays three frames of 1 s, each with its own tone,
// into a PulseAudio server and an Xvfb display of the test's own
// (bench/sound's measuring code); the recording of the server's null sink
// must hold every tone, each starting within kOnsetBound of its frame's line
// in the player's trace.
//
// Each sound is decoded ahead and started at its frame's time; the bound is
// checked against the player's own CLOCK_MONOTONIC stamps ("\tt=<ms>" at the
// end of each trace line).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "SoundMeasure.h"
#include "SoundStories.h"
#include "TempFolder.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using namespace lorvane::soundbench;

// How far a tone's onset may lie from its frame's trace time (ms).
struct OnsetBound {
    double earliest;
    double latest;
};
constexpr OnsetBound kOnsetBound = {-45, 60};

constexpr int kFrames = 3;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

std::string Shown(const std::vector<TraceLine>& lines) {
    std::string out;
    for (const TraceLine& line : lines)
        out += std::to_string(static_cast<long long>(line.time_ms)) + " " + line.text + "\n";
    return out;
}

TEST(PlayerSoundTiming, EachFramesToneIsHeardAsItsFrameShows) {
    if (!OnPath("pulseaudio")) GTEST_SKIP() << "pulseaudio is not installed";
    SoundSession session;
    const std::string started = session.Start(OnPath("Xvfb"));
    ASSERT_EQ(started, "") << "the test's own PulseAudio server or display did not start";

    lorvane::testing::TempFolder root;
    const PlayerPrograms programs = {LORVANE_PROOFPLAY, "", "", LORVANE_ASSETS_DIR};
    std::string program;
    ASSERT_EQ(PrepareStory(root.str(), StoryCase::Tones, Player::Proofplay, programs, program, kFrames), "");
    fs::create_directories(root / "trace");
    Recorder recorder;
    const PlayedRun run = PlayStory(session, recorder, program, (root / "trace" / "trace.txt").string(), {}, 40'000);
    ASSERT_EQ(run.error, "") << Shown(run.lines);
    ASSERT_TRUE(run.stamped) << "the player's trace lines carry no \"\\tt=\" stamp of its own clock:\n"
                             << Shown(run.lines);

    for (int n = 1; n <= kFrames; ++n) {
        const double frame = FrameTime(run.lines, n);
        ASSERT_GE(frame, 0) << "no line for frame " << n << ":\n" << Shown(run.lines);
        const HeardTone tone = FindTone(recorder, kTonePitches[n - 1], FrameTime(run.lines, 1) - 2000,
                                        recorder.SampleTimeMs(recorder.samples().size()));
        ASSERT_TRUE(tone.heard) << "frame " << n << "'s tone of " << kTonePitches[n - 1] << " Hz was not heard";
        const double late = tone.onset_ms - frame;
        EXPECT_GE(late, kOnsetBound.earliest) << "frame " << n << "'s tone began " << -late << " ms before the frame";
        EXPECT_LE(late, kOnsetBound.latest) << "frame " << n << "'s tone began " << late << " ms after the frame";
    }
}

}  // namespace
}  // namespace lorvane
