// The players' sound output, fed for real through GStreamer into a sink that
// keeps time like a sound card but plays nothing: what the stream carries,
// and when each sample is heard.
#include "ShowSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"

namespace lorvane {
namespace {

using lorvane::testing::TempFolder;
using lorvane::testing::WriteBytes;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 48 kHz wave file holding one value for `ms` milliseconds: a level
// that tells the sounds apart in the stream.
std::string LevelWave(std::int16_t level, int ms) {
    const std::uint32_t frames = 48 * static_cast<std::uint32_t>(ms);
    std::string wave = "RIFF";
    Put(wave, 36 + frames * 2, 4);
    wave += "WAVEfmt ";
    Put(wave, 16, 4);
    Put(wave, 1, 2);  // PCM
    Put(wave, 1, 2);  // mono
    Put(wave, 48000, 4);
    Put(wave, 96000, 4);
    Put(wave, 2, 2);
    Put(wave, 16, 2);
    wave += "data";
    Put(wave, frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i) Put(wave, static_cast<std::uint16_t>(level), 2);
    return wave;
}

// What the stream carried: the level of each frame's left channel, with the
// monotonic time (ns) the stream's first kept frame is heard at.
class Recording {
public:
    void Add(std::int64_t heard_ns, const std::int16_t* samples, std::int64_t frames) {
        std::lock_guard<std::mutex> hold(lock_);
        if (levels_.empty()) first_ns_ = heard_ns;
        for (std::int64_t i = 0; i < frames; ++i) levels_.push_back(samples[2 * i]);
    }
    // The level heard at a monotonic time in milliseconds.
    std::optional<int> LevelAt(std::int64_t ms) const {
        std::lock_guard<std::mutex> hold(lock_);
        const std::int64_t frame = (ms * 1'000'000 - first_ns_) * 48 / 1'000'000;
        if (levels_.empty() || frame < 0 || frame >= static_cast<std::int64_t>(levels_.size())) return std::nullopt;
        return levels_[static_cast<std::size_t>(frame)];
    }
    // The first time (ms) from `from_ms` on at which the level is near `level`.
    std::optional<double> FirstAt(int level, std::int64_t from_ms) const {
        std::lock_guard<std::mutex> hold(lock_);
        std::int64_t frame = std::max<std::int64_t>((from_ms * 1'000'000 - first_ns_) * 48 / 1'000'000, 0);
        for (; frame < static_cast<std::int64_t>(levels_.size()); ++frame)
            if (std::abs(levels_[static_cast<std::size_t>(frame)] - level) < 300)
                return (static_cast<double>(first_ns_) + static_cast<double>(frame) * 1e6 / 48.0) / 1e6;
        return std::nullopt;
    }

private:
    mutable std::mutex lock_;
    std::int64_t first_ns_ = 0;
    std::vector<std::int16_t> levels_;
};

class ShowSoundStream : public ::testing::Test {
protected:
    ShowSoundStream() {
        sound.SetTap([this](std::int64_t ns, const std::int16_t* s, std::int64_t n) { heard.Add(ns, s, n); });
        sound.SetReport([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(reports_lock);
            reports.push_back(line);
        });
        WriteBytes(folder / "low.wav", LevelWave(4000, 3000));
        WriteBytes(folder / "high.wav", LevelWave(12000, 600));
        std::string garbage;
        for (int i = 0; i < 20000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 251));
        WriteBytes(folder / "garbage.wav", garbage);
    }
    std::string File(const std::string& name) const { return (folder / name).string(); }
    // Lets the stream run until the output has fed up to ms and a little on.
    void RunUntil(std::int64_t ms) const {
        while (NowMs() < ms + 100) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(ShowSound::kAheadMilliseconds));
    }
    std::vector<std::string> Reports() {
        std::lock_guard<std::mutex> hold(reports_lock);
        return reports;
    }

    TempFolder folder;
    Recording heard;
    std::mutex reports_lock;
    std::vector<std::string> reports;
    ShowSound sound{"fakesink sync=true"};
};

TEST_F(ShowSoundStream, ACuedSoundIsHeardFromItsMomentAndTheNextEndsItAtItsOwn) {
    const std::int64_t low_ms = NowMs() + 600;
    sound.Cue(File("low.wav"), low_ms);
    RunUntil(low_ms - 300);
    const std::int64_t high_ms = low_ms + 1000;  // the low sound runs three seconds: cut here
    sound.Cue(File("high.wav"), high_ms);
    RunUntil(high_ms + 600);

    const std::optional<double> low_heard = heard.FirstAt(4000, low_ms - 300);
    ASSERT_TRUE(low_heard) << "the first sound was never heard";
    EXPECT_NEAR(*low_heard, static_cast<double>(low_ms), 1.0);
    EXPECT_EQ(heard.LevelAt(low_ms - 5), 0);
    const std::optional<double> high_heard = heard.FirstAt(12000, low_ms);
    ASSERT_TRUE(high_heard) << "the second sound was never heard";
    EXPECT_NEAR(*high_heard, static_cast<double>(high_ms), 1.0);
    // Each is whole between its moments: no gap, no break.
    for (std::int64_t ms = low_ms + 2; ms < high_ms - 1; ms += 7) ASSERT_EQ(heard.LevelAt(ms), 4000) << ms - low_ms;
    for (std::int64_t ms = high_ms + 2; ms < high_ms + 590; ms += 7)
        ASSERT_EQ(heard.LevelAt(ms), 12000) << ms - high_ms;
    EXPECT_EQ(heard.LevelAt(high_ms + 650), 0);  // the second ended: silence, the first does not come back
    EXPECT_EQ(Reports(), (std::vector<std::string>{"sound heard " + File("low.wav") + ": 0 ms after its time",
                                                   "sound heard " + File("high.wav") + ": 0 ms after its time"}));
}

// A sound that is missing or does not decode is silence from its moment: the
// sound before it ends there, as when a playable one starts.
class UnplayableSound : public ShowSoundStream, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnplayableSound, IsSilenceFromItsMoment) {
    const std::int64_t low_ms = NowMs() + 500;
    sound.Cue(File("low.wav"), low_ms);
    RunUntil(low_ms - 250);
    const std::int64_t silent_ms = low_ms + 600;
    sound.Cue(File(GetParam()), silent_ms);
    RunUntil(silent_ms + 300);
    EXPECT_EQ(heard.LevelAt(silent_ms - 5), 4000);
    EXPECT_EQ(heard.LevelAt(silent_ms + 5), 0);
    EXPECT_EQ(heard.LevelAt(silent_ms + 250), 0);
    const std::vector<std::string> told = Reports();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].rfind("sound silent " + File(GetParam()) + ": ", 0), 0u) << told[1];
}

INSTANTIATE_TEST_SUITE_P(MissingOrGarbage, UnplayableSound, ::testing::Values("missing.wav", "garbage.wav"));

TEST_F(ShowSoundStream, ADroppedCueLeavesTheSoundPlayingAndStopSilencesIt) {
    const std::int64_t low_ms = NowMs() + 500;
    sound.Cue(File("low.wav"), low_ms);
    RunUntil(low_ms - 250);
    sound.Cue(File("high.wav"), low_ms + 900);
    sound.CancelCue();
    RunUntil(low_ms + 1000);
    EXPECT_EQ(heard.LevelAt(low_ms + 950), 4000);
    const std::int64_t stopped_ms = NowMs();
    sound.Stop();
    RunUntil(stopped_ms + 100);
    EXPECT_EQ(heard.LevelAt(stopped_ms + ShowSound::kAheadMilliseconds + 60), 0);
    EXPECT_EQ(heard.FirstAt(12000, low_ms), std::nullopt);
}

}  // namespace
}  // namespace lorvane
