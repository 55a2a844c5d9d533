// `lorvane --export` as people run it: the built editor on stories made at
// run time and on the sample story of the install folder; its exit status,
// what it prints, and the file it makes, decoded by ffmpeg.
#include <gtest/gtest.h>

#include <QPainter>
#include <QProcess>
#include <filesystem>

#include "ExportFixture.h"

namespace lorvane::testing {
namespace {

struct Ran {
    int status = -1;
    std::string out, err;
};

Ran Editor(const std::vector<std::string>& arguments) {
    QProcess process;
    QStringList list;
    for (const std::string& a : arguments) list << QString::fromStdString(a);
    process.start(QStringLiteral(LORVANE_EDITOR), list);
    Ran ran;
    if (!process.waitForFinished(170000)) return ran;
    ran.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ran.out = process.readAllStandardOutput().toStdString();
    ran.err = process.readAllStandardError().toStdString();
    return ran;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A story of two frames below a temporary install folder: a background
// frame and a still image with its front picture.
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
        Has(ran.out, "Exporting \"Two Frames\" to " + target.string() + " (320x180, 10 pictures a second, 2.5 s)"))
        << ran.out;
    EXPECT_TRUE(Has(ran.out, "frame 1 of 2")) << ran.out;
    EXPECT_TRUE(Has(ran.out, "[100%] frame 2 of 2")) << ran.out;
    EXPECT_TRUE(Has(ran.out, "Done: " + target.string())) << ran.out;
    EXPECT_TRUE(ran.err.empty()) << ran.err;
    const FileInfo info = Probe(target);
    ASSERT_TRUE(info.has("video"));
    EXPECT_NEAR(info.streams.at("video").duration, 2.5, 0.1);
    EXPECT_TRUE(Near(MeanColour(PictureAt(target, 0.5, 320, 180), QPoint(160, 90)), QColor(200, 40, 40)));
    EXPECT_TRUE(Near(MeanColour(PictureAt(target, 1.75, 320, 180), QPoint(20, 160)), QColor(40, 40, 200)));
}

// ---- failures ----

struct FailureCase {
    const char* name;
    int status;
    const char* message;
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
    EXPECT_FALSE(Has(ran.out, "Done")) << ran.out;
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFailure,
    ::testing::Values(FailureCase{"MissingStory", 3, "there is no story \"No Such Story\""},
                      FailureCase{"MissingCopyFile", 3, "there is no story file"},
                      FailureCase{
                          "MissingMedia", 4,
                          "the story \"Two Frames\" misses files it shows:\nframe 2: the picture \"Front.jpg\""},
                      FailureCase{"TargetFolderMissing", 5, "Cannot write the video file"},
                      FailureCase{"TargetIsAFolder", 5, "is a folder, not a file name"},
                      FailureCase{"BadSize", 2, "\"1280x721\" is no size"},
                      FailureCase{"NoArguments", 2, "usage: lorvane --export"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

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

    // Four frames of 4, 5, 4 and 3 seconds; the chime of frame 2 and the video's own sound.
    const FileInfo info = Probe(target);
    ASSERT_TRUE(info.has("video") && info.has("audio"));
    EXPECT_EQ(info.streams.at("video").codec, "h264");
    EXPECT_EQ(info.streams.at("audio").codec, "aac");
    EXPECT_NEAR(info.streams.at("video").duration, 16.0, 0.1);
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
    expect_like(11.0, ocean, {{60, 600}, {1240, 400}});
    const QImage fractal = Scaled(story / "swtpinst" / "V003BG1024.jpg", QSize(1050, 788));
    QImage view_screen(screen, QImage::Format_RGB32);
    view_screen.fill(Qt::black);
    {
        QPainter painter(&view_screen);
        painter.drawImage(QPoint(128, -24), fractal);
    }
    expect_like(11.0, view_screen, {{200, 100}, {1100, 650}, {300, 600}});
    const QImage early = PictureAt(target, 9.5, 1280, 720), later = PictureAt(target, 10.5, 1280, 720);
    int moved = 0;
    for (int y = 250; y < 470; y += 20)
        for (int x = 490; x < 790; x += 20)
            if (!Near(early.pixelColor(x, y), later.pixelColor(x, y), 20)) ++moved;
    EXPECT_GT(moved, 40) << "the video's pictures move";
    // Frame 4: its background.
    expect_like(14.5, dusk, {{100, 100}, {640, 360}});

    const std::vector<float> sound = SoundOf(target);
    EXPECT_LT(Loudness(sound, 0.5, 3.9), 0.002);  // frame 1 has no sound
    EXPECT_GT(Loudness(sound, 4.05, 4.8), 0.05);  // the chime of frame 2
    EXPECT_GT(Loudness(sound, 9.2, 11.8), 0.02);  // the video's own sound, a quiet tone
    EXPECT_LT(Loudness(sound, 13.2, 15.9), 0.002);
}

}  // namespace
}  // namespace lorvane::testing
