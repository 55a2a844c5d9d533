// Writing and reading a 100-frame story file, in memory and through the disk.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "StoryFile.h"

namespace {

// Frame kinds cycle with n % 3 (frame 3 is kind 0), and every picture name contains spaces.
lorvane::StoryDocument HundredFrames() {
    lorvane::StoryDocument story;
    story.FrameCount = 100;
    for (int n = 1; n <= 100; ++n) {
        story.frame(n) = lorvane::NewFrame(n);
        story.frame(n).Kind = static_cast<std::int16_t>(n % 3);
        story.frame(n).PictureFile = "holiday picture " + std::to_string(n) + ".jpg";
        story.frame(n).Duration = "2.5";
    }
    return story;
}

void BM_WriteStoryFile(benchmark::State& state) {
    const auto story = HundredFrames();
    for (auto _ : state) benchmark::DoNotOptimize(lorvane::WriteStoryFile(story));
}
BENCHMARK(BM_WriteStoryFile);

void BM_ReadStoryFile(benchmark::State& state) {
    // The bytes are made once, outside the loop, so only the reading is timed.
    const auto bytes = lorvane::WriteStoryFile(HundredFrames()).bytes;
    for (auto _ : state) benchmark::DoNotOptimize(lorvane::ReadStoryFile(bytes));
}
BENCHMARK(BM_ReadStoryFile);

// SAVE as the editor does it: both files through temporary files and renames.
void BM_SaveAndLoadOnDisk(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "lorvane-bench-save";
    std::filesystem::create_directories(folder);
    // The same bytes are written to both paths; the 2 passed to WriteFilesReplacing is the number
    // of paths.
    const std::string paths[2] = {(folder / "swtp.ini").string(), (folder / "Story.vbk").string()};
    const auto story = HundredFrames();
    for (auto _ : state) {
        const auto bytes = lorvane::WriteStoryFile(story);
        lorvane::WriteFilesReplacing(bytes.bytes, paths, 2);
        // Loads the story back from the first path only.
        benchmark::DoNotOptimize(lorvane::LoadStoryFile(paths[0]));
    }
    // Removes the folder after the loop, so each iteration overwrites the same two files.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveAndLoadOnDisk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
