// A real run of what publishing makes: the main window holds a story with a
// drawn frame, a still image with a sound and a real video; Save Test starts
// the built proofplay, which writes its pages into the test folder and plays
// to its final page; Prep CD fills the burn folder, and the built autorun,
// started from there, reads the swtp.ini beside it and plays the story from
// the disc's files to the disc's final page. The players tell what they showed
// through the file named in LORVANE_PLAYER_TRACE.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "FramePages.h"
#include "StoryFile.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// Makes a media file with ffmpeg from one of its generated sources.
void Make(const fs::path& out, const QStringList& arguments) {
    fs::create_directories(out.parent_path());
    QProcess ffmpeg;
    QStringList all = {"-loglevel", "error", "-y"};
    all << arguments << QString::fromStdString(out.string());
    ffmpeg.start("ffmpeg", all);
    ASSERT_TRUE(ffmpeg.waitForFinished(60'000)) << "ffmpeg did not finish";
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

// Starts a player for real, headless, with a trace; ends it when the test ends.
class TracedPlayer : public ProgramStarter {
public:
    explicit TracedPlayer(fs::path trace) : trace_(std::move(trace)) {}
    ~TracedPlayer() override { Stop(); }

    bool Start(const std::string& host_program_path) override {
        started.push_back(host_program_path);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("GST_AUDIOSINK", "fakesink");
        env.insert("LORVANE_PLAYER_TRACE", QString::fromStdString(trace_.string()));
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(QString::fromStdString(fs::temp_directory_path().string()));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QString::fromStdString(host_program_path), {});
        return process_.waitForStarted(10'000);
    }

    // Waits until the trace holds a line starting with prefix.
    bool WaitForLine(const std::string& prefix, int deadline_ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < deadline_ms) {
            const std::string lines = "\n" + ReadBytes(trace_);
            if (lines.find("\n" + prefix) != std::string::npos) return true;
            if (process_.state() == QProcess::NotRunning) return false;
            QThread::msleep(100);
        }
        return false;
    }

    void Stop() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10'000);
        }
    }

    std::string trace() const { return ReadBytes(trace_); }
    std::vector<std::string> started;

private:
    fs::path trace_;
    QProcess process_;
};

class PublishRun : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path app = editor.app.path();
        for (const char* program : {"proofplay", "autorun"}) {
            std::error_code ec;
            fs::copy_file(std::string(program) == "proofplay" ? LORVANE_PROOFPLAY : LORVANE_AUTORUN, app / program, ec);
            ASSERT_FALSE(ec) << ec.message();
        }
        for (const char* file : {"FW.HTML", "fwcd.html", "end.jpg", "AUTORUN.INF"})
            fs::copy_file(fs::path(LORVANE_ASSETS_DIR) / file, app / file);

        const fs::path story_folder = app / "DigitalStories/Trip";
        for (int n = 1; n <= 3; ++n)
            Make(story_folder / "swtpinst" / BackgroundName(n),
                 {"-f", "lavfi", "-i", "testsrc2=s=1024x768:d=1", "-frames:v", "1"});
        Make(story_folder / "swtpinst/Bars.jpg", {"-f", "lavfi", "-i", "smptehdbars=s=320x240:d=1", "-frames:v", "1"});
        Make(story_folder / "Audio/Beep.wav", {"-f", "lavfi", "-i", "sine=f=880:r=22050:d=1"});
        Make(story_folder / "Videos/Clip.avi",
             {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2", "-c:v", "mpeg4", "-q:v", "5", "-an"});
        fs::create_directories(story_folder / "BurnFolder/lorvane");

        story.Title = "Trip";
        story.FrameCount = 3;
        for (int n = 1; n <= 3; ++n) {
            story.frame(n) = NewFrame(n);
            story.frame(n).Duration = "1";
        }
        FrameRecord& still = story.frame(2);
        still.Kind = 2;
        still.PictureFile = "Bars.jpg";
        still.PictureWidth = 4800;
        still.PictureHeight = 3600;
        still.HasSound = 1;
        still.SoundFile = "Beep.wav";
        FrameRecord& video = story.frame(3);
        video.Kind = 1;
        video.VideoFile = "Clip.avi";
        video.VideoWidth = "320";
        video.VideoHeight = "240";
        video.Duration = "2";
        WriteBytes(story_folder / "swtpinst/swtp.ini", WriteStoryFile(story).bytes);
    }

    // A main window holding the story as OPEN leaves it, starting programs through starter.
    std::unique_ptr<Form1> Window(ProgramStarter& starter) {
        auto form = std::make_unique<Form1>(
            editor.app.str(),
            Form1Services{editor.services.dialogs, editor.services.sound, editor.services.screen, starter});
        form->story() = story;
        for (int n = 1; n <= story.FrameCount; ++n) form->List1->addItem(QString::fromStdString(story.frame(n).Name));
        form->Begin();
        return form;
    }

    EditorWindow editor;  // the install folder and the scripted services
    StoryDocument story;
    // The splash, frames of 1, 1 and 2 seconds each shown one tick longer, and room to spare.
    static constexpr int kStoryMs = 1000 + 7000 + 20000;
};

TEST_F(PublishRun, SaveTestPlaysInProofplayAndTheDiscPlaysInAutorun) {
    const fs::path app = editor.app.path();
    const fs::path test_folder = app / "DigitalStoriesTest";
    const fs::path burn = app / "DigitalStories/Trip/BurnFolder";

    // Save Test, through a window whose starter really starts the program.
    TracedPlayer proofplay(app / "proofplay-trace.txt");
    const std::unique_ptr<Form1> window = Window(proofplay);
    Form1& form = *window;
    editor.services.dialogs.QueueYesNo(true);
    form.Command9->click();
    ASSERT_EQ(proofplay.started, std::vector<std::string>{(app / "proofplay").string()});
    ASSERT_TRUE(proofplay.WaitForLine("final ", kStoryMs)) << "proofplay showed:\n" << proofplay.trace();
    const std::string test_run = proofplay.trace();
    EXPECT_NE(test_run.find("frame 1 kind 0\n"), std::string::npos) << test_run;
    EXPECT_NE(test_run.find("frame 2 kind 2\n"), std::string::npos) << test_run;
    EXPECT_NE(test_run.find("frame 3 kind 1\n"), std::string::npos) << test_run;
    EXPECT_NE(test_run.find("video playing " + (test_folder / "Clip.avi").string() + "\n"), std::string::npos)
        << test_run;
    EXPECT_NE(test_run.find("final " + (test_folder / "FW.HTML").string() + "\n"), std::string::npos) << test_run;
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(fs::exists(test_folder / FramePageName(n))) << n;
    proofplay.Stop();

    // Prep CD, then the disc's own player from the burn folder.
    editor.services.dialogs.QueueYesNo(true);
    form.Command7->click();
    EXPECT_EQ(form.Label6[1]->text().toStdString(), "CD files created at: " + burn.string());
    TracedPlayer autorun(app / "autorun-trace.txt");
    ASSERT_TRUE(autorun.Start((burn / "autorun").string()));
    ASSERT_TRUE(autorun.WaitForLine("final ", kStoryMs)) << "autorun showed:\n" << autorun.trace();
    const std::string disc_run = autorun.trace();
    EXPECT_NE(disc_run.find("frame 1 kind 0\n"), std::string::npos) << disc_run;
    EXPECT_NE(disc_run.find("frame 2 kind 2\n"), std::string::npos) << disc_run;
    EXPECT_NE(disc_run.find("frame 3 kind 1\n"), std::string::npos) << disc_run;
    EXPECT_NE(disc_run.find("video playing " + (burn / "lorvane/Clip.avi").string() + "\n"), std::string::npos)
        << disc_run;
    EXPECT_NE(disc_run.find("final " + (burn / "fw.html").string() + "\n"), std::string::npos) << disc_run;
    EXPECT_EQ(disc_run.find("message "), std::string::npos) << disc_run;
    EXPECT_TRUE(editor.services.dialogs.messages().empty());
}

}  // namespace
}  // namespace lorvane::testing
