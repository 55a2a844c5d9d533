// When the players' sounds are heard: a private PulseAudio server playing into
// a null sink and a private X display, a recorder of the sink's monitor whose
// samples carry CLOCK_MONOTONIC times, a watcher of the player's trace, and
// the tone analysis (I/Q demodulation at a tone's pitch over 5 ms windows).
// Times are milliseconds of CLOCK_MONOTONIC (std::chrono::steady_clock).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lorvane::soundbench {

using Environment = std::vector<std::pair<std::string, std::string>>;

double NowMs();

// A program started with the caller's environment plus `more` (an empty value
// removes a name), in a process group of its own; its output goes to log_file
// (or nowhere), or its standard output to stdout_fd, its input from stdin_fd;
// keep_fd stays open in it. Stop() ends the group (SIGTERM, then SIGKILL after 2 s).
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }
    bool Start(const std::vector<std::string>& argv, const Environment& more, const std::string& log_file = {},
               int nice_level = 0, int stdout_fd = -1, int keep_fd = -1, int stdin_fd = -1);
    bool Running();
    void Stop();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Its own PulseAudio server (a null sink "bench" at 48000 Hz) and, when asked,
// its own Xvfb display of 1280x1024, in a fresh temporary folder.
class SoundSession {
public:
    SoundSession() = default;
    SoundSession(const SoundSession&) = delete;
    SoundSession& operator=(const SoundSession&) = delete;
    ~SoundSession();
    // An empty string, or what did not start.
    std::string Start(bool with_display);
    // What a program needs to play into the null sink (and show on the display).
    Environment PlayerEnvironment() const;
    const std::string& folder() const { return folder_; }
    const std::string& server() const { return server_; }

private:
    std::string folder_;
    std::string server_;
    std::string display_;
    Child pulse_;
    Child xvfb_;
};

// Records the null sink's monitor with parec (mono, 16 bit, kRate). The
// monotonic time of each sample is the arrival time of the read that brought
// it minus the samples behind it in that read: the smallest such value among
// the reads of the surrounding second (the reads that arrived without delay).
class Recorder {
public:
    static constexpr int kRate = 48000;
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder() { Stop(); }
    std::string Start(const SoundSession& session);
    void Stop();
    // After Stop: the samples (full scale 1.0) and their times.
    const std::vector<float>& samples() const { return samples_; }
    double SampleTimeMs(std::size_t index) const;
    std::size_t SampleAt(double time_ms) const;
    // How far the sample clock's mapping moved over the recording (ms): large
    // values mean the server dropped or the recorder lost time.
    double ClockWanderMs() const;

private:
    struct Read {
        std::size_t end;   // samples received up to and including this read
        double origin_ms;  // arrival time minus end / kRate
    };
    double OriginNear(std::size_t index) const;
    Child parec_;
    int pipe_ = -1;
    std::thread reader_;
    std::atomic<bool> got_first_{false};
    std::vector<float> samples_;
    std::vector<Read> reads_;
};

// A line of the player's trace with its time: the player's own "\tt=<ms>"
// stamp when the line carries one, else the time the watcher saw it appear.
struct TraceLine {
    double time_ms = 0;
    std::string text;
    bool stamped = false;
};

// Splits "<text>\tt=<ms>"; false (text left whole) for a line without a stamp.
bool SplitStamp(const std::string& line, std::string& text, double& time_ms);

// Watches a trace file with inotify and stamps each new line as it appears.
class TraceWatcher {
public:
    TraceWatcher() = default;
    TraceWatcher(const TraceWatcher&) = delete;
    TraceWatcher& operator=(const TraceWatcher&) = delete;
    ~TraceWatcher() { Stop(); }
    std::string Start(const std::string& path);
    void Stop();
    std::vector<TraceLine> Lines() const;
    bool Has(const std::string& prefix) const;

private:
    void ReadNew();
    std::string path_;
    int inotify_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<TraceLine> lines_;
    std::string partial_;
    std::uint64_t offset_ = 0;
};

// The first line starting with prefix, or nullptr.
const TraceLine* FindLine(const std::vector<TraceLine>& lines, const std::string& prefix);

// A tone as heard in a recording, between two times.
struct HeardTone {
    bool heard = false;
    double level = 0;               // its steady amplitude (full scale 1.0)
    double onset_ms = 0;            // first 5 ms window at half its steady level or more
    double end_ms = 0;              // last such window
    std::vector<double> breaks_ms;  // drops below half of 10 ms or more between onset and end
};

// The amplitude of freq_hz in 5 ms windows, one every millisecond from from_ms.
std::vector<double> ToneLevels(const Recorder& recorder, double freq_hz, double from_ms, double to_ms);
// A tone heard at least at min_level between from_ms and to_ms.
HeardTone FindTone(const Recorder& recorder, double freq_hz, double from_ms, double to_ms, double min_level = 0.02);
// The onsets of short bursts of freq_hz (each at half the bursts' level or more, at least 500 ms apart).
std::vector<double> FindBursts(const Recorder& recorder, double freq_hz, double from_ms, double to_ms,
                               double min_level = 0.02);

}  // namespace lorvane::soundbench
