// Frame edits in the editor's window (offscreen), on a 100-frame story:
//   - Undo and Redo of one step (a frame moved, a frame renamed), from the
//     key's handler to the window redrawn and its paint run: each must stay
//     under one display refresh (16 ms);
//   - 99 twelve-megapixel photos (4000 x 3000 JPEGs made at run time)
//     dropped on the frame list of a one-frame story and added as frames
//     (the story then holds the most frames a story can), with the progress bar
//     and the window painted after every picture, against `cp` of the same
//     100 files into an empty folder. Rounds run ours then cp, then cp then ours, each after a sync; the
//     counter "ratio" is the mean of ours over the mean of cp (target: 1.2
//     at most).
//
//   build/bench/editor/frame_edits_bench
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Form1.h"
#include "Photos.h"
#include "ScriptedServices.h"
#include "StoryFile.h"

extern char** environ;

namespace lorvane {
namespace {

namespace fs = std::filesystem;

fs::path g_app;
fs::path g_photos;
fs::path g_cp_target;

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A story of frames frames on 1024 x 768 backgrounds, saved.
void PutStory(const std::string& title, int frames) {
    const fs::path pictures = g_app / "DigitalStories" / title / "swtpinst";
    fs::remove_all(g_app / "DigitalStories" / title);
    fs::create_directories(pictures);
    for (const char* folder : {"videos", "Audio", "BurnFolder/lorvane"})
        fs::create_directories(g_app / "DigitalStories" / title / folder);
    StoryDocument story;
    story.Title = title;
    story.FrameCount = static_cast<std::int16_t>(frames);
    for (int n = 1; n <= frames; ++n) story.frame(n) = NewFrame(n);
    QImage background(1024, 768, QImage::Format_RGB32);
    background.fill(QColor(30, 90, 150));
    background.save(QString::fromStdString((pictures / "V001BG1024.jpg").string()), "JPG", 90);
    for (int n = 2; n <= frames; ++n) fs::copy_file(pictures / "V001BG1024.jpg", pictures / BackgroundName(n));
    const std::string bytes = WriteStoryFile(story).bytes;
    WriteFile(pictures / "swtp.ini", bytes);
    WriteFile(g_app / "DigitalStories" / (title + ".vbk"), bytes);
}

struct Window {
    Window() : form(g_app.string(), Form1Services{dialogs, sound, screen, starter}) {
        form.show();
        QApplication::processEvents();
    }
    void Open(const std::string& title) {
        dialogs.QueueFile((g_app / "DigitalStories" / (title + ".vbk")).string());
        form.Command5_MouseUp(1, 0, 0, 0);
        QApplication::processEvents();
    }
    ScriptedDialogs dialogs;
    RecordingSound sound;
    FixedScreen screen;
    RecordingStarter starter;
    Form1 form;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void UndoRedo(benchmark::State& state, bool move) {
    PutStory("Hundred", 100);
    Window w;
    w.Open("Hundred");
    w.form.List1_Click();
    if (move) {
        w.form.DragInList(10, 80);
    } else {
        // A name typed and entered in the name box.
        auto* name = w.form.control<QLineEdit>(QStringLiteral("Text4"));
        name->setText(QStringLiteral("Harbour at dusk"));
        w.form.Text4_LostFocus();
    }
    const bool undo_first = w.form.editor().CanUndo();
    if (!undo_first) state.SkipWithError("no step to undo");
    double undo_total = 0, redo_total = 0, worst = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        w.form.Undo_Click();
        QApplication::processEvents();
        const double undo = Seconds(start);
        start = std::chrono::steady_clock::now();
        w.form.Redo_Click();
        QApplication::processEvents();
        const double redo = Seconds(start);
        undo_total += undo;
        redo_total += redo;
        worst = std::max({worst, undo, redo});
        state.SetIterationTime(undo + redo);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["undo_ms"] = undo_total / n * 1000;
    state.counters["redo_ms"] = redo_total / n * 1000;
    state.counters["worst_ms"] = worst * 1000;
}

void BM_UndoRedoMoveFrame(benchmark::State& state) { UndoRedo(state, true); }
void BM_UndoRedoRename(benchmark::State& state) { UndoRedo(state, false); }

std::vector<std::string> PhotoPaths() {
    std::vector<std::string> paths;
    for (int n = 1; n <= 99; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "p%03d.jpg", n);
        paths.push_back((g_photos / name).string());
    }
    return paths;
}

void MakePhotos() {
    fs::create_directories(g_photos);
    // Ten different photos, copied to 99 files of 12 megapixels.
    for (int seed = 1; seed <= 10; ++seed) bench::MakePhoto(g_photos / ("seed" + std::to_string(seed) + ".jpg"), seed);
    const std::vector<std::string> paths = PhotoPaths();
    for (std::size_t i = 0; i < paths.size(); ++i)
        fs::copy_file(g_photos / ("seed" + std::to_string(i % 10 + 1) + ".jpg"), paths[i],
                      fs::copy_options::overwrite_existing);
    for (int seed = 1; seed <= 10; ++seed) fs::remove(g_photos / ("seed" + std::to_string(seed) + ".jpg"));
}

double Cp(const std::vector<std::string>& paths) {
    fs::remove_all(g_cp_target);
    fs::create_directories(g_cp_target);
    std::vector<std::string> args = {"cp"};
    args.insert(args.end(), paths.begin(), paths.end());
    args.push_back(g_cp_target.string() + "/");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::sync();  // each side starts with nothing of the other waiting to be written
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) std::abort();
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = Seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return seconds;
}

double Ours(const std::vector<std::string>& paths) {
    PutStory("Photos", 1);
    Window w;
    w.Open("Photos");
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    w.form.DropOnList(paths);
    while (w.form.addingPictures()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = Seconds(start);
    if (w.form.editor().story().FrameCount != 100) {
        std::fprintf(stderr, "%d frames after the drop\n", w.form.editor().story().FrameCount);
        for (const std::string& told : w.dialogs.messages()) std::fprintf(stderr, "told: %s\n", told.c_str());
        std::abort();
    }
    return seconds;
}

void BM_AddPhotosAgainstCp(benchmark::State& state) {
    const std::vector<std::string> paths = PhotoPaths();
    double ours_total = 0, cp_total = 0;
    // Rounds of ours, cp, cp, ours: neither side always runs first.
    bool ours_first = true;
    for (auto _ : state) {
        double ours = 0, cp = 0;
        if (ours_first) {
            ours = Ours(paths);
            cp = Cp(paths);
        } else {
            cp = Cp(paths);
            ours = Ours(paths);
        }
        ours_first = !ours_first;
        ours_total += ours;
        cp_total += cp;
        state.SetIterationTime(ours);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours_total / n * 1000;
    state.counters["cp_ms"] = cp_total / n * 1000;
    state.counters["ratio"] = ours_total / cp_total;
}

BENCHMARK(BM_UndoRedoMoveFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_UndoRedoRename)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_AddPhotosAgainstCp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace
}  // namespace lorvane

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    lorvane::g_app = std::filesystem::temp_directory_path() / ("lorvane-frames-bench-" + std::to_string(::getpid()));
    lorvane::g_photos = lorvane::g_app / "photos";
    lorvane::g_cp_target = lorvane::g_app / "cp-target";
    for (const char* folder : {"DigitalStories", "Elements/Graphics/Backgrounds", "Elements/Videos", "Elements/Audio"})
        std::filesystem::create_directories(lorvane::g_app / folder);
    lorvane::MakePhotos();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(lorvane::g_app);
    return 0;
}
