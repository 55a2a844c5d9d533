// Showing a frame, renaming it, choosing its kind, its time and sound, and
// placing and sizing its front item, without a window.
#include <gtest/gtest.h>

#include "FrameCases.h"
#include "StoryEditorFixture.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// A story of five frames: frame 1 background only, frame 2 a still picture
// (200 x 100 pixels at 50 percent, at stage 1000, 2000), frame 3 a video,
// frame 4 a still frame without its picture, frame 5 background only with a
// sound.
class FramesTest : public Editing, public ::testing::Test {
protected:
    // The dots per inch go to Editing, which sizes the screen and the window geometry from them;
    // FramesTest itself is built at 96, where one pixel is 1440 / 96 = 15 twips.
    explicit FramesTest(int dpi = 96) : Editing(dpi) {}
    void SetUp() override {
        StoryDocument story = StoryOf("Trip", 5);
        story.frame(2).Kind = 2;
        story.frame(2).Name = "Boat";
        story.frame(2).PictureFile = "boat.jpg";
        story.frame(2).PictureScale = 50;
        story.frame(2).ItemLeft = 1000;
        story.frame(2).ItemTop = 2000;
        story.frame(3).Kind = 1;
        story.frame(3).VideoFile = "clip.wmv";
        story.frame(3).VideoWidth = "320";
        story.frame(3).Duration = "12";
        story.frame(3).ItemLeft = 3000;
        story.frame(3).ItemTop = 2000;
        story.frame(4).Kind = 2;
        story.frame(5).SoundFile = "bell.WAV";
        story.frame(5).HasSound = 1;
        // The front picture is written before Open because Put writes only the frames' backgrounds
        // (640 x 480 where none exists), never their front pictures.
        WritePicture(Story("Trip", "swtpinst/boat.jpg"), 200, 100);
        // Open writes the story's folders, files and backgrounds and opens it. It then shows frame
        // 1 and clears the dialogs and sounds of opening. So each test starts with frame 1 current
        // and empty records.
        Open(story);
    }
};

TEST_F(FramesTest, SelectingAFrameMakesItCurrentAndShowsIt) {
    // SelectFrame returns the set of view parts it changed, which the loop below checks part by
    // part.
    const Changes changes = editor.SelectFrame(2);
    EXPECT_EQ(editor.currentFrame(), 2);
    // The list selection counts from 0 while frame numbers count from 1, so frame 2 stands in list
    // row 1.
    EXPECT_EQ(editor.listSelection(), 1);
    EXPECT_EQ(editor.shownKind(), 2);
    EXPECT_EQ(editor.kindOption(), FrameKind::StillImage);
    // A default background is named V, the three-digit frame number and BG1024.jpg inside
    // swtpinst, so frame 2's is V002BG1024.jpg.
    EXPECT_EQ(editor.BackgroundHostPath(), Story("swtpinst/V002BG1024.jpg").string());
    for (Changes::Part part :
         {Changes::Selection, Changes::FrameTexts, Changes::FrameShown, Changes::KindOption, Changes::FrontPicture,
          Changes::FrontPlace, Changes::FrontSize, Changes::ScaleBar, Changes::SizeReadout, Changes::SoundBox})
        EXPECT_TRUE(changes.Has(part)) << part;
}

TEST_F(FramesTest, TheFrontPictureStandsAtItsPlaceAtItsScale) {
    Select(2);
    const FrontLayer& front = editor.front();
    // 200 x 100 pixels are 3000 x 1500 twips; at 50 percent 1500 x 750 twips.
    EXPECT_EQ(front.natural_width_twips, 3000);
    EXPECT_EQ(front.natural_height_twips, 1500);
    EXPECT_FLOAT_EQ(front.width_twips, 1500);
    EXPECT_FLOAT_EQ(front.height_twips, 750);
    // Stage 1000, 2000 twips: preview 8415/15240 x 1000 = 552, 6315/11115 x 2000 = 1136 twips.
    EXPECT_FLOAT_EQ(front.left_twips, 552);
    // The 6315 comes from WindowGeometry's rounding of 6311: 6311 / 15 is 420.7 pixels, rounded to
    // 421, times 15 gives 6315. 15240, 11115 and 8415 are whole pixels already and stay as they
    // are.
    EXPECT_FLOAT_EQ(front.top_twips, 1136);
    EXPECT_EQ(front.host_path, Story("swtpinst/boat.jpg").string());
    EXPECT_EQ(editor.scaleBar(), 50);
    const SizeReadout& readout = editor.sizeReadout();
    EXPECT_EQ(readout.natural_width_pixels, 200);
    EXPECT_EQ(readout.natural_height_pixels, 100);
    EXPECT_EQ(readout.percent, 50);
    // The read-out gives pixels at the scale: 200 x 100 at 50 percent shows as 100 x 50.
    EXPECT_EQ(readout.shown_width_pixels, 100);
    EXPECT_EQ(readout.shown_height_pixels, 50);
}

TEST_F(FramesTest, TheVideoContainerStandsWhereTheFrontItemStands) {
    // A video frame keeps its place in ItemLeft and ItemTop. Its container is mapped to the
    // preview by the same StageToPreview as a front picture, using preview over stage width for
    // left and preview over stage height for top.
    Select(3);
    EXPECT_FLOAT_EQ(editor.videoLeft(), static_cast<float>(StageToPreview(3000, editor.geometry().preview_width,
                                                                          editor.geometry().stage_width)));
    EXPECT_FLOAT_EQ(editor.videoTop(), static_cast<float>(StageToPreview(2000, editor.geometry().preview_height,
                                                                         editor.geometry().stage_height)));
}

// The size read-out is filled every time a still frame is shown, also when
// the frame's scale is what the size bar shows already.
TEST_F(FramesTest, TheSizeReadoutIsFilledForEveryStillFrameShown) {
    // Both frames stand at 100 percent, so moving from frame 1 to frame 2 leaves the scale bar
    // where it was. The read-out must still be refilled for the new picture.
    StoryDocument story = StoryOf("Sizes", 2);
    for (int n : {1, 2}) {
        story.frame(n).Kind = 2;
        story.frame(n).PictureScale = 100;
    }
    story.frame(1).PictureFile = "small.jpg";
    story.frame(2).PictureFile = "large.jpg";
    WritePicture(Story("Sizes", "swtpinst/small.jpg"), 40, 30);
    WritePicture(Story("Sizes", "swtpinst/large.jpg"), 300, 200);
    Open(story);
    // Open shows frame 1, so before frame 2 is selected the read-out holds small.jpg's 40 pixels.
    ASSERT_EQ(editor.scaleBar(), 100);
    EXPECT_EQ(editor.sizeReadout().natural_width_pixels, 40);
    const Changes changes = editor.SelectFrame(2);
    EXPECT_TRUE(changes.Has(Changes::SizeReadout));
    EXPECT_EQ(editor.sizeReadout().natural_width_pixels, 300);
    EXPECT_EQ(editor.sizeReadout().natural_height_pixels, 200);
    EXPECT_EQ(editor.sizeReadout().shown_width_pixels, 300);
    // 300 pixels at 100 percent and 15 twips a pixel give 4500 twips.
    EXPECT_FLOAT_EQ(editor.front().width_twips, 4500);
}

// A frame whose picture is missing is shown all the same: its kind, its
// time, sizes and sound; only the picture is not there to draw.
TEST_F(FramesTest, AStillFrameWithoutItsPictureStillSetsUpItsKindTimeAndSound) {
    // Frame 4 is of the still kind but no picture file is ever written for it, so its front layer
    // stays empty.
    Select(3);  // a video frame before it
    // Checking the sound box on frame 3 first shows that frame 4 gets its own box state instead of
    // keeping frame 3's.
    editor.SetSoundBox(true);
    const Changes changes = editor.SelectFrame(4);
    EXPECT_EQ(editor.currentFrame(), 4);
    EXPECT_EQ(editor.shownKind(), 2);
    EXPECT_EQ(editor.kindOption(), FrameKind::StillImage);
    EXPECT_TRUE(changes.Has(Changes::KindOption));
    EXPECT_TRUE(changes.Has(Changes::SoundBox));
    EXPECT_TRUE(changes.Has(Changes::SizeReadout));
    EXPECT_EQ(editor.front().host_path, "");
    EXPECT_EQ(editor.front().natural_width_twips, 0);
    EXPECT_FLOAT_EQ(editor.front().width_twips, 0);
    // The scale bar still follows frame 4, at 100, though there is no picture to scale.
    EXPECT_EQ(editor.scaleBar(), 100);
    EXPECT_FALSE(editor.soundBox());
    // Acting on its controls writes into frame 4 only.
    editor.SetDuration("9");
    // Both writes land in frame 4 because it is current; frame 3 keeps the "12" and kind 1 of the
    // set-up.
    editor.SetKind(FrameKind::Background);
    EXPECT_EQ(Frame(4).Duration, "9");
    EXPECT_EQ(Frame(4).Kind, 0);
    EXPECT_EQ(Frame(3).Duration, "12");
    EXPECT_EQ(Frame(3).Kind, 1);
}

TEST_F(FramesTest, AFrameWhoseBackgroundIsMissingIsShownWithItsKind) {
    // Only the background file is deleted while the frame record still names it. Showing the frame
    // goes on to set its kind, front picture and scale.
    fs::remove(Story("swtpinst/V002BG1024.jpg"));
    Select(2);
    EXPECT_EQ(editor.kindOption(), FrameKind::StillImage);
    EXPECT_EQ(editor.front().host_path, Story("swtpinst/boat.jpg").string());
    EXPECT_EQ(editor.scaleBar(), 50);
}

TEST_F(FramesTest, AFrameWithAWaveSoundPlaysIt) {
    // Frame 5's bell.WAV is looked up in the story's Audio folder and played once on showing.
    Select(5);
    ASSERT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(sound.played[0], Story("Audio/bell.WAV").string());
    Select(1);
    EXPECT_EQ(sound.played.size(), 1u);  // "nosound" plays nothing
}

// A move begun on one frame ends when another frame is shown: a later click
// stores no place into that frame.
TEST_F(FramesTest, ShowingAnotherFrameEndsAMove) {
    // Both moves are started on frame 2; selecting frame 3 must end each of them and report the
    // Moving part.
    Select(2);
    editor.StartMovingPicture();
    editor.StartMovingVideo();
    ASSERT_TRUE(editor.imageMoving());
    const Changes changes = editor.SelectFrame(3);
    EXPECT_TRUE(changes.Has(Changes::Moving));
    EXPECT_FALSE(editor.imageMoving());
    EXPECT_FALSE(editor.videoMoving());
    // A pointer move and a click over the background would place an item if a move were still on.
    // Frame 3 keeps 3000, 2000 and frame 2 keeps its 1000.
    editor.PointerOverBackground(4000, 3000);
    editor.ClickBackground();
    EXPECT_EQ(Frame(3).ItemLeft, 3000);
    EXPECT_EQ(Frame(3).ItemTop, 2000);
    EXPECT_EQ(Frame(2).ItemLeft, 1000);
}

// The pictures are told which background comes before the frame is shown,
// so that it can be made ready meanwhile.
TEST_F(FramesTest, TheBackgroundToComeIsToldFirst) {
    // Opening the story again through the dialog records the backgrounds told on the way. The
    // first one told is frame 1's, the frame Open shows.
    pictures.coming.clear();
    dialogs.QueueFile((app / "DigitalStories/Trip.vbk").string());
    editor.Open();
    ASSERT_FALSE(pictures.coming.empty());
    EXPECT_EQ(pictures.coming.front(), Story("swtpinst/V001BG1024.jpg").string());
    pictures.coming.clear();
    // Selecting frame 3 tells exactly one background, its own, before the frame is shown.
    Select(3);
    EXPECT_EQ(pictures.coming, std::vector<std::string>{Story("swtpinst/V003BG1024.jpg").string()});
}

// ---- kinds ----

class OptionTest : public FramesTest, public ::testing::WithParamInterface<KindOptionCase> {};

TEST_P(OptionTest, ChoosingAKindStoresItWithoutShowingTheFrameAgain) {
    // Frame 3 is the video frame, so its shown kind is 1. It stays 1 after SetKind because
    // choosing a kind stores it without showing the frame again, and KindOption is the only part
    // reported.
    Select(3);
    const Changes changes = editor.SetKind(GetParam().kind);
    EXPECT_EQ(Frame(3).Kind, GetParam().stored);
    EXPECT_EQ(editor.kindOption(), GetParam().kind);
    EXPECT_EQ(changes.parts(), Changes(Changes::KindOption).parts());
    EXPECT_EQ(editor.shownKind(), 1);
    // The other fields keep their values; SAVE writes the new kind.
    EXPECT_EQ(Frame(3).VideoFile, "clip.wmv");
    ASSERT_TRUE(editor.SaveMemory());
    // In the saved file a frame's kind stands on its own line between blanks, after the dashed
    // separator and before the frame's name line. Finding that run of text proves frame 3 was
    // written with the new kind.
    EXPECT_NE(
        SavedFile().find("----------------------\r\n " + std::to_string(GetParam().stored) + " \r\nFrame Number 3\r\n"),
        std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionTest, ::testing::ValuesIn(kKindOptions), ByWhat());

TEST_F(FramesTest, SwitchingAVideoFrameToBackgroundAndBackKeepsItsVideo) {
    // Each kind choice is checked after leaving frame 3 and coming back, so the option shown is
    // read back from the stored kind; the video file name survives both switches.
    Select(3);
    editor.SetKind(FrameKind::Background);
    Select(1);
    Select(3);
    EXPECT_EQ(editor.kindOption(), FrameKind::Background);
    editor.SetKind(FrameKind::Video);
    Select(1);
    Select(3);
    EXPECT_EQ(editor.kindOption(), FrameKind::Video);
    EXPECT_EQ(Frame(3).VideoFile, "clip.wmv");
}

TEST_F(FramesTest, AKindNoOptionStandsForChangesNoKindControls) {
    // Kind 7 matches no option. The shown kind becomes 7, the option keeps the Background that
    // frame 1's kind 0 set, and the stored 7 is not rewritten.
    StoryDocument story = StoryOf("Odd", 2);
    story.frame(2).Kind = 7;
    Open(story);
    const Changes changes = editor.SelectFrame(2);
    EXPECT_EQ(editor.shownKind(), 7);
    EXPECT_FALSE(changes.Has(Changes::KindOption));
    EXPECT_EQ(editor.kindOption(), FrameKind::Background);  // as frame 1 left it
    EXPECT_EQ(Frame(2).Kind, 7);
}

// ---- renaming ----

TEST_F(FramesTest, RenamingRebuildsTheListAndShowsTheFrameAgain) {
    // Select shows frame 5 and starts its bell once. Renaming shows the frame again and so starts
    // the sound a second time.
    Select(5);
    const Changes changes = editor.Rename("Intro");
    EXPECT_EQ(editor.frameList(),
              (std::vector<std::string>{"Frame Number 1", "Boat", "Frame Number 3", "Frame Number 4", "Intro"}));
    // After the list is rebuilt, row 4 is frame 5's and frame 5 stays current.
    EXPECT_EQ(editor.listSelection(), 4);
    EXPECT_EQ(editor.currentFrame(), 5);
    EXPECT_TRUE(changes.Has(Changes::FrameList));
    EXPECT_TRUE(changes.Has(Changes::FrameShown));
    EXPECT_EQ(sound.played.size(), 2u);  // shown again: its sound starts again
    ASSERT_TRUE(editor.SaveMemory());
    // The saved file holds the new name on a line of its own.
    EXPECT_NE(SavedFile().find("\r\nIntro\r\n"), std::string::npos);
}

TEST_F(FramesTest, TheSameNameStillShowsTheFrameAgain) {
    // Each Rename shows the frame again even when the name is the same, so Select plus two renames
    // play the sound three times. "Frame Number 5" is the name frame 5 already has, so the story
    // is not marked modified.
    Select(5);
    editor.Rename("Frame Number 5");
    editor.Rename("Frame Number 5");
    EXPECT_EQ(sound.played.size(), 3u);
    EXPECT_EQ(editor.frameList()[4], "Frame Number 5");
    EXPECT_FALSE(editor.Modified());
}

// name is what is typed; what labels the case in test output.
struct NameCase {
    const char* what;
    std::string name;
    std::string named;  // how the message names the character
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class RefusedNameTest : public FramesTest, public ::testing::WithParamInterface<NameCase> {};

// Each refused name gives exactly one message, which names the offending character and quotes the
// old name "Boat". Frame 2's name, its list row and the selection all stay.
TEST_P(RefusedNameTest, ANameTheStoryFileCannotKeepIsRefusedAndTheOldNameStays) {
    const NameCase& c = GetParam();
    Select(2);
    editor.Rename(c.name);
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.named), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("\"Boat\""), std::string::npos) << messages[0];
    EXPECT_EQ(Frame(2).Name, "Boat");
    EXPECT_EQ(editor.frameList()[1], "Boat");
    EXPECT_EQ(editor.listSelection(), 1);
}

// The last case ends in a character given as UTF-8 bytes, and the message must contain those same
// bytes.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
                         ::testing::Values(NameCase{"a comma", "Sun, sea", "a comma"},
                                           NameCase{"a blank at the start", " Boat trip", "a blank at its start"},
                                           NameCase{"a double quote at the start", "\"Boat\"", "a double quote"},
                                           NameCase{"a character outside Windows-1252", "Snow \xE2\x98\x83",
                                                    "\xE2\x98\x83"}));

TEST_F(FramesTest, AnEmptyNameIsKept) {
    // An empty name is stored and listed as empty, with no message.
    Select(4);
    editor.Rename("");
    EXPECT_EQ(editor.frameList()[3], "");
    EXPECT_EQ(Frame(4).Name, "");
    EXPECT_TRUE(dialogs.messages().empty());
}

// ---- the frame's time and video size: numeric text ----

class NumericText : public FramesTest, public ::testing::WithParamInterface<NumericCase> {};

// Frame 2 is copied before typing so the last check can show that typing into frame 3's box
// changes no other frame. The box field picks the setter and the field compared.
TEST_P(NumericText, StoresTheLeadingNumberInItsShortestForm) {
    const NumericCase& c = GetParam();
    Select(3);
    const FrameRecord other = Frame(2);
    if (c.box == Box::Time) editor.SetDuration(c.typed);
    if (c.box == Box::Width) editor.SetVideoWidth(c.typed);
    if (c.box == Box::Height) editor.SetVideoHeight(c.typed);
    const FrameRecord& frame = Frame(3);
    EXPECT_EQ(c.box == Box::Time    ? frame.Duration
              : c.box == Box::Width ? frame.VideoWidth
                                    : frame.VideoHeight,
              c.stored);
    EXPECT_TRUE(Frame(2) == other);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumericText, ::testing::ValuesIn(kNumericTexts), ByWhat());

// Showing a frame rewrites its number texts in their normal form: "7.50" becomes "7.5", the
// leading zero of "0480" goes, and an empty height becomes "0".
TEST_F(FramesTest, SelectingAFrameBringsItsValuesIntoTheirNormalForm) {
    StoryDocument story = StoryOf("Values", 2);
    story.frame(2).Duration = "7.50";
    story.frame(2).VideoWidth = "0480";
    story.frame(2).VideoHeight = "";
    Open(story);
    Select(2);
    EXPECT_EQ(Frame(2).Duration, "7.5");
    EXPECT_EQ(Frame(2).VideoWidth, "480");
    EXPECT_EQ(Frame(2).VideoHeight, "0");
}

TEST(BeforeAnyFrame, TheBoxesWriteIntoNoFrame) {
    // Without Open the editor holds an empty story. The boxes still move the kind option but write
    // into no frame, so the story stays equal to a default StoryDocument.
    Editing editing;
    editing.editor.SetDuration("9");
    editing.editor.SetSoundBox(true);
    editing.editor.SetKind(FrameKind::StillImage);
    EXPECT_EQ(editing.editor.story(), StoryDocument{});
    EXPECT_EQ(editing.editor.kindOption(), FrameKind::StillImage);
}

// ---- the frame's sound across frame changes ----

TEST_F(FramesTest, TheSoundBoxFollowsTheFramesAndClearingItForgetsTheName) {
    // Frame 1 has a checked sound, frame 2 the default "nosound", and frame 3 a wave name whose
    // HasSound is left at its default.
    StoryDocument story = StoryOf("Sounds", 3);
    story.frame(1).SoundFile = "a.wav";
    story.frame(1).HasSound = 1;
    story.frame(3).SoundFile = "b.WaV";
    Open(story);
    // Frame 1 is shown with its sound.
    Select(2);
    // Frame 2 was selected first, so re-selecting frame 1 below plays its sound into an emptied
    // list.
    sound.played.clear();
    Select(1);
    EXPECT_TRUE(editor.soundBox());
    EXPECT_EQ(Frame(1).HasSound, 1);
    EXPECT_EQ(sound.played, std::vector<std::string>{Story("Audio/a.wav").string()});

    // From a frame with a sound to one with "nosound": that frame's name is emptied.
    Select(2);
    // Showing frame 2 after frame 1 clears the box and empties frame 2's "nosound" name.
    EXPECT_FALSE(editor.soundBox());
    EXPECT_EQ(Frame(2).SoundFile, "");
    EXPECT_EQ(Frame(2).HasSound, 0);

    // A name ending in wav in any letter case counts as a sound.
    Select(3);
    // Showing frame 3 sets its HasSound to 1 from its name alone.
    EXPECT_TRUE(editor.soundBox());
    EXPECT_EQ(Frame(3).HasSound, 1);
    EXPECT_EQ(Frame(3).SoundFile, "b.WaV");

    // Clearing the box forgets the name; checking it again does not bring it back.
    editor.SetSoundBox(false);
    // Clearing the box writes both the flag and an empty name into frame 3; checking it again sets
    // only the flag.
    EXPECT_EQ(Frame(3).HasSound, 0);
    EXPECT_EQ(Frame(3).SoundFile, "");
    editor.SetSoundBox(true);
    EXPECT_EQ(Frame(3).HasSound, 1);
    EXPECT_EQ(Frame(3).SoundFile, "");
}

TEST_F(FramesTest, AFrameWithoutASoundAfterOneWithoutKeepsNosound) {
    // Moving between two frames that both hold "nosound" leaves both names as they are and plays
    // nothing, unlike coming from a frame with a sound.
    Select(2);
    Select(3);
    EXPECT_FALSE(editor.soundBox());
    EXPECT_EQ(Frame(2).SoundFile, "nosound");
    EXPECT_EQ(Frame(3).SoundFile, "nosound");
    EXPECT_TRUE(sound.played.empty());
}

// ---- the frame time of a video ----

struct VideoTimeCase {
    std::string file;
    std::int64_t duration_ms;
    double frames_per_second;
    // frame_time is the Duration text frame 3 must hold after VideoOpened.
    std::string frame_time;
};
void PrintTo(const VideoTimeCase& c, std::ostream* os) { *os << c.file << " of " << c.duration_ms << " ms"; }
class VideoTime : public FramesTest, public ::testing::WithParamInterface<VideoTimeCase> {};

// Worked through the table: an avi of 10000 ms at 25 fps is 250 frames, and 250 / 29 taken whole
// is 8, plus 3 gives "11"; at 30 fps 300 / 29 gives 10, so "13". A wmv of 10000 ms gives 10000 /
// 1024 whole, 9, plus 3, so "12". An MPG with rate 0 is counted at 29.97: 9920 ms gives 297
// frames, and 297 / 29 whole is 10, plus 3 gives "13".
TEST_P(VideoTime, IsTheVideosLengthPlusThreeSeconds) {
    Select(3);
    const Changes changes = editor.VideoOpened(GetParam().file, GetParam().duration_ms, GetParam().frames_per_second);
    EXPECT_TRUE(changes.Has(Changes::FrameTime));
    EXPECT_EQ(Frame(3).Duration, GetParam().frame_time);
    // Opening a video shows no dialog.
    EXPECT_TRUE(dialogs.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Videos, VideoTime,
                         ::testing::Values(VideoTimeCase{"clip.avi", 10000, 25, "11"},    // 250 frames / 29 + 3
                                           VideoTimeCase{"Drift.MPG", 9920, 0, "13"},     // 297 frames at 29.97
                                           VideoTimeCase{"clip.wmv", 10000, 25, "12"},    // 10000 ms / 1024 + 3
                                           VideoTimeCase{"Lights.Wmv", 60000, 30, "61"},  // 60000 / 1024 + 3
                                           VideoTimeCase{"clip.avi", 10000, 30, "13"}));  // 300 frames / 29 + 3

TEST_F(FramesTest, AVideoThatCannotBePlayedIsToldAndTheFrameTimeStays) {
    // The message quotes the video and the reason, and frame 3's time stays "12".
    Select(3);
    editor.VideoFailed("clip.wmv", "the media system cannot play it");
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"The video \"clip.wmv\" cannot be played: the media system "
                                                           "cannot play it. The frame time is left unchanged."});
    EXPECT_EQ(Frame(3).Duration, "12");
}

TEST_F(FramesTest, AMissingVideoIsToldWithItsPath) {
    Select(3);
    // With no file in the story's videos folder, VideoForPreview gives nothing and tells the path
    // it looked for. Once the file is there it returns that path.
    EXPECT_EQ(editor.VideoForPreview(), std::nullopt);
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"The video \"clip.wmv\" cannot be played: there is no file " +
                                       Story("videos").string() + "/clip.wmv. The frame time is left unchanged."});
    WriteBytes(Story("videos/clip.wmv"), "a video");
    EXPECT_EQ(editor.VideoForPreview(), Story("videos/clip.wmv").string());
}

}  // namespace
}  // namespace lorvane::testing
