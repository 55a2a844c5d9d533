// The show plan of a fixture story, as text: the times the players count, the
// places on two screens and the sounds.
#include <gtest/gtest.h>

#include "ShowPlan.h"
#include "ShowRules.h"

namespace lorvane::show {
namespace {

// One frame of each kind and time: a background with its sound, a front
// picture of 2.5 s, a video of no time, a Flash movie, a background whose
// sound names nothing, and a Kind no page stands for.
StoryDocument EveryKind() {
    // Starts from a default story and fills six frames; the expected plans rely on each frame's
    // time being the first whole second strictly over its Duration.
    StoryDocument story;
    story.Title = "Every Kind";
    story.FrameCount = 6;
    // Each frame is first reset with NewFrame, so any field not set below keeps whatever NewFrame
    // gives it, such as the background names printed as "V00nBG1024.jpg".
    for (int n = 1; n <= 6; ++n) story.frame(n) = NewFrame(n);
    FrameRecord& f1 = story.frame(1);
    f1.Kind = 0;
    // "5" keeps the frame for 6 s, so frame 1 runs 0-6000 ms.
    f1.Duration = "5";
    f1.HasSound = 1;
    f1.SoundFile = "Bells.wav";
    FrameRecord& f2 = story.frame(2);
    f2.Kind = 2;
    // "2.5" rounds up past itself to 3 s, so frame 2 runs 6000-9000 ms.
    f2.Duration = "2.5";
    f2.PictureFile = "Front.jpg";
    f2.PictureWidth = 2250;
    f2.PictureHeight = 1125;
    f2.PictureScale = 80;
    // Twips at 15 a pixel: 3000/15 = 200 and 1800/15 = 120, the front picture's place in every
    // case.
    f2.ItemLeft = 3000;
    f2.ItemTop = 1800;
    FrameRecord& f3 = story.frame(3);
    f3.Kind = 1;
    // A Duration of "0" still shows the frame for 1 s, 9000-10000 ms.
    f3.Duration = "0";
    // The expected text shows this name shortened and ending in "1024.jpg" rather than used as
    // given.
    f3.BackgroundFile = "Fußball.jpg";
    f3.VideoFile = "clip.wmv";
    f3.VideoWidth = "480";
    f3.VideoHeight = "360";
    // 1500/15 = 100 and 750/15 = 50 place the video inside the page; on 1920x1080 the page's
    // 448,156 is added, giving 548,206.
    f3.ItemLeft = 1500;
    f3.ItemTop = 750;
    FrameRecord& f4 = story.frame(4);
    f4.Kind = 1;
    f4.Duration = "1";
    // The ".SWF" ending counts in upper case too, so this frame prints as flash, not as a video.
    f4.VideoFile = "intro.SWF";
    FrameRecord& f5 = story.frame(5);
    f5.Kind = 0;
    // An unreadable Duration counts as no time and gives 1 s.
    f5.Duration = "abc";
    f5.HasSound = 1;
    // "nosound" names no file and prints as "-", yet its entry still starts at 12000 ms and cuts
    // frame 1's sound there.
    f5.SoundFile = "nosound";
    FrameRecord& f6 = story.frame(6);
    // Kind 7 is not a drawn kind, so only the page is printed; its "3" gives 4 s, ending at 17000
    // ms, where the final page starts.
    f6.Kind = 7;
    f6.Duration = "3";
    return story;
}

// One screen to plan for and the whole printed plan expected on it.
struct PlanCase {
    const char* name;
    // A dpi of 96 gives 1440/96 = 15 twips a pixel, as the first printed line says.
    int width, height, dpi;
    // How many ms before frame 1 a single audio track starts; 5000 prints the track as "from -5000
    // ms".
    std::int64_t track_lead_ms;
    bool one_track;
    const char* text;
};
// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class Plan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plan, OfTheFixtureStory) {
    const PlanCase& c = GetParam();
    StoryDocument story = EveryKind();
    // Turning per-frame audio off and naming a track adds a "track" line; the frame sounds still
    // print.
    if (c.one_track) {
        story.AudioPerFrame = false;
        story.FeatureAudioFile = "Song.wav";
    }
    const ShowPlan plan = PlanShow(story, MeasureOfScreen(c.width, c.height, c.dpi), c.track_lead_ms);
    EXPECT_EQ(PrintShowPlan(plan), c.text);
}

// The third argument names each instance by its case name.
INSTANTIATE_TEST_SUITE_P(
    Screens, Plan,
    ::testing::Values(
        PlanCase{"At1024x768", 1024, 768, 96, 0, false,
                 "screen 1024x768 at 15 twips a pixel\n"
                 "frame 1 kind 0 0-6000 ms background \"V001BG1024.jpg\" at 0,0 1024x768\n"
                 "frame 2 kind 2 6000-9000 ms background \"V002BG1024.jpg\" at 0,0 1024x768 front \"Front.jpg\" at "
                 "200,120 218x109\n"
                 "frame 3 kind 1 9000-10000 ms page at 0,0 1041x785 background \"Fußbal1024.jpg\" video "
                 "\"clip.wmv\" at 100,50 480x360\n"
                 "frame 4 kind 1 10000-12000 ms page at 0,0 1041x785 background \"V004BG1024.jpg\" flash at "
                 "7,7 480x360\n"
                 "frame 5 kind 0 12000-13000 ms background \"V005BG1024.jpg\" at 0,0 1024x768\n"
                 "frame 6 kind 7 13000-17000 ms page at 0,0 1041x785\n"
                 "sound of frame 1 \"Bells.wav\" from 0 ms cut at 12000 ms\n"
                 "sound of frame 5 - from 12000 ms\n"
                 "final page 17000 ms at 0,0 1050x788\n"},
        PlanCase{"At1920x1080", 1920, 1080, 96, 0, false,
                 "screen 1920x1080 at 15 twips a pixel\n"
                 "frame 1 kind 0 0-6000 ms background \"V001BG1024.jpg\" at 0,0 1920x1080\n"
                 "frame 2 kind 2 6000-9000 ms background \"V002BG1024.jpg\" at 0,0 1920x1080 front \"Front.jpg\" at "
                 "200,120 218x109\n"
                 "frame 3 kind 1 9000-10000 ms page at 448,156 1050x788 centred background \"Fußbal1024.jpg\" "
                 "video \"clip.wmv\" at 548,206 480x360\n"
                 "frame 4 kind 1 10000-12000 ms page at 448,156 1050x788 centred background \"V004BG1024.jpg\" "
                 "flash at 455,163 480x360\n"
                 "frame 5 kind 0 12000-13000 ms background \"V005BG1024.jpg\" at 0,0 1920x1080\n"
                 "frame 6 kind 7 13000-17000 ms page at 448,156 1050x788 centred\n"
                 "sound of frame 1 \"Bells.wav\" from 0 ms cut at 12000 ms\n"
                 "sound of frame 5 - from 12000 ms\n"
                 "final page 17000 ms at 448,156 1050x788\n"},
        PlanCase{"OneTrackFromADisc", 1024, 768, 96, 5000, true,
                 "screen 1024x768 at 15 twips a pixel\n"
                 "frame 1 kind 0 0-6000 ms background \"V001BG1024.jpg\" at 0,0 1024x768\n"
                 "frame 2 kind 2 6000-9000 ms background \"V002BG1024.jpg\" at 0,0 1024x768 front \"Front.jpg\" at "
                 "200,120 218x109\n"
                 "frame 3 kind 1 9000-10000 ms page at 0,0 1041x785 background \"Fußbal1024.jpg\" video "
                 "\"clip.wmv\" at 100,50 480x360\n"
                 "frame 4 kind 1 10000-12000 ms page at 0,0 1041x785 background \"V004BG1024.jpg\" flash at "
                 "7,7 480x360\n"
                 "frame 5 kind 0 12000-13000 ms background \"V005BG1024.jpg\" at 0,0 1024x768\n"
                 "frame 6 kind 7 13000-17000 ms page at 0,0 1041x785\n"
                 "track \"Song.wav\" from -5000 ms cut at 0 ms\n"
                 "sound of frame 1 \"Bells.wav\" from 0 ms cut at 12000 ms\n"
                 "sound of frame 5 - from 12000 ms\n"
                 "final page 17000 ms at 0,0 1050x788\n"}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

// Plans are values: the same story and screen give equal plans, and one changed Duration makes
// them differ.
TEST(Plan, IsDataThatComparesEqualOnlyForTheSameShow) {
    const StoryDocument story = EveryKind();
    const ShowPlan plan = PlanShow(story, MeasureOfScreen(1024, 768), 0);
    EXPECT_EQ(plan, PlanShow(story, MeasureOfScreen(1024, 768), 0));
    StoryDocument longer = story;
    // "4" gives 5 s in place of 3 s, so everything after frame 2 moves by 2000 ms.
    longer.frame(2).Duration = "4";
    const ShowPlan other = PlanShow(longer, MeasureOfScreen(1024, 768), 0);
    EXPECT_NE(plan, other);
    // Every frame after the longer one starts later by the same time.
    EXPECT_EQ(other.frames[2].start_ms - plan.frames[2].start_ms, 2000);
    EXPECT_EQ(other.final_page_ms - plan.final_page_ms, 2000);
}

// With no frames the final page starts at 0 ms.
TEST(Plan, OfAStoryWithNoFramesIsTheFinalPageAtOnce) {
    StoryDocument story;
    story.FrameCount = 0;
    const ShowPlan plan = PlanShow(story, MeasureOfScreen(800, 600), 0);
    EXPECT_TRUE(plan.frames.empty());
    EXPECT_EQ(plan.final_page_ms, 0);
}

// A FrameCount far over the limit is cut to kMaxFrames frames.
TEST(Plan, TakesAtMostAHundredFrames) {
    StoryDocument story;
    story.FrameCount = 32767;
    EXPECT_EQ(PlanShow(story, MeasureOfScreen(800, 600), 0).frames.size(), static_cast<std::size_t>(kMaxFrames));
}

}  // namespace
}  // namespace lorvane::show
