// The video export on small stories made at run time, at 320 x 180 pixels
// and 10 pictures a second; each file is checked as a player decodes it
// (ffprobe and ffmpeg): its streams and length, the picture at each frame's
// middle, the videos' moving pictures, the sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "ExportFixture.h"
#include "ExportPlan.h"
#include "ShowPlan.h"
#include "VideoExport.h"

namespace lorvane::testing {
namespace {

using video_export::ExportFailure;
using video_export::ExportOutcome;
using video_export::ExportPlan;
using video_export::ExportResult;
using video_export::ExportSettings;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

const QColor kRed(220, 30, 30), kBlue(30, 40, 220), kGreen(30, 200, 60), kYellow(230, 210, 40), kGrey(128, 128, 128);

class VideoExportTest : public ::testing::Test {
protected:
    ExportPlan Plan(const StoryOnDisk& story, int fps = 10) {
        ExportSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.fps = fps;
        return video_export::PlanExport(story.story, story.Folder().string(), settings);
    }

    ExportResult Export(const StoryOnDisk& story, int fps = 10) {
        const ExportPlan plan = Plan(story, fps);
        return video_export::ExportVideo(plan, target.string());
    }

    QImage At(double seconds) { return PictureAt(target, seconds, kWidth, kHeight); }

    // The colour a player shows around a point at a time.
    QColor ColourAt(double seconds, QPoint point) { return MeanColour(At(seconds), point); }

    TempFolder app;
    TempFolder out;
    std::filesystem::path target = out / "story.mp4";
};

// ---- the frames' times ----

struct Times {
    const char* name;
    int fps;
    std::vector<const char*> durations;
};

class FrameTimes : public VideoExportTest, public ::testing::WithParamInterface<Times> {};

// Each frame's colour begins in the picture where the players' show plan
// begins the frame, and lasts to where the plan ends it: the video, the
// players and the web page agree frame for frame.
TEST_P(FrameTimes, EachFrameBeginsAndEndsWhereTheShowPlanHasIt) {
    const Times& times = GetParam();
    const QColor colours[] = {kRed, kBlue, kYellow, kGreen};
    StoryOnDisk story(app.path(), "Times", static_cast<int>(times.durations.size()));
    for (int n = 1; n <= story.story.FrameCount; ++n) {
        story.Frame(n).Duration = times.durations[static_cast<std::size_t>(n - 1)];
        story.Background(n, colours[n - 1]);
    }
    story.Save();
    ASSERT_EQ(Export(story, times.fps).outcome, ExportOutcome::Done);
    const show::ShowPlan show = show::PlanShow(story.story, show::MeasureOfScreen(kWidth, kHeight), 0);

    const FileInfo info = Probe(target);
    ASSERT_TRUE(info.has("video"));
    EXPECT_EQ(info.streams.at("video").codec, "h264");
    EXPECT_EQ(info.streams.at("video").width, kWidth);
    EXPECT_EQ(info.streams.at("video").height, kHeight);
    EXPECT_EQ(info.streams.at("video").frame_rate, std::to_string(times.fps) + "/1");
    EXPECT_NEAR(info.streams.at("video").duration, show.final_page_ms / 1000.0, 0.5 / times.fps);
    EXPECT_FALSE(info.has("audio"));  // nothing in the story sounds
    EXPECT_NE(info.format.find("mp4"), std::string::npos);

    // The frame each decoded picture shows, by its colour.
    const std::vector<QImage> pictures = AllPictures(target, kWidth, kHeight);
    ASSERT_EQ(static_cast<std::int64_t>(pictures.size()), show.final_page_ms * times.fps / 1000);
    std::vector<int> shown;
    for (const QImage& picture : pictures) {
        const QColor seen = MeanColour(picture, QPoint(kWidth / 2, kHeight / 2));
        int frame = 0;
        for (int n = 1; n <= story.story.FrameCount; ++n)
            if (Near(seen, colours[n - 1])) frame = n;
        shown.push_back(frame);
    }
    for (const show::ShowFrame& frame : show.frames) {
        const auto first = std::find(shown.begin(), shown.end(), frame.number) - shown.begin();
        const auto last = shown.rend() - std::find(shown.rbegin(), shown.rend(), frame.number);
        EXPECT_EQ(first * 1000, frame.start_ms * times.fps) << "frame " << frame.number << " begins";
        EXPECT_EQ(last * 1000, frame.end_ms * times.fps) << "frame " << frame.number << " ends";
        EXPECT_EQ(std::count(shown.begin(), shown.end(), frame.number), last - first) << "frame " << frame.number;
    }
}

INSTANTIATE_TEST_SUITE_P(Stories, FrameTimes,
                         ::testing::Values(Times{"TenASecond", 10, {"1.5", ".7", "2"}},
                                           Times{"TwentyFiveASecond", 25, {".33", "1.25", "1", ".6"}}),
                         [](const ::testing::TestParamInfo<Times>& info) { return std::string(info.param.name); });

TEST_F(VideoExportTest, AFrontPictureStandsAtItsPlaceAndScale) {
    StoryOnDisk story(app.path(), "Still", 1);
    FrameRecord& frame = story.Frame(1);
    frame.Kind = 2;
    frame.Duration = "1";
    frame.PictureFile = "Front.jpg";
    // 1650 x 825 twips at 100 / 55 is 3000 x 1500 twips: 200 x 100 pixels at 96
    // dots per inch, at 1500, 750 twips: 100, 50 pixels.
    frame.PictureWidth = 1650;
    frame.PictureHeight = 825;
    frame.PictureScale = 100;
    frame.ItemLeft = 1500;
    frame.ItemTop = 750;
    story.Background(1, kBlue);
    WriteSolidPicture(story.Pictures("Front.jpg"), 40, 20, kGreen);
    story.Save();
    ASSERT_EQ(Export(story).outcome, ExportOutcome::Done);

    const QImage picture = At(0.5);
    ASSERT_FALSE(picture.isNull());
    for (QPoint inside : {QPoint(106, 56), QPoint(200, 100), QPoint(293, 143)})
        EXPECT_TRUE(Near(MeanColour(picture, inside, 2), kGreen)) << inside.x() << "," << inside.y();
    for (QPoint outside : {QPoint(92, 100), QPoint(200, 42), QPoint(308, 100), QPoint(200, 158), QPoint(20, 20)})
        EXPECT_TRUE(Near(MeanColour(picture, outside, 2), kBlue)) << outside.x() << "," << outside.y();
}

// ---- cuts ----

// A photo-like picture: colour fields with grain, detail an encoder must spend on.
QImage GrainyPhoto(int seed) {
    QImage photo(1600, 1200, QImage::Format_RGB32);
    std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int grain = static_cast<int>(state >> 27) - 16;
            photo.setPixel(x, y,
                           qRgb(std::clamp((x * 255 / 1600 + seed * 80) % 256 + grain, 0, 255),
                                std::clamp((y * 255 / 1200 + seed * 50) % 256 + grain, 0, 255),
                                std::clamp(((x + y) * 255 / 2800 + seed * 30) % 256 + grain, 0, 255)));
        }
    return photo;
}

// Each new photo is whole in its first picture: nothing builds up over the
// pictures that repeat it.
TEST_F(VideoExportTest, EachPhotoIsSharpFromItsFirstPicture) {
    StoryOnDisk story(app.path(), "Photos", 3);
    for (int n = 1; n <= 3; ++n) {
        story.Frame(n).Duration = "1";  // shows 2 s
        WritePicture(story.Pictures(story.Frame(n).BackgroundFile), GrainyPhoto(n));
    }
    story.Save();
    ExportSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.fps = 10;
    const ExportPlan plan = video_export::PlanExport(story.story, story.Folder().string(), settings);
    ASSERT_EQ(video_export::ExportVideo(plan, target.string()).outcome, ExportOutcome::Done);

    for (const video_export::PlannedFrame& frame : plan.frames)
        EXPECT_GT(SsimBetween(target, frame.first_picture, frame.first_picture + frame.pictures - 1), 0.98)
            << "frame " << frame.number;
}

// ---- video frames ----

TEST_F(VideoExportTest, AVideoFramePlaysItsVideoAtItsPlaceAndHoldsTheLastPicture) {
    StoryOnDisk story(app.path(), "Video", 3);
    story.Frame(1).Duration = ".5";  // shows 1 s: to the players' next tick
    story.Background(1, kGrey);
    FrameRecord& video = story.Frame(2);
    video.Kind = 1;
    video.Duration = "3";  // shows 4 s; the video lasts 3 seconds
    video.VideoFile = "Colours.avi";
    video.VideoWidth = "160";
    video.VideoHeight = "120";
    video.ItemLeft = 1500;  // 100 pixels
    video.ItemTop = 300;    // 20 pixels
    story.Background(2, kYellow);
    story.Frame(3).Duration = ".5";
    story.Background(3, kBlue);
    WriteColourVideo(story.Videos("Colours.avi"), {"red", "lime", "blue"}, true);
    story.Save();
    ASSERT_EQ(Export(story).outcome, ExportOutcome::Done);

    // On a screen 1024 pixels wide or less the page view covers the screen.
    const QPoint in_video(180, 80);
    const QPoint beside(40, 150);
    EXPECT_TRUE(Near(ColourAt(0.5, in_video), kGrey));
    const std::pair<double, QColor> moving[] = {
        {1.5, QColor(255, 0, 0)}, {2.5, QColor(0, 255, 0)}, {3.5, QColor(0, 0, 255)}, {4.5, QColor(0, 0, 255)}};
    for (const auto& [seconds, colour] : moving) {
        const QColor seen = ColourAt(seconds, in_video);
        EXPECT_TRUE(Near(seen, colour, 40)) << seconds << " s: " << Describe(seen);
        EXPECT_TRUE(Near(ColourAt(seconds, beside), kYellow)) << seconds << " s";
    }
    // The frame after it shows its own background: the video is cut.
    EXPECT_TRUE(Near(ColourAt(5.5, in_video), kBlue));

    // The video's own sound plays with it: from 1 s for its 3 seconds.
    const FileInfo info = Probe(target);
    ASSERT_TRUE(info.has("audio"));
    EXPECT_EQ(info.streams.at("audio").codec, "aac");
    const std::vector<float> sound = SoundOf(target);
    EXPECT_LT(Loudness(sound, 0.1, 0.9), 0.01);
    EXPECT_GT(Loudness(sound, 1.2, 3.8), 0.1);
    EXPECT_LT(Loudness(sound, 4.2, 5.9), 0.01);
}

TEST_F(VideoExportTest, AFlashFrameAndAMissingVideoPageShowTheBackground) {
    StoryOnDisk story(app.path(), "Flash", 1);
    FrameRecord& flash = story.Frame(1);
    flash.Kind = 1;
    flash.Duration = "1";
    flash.VideoFile = "movie.SWF";  // nothing here plays it, and it need not exist
    flash.VideoWidth = "160";
    flash.VideoHeight = "120";
    story.Background(1, kGreen);
    story.Save();
    ASSERT_EQ(Export(story).outcome, ExportOutcome::Done);
    EXPECT_TRUE(Near(ColourAt(0.5, QPoint(50, 50)), kGreen));
    EXPECT_TRUE(Near(ColourAt(0.5, QPoint(160, 90)), kGreen));
}

// ---- sound ----

TEST_F(VideoExportTest, TheStorysTrackPlaysFromTheFirstFrameAndTheSoundLastsAsLongAsTheVideo) {
    StoryOnDisk story(app.path(), "Track", 2);
    story.story.AudioPerFrame = false;
    story.story.FeatureAudioFile = "Track.wav";
    story.Frame(1).Duration = ".5";   // shows 1 s
    story.Frame(2).Duration = "1.5";  // shows 2 s
    for (int n = 1; n <= 2; ++n) story.Background(n, kGrey);
    WriteTone(story.Sounds("Track.wav"), 2.0);
    story.Save();
    ASSERT_EQ(Export(story).outcome, ExportOutcome::Done);

    const FileInfo info = Probe(target);
    ASSERT_TRUE(info.has("audio"));
    EXPECT_EQ(info.streams.at("audio").codec, "aac");
    EXPECT_EQ(info.streams.at("audio").channels, 2);
    EXPECT_NEAR(info.streams.at("video").duration, 3.0, 0.1);
    // AAC comes in blocks of 1024 samples: the sound ends within one of the video's end.
    EXPECT_NEAR(info.streams.at("audio").duration, info.streams.at("video").duration, 1024.0 / 48000 + 0.1);
    const std::vector<float> sound = SoundOf(target);
    EXPECT_GT(Loudness(sound, 0.05, 1.9), 0.1);    // across the change of frame
    EXPECT_LT(Loudness(sound, 2.15, 2.95), 0.01);  // the track is over; silence to the end
}

TEST_F(VideoExportTest, AFramesSoundStartsWithItsFramePlaysOnAndIsCutByTheNextSound) {
    StoryOnDisk story(app.path(), "Sounds", 4);
    for (int n = 1; n <= 4; ++n) {
        story.Frame(n).Duration = ".5";  // shows 1 s
        story.Background(n, kGrey);
    }
    story.Frame(2).HasSound = 1;
    story.Frame(2).SoundFile = "Long.wav";  // 5 seconds
    story.Frame(4).HasSound = 1;
    story.Frame(4).SoundFile = "Quiet.wav";  // silence: ends the long one
    WriteTone(story.Sounds("Long.wav"), 5.0);
    WriteTone(story.Sounds("Quiet.wav"), 1.0, 0);
    story.Save();
    ASSERT_EQ(Export(story).outcome, ExportOutcome::Done);

    const std::vector<float> sound = SoundOf(target);
    EXPECT_LT(Loudness(sound, 0.05, 0.95), 0.01);
    EXPECT_GT(Loudness(sound, 1.1, 2.9), 0.1);  // through frame 3, which has no sound of its own
    EXPECT_LT(Loudness(sound, 3.1, 3.95), 0.01);
}

// ---- photos upright ----

struct Orientation {
    int exif;
    // Where the left half of the stored picture (blue) shows: top-left,
    // top-right, bottom-left, bottom-right quarters of the screen.
    bool blue[4];
};

TEST_F(VideoExportTest, PhotosShowUprightByTheirExifOrientation) {
    const Orientation orientations[] = {
        {1, {true, false, true, false}},  // as stored
        {3, {false, true, false, true}},  // turned half round
        {6, {true, true, false, false}},  // turned a quarter clockwise: the left edge on top
        {8, {false, false, true, true}},  // a quarter anticlockwise: the left edge at the bottom
    };
    StoryOnDisk story(app.path(), "Upright", 4);
    QImage stored(160, 80, QImage::Format_RGB32);
    stored.fill(kRed);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) stored.setPixel(x, y, kBlue.rgb());
    for (int n = 1; n <= 4; ++n) {
        story.Frame(n).Duration = ".5";  // shows 1 s
        WritePicture(story.Pictures(story.Frame(n).BackgroundFile), stored, orientations[n - 1].exif);
    }
    story.Save();
    ASSERT_EQ(Export(story).outcome, ExportOutcome::Done);

    const QPoint quarters[] = {{70, 40}, {250, 40}, {70, 140}, {250, 140}};
    for (int n = 1; n <= 4; ++n) {
        const QImage picture = At(n - 0.5);
        for (int q = 0; q < 4; ++q) {
            const QColor seen = MeanColour(picture, quarters[q]);
            EXPECT_TRUE(Near(seen, orientations[n - 1].blue[q] ? kBlue : kRed))
                << "orientation " << orientations[n - 1].exif << ", quarter " << q << ": " << Describe(seen);
        }
    }
}

// ---- what is left when it does not end well ----

TEST_F(VideoExportTest, CancelLeavesNoFileAndAnEarlierFileAsItWas) {
    StoryOnDisk story(app.path(), "Long", 2);
    for (int n = 1; n <= 2; ++n) {
        story.Frame(n).Duration = "60";
        story.Background(n, kGrey);
    }
    story.Save();
    const ExportPlan plan = Plan(story);
    std::atomic<std::int64_t> made{0};
    video_export::ExportCallbacks callbacks;
    callbacks.progress = [&](std::int64_t done, std::int64_t, int) { made = done; };
    callbacks.cancelled = [&] { return made >= 30; };

    // No file before.
    ExportResult result = video_export::ExportVideo(plan, target.string(), callbacks);
    EXPECT_EQ(result.outcome, ExportOutcome::Cancelled);
    EXPECT_LT(made, plan.total_pictures);
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));

    // A file of that name before.
    WriteBytes(target, "an earlier video");
    made = 0;
    result = video_export::ExportVideo(plan, target.string(), callbacks);
    EXPECT_EQ(result.outcome, ExportOutcome::Cancelled);
    EXPECT_EQ(ReadBytes(target), "an earlier video");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 1);
}

TEST_F(VideoExportTest, MissingMediaAndAnUnwritablePlaceFailBeforeAnyFileIsMade) {
    StoryOnDisk story(app.path(), "Missing", 2);
    story.Frame(1).Duration = "1";
    story.Background(1, kGrey);
    story.Frame(2).Kind = 2;
    story.Frame(2).PictureFile = "Gone.jpg";
    story.Background(2, kGrey);
    story.Save();
    ExportResult result = Export(story);
    EXPECT_EQ(result.outcome, ExportOutcome::Failed);
    EXPECT_EQ(result.failure, ExportFailure::MissingMedia);
    EXPECT_NE(result.message.find("frame 2: the picture \"Gone.jpg\""), std::string::npos) << result.message;
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));

    story.Frame(2).Kind = 0;
    story.Save();
    target = out / "no such folder" / "story.mp4";
    result = Export(story);
    EXPECT_EQ(result.outcome, ExportOutcome::Failed);
    EXPECT_EQ(result.failure, ExportFailure::Target);
    EXPECT_NE(result.message.find("Cannot write the video file"), std::string::npos) << result.message;
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

}  // namespace
}  // namespace lorvane::testing
