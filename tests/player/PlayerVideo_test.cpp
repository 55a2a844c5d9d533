// A video frame played for real by each player, on a real X screen when the
// test runs under Xvfb (CTest starts it through xvfb-run when the machine has
// it): a drawn frame, then a frame with a two-second clip made here by ffmpeg
// as .avi, .mpg or .wmv, then the final page. proofplay plays it from its test
// folder, autorun from a disc folder laid out as Prep CD makes it, with the
// install folder's runtime folder beside it.
//
// The player's trace must say that the video played and ended, with the
// pictures it delivered to the video output and painted; and on an X screen
// the pixels inside the video's rectangle, sampled from outside the player,
// must change for the clip's length, never showing the drawn frame's picture
// once the video's page is up.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>

#include "EditorFramePages.h"
#include "FramePages.h"
#include "ScriptedServices.h"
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

constexpr int kClipMs = 2000;
constexpr int kClipFps = 25;
// The video's place on the page: 1500 twips are 100 pixels at 96 dots per inch.
constexpr int kItemTwips = 1500;
constexpr int kItemPixels = 100;

struct Clip {
    const char* name;
    QStringList options;  // encoder options after the two lavfi inputs
};

const Clip kClips[] = {
    {"Clip.avi", {"-c:v", "mpeg4", "-q:v", "5", "-c:a", "pcm_s16le", "-f", "avi"}},
    {"Clip.mpg", {"-c:v", "mpeg1video", "-b:v", "600k", "-c:a", "mp2", "-b:a", "96k", "-f", "mpeg"}},
    {"Clip.wmv", {"-c:v", "wmv2", "-b:v", "400k", "-c:a", "wmav2", "-b:a", "32k", "-f", "asf"}},
};

void Ffmpeg(const QStringList& arguments) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments);
    ASSERT_TRUE(ffmpeg.waitForFinished(120'000)) << "ffmpeg did not finish";
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

// A picture of one colour, as JPEG.
void Picture(const fs::path& out, QColor color) {
    fs::create_directories(out.parent_path());
    QImage image(1024, 768, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(out.string()), "JPG"));
}

// A clip of kClipMs whose every picture differs (a moving test pattern), with a tone.
void MakeClip(const fs::path& out, const Clip& clip) {
    fs::create_directories(out.parent_path());
    const QString seconds = QString::number(kClipMs / 1000.0);
    Ffmpeg(QStringList{"-f", "lavfi", "-i", QString("testsrc2=s=320x240:r=%1:d=%2").arg(kClipFps).arg(seconds), "-f",
                       "lavfi", "-i", QString("sine=f=440:r=22050:d=%1").arg(seconds), "-map", "0:v", "-map", "1:a",
                       "-t", seconds, "-pix_fmt", "yuv420p", "-ac", "1"} +
           clip.options + QStringList{QString::fromStdString(out.string())});
}

// One "video ended" line of the trace, read.
struct EndedLine {
    bool found = false;
    int shown = 0;
    int delivered = 0;
    long long last_ms = 0;
    long long length_ms = 0;
};

EndedLine ReadEnded(const std::string& trace, const std::string& path) {
    EndedLine line;
    const std::regex ended("video ended " + std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                           R"(: (\d+) pictures shown of (\d+) delivered, up to (\d+) ms of (\d+) ms)");
    std::smatch m;
    if (std::regex_search(trace, m, ended)) {
        line.found = true;
        line.shown = std::stoi(m[1]);
        line.delivered = std::stoi(m[2]);
        line.last_ms = std::stoll(m[3]);
        line.length_ms = std::stoll(m[4]);
    }
    return line;
}

bool HasLine(const std::string& trace, const std::string& line) {
    return ("\n" + trace).find("\n" + line + "\n") != std::string::npos;
}

struct Case {
    const char* player;  // "proofplay" or "autorun"
    Clip clip;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.player << " playing " << c.clip.name; }

class PlayerVideo : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const Case& c = GetParam();
        cd_mode = std::string(c.player) == "autorun";
        folder = cd_mode ? app / "disc" : app.path();
        fs::create_directories(folder);
        fs::copy_file(cd_mode ? LORVANE_AUTORUN : LORVANE_PROOFPLAY, folder / c.player);
        if (cd_mode) fs::create_directory_symlink(fs::path(LORVANE_APP_DIR) / "runtime", folder / "runtime");
        media = cd_mode ? folder / "lorvane" : folder / "DigitalStoriesTest";
        // The drawn frame is red all over; the video's page is blue around the video.
        ASSERT_NO_FATAL_FAILURE(Picture(media / BackgroundName(1), QColor(220, 0, 0)));
        ASSERT_NO_FATAL_FAILURE(Picture(media / BackgroundName(2), QColor(0, 0, 220)));
        ASSERT_NO_FATAL_FAILURE(MakeClip(media / c.clip.name, c.clip));
        fs::copy_file(fs::path(LORVANE_ASSETS_DIR) / (cd_mode ? "fwcd.html" : "FW.HTML"),
                      cd_mode ? folder / "fw.html" : media / "FW.HTML");

        StoryDocument story;
        story.FrameCount = 2;
        story.AudioPerFrame = true;
        story.frame(1) = NewFrame(1);
        story.frame(1).Duration = "0";
        story.frame(2) = NewFrame(2);
        FrameRecord& video = story.frame(2);
        video.Kind = 1;
        video.VideoFile = c.clip.name;
        video.VideoWidth = "320";
        video.VideoHeight = "240";
        video.ItemLeft = kItemTwips;
        video.ItemTop = kItemTwips;
        // Shown until the tick after 3 whole seconds: a second longer than the
        // clip, for a disc's player that loads the clip's plug-ins only when
        // its frame comes.
        video.Duration = "3";
        const StoryFileBytes bytes = WriteStoryFile(story);
        ASSERT_TRUE(bytes.outcome.ok()) << bytes.outcome.message();
        WriteBytes(cd_mode ? folder / "swtp.ini" : media / "swtp.ini", bytes.bytes);
        if (cd_mode) {
            // The video frame's page as the editor writes it onto a disc.
            const FixedScreen screen(96, 1024, 768);
            ASSERT_TRUE(WriteFramePage(BuildVideoPage(video, screen), (folder / FramePageName(2)).string()));
        }
        video_path = (media / c.clip.name).string();
    }

    void TearDown() override {
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished(10'000);
        }
    }

    // Starts the player, or another program (a disc's launcher) with arguments.
    void Start(const std::string& program = {}, const QStringList& arguments = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", on_screen ? "xcb" : "offscreen");
        env.insert("LORVANE_PLAYER_TRACE", QString::fromStdString(trace.string()));
        // The player's registry and its kept copy go into the test's folder, not the machine's home.
        env.insert("XDG_CACHE_HOME", QString::fromStdString((app / "cache").string()));
        player.setProcessEnvironment(env);
        player.setWorkingDirectory(QString::fromStdString(fs::temp_directory_path().string()));
        player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player.start(QString::fromStdString(program.empty() ? (folder / GetParam().player).string() : program),
                     arguments);
        ASSERT_TRUE(player.waitForStarted(10'000));
    }

    bool TraceHas(const std::string& prefix) const {
        return ("\n" + ReadTrace(trace)).find("\n" + prefix) != std::string::npos;
    }

    // Waits for a trace line starting with prefix; while waiting, samples the
    // screen inside the video's rectangle.
    bool WaitForLine(const std::string& prefix, int deadline_ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < deadline_ms) {
            if (TraceHas(prefix)) return true;
            if (player.state() == QProcess::NotRunning) return false;
            if (on_screen && TraceHas("frame 2 ")) samples.push_back(GrabVideoPlace());
            QThread::msleep(100);
        }
        return false;
    }

    // The screen inside the video's place: the view is centred in a 1024 x 768
    // area of the screen, the video at its place in the view.
    QImage GrabVideoPlace() const {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QSize size = screen->size();
        const int left = (size.width() - 1024) / 2 + kItemPixels;
        const int top = (size.height() - 768) / 2 + kItemPixels;
        return screen->grabWindow(0, left, top, 320, 240).toImage().convertToFormat(QImage::Format_RGB32);
    }

    TempFolder app;
    bool cd_mode = false;
    bool on_screen = QGuiApplication::platformName() == "xcb";
    fs::path folder;
    fs::path media;
    fs::path trace = app / "trace.txt";
    std::string video_path;
    QProcess player;
    std::vector<QImage> samples;
};

// Mostly the drawn frame's red: the earlier picture still on the screen.
bool IsEarlierPicture(const QImage& image) {
    int red = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 160 && c.green() < 60 && c.blue() < 60;
        }
    return red > (image.width() / 8) * (image.height() / 8) / 2;
}

TEST_P(PlayerVideo, ThePicturesMoveForTheClipsLength) {
    Start();
    // The splash (5 s on a disc), the drawn frame (1 s), the video frame (4 s) and room to spare.
    const bool finished = WaitForLine("final ", 40'000);
    const std::string lines = ReadTrace(trace);
    ASSERT_TRUE(finished) << "the player did not reach its final page; it showed:\n" << lines;

    EXPECT_TRUE(HasLine(lines, "frame 2 kind 1")) << lines;
    EXPECT_TRUE(HasLine(lines, "video playing " + video_path)) << lines;
    EXPECT_LT(lines.find("frame 2 kind 1"), lines.find("video playing ")) << lines;
    // Its first picture is told, with the time it took, before it moves on.
    const std::regex first("\nvideo first picture " +
                           std::regex_replace(video_path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                           R"(: \d+ ms after its start\n)");
    EXPECT_TRUE(std::regex_search("\n" + lines, first)) << lines;
    EXPECT_LT(lines.find("video first picture "), lines.find("video playing ")) << lines;
    EXPECT_EQ(lines.find("video stalled"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("video ended early"), std::string::npos) << lines;
    const EndedLine ended = ReadEnded(lines, video_path);
    ASSERT_TRUE(ended.found) << lines;
    const int frames = kClipMs * kClipFps / 1000;
    // Every picture of the clip reached the video output, to its end; most
    // of them were painted (a busy machine may paint two as one).
    EXPECT_GE(ended.delivered, frames - 2) << lines;
    EXPECT_LE(ended.delivered, frames + 1) << lines;
    EXPECT_GE(ended.shown, frames / 2) << lines;
    EXPECT_LE(ended.shown, ended.delivered) << lines;
    EXPECT_NEAR(static_cast<double>(ended.length_ms), kClipMs, 150) << lines;
    EXPECT_GE(ended.last_ms, ended.length_ms - 150) << lines;
    EXPECT_LT(lines.find("video ended "), lines.find("final ")) << lines;

    if (!on_screen) GTEST_SKIP() << "not on an X screen: the screen's pixels were not sampled";
    // From the first sample that shows the video's page on: never the drawn
    // frame's picture again, and the pictures move for the clip's length.
    std::size_t page = 0;
    while (page < samples.size() && IsEarlierPicture(samples[page])) ++page;
    ASSERT_LT(page, samples.size()) << "the video's page never came on the screen";
    QSet<size_t> different;
    int changes = 0;
    for (std::size_t i = page; i < samples.size(); ++i) {
        EXPECT_FALSE(IsEarlierPicture(samples[i])) << "sample " << i << " shows the drawn frame's picture";
        different.insert(qHashBits(samples[i].constBits(), static_cast<size_t>(samples[i].sizeInBytes())));
        if (i > page && samples[i] != samples[i - 1]) ++changes;
    }
    // Samples every 100 ms or more: a clip of 2 s that moves gives a new picture at nearly each.
    const int expected = kClipMs / 100;
    EXPECT_GE(changes, expected / 2) << "the video's rectangle changed " << changes << " times in "
                                     << samples.size() - page << " samples";
    EXPECT_GE(static_cast<int>(different.size()), expected / 2);
}

// A process's children, by their parent's process id.
std::vector<int> ChildrenOf(qint64 parent) {
    std::vector<int> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = ReadBytes(entry.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %*c %d", &ppid) == 1 && ppid == parent)
            children.push_back(std::stoi(name));
    }
    return children;
}

using KeptPlayer = PlayerVideo;

// A disc's show that reaches its final page leaves the machine a copy of the
// player and its runtime; the disc's launcher then starts that copy, which
// plays the disc's story with the machine's copy of the libraries.
TEST_P(KeptPlayer, TheFinalPageKeepsACopyThatTheLauncherStartsNextTime) {
    Start();
    ASSERT_TRUE(WaitForLine("final ", 40'000)) << ReadTrace(trace);
    ASSERT_TRUE(WaitForLine("runtime ", 60'000)) << ReadTrace(trace);
    EXPECT_TRUE(HasLine(ReadTrace(trace), "runtime kept")) << ReadTrace(trace);
    player.kill();
    player.waitForFinished(10'000);

    const std::string id = ReadBytes(folder / "runtime/ID").substr(0, 32);
    const fs::path kept = app / "cache/lorvane" / ("runtime-" + id);
    ASSERT_TRUE(fs::is_directory(kept));
    EXPECT_EQ(ReadBytes(kept / "autorun"), ReadBytes(folder / "autorun"));
    EXPECT_NE(fs::status(kept / "autorun").permissions() & fs::perms::owner_exec, fs::perms::none);
    std::map<std::string, std::uintmax_t> carried, copied;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(LORVANE_APP_DIR) / "runtime"))
        if (entry.is_regular_file())
            carried[entry.path().lexically_relative(fs::path(LORVANE_APP_DIR) / "runtime").string()] =
                entry.file_size();
    for (const auto& entry : fs::recursive_directory_iterator(kept / "runtime"))
        if (entry.is_regular_file())
            copied[entry.path().lexically_relative(kept / "runtime").string()] = entry.file_size();
    EXPECT_EQ(copied, carried);
    EXPECT_EQ(ReadBytes(kept / "runtime/lib/libQt6Core.so.6"),
              ReadBytes(fs::path(LORVANE_APP_DIR) / "runtime/lib/libQt6Core.so.6"));

    // The next start, through the disc's launcher.
    fs::remove(trace);
    fs::copy_file(fs::path(LORVANE_ASSETS_DIR) / "autorun.sh", folder / "autorun.sh");
    Start("/bin/sh", {QString::fromStdString((folder / "autorun.sh").string())});
    ASSERT_TRUE(WaitForLine("video playing ", 40'000)) << ReadTrace(trace);
    const std::vector<int> children = ChildrenOf(player.processId());
    ASSERT_EQ(children.size(), 1u);
    const std::string maps = ReadBytes(fs::path("/proc") / std::to_string(children[0]) / "maps");
    ::kill(children[0], SIGKILL);
    EXPECT_NE(maps.find((fs::canonical(kept) / "runtime/lib/libQt6Core.so.6").string()), std::string::npos);
    EXPECT_EQ(maps.find((fs::canonical(LORVANE_APP_DIR) / "runtime/lib/").string()), std::string::npos);
    EXPECT_TRUE(HasLine(ReadTrace(trace), "video playing " + video_path)) << ReadTrace(trace);
}

INSTANTIATE_TEST_SUITE_P(Disc, KeptPlayer, ::testing::Values(Case{"autorun", kClips[0]}),
                         [](const ::testing::TestParamInfo<Case>&) { return std::string("autorun"); });

using OddlyNamedDisc = PlayerVideo;

// A disc whose folder name holds a line break and a byte that is no UTF-8:
// the launcher starts the player there, and it plays the story and its
// video, which the toolkit reaches through a link with a plain path.
TEST_P(OddlyNamedDisc, PlaysTheStoryAndItsVideo) {
    fs::copy_file(fs::path(LORVANE_ASSETS_DIR) / "autorun.sh", folder / "autorun.sh");
    const fs::path named = app / "disc\n\xff";
    fs::rename(folder, named);
    folder = named;
    // A program's arguments are UTF-8 text here: the shell makes the folder's name.
    Start("/bin/sh", {"-c", "d=$(printf '%s/disc\\n\\377.' \"$0\") && exec sh \"${d%.}/autorun.sh\"",
                      QString::fromStdString(app.path().string())});
    const bool finished = WaitForLine("final ", 40'000);
    const std::string lines = ReadTrace(trace);
    ASSERT_TRUE(finished) << "the player did not reach its final page; it showed:\n" << lines;
    std::string played;
    for (const auto& entry : fs::directory_iterator(app / "cache/lorvane"))
        if (entry.path().filename().string().rfind("disc-story-", 0) == 0) played = entry.path().string();
    ASSERT_FALSE(played.empty()) << "no link to the disc's folder";
    EXPECT_TRUE(fs::equivalent(played, folder));
    const std::string clip = played + "/lorvane/" + GetParam().clip.name;
    EXPECT_TRUE(HasLine(lines, "video playing " + clip)) << lines;
    EXPECT_TRUE(ReadEnded(lines, clip).found) << lines;
}

INSTANTIATE_TEST_SUITE_P(Disc, OddlyNamedDisc, ::testing::Values(Case{"autorun", kClips[0]}),
                         [](const ::testing::TestParamInfo<Case>&) { return std::string("autorun"); });

// A video on the first frame: nothing before it readied the media system
// while a frame showed, which the splash now does. The clip plays to its
// end, all its pictures shown from the first. (Frame 1's time counts whole
// seconds of the clock from wherever in a second the show began, so it may
// run out as soon as its Duration: the frame is a second longer than the
// clip, as in the other video tests.)
class FirstFrameVideo : public PlayerVideo {
protected:
    void SetUp() override {
        PlayerVideo::SetUp();
        if (HasFatalFailure()) return;
        StoryDocument story;
        story.FrameCount = 2;
        story.AudioPerFrame = true;
        story.frame(1) = NewFrame(1);
        FrameRecord& video = story.frame(1);
        video.Kind = 1;
        video.VideoFile = GetParam().clip.name;
        video.VideoWidth = "320";
        video.VideoHeight = "240";
        video.ItemLeft = kItemTwips;
        video.ItemTop = kItemTwips;
        video.Duration = std::to_string(kClipMs / 1000 + 1);
        story.frame(2) = NewFrame(2);
        story.frame(2).Duration = "0";
        const StoryFileBytes bytes = WriteStoryFile(story);
        ASSERT_TRUE(bytes.outcome.ok()) << bytes.outcome.message();
        WriteBytes(cd_mode ? folder / "swtp.ini" : media / "swtp.ini", bytes.bytes);
        if (cd_mode) {
            fs::remove(folder / FramePageName(2));
            const FixedScreen screen(96, 1024, 768);
            ASSERT_TRUE(WriteFramePage(BuildVideoPage(video, screen), (folder / FramePageName(1)).string()));
        }
    }
};

TEST_P(FirstFrameVideo, PlaysWholeFromItsFirstPicture) {
    Start();
    const bool finished = WaitForLine("final ", 40'000);
    const std::string lines = ReadTrace(trace);
    ASSERT_TRUE(finished) << "the player did not reach its final page; it showed:\n" << lines;
    EXPECT_TRUE(HasLine(lines, "frame 1 kind 1")) << lines;
    EXPECT_EQ(lines.find("video stalled"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("video ended early"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("video stopped"), std::string::npos) << lines;
    EXPECT_NE(lines.find("video first picture " + video_path + ": "), std::string::npos) << lines;
    const EndedLine ended = ReadEnded(lines, video_path);
    ASSERT_TRUE(ended.found) << lines;
    EXPECT_GE(ended.delivered, kClipMs * kClipFps / 1000 - 2) << lines;
    EXPECT_GE(ended.last_ms, ended.length_ms - 150) << lines;
    // The clip ended on its own frame, before the next one came.
    EXPECT_LT(lines.find("video ended "), lines.find("frame 2 ")) << lines;
}

INSTANTIATE_TEST_SUITE_P(EachPlayer, FirstFrameVideo,
                         ::testing::Values(Case{"proofplay", kClips[1]}, Case{"autorun", kClips[2]}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.player); });

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string clip = info.param.clip.name;
    clip = clip.substr(clip.find('.') + 1);
    return std::string(info.param.player) + "_" + clip;
}

INSTANTIATE_TEST_SUITE_P(EachPlayerAndFormat, PlayerVideo,
                         ::testing::Values(Case{"proofplay", kClips[0]}, Case{"proofplay", kClips[1]},
                                           Case{"proofplay", kClips[2]}, Case{"autorun", kClips[0]},
                                           Case{"autorun", kClips[1]}, Case{"autorun", kClips[2]}),
                         CaseName);

}  // namespace
}  // namespace lorvane

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
