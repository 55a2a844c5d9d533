// sound_bench: plays short stories in proofplay and autorun into a private
// PulseAudio null sink on a private Xvfb display, records the sink, and
// prints when each sound was heard against the player's trace, over --runs
// runs on a quiet machine and as many with `stress-ng --cpu 2` running.
//
//   sound_bench [--runs N] [--players proofplay,autorun] [--cases tones,track,odd] [--quiet-only] [--calibrate]
//   [--verbose]
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "SoundMeasure.h"
#include "SoundStories.h"

namespace fs = std::filesystem;
using namespace lorvane::soundbench;

namespace {

// Values of one measure in one column (player and load), pooled over runs.
struct Column {
    std::vector<double> values;
    bool count = false;  // summed per run, not a time
    int runs = 0;
};
std::map<std::string, std::map<std::string, Column>> table;
std::vector<std::string> row_order;
bool verbose = false;

Column& Cell(const std::string& row, const std::string& column) {
    if (std::find(row_order.begin(), row_order.end(), row) == row_order.end()) row_order.push_back(row);
    return table[row][column];
}
void Time(const std::string& row, const std::string& column, double value) {
    Cell(row, column).values.push_back(value);
}
void Count(const std::string& row, const std::string& column, double value) {
    Column& c = Cell(row, column);
    c.count = true;
    c.values.push_back(value);
}

std::string Show(const Column& c) {
    if (c.values.empty()) return "-";
    char text[96];
    if (c.count) {
        double sum = 0;
        for (double v : c.values) sum += v;
        std::snprintf(text, sizeof text, "%g in %zu runs", sum, c.values.size());
        return text;
    }
    std::vector<double> v = c.values;
    std::sort(v.begin(), v.end());
    const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    std::snprintf(text, sizeof text, "%.0f [%.0f..%.0f] n=%zu", median, v.front(), v.back(), v.size());
    return text;
}

std::string Lines(const std::vector<TraceLine>& lines) {
    std::string out;
    for (const TraceLine& line : lines)
        out += "    " + std::to_string(static_cast<long long>(line.time_ms)) + " " + line.text + "\n";
    return out;
}

// A run worth a look: what it was and its trace, on the standard error.
void Note(const std::string& column, const std::string& what, const PlayedRun& run) {
    std::fprintf(stderr, "  %s: %s; its trace:\n%s", column.c_str(), what.c_str(), Lines(run.lines).c_str());
}

void Analyse(StoryCase story, const PlayedRun& run, const Recorder& rec, const std::string& column) {
    const auto& lines = run.lines;
    const double f1 = FrameTime(lines, 1), f2 = FrameTime(lines, 2);
    const double end = rec.SampleTimeMs(rec.samples().size());
    if (f1 > 0 && f2 > 0) Time("frame 1 length (ms)", column, f2 - f1);
    Time("recorder clock wander (ms)", column, rec.ClockWanderMs());
    switch (story) {
        case StoryCase::Tones: {
            int lost = 0, breaks = 0;
            HeardTone previous;
            for (int n = 1; n <= kToneCount; ++n) {
                const double frame = FrameTime(lines, n);
                const HeardTone tone = FindTone(rec, kTonePitches[n - 1], f1 - 2000, end);
                if (verbose)
                    std::fprintf(stderr, "    tone %d: %s onset %.1f end %.1f level %.3f\n", n,
                                 tone.heard ? "heard" : "lost", tone.onset_ms, tone.end_ms, tone.level);
                if (!tone.heard || frame < 0) {
                    ++lost;
                    Note(column, "tone " + std::to_string(n) + " not heard", run);
                    previous = {};
                    continue;
                }
                Time("tones: onset - frame line (ms)", column, tone.onset_ms - frame);
                if (std::abs(tone.onset_ms - frame) > 1000 || !tone.breaks_ms.empty())
                    Note(column,
                         "tone " + std::to_string(n) + " onset " + std::to_string(tone.onset_ms - frame) +
                             " ms from its frame, end " + std::to_string(tone.end_ms - frame) + ", " +
                             std::to_string(tone.breaks_ms.size()) + " breaks",
                         run);
                if (const double sound = SoundLineTime(lines, n); sound > 0)
                    Time("tones: onset - sound line (ms)", column, tone.onset_ms - sound);
                // A player that tells when it meant each sound to be heard.
                for (const TraceLine& line : lines)
                    if (line.text.rfind("sound heard ", 0) == 0 &&
                        line.text.find("/Tone" + std::to_string(n) + ".wav:") != std::string::npos)
                        Time("tones: onset - \"sound heard\" line (ms)", column, tone.onset_ms - line.time_ms);
                if (previous.heard)
                    Time("tones: silence before the next tone (ms)", column, tone.onset_ms - previous.end_ms);
                breaks += static_cast<int>(tone.breaks_ms.size());
                for (double b : tone.breaks_ms) Time("tones: break length (ms)", column, b);
                previous = tone;
            }
            Count("tones: lost sounds (of 4 a run)", column, lost);
            Count("tones: breaks of 10 ms or more", column, breaks);
            break;
        }
        case StoryCase::Track: {
            const std::vector<double> bursts = FindBursts(rec, kBurstPitch, rec.SampleTimeMs(0), end);
            if (bursts.empty() || f1 < 0) {
                Count("track: runs without the track", column, 1);
                break;
            }
            Time("track: first burst before frame 1 (ms)", column, f1 - bursts.front());
            int lost = 0;
            for (std::size_t i = 1; i < bursts.size(); ++i) {
                const double gap = bursts[i] - bursts[i - 1];
                if (gap > 1500) lost += static_cast<int>(std::lround(gap / 1000)) - 1;
                else Time("track: burst interval - 1000 (ms)", column, gap - 1000);
            }
            Count("track: lost bursts", column, lost);
            double low = 1e9, high = -1e9;
            for (int n = 2; n <= 4; ++n) {
                const double frame = FrameTime(lines, n);
                if (frame < 0) continue;
                const double since = frame - f1;
                Time("track: frame k - frame 1 off the 1 s grid (ms)", column, since - 1000 * std::round(since / 1000));
                // The frame against the track's seconds: the burst nearest before it.
                double latest = -1;
                for (double b : bursts)
                    if (b <= frame + 500) latest = b;
                if (latest < 0) continue;
                Time("track: frame k - its second's burst (ms)", column, frame - latest);
                low = std::min(low, frame - latest);
                high = std::max(high, frame - latest);
            }
            if (high >= low) Time("track: drift of frames against bursts in a run (ms)", column, high - low);
            break;
        }
        case StoryCase::Odd: {
            const double f3 = FrameTime(lines, 3), f4 = FrameTime(lines, 4), f5 = FrameTime(lines, 5);
            if (f2 > 0 && f3 > 0) Time("odd: garbage .wav frame length (ms)", column, f3 - f2);
            if (f3 > 0 && f4 > 0) Time("odd: missing .wav frame length (ms)", column, f4 - f3);
            int lost = 0;
            const std::pair<int, double> tones[] = {{1, kTonePitches[0]}, {4, kTonePitches[2]}};
            for (const auto& [n, pitch] : tones) {
                const double frame = FrameTime(lines, n);
                const HeardTone tone = FindTone(rec, pitch, frame - 1000, frame + 2500);
                if (!tone.heard || frame < 0) {
                    ++lost;
                    Note(column, "odd: tone of frame " + std::to_string(n) + " not heard", run);
                } else Time("odd: tone onset - frame line (ms)", column, tone.onset_ms - frame);
            }
            Count("odd: lost tones (of 2 a run)", column, lost);
            const HeardTone video = FindTone(rec, kVideoPitch, f5 - 1000, end, 0.01);
            if (!video.heard || f5 < 0) {
                Count("video: lost sound", column, 1);
                break;
            }
            Count("video: lost sound", column, 0);
            Time("video: sound onset - frame line (ms)", column, video.onset_ms - f5);
            for (const TraceLine& line : lines)
                if (line.text.rfind("video first picture ", 0) == 0)
                    Time("video: sound onset - first picture line (ms)", column, video.onset_ms - line.time_ms);
            break;
        }
    }
}

// Plays 1000 Hz through pacat, fed in real time 5 ms at a time with 20 ms
// ahead, from a known moment, and prints how long after that write the
// recording heard it: 20 ms of buffer plus the sink's own latency (pacat's log
// tells its measured latency) plus the error of the recorder's clock mapping.
void Calibrate(const SoundSession& session, int rounds) {
    constexpr int kChunk = 240;  // 5 ms
    for (int round = 0; round < rounds; ++round) {
        Recorder rec;
        if (std::string e = rec.Start(session); !e.empty()) {
            std::printf("calibration: %s\n", e.c_str());
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) return;
        Child pacat;
        pacat.Start({"pacat", "--playback", "--server=" + session.server(), "--device=bench", "--raw", "--format=s16le",
                     "--rate=48000", "--channels=1", "--latency-msec=20", "--verbose"},
                    {}, session.folder() + "/pacat.log", -10, -1, -1, fds[0]);
        const double start = NowMs();
        double tone_at = 0, queued_ms = 0;
        // 20 ms written ahead, then 5 ms every 5 ms: pacat's buffer holds 20 ms throughout.
        for (int k = 0; k < 400; ++k) {  // 2 s: 1.2 s silence, 0.4 s tone, silence
            std::this_thread::sleep_until(
                std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double, std::milli>(start + std::max(0, k - 4) * 5.0))));
            std::int16_t chunk[kChunk];
            for (int n = 0; n < kChunk; ++n) {
                const bool tone = k >= 240 && k < 320;
                chunk[n] =
                    tone ? static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * 1000 * (k * kChunk + n) / 48000.0))
                         : 0;
            }
            if (k == 240) {
                // What still waits in the pipe plays before the tone.
                int queued = 0;
                ::ioctl(fds[0], FIONREAD, &queued);
                queued_ms = queued / 96.0;
                tone_at = NowMs();
            }
            if (::write(fds[1], chunk, sizeof chunk) != static_cast<ssize_t>(sizeof chunk)) break;
        }
        ::close(fds[1]);
        ::close(fds[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pacat.Stop();
        rec.Stop();
        const HeardTone tone = FindTone(rec, 1000, tone_at - 1000, tone_at + 1000);
        std::printf(
            "calibration %d: tone written at %.1f behind %.1f ms still in the pipe, heard %+.1f ms after "
            "the pipe's part (pacat's own latency, in its log: about 15-20 ms), recorder clock wander %.1f ms\n",
            round + 1, tone_at, queued_ms, tone.heard ? tone.onset_ms - tone_at - queued_ms : 0.0, rec.ClockWanderMs());
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    bool busy = true, calibrate = false;
    std::vector<Player> players = {Player::Proofplay, Player::Autorun};
    std::vector<StoryCase> cases = {StoryCase::Tones, StoryCase::Track, StoryCase::Odd};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::string next = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--runs" && !next.empty()) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--quiet-only") busy = false;
        else if (a == "--calibrate") calibrate = true;
        else if (a == "--verbose") verbose = true;
        else if (a == "--players" && !next.empty()) {
            players.clear();
            if (next.find("proofplay") != std::string::npos) players.push_back(Player::Proofplay);
            if (next.find("autorun") != std::string::npos) players.push_back(Player::Autorun);
            ++i;
        } else if (a == "--cases" && !next.empty()) {
            cases.clear();
            if (next.find("tones") != std::string::npos) cases.push_back(StoryCase::Tones);
            if (next.find("track") != std::string::npos) cases.push_back(StoryCase::Track);
            if (next.find("odd") != std::string::npos) cases.push_back(StoryCase::Odd);
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: sound_bench [--runs N] [--players proofplay,autorun] [--cases tones,track,odd] "
                         "[--quiet-only] [--calibrate] [--verbose]\n");
            return 2;
        }
    }
    // The measuring side reads the sink and the trace ahead of the players.
    ::setpriority(PRIO_PROCESS, 0, -5);

    SoundSession session;
    if (std::string e = session.Start(true); !e.empty()) {
        std::fprintf(stderr, "sound_bench: %s\n", e.c_str());
        return 1;
    }
    if (calibrate) Calibrate(session, 5);
    if (calibrate && verbose) std::system(("tail -5 " + session.folder() + "/pacat.log >&2").c_str());

    const fs::path root = fs::path(session.folder()) / "stories";
    const fs::path home = fs::path(session.folder()) / "home";
    fs::create_directories(home);
    const Environment more = {{"HOME", home.string()},
                              {"XDG_CACHE_HOME", (home / "cache").string()},
                              {"XDG_CONFIG_HOME", (home / "config").string()},
                              {"XDG_DATA_HOME", (home / "data").string()}};
    const PlayerPrograms programs = {LORVANE_PROOFPLAY, LORVANE_AUTORUN, LORVANE_APP_DIR "/runtime",
                                     LORVANE_ASSETS_DIR};
    std::map<std::pair<int, int>, std::string> program_of;
    for (Player p : players)
        for (StoryCase c : cases) {
            const fs::path folder =
                root / (std::to_string(static_cast<int>(p)) + "-" + std::to_string(static_cast<int>(c)));
            fs::create_directories(folder);
            std::string program;
            if (std::string e = PrepareStory(folder.string(), c, p, programs, program); !e.empty()) {
                std::fprintf(stderr, "sound_bench: %s\n", e.c_str());
                return 1;
            }
            program_of[{static_cast<int>(p), static_cast<int>(c)}] = program;
        }

    bool any_stamped = false, any_unstamped = false;
    const char* case_names[] = {"tones", "track", "odd"};
    std::vector<std::string> columns;
    for (int load = 0; load < (busy ? 2 : 1); ++load) {
        Child stress;
        if (load == 1 && !stress.Start({"stress-ng", "--cpu", "2", "--quiet"}, {})) {
            std::fprintf(stderr, "sound_bench: cannot start stress-ng\n");
            return 1;
        }
        if (load == 1) std::this_thread::sleep_for(std::chrono::seconds(1));
        for (Player p : players) {
            const std::string column =
                std::string(p == Player::Proofplay ? "proofplay" : "autorun") + (load ? " busy" : " quiet");
            columns.push_back(column);
            for (StoryCase c : cases)
                for (int r = 0; r < runs; ++r) {
                    const std::string program = program_of[{static_cast<int>(p), static_cast<int>(c)}];
                    const fs::path trace = fs::path(program).parent_path() / "trace" / "trace.txt";
                    fs::create_directories(trace.parent_path());
                    Recorder rec;
                    const PlayedRun run = PlayStory(session, rec, program, trace.string(), more, 40'000);
                    std::fprintf(stderr, "%s %s run %d%s%s\n", column.c_str(), case_names[static_cast<int>(c)], r + 1,
                                 run.error.empty() ? "" : ": ", run.error.c_str());
                    if (!run.error.empty()) {
                        std::fprintf(stderr, "%s", Lines(run.lines).c_str());
                        Count("runs that failed", column, 1);
                        continue;
                    }
                    (run.stamped ? any_stamped : any_unstamped) = true;
                    if (verbose) std::fprintf(stderr, "%s", Lines(run.lines).c_str());
                    Analyse(c, run, rec, column);
                }
        }
    }

    std::printf("\nSound against picture, %d runs a case (times in ms: median [min..max] n=values)\n", runs);
    if (any_unstamped)
        std::printf(
            "trace times: seen appear in the trace file by inotify (the players write no stamp): a few ms "
            "late, more on a busy machine\n");
    if (any_stamped) std::printf("trace times: the players' own CLOCK_MONOTONIC stamps\n");
    std::printf(
        "sound times: the null sink's monitor recorded by parec, each read stamped on arrival (earliest "
        "arrival within a second)\n\n");
    std::printf("%-52s", "");
    for (const auto& c : columns) std::printf(" | %-28s", c.c_str());
    std::printf("\n");
    for (const auto& row : row_order) {
        std::printf("%-52s", row.c_str());
        for (const auto& c : columns) std::printf(" | %-28s", Show(table[row][c]).c_str());
        std::printf("\n");
    }
    return 0;
}
