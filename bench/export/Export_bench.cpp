// The video export against ffmpeg, both run as processes on the same photos:
//
//   build/bench/export/export_bench [--photos=10] [--seconds=5] [--rounds=3] [--memory-frames=100]
//
// TenPhotos: a story of --photos 12-megapixel photos (4000 x 3000 JPEG) of
//   --seconds each, made into a 1920 x 1080 video at 30 pictures a second by
//   `lorvane --export`, and the same photos for the same times (each frame's
//   start and length from the export's plan) by ffmpeg's own slideshow
//   (concat input, libx264 at the export's preset and quality, the same size,
//   stretch and rate). --rounds rounds, the two taking turns to go first.
//   Counters, each the median of the rounds: wall seconds, CPU seconds (user
//   and system) and peak memory of each, the export's ratios to ffmpeg's (aim:
//   CPU at most 0.8, wall at most 1), and the SSIM (ffmpeg's ssim filter, all
//   planes) of each video's picture 0.2 s and 4.5 s into each photo against a
//   Lanczos resize of the photo, the mean and the lowest over the photos.
// HundredFrames: the export's peak memory for a story of --memory-frames
//   frames of such photos, backgrounds and front pictures in turn, half a
//   second each (aim: under 400 MB).
// SampleStory: the export time of the sample story of the install folder at
//   the default size and rate.
//
// The photos are made at run time and removed at the end.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "StoryModel.h"

extern char** environ;

namespace lorvane::video_export {
namespace {

namespace fs = std::filesystem;

int g_photos = 10;
int g_seconds = 5;
int g_rounds = 3;
int g_memory_frames = 100;
fs::path g_root;

struct Ran {
    int status = -1;
    double seconds = 0;
    double cpu_seconds = 0;  // user and system
    double peak_mb = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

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
        ran.cpu_seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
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

fs::path StoryFolder(const std::string& title) { return g_root / "app" / "DigitalStories" / title; }

// The SSIM of a video's picture at `seconds` against the photo resized to the
// video's size by Lanczos, as ffmpeg's ssim filter gives it for all planes; -1
// when it cannot be measured. The photo's colours are put in the video's own
// terms: `matrix` is the colour matrix its pictures were made with (the
// export's are BT.709, as its file says; ffmpeg's untagged ones BT.601).
double SsimAt(const fs::path& video, double seconds, const fs::path& photo, const ExportSettings& settings,
              const std::string& matrix) {
    const std::string size = std::to_string(settings.width) + ":" + std::to_string(settings.height);
    char at[32];
    std::snprintf(at, sizeof at, "%.4f", seconds);
    const std::string command = "ffmpeg -hide_banner -nostats -ss " + std::string(at) + " -i '" + video.string() +
                                "' -i '" + photo.string() + "' -lavfi '[1:v]scale=" + size +
                                ":flags=lanczos:out_color_matrix=" + matrix +
                                ",setsar=1,format=yuv420p[r];[0:v]setsar=1,format=yuv420p[v];"
                                "[v][r]ssim=shortest=1' -frames:v 1 -f null - 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        std::size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        pclose(pipe);
    }
    const auto all = out.rfind("All:");
    return all == std::string::npos ? -1 : std::atof(out.c_str() + all + 4);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The mean and the lowest SSIM `into` seconds into each frame of the plan.
std::pair<double, double> SsimInto(const fs::path& video, const ExportPlan& plan, double into,
                                   const std::string& matrix) {
    double sum = 0, lowest = 1;
    for (const PlannedFrame& frame : plan.frames) {
        const double start = static_cast<double>(frame.first_picture) / plan.settings.fps;
        const double ssim = SsimAt(video, start + into, frame.background, plan.settings, matrix);
        sum += ssim;
        lowest = std::min(lowest, ssim);
    }
    return {plan.frames.empty() ? 0 : sum / static_cast<double>(plan.frames.size()), lowest};
}

void TenPhotos(benchmark::State& state) {
    MakePhotos();
    const fs::path copy = MakeStory("Ten Photos", g_photos, std::to_string(g_seconds), false);
    const ExportSettings settings;
    StoryDocument story;
    {
        std::ifstream in(copy, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        story = ReadStoryFile(bytes).story;
    }
    const ExportPlan plan = PlanExport(story, StoryFolder("Ten Photos").string(), settings);
    // ffmpeg's slideshow of the same pictures for the same times.
    const fs::path list = g_root / "slideshow.txt";
    {
        std::ofstream out(list);
        out << "ffconcat version 1.0\n";
        for (const PlannedFrame& frame : plan.frames)
            out << "file '" << frame.background << "'\nduration " << static_cast<double>(frame.pictures) / settings.fps
                << "\n";
        out << "file '" << plan.frames.back().background << "'\n";  // the last duration counts only with one after it
    }
    const std::string size = std::to_string(settings.width) + ":" + std::to_string(settings.height);
    const std::vector<std::string> ours_command = {LORVANE_EDITOR, "--export", copy.string(),
                                                   (g_root / "ours.mp4").string()};
    const std::vector<std::string> ffmpeg_command = {"ffmpeg",  "-v",
                                                     "error",   "-y",
                                                     "-f",      "concat",
                                                     "-safe",   "0",
                                                     "-i",      list.string(),
                                                     "-vf",     "scale=" + size + ",setsar=1,format=yuv420p",
                                                     "-r",      std::to_string(settings.fps),
                                                     "-t",      std::to_string(plan.seconds()),
                                                     "-c:v",    "libx264",
                                                     "-preset", kSpeedPreset,
                                                     "-crf",    std::to_string(kQualityFactor),
                                                     "-an",     (g_root / "ffmpeg.mp4").string()};
    for (auto _ : state) {
        std::vector<double> ours_s, ffmpeg_s, ours_cpu, ffmpeg_cpu, wall_ratio, cpu_ratio, ours_mb, ffmpeg_mb;
        for (int round = 0; round < g_rounds; ++round) {
            Ran ours, theirs;
            if (round % 2 == 0) {
                ours = Run(ours_command);
                theirs = Run(ffmpeg_command);
            } else {
                theirs = Run(ffmpeg_command);
                ours = Run(ours_command);
            }
            if (ours.status != 0 || theirs.status != 0) {
                state.SkipWithError("an export failed");
                return;
            }
            std::fprintf(stderr, "round %d: ours %.2f s (CPU %.2f s), ffmpeg %.2f s (CPU %.2f s)\n", round + 1,
                         ours.seconds, ours.cpu_seconds, theirs.seconds, theirs.cpu_seconds);
            ours_s.push_back(ours.seconds);
            ffmpeg_s.push_back(theirs.seconds);
            ours_cpu.push_back(ours.cpu_seconds);
            ffmpeg_cpu.push_back(theirs.cpu_seconds);
            wall_ratio.push_back(ours.seconds / theirs.seconds);
            cpu_ratio.push_back(ours.cpu_seconds / theirs.cpu_seconds);
            ours_mb.push_back(ours.peak_mb);
            ffmpeg_mb.push_back(theirs.peak_mb);
        }
        state.SetIterationTime(Median(ours_s));
        state.counters["ours_s"] = Median(ours_s);
        state.counters["ffmpeg_s"] = Median(ffmpeg_s);
        state.counters["ratio"] = Median(wall_ratio);
        state.counters["ours_cpu_s"] = Median(ours_cpu);
        state.counters["ffmpeg_cpu_s"] = Median(ffmpeg_cpu);
        state.counters["cpu_ratio"] = Median(cpu_ratio);
        state.counters["ours_peak_MB"] = Median(ours_mb);
        state.counters["ffmpeg_peak_MB"] = Median(ffmpeg_mb);
    }
    // The pictures: ffmpeg's video shows each photo from the same picture as the export's.
    struct Made {
        std::string name;
        fs::path video;
        std::string matrix;
    };
    for (const Made& made :
         {Made{"ours", g_root / "ours.mp4", "bt709"}, Made{"ffmpeg", g_root / "ffmpeg.mp4", "bt601"}}) {
        const std::string& name = made.name;
        for (const double into : {0.2, 4.5}) {
            const auto [mean, lowest] = SsimInto(made.video, plan, into, made.matrix);
            const std::string at = into < 1 ? "0.2s" : "4.5s";
            state.counters[name + "_ssim_" + at] = mean;
            state.counters[name + "_ssim_" + at + "_min"] = lowest;
        }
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
        else if (a.rfind("--rounds=", 0) == 0) lorvane::video_export::g_rounds = std::max(1, std::stoi(a.substr(9)));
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
