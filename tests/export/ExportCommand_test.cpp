// `lorvane --export` as people run it: the built editor on stories made at
// run time and on the sample story of the install folder; its exit status,
// what it prints, and the file it makes, decoded by ffmpeg.
#include <gtest/gtest.h>

#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <utime.h>

#include "ExportFixture.h"
#include "PictureBomb.h"
#include "SmallDisk.h"

namespace lorvane::testing {
namespace {

struct Ran {
    int status = -1;
    std::string out, err;
};

QStringList ListOf(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& a : arguments) list << QString::fromStdString(a);
    return list;
}

// Runs the editor to its end; a status of -1 when it did not end within the
// time (it is then killed).
Ran Editor(const std::vector<std::string>& arguments, int milliseconds = 170000) {
    QProcess process;
    process.start(QStringLiteral(LORVANE_EDITOR), ListOf(arguments));
    Ran ran;
    if (!process.waitForFinished(milliseconds)) return ran;
    ran.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ran.out = process.readAllStandardOutput().toStdString();
    ran.err = process.readAllStandardError().toStdString();
    return ran;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A story of two frames below a temporary install folder: a background
// frame and a still image with its front picture, each shown for 2 s (to the
// players' tick after its time).
class CommandLine : public ::testing::Test {
protected:
    CommandLine() : story(app.path(), "Two Frames", 2) {
        story.Frame(1).Duration = "1";
        story.Background(1, QColor(200, 40, 40));
        story.Frame(2).Duration = "1.5";
        story.Frame(2).Kind = 2;
        story.Frame(2).PictureFile = "Front.jpg";
        story.Background(2, QColor(40, 40, 200));
        WriteSolidPicture(story.Pictures("Front.jpg"), 40, 30, QColor(40, 200, 40));
        story.Save();
    }
    TempFolder app;
    TempFolder out;
    StoryOnDisk story;
};

TEST_F(CommandLine, MakesTheVideoOfACopyFileAndPrintsItsProgress) {
    const std::filesystem::path target = out / "two.mp4";
    const Ran ran =
        Editor({"--export", story.CopyFile().string(), target.string(), "--size", "320x180", "--fps", "10"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(
        Has(ran.out, "Exporting \"Two Frames\" to " + target.string() + " (320x180, 10 pictures a second, 4.0 s)"))
        << ran.out;
    EXPECT_TRUE(Has(ran.out, "frame 1 of 2")) << ran.out;
    EXPECT_TRUE(Has(ran.out, "[100%] frame 2 of 2")) << ran.out;
    EXPECT_TRUE(Has(ran.out, "Done: " + target.string())) << ran.out;
    EXPECT_TRUE(ran.err.empty()) << ran.err;
    const FileInfo info = Probe(target);
    ASSERT_TRUE(info.has("video"));
    EXPECT_NEAR(info.streams.at("video").duration, 4, 0.1);
    EXPECT_TRUE(Near(MeanColour(PictureAt(target, 1.75, 320, 180), QPoint(160, 90)), QColor(200, 40, 40)));
    EXPECT_TRUE(Near(MeanColour(PictureAt(target, 2.25, 320, 180), QPoint(20, 160)), QColor(40, 40, 200)));
}

// ---- failures ----

struct FailureCase {
    const char* name;
    int status;
    const char* message;
    const char* also = "";  // a second part of the message
};

class CommandLineFailure : public CommandLine, public ::testing::WithParamInterface<FailureCase> {
protected:
    // The arguments of each case.
    std::vector<std::string> Arguments(const std::string& name) {
        const std::string target = (out / "story.mp4").string();
        const std::string copy = story.CopyFile().string();
        if (name == "MissingStory") return {"--export", "No Such Story", target};
        if (name == "MissingCopyFile") return {"--export", (app / "Gone.vbk").string(), target};
        if (name == "MissingMedia") {
            std::filesystem::remove(story.Pictures("Front.jpg"));
            return {"--export", copy, target, "--size", "320x180"};
        }
        if (name == "ParentStepsOutOfTheStory") {
            // swtpinst, the story, DigitalStories: three steps up is the install folder.
            WriteSolidPicture(app / "outside" / "secret.jpg", 64, 48, QColor(250, 250, 250));
            story.Frame(1).BackgroundFile = "..\\..\\..\\outside\\secret.jpg";
            story.Save();
            return {"--export", copy, target, "--size", "320x180"};
        }
        if (name == "LinkOutOfTheStory") {
            WriteSolidPicture(app / "outside" / "secret.jpg", 40, 30, QColor(250, 250, 250));
            std::filesystem::remove(story.Pictures("Front.jpg"));
            std::filesystem::create_symlink(app / "outside" / "secret.jpg", story.Pictures("Front.jpg"));
            return {"--export", copy, target, "--size", "320x180"};
        }
        if (name == "PictureBomb") {
            WritePictureBomb(story.Pictures("Front.jpg"));
            return {"--export", copy, target, "--size", "320x180"};
        }
        if (name == "TextNamedJpg") {
            WriteBytes(story.Pictures("Front.jpg"), "These are words, not a picture.\n");
            return {"--export", copy, target, "--size", "320x180"};
        }
        if (name == "TextNamedWmv") {
            story.Frame(2).Kind = 1;
            story.Frame(2).VideoFile = "clip.wmv";
            story.Frame(2).VideoWidth = "160";
            story.Frame(2).VideoHeight = "120";
            story.Save();
            WriteBytes(story.Videos("clip.wmv"), "These are words, not a video.\n");
            return {"--export", copy, target, "--size", "320x180"};
        }
        if (name == "EmptyWav" || name == "TextNamedWav" || name == "WavWithoutItsSound") {
            story.Frame(1).HasSound = 1;
            story.Frame(1).SoundFile = "Chime.wav";
            story.Save();
            std::string bytes;
            if (name == "TextNamedWav") bytes = "These are words, not a sound.\n";
            if (name == "WavWithoutItsSound") {
                // A header that announces two seconds of sound, and no sound after it.
                WriteTone(story.Sounds("Chime.wav"), 2.0);
                bytes = ReadBytes(story.Sounds("Chime.wav")).substr(0, 44);
            }
            WriteBytes(story.Sounds("Chime.wav"), bytes);
            return {"--export", copy, target, "--size", "320x180"};
        }
        if (name == "TargetFolderMissing") return {"--export", copy, (out / "none" / "story.mp4").string()};
        if (name == "TargetIsAFolder") return {"--export", copy, out.str()};
        if (name == "BadSize") return {"--export", copy, target, "--size", "1280x721"};
        return {"--export"};
    }
};

TEST_P(CommandLineFailure, EndsWithItsStatusAndAClearMessageAndNoFile) {
    const FailureCase& c = GetParam();
    const Ran ran = Editor(Arguments(c.name));
    EXPECT_EQ(ran.status, c.status) << ran.out << ran.err;
    EXPECT_TRUE(Has(ran.err, c.message)) << ran.err;
    EXPECT_TRUE(Has(ran.err, c.also)) << ran.err;
    EXPECT_FALSE(Has(ran.out, "Done")) << ran.out;
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFailure,
    ::testing::Values(
        FailureCase{"MissingStory", 3, "there is no story \"No Such Story\""},
        FailureCase{"MissingCopyFile", 3, "there is no story file"},
        FailureCase{"MissingMedia", 4,
                    "the story \"Two Frames\" misses files it shows:\nframe 2: the picture \"Front.jpg\""},
        FailureCase{"ParentStepsOutOfTheStory", 4,
                    "frame 1: the background \"..\\..\\..\\outside\\secret.jpg\": the name leads "
                    "out of its folder"},
        FailureCase{"LinkOutOfTheStory", 4, "frame 2: the picture \"Front.jpg\": the name leads through a link"},
        FailureCase{"PictureBomb", 4, "frame 2: the picture \"Front.jpg\" (", "): too large to show"},
        FailureCase{"TextNamedJpg", 4, "frame 2: the picture \"Front.jpg\" (", "): cannot be read as a picture"},
        FailureCase{"TextNamedWmv", 4, "frame 2: the video \"clip.wmv\" (", "): cannot be read as a video"},
        FailureCase{"EmptyWav", 4, "frame 1: the sound \"Chime.wav\" (", "): cannot be read as a sound"},
        FailureCase{"TextNamedWav", 4, "frame 1: the sound \"Chime.wav\" (", "): cannot be read as a sound"},
        FailureCase{"WavWithoutItsSound", 4, "frame 1: the sound \"Chime.wav\" (", "): cannot be read as a sound"},
        FailureCase{"TargetFolderMissing", 5, "Cannot write the video file"},
        FailureCase{"TargetIsAFolder", 5, "is a folder, not a file name"},
        FailureCase{"BadSize", 2, "\"1280x721\" is no size"}, FailureCase{"NoArguments", 2, "usage: lorvane --export"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// ---- a full disk, interrupting, and what a killed export left ----

// A story of frames of noise, which does not compress: its video is large.
StoryOnDisk NoisyStory(const std::filesystem::path& app, int frames) {
    StoryOnDisk story(app, "Noise", frames);
    for (int n = 1; n <= frames; ++n) {
        story.Frame(n).Duration = ".5";
        QImage noise(320, 180, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, QRandomGenerator::global()->generate());
        WritePicture(story.Pictures(story.Frame(n).BackgroundFile), noise);
    }
    story.Save();
    return story;
}

TEST_F(CommandLine, AFullDiskEndsTheExportWithItsMessageAndLeavesNoFile) {
    const std::filesystem::path full = out / "small";
    SmallDisk disk;
    if (const std::string why = disk.Mount(full, 256 * 1024); !why.empty()) GTEST_SKIP() << why;
    const StoryOnDisk noise = NoisyStory(app.path(), 20);
    const std::filesystem::path target = full / "noise.mp4";
    // The export used to wait for ever for the encoder; a minute is plenty.
    const Ran ran =
        Editor({"--export", noise.CopyFile().string(), target.string(), "--size", "320x180", "--fps", "10"}, 60000);
    EXPECT_EQ(ran.status, 5) << ran.out << ran.err;
    EXPECT_TRUE(Has(ran.err, "Cannot write the video file \"" + target.string() + "\"")) << ran.err;
    EXPECT_FALSE(Has(ran.out, "Done")) << ran.out;
    EXPECT_TRUE(std::filesystem::is_empty(full));
}

// The editor exporting a story of two frames of ten minutes each, at a size
// that takes minutes to encode, until it has made its first pictures.
class LongExport : public CommandLine {
protected:
    void Start(const std::filesystem::path& target) {
        story.Frame(1).Duration = "600";
        story.Frame(2).Duration = "600";
        story.Save();
        process.start(QStringLiteral(LORVANE_EDITOR), ListOf({"--export", story.CopyFile().string(), target.string(),
                                                              "--size", "1280x720", "--fps", "30"}));
        ASSERT_TRUE(process.waitForStarted());
        while (!out_text.contains("frame 1 of 2")) {
            ASSERT_TRUE(process.waitForReadyRead(60000)) << out_text.toStdString();
            out_text += process.readAllStandardOutput();
        }
    }
    QProcess process;
    QByteArray out_text;
};

class Interrupting : public LongExport, public ::testing::WithParamInterface<int> {};

TEST_P(Interrupting, EndsTheExportAsInterruptedAndLeavesNoFile) {
    Start(out / "long.mp4");
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), GetParam()), 0);
    // It ends at once; the bound only keeps a hang from stopping the tests.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_TRUE(Has(process.readAllStandardError().toStdString(), "the export was interrupted; no file was written"));
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupting, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "CtrlC" : "Terminate");
                         });

// Sets a file's times to `seconds` from now.
void Touch(const std::filesystem::path& file, long seconds) {
    const time_t when = ::time(nullptr) + seconds;
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
}

TEST_F(LongExport, TheNextExportRemovesWhatAKilledOneLeftButNotWhatIsInUse) {
    Start(out / "killed.mp4");
    process.kill();  // SIGKILL: nothing of the export runs any more
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_FALSE(std::filesystem::is_empty(out.path()));  // its temporary files

    // What earlier versions left; a temporary of an export still running (it
    // holds its lock), one made after the next export started, and a file of
    // another program.
    for (const char* name : {".old.mp4.Ab12Cd.part", ".old.mp4.Ab12Cd.part.moov", "busy.mp4.saving-Qw34Er",
                             "later.mp4.saving-Ty56Ui", "notes.txt.saving-Op78As"}) {
        WriteBytes(out / name, "part of a video");
        Touch(out / name, std::string(name).starts_with("later") ? 3600 : -3600);
    }
    const int busy = ::open((out / "busy.mp4.saving-Qw34Er").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    const std::filesystem::path target = out / "two.mp4";
    story.Frame(1).Duration = "1";
    story.Frame(2).Duration = "1";
    story.Save();
    const Ran ran = Editor({"--export", story.CopyFile().string(), target.string(), "--size", "320x180"});
    ::close(busy);
    EXPECT_EQ(ran.status, 0) << ran.err;
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"two.mp4", "busy.mp4.saving-Qw34Er", "later.mp4.saving-Ty56Ui",
                                           "notes.txt.saving-Op78As"}));
}

// ---- the file's mode and name ----

struct ModeCase {
    const char* name;
    mode_t umask;
    int earlier = -1;  // the mode of a file the export replaces; -1 for none
    mode_t expected = 0;
};

class FileMode : public CommandLine, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FileMode, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
    const ModeCase& c = GetParam();
    const std::filesystem::path target = out / "two.mp4";
    if (c.earlier >= 0) {
        WriteBytes(target, "an earlier video");
        ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.earlier)), 0);
    }
    const mode_t before = ::umask(c.umask);
    const Ran ran = Editor({"--export", story.CopyFile().string(), target.string(), "--size", "320x180"});
    ::umask(before);
    ASSERT_EQ(ran.status, 0) << ran.err;
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileMode,
                         ::testing::Values(ModeCase{"NewUnderUmask022", 022, -1, 0644},
                                           ModeCase{"NewUnderUmask027", 027, -1, 0640},
                                           ModeCase{"ReplacedKeepsItsMode", 077, 0604, 0604}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(CommandLine, ATargetOfTheLongestNamesIsWritten) {
    const std::string name = std::string(248, 'v') + ".mp4";  // 252 bytes; a folder entry holds 255
    const std::filesystem::path target = out / name;
    const Ran ran = Editor({"--export", story.CopyFile().string(), target.string(), "--size", "320x180"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(Has(ran.out, "Done: " + target.string())) << ran.out;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 1);
    EXPECT_TRUE(Probe(target).has("video"));
}

// ---- the sample story, end to end ----

QImage Scaled(const std::filesystem::path& picture, QSize size) {
    return QImage(QString::fromStdString(picture.string()))
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

TEST(SampleStory, ExportsWithItsFramesVideoAndSounds) {
    const std::filesystem::path story = std::filesystem::path(LORVANE_APP_DIR) / "DigitalStories" / "Sample Memory";
    ASSERT_TRUE(std::filesystem::is_directory(story));
    TempFolder out;
    const std::filesystem::path target = out / "Sample Memory.mp4";
    const Ran ran = Editor({"--export", "Sample Memory", target.string(), "--size", "1280x720", "--fps", "10"});
    ASSERT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_TRUE(Has(ran.out, "[100%] frame 4 of 4")) << ran.out;

    // Four frames of 4, 5, 4 and 3 seconds, shown 5, 6, 5 and 4 seconds as the
    // players show them; the chime of frame 2 and the video's own sound.
    const FileInfo info = Probe(target);
    ASSERT_TRUE(info.has("video") && info.has("audio"));
    EXPECT_EQ(info.streams.at("video").codec, "h264");
    EXPECT_EQ(info.streams.at("audio").codec, "aac");
    EXPECT_NEAR(info.streams.at("video").duration, 20.0, 0.1);
    EXPECT_NEAR(info.streams.at("audio").duration, info.streams.at("video").duration, 0.1);

    const QSize screen(1280, 720);
    auto expect_like = [&](double seconds, const QImage& expected, std::initializer_list<QPoint> points) {
        const QImage shown = PictureAt(target, seconds, 1280, 720);
        ASSERT_FALSE(shown.isNull());
        for (QPoint p : points) {
            const QColor seen = MeanColour(shown, p, 2), wanted = MeanColour(expected, p, 2);
            EXPECT_TRUE(Near(seen, wanted, 30)) << seconds << " s at " << p.x() << "," << p.y() << ": "
                                                << Describe(seen) << " for " << Describe(wanted);
        }
    };
    const QImage dusk = Scaled(story / "swtpinst" / "V001BG1024.jpg", screen);
    const QImage ocean = Scaled(story / "swtpinst" / "V002BG1024.jpg", screen);
    // Frame 1: its background over the whole picture.
    expect_like(2.0, dusk, {{100, 100}, {640, 360}, {1200, 650}});
    // Frame 2: the ocean, and the rings at 5280, 3960 twips, 4800 x 3600 twips
    // at 100 / 55: 352, 264 pixels, 582 x 436.
    expect_like(6.5, ocean, {{100, 600}, {1200, 100}, {300, 300}});
    QImage rings_screen(screen, QImage::Format_RGB32);
    rings_screen.fill(Qt::black);
    {
        QPainter painter(&rings_screen);
        painter.drawImage(QRect(352, 264, 582, 436),
                          QImage(QString::fromStdString((story / "swtpinst/Rings.jpg").string())));
    }
    expect_like(6.5, rings_screen, {{643, 482}, {400, 300}, {900, 650}});
    // Frame 3: the page view, 1050 x 788 pixels, centred on a 1024 x 768 area
    // (left 128, top -24), over frame 2's pictures; its background, and the
    // video at 352, 264 in it: 480, 240 on the screen, 320 x 240.
    expect_like(13.0, ocean, {{60, 600}, {1240, 400}});
    const QImage fractal = Scaled(story / "swtpinst" / "V003BG1024.jpg", QSize(1050, 788));
    QImage view_screen(screen, QImage::Format_RGB32);
    view_screen.fill(Qt::black);
    {
        QPainter painter(&view_screen);
        painter.drawImage(QPoint(128, -24), fractal);
    }
    expect_like(13.0, view_screen, {{200, 100}, {1100, 650}, {300, 600}});
    const QImage early = PictureAt(target, 12.5, 1280, 720), later = PictureAt(target, 13.5, 1280, 720);
    int moved = 0;
    for (int y = 250; y < 470; y += 20)
        for (int x = 490; x < 790; x += 20)
            if (!Near(early.pixelColor(x, y), later.pixelColor(x, y), 20)) ++moved;
    EXPECT_GT(moved, 40) << "the video's pictures move";
    // Frame 4: its background.
    expect_like(18.5, dusk, {{100, 100}, {640, 360}});

    const std::vector<float> sound = SoundOf(target);
    EXPECT_LT(Loudness(sound, 0.5, 4.9), 0.002);   // frame 1 has no sound
    EXPECT_GT(Loudness(sound, 5.05, 5.8), 0.05);   // the chime of frame 2
    EXPECT_GT(Loudness(sound, 11.2, 13.8), 0.02);  // the video's own sound, a quiet tone
    EXPECT_LT(Loudness(sound, 16.2, 19.9), 0.002);
}

}  // namespace
}  // namespace lorvane::testing
