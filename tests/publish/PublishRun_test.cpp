// A real run, headless, from a new story to a disc that plays: a story is made
// through the main window with scripted dialogs (NEW, then a still image with
// a sound and a video picked from the stock libraries); Save Test starts the
// built proofplay, which writes its pages into the test folder and plays to
// its final page; Prep CD fills the burn folder, and the built autorun,
// started from there, reads the swtp.ini beside it and plays the story from
// the disc's files to the disc's final page. The players tell what they showed
// through the file named in LORVANE_PLAYER_TRACE.
#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>

#include <regex>

#include "Controls.h"
#include "EditorFixture.h"
#include "FramePages.h"
#include "TraceFile.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// The trace without one whole line (*found tells whether it was there), and
// without the video's first-picture line and its last line, which tells how
// far it came: it ended, or its frame's time ran out first, with some
// pictures on the screen.
std::string Without(const std::string& stamped_trace, const std::string& line, bool* found) {
    // What the sound output tells of each sound, from its own thread.
    const std::string trace = std::regex_replace(stamped_trace, std::regex("sound (heard|silent) [^\n]*\n"), "");
    const std::size_t at = ("\n" + trace).find("\n" + line + "\n");
    *found = at != std::string::npos;
    std::string rest = *found ? trace.substr(0, at) + trace.substr(at + line.size() + 1) : trace;
    const std::string path = line.substr(line.find('/'));
    const std::string quoted = std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    // Its first picture, told with the time it took.
    std::smatch first;
    if (!std::regex_search(rest, first,
                           std::regex("video first picture " + quoted + R"(: \d+ ms after its start\n)"))) {
        *found = false;
        return rest;
    }
    rest = first.prefix().str() + first.suffix().str();
    const std::regex last_line("video (ended|stopped) " + quoted +
                               R"(: ([1-9]\d*) pictures shown of \d+ delivered, up to \d+ ms of \d+ ms\n)");
    std::smatch end;
    if (!std::regex_search(rest, end, last_line)) {
        *found = false;
        return rest;
    }
    return end.prefix().str() + end.suffix().str();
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
            const std::string lines = "\n" + ReadTrace(trace_);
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

    std::string trace() const { return ReadTrace(trace_); }
    std::vector<std::string> started;

private:
    fs::path trace_;
    QProcess process_;
};

class PublishRun : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"proofplay", "autorun"}) {
            std::error_code ec;
            fs::copy_file(std::string(program) == "proofplay" ? LORVANE_PROOFPLAY : LORVANE_AUTORUN, app / program, ec);
            ASSERT_FALSE(ec) << ec.message();
        }
        for (const char* file : {"FW.HTML", "fwcd.html", "end.jpg", "AUTORUN.INF", "autorun.sh", "Play.desktop"})
            fs::copy_file(fs::path(LORVANE_ASSETS_DIR) / file, app / file);
        fs::copy_file(fs::path(LORVANE_ASSETS_DIR) / "autorun.sh", app / ".autorun");
        fs::permissions(app / ".autorun", fs::perms(0755));
        // The stock libraries, made by the script the build uses.
        QProcess script;
        script.start("bash", {LORVANE_STOCK_MEDIA_SCRIPT, QString::fromStdString(app.string())});
        ASSERT_TRUE(script.waitForFinished(120'000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        for (const char* folder : {"DigitalStories", "DigitalStoriesTest"}) fs::create_directories(app / folder);
        // A runtime folder, so that Prep CD's disc is complete; the players
        // here find their libraries on this machine.
        WriteBytes(app / "runtime/CONTENTS.txt", "the libraries a disc carries");
    }

    fs::path Stock(const std::string& tail) const { return app / "Elements" / tail; }

    EditorWindow editor;  // the install folder and the scripted services
    const fs::path app = editor.app.path();
    // The splash, frames of 1, 1 and 2 seconds each shown one tick longer, and room to spare.
    static constexpr int kStoryMs = 1000 + 7000 + 20000;
};

TEST_F(PublishRun, ANewStoryPlaysInProofplayAndFromItsDiscInAutorun) {
    const fs::path test_folder = app / "DigitalStoriesTest";
    const fs::path burn = app / "DigitalStories/Trip/BurnFolder";
    ScriptedDialogs& dialogs = editor.services.dialogs;
    TracedPlayer proofplay(app / "proofplay-trace.txt");
    Form1 form(app.string(), Form1Services{dialogs, editor.services.sound, editor.services.screen, proofplay});
    const Form1Ui ui(form);

    // NEW: the title, the introduction background, three frames.
    dialogs.QueueInput("Trip");
    dialogs.QueueFile(Stock("Graphics/Backgrounds/Dusk.jpg").string());
    dialogs.QueueInput("3");
    ui.Command4->click();
    ASSERT_EQ(ui.List1->count(), 3);
    ui.List1->setCurrentRow(0);
    ui.Text3->setText("1");
    // Frame 2: a still image with a sound of its own.
    ui.List1->setCurrentRow(1);
    ui.Option2->Select();
    dialogs.QueueFile(Stock("Graphics/Images/Bars.jpg").string());
    ui.Command11->click();
    dialogs.QueueFile(Stock("Audio/Beep.wav").string());
    ui.Command3->click();
    ui.Text3->setText("1");
    // Frame 3: a video.
    ui.List1->setCurrentRow(2);
    ui.Option1->Select();
    dialogs.QueueFile(Stock("Videos/Countdown.avi").string());
    ui.Command2->click();
    ui.Text3->setText("2");

    // Save Test, through the window's starter, which really starts the program.
    dialogs.QueueYesNo(true);
    ClickAndWait(ui.Command9, form);
    ASSERT_EQ(proofplay.started, std::vector<std::string>{(app / "proofplay").string()});
    ASSERT_TRUE(proofplay.WaitForLine("final ", kStoryMs)) << "proofplay showed:\n" << proofplay.trace();
    // The video reports that it plays when it has started, before or after its frame's line.
    bool video_played = false;
    EXPECT_EQ(Without(proofplay.trace(), "video playing " + (test_folder / "Countdown.avi").string(), &video_played),
              "splash\n"
              "frame 1 kind 0\n"
              "sound " +
                  (test_folder / "Beep.wav").string() +
                  "\n"
                  "frame 2 kind 2\n"
                  "frame 3 kind 1\n"
                  "final " +
                  (test_folder / "FW.HTML").string() + "\n");
    EXPECT_TRUE(video_played) << proofplay.trace();
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(fs::exists(test_folder / FramePageName(n))) << n;
    proofplay.Stop();

    // Prep CD, then the disc's own player from the burn folder.
    dialogs.QueueYesNo(true);
    ClickAndWait(ui.Command7, form);
    EXPECT_EQ(ui.Label6[1]->text().toStdString(), "CD files created at: " + burn.string());
    TracedPlayer autorun(app / "autorun-trace.txt");
    ASSERT_TRUE(autorun.Start((burn / "autorun").string()));
    ASSERT_TRUE(autorun.WaitForLine("final ", kStoryMs)) << "autorun showed:\n" << autorun.trace();
    EXPECT_EQ(Without(autorun.trace(), "video playing " + (burn / "lorvane/Countdown.avi").string(), &video_played),
              "splash\n"
              "frame 1 kind 0\n"
              "sound " +
                  (burn / "lorvane/Beep.wav").string() +
                  "\n"
                  "frame 2 kind 2\n"
                  "frame 3 kind 1\n"
                  "final " +
                  (burn / "fw.html").string() + "\n");
    EXPECT_TRUE(video_played) << autorun.trace();
    EXPECT_TRUE(dialogs.unexpected().empty());
    EXPECT_TRUE(dialogs.AllAnswersUsed());
}

// Pictures added as frames, a frame dragged to another place, two removed and
// the second removal undone, SAVE: the real proofplay plays the frames in the
// new order, each from its own picture, and the disc's pages name them so.
TEST_F(PublishRun, PicturesAddedAsFramesPlayInTheirNewOrder) {
    const fs::path test_folder = app / "DigitalStoriesTest";
    const fs::path burn = app / "DigitalStories/Album/BurnFolder";
    ScriptedDialogs& dialogs = editor.services.dialogs;
    TracedPlayer proofplay(app / "proofplay-trace.txt");
    Form1 form(app.string(), Form1Services{dialogs, editor.services.sound, editor.services.screen, proofplay});
    const Form1Ui ui(form);

    const fs::path mine = app / "mine";
    fs::create_directories(mine);
    const std::vector<std::pair<std::string, QColor>> photos = {
        {"1 red", Qt::red}, {"2 green", Qt::green}, {"3 blue", Qt::blue}, {"4 yellow", Qt::yellow}};
    for (const auto& [name, color] : photos) {
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(color);
        ASSERT_TRUE(photo.save(QString::fromStdString((mine / (name + ".jpg")).string()), "JPG"));
    }
    auto bytes_of = [&](const std::string& name) {
        return name == "Intro" ? ReadBytes(Stock("Graphics/Backgrounds/Dusk.jpg")) : ReadBytes(mine / (name + ".jpg"));
    };

    dialogs.QueueInput("Album");
    dialogs.QueueFile(Stock("Graphics/Backgrounds/Dusk.jpg").string());
    dialogs.QueueInput("1");
    ui.Command4->click();
    ASSERT_EQ(ui.List1->count(), 1);
    ui.Text4->setText("Intro");
    form.Text4_LostFocus();
    form.DropOnList({mine.string()});
    ASSERT_TRUE(WaitForPictures(form));
    ASSERT_EQ(ui.List1->count(), 5);
    for (int row = 0; row < 5; ++row) {
        ui.List1->setCurrentRow(row);
        ui.Text3->setText("1");
    }
    form.DragInList(4, 1);  // Intro, 4 yellow, 1 red, 2 green, 3 blue
    ui.List1->setCurrentRow(3);
    form.control<QPushButton>(QStringLiteral("RemoveFrame"))->click();  // 2 green
    ui.List1->setCurrentRow(1);
    form.control<QPushButton>(QStringLiteral("RemoveFrame"))->click();  // 4 yellow
    form.Undo_Click();
    const std::vector<std::string> order = {"Intro", "4 yellow", "1 red", "3 blue"};
    std::vector<std::string> shown;
    for (int row = 0; row < ui.List1->count(); ++row) shown.push_back(ui.List1->item(row)->text().toStdString());
    ASSERT_EQ(shown, order);
    ui.Command6->click();

    dialogs.QueueYesNo(true);
    ClickAndWait(ui.Command9, form);
    ASSERT_EQ(proofplay.started, std::vector<std::string>{(app / "proofplay").string()});
    ASSERT_TRUE(proofplay.WaitForLine("final ", kStoryMs)) << "proofplay showed:\n" << proofplay.trace();
    EXPECT_EQ(proofplay.trace(), "splash\nframe 1 kind 0\nframe 2 kind 0\nframe 3 kind 0\nframe 4 kind 0\nfinal " +
                                     (test_folder / "FW.HTML").string() + "\n");
    proofplay.Stop();

    dialogs.QueueYesNo(true);
    ClickAndWait(ui.Command7, form);
    const StoryFileRead played = LoadStoryFile((test_folder / "swtp.ini").string());
    ASSERT_TRUE(played.outcome.ok()) << played.outcome.message();
    ASSERT_EQ(played.story.FrameCount, 4);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const std::string name = order[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(played.story.frame(n).Name, name);
        const std::string picture = BackgroundStem(played.story.frame(n).BackgroundFile) + "1024.jpg";
        // What proofplay read and showed, and its page of the frame.
        EXPECT_EQ(ReadBytes(test_folder / picture), bytes_of(name));
        EXPECT_NE(ReadBytes(test_folder / FramePageName(n)).find(picture), std::string::npos);
        // The disc: its page names the picture in its media folder, which holds the same bytes.
        EXPECT_NE(ReadBytes(burn / FramePageName(n)).find("\\lorvane\\" + picture), std::string::npos);
        EXPECT_EQ(ReadBytes(burn / "lorvane" / picture), bytes_of(name));
    }
    EXPECT_EQ(ReadBytes(burn / "swtp.ini"), ReadBytes(test_folder / "swtp.ini"));
    EXPECT_TRUE(dialogs.unexpected().empty());
}

}  // namespace
}  // namespace lorvane::testing
