// The players' sounds. One audio output stays open for the whole show and is
// fed from a thread of its own; each sound is opened and decoded ahead, when
// it is cued, and its first sample is placed in the output's stream at the
// moment it is cued for, so that it is heard then: the output's own delay is
// taken into account by timing the stream on the monotonic clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Services.h"

namespace lorvane {

class ShowSound : public SoundService {
public:
    // Opens the output through the given GStreamer sink (the machine's sound
    // output by default); without a usable one every sound is silence.
    explicit ShowSound(const std::string& sink = "autoaudiosink");
    ~ShowSound() override;
    ShowSound(const ShowSound&) = delete;
    ShowSound& operator=(const ShowSound&) = delete;

    // Cue at once: heard as soon as the output's stream allows.
    void Play(const std::string& host_path) override;
    // Silence from the output's next samples; a cue still waits.
    void Stop() override;
    void Cue(const std::string& host_path, std::int64_t at_ms) override;
    void CancelCue() override;

    // What became of each cued sound, from the output's thread: "sound heard
    // <path>: N ms after its time" when its first sample went out, "sound
    // silent <path>: <why>" when it could not be played.
    void SetReport(std::function<void(const std::string&)> report);

    // Sees each 10 ms of the stream as it is fed: its samples (48 kHz,
    // two channels, interleaved) and the monotonic time in nanoseconds its
    // first frame is heard at.
    using Tap = std::function<void(std::int64_t heard_ns, const std::int16_t* samples, std::int64_t frames)>;
    void SetTap(Tap tap);

    // How far ahead of the clock the stream is fed: a cue for a moment
    // nearer than this starts late by the difference.
    static constexpr std::int64_t kAheadMilliseconds = 200;

private:
    struct Output;
    std::unique_ptr<Output> output_;
};

}  // namespace lorvane
