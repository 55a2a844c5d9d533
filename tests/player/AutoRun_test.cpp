// The player window with scripted services and a clock set by hand: what the
// viewer sees after each tick and each button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QVideoWidget>
#include <filesystem>

#include "AutoRun.h"
#include "OrientedPhoto.h"
#include "PictureBomb.h"
#include "PlayerLayout.h"
#include "ScriptedServices.h"
#include "TempFolder.h"
#include "TraceFile.h"
#include "frmSplash.h"

namespace lorvane::player {
namespace {

using lorvane::testing::ReadBytes;
using lorvane::testing::ReadTrace;
using lorvane::testing::TempFolder;
using lorvane::testing::WriteBytes;

void SavePicture(const std::filesystem::path& path, int width, int height, QColor color) {
    std::filesystem::create_directories(path.parent_path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "JPG"));
}

QRect Geometry(const PixelRect& r) { return {r.left, r.top, r.width, r.height}; }

class AutoRunWindow : public ::testing::Test {
protected:
    // A story of four frames: a background frame, a still image with a sound,
    // a video frame and a last background frame; one second each.
    void MakeStory(bool cd_mode) {
        start = MakePlayerStart(cd_mode, app.str());
        const std::filesystem::path media = cd_mode ? app / "lorvane" : app / "DigitalStoriesTest";
        for (int n = 1; n <= 4; ++n) SavePicture(media / BackgroundName(n), 320, 240, QColor(40 * n, 20, 20));
        SavePicture(media / "Bars.jpg", 200, 100, Qt::green);
        WriteBytes(media / "Beep.wav", "RIFF");
        WriteBytes(cd_mode ? app / "fw.html" : app / "DigitalStoriesTest" / "FW.HTML",
                   "<html><body><h1>Thank you for watching</h1><img src=\"end.jpg\"></body></html>\r\n");
        story.FrameCount = 4;
        story.FeatureAudioFile = "Rise.wav";
        story.RunAtEndProgram = "\\Setup\\start";
        for (int n = 1; n <= 4; ++n) {
            story.frame(n) = NewFrame(n);
            story.frame(n).Duration = "1";
        }
        FrameRecord& still = story.frame(2);
        still.Kind = 2;
        still.PictureFile = "Bars.jpg";
        still.PictureWidth = 3000;
        still.PictureHeight = 1500;
        still.PictureScale = 110;
        still.ItemLeft = 1500;
        still.ItemTop = 750;
        still.HasSound = 1;
        still.SoundFile = "Beep.wav";
        story.frame(3).Kind = 1;
        story.frame(3).VideoFile = "missing.wmv";
        ReplaceMediaFolders(story, start);
    }

    void Open(int width = 800, int height = 600) {
        screen = FixedScreen(96, width, height);
        clock.wall_ms = 1'700'000'000'000;
        clock.monotonic_ms = 3'600'000;
        window = std::make_unique<AutoRun>(start, story, GetScreenMetrics(screen),
                                           PlayerServices{dialogs, sound, clock, starter, trace}, pictures);
        QObject::connect(window.get(), &AutoRun::Ended, [this] { ++ended; });
        // As the program does: the window shows when its load has ended.
        QObject::connect(window.get(), &AutoRun::Loaded, [this] {
            ++loaded;
            window->show();
        });
        window->Form_Load();
    }

    // Lets the clock run on and the timer tick once.
    void TickAfter(int ms) {
        clock.Advance(ms);
        window->Timer1_Timer();
    }

    TempFolder app;
    PlayerStart start;
    StoryDocument story;
    FixedScreen screen;
    ScriptedDialogs dialogs;
    RecordingSound sound;
    ManualClock clock;
    RecordingStarter starter;
    PlayerTrace trace{std::string()};
    FramePictures pictures;
    std::unique_ptr<AutoRun> window;
    int ended = 0;
    int loaded = 0;
};

TEST_F(AutoRunWindow, OpensFramelessWithTheFirstFrameAndTheButtons) {
    MakeStory(false);
    Open();
    EXPECT_EQ(window->windowTitle(), "Marketing Tool");
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->Image2->isVisible());
    EXPECT_EQ(window->Image2->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(window->Image2->Picture().size(), QSize(800, 600));  // decoded at the size it is shown
    EXPECT_FALSE(window->Image1->isVisible());
    EXPECT_FALSE(window->WebBrowser1->isVisible());
    QPushButton* const strip[] = {window->Command4, window->Command6, window->Command3, window->Command5};
    const char* captions[] = {"<", "||", ">", "S"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(strip[i]->isVisible());
        EXPECT_EQ(strip[i]->text(), captions[i]);
        EXPECT_EQ(strip[i]->geometry(), Geometry(ToPixels(SmallButtonPlace(i), 15, 15)));
        EXPECT_TRUE(strip[i]->font().bold());
    }
    EXPECT_FALSE(window->Command2->isVisible());
    EXPECT_TRUE(window->Timer1.isActive());
    EXPECT_EQ(window->Timer1.interval(), 1000);
    EXPECT_TRUE(sound.played.empty());  // each frame has its own sound: no audio track
}

TEST_F(AutoRunWindow, PlaysTheFramesByTheirTimesWithTheStillImageAndItsSound) {
    MakeStory(false);
    Open();
    // Frame 2's sound is handed to the output as frame 1 shows, to start as
    // frame 2 shows: two ticks of the show's grid on.
    const std::int64_t frame2_ms = clock.monotonic_ms + 2000;
    const std::vector<RecordingSound::CueCall> cue{{app.str() + "/DigitalStoriesTest/Beep.wav", frame2_ms}};
    EXPECT_EQ(sound.cued, cue);
    TickAfter(1000);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 1);
    TickAfter(1000);
    ASSERT_EQ(window->Sequence().PlayingFrame(), 2);
    EXPECT_EQ(window->Sequence().FrameStartTime(), frame2_ms);
    EXPECT_EQ(sound.cued, cue);  // its cue starts it: no second start
    EXPECT_TRUE(sound.played.empty());
    EXPECT_TRUE(window->Image1->isVisible());
    // 3000 x 1500 twips at 110 / 55 is 6000 x 3000 twips: 400 x 200 pixels at 100, 50.
    EXPECT_EQ(window->Image1->geometry(), QRect(100, 50, 400, 200));
    EXPECT_EQ(window->Image1->Picture().size(), QSize(400, 200));
    TickAfter(2000);
    ASSERT_EQ(window->Sequence().PlayingFrame(), 3);
    TickAfter(2000);
    ASSERT_EQ(window->Sequence().PlayingFrame(), 4);
    EXPECT_TRUE(window->Timer1.isActive());
    TickAfter(2000);
    EXPECT_FALSE(window->Timer1.isActive());
    EXPECT_TRUE(window->Command2->isVisible());
}

TEST_F(AutoRunWindow, AVideoFrameOnA800By600ScreenCoversTheScreen) {
    MakeStory(false);
    Open(800, 600);
    window->Command3_Click();
    TickAfter(1000);
    window->Command3_Click();
    TickAfter(1000);
    ASSERT_EQ(window->Sequence().PlayingFrame(), 3);
    EXPECT_TRUE(window->WebBrowser1->isVisible());
    EXPECT_FALSE(window->Image2->isVisible());
    EXPECT_FALSE(window->Image1->isVisible());
    EXPECT_EQ(window->WebBrowser1->geometry(), QRect(0, 0, 817, 617));
    EXPECT_EQ(window->WebBrowser1->Location(), app.str() + "/DigitalStoriesTest/wtpFrame3.html");
}

TEST_F(AutoRunWindow, AVideoFrameOnAWideScreenLiesOverTheEarlierPictures) {
    MakeStory(false);
    // The page the test player writes for frame 3, with its missing video.
    WriteBytes(app / "DigitalStoriesTest" / "wtpFrame3.HTML",
               "<HTML><head><title>t</title>\r\n</head>\r\n<body>\r\n<div style=\"z-index: 0;\">\r\n<img src=\"" +
                   app.str() +
                   "/DigitalStoriesTest/V003BG1024.jpg\"style=\"width: 100%\">\r\n</div>\r\n"
                   "<div style=\"z-index: 1; position: absolute;\">\r\n"
                   "    <OBJECT ID=NSPlay1  HSPACE=\"10\" VSPACE=\"20\"WIDTH=320 HEIGHT=240 "
                   "classid=CLSID:22d6f312-b0f6-11d0-94ab-0080c74c7e95 application/x-oleobject>\r\n"
                   "    <PARAM NAME=FileName VALUE=\"file://" +
                   app.str() + "/DigitalStoriesTest/missing.wmv\">\r\n");
    Open(1280, 1024);
    window->Command3_Click();
    TickAfter(1000);
    window->Command3_Click();
    TickAfter(1000);
    EXPECT_TRUE(window->WebBrowser1->isVisible());
    EXPECT_TRUE(window->Image2->isVisible());
    EXPECT_EQ(window->WebBrowser1->geometry(), QRect(128, 128, 1050, 788));
    ASSERT_TRUE(window->WebBrowser1->Content().object);
    // A missing video leaves the background; the story goes on by time.
    EXPECT_FALSE(window->WebBrowser1->Video()->isVisible());
    TickAfter(2000);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 4);
    EXPECT_FALSE(window->WebBrowser1->isVisible());
}

TEST_F(AutoRunWindow, StopShowsTheFinalPageAndTheCloseButton) {
    MakeStory(false);
    Open(800, 600);
    window->Command5_Click();
    for (QPushButton* b : {window->Command3, window->Command4, window->Command5, window->Command6})
        EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(window->Timer1.isActive());
    EXPECT_FALSE(window->Image2->isVisible());
    EXPECT_TRUE(window->WebBrowser1->isVisible());
    EXPECT_EQ(window->WebBrowser1->geometry(), QRect(-112, -84, 1050, 788));
    EXPECT_EQ(window->WebBrowser1->Location(), app.str() + "/DigitalStoriesTest/FW.HTML");
    EXPECT_TRUE(window->WebBrowser1->RichText()->isVisible());
    EXPECT_TRUE(window->WebBrowser1->RichText()->toPlainText().contains("Thank you for watching"));
    EXPECT_TRUE(window->Command2->isVisible());
    EXPECT_EQ(window->Command2->text(), "Close Lorvane Player");
    EXPECT_EQ(window->Command2->geometry(), Geometry(ToPixels(CloseButtonPlace(12000, 9000), 15, 15)));
    EXPECT_EQ(ended, 0);  // the player ends only by its close button
}

TEST_F(AutoRunWindow, StopWhilePausedShowsTheFinalPageAtOnce) {
    MakeStory(false);
    Open();
    window->Command6_Click();
    EXPECT_FALSE(window->Timer1.isActive());
    window->Command5_Click();
    EXPECT_TRUE(window->Command2->isVisible());
    window->Command6_Click();  // hidden and without effect: nothing restarts the story
    EXPECT_FALSE(window->Timer1.isActive());
}

TEST_F(AutoRunWindow, PauseKeepsTheFrameAndResumeMovesOnWhenItsTimeIsOver) {
    MakeStory(false);
    Open();
    window->Command6_Click();
    EXPECT_FALSE(window->Timer1.isActive());
    clock.Advance(60'000);
    window->Command6_Click();
    EXPECT_TRUE(window->Timer1.isActive());
    EXPECT_EQ(window->Sequence().PlayingFrame(), 1);
    TickAfter(0);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 2);
}

// Setting the machine's date and time during a show, either way: the frame's
// time is measured on the monotonic clock, so nothing moves before it is over.
class MachineClockSet : public AutoRunWindow, public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(MachineClockSet, ChangesNoFramesTime) {
    MakeStory(false);
    story.frame(1).Duration = "3";
    Open();
    TickAfter(1000);
    clock.wall_ms += GetParam();
    window->Timer1_Timer();
    EXPECT_EQ(window->Sequence().PlayingFrame(), 1);
    TickAfter(1000);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 1);
    TickAfter(1000);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 1);
    // Three whole seconds are not over three: the fourth tick of the show's
    // grid moves on, and not a tick well before it.
    TickAfter(940);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 1);
    TickAfter(60);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 2);
    EXPECT_TRUE(window->Timer1.isActive());
}

INSTANTIATE_TEST_SUITE_P(Jumps, MachineClockSet,
                         ::testing::Values(-3'600'000, -1'000, 1'000, 3'600'000, 86'400'000 * 365LL));

TEST_F(AutoRunWindow, TheKeysActAsTheButtons) {
    MakeStory(false);
    Open();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &right);
    EXPECT_TRUE(window->Sequence().SkipRequested());
    TickAfter(1000);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 2);
    QKeyEvent page_up(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &page_up);
    TickAfter(1000);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 1);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &space);
    EXPECT_FALSE(window->Timer1.isActive());
    QApplication::sendEvent(window.get(), &space);
    EXPECT_TRUE(window->Timer1.isActive());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &escape);
    EXPECT_TRUE(window->Command2->isVisible());
    QKeyEvent page_down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &page_down);
    EXPECT_FALSE(window->Sequence().SkipRequested());
}

TEST_F(AutoRunWindow, CloseInProofplayTellsTheProgramAndStartsNothing) {
    MakeStory(false);
    story.RunAtEnd = true;
    Open();
    window->Command5_Click();
    window->Command2_Click();
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"Set to run \\Setup\\start"});
    EXPECT_TRUE(starter.started.empty());
    EXPECT_EQ(ended, 1);
}

TEST_F(AutoRunWindow, CloseInAutorunStartsTheEndProgram) {
    MakeStory(true);
    story.RunAtEnd = true;
    Open();
    window->Command5_Click();
    EXPECT_EQ(window->WebBrowser1->Location(), app.str() + "/fw.html");
    window->Command2_Click();
    EXPECT_EQ(starter.started, std::vector<std::string>{app.str() + "/Setup/start"});
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(ended, 1);
}

TEST_F(AutoRunWindow, CloseWithoutAnEndProgramEndsAtOnce) {
    MakeStory(true);
    starter.result = false;
    Open();
    window->Command5_Click();
    window->Command2_Click();
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(ended, 1);
}

TEST_F(AutoRunWindow, TheAudioTrackStartsFirstAndAutorunShowsTheFirstFrameFiveSecondsLater) {
    MakeStory(true);
    story.AudioPerFrame = false;
    Open();
    // The track is handed to the output ahead, to be heard from a moment set
    // for it; frame 1 shows five seconds after that moment.
    const std::int64_t track_ms = clock.monotonic_ms + kSoundPrepareMilliseconds;
    ASSERT_EQ(sound.cued.size(), 1u);
    EXPECT_EQ(sound.cued[0], (RecordingSound::CueCall{app.str() + "/lorvane/Rise.wav", track_ms}));
    EXPECT_TRUE(sound.played.empty());
    // Nothing of the show yet: the window is not shown, no frame, no tick.
    QTimer& wait = window->AudioTrackTimer();
    EXPECT_TRUE(wait.isActive());
    EXPECT_TRUE(wait.isSingleShot());
    EXPECT_EQ(wait.interval(), kSoundPrepareMilliseconds + 5000);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Image2->isVisibleTo(window.get()));
    EXPECT_FALSE(window->Command3->isVisibleTo(window.get()));
    EXPECT_FALSE(window->Timer1.isActive());
    // The wait's timer comes 30 ms late: the show's grid still starts at the
    // moment planned for frame 1, five seconds into the track.
    clock.Advance(kSoundPrepareMilliseconds + 5030);
    wait.stop();
    emit wait.timeout({});
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Image2->isVisible());
    EXPECT_TRUE(window->Command3->isVisible());
    EXPECT_TRUE(window->Timer1.isActive());
    EXPECT_EQ(window->Timer1.interval(), 970);
    const std::int64_t frame1_ms = track_ms + 5000;
    EXPECT_EQ(window->Sequence().FrameStartTime(), frame1_ms);
    // Frame 2's sound is cued for its moment on that grid, and ends the track.
    ASSERT_EQ(sound.cued.size(), 2u);
    EXPECT_EQ(sound.cued[1], (RecordingSound::CueCall{app.str() + "/lorvane/Beep.wav", frame1_ms + 2000}));
    TickAfter(970);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 1);
    TickAfter(1000);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 2);
    EXPECT_EQ(window->Sequence().FrameStartTime(), frame1_ms + 2000);
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(AutoRunWindow, ProofplayShowsTheFirstFrameAsTheAudioTrackIsHeard) {
    MakeStory(false);
    story.AudioPerFrame = false;
    Open();
    const std::int64_t track_ms = clock.monotonic_ms + kSoundPrepareMilliseconds;
    ASSERT_FALSE(sound.cued.empty());
    EXPECT_EQ(sound.cued[0], (RecordingSound::CueCall{app.str() + "/DigitalStoriesTest/Rise.wav", track_ms}));
    QTimer& wait = window->AudioTrackTimer();
    EXPECT_TRUE(wait.isActive());
    EXPECT_EQ(wait.interval(), kSoundPrepareMilliseconds);
    EXPECT_EQ(loaded, 0);
    clock.Advance(kSoundPrepareMilliseconds);
    wait.stop();
    emit wait.timeout({});
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Image2->isVisible());
    EXPECT_EQ(window->Sequence().FrameStartTime(), track_ms);
}

// The frames' own sounds are cued for the moment their frame will show, and
// the cue follows the buttons: a skip moves it to the next tick, a pause
// drops it, the final page drops it.
TEST_F(AutoRunWindow, TheComingFramesSoundIsCuedForItsMomentAndFollowsTheButtons) {
    MakeStory(false);
    for (int n = 1; n <= 4; ++n) story.frame(n).Duration = "4";
    story.frame(1).HasSound = 1;
    story.frame(1).SoundFile = "Beep.wav";
    const std::string beep = app.str() + "/DigitalStoriesTest/Beep.wav";
    Open();
    // Frame 1's own sound: the frame waits the time the output is given to
    // get it ready, and shows as it is heard.
    const std::int64_t frame1_ms = clock.monotonic_ms + kSoundPrepareMilliseconds;
    ASSERT_EQ(sound.cued.size(), 1u);
    EXPECT_EQ(sound.cued[0], (RecordingSound::CueCall{beep, frame1_ms}));
    EXPECT_EQ(loaded, 0);
    clock.Advance(kSoundPrepareMilliseconds);
    window->AudioTrackTimer().stop();
    emit window->AudioTrackTimer().timeout({});
    ASSERT_EQ(loaded, 1);
    EXPECT_TRUE(sound.played.empty());
    ASSERT_EQ(sound.cued.size(), 2u);
    EXPECT_EQ(sound.cued[1], (RecordingSound::CueCall{beep, frame1_ms + 5000}));  // frame 2, Duration 4

    TickAfter(1000);
    window->Command3_Click();  // ">": frame 2 at the next tick, its sound with it
    ASSERT_EQ(sound.cued.size(), 3u);
    EXPECT_EQ(sound.cued[2], (RecordingSound::CueCall{beep, frame1_ms + 2000}));
    window->Command6_Click();  // "||": no moment is known while paused
    EXPECT_EQ(sound.cancels, 1);
    window->Command6_Click();
    ASSERT_EQ(sound.cued.size(), 4u);
    EXPECT_EQ(sound.cued[3], (RecordingSound::CueCall{beep, frame1_ms + 2000}));
    TickAfter(1000);
    ASSERT_EQ(window->Sequence().PlayingFrame(), 2);
    EXPECT_TRUE(sound.played.empty());  // the cue started it

    window->Command4_Click();  // "<": frame 1 at the next tick, and its sound
    ASSERT_EQ(sound.cued.size(), 5u);
    EXPECT_EQ(sound.cued[4], (RecordingSound::CueCall{beep, frame1_ms + 3000}));
    window->Command5_Click();  // "S": the final page; the cue is dropped
    EXPECT_EQ(sound.cancels, 2);
    EXPECT_TRUE(sound.played.empty());
}

// In real time: Form_Load returns at once, the window's thread runs its
// timers all through the five seconds, and the first frame (its trace line
// and the window) comes only after them.
TEST_F(AutoRunWindow, TheEventLoopRunsDuringAutorunsAudioTrackWait) {
    MakeStory(true);
    story.AudioPerFrame = false;
    const std::filesystem::path trace_file = app / "trace.txt";
    trace = PlayerTrace(trace_file.string());
    QElapsedTimer since_load;
    since_load.start();
    Open();
    EXPECT_LT(since_load.elapsed(), 4000);
    int beats_before_the_frame = 0;
    bool shown_early = false;
    QTimer beat;
    beat.setInterval(100);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        if (loaded > 0) return;
        ++beats_before_the_frame;
        if (window->isVisible() || ReadTrace(trace_file).find("frame ") != std::string::npos) shown_early = true;
    });
    beat.start();
    qint64 loaded_after_ms = -1;
    QEventLoop loop;
    QObject::connect(window.get(), &AutoRun::Loaded, &loop, [&] {
        loaded_after_ms = since_load.elapsed();
        loop.quit();
    });
    QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GE(loaded_after_ms, 5000 + kSoundPrepareMilliseconds);
    EXPECT_GE(beats_before_the_frame, 20);  // about 49 in five seconds
    EXPECT_FALSE(shown_early);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadTrace(trace_file), "audio track " + app.str() + "/lorvane/Rise.wav\nframe 1 kind 0\n");
}

TEST_F(AutoRunWindow, PicturesThatCannotBeLoadedLeaveTheFrameWithoutThem) {
    MakeStory(false);
    std::filesystem::remove(app / "DigitalStoriesTest" / "V002BG1024.jpg");
    WriteBytes(app / "DigitalStoriesTest" / "Bars.jpg", "not a picture");
    Open();
    TickAfter(2000);
    ASSERT_EQ(window->Sequence().PlayingFrame(), 2);
    EXPECT_FALSE(window->Image2->HasPicture());
    EXPECT_FALSE(window->Image1->isVisible());
    TickAfter(2000);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 3);
}

// Media names in the story that lead out of its folders are missing: the
// files they lead to (which exist) are never shown or played, and the story
// plays on.
class OutsideStoryNames : public AutoRunWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(OutsideStoryNames, AreMissingAndTheStoryPlaysOn) {
    MakeStory(GetParam());
    // From the test folder and from the disc's media folder alike, ".." leads to app.
    SavePicture(app / "secret.jpg", 200, 100, Qt::green);
    WriteBytes(app / "secret.wav", "RIFF");
    FrameRecord& still = story.frame(2);
    still.BackgroundFile = "..\\secret.jpg";
    still.PictureFile = "../secret.jpg";
    still.SoundFile = std::string("Beep.wav\0/../../secret.wav", 26);
    Open();
    TickAfter(2000);
    ASSERT_EQ(window->Sequence().PlayingFrame(), 2);
    EXPECT_FALSE(window->Image2->HasPicture());
    EXPECT_FALSE(window->Image1->HasPicture());
    EXPECT_FALSE(window->Image1->isVisible());
    for (const std::string& played : sound.played) EXPECT_EQ(played.find("secret"), std::string::npos) << played;
    TickAfter(2000);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 3);
}

INSTANTIATE_TEST_SUITE_P(Builds, OutsideStoryNames, ::testing::Bool());

// Links in the media folder to a picture and a sound outside it, and a front
// picture whose header claims 30000 x 30000 pixels: none is shown or played,
// the frame comes at once and the story plays on.
class LinkedAndBombedMedia : public AutoRunWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(LinkedAndBombedMedia, ShowNothingAndTheStoryPlaysOn) {
    MakeStory(GetParam());
    const std::filesystem::path media = GetParam() ? app / "lorvane" : app / "DigitalStoriesTest";
    TempFolder elsewhere;
    SavePicture(elsewhere / "secret.jpg", 320, 240, Qt::green);
    WriteBytes(elsewhere / "secret.wav", "RIFF");
    std::filesystem::remove(media / "V002BG1024.jpg");
    std::filesystem::create_symlink(elsewhere / "secret.jpg", media / "V002BG1024.jpg");
    std::filesystem::remove(media / "Beep.wav");
    std::filesystem::create_symlink(elsewhere / "secret.wav", media / "Beep.wav");
    lorvane::testing::WritePictureBomb(media / "Bars.jpg");
    Open();
    TickAfter(2000);
    ASSERT_EQ(window->Sequence().PlayingFrame(), 2);
    EXPECT_FALSE(window->Image2->HasPicture());
    EXPECT_FALSE(window->Image1->HasPicture());
    for (const std::string& played : sound.played) EXPECT_EQ(played.find("Beep"), std::string::npos) << played;
    TickAfter(2000);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 3);
}

INSTANTIATE_TEST_SUITE_P(Builds, LinkedAndBombedMedia, ::testing::Bool());

// A page that names files outside its folder shows none of them.
TEST_F(AutoRunWindow, APageNamingFilesOutsideItsFolderShowsNoneOfThem) {
    MakeStory(false);
    SavePicture(app / "secret.jpg", 320, 240, Qt::green);
    WriteBytes(app / "secret.avi", "RIFF");
    WriteBytes(
        app / "DigitalStoriesTest" / "wtpFrame3.HTML",
        "<HTML>\r\n<div style=\"z-index: 0;\">\r\n<img src=\"file://" + app.str() +
            "/secret.jpg\"style=\"width: 100%\">\r\n</div>\r\n<div style=\"z-index: 1; position: absolute;\">\r\n"
            "<img src=\"..\\secret.jpg\" HSPACE=\"0\" VSPACE=\"0\">\r\n"
            "<OBJECT ID=NSPlay1 HSPACE=\"10\" VSPACE=\"20\"WIDTH=320 HEIGHT=240 classid=CLSID:22d6f312>\r\n"
            "<PARAM NAME=FileName VALUE=\"" +
            app.str() + "/DigitalStoriesTest/../secret.avi\">\r\n");
    Open(800, 600);
    window->Command3_Click();
    TickAfter(1000);
    window->Command3_Click();
    TickAfter(1000);
    ASSERT_EQ(window->Sequence().PlayingFrame(), 3);
    ASSERT_TRUE(window->WebBrowser1->Content().is_frame_page);
    const QImage shown = window->WebBrowser1->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::black));
    EXPECT_FALSE(window->WebBrowser1->FrontPicture()->isVisible());
    EXPECT_EQ(window->WebBrowser1->PlayingVideo(), nullptr);  // the video outside was never loaded
    TickAfter(2000);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 4);
}

// A page larger than 64 KB is not read: the view says so in a plain notice
// and the story plays on by time.
TEST_F(AutoRunWindow, AnOversizedPageIsRefusedWithANotice) {
    MakeStory(false);
    const std::filesystem::path page = app / "DigitalStoriesTest" / "wtpFrame3.HTML";
    WriteBytes(page, "<HTML>\r\n<div style=\"z-index: 0;\">\r\n<img src=\"V003BG1024.jpg\">\r\n</div>\r\n" +
                         std::string(70'000, ' '));
    Open(800, 600);
    window->Command3_Click();
    TickAfter(1000);
    window->Command3_Click();
    TickAfter(1000);
    ASSERT_EQ(window->Sequence().PlayingFrame(), 3);
    EXPECT_FALSE(window->WebBrowser1->Content().is_frame_page);
    EXPECT_FALSE(window->WebBrowser1->RichText()->isVisible());
    QLabel* notice = window->WebBrowser1->Notice();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->textFormat(), Qt::PlainText);
    EXPECT_EQ(notice->text().toStdString(),
              "The page \"" + window->WebBrowser1->Location() + "\" is " +
                  std::to_string(std::filesystem::file_size(page)) +
                  " bytes long; a page holds at most 65536 bytes (64 KB). It is not shown.");
    TickAfter(2000);
    EXPECT_EQ(window->Sequence().PlayingFrame(), 4);
}

// A front picture is decoded at no more than the screen's size, whatever its
// stored size and scale: it still fills its place, stretched.
TEST_F(AutoRunWindow, AFrontPictureOfAnyScaleIsDecodedAtMostAtTheScreensSize) {
    MakeStory(false);
    FrameRecord& still = story.frame(2);
    still.PictureWidth = 30000;
    still.PictureHeight = 20000;
    still.PictureScale = 32767;
    Open(800, 600);
    TickAfter(2000);
    ASSERT_EQ(window->Sequence().PlayingFrame(), 2);
    EXPECT_TRUE(window->Image1->isVisible());
    EXPECT_FALSE(window->Image1->Picture().isNull());
    EXPECT_EQ(window->Image1->Picture().size(), QSize(800, 600));
    const PixelRect place = ToPixels(show::FrontPicturePlace(still), 15, 15);
    EXPECT_EQ(window->Image1->geometry().topLeft(), QPoint(place.left, place.top));
}

// The page view's front picture likewise, sized by the page or by its file.
struct PageFrontCase {
    std::string name;
    std::string size_attributes;  // in the page's img tag
    QSize stored;                 // the picture file's size
    QSize place;                  // the size it is shown at
};
void PrintTo(const PageFrontCase& c, std::ostream* os) { *os << c.name; }
class PageFrontPicture : public ::testing::TestWithParam<PageFrontCase> {};

TEST_P(PageFrontPicture, IsDecodedAtMostAtTheScreensSize) {
    const PageFrontCase& c = GetParam();
    TempFolder disc;
    SavePicture(disc / "lorvane" / "big.jpg", c.stored.width(), c.stored.height(), Qt::blue);
    WriteBytes(disc / "wtpFrame1.HTML",
               "<div style=\"z-index: 0;\"><img src=\"\\lorvane\\big.jpg\"></div>\r\n"
               "<div style=\"z-index: 1; position: absolute;\"><img src=\"\\lorvane\\big.jpg\" " +
                   c.size_attributes + " HSPACE=\"5\" VSPACE=\"6\">\r\n");
    PageView view(disc.str());
    view.resize(800, 600);
    view.Navigate((disc / "wtpFrame1.HTML").string());
    auto* front = static_cast<PictureBox*>(view.FrontPicture());
    const QSize screen = view.screen()->size();
    ASSERT_FALSE(front->Picture().isNull());
    EXPECT_EQ(front->Picture().size(), c.place.boundedTo(screen));
    EXPECT_EQ(front->geometry(), QRect(QPoint(5, 6), c.place));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageFrontPicture,
    ::testing::Values(PageFrontCase{"Sized", "width=\"30000\" height=\"20000\"", QSize(64, 48), QSize(30000, 20000)},
                      PageFrontCase{"SizedBeyondTheRange", "width=\"1e300\" height=\"1e300\"", QSize(64, 48),
                                    QSize(32767, 32767)},
                      PageFrontCase{"StoredLarge", "", QSize(3000, 2000), QSize(3000, 2000)},
                      PageFrontCase{"Small", "width=\"40\" height=\"30\"", QSize(64, 48), QSize(40, 30)}));

// Photos as phones store them (on their side, with an EXIF orientation):
// both players show the background and the front picture upright.
struct PhotoCase {
    bool cd_mode;
    int orientation;
};
void PrintTo(const PhotoCase& c, std::ostream* os) {
    *os << (c.cd_mode ? "autorun" : "proofplay") << " orientation " << c.orientation;
}
class OrientedPhotos : public AutoRunWindow, public ::testing::WithParamInterface<PhotoCase> {};

TEST_P(OrientedPhotos, ShowUpright) {
    const PhotoCase& c = GetParam();
    MakeStory(c.cd_mode);
    const std::filesystem::path media = c.cd_mode ? app / "lorvane" : app / "DigitalStoriesTest";
    lorvane::testing::WriteOrientedPhoto(media / BackgroundName(2), lorvane::testing::MarkedPicture(320, 240),
                                         c.orientation);
    lorvane::testing::WriteOrientedPhoto(media / "Bars.jpg", lorvane::testing::MarkedPicture(200, 100), c.orientation);
    Open();
    TickAfter(2000);
    ASSERT_EQ(window->Sequence().PlayingFrame(), 2);
    EXPECT_TRUE(lorvane::testing::ShowsMarkedPictureUpright(window->Image2->Picture()));
    EXPECT_TRUE(lorvane::testing::ShowsMarkedPictureUpright(window->Image1->Picture()));
}

INSTANTIATE_TEST_SUITE_P(EachPlayer, OrientedPhotos,
                         ::testing::Values(PhotoCase{false, 1}, PhotoCase{false, 3}, PhotoCase{false, 6},
                                           PhotoCase{false, 8}, PhotoCase{true, 2}, PhotoCase{true, 4},
                                           PhotoCase{true, 5}, PhotoCase{true, 7}));

// A page's front picture without a size takes the photo's upright size.
TEST(PageFrontPhoto, WithoutASizeTakesItsUprightSize) {
    TempFolder disc;
    lorvane::testing::WriteOrientedPhoto(disc / "lorvane" / "IMG_0003.JPG", lorvane::testing::MarkedPicture(200, 100),
                                         6);
    WriteBytes(disc / "wtpFrame1.HTML",
               "<div style=\"z-index: 0;\"><img src=\"\\lorvane\\IMG_0003.JPG\"></div>\r\n"
               "<div style=\"z-index: 1; position: absolute;\"><img src=\"\\lorvane\\IMG_0003.JPG\" "
               "HSPACE=\"5\" VSPACE=\"6\">\r\n");
    PageView view(disc.str());
    view.resize(800, 600);
    view.Navigate((disc / "wtpFrame1.HTML").string());
    auto* front = static_cast<PictureBox*>(view.FrontPicture());
    EXPECT_EQ(front->geometry(), QRect(QPoint(5, 6), QSize(200, 100)));
    EXPECT_TRUE(lorvane::testing::ShowsMarkedPictureUpright(front->Picture()));
}

TEST_F(AutoRunWindow, ThePointerHidesWhileItRestsAndShowsWhenItMoves) {
    MakeStory(false);
    Open();
    QTimer& rest = window->PointerRestTimer();
    EXPECT_TRUE(rest.isActive());
    EXPECT_EQ(rest.interval(), 2000);
    rest.stop();
    emit rest.timeout({});
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->Image2, &move);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(rest.isActive());
}

TEST(Splash, StaysOneSecondInProofplayAfterItsLoadStepAndFiveInAutorun) {
    int loads = 0;
    frmSplash proofplay(false, [&] { ++loads; });
    EXPECT_EQ(proofplay.windowTitle(), "Lorvane Player 2.01");
    proofplay.Form_Load();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(proofplay.Timer1.interval(), 1000);
    EXPECT_TRUE(proofplay.Timer1.isActive());
    frmSplash autorun(true, {});
    autorun.Form_Load();
    EXPECT_EQ(autorun.Timer1.interval(), 5000);
    autorun.Timer1_Timer();
    EXPECT_EQ(autorun.result(), QDialog::Accepted);
}

// Held for the story's videos, the splash stays past its timer until they are
// ready, or until its limit when they never are.
TEST(Splash, HeldForTheVideosClosesWhenTheyAreReadyOrAtItsLimit) {
    frmSplash waits(true, {});
    waits.HoldUntilReady(60'000);
    waits.Form_Load();
    waits.show();
    waits.Timer1_Timer();
    EXPECT_TRUE(waits.isVisible());
    EXPECT_NE(waits.result(), QDialog::Accepted);
    waits.Ready();
    EXPECT_FALSE(waits.isVisible());
    EXPECT_EQ(waits.result(), QDialog::Accepted);

    frmSplash ready_first(true, {});
    ready_first.HoldUntilReady(60'000);
    ready_first.Form_Load();
    ready_first.Ready();
    EXPECT_NE(ready_first.result(), QDialog::Accepted);  // its own time still runs
    ready_first.Timer1_Timer();
    EXPECT_EQ(ready_first.result(), QDialog::Accepted);

    frmSplash never_ready(false, {});
    never_ready.HoldUntilReady(1000);
    never_ready.Form_Load();
    QElapsedTimer shown;
    shown.start();
    EXPECT_EQ(never_ready.exec(), QDialog::Accepted);
    // Its second, then the limit (a coarse timer may run out up to 5 % early).
    EXPECT_GE(shown.elapsed(), 1900);
    EXPECT_LT(shown.elapsed(), 30'000);
}

// Counts the paint events of a widget and its children.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// In real time, as the program shows it: the splash paints when it shows and
// again when asked to in the middle of its five seconds, and closes after them.
TEST(Splash, RepaintsWhileItStaysInAutorun) {
    frmSplash splash(true, {});
    PaintCounter counter;
    splash.installEventFilter(&counter);
    splash.imgLogo->installEventFilter(&counter);
    QElapsedTimer shown;
    shown.start();
    splash.Form_Load();
    int paints_before_update = -1;
    int paints_before_close = -1;
    QTimer::singleShot(2000, &splash, [&] {
        paints_before_update = counter.paints;
        splash.imgLogo->update();
    });
    QObject::connect(&splash, &QDialog::accepted, [&] { paints_before_close = counter.paints; });
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    // A coarse timer may run out up to 5 % early.
    EXPECT_GE(shown.elapsed(), 4750);
    EXPECT_GE(paints_before_update, 1);
    EXPECT_GT(paints_before_close, paints_before_update);
}

}  // namespace
}  // namespace lorvane::player

int main(int argc, char** argv) {
    // Headless also when listed for CTest, which runs the program without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
