// The plan of a story's video: pictures per frame, the files each frame
// shows, when sounds start and end, and what is missing.
#include "ExportPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ShowPlan.h"
#include "TempFolder.h"

namespace lorvane::video_export {
namespace {

using lorvane::testing::TempFolder;
using lorvane::testing::WriteBytes;

// Builds a story of `frames` frames numbered from 1, each made by NewFrame. The first
// durations.size() frames take their Duration text from `durations` in order. A shorter list
// leaves the later frames with NewFrame's own Duration, and an empty list leaves every frame so.
StoryDocument StoryOf(int frames, std::vector<std::string> durations = {}) {
    StoryDocument story;
    story.Title = "Plan";
    story.FrameCount = static_cast<std::int16_t>(frames);
    for (int n = 1; n <= frames; ++n) {
        story.frame(n) = NewFrame(n);
        if (static_cast<std::size_t>(n) <= durations.size())
            story.frame(n).Duration = durations[static_cast<std::size_t>(n - 1)];
    }
    return story;
}

// Settings with only the picture rate chosen; width and height keep ExportSettings' defaults,
// which the Settings tests below show to be 1920 x 1080.
ExportSettings At(int fps) {
    ExportSettings settings;
    settings.fps = fps;
    return settings;
}

// ---- times ----

struct TimesCase {
    const char* name;
    int fps;
    std::vector<std::string> durations;
    // The expected first picture of each frame, one entry per Duration in the same order;
    // `pictures` holds how many pictures each frame lasts.
    std::vector<std::int64_t> first_pictures;
    std::vector<std::int64_t> pictures;
};

class PlanTimes : public ::testing::TestWithParam<TimesCase> {};

// Each Duration becomes whole seconds past the Duration, then pictures at the case's rate. For
// example, "5" at 30 is 6 s, 180 pictures, so frame 2 starts at picture 180, and ".7" at 10 is 1
// s, 10 pictures. "2 sec" at 10 reads its leading 2 and gives 3 s, 30 pictures, while "", "0",
// "abc" and "-3" each give one second.
TEST_P(PlanTimes, AFrameBeginsAndEndsWhereTheShowPlanHasIt) {
    const TimesCase& c = GetParam();
    TempFolder folder;
    const StoryDocument story = StoryOf(static_cast<int>(c.durations.size()), c.durations);
    const ExportPlan plan = PlanExport(story, folder.str(), At(c.fps));
    ASSERT_EQ(plan.frames.size(), c.durations.size());
    for (std::size_t i = 0; i < c.durations.size(); ++i) {
        EXPECT_EQ(plan.frames[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(plan.frames[i].first_picture, c.first_pictures[i]) << "frame " << i + 1;
        EXPECT_EQ(plan.frames[i].pictures, c.pictures[i]) << "frame " << i + 1;
    }
    // The same times, frame for frame, as the players' plan.
    const show::ShowPlan show = show::PlanShow(story, show::MeasureOfScreen(1920, 1080), 0);
    ASSERT_EQ(show.frames.size(), plan.frames.size());
    for (std::size_t i = 0; i < show.frames.size(); ++i) {
        // Cross-multiplied so no rounding hides a mismatch: frame 2 of Whole starts at picture
        // 180, and 180 × 1000 equals the players' 6000 ms × 30.
        EXPECT_EQ(plan.frames[i].first_picture * 1000, show.frames[i].start_ms * c.fps) << "frame " << i + 1;
        EXPECT_EQ((plan.frames[i].first_picture + plan.frames[i].pictures) * 1000, show.frames[i].end_ms * c.fps)
            << "frame " << i + 1;
    }
    // The video ends where the players' final page begins.
    EXPECT_EQ(plan.total_pictures * 1000, show.final_page_ms * c.fps);
    // The sound is exactly as long as the pictures, rounded to the nearest whole sample.
    EXPECT_EQ(plan.total_samples, static_cast<std::int64_t>(std::llround(plan.seconds() * kAudioRate)));
}

// A frame shows until the first tick of the players after its Duration:
// whole seconds, at least one.
INSTANTIATE_TEST_SUITE_P(Stories, PlanTimes,
                         ::testing::Values(TimesCase{"Whole", 30, {"5", "3"}, {0, 180}, {180, 120}},
                                           TimesCase{"Fractions", 10, {"1.5", ".7", "2"}, {0, 20, 30}, {20, 10, 30}},
                                           TimesCase{"Thirds", 30, {".33", ".33", ".34"}, {0, 30, 60}, {30, 30, 30}},
                                           // A time that holds no positive number shows for one tick.
                                           TimesCase{"NoTime",
                                                     25,
                                                     {"2", "0", "", "abc", "-3", "1"},
                                                     {0, 75, 100, 125, 150, 175},
                                                     {75, 25, 25, 25, 25, 50}},
                                           TimesCase{"LeadingNumber", 10, {"2 sec", " 1.25"}, {0, 30}, {30, 20}}),
                         [](const ::testing::TestParamInfo<TimesCase>& info) { return std::string(info.param.name); });

// The expected values fit picture × kAudioRate ÷ rate with kAudioRate at 48000: 1 × 48000 ÷ 30 =
// 1600 and 3 × 48000 ÷ 25 = 5760. At 7 pictures a second the 6857.14 becomes the whole sample
// 6857.
TEST(PlanSamples, APicturesFirstSampleAtEveryRate) {
    EXPECT_EQ(SampleOfPicture(0, 30), 0);
    EXPECT_EQ(SampleOfPicture(1, 30), 1600);
    EXPECT_EQ(SampleOfPicture(3, 25), 5760);
    EXPECT_EQ(SampleOfPicture(1, 7), 6857);  // 6857.14
    EXPECT_EQ(SampleOfPicture(30, 30), kAudioRate);
}

// ---- files ----

class PlanFiles : public ::testing::Test {
protected:
    // The full path the plan is expected to report for a file under the test folder.
    std::string Host(const std::string& tail) const { return (folder / tail).string(); }
    // Only that the file exists matters to the plan, so one byte is enough.
    void Make(const std::string& tail) { WriteBytes(folder / tail, "x"); }
    TempFolder folder;
};

TEST_F(PlanFiles, EachKindShowsItsFilesFromTheStoryFolderFoundWithoutRegardToCase) {
    StoryDocument story = StoryOf(4);
    // Kind 2 shows PictureFile in front; the name differs from the file on disk in case only.
    story.frame(2).Kind = 2;
    story.frame(2).PictureFile = "Rings.JPG";
    // Kind 1 shows VideoFile; the file sits in Videos under a name in other case.
    story.frame(3).Kind = 1;
    story.frame(3).VideoFile = "clip.wmv";
    story.frame(4).Kind = 1;
    story.frame(4).BackgroundFile = "sky.jpg";  // a video page names "sky.jp" + "1024.jpg"
    // "none" names no video, so frame 4 shows none and nothing is missing for it.
    story.frame(4).VideoFile = "none";
    // Frames 1 to 3 need the background named after their number; frame 4 names its own.
    for (int n = 1; n <= 3; ++n) Make("SWTPINST/" + BackgroundName(n));
    Make("SWTPINST/rings.jpg");
    Make("Videos/CLIP.wmv");
    Make("SWTPINST/sky.jp1024.jpg");

    const ExportPlan plan = PlanExport(story, folder.str(), {});
    EXPECT_TRUE(plan.missing.empty()) << DescribeMissing(plan.missing);
    // Found paths keep the case of the file on disk, as rings.jpg and CLIP.wmv below show.
    EXPECT_EQ(plan.frames[0].background, Host("SWTPINST/V001BG1024.jpg"));
    EXPECT_EQ(plan.frames[0].front, "");
    EXPECT_EQ(plan.frames[1].front, Host("SWTPINST/rings.jpg"));
    EXPECT_EQ(plan.frames[2].background, Host("SWTPINST/V003BG1024.jpg"));
    EXPECT_EQ(plan.frames[2].video, Host("Videos/CLIP.wmv"));
    EXPECT_EQ(plan.frames[3].background, Host("SWTPINST/sky.jp1024.jpg"));
    EXPECT_EQ(plan.frames[3].video, "");
    // drawn() holds for a frame without a video and fails for one that shows a video.
    EXPECT_TRUE(plan.frames[0].drawn());
    EXPECT_FALSE(plan.frames[2].drawn());
    EXPECT_TRUE(plan.has_audio);  // a video may bring its own sound
}

TEST_F(PlanFiles, AFlashMovieAndAFrameOfAnotherKindShowNoVideo) {
    StoryDocument story = StoryOf(2);
    story.frame(1).Kind = 1;
    // A Flash movie, .swf in any case, is not taken as a video and is not looked for on disk.
    story.frame(1).VideoFile = "intro.Swf";
    // Kind 7 shows neither video nor background, so its frame is not drawn and needs no files.
    story.frame(2).Kind = 7;
    story.frame(2).VideoFile = "clip.wmv";
    // Only frame 1's background exists, here in a lowercase folder.
    Make("swtpinst/V001BG1024.jpg");
    const ExportPlan plan = PlanExport(story, folder.str(), {});
    EXPECT_TRUE(plan.missing.empty()) << DescribeMissing(plan.missing);
    EXPECT_EQ(plan.frames[0].video, "");
    EXPECT_EQ(plan.frames[1].video, "");
    EXPECT_EQ(plan.frames[1].background, "");
    EXPECT_FALSE(plan.frames[1].drawn());
    // No video and no sound, so the plan has no audio.
    EXPECT_FALSE(plan.has_audio);
}

TEST_F(PlanFiles, EveryMissingFileIsNamedWithItsFrame) {
    StoryDocument story = StoryOf(3);
    // With one track for the whole story, FeatureAudioFile is looked for in Audio.
    story.AudioPerFrame = false;
    story.FeatureAudioFile = "Track.wav";
    story.frame(1).HasSound = 1;
    story.frame(1).SoundFile = "Chime.wav";
    story.frame(2).Kind = 2;
    story.frame(2).PictureFile = "Rings.jpg";
    story.frame(3).Kind = 1;
    story.frame(3).VideoFile = "clip.avi";
    // Frames 2 and 3 have their backgrounds, so frame 1's is the only background missing.
    Make("swtpinst/V002BG1024.jpg");
    Make("swtpinst/V003BG1024.jpg");

    const ExportPlan plan = PlanExport(story, folder.str(), {});
    // The order is pictures and videos frame by frame first, then the story's track, then frame
    // sounds. Each line gives the name as the story writes it and the path where it was looked
    // for, here under swtpinst, videos and Audio.
    EXPECT_EQ(DescribeMissing(plan.missing),
              "frame 1: the background \"V001BG1024.jpg\" (" + Host("swtpinst/V001BG1024.jpg") + ")\n" +
                  "frame 2: the picture \"Rings.jpg\" (" + Host("swtpinst/Rings.jpg") + ")\n" +
                  "frame 3: the video \"clip.avi\" (" + Host("videos/clip.avi") + ")\n" +
                  "the story's audio track \"Track.wav\" (" + Host("Audio/Track.wav") + ")\n" +
                  "frame 1: the sound \"Chime.wav\" (" + Host("Audio/Chime.wav") + ")");
}

TEST_F(PlanFiles, NamesThatNameNothingAreNotMissing) {
    StoryDocument story = StoryOf(2);
    story.frame(1).Kind = 2;  // PictureFile "none"
    story.frame(1).HasSound = 1;
    story.frame(1).SoundFile = "nosound";
    story.frame(2).Kind = 1;  // VideoFile "none"
    // An empty BackgroundFile on a video frame asks for no background file.
    story.frame(2).BackgroundFile = "";
    story.frame(2).HasSound = 1;
    story.frame(2).SoundFile = "";
    Make("swtpinst/V001BG1024.jpg");
    const ExportPlan plan = PlanExport(story, folder.str(), {});
    EXPECT_TRUE(plan.missing.empty()) << DescribeMissing(plan.missing);
    // Neither "nosound" nor an empty SoundFile places a sound.
    EXPECT_TRUE(plan.sounds.empty());
}

// ---- names that lead out of the story ----

struct RefusedCase {
    const char* name;
    const char* background;  // frame 1's BackgroundFile
    const char* reason;
};

// Reuses PlanFiles' folder and Make, with one refused name per case.
class RefusedNames : public PlanFiles, public ::testing::WithParamInterface<RefusedCase> {
protected:
    // Runs after the fixture's TempFolder member exists, so Make can write into it.
    void SetUp() override {
        // A picture outside the story folder, and links to it and to its folder.
        Make("outside/secret.jpg");
        // Frame 2's background exists, so frame 1's refused name is the only missing entry.
        Make("story/swtpinst/V002BG1024.jpg");
        // A file link inside the story's picture folder that leads to the outside picture.
        std::filesystem::create_symlink(folder / "outside/secret.jpg", folder / "story/swtpinst/Linked.jpg");
        // A folder link, through which a name reaches outside files without any ".." step.
        std::filesystem::create_symlink(folder / "outside", folder / "story/swtpinst/Pictures");
    }
};

TEST_P(RefusedNames, AreMissingWithWhyAndNameNoFile) {
    const RefusedCase& c = GetParam();
    StoryDocument story = StoryOf(2);
    story.frame(1).BackgroundFile = c.background;
    // The story folder is the "story" subfolder, so "outside" lies beyond it.
    const ExportPlan plan = PlanExport(story, Host("story"), {});
    ASSERT_EQ(plan.missing.size(), 1u) << DescribeMissing(plan.missing);
    // A refused name is resolved to no path, even where a file is there.
    EXPECT_EQ(plan.missing[0].path, "");
    EXPECT_EQ(plan.missing[0].reason, c.reason);
    // With no path, the description ends in the reason instead of a path in brackets.
    EXPECT_EQ(DescribeMissing(plan.missing),
              std::string("frame 1: the background \"") + c.background + "\": " + c.reason);
    EXPECT_EQ(plan.frames[0].background, "");
    // A refused name affects only its own frame.
    EXPECT_EQ(plan.frames[1].background, Host("story/swtpinst/V002BG1024.jpg"));
}

// Parent steps with either slash, a name from the root, a drive letter, a linked file and a name
// through a linked folder each lead beyond the story folder, and none may be shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedNames,
    ::testing::Values(RefusedCase{"ParentSteps", "..\\..\\outside\\secret.jpg", "the name leads out of its folder"},
                      RefusedCase{"ParentStepsWithSlashes", "../../outside/secret.jpg",
                                  "the name leads out of its folder"},
                      RefusedCase{"FromTheRoot", "/etc/hostname", "the name leads out of its folder"},
                      RefusedCase{"FromADrive", "C:\\outside\\secret.jpg", "the name leads out of its folder"},
                      RefusedCase{"ALink", "Linked.jpg", "the name leads through a link"},
                      RefusedCase{"ALinkedFolder", "Pictures\\secret.jpg", "the name leads through a link"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// ---- sounds ----

TEST_F(PlanFiles, OneSoundAtATimeEachCutByTheNextAndTheLastByTheVideosEnd) {
    // Five frames of "2" each show 3 s at 30 pictures a second, 15 s in all, beginning at 0, 3, 6,
    // 9 and 12 s.
    StoryDocument story = StoryOf(5, {"2", "2", "2", "2", "2"});
    story.AudioPerFrame = false;
    story.FeatureAudioFile = "Track.wav";
    story.frame(2).HasSound = 1;  // ends the track
    story.frame(2).SoundFile = "A.wav";
    story.frame(3).HasSound = 0;  // A plays on
    story.frame(3).SoundFile = "B.wav";
    story.frame(4).Kind = 1;  // a video frame's own wave sound is not used
    story.frame(4).HasSound = 1;
    story.frame(4).SoundFile = "C.wav";
    story.frame(5).HasSound = 1;
    story.frame(5).SoundFile = "D.wav";
    // None of these sound files exist, yet the sounds are still placed.
    const ExportPlan plan = PlanExport(story, folder.str(), At(30));
    // Each 2 s frame shows 3 s in the players.
    ASSERT_EQ(plan.sounds.size(), 3u);
    // Frame 0 marks the story's track; other entries give the 1-based frame whose sound it is.
    EXPECT_EQ(plan.sounds[0].frame, 0);
    EXPECT_EQ(plan.sounds[0].path, Host("Audio/Track.wav"));
    EXPECT_EQ(plan.sounds[0].start_sample, 0);
    EXPECT_EQ(plan.sounds[0].end_sample, 3 * kAudioRate);
    // A starts with frame 2 at 3 s. With frame 3's HasSound at 0 and frame 4's sound unused, it
    // runs until D starts with frame 5 at 12 s.
    EXPECT_EQ(plan.sounds[1].frame, 2);
    EXPECT_EQ(plan.sounds[1].start_sample, 3 * kAudioRate);
    EXPECT_EQ(plan.sounds[1].end_sample, 12 * kAudioRate);
    EXPECT_EQ(plan.sounds[2].frame, 5);
    EXPECT_EQ(plan.sounds[2].start_sample, 12 * kAudioRate);
    // The last sound ends with the video at 15 s.
    EXPECT_EQ(plan.sounds[2].end_sample, 15 * kAudioRate);
    EXPECT_EQ(plan.total_samples, 15 * kAudioRate);
    EXPECT_TRUE(plan.has_audio);
}

// As in the players, a frame's sound that names no file starts silence: the
// sound before it ends there.
TEST_F(PlanFiles, ASoundThatNamesNoFileCutsTheOneBefore) {
    // Three 1 s frames show 2 s each, 6 s in all.
    StoryDocument story = StoryOf(3, {"1", "1", "1"});
    story.AudioPerFrame = false;
    story.FeatureAudioFile = "Track.wav";
    story.frame(3).HasSound = 1;
    story.frame(3).SoundFile = "nosound";
    const ExportPlan plan = PlanExport(story, folder.str(), At(30));
    ASSERT_EQ(plan.sounds.size(), 1u);
    EXPECT_EQ(plan.sounds[0].frame, 0);
    EXPECT_EQ(plan.sounds[0].start_sample, 0);
    EXPECT_EQ(plan.sounds[0].end_sample, 4 * kAudioRate);  // frame 3 begins after two 2 s showings
    EXPECT_EQ(plan.total_samples, 6 * kAudioRate);
}

TEST_F(PlanFiles, TheTrackPlaysOnlyWithOneTrackForTheStoryAndAFirstFrameSoundEndsIt) {
    StoryDocument story = StoryOf(2, {"1", "1"});
    story.AudioPerFrame = true;
    story.FeatureAudioFile = "Track.wav";
    // With AudioPerFrame true the story's track is not placed, and with no other sound the plan
    // has no audio.
    EXPECT_TRUE(PlanExport(story, folder.str(), {}).sounds.empty());
    EXPECT_FALSE(PlanExport(story, folder.str(), {}).has_audio);

    story.AudioPerFrame = false;
    story.frame(1).HasSound = 1;
    story.frame(1).SoundFile = "A.wav";
    const ExportPlan plan = PlanExport(story, folder.str(), {});
    ASSERT_EQ(plan.sounds.size(), 1u);
    // A sound on frame 1 starts at 0, so the track would end as it begins and is left out.
    EXPECT_EQ(plan.sounds[0].frame, 1);
}

// ---- sizes and rates ----

struct SizeCase {
    const char* text;
    // A width of 0 marks a text ParseSize must refuse.
    int width, height;  // 0: refused
};

class Sizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(Sizes, AreEvenWidthsAndHeights) {
    const SizeCase& c = GetParam();
    const auto settings = ParseSize(c.text);
    if (c.width == 0) {
        EXPECT_FALSE(settings.has_value()) << c.text;
        return;
    }
    ASSERT_TRUE(settings.has_value()) << c.text;
    EXPECT_EQ(settings->width, c.width);
    EXPECT_EQ(settings->height, c.height);
    // Every accepted size comes with 30 pictures a second.
    EXPECT_EQ(settings->fps, 30);
}

// The X may be upper case. Refused are an odd width, a text without an X or without a width, a
// trailing letter, a sign, 8 x 8 and a width of 99999.
INSTANTIATE_TEST_SUITE_P(Texts, Sizes,
                         ::testing::Values(SizeCase{"1920x1080", 1920, 1080}, SizeCase{"1280x720", 1280, 720},
                                           SizeCase{"320X180", 320, 180}, SizeCase{"1281x720", 0, 0},
                                           SizeCase{"1280", 0, 0}, SizeCase{"x720", 0, 0}, SizeCase{"1280x720p", 0, 0},
                                           SizeCase{"8x8", 0, 0}, SizeCase{"-1280x720", 0, 0},
                                           SizeCase{"99999x720", 0, 0}));

// A story exported without choosing anything: a Full HD video at 30 pictures
// a second, each frame in 30 pictures for each second it shows.
TEST(Settings, AStoryExportedWithoutChoicesIsFullHdAtThirtyPicturesASecond) {
    TempFolder folder;
    // "2" shows 3 s and "1.5" 2 s, which at 30 pictures a second are 90 and 60 pictures.
    const ExportPlan plan = PlanExport(StoryOf(2, {"2", "1.5"}), folder.str(), {});
    EXPECT_EQ(plan.settings.width, 1920);
    EXPECT_EQ(plan.settings.height, 1080);
    ASSERT_EQ(plan.frames.size(), 2u);
    EXPECT_EQ(plan.frames[0].pictures, 90);  // 2 s: 3 ticks
    EXPECT_EQ(plan.frames[1].first_picture, 90);
    EXPECT_EQ(plan.frames[1].pictures, 60);  // 1.5 s: 2 ticks
    EXPECT_EQ(plan.total_pictures, 150);
    // 150 pictures at 30 a second.
    EXPECT_DOUBLE_EQ(plan.seconds(), 5);
}

// The sizes the editor offers are each taken by the export as that size at
// the usual rate, the first being what the user gets without choosing.
TEST(Settings, EveryOfferedSizeIsTakenAsItReadsAndTheFirstIsTheDefault) {
    const std::vector<std::string> offered = OfferedSizes();
    ASSERT_FALSE(offered.empty());
    for (const std::string& size : offered) {
        const auto settings = ParseSize(size);
        ASSERT_TRUE(settings.has_value()) << size;
        // Each offered text reads back the same when the parsed width and height are written as
        // width, "x", height.
        EXPECT_EQ(std::to_string(settings->width) + "x" + std::to_string(settings->height), size);
        EXPECT_EQ(settings->fps, ExportSettings{}.fps) << size;
    }
    // The first offered size equals ExportSettings' defaults in every compared field, rate
    // included.
    EXPECT_EQ(ParseSize(offered.front()), ExportSettings{});
    // A set drops duplicates, so equal sizes mean each text is offered once.
    EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()).size(), offered.size()) << "a size offered twice";
}

TEST(Settings, AFrameRateIsAWholeNumberFromOneTo120) {
    EXPECT_EQ(ParseFps("25"), 25);
    EXPECT_EQ(ParseFps("120"), 120);
    EXPECT_FALSE(ParseFps("0").has_value());
    // A fractional rate is refused, not rounded.
    EXPECT_FALSE(ParseFps("29.97").has_value());
    EXPECT_FALSE(ParseFps("121").has_value());
}

}  // namespace
}  // namespace lorvane::video_export
