// The story's audio, Estimate Frames and the end program, without a window.
#include <gtest/gtest.h>

#include "AudioCases.h"
#include "StoryEditorFixture.h"
#include "WaveBytes.h"

namespace lorvane::testing {
namespace {

// Each test starts with the three-frame story "Trip" open in the editor, unmodified and with no
// undo history, as the lock test below relies on.
class AudioTest : public Editing, public ::testing::Test {
protected:
    void SetUp() override { Open(StoryOf("Trip", 3)); }
};

// The saved prefix is 32 bytes: a line of 22 '=' signs and CRLF (24), the frame count "3" and CRLF
// (27), then the option written as "False" (32).
TEST_F(AudioTest, TheAudioOptionIsTheStorysSettingAndIsSaved) {
    EXPECT_TRUE(editor.story().AudioPerFrame);
    // Turning the option off returns an AudioOption change, marks the story modified and makes it
    // an undoable step.
    EXPECT_TRUE(editor.SetAudioPerFrame(false).Has(Changes::AudioOption));
    EXPECT_FALSE(editor.story().AudioPerFrame);
    EXPECT_TRUE(editor.Modified());
    ASSERT_TRUE(editor.SaveMemory());
    EXPECT_EQ(SavedFile().substr(0, 32), "======================\r\n3\r\nFalse");
}

// ---- the lock of the audio group ----

TEST_F(AudioTest, TheLockIsToggledAndIsNoPartOfTheStory) {
    // The lock belongs to the editor, not the story: toggling it neither marks the story modified
    // nor adds an undo step, and it keeps its state across Open.
    EXPECT_FALSE(editor.audioLocked());
    EXPECT_FALSE(editor.Modified());
    EXPECT_TRUE(editor.ToggleAudioLock().Has(Changes::AudioLock));
    EXPECT_TRUE(editor.audioLocked());
    EXPECT_FALSE(editor.Modified());
    EXPECT_FALSE(editor.CanUndo());
    // It lasts while another story is opened.
    Open(StoryOf("Beach", 2));
    EXPECT_TRUE(editor.audioLocked());
    EXPECT_TRUE(editor.ToggleAudioLock().Has(Changes::AudioLock));
    EXPECT_FALSE(editor.audioLocked());
}

// ---- Estimate Frames ----

class EstimateFramesTest : public AudioTest, public ::testing::WithParamInterface<EstimateCase> {};

// The clip length and the frame-seconds choice are set first because Estimate reads them from the
// editor. Only the planned count is passed in, and both frames and running time must match the
// case table.
TEST_P(EstimateFramesTest, GivesTheFramesThatFillTheClipAndTheRunningTime) {
    const EstimateCase& c = GetParam();
    editor.SetClipMinutes(c.minutes);
    editor.SetClipSeconds(c.seconds);
    editor.SetFrameSeconds(c.frame_seconds_index);
    const FrameEstimate estimate = editor.Estimate(c.planned);
    EXPECT_EQ(estimate.frames, c.frames);
    EXPECT_EQ(estimate.running_time, c.running_time);
}

INSTANTIATE_TEST_SUITE_P(Cases, EstimateFramesTest, ::testing::ValuesIn(kEstimates), ByWhat());

// ---- Play the audio clip ----

TEST_F(AudioTest, PlayingTheTrackStartsItBeforeItsMessage) {
    // One-track mode is set first so that a single feature track applies. The file is then written
    // and queued, so the picker returns it, and it is copied into the story's Audio folder, which
    // is the path played.
    editor.SetAudioPerFrame(false);
    WriteBytes(Mine("song.wav"), WaveBytes());
    dialogs.QueueFile(Mine("song.wav").string());
    editor.PickFeatureAudio();
    EXPECT_TRUE(editor.PlayAudioClip("song.wav"));
    EXPECT_EQ(sound.played, std::vector<std::string>{Story("Audio/song.wav").string()});
    // Exactly two dialogs appear: the file picker, and the message shown only after the sound has
    // started.
    ASSERT_EQ(dialogs.shown().size(), 2u);  // the picker, then the message after the sound
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"Please enter the duration of the Audio Clip using the selection boxes."});
}

class NoTrack : public AudioTest, public ::testing::WithParamInterface<NoTrackCase> {};

// With one_track false the story uses audio per frame. Either way nothing may be played, and the
// one fixed message must appear.
TEST_P(NoTrack, SaysThereIsNoTrackToPlay) {
    editor.SetAudioPerFrame(!GetParam().one_track);
    EXPECT_FALSE(editor.PlayAudioClip(GetParam().track));
    EXPECT_TRUE(sound.played.empty());
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"No audio selected of Select individual audio for each frame is checked."});
}

INSTANTIATE_TEST_SUITE_P(Cases, NoTrack, ::testing::ValuesIn(kNoTracks), ByWhat());

// ---- the program at the end ----

TEST_F(AudioTest, CheckingTheEndProgramTakesThePathAndClearingItKeepsIt) {
    // Checking the box stores both the flag and the path. Unchecking clears the flag but keeps the
    // earlier path and ignores the text passed with it.
    editor.SetRunAtEnd(true, "\\tools\\setup.exe");
    EXPECT_TRUE(editor.story().RunAtEnd);
    EXPECT_EQ(editor.story().RunAtEndProgram, "\\tools\\setup.exe");
    editor.SetRunAtEnd(false, "\\tools\\other.exe");
    EXPECT_FALSE(editor.story().RunAtEnd);
    EXPECT_EQ(editor.story().RunAtEndProgram, "\\tools\\setup.exe");
}

// The path is taken even though the box is unchecked, while the box itself still shows the example
// path because RunAtEnd stays false.
TEST_F(AudioTest, LeavingThePathBoxTakesItsTextWhateverTheCheckBox) {
    ASSERT_FALSE(editor.story().RunAtEnd);
    editor.SetEndProgram("C:\\Games\\play.exe");
    EXPECT_EQ(editor.story().RunAtEndProgram, "C:\\Games\\play.exe");
    EXPECT_FALSE(editor.story().RunAtEnd);
    EXPECT_EQ(editor.endProgramText(), "\\example path\\setup.exe");
}

}  // namespace
}  // namespace lorvane::testing
