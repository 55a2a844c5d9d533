// Plays a story of 12-megapixel photos with a fast clock and measures, for
// every move to the next frame, the time from the tick to the painted frame.
//
//   build-player/bench/player/player_bench [--frames=100] [--pictures=10]
//
// The photos are made at run time (--pictures distinct 4000x3000 JPEGs, used
// in turn by the frames). Between ticks the bench waits for the decoding
// ahead to finish (at most two seconds), as a frame of a real story stays at
// least a second. The pictures are removed at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "AutoRun.h"
#include "Photos.h"
#include "ScriptedServices.h"

namespace lorvane::player {
namespace {

namespace fs = std::filesystem;
using Clocked = std::chrono::steady_clock;

// Set by --frames in main and clamped to 2..100; the story has this many frames, and PlayStory
// times g_frames − 1 moves (frames 2..g_frames).
int g_frames = 100;
// Set by --pictures and clamped to 1..100; frame n shows Photo((n−1) % g_pictures).
int g_pictures = 10;
// A folder per process, set by MakeStoryFolder and removed at the end of main; every benchmark
// builds its paths below it, so MakeStoryFolder must run first.
fs::path g_app;

using bench::MakePhoto;

void MakeStoryFolder() {
    // The process id in the name keeps runs that happen at the same time apart.
    g_app = fs::temp_directory_path() / ("lorvane-player-bench-" + std::to_string(::getpid()));
    const fs::path folder = g_app / "DigitalStoriesTest";
    fs::create_directories(folder);
    for (int i = 0; i < g_pictures; ++i) {
        const fs::path photo = folder / ("Photo" + std::to_string(i) + ".jpg");
        // A photo that is already there is not made again.
        if (!fs::exists(photo)) MakePhoto(photo, i);
    }
}

StoryDocument PhotoStory(const PlayerStart& start) {
    StoryDocument story;
    // The cast to int16 cannot overflow, because g_frames is at most 100.
    story.FrameCount = static_cast<std::int16_t>(g_frames);
    for (int n = 1; n <= g_frames; ++n) {
        story.frame(n) = NewFrame(n);
        // With 10 pictures, frame 1 shows Photo0, frame 10 shows Photo9, and frame 11 shows Photo0
        // again.
        story.frame(n).BackgroundFile = "Photo" + std::to_string((n - 1) % g_pictures) + ".jpg";
        // The moves are driven by PlayStory's loop, which advances the clock and calls
        // Timer1_Timer.
        story.frame(n).Duration = "0";
    }
    ReplaceMediaFolders(story, start);
    return story;
}

// Returns VmHWM in kB as /proc reports it, or 0 if the key is not found.
long PeakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        // Skips the rest of the line (up to 4096 characters), so the next read starts at the next
        // key.
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Starts a new peak for VmHWM.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double Milliseconds(Clocked::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Each iteration builds its FramePictures and AutoRun inside a scope, so they are destroyed before
// the peak memory is read. ResetPeakMemory runs before the scope, so the peak covers only this
// iteration.
void PlayStory(benchmark::State& state, bool decode_ahead) {
    const PlayerStart start = MakePlayerStart(false, g_app.string());
    const StoryDocument story = PhotoStory(start);
    FixedScreen screen(96, 1920, 1080);
    ScriptedDialogs dialogs;
    RecordingSound sound;
    ManualClock clock;
    RecordingStarter starter;
    const PlayerTrace trace{std::string()};
    std::vector<double> latencies_ms;
    long peak_kb = 0;
    for (auto _ : state) {
        latencies_ms.clear();
        ResetPeakMemory();
        {
            FramePictures pictures(decode_ahead);
            // The first frame is decoded while the splash shows.
            pictures.Prefetch(PictureRequestFor(start, story, GetScreenMetrics(screen), 1));
            // The wall clock starts from the same value in every iteration; each tick then adds
            // 1000 ms.
            clock.wall_ms = 1'700'000'000'000;
            AutoRun window(start, story, GetScreenMetrics(screen),
                           PlayerServices{dialogs, sound, clock, starter, trace}, pictures);
            Clocked::time_point painted;
            // Only a paint inside the Timer1_Timer call counts, since the difference is taken
            // right after it returns.
            QObject::connect(window.Image2, &PictureBox::Painted, [&] { painted = Clocked::now(); });
            // Form_Load runs before show, and processEvents lets the first frame paint before any
            // timing starts.
            window.Form_Load();
            window.show();
            QApplication::processEvents();
            for (int n = 2; n <= g_frames; ++n) {
                QElapsedTimer waited;
                waited.start();
                while (decode_ahead && !pictures.Ready() && waited.elapsed() < 2000) QThread::msleep(1);
                // Lets queued events run now, so they do not fall into the timed span.
                QApplication::processEvents();
                clock.Advance(1000);
                const Clocked::time_point tick = Clocked::now();
                window.Timer1_Timer();
                latencies_ms.push_back(Milliseconds(painted - tick));
            }
        }
        // Read after the scope, so the destroyed window and pictures are already included in the
        // peak.
        peak_kb = PeakResidentKilobytes();
        double total_ms = 0;
        for (double ms : latencies_ms) total_ms += ms;
        // The iteration time is the sum of the latencies; 99 moves of 20 ms give 1.98 s.
        state.SetIterationTime(total_ms / 1000.0);
    }
    std::vector<double> sorted = latencies_ms;
    std::sort(sorted.begin(), sorted.end());
    // The counters come from the last iteration. The list is never empty, because g_frames ≥ 2;
    // with 99 values the median is at index 49.
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["worst_ms"] = sorted.back();
    state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
    state.counters["frames"] = static_cast<double>(sorted.size());
}

void BM_TickToPainted_DecodedAhead(benchmark::State& state) { PlayStory(state, true); }
void BM_TickToPainted_DecodedOnTheTick(benchmark::State& state) { PlayStory(state, false); }

// One 12-megapixel photo to 1920 x 1080: scaled while decoding, or decoded
// whole and then scaled smoothly.
void BM_DecodeToScreenSize(benchmark::State& state) {
    // Photo0 always exists, because g_pictures is at least 1.
    const std::string photo = (g_app / "DigitalStoriesTest" / "Photo0.jpg").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(show::DecodeUpright(photo, QSize(1920, 1080), show::DecodeFit::Exact));
}

void BM_DecodeWholeThenScale(benchmark::State& state) {
    const QString photo = QString::fromStdString((g_app / "DigitalStoriesTest" / "Photo0.jpg").string());
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage(photo).scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// The CPU the player uses while a drawn frame stays on screen: three seconds
// of its event loop with the one-second timer running.
void BM_IdleWhileDrawnFrameShows(benchmark::State& state) {
    const PlayerStart start = MakePlayerStart(false, g_app.string());
    StoryDocument story = PhotoStory(start);
    // frame(1).Duration is set to 3600, and its tick, with the real clock, must only pass while
    // the 3 s loop runs; the ManualClock is never advanced here.
    story.frame(1).Duration = "3600";
    FixedScreen screen(96, 1920, 1080);
    ScriptedDialogs dialogs;
    RecordingSound sound;
    ManualClock clock;
    RecordingStarter starter;
    const PlayerTrace trace{std::string()};
    double cpu_percent = 0;
    for (auto _ : state) {
        FramePictures pictures;
        AutoRun window(start, story, GetScreenMetrics(screen), PlayerServices{dialogs, sound, clock, starter, trace},
                       pictures);
        window.Form_Load();
        window.show();
        QElapsedTimer settle;
        settle.start();
        while (!pictures.Ready() && settle.elapsed() < 5000) QThread::msleep(10);  // the next frame decoded ahead
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        // The loop runs the player's own events and timers for 3 s, then quits.
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        getrusage(RUSAGE_SELF, &after);
        const auto cpu_us = [](const rusage& r) {
            return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e6 + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
        };
        // CPU microseconds over wall milliseconds; 30 ms of CPU in 3000 ms gives 1%.
        cpu_percent = (cpu_us(after) - cpu_us(before)) / 1000.0 / static_cast<double>(wall.elapsed()) * 100.0;
        state.SetIterationTime(wall.elapsed() / 1000.0);
    }
    state.counters["cpu_percent"] = cpu_percent;
}

BENCHMARK(BM_TickToPainted_DecodedAhead)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickToPainted_DecodedOnTheTick)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeToScreenSize)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWholeThenScale)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleWhileDrawnFrameShows)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lorvane::player

int main(int argc, char** argv) {
    // offscreen is the default when QT_QPA_PLATFORM is unset or empty.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // rfind(…, 0) == 0 tests for the prefix, and substr(9) skips "--frames=". For example,
        // --frames=500 becomes 100; text that is not a number makes stoi throw.
        if (arg.rfind("--frames=", 0) == 0) lorvane::player::g_frames = std::clamp(std::stoi(arg.substr(9)), 2, 100);
        else if (arg.rfind("--pictures=", 0) == 0)
            lorvane::player::g_pictures = std::clamp(std::stoi(arg.substr(11)), 1, 100);
        else rest.push_back(argv[i]);
    }
    // rest keeps argv[0] and all options not taken here. QApplication may remove its own options
    // through count, so benchmark::Initialize sees only what is left.
    int count = static_cast<int>(rest.size());
    QApplication app(count, rest.data());
    // Runs before the benchmarks, which read the photos below g_app.
    lorvane::player::MakeStoryFolder();
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing.
    std::filesystem::remove_all(lorvane::player::g_app, ec);
    return 0;
}
