// A real run: the built proofplay, copied into a fresh install folder, plays a
// prepared test folder headless (a drawn frame, a still image with a sound and
// a real video) through to its final page. The player tells what it showed
// through the file named in LORVANE_PLAYER_TRACE; the test ends it after that.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <utility>
#include <vector>

#include "StoryFile.h"
#include "TempFolder.h"
#include "TraceFile.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using lorvane::testing::ReadBytes;
using lorvane::testing::ReadTrace;
using lorvane::testing::TempFolder;
using lorvane::testing::WriteBytes;

// Makes a media file with ffmpeg from one of its generated sources.
void Make(const fs::path& out, const QStringList& arguments) {
    QProcess ffmpeg;
    QStringList all = {"-loglevel", "error", "-y"};
    all << arguments << QString::fromStdString(out.string());
    ffmpeg.start("ffmpeg", all);
    ASSERT_TRUE(ffmpeg.waitForFinished(60'000)) << "ffmpeg did not finish";
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

class ProofplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        fs::copy_file(LORVANE_PROOFPLAY, app / "proofplay", ec);
        ASSERT_FALSE(ec) << ec.message();
        test_folder = app / "DigitalStoriesTest";
        fs::create_directories(test_folder);
    }

    void PrepareStory() {
        for (const char* file : {"FW.HTML", "end.jpg"})
            fs::copy_file(fs::path(LORVANE_ASSETS_DIR) / file, test_folder / file);
        for (int n = 1; n <= 3; ++n)
            Make(test_folder / BackgroundName(n), {"-f", "lavfi", "-i", "testsrc2=s=1024x768:d=1", "-frames:v", "1"});
        Make(test_folder / "Bars.jpg", {"-f", "lavfi", "-i", "smptehdbars=s=320x240:d=1", "-frames:v", "1"});
        Make(test_folder / "Beep.wav", {"-f", "lavfi", "-i", "sine=f=880:r=22050:d=1"});
        Make(test_folder / "Clip.avi",
             {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2", "-c:v", "mpeg4", "-q:v", "5", "-an"});
        StoryDocument story;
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
        still.PictureScale = 55;
        still.HasSound = 1;
        still.SoundFile = "Beep.wav";
        FrameRecord& video = story.frame(3);
        video.Kind = 1;
        video.VideoFile = "Clip.avi";
        video.VideoWidth = "320";
        video.VideoHeight = "240";
        video.Duration = "2";
        const StoryFileBytes bytes = WriteStoryFile(story);
        ASSERT_TRUE(bytes.outcome.ok()) << bytes.outcome.message();
        WriteBytes(test_folder / "swtp.ini", bytes.bytes);
    }

    // Starts proofplay from elsewhere; it finds its story beside itself. With
    // an error file, what it writes to its standard error goes there.
    void Start(const std::vector<std::pair<QString, QString>>& more_environment = {}, const fs::path& error_file = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("GST_AUDIOSINK", "fakesink");
        env.insert("LORVANE_PLAYER_TRACE", QString::fromStdString(trace.string()));
        for (const auto& [name, value] : more_environment) env.insert(name, value);
        player.setProcessEnvironment(env);
        player.setWorkingDirectory(QString::fromStdString(fs::temp_directory_path().string()));
        if (error_file.empty()) player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        else player.setStandardErrorFile(QString::fromStdString(error_file.string()));
        player.start(QString::fromStdString((app / "proofplay").string()), {});
        ASSERT_TRUE(player.waitForStarted(10'000));
    }

    // Waits until the trace holds a line starting with prefix, or the deadline.
    bool WaitForLine(const std::string& prefix, int deadline_ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < deadline_ms) {
            if (ReadTrace(trace).find("\n" + prefix) != std::string::npos || ReadTrace(trace).rfind(prefix, 0) == 0)
                return true;
            if (player.state() == QProcess::NotRunning) return false;
            QThread::msleep(100);
        }
        return false;
    }

    void TearDown() override {
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished(10'000);
        }
    }

    TempFolder root;
    fs::path app = root.path();  // the install folder
    fs::path test_folder;
    fs::path trace = root / "trace.txt";
    QProcess player;
};

TEST_F(ProofplayRun, PlaysThroughToTheFinalPage) {
    PrepareStory();
    Start();
    // The splash (1 s), frames of 1, 1 and 2 seconds each shown one tick
    // longer (2 + 2 + 3 s), and a few seconds more.
    const int story_ms = 1000 + 7000;
    const bool reached = WaitForLine("final ", story_ms + 8000);
    const std::string lines = ReadTrace(trace);
    ASSERT_TRUE(reached) << "the player did not reach its final page; it showed:\n" << lines;
    EXPECT_EQ(player.state(), QProcess::Running) << "the player ends only through its close button";
    const std::string folder = test_folder.string();
    // The video's last line tells how many pictures reached the screen: it
    // ended, or its frame's time ran out first.
    const std::string clip = folder + "/Clip.avi";
    std::string rest = lines;
    std::smatch end;
    const std::regex last_line("video (ended|stopped) " +
                               std::regex_replace(clip, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                               R"(: (\d+) pictures shown of (\d+) delivered, up to (\d+) ms of (\d+) ms\n)");
    ASSERT_TRUE(std::regex_search(rest, end, last_line)) << lines;
    EXPECT_GE(std::stoi(end[2]), 10) << "pictures shown: " << lines;
    rest = end.prefix().str() + end.suffix().str();
    // The time to the video's first picture varies from run to run.
    rest = std::regex_replace(rest, std::regex(R"((video first picture .*: )\d+( ms after its start))"), "$1N$2");
    // The sound output tells, from its own thread and ahead of the frame,
    // that frame 2's sound went out at its frame's moment: it was decoded
    // ahead.
    std::smatch heard;
    ASSERT_TRUE(std::regex_search(
        rest, heard,
        std::regex("sound heard " + std::regex_replace(folder, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                   R"(/Beep\.wav: (\d+) ms after its time\n)")))
        << lines;
    EXPECT_LE(std::stoi(heard[1]), 100) << lines;
    rest = heard.prefix().str() + heard.suffix().str();
    EXPECT_EQ(rest,
              "splash\n"
              "frame 1 kind 0\n"
              "sound " +
                  folder +
                  "/Beep.wav\n"
                  "frame 2 kind 2\n"
                  "frame 3 kind 1\n"
                  "video first picture " +
                  folder +
                  "/Clip.avi: N ms after its start\n"
                  "video playing " +
                  folder +
                  "/Clip.avi\n"
                  "final " +
                  folder + "/FW.HTML\n");
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(fs::exists(test_folder / ("wtpFrame" + std::to_string(n) + ".HTML"))) << n;
}

// An install folder below a folder whose letters the pages' code page lacks
// (a home folder with Polish or Cyrillic letters): the pages name it so that
// the player finds the video again, and the story plays as anywhere else.
TEST_F(ProofplayRun, PlaysFromAnInstallFolderWithLettersOutsideTheCodePage) {
    const fs::path moved = root /
                           "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80 \xC5\x81\xC3\xB3"
                           "d\xC5\xBA";
    fs::create_directories(moved);
    fs::rename(app / "proofplay", moved / "proofplay");
    fs::rename(test_folder, moved / "DigitalStoriesTest");
    app = moved;
    test_folder = moved / "DigitalStoriesTest";
    PrepareStory();
    Start();
    ASSERT_TRUE(WaitForLine("final ", 16'000)) << ReadTrace(trace);
    const std::string lines = ReadTrace(trace);
    EXPECT_EQ(lines.find("message "), std::string::npos) << lines;
    EXPECT_NE(lines.find("video playing " + test_folder.string() + "/Clip.avi\n"), std::string::npos) << lines;
    EXPECT_NE(ReadBytes(test_folder / "wtpFrame3.HTML").find("file://"), std::string::npos);
}

// What is below a folder, each file with its size and time of last change,
// each folder by its name; nothing for a folder that is not there.
std::set<std::string> Snapshot(const fs::path& folder) {
    std::set<std::string> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string entry = it->path().string();
        if (it->is_regular_file(ec))
            entry += " " + std::to_string(it->file_size(ec)) + " " +
                     std::to_string(it->last_write_time(ec).time_since_epoch().count());
        entries.insert(entry);
    }
    return entries;
}

// What a program could leave in a user's home: the names in its cache, data
// and settings folders, and everything in the folders of GStreamer's registry
// and of Lorvane's own files.
std::set<std::string> HomeSnapshot(const fs::path& home) {
    std::set<std::string> entries;
    std::error_code ec;
    for (const char* top : {".cache", ".config", ".local/share"})
        for (auto it = fs::directory_iterator(home / top, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            entries.insert(it->path().string());
    for (const char* folder : {".cache/gstreamer-1.0", ".cache/lorvane", ".config/lorvane", ".local/share/lorvane"})
        entries.merge(Snapshot(home / folder));
    return entries;
}

// Every test runs in the test home (tests/TestHome.cmake): the player, started
// with the test's environment as every test starts a program, keeps its media
// system's registry there and writes nothing into the home of the user who
// runs the tests.
TEST_F(ProofplayRun, KeepsItsMediaRegistryInTheTestHomeAndLeavesTheUsersHomeAlone) {
    const fs::path test_home = LORVANE_TEST_HOME;
    ASSERT_STREQ(std::getenv("HOME"), (test_home / "home").c_str()) << "run the tests through ctest";
    ASSERT_STREQ(std::getenv("XDG_CACHE_HOME"), (test_home / "cache").c_str());
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const fs::path users_home = user->pw_dir;
    const std::set<std::string> before = HomeSnapshot(users_home);
    PrepareStory();

    // GStreamer names the registry it reads in its own log.
    Start({{"GST_DEBUG", "GST_REGISTRY:4"}, {"GST_DEBUG_NO_COLOR", "1"}}, root / "player.log");
    ASSERT_TRUE(WaitForLine("final ", 16'000)) << ReadTrace(trace);
    EXPECT_NE(ReadTrace(trace).find("video playing "), std::string::npos) << ReadTrace(trace);

    const std::string log = ReadBytes(root / "player.log");
    std::smatch read;
    ASSERT_TRUE(std::regex_search(log, read, std::regex("reading registry cache: (\\S+)"))) << log;
    const fs::path registry = read[1].str();
    EXPECT_EQ(registry.parent_path(), test_home / "cache/gstreamer-1.0");
    EXPECT_TRUE(fs::is_regular_file(registry)) << registry;
    EXPECT_GT(fs::file_size(registry), 0u) << registry;
    EXPECT_EQ(HomeSnapshot(users_home), before) << users_home;
}

TEST_F(ProofplayRun, AMissingStoryFileGivesOneMessageAndNoCrash) {
    Start();
    const bool told = WaitForLine("message ", 10'000);
    ASSERT_TRUE(told) << "no message; the player showed:\n" << ReadTrace(trace);
    EXPECT_EQ(ReadTrace(trace), "splash\nmessage Lorvane Player cannot play the story file \"" + test_folder.string() +
                                    "/swtp.ini\": the file cannot be opened (No such file or directory).\n");
    EXPECT_EQ(player.state(), QProcess::Running) << "the player waits for the message to be closed";
}

}  // namespace
}  // namespace lorvane

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
