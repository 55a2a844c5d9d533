// The video export against ffmpeg, both run as processes on the same photos:
//
//   build/bench/export/export_bench [--photos=10] [--seconds=5] [--memory-frames=100]
//
// TenPhotos: a story of --photos 12-megapixel photos (4000 x 3000 JPEG) of
//   --seconds each, made into a 1920 x 1080 video at 30 pictures a second by
//   `lorvane --export`, and the same photos and times by ffmpeg's own
//   slideshow (concat input, libx264 at the export's preset and quality, the
//   same size and rate). Counters: each one's seconds and peak memory, and
//   the ratio of the export's time to ffmpeg's (aim: at most 1).
// HundredFrames: the export's peak memory for a story of --memory-frames
//   frames of such photos, backgrounds and front pictures in turn, half a
//   second each (aim: under 400 MB).
// SampleStory: the export time of the sample story of the install folder at
//   the default size and rate.
//
// The photos are made at run time and removed at the end.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ExportPlan.h"
#include "Photos.h"
#include "StoryFile.h"

extern char** environ;

namespace lorvane::video_export {
namespace {

namespace fs = std::filesystem;

int g_photos = 10;
int g_seconds = 5;
int g_memory_frames = 100;
fs::path g_root;

struct Ran {
    int status = -1;
    double seconds = 0;
    double peak_mb = 0;
};

// Runs a program with its output thrown away; its time and peak memory.
Ran Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Ran ran;
    const auto began = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ran.peak_mb = usage.ru_maxrss / 1024.0;
    }
    ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    posix_spawn_file_actions_destroy(&actions);
    return ran;
}

fs::path Photo(int i) { return g_root / "photos" / ("Photo" + std::to_string(i) + ".jpg"); }

void MakePhotos() {
    fs::create_directories(g_root / "photos");
    for (int i = 0; i < g_photos; ++i)
        if (!fs::exists(Photo(i))) bench::MakePhoto(Photo(i), i);
}

// A story below g_root/app; returns its copy file. Front pictures are placed
// at 100, 100 pixels, 640 x 480 on the screen.
fs::path MakeStory(const std::string& title, int frames, const std::string& seconds, bool fronts) {
    const fs::path folder = g_root / "app" / "DigitalStories" / title;
    fs::create_directories(folder / "swtpinst");
    StoryDocument story;
    story.FrameCount = static_cast<std::int16_t>(frames);
    for (int n = 1; n <= frames; ++n) {
        FrameRecord& frame = story.frame(n);
        frame = NewFrame(n);
        frame.Duration = seconds;
        fs::copy_file(Photo((n - 1) % g_photos), folder / "swtpinst" / frame.BackgroundFile,
                      fs::copy_options::overwrite_existing);
        if (fronts && n % 2 == 0) {
            frame.Kind = 2;
            frame.PictureFile = "Front" + std::to_string(n) + ".jpg";
            fs::copy_file(Photo(n % g_photos), folder / "swtpinst" / frame.PictureFile,
                          fs::copy_options::overwrite_existing);
            frame.ItemLeft = 1500;
            frame.ItemTop = 1500;
            frame.PictureWidth = 5280;  // 9600 x 7200 twips at 100 / 55: 640 x 480 pixels
            frame.PictureHeight = 3960;
        }
    }
    const std::string bytes = WriteStoryFile(story).bytes;
    std::ofstream(folder / "swtpinst" / "swtp.ini", std::ios::binary) << bytes;
    const fs::path copy = g_root / "app" / "DigitalStories" / (title + ".vbk");
    std::ofstream(copy, std::ios::binary) << bytes;
    return copy;
}

void TenPhotos(benchmark::State& state) {
    MakePhotos();
    const fs::path copy = MakeStory("Ten Photos", g_photos, std::to_string(g_seconds), false);
    // ffmpeg's slideshow of the same pictures and times.
    const fs::path list = g_root / "slideshow.txt";
    {
        std::ofstream out(list);
        out << "ffconcat version 1.0\n";
        for (int i = 0; i < g_photos; ++i) out << "file '" << Photo(i).string() << "'\nduration " << g_seconds << "\n";
        out << "file '" << Photo(g_photos - 1).string() << "'\n";  // the last duration counts only with one after it
    }
    const ExportSettings settings;
    const std::string size = std::to_string(settings.width) + ":" + std::to_string(settings.height);
    for (auto _ : state) {
        const Ran ours = Run({LORVANE_EDITOR, "--export", copy.string(), (g_root / "ours.mp4").string()});
        const Ran theirs = Run({"ffmpeg",  "-v",
                                "error",   "-y",
                                "-f",      "concat",
                                "-safe",   "0",
                                "-i",      list.string(),
                                "-vf",     "scale=" + size + ",setsar=1,format=yuv420p",
                                "-r",      std::to_string(settings.fps),
                                "-t",      std::to_string(g_photos * g_seconds),
                                "-c:v",    "libx264",
                                "-preset", kSpeedPreset,
                                "-crf",    std::to_string(kQualityFactor),
                                "-an",     (g_root / "ffmpeg.mp4").string()});
        if (ours.status != 0 || theirs.status != 0) {
            state.SkipWithError("an export failed");
            break;
        }
        state.SetIterationTime(ours.seconds);
        state.counters["ours_s"] = ours.seconds;
        state.counters["ffmpeg_s"] = theirs.seconds;
        state.counters["ratio"] = ours.seconds / theirs.seconds;
        state.counters["ours_peak_MB"] = ours.peak_mb;
        state.counters["ffmpeg_peak_MB"] = theirs.peak_mb;
    }
}

void HundredFrames(benchmark::State& state) {
    MakePhotos();
    const fs::path copy = MakeStory("Hundred Photos", g_memory_frames, ".5", true);
    for (auto _ : state) {
        const Ran ours = Run({LORVANE_EDITOR, "--export", copy.string(), (g_root / "hundred.mp4").string()});
        if (ours.status != 0) {
            state.SkipWithError("the export failed");
            break;
        }
        state.SetIterationTime(ours.seconds);
        state.counters["peak_MB"] = ours.peak_mb;
    }
}

void SampleStory(benchmark::State& state) {
    const fs::path copy = fs::path(LORVANE_APP_DIR) / "DigitalStories" / "Sample Memory.vbk";
    for (auto _ : state) {
        const Ran ours = Run({LORVANE_EDITOR, "--export", copy.string(), (g_root / "sample.mp4").string()});
        if (ours.status != 0) {
            state.SkipWithError("the export failed");
            break;
        }
        state.SetIterationTime(ours.seconds);
        state.counters["peak_MB"] = ours.peak_mb;
    }
}

BENCHMARK(TenPhotos)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(HundredFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(SampleStory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace lorvane::video_export

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--photos=", 0) == 0) lorvane::video_export::g_photos = std::stoi(a.substr(9));
        else if (a.rfind("--seconds=", 0) == 0) lorvane::video_export::g_seconds = std::stoi(a.substr(10));
        else if (a.rfind("--memory-frames=", 0) == 0) lorvane::video_export::g_memory_frames = std::stoi(a.substr(16));
        else rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    lorvane::video_export::g_root =
        std::filesystem::temp_directory_path() / ("lorvane-export-bench-" + std::to_string(::getpid()));
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(lorvane::video_export::g_root, ec);
    return 0;
}
