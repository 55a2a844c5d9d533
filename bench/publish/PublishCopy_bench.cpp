// Save Test's and Prep CD's copies of a story with 1 GiB of video (four files
// of 256 MiB), 100 pictures and 10 sounds, against `cp -r` of the same three
// story folders, in the same run.
//
// cp gets the same install-folder files as the copy it is compared with.
// Each benchmark runs rounds of ours, cp, cp, ours (5 rounds; the environment
// variable LORVANE_BENCH_ROUNDS changes it) and keeps the smallest time of
// each, which on a machine shared with other work is the one least disturbed;
// the counter "ratio" is ours / cp. Before every timed
// copy the target is removed and everything is synced, untimed, so that no
// copy pays for the write-back of the one before. "Warm" leaves the story's
// files in the page cache (both read from memory); "Cold" evicts them first
// with posix_fadvise(DONTNEED), file by file, so both read from the disk
// without touching any other cache of the machine.
//
// The story's bytes are written once (pseudo-random, not sparse) below
// LORVANE_BENCH_DATA and reused by later runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EditorFramePages.h"
#include "PrepCd.h"
#include "SaveTest.h"
#include "StoryFile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using lorvane::StoryDocument;

const fs::path kData = LORVANE_BENCH_DATA;
const fs::path kApp = kData / "app";
const fs::path kStory = kApp / "DigitalStories" / "Bench";
const fs::path kCpTarget = kData / "cp-target";
constexpr const char* kLayout = "layout 1: 4 x 256 MiB video, 100 x 200 KiB pictures, 10 x 1 MiB sounds\n";

class NoScreen : public lorvane::ScreenMetrics {
public:
    int LogicalDpiX() const override { return 96; }
    int LogicalDpiY() const override { return 96; }
    int WidthPixels() const override { return 1024; }
    int HeightPixels() const override { return 768; }
};

void WriteRandomFile(const fs::path& path, std::uint64_t size, std::uint64_t seed) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<std::uint64_t> block(1u << 17);  // 1 MiB
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::uint64_t written = 0; written < size;) {
        for (auto& word : block) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            word = x;
        }
        const std::uint64_t n = std::min<std::uint64_t>(size - written, block.size() * sizeof(std::uint64_t));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        written += n;
    }
}

StoryDocument BenchStory() {
    StoryDocument story;
    story.Title = "Bench";
    story.FrameCount = 100;
    for (int n = 1; n <= 100; ++n) {
        story.frame(n) = lorvane::NewFrame(n);
        story.frame(n).Kind = static_cast<std::int16_t>(n % 3);
        story.frame(n).VideoFile = "clip" + std::to_string(n % 4) + ".avi";
        story.frame(n).PictureFile = lorvane::BackgroundName(n);
    }
    return story;
}

// Makes the install folder and the story once; later runs find the marker.
void MakeStoryOnce() {
    const fs::path marker = kData / "complete";
    {
        std::ifstream in(marker);
        std::string line;
        if (std::getline(in, line) && line + "\n" == kLayout) return;
    }
    fs::remove_all(kData);
    std::cerr << "Writing the benchmark story below " << kData << " (once)...\n";
    WriteRandomFile(kApp / "autorun", 8u << 20, 1);
    WriteRandomFile(kApp / "end.jpg", 20u << 10, 2);
    WriteRandomFile(kApp / "AUTORUN.INF", 64, 3);
    WriteRandomFile(kApp / "fwcd.html", 512, 4);
    WriteRandomFile(kApp / "FW.HTML", 512, 5);
    for (int v = 0; v < 4; ++v)
        WriteRandomFile(kStory / "Videos" / ("clip" + std::to_string(v) + ".avi"), 256u << 20, 10 + v);
    for (int n = 1; n <= 100; ++n)
        WriteRandomFile(kStory / "swtpinst" / lorvane::BackgroundName(n), 200u << 10, 100 + n);
    for (int a = 0; a < 10; ++a)
        WriteRandomFile(kStory / "Audio" / ("sound" + std::to_string(a) + ".wav"), 1u << 20, 300 + a);
    std::ofstream(kStory / "swtpinst" / "swtp.ini", std::ios::binary) << lorvane::WriteStoryFile(BenchStory()).bytes;
    fs::create_directories(kStory / "BurnFolder" / "lorvane");
    ::sync();
    std::ofstream(marker) << kLayout;
}

void EvictStoryFromCache() {
    for (const auto& entry : fs::recursive_directory_iterator(kApp)) {
        if (!entry.is_regular_file() || entry.path().string().find("BurnFolder") != std::string::npos ||
            entry.path().string().find("DigitalStoriesTest") != std::string::npos)
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// cp -r of the three story folders and the given files of the install folder.
void CpR(const std::vector<std::string>& app_files) {
    fs::create_directories(kCpTarget);
    std::vector<std::string> args = {"cp", "-r", (kStory / "swtpinst").string(), (kStory / "Videos").string(),
                                     (kStory / "Audio").string()};
    for (const std::string& name : app_files) args.push_back((kApp / name).string());
    args.push_back(kCpTarget.string() + "/");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) std::abort();
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

double Seconds(const std::function<void()>& prepare, const std::function<void()>& run, bool cold) {
    prepare();
    ::sync();
    if (cold) EvictStoryFromCache();
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Compare(benchmark::State& state, const std::function<void()>& clear_ours, const std::function<void()>& ours,
             const std::vector<std::string>& app_files, bool cold) {
    MakeStoryOnce();
    const auto clear_cp = [] { fs::remove_all(kCpTarget); };
    const auto cp = [&] { CpR(app_files); };
    double ours_s = 1e30, cp_s = 1e30;
    for (auto _ : state) {
        const double ours_first = Seconds(clear_ours, ours, cold);
        cp_s = std::min({cp_s, Seconds(clear_cp, cp, cold), Seconds(clear_cp, cp, cold)});
        const double ours_round = std::min(ours_first, Seconds(clear_ours, ours, cold));
        ours_s = std::min(ours_s, ours_round);
        state.SetIterationTime(ours_round);
    }
    clear_ours();
    clear_cp();
    state.counters["ours_s"] = ours_s;
    state.counters["cp_s"] = cp_s;
    state.counters["ratio"] = ours_s / cp_s;
}

void BM_SaveTestCopies(benchmark::State& state) {
    const StoryDocument story = BenchStory();
    Compare(
        state, [] { fs::remove_all(kApp / "DigitalStoriesTest"); },
        [&] { lorvane::RunSaveTestSteps(story, kApp.string(), {}, [](std::uint64_t, std::uint64_t) {}); },
        {"end.jpg", "FW.HTML"}, state.range(0) != 0);
}

void BM_PrepCdCopies(benchmark::State& state) {
    const StoryDocument story = BenchStory();
    const NoScreen screen;
    Compare(
        state,
        [] {
            for (const auto& entry : fs::directory_iterator(kStory / "BurnFolder"))
                if (entry.is_regular_file()) fs::remove(entry.path());
            for (const auto& entry : fs::directory_iterator(kStory / "BurnFolder" / "lorvane"))
                fs::remove(entry.path());
        },
        [&] { lorvane::RunPrepCdSteps(story, kApp.string(), screen, {}, [](std::uint64_t, std::uint64_t) {}); },
        {"autorun", "AUTORUN.INF", "end.jpg", "fwcd.html"}, state.range(0) != 0);
}

// The part of Prep CD that cp does not do: the 100 frame pages.
void BM_FramePagePass(benchmark::State& state) {
    MakeStoryOnce();
    const StoryDocument story = BenchStory();
    const NoScreen screen;
    const std::string burn = kApp.string() + "\\DigitalStories\\Bench\\BurnFolder\\";
    for (auto _ : state) benchmark::DoNotOptimize(lorvane::BuildAllFramePages(story, burn, screen));
}
BENCHMARK(BM_FramePagePass)->Unit(benchmark::kMillisecond);

int Rounds() {
    const char* text = std::getenv("LORVANE_BENCH_ROUNDS");
    const int rounds = text ? std::atoi(text) : 5;
    return rounds > 0 ? rounds : 5;
}

BENCHMARK(BM_SaveTestCopies)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(Rounds())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepCdCopies)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(Rounds())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
