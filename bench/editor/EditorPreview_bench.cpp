// The editor's preview with 12-megapixel photos (4000 x 3000 JPEGs made at
// run time, grainy like a camera's):
//   - decoding one photo to the preview's size with QImageReader, against a
//     full decode with smooth scaling;
//   - selecting a frame whose background and front picture are such photos,
//     from the click on the frame list to the preview drawn;
//   - OPEN of a 100-frame story, from the release of the mouse button to
//     frame 1 drawn.
//
//   build-e3/bench/editor/editor_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QListWidget>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Controls.h"
#include "Form1.h"
#include "Photos.h"
#include "ScriptedServices.h"
#include "StoryFile.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;

fs::path g_app;

using bench::MakePhoto;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Two stories below a fresh install folder:
//   "Photos": frame 1 a small background only, frame 2 a photo background
//   with a photo in front at 12 percent (480 x 360 pixels, inside the
//   preview), frame 3 the same at 100 percent (a corner in view);
//   "Hundred": 100 frames, frame 1 a photo background, frame 2 a still frame.
void MakeStories() {
    g_app = fs::temp_directory_path() / "lorvane-editor-bench";
    fs::remove_all(g_app);
    const fs::path photos = g_app / "DigitalStories/Photos/swtpinst";
    const fs::path hundred = g_app / "DigitalStories/Hundred/swtpinst";
    fs::create_directories(photos);
    fs::create_directories(hundred);
    MakePhoto(photos / "V002BG1024.jpg", 1);
    MakePhoto(photos / "front.jpg", 2);
    fs::copy_file(photos / "V002BG1024.jpg", photos / "V003BG1024.jpg");
    QImage small(320, 240, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    small.save(QString::fromStdString((photos / "V001BG1024.jpg").string()), "JPG", 90);

    StoryDocument story;
    story.Title = "Photos";
    story.FrameCount = 3;
    for (int n = 1; n <= 3; ++n) story.frame(n) = NewFrame(n);
    for (int n : {2, 3}) {
        story.frame(n).Kind = 2;
        story.frame(n).PictureFile = "front.jpg";
        story.frame(n).ItemLeft = 500;
        story.frame(n).ItemTop = 400;
    }
    story.frame(2).PictureScale = 12;
    story.frame(3).PictureScale = 100;
    WriteFile(photos / "swtp.ini", WriteStoryFile(story).bytes);

    story.Title = "Hundred";
    story.FrameCount = 100;
    for (int n = 1; n <= 100; ++n) story.frame(n) = NewFrame(n);
    story.frame(2).Kind = 2;
    story.frame(2).PictureFile = "front.jpg";
    const std::string bytes = WriteStoryFile(story).bytes;
    WriteFile(hundred / "swtp.ini", bytes);
    WriteFile(g_app / "DigitalStories/Hundred.vbk", bytes);
    fs::copy_file(photos / "V002BG1024.jpg", hundred / "V001BG1024.jpg");
    for (int n = 2; n <= 100; ++n) fs::create_hard_link(hundred / "V001BG1024.jpg", hundred / BackgroundName(n));
    fs::create_hard_link(photos / "front.jpg", hundred / "front.jpg");
}

struct Editor {
    Editor() : form(g_app.string(), Form1Services{dialogs, sound, screen, starter}) {
        form.show();
        QApplication::processEvents();
    }
    // OPEN with the primary button, picking the story's copy file.
    void Open(const std::string& title) {
        dialogs.QueueFile((g_app / "DigitalStories" / (title + ".vbk")).string());
        const QPoint at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(form.Command5->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(form.Command5->mapToGlobal(at)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form.Command5, &press);
        QApplication::sendEvent(form.Command5, &release);
    }
    // Draws the preview with everything over it now, as the screen will show it.
    void Draw() { form.Image1->repaint(); }

    ScriptedDialogs dialogs;
    RecordingSound sound;
    FixedScreen screen{96};
    RecordingStarter starter;
    Form1 form;
};

void BM_DecodePhotoFullThenScale(benchmark::State& state) {
    const QString path = QString::fromStdString((g_app / "DigitalStories/Photos/swtpinst/V002BG1024.jpg").string());
    for (auto _ : state) {
        QImage shown = QImage(path).scaled(559, 419, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_DecodePhotoFullThenScale)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodePhotoAtPreviewSize(benchmark::State& state) {
    const QString path = QString::fromStdString((g_app / "DigitalStories/Photos/swtpinst/V002BG1024.jpg").string());
    for (auto _ : state) {
        QImageReader reader(path);
        reader.setScaledSize(QSize(559, 419));
        QImage shown = reader.read();
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_DecodePhotoAtPreviewSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// Selecting frame 2 (front picture at 12 percent) or 3 (at 100 percent) after
// frame 1, from the selection to the preview drawn.
void BM_SelectPhotoFrame(benchmark::State& state) {
    Editor editor;
    editor.Open("Photos");
    const int row = static_cast<int>(state.range(0)) - 1;
    for (auto _ : state) {
        state.PauseTiming();
        editor.form.List1->setCurrentRow(0);
        editor.Draw();
        state.ResumeTiming();
        editor.form.List1->setCurrentRow(row);
        editor.Draw();
    }
    if (editor.form.currentFrame() != row + 1 || editor.form.Image2->pixmap().isNull())
        state.SkipWithError("the frame was not shown");
}
BENCHMARK(BM_SelectPhotoFrame)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// OPEN of the 100-frame story, from the mouse release to frame 1 drawn.
void BM_Open100FrameStory(benchmark::State& state) {
    Editor editor;
    for (auto _ : state) {
        editor.Open("Hundred");
        editor.Draw();
    }
    if (editor.form.List1->count() != 100 || editor.form.currentFrame() != 1)
        state.SkipWithError("the story was not opened");
}
BENCHMARK(BM_Open100FrameStory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lorvane

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lorvane::MakeStories();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(lorvane::g_app, ec);
    return 0;
}
