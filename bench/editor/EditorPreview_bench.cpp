// The editor's preview with 12-megapixel photos (4000 x 3000 JPEGs made at
// run time, grainy like a camera's), on a real X display:
//   - decoding one photo to the preview's size with QImageReader, against a
//     full decode with smooth scaling;
//   - selecting a frame whose background and front picture are such photos,
//     from the mouse click on the frame list to the window painted on the
//     display;
//   - OPEN of a 100-frame story (after another story was open), from the
//     release of the mouse button to the window painted on the display with
//     frame 1.
//
//   build/bench/editor/editor_bench [--benchmark_repetitions=5]
//
// "Painted on the display" is measured through the whole of Qt's path: the
// window's pending paint is run by the event loop, flushed to the X server,
// and one pixel of the preview is read back from the server (a round trip,
// so the server has drawn everything sent before). After the timing, the
// pixel read back is compared with the picture the window meant to show, so
// a run that skipped the drawing fails.
//
// With DISPLAY unset the benchmark starts an Xvfb server of its own
// (1920 x 1080, 24 bits) and stops it at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "Form1.h"
#include "Photos.h"
#include "ScriptedServices.h"
#include "StoryFile.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;

fs::path g_app;

using bench::MakePhoto;

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Two stories below a fresh install folder:
//   "Photos": frame 1 a small background only, frame 2 a photo background
//   with a photo in front at 12 percent (480 x 360 pixels, inside the
//   preview), frame 3 the same at 100 percent (a corner in view);
//   "Hundred": 100 frames, frame 1 a photo background, frame 2 a still frame.
void MakeStories() {
    g_app = fs::temp_directory_path() / ("lorvane-editor-bench-" + std::to_string(::getpid()));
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
    const std::string photo_bytes = WriteStoryFile(story).bytes;
    WriteFile(photos / "swtp.ini", photo_bytes);
    WriteFile(g_app / "DigitalStories/Photos.vbk", photo_bytes);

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

template <typename T>
T* Control(const QWidget& form, const char* name) {
    return form.findChild<T*>(QString::fromUtf8(name));
}

void Click(QWidget* widget, QPoint at, bool press = true) {
    const QPointF global(widget->mapToGlobal(at));
    if (press) {
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &down);
    }
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

struct Editor {
    Editor() : form(g_app.string(), Form1Services{dialogs, sound, screen, starter}) {
        form.move(0, 0);
        form.show();
        while (!form.windowHandle() || !form.windowHandle()->isExposed()) QApplication::processEvents();
        preview = Control<QLabel>(form, "Image1");
        list = Control<QListWidget>(form, "List1");
        Painted();
    }
    // OPEN with the primary button, picking the story's copy file: the press
    // and the release of the mouse button on OPEN.
    void Open(const std::string& title) {
        dialogs.QueueFile((g_app / "DigitalStories" / (title + ".vbk")).string());
        Click(Control<QPushButton>(form, "Command5"), QPoint(5, 5));
    }
    // A click on a row of the frame list.
    void ClickRow(int row) { Click(list->viewport(), list->visualItemRect(list->item(row)).center()); }
    // Runs the window's pending paint, which Qt flushes to the X server, and
    // reads one pixel of the preview back from the server.
    QColor Painted() {
        QApplication::processEvents();
        const QPoint at = preview->mapTo(&form, probe);
        const QImage pixel = form.screen()->grabWindow(form.winId(), at.x(), at.y(), 1, 1).toImage();
        return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
    }
    // True when the pixel read back is the one the preview's picture holds.
    bool Shows(QColor read_back) const {
        const QImage picture = preview->pixmap().toImage();
        if (picture.isNull() || !read_back.isValid()) return false;
        const QPoint at = probe - preview->contentsRect().topLeft();
        const QColor meant = picture.pixelColor(at.x() * picture.width() / preview->contentsRect().width(),
                                                at.y() * picture.height() / preview->contentsRect().height());
        return std::abs(meant.red() - read_back.red()) <= 8 && std::abs(meant.green() - read_back.green()) <= 8 &&
               std::abs(meant.blue() - read_back.blue()) <= 8;
    }

    ScriptedDialogs dialogs;
    RecordingSound sound;
    FixedScreen screen{96};
    RecordingStarter starter;
    Form1 form;
    QLabel* preview = nullptr;
    QListWidget* list = nullptr;
    // A point of the preview that no front picture covers: near its top left corner.
    QPoint probe{6, 6};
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
// frame 1, from the click on the frame list to the window painted.
void BM_SelectPhotoFrame(benchmark::State& state) {
    Editor editor;
    editor.Open("Photos");
    editor.Painted();
    const int row = static_cast<int>(state.range(0)) - 1;
    bool shown = true;
    for (auto _ : state) {
        state.PauseTiming();
        editor.ClickRow(0);
        editor.Painted();
        state.ResumeTiming();
        editor.ClickRow(row);
        const QColor read_back = editor.Painted();
        state.PauseTiming();
        shown = shown && editor.list->currentRow() == row && editor.Shows(read_back);
        state.ResumeTiming();
    }
    if (!shown) state.SkipWithError("the frame was not painted on the display");
}
BENCHMARK(BM_SelectPhotoFrame)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// OPEN of the 100-frame story, from the mouse release to the window painted
// with frame 1.
void BM_Open100FrameStory(benchmark::State& state) {
    Editor editor;
    bool shown = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Another story first, so that every run paints a new picture.
        editor.Open("Photos");
        editor.Painted();
        editor.dialogs.QueueFile((g_app / "DigitalStories/Hundred.vbk").string());
        const QPoint at(5, 5);
        auto* open = Control<QPushButton>(editor.form, "Command5");
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), QPointF(open->mapToGlobal(at)), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(open, &down);
        state.ResumeTiming();
        Click(open, at, /*press=*/false);
        const QColor read_back = editor.Painted();
        state.PauseTiming();
        shown = shown && editor.list->count() == 100 && editor.list->currentRow() == 0 && editor.Shows(read_back);
        state.ResumeTiming();
    }
    if (!shown) state.SkipWithError("the story was not painted on the display");
}
BENCHMARK(BM_Open100FrameStory)->Unit(benchmark::kMillisecond)->UseRealTime();

// An Xvfb server of the benchmark's own, when no display is given.
class OwnDisplay {
public:
    OwnDisplay() {
        if (std::getenv("DISPLAY")) return;
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(ready[1]);
        // Xvfb writes the display's number and a line end once it listens;
        // the pipe stays open until the whole line has come.
        std::string number;
        char c = 0;
        while (pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(ready[0]);
        if (number.empty()) {
            std::fprintf(stderr, "Xvfb did not start (is it installed? tools/setup.sh installs it)\n");
            return;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~OwnDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

}  // namespace
}  // namespace lorvane

int main(int argc, char** argv) {
    const lorvane::OwnDisplay display;
    // A real X display: the window is drawn and flushed as on a desktop.
    qputenv("QT_QPA_PLATFORM", "xcb");
    {
        QApplication app(argc, argv);
        lorvane::MakeStories();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(lorvane::g_app, ec);
    }
    return 0;
}
