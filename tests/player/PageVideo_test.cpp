// The page view's video, played for real through the media back end: what
// its place shows before and after the first picture, and what the view
// tells about the video (the player's trace is made of it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <functional>

#include "FramePages.h"
#include "PageView.h"
#include "ScriptedServices.h"
#include "TempFolder.h"
#include "VideoWarmUp.h"

namespace lorvane::player {
namespace {

namespace fs = std::filesystem;
using lorvane::testing::TempFolder;

void Ffmpeg(const QStringList& arguments) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments);
    ASSERT_TRUE(ffmpeg.waitForFinished(120'000)) << "ffmpeg did not finish";
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

class PageViewVideo : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(test_folder);
        view.resize(640, 480);
        view.on_video = [this](const VideoReport& report) { reports.push_back(report); };
        view.show();
    }

    // A moving test pattern of the given length, as MPEG-4 in AVI with a tone.
    fs::path MakeClip(const std::string& name, double seconds) {
        const fs::path out = test_folder / name;
        const QString d = QString::number(seconds);
        Ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=" + d, "-f", "lavfi", "-i", "sine=f=440:r=22050:d=" + d,
                "-t", d, "-c:v", "mpeg4", "-q:v", "5", "-c:a", "pcm_s16le", QString::fromStdString(out.string())});
        return out;
    }

    // Frame n's page as the test player writes it: a background of one colour
    // and the video at 50, 40 in its 320 x 240.
    std::string MakePage(int n, const std::string& video, QColor background) {
        FrameRecord frame = NewFrame(n);
        frame.Kind = 1;
        frame.VideoFile = video;
        frame.VideoWidth = "320";
        frame.VideoHeight = "240";
        frame.ItemLeft = 750;
        frame.ItemTop = 600;
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(background);
        EXPECT_TRUE(picture.save(QString::fromStdString((test_folder / BackgroundName(n)).string()), "JPG"));
        const FixedScreen screen(96, 1024, 768);
        const std::string page = (test_folder / FramePageName(n)).string();
        EXPECT_TRUE(WriteFramePage(BuildPlayerVideoPage(frame, app.str(), screen), page));
        return page;
    }

    // Runs the event loop until the condition holds (false after 20 s).
    static bool Until(const std::function<bool()>& condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 20'000) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return true;
    }

    bool Told(VideoReport::Kind kind, const fs::path& video) const {
        for (const VideoReport& r : reports)
            if (r.kind == kind && r.path == video.string()) return true;
        return false;
    }
    const VideoReport* Last(VideoReport::Kind kind) const {
        for (auto r = reports.rbegin(); r != reports.rend(); ++r)
            if (r->kind == kind) return &*r;
        return nullptr;
    }

    // The share of the video's place that the view paints in about this colour now.
    double ShareOfVideoPlace(QColor color) {
        const QImage image = view.grab(view.Video()->geometry()).toImage();
        int near = 0;
        int all = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4, ++all) near += Near(image.pixelColor(x, y), color);
        return all == 0 ? 0.0 : static_cast<double>(near) / all;
    }

    TempFolder app;
    fs::path test_folder = app / "DigitalStoriesTest";
    PageView view{app.str()};
    std::vector<VideoReport> reports;
};

TEST_F(PageViewVideo, UntilItsFirstPictureTheVideosPlaceShowsItsOwnPagesBackground) {
    const fs::path first = MakeClip("First.avi", 3);
    const fs::path second = MakeClip("Second.avi", 1);
    const std::string first_page = MakePage(1, "First.avi", Qt::black);
    const std::string second_page = MakePage(2, "Second.avi", QColor(240, 220, 0));

    view.Navigate(first_page);
    EXPECT_EQ(view.Video()->geometry(), QRect(50, 40, 320, 240));
    ASSERT_TRUE(Until([&] { return Told(VideoReport::Kind::Playing, first); }));
    EXPECT_LT(ShareOfVideoPlace(Qt::black), 0.5) << "the first video's picture is not in its place";

    // The next page, before any of its pictures can have come: its own
    // background, not the earlier video's last picture.
    view.Navigate(second_page);
    EXPECT_GT(ShareOfVideoPlace(QColor(240, 220, 0)), 0.95);
    ASSERT_TRUE(Until([&] { return Told(VideoReport::Kind::Playing, second); }));
    EXPECT_LT(ShareOfVideoPlace(QColor(240, 220, 0)), 0.5);
    // Leaving the first page ended its video, and told how far it came.
    const VideoReport* stopped = Last(VideoReport::Kind::Stopped);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->path, first.string());
    EXPECT_GT(stopped->delivered, 1);
    EXPECT_LT(stopped->last_ms, stopped->length_ms);
}

TEST_F(PageViewVideo, AVideoLoadedAheadPlaysAllItsPicturesToItsEnd) {
    const fs::path clip = MakeClip("Ahead.avi", 1);
    const std::string page = MakePage(3, "Ahead.avi", Qt::darkGray);
    view.PrepareVideo(page);
    // Loaded, not started: it neither shows nor tells anything by itself.
    QElapsedTimer loading;
    loading.start();
    while (loading.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(view.PlayingVideo(), nullptr);
    EXPECT_TRUE(reports.empty());
    view.Navigate(page);
    ASSERT_NE(view.PlayingVideo(), nullptr);
    ASSERT_TRUE(Until([&] { return Told(VideoReport::Kind::Ended, clip); }));
    EXPECT_TRUE(Told(VideoReport::Kind::Playing, clip));
    const VideoReport* ended = Last(VideoReport::Kind::Ended);
    EXPECT_GE(ended->delivered, 23);  // 25 pictures
    EXPECT_LE(ended->shown, ended->delivered);
    EXPECT_GE(ended->shown, 2);
    EXPECT_GE(ended->last_ms, ended->length_ms - 150);
    EXPECT_EQ(VideoTraceLine(*ended), "video ended " + clip.string() + ": " + std::to_string(ended->shown) +
                                          " pictures shown of " + std::to_string(ended->delivered) +
                                          " delivered, up to " + std::to_string(ended->last_ms) + " ms of " +
                                          std::to_string(ended->length_ms) + " ms");
}

TEST_F(PageViewVideo, HidingTheViewEndsItsVideo) {
    const fs::path clip = MakeClip("Long.avi", 4);
    view.Navigate(MakePage(4, "Long.avi", Qt::black));
    ASSERT_TRUE(Until([&] { return Told(VideoReport::Kind::Playing, clip); }));
    view.hide();
    const VideoReport* stopped = Last(VideoReport::Kind::Stopped);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->path, clip.string());
    EXPECT_EQ(view.PlayingVideo(), nullptr);
    EXPECT_EQ(VideoTraceLine(*stopped).rfind("video stopped " + clip.string() + ": ", 0), 0u);
}

TEST_F(PageViewVideo, AFileThatHoldsNoVideoIsToldAsNotPlaying) {
    lorvane::testing::WriteBytes(test_folder / "Broken.avi", std::string(4096, 'x'));
    view.Navigate(MakePage(5, "Broken.avi", Qt::black));
    ASSERT_TRUE(Until([&] { return Told(VideoReport::Kind::NotPlaying, test_folder / "Broken.avi"); }));
    EXPECT_FALSE(Told(VideoReport::Kind::Playing, test_folder / "Broken.avi"));
    EXPECT_FALSE(view.Video()->isVisible());
    EXPECT_EQ(VideoTraceLine(*Last(VideoReport::Kind::NotPlaying))
                  .rfind("video not playing " + (test_folder / "Broken.avi").string() + ": ", 0),
              0u);
}

// The splash's warm-up loads each page's video in turn and ends, whatever the
// files are: a video, a missing file, a file that holds no video, the same
// video named twice, a missing page. It tells the page view nothing, and a video shown
// afterwards plays at once.
TEST_F(PageViewVideo, TheWarmUpLoadsEachVideoAndEndsOnBadFiles) {
    const fs::path clip = MakeClip("Warm.avi", 1);
    lorvane::testing::WriteBytes(test_folder / "Junk.avi", std::string(4096, 'x'));
    VideoWarmUp warm_up(
        {MakePage(7, "Warm.avi", Qt::black), MakePage(8, "Missing.avi", Qt::black), MakePage(9, "Junk.avi", Qt::black),
         MakePage(10, "Warm.avi", Qt::black), (test_folder / "NoSuchPage.HTML").string()},
        app.str());
    bool finished = false;
    QObject::connect(&warm_up, &VideoWarmUp::Finished, [&] { finished = true; });
    ASSERT_TRUE(Until([&] { return finished; }));
    EXPECT_TRUE(warm_up.Done());
    EXPECT_TRUE(reports.empty());

    view.Navigate(MakePage(6, "Warm.avi", Qt::black));
    ASSERT_TRUE(Until([&] { return Told(VideoReport::Kind::Ended, clip); }));
    const VideoReport* first = Last(VideoReport::Kind::FirstPicture);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->path, clip.string());
    EXPECT_EQ(VideoTraceLine(*first),
              "video first picture " + clip.string() + ": " + std::to_string(first->first_ms) + " ms after its start");
    EXPECT_FALSE(Told(VideoReport::Kind::Stalled, clip));
}

}  // namespace
}  // namespace lorvane::player
