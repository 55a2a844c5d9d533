/*
 * Drives VerifyMemoryIntegrity over a table of cases. Each CheckCase builds a story of NewFrame
 * frames and lets its change lambda alter them. The test then checks the returned number, the
 * message boxes shown through ScriptedDialogs in order, and that the story is unchanged. The
 * expected results set the rules: a missing name, or a name outside the Memory's folders, stops
 * the check at the first such frame and returns that frame's number. Long videos and unknown kinds
 * only give notices and return 0. The one-audio-track check runs only when every frame passed, and
 * its failure returns 1.
 */
#include "IntegrityCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ScriptedServices.h"

namespace lorvane {
namespace {

// A story of frames made by NewFrame (kind 0 with its background), changed by the case.
struct CheckCase {
    // Used as the gtest parameter name and printed by PrintTo, so it must be unique within the
    // table and hold only letters, digits and underscores.
    std::string name;
    // Frames 1 through frame_count are filled. A count of 0 gives a story with no frames, which is
    // still checked for the audio track.
    int frame_count;
    // May be empty, in which case Story leaves the NewFrame frames as they are.
    std::function<void(StoryDocument&)> change;
    // Passed straight to VerifyMemoryIntegrity. When true, the story's FeatureAudioFile must be
    // set and must stay inside the Memory's folders.
    bool one_audio_track;
    // Every dialog text expected, in the order shown; an empty list means no dialog at all.
    std::vector<std::string> messages;
    // 0 when the story passes, the number of the first failing frame, or 1 for a failed audio
    // track, as the table shows.
    std::int16_t result;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes, which include
// a std::function.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Builds the story afresh on each call, so the test can build a second copy and compare it with
// the one that was checked.
StoryDocument Story(const CheckCase& c) {
    StoryDocument story;
    story.Title = "Checked";
    // Narrowed to the story's 16-bit count; the table uses at most 12 frames.
    story.FrameCount = static_cast<std::int16_t>(c.frame_count);
    // Frames are numbered from 1, matching the "Frame  n" numbers in the messages.
    for (int n = 1; n <= c.frame_count; ++n) story.frame(n) = NewFrame(n);
    if (c.change) c.change(story);
    return story;
}

// Turns frame n into kind 1 with the given video name and duration text. The background name
// NewFrame set is left in place.
void Video(StoryDocument& s, int n, const std::string& file, const std::string& duration) {
    s.frame(n).Kind = 1;
    s.frame(n).VideoFile = file;
    s.frame(n).Duration = duration;
}

// Shared by the audio cases. It must match the dialog text exactly, including the two spaces after
// the first sentence.
const char* const kAudioMessage =
    "You have one audio track for the memory but have not selected the file.  Please select your audio file or turn "
    "this option off.";

class VerifyMemoryIntegrityTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(VerifyMemoryIntegrityTest, ShowsItsMessagesInOrderAndReturnsItsResult) {
    const CheckCase& c = GetParam();
    const StoryDocument story = Story(c);
    ScriptedDialogs dialogs;
    // A 0 result means the story may be published even when notices were shown.
    EXPECT_EQ(VerifyMemoryIntegrity(story, c.one_audio_track, dialogs), c.result);
    // The order matters: frame notices come in frame order, and the audio message comes last.
    EXPECT_EQ(dialogs.messages(), c.messages);
    // Only message boxes with OK: nothing is asked.
    EXPECT_EQ(dialogs.shown().size(), c.messages.size());
    // No dialog was shown beyond what the script expected.
    EXPECT_TRUE(dialogs.unexpected().empty());
    // The check only reads the story; it is compared with a freshly built copy of the same case.
    EXPECT_EQ(story, Story(c));
}

// Each case is named after its name field, so a failure reports e.g.
// Cases/VerifyMemoryIntegrityTest.VideoNone.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyMemoryIntegrityTest,
    ::testing::Values(
        CheckCase{"EmptyStoryWithPerFrameAudio", 0, {}, false, {}, 0}, CheckCase{"NewFramesPass", 3, {}, false, {}, 0},
        CheckCase{"EmptyBackground",
                  3,
                  [](StoryDocument& s) { s.frame(3).BackgroundFile = ""; },
                  false,
                  {"Frame  3 is missing the background file name"},
                  3},
        CheckCase{"BackgroundNamedNone",
                  1,
                  [](StoryDocument& s) { s.frame(1).BackgroundFile = "none"; },
                  false,
                  {"Frame  1 is missing the background file name"},
                  1},
        CheckCase{"CapitalNoneIsAName", 1, [](StoryDocument& s) { s.frame(1).BackgroundFile = "None"; }, false, {}, 0},
        CheckCase{"VideoNone",
                  2,
                  [](StoryDocument& s) { Video(s, 2, "none", "5"); },
                  false,
                  {"Frame  2 is missing the Video file name"},
                  2},
        CheckCase{"VideoEmpty",
                  2,
                  [](StoryDocument& s) { Video(s, 2, "", "5"); },
                  false,
                  {"Frame  2 is missing the Video file name"},
                  2},
        CheckCase{"FrontPictureNone",
                  12,
                  [](StoryDocument& s) { s.frame(12).Kind = 2; },
                  false,
                  {"Frame  12 is missing the Front Picture file name"},
                  12},
        CheckCase{
            "VideoOfExactlyFiveMinutes", 1, [](StoryDocument& s) { Video(s, 1, "clip.wmv", "300"); }, false, {}, 0},
        CheckCase{"VideoLongerThanFiveMinutes",
                  1,
                  [](StoryDocument& s) { Video(s, 1, "clip.wmv", "300.5"); },
                  false,
                  {"Frame  1 is longer than 5 minutes.  Show this message again?"},
                  0},
        CheckCase{"TwoLongVideosInFrameOrder",
                  3,
                  [](StoryDocument& s) {
                      // 301 seconds is one second over the 300-second limit that
                      // VideoOfExactlyFiveMinutes shows still passes.
                      Video(s, 1, "a.wmv", "301");
                      // Frame 2 stays an ordinary background frame between the two long videos,
                      // and the notices come for frames 1 and 3 in that order.
                      Video(s, 3, "b.avi", "900");
                  },
                  false,
                  {"Frame  1 is longer than 5 minutes.  Show this message again?",
                   "Frame  3 is longer than 5 minutes.  Show this message again?"},
                  0},
        CheckCase{"LongStillFrameGetsNoNotice",
                  1,
                  [](StoryDocument& s) {
                      // Kind 2 with a picture and a 900-second duration: the five-minute notice
                      // applies to video frames only.
                      s.frame(1).Kind = 2;
                      s.frame(1).PictureFile = "pic.jpg";
                      s.frame(1).Duration = "900";
                  },
                  false,
                  {},
                  0},
        CheckCase{"DurationByItsLeadingNumber",
                  2,
                  [](StoryDocument& s) {
                      // "400 seconds" is read by its leading number, 400, which exceeds 300. Frame
                      // 2's "long" has no leading number and draws no notice.
                      Video(s, 1, "a.wmv", "400 seconds");
                      Video(s, 2, "b.wmv", "long");
                  },
                  false,
                  {"Frame  1 is longer than 5 minutes.  Show this message again?"},
                  0},
        CheckCase{"OnlyTheFirstMissingNameIsReported",
                  4,
                  [](StoryDocument& s) {
                      // The check stops at frame 2, so the video of frame 4 named "none" is never
                      // reported.
                      s.frame(2).BackgroundFile = "";
                      // This would fail on its own, as VideoNone shows, yet it adds no message
                      // here.
                      Video(s, 4, "none", "5");
                  },
                  false,
                  {"Frame  2 is missing the background file name"},
                  2},
        CheckCase{"UnknownKindIsANoticeOnly",
                  3,
                  [](StoryDocument& s) { s.frame(2).Kind = 7; },
                  false,
                  {"Frame  2 is not any type.  Please select one."},
                  0},
        CheckCase{"OnlyTheNameTheKindNeeds",
                  3,
                  [](StoryDocument& s) {
                      // Each frame below has an empty or "none" name only in a field its kind does
                      // not use, so no message is shown.
                      Video(s, 1, "clip.wmv", "5");
                      s.frame(1).BackgroundFile = "";
                      s.frame(2).Kind = 2;
                      s.frame(2).PictureFile = "pic.jpg";
                      s.frame(2).BackgroundFile = "none";
                      s.frame(3).VideoFile = "";
                      s.frame(3).PictureFile = "";
                      s.frame(3).SoundFile = "";
                  },
                  false,
                  {},
                  0},
        CheckCase{"OneAudioTrackWithoutFile", 2, {}, true, {kAudioMessage}, 1},
        CheckCase{"EmptyStoryWithOneAudioTrackWithoutFile", 0, {}, true, {kAudioMessage}, 1},
        CheckCase{"OneAudioTrackWithFile", 2, [](StoryDocument& s) { s.FeatureAudioFile = "song.wav"; }, true, {}, 0},
        CheckCase{"PerFrameAudioIgnoresTheTrack", 2, {}, false, {}, 0},
        CheckCase{"AudioIsCheckedOnlyWhenEveryFramePassed",
                  2,
                  [](StoryDocument& s) { s.frame(2).BackgroundFile = ""; },
                  true,
                  {"Frame  2 is missing the background file name"},
                  2},
        CheckCase{"BackgroundLeavingTheFolder",
                  2,
                  [](StoryDocument& s) { s.frame(2).BackgroundFile = "..\\..\\secret.jpg"; },
                  false,
                  {"Frame  2 names the background file \"..\\..\\secret.jpg\", which is outside the Memory's "
                   "folders.  Please select the file again."},
                  2},
        CheckCase{"VideoLeavingTheFolder",
                  2,
                  [](StoryDocument& s) { Video(s, 1, "../clip.wmv", "5"); },
                  false,
                  {"Frame  1 names the Video file \"../clip.wmv\", which is outside the Memory's folders.  Please "
                   "select the file again."},
                  1},
        CheckCase{"FrontPictureWithANulByte",
                  1,
                  [](StoryDocument& s) {
                      // A front-picture frame whose name hides a NUL byte.
                      s.frame(1).Kind = 2;
                      // Built with an explicit length of 12 so the NUL at index 7 stays in the
                      // string; the message shows it as \0.
                      s.frame(1).PictureFile = std::string("pic.jpg\0.png", 12);
                  },
                  false,
                  {"Frame  1 names the Front Picture file \"pic.jpg\\0.png\", which is outside the Memory's "
                   "folders.  Please select the file again."},
                  1},
        CheckCase{"SoundLeavingTheFolder",
                  3,
                  [](StoryDocument& s) {
                      // With HasSound set, the sound name is checked too.
                      s.frame(3).HasSound = 1;
                      // "sub" goes down one level and the two ".." steps go up two, ending above
                      // the folder where the name starts.
                      s.frame(3).SoundFile = "sub\\..\\..\\.bashrc";
                  },
                  false,
                  {"Frame  3 names the sound file \"sub\\..\\..\\.bashrc\", which is outside the Memory's "
                   "folders.  Please select the file again."},
                  3},
        CheckCase{"NamesThePlayersNeverReadPass",
                  2,
                  [](StoryDocument& s) {
                      // These names would leave the folder, but no player reads them, so they
                      // pass.
                      s.frame(1).SoundFile = "../x.wav";  // HasSound is 0
                      s.frame(2).VideoFile = "../x.wmv";  // a background frame
                      s.frame(2).PictureFile = "../x.jpg";
                  },
                  false,
                  {},
                  0},
        CheckCase{"DotsInsideANameAreNoFolderStep",
                  1,
                  [](StoryDocument& s) { s.frame(1).BackgroundFile = "..V001BG1024..jpg"; },
                  false,
                  {},
                  0},
        CheckCase{"AudioTrackLeavingTheFolder",
                  2,
                  [](StoryDocument& s) { s.FeatureAudioFile = "/x/../../song.wav"; },
                  true,
                  {"The audio track's file name \"/x/../../song.wav\" is outside the Memory's folders.  Please "
                   "select your audio file again."},
                  1},
        CheckCase{"NoticesThenTheAudioMessage",
                  2,
                  [](StoryDocument& s) {
                      // -3 is no known kind, which gives only a notice; the check goes on and
                      // reaches the audio track.
                      s.frame(1).Kind = -3;
                      // A 1000-second video adds a second notice before the audio message, and the
                      // result of 1 comes from the audio track.
                      Video(s, 2, "a.mpg", "1000");
                  },
                  true,
                  {"Frame  1 is not any type.  Please select one.",
                   "Frame  2 is longer than 5 minutes.  Show this message again?", kAudioMessage},
                  1}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lorvane
