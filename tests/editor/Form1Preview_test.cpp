// The video preview: Play Video and Stop Video with the real media backend
// playing short videos made for the test, the frame time set from their real
// length once the media system knows it (Play Video does not wait for it),
// a video that cannot be played, and what a frame's selection fills in: the
// video container's place, the frame's sound.
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QListWidget>
#include <QMediaPlayer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVideoWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "Controls.h"
#include "OpenStoryFixture.h"
#include "Placement.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

std::string Shown(const QLineEdit* box) { return box->text().toStdString(); }

// Runs the event loop until done() holds or the time is up; returns done().
template <typename Done>
bool WaitUntil(Done done, int timeout_ms = 10000) {
    const QDeadlineTimer deadline(timeout_ms);
    while (!done() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

std::set<std::string> Visible(const Form1& form) {
    std::set<std::string> names;
    for (const QWidget* w : form.controls())
        if (w->isVisibleTo(&form)) names.insert(w->objectName().toStdString());
    return names;
}

// Ten-second videos of the three kinds, made once with ffmpeg.
class Videos {
public:
    static Videos& Made() {
        static Videos videos;
        return videos;
    }
    fs::path Path(const std::string& name) const { return folder_ / name; }
    const std::string& problem() const { return problem_; }

private:
    Videos() {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty()) {
            problem_ = "ffmpeg is not installed (tools/setup.sh installs it)";
            return;
        }
        const QStringList picture = {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=10"};
        const std::vector<std::pair<std::string, QStringList>> videos = {
            {"clip.avi", picture + QStringList{"-f", "lavfi", "-i", "sine=f=440:r=22050:d=10", "-c:v", "mpeg4", "-q:v",
                                               "8", "-c:a", "pcm_s16le", "-ac", "1", "-f", "avi"}},
            {"clip.mpg", picture + QStringList{"-c:v", "mpeg1video", "-b:v", "300k", "-f", "mpeg"}},
            {"clip.wmv", picture + QStringList{"-c:v", "wmv2", "-b:v", "200k", "-f", "asf"}},
        };
        for (const auto& [name, arguments] : videos) {
            QProcess run;
            run.start(ffmpeg, QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments +
                                  QStringList{QString::fromStdString(Path(name).string())});
            if (!run.waitForFinished(120000) || run.exitCode() != 0) {
                problem_ = "ffmpeg could not make " + name + ": " + run.readAllStandardError().toStdString();
                return;
            }
        }
    }
    TempFolder folder_holder_;
    fs::path folder_ = folder_holder_.path();
    std::string problem_;
};

// A story whose frame 1 is a video frame with the given video in its videos folder.
class PreviewTest : public ::testing::Test {
protected:
    void OpenWithVideo(const std::string& video_file, const std::string& bytes_from = {}) {
        StoryDocument story = StoryOf("Trip", 2);
        story.frame(1).Kind = 1;
        story.frame(1).VideoFile = video_file;
        story.frame(1).Duration = "99";
        story.frame(1).ItemLeft = 3000;
        story.frame(1).ItemTop = 2000;
        if (!bytes_from.empty()) {
            fs::create_directories(editor.app / "DigitalStories/Trip/videos");
            fs::copy_file(bytes_from, editor.app / "DigitalStories/Trip/videos" / video_file);
        }
        editor.Open(story);
    }
    void Play() { editor.ui->Command10->click(); }
    // Play Video, then the event loop until the frame time changed or the
    // user was told why it could not.
    void PlayAndWait() {
        const std::string before = Shown(editor.ui->Text3);
        const std::size_t told = editor.dialogs.messages().size();
        Play();
        WaitUntil([&] { return Shown(editor.ui->Text3) != before || editor.dialogs.messages().size() > told; }, 20000);
    }
    void Stop() { editor.ui->Command8->click(); }
    QMediaPlayer& player() { return *editor.form->mediaPlayer(); }

    OpenStoryWindow editor;
};

// ---- playing real videos ----

struct PlayCase {
    std::string video;     // made by Videos
    std::string recorded;  // the name in the story
    std::string frame_time;
};
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.recorded; }
class PlayVideo : public PreviewTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayVideo, PlaysInThePreviewAndSetsTheFrameTimeFromItsLength) {
    const Videos& videos = Videos::Made();
    ASSERT_TRUE(videos.problem().empty()) << videos.problem();
    OpenWithVideo(GetParam().recorded, videos.Path(GetParam().video).string());
    const std::set<std::string> editing = Visible(*editor.form);

    PlayAndWait();

    EXPECT_TRUE(editor.dialogs.messages().empty()) << editor.dialogs.messages().front();
    EXPECT_EQ(Shown(editor.ui->Text3), GetParam().frame_time);
    EXPECT_EQ(editor.Frame(1).Duration, GetParam().frame_time);
    // The story buttons, the frame list and the kind panel are gone; Stop replaces Play.
    EXPECT_FALSE(editor.ui->Frame1->isVisibleTo(editor.form.get()));
    EXPECT_FALSE(editor.ui->Frame3->isVisibleTo(editor.form.get()));
    EXPECT_TRUE(editor.ui->Command8->isVisibleTo(editor.form.get()));
    EXPECT_FALSE(editor.ui->Command10->isVisibleTo(editor.form.get()));
    EXPECT_TRUE(editor.ui->Text3->isVisibleTo(editor.form.get()));
    // The video plays, drawn over the whole of Picture1.
    EXPECT_TRUE(WaitUntil([&] { return player().position() > 0; }));
    EXPECT_EQ(player().playbackState(), QMediaPlayer::PlayingState);
    EXPECT_TRUE(editor.ui->MMControl1->isVisibleTo(editor.ui->Picture1));
    EXPECT_EQ(editor.ui->MMControl1->geometry(), editor.ui->Picture1->rect());

    Stop();

    EXPECT_EQ(player().playbackState(), QMediaPlayer::StoppedState);
    EXPECT_TRUE(player().source().isEmpty());
    // The window is as it was, with Play in place of Stop.
    std::set<std::string> stopped = editing;
    stopped.erase("Command8");
    EXPECT_EQ(Visible(*editor.form), stopped);
    EXPECT_EQ(editor.Frame(1).Duration, GetParam().frame_time);
}

// The backend reports 25 frames per second for the .avi and no rate for the
// MPEG program stream, which then counts at 29.97.
INSTANTIATE_TEST_SUITE_P(
    Videos, PlayVideo,
    ::testing::Values(PlayCase{"clip.avi", "clip.avi", "11"},   // 250 frames / 29 + 3
                      PlayCase{"clip.mpg", "Drift.MPG", "13"},  // 9.92 s x 29.97 = 297 frames / 29 + 3
                      PlayCase{"clip.wmv", "clip.wmv", "12"},   // 10000 ms / 1024 + 3
                      PlayCase{"clip.wmv", "Lights.Wmv", "12"}),
    [](const ::testing::TestParamInfo<PlayCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(PreviewTest, AVideoThatCannotBePlayedIsToldAndTheFrameTimeStays) {
    WriteBytes(editor.Mine("broken.avi"), std::string(4096, 'x'));
    OpenWithVideo("broken.avi", editor.Mine("broken.avi").string());

    PlayAndWait();

    const auto messages = editor.dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("The video \"broken.avi\" cannot be played: ", 0), 0u) << messages[0];
    EXPECT_EQ(messages[0].substr(messages[0].size() - 33), "The frame time is left unchanged.") << messages[0];
    EXPECT_EQ(editor.Frame(1).Duration, "99");
    EXPECT_EQ(Shown(editor.ui->Text3), "99");

    // Stop returns to editing, and a good video plays after it.
    Stop();
    EXPECT_TRUE(editor.ui->Frame1->isVisibleTo(editor.form.get()));
    const Videos& videos = Videos::Made();
    ASSERT_TRUE(videos.problem().empty()) << videos.problem();
    fs::copy_file(videos.Path("clip.wmv"), editor.Mine("good.wmv"));
    editor.dialogs.QueueFile(editor.Mine("good.wmv").string());
    editor.ui->Command2->click();
    ASSERT_EQ(editor.Frame(1).VideoFile, "good.wmv");
    PlayAndWait();
    EXPECT_EQ(editor.dialogs.messages().size(), 1u) << editor.dialogs.messages().back();
    EXPECT_EQ(editor.Frame(1).Duration, "12");
}

struct MissingCase {
    const char* what;
    std::string video_file;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.what; }
class MissingVideo : public PreviewTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingVideo, IsToldWithItsPathAndTheFrameTimeStays) {
    OpenWithVideo(GetParam().video_file);
    Play();
    EXPECT_EQ(editor.dialogs.messages(),
              std::vector<std::string>{"The video \"" + GetParam().video_file +
                                       "\" cannot be played: there is no file " + editor.Story("videos").string() +
                                       "/" + GetParam().video_file + ". The frame time is left unchanged."});
    EXPECT_EQ(editor.Frame(1).Duration, "99");
    EXPECT_TRUE(editor.ui->Command8->isVisibleTo(editor.form.get()));
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingVideo,
                         ::testing::Values(MissingCase{"no video chosen", "none"},
                                           MissingCase{"a video not in the story", "gone.wmv"}));

// ---- what selecting a frame fills in ----

TEST_F(PreviewTest, TheVideoContainerStandsWhereTheFrontItemStands) {
    StoryDocument story = StoryOf("Trip", 2);
    story.frame(1).Kind = 1;
    story.frame(1).ItemLeft = 3000;
    story.frame(1).ItemTop = 2000;
    story.frame(2).Kind = 1;
    story.frame(2).ItemLeft = 0;
    story.frame(2).ItemTop = 0;
    editor.Open(story);
    const Form1& form = *editor.form;
    const PreviewGeometry& g = form.editor().geometry();
    const double twips_per_pixel = 1440.0 / 96;
    EXPECT_EQ(
        editor.ui->Picture1->pos(),
        QPoint(
            static_cast<int>(std::lround(StageToPreview(3000, g.preview_width, g.stage_width) / twips_per_pixel)),
            static_cast<int>(std::lround(StageToPreview(2000, g.preview_height, g.stage_height) / twips_per_pixel))));
    const QSize size = editor.ui->Picture1->size();
    editor.Select(2);
    EXPECT_EQ(editor.ui->Picture1->pos(), QPoint(0, 0));
    EXPECT_EQ(editor.ui->Picture1->size(), size);
}

TEST_F(PreviewTest, AFramesSoundPlaysWhenItIsShownFromTheStorysAudioFolder) {
    StoryDocument story = StoryOf("Trip", 2);
    story.frame(2).SoundFile = "Bell.wav";
    story.frame(2).HasSound = 1;
    editor.Open(story);
    editor.Select(2);
    EXPECT_EQ(editor.sound.played, std::vector<std::string>{editor.Story("Audio/Bell.wav").string()});
}

}  // namespace
}  // namespace lorvane::testing
