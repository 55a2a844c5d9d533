// The disc image of a burn folder written by Prep CD's writer (libisofs in
// this process) against the programs that make the same image
// (`xorriso -as mkisofs -R -J`, `genisoimage -R -J`, where installed) and
// against `cp -r` of the folder, in the same run.
//
// The folder is LORVANE_BENCH_DISC_FOLDER, else the sample story's burn
// folder in the build's install folder (made by Prep CD of "Sample Memory").
// Every round writes each image (or copy) once after removing the previous
// one and syncing, untimed; the smallest time of each is kept (5 rounds;
// LORVANE_BENCH_ROUNDS changes it). The folder's files stay in the page cache
// (all read from memory), so the figures compare the writing.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DiscImage.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    if (const char* folder = std::getenv("LORVANE_BENCH_DISC_FOLDER")) return folder;
    return fs::path(LORVANE_APP_FOLDER) / "DigitalStories" / "Sample Memory" / "BurnFolder";
}

const fs::path kOut = fs::path(LORVANE_BENCH_DATA) / "disc-image";

bool Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Installed(const std::string& program) { return Run({"sh", "-c", "command -v " + program + " >/dev/null"}); }

double Seconds(const std::function<bool()>& work) {
    fs::remove_all(kOut);
    fs::create_directories(kOut);
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1;
}

void Measure(benchmark::State& state, const std::function<bool()>& work) {
    if (!fs::is_directory(Folder())) {
        state.SkipWithError(("no burn folder at " + Folder().string() + ": run Prep CD of the sample story").c_str());
        return;
    }
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Folder()))
        if (entry.is_regular_file()) bytes += entry.file_size();
    double best = 1e30;
    for (auto _ : state) {
        const double seconds = Seconds(work);
        if (seconds < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["folder_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["best_s"] = best;
    fs::remove_all(kOut);
}

void BM_WriteDiscImage(benchmark::State& state) {
    Measure(state, [] {
        return lorvane::WriteDiscImage(Folder().string(), (kOut / "disc.iso").string(), "SAMPLE_MEMORY", {}).ok();
    });
}

void BM_Xorriso(benchmark::State& state) {
    if (!Installed("xorriso")) return state.SkipWithError("xorriso is not installed");
    Measure(state, [] {
        return Run({"xorriso", "-as", "mkisofs", "-quiet", "-R", "-J", "-joliet-long", "-V", "SAMPLE_MEMORY", "-o",
                    (kOut / "disc.iso").string(), Folder().string()});
    });
}

void BM_Genisoimage(benchmark::State& state) {
    if (!Installed("genisoimage")) return state.SkipWithError("genisoimage is not installed");
    Measure(state, [] {
        return Run({"genisoimage", "-quiet", "-R", "-J", "-joliet-long", "-V", "SAMPLE_MEMORY", "-o",
                    (kOut / "disc.iso").string(), Folder().string()});
    });
}

void BM_CpR(benchmark::State& state) {
    Measure(state, [] { return Run({"cp", "-r", Folder().string(), (kOut / "copy").string()}); });
}

int Rounds() {
    const char* text = std::getenv("LORVANE_BENCH_ROUNDS");
    const int rounds = text ? std::atoi(text) : 5;
    return rounds > 0 ? rounds : 5;
}

BENCHMARK(BM_WriteDiscImage)->Iterations(Rounds())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xorriso)->Iterations(Rounds())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Genisoimage)->Iterations(Rounds())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpR)->Iterations(Rounds())->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
