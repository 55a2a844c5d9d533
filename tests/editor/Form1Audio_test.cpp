// The frame's time and video size, the frame's sound, the story's audio
// track, Estimate Frames, the lock of the audio group and the end program, as
// the user works them in the main window.
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <utility>

#include "AudioCases.h"
#include "Controls.h"
#include "FrameCases.h"
#include "OpenStoryFixture.h"
#include "Timing.h"
#include "WaveBytes.h"

namespace lorvane::testing {
namespace {

// Returns the box's text as a std::string, so EXPECT_EQ can compare it with the std::string values
// in the cases.
std::string Shown(const QLineEdit* box) { return box->text().toStdString(); }

void LoseFocus(QWidget* box) {
    // sendEvent delivers the focus-out straight to the box, so the window's leave-the-box handling
    // runs even though the window was never shown and no other widget takes focus.
    QFocusEvent lost(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &lost);
}

// A story of three video frames, frame 1 selected.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every frame's Kind is set before Open, because the window loads the story as it is at
        // Open and later edits to this copy would not reach it.
        StoryDocument story = StoryOf("Trip", 3);
        for (int n = 1; n <= 3; ++n) story.frame(n).Kind = 1;
        editor.Open(story);
    }
    // Each test gets its own window, so options, locks and queued dialog answers never carry over
    // between tests.
    OpenStoryWindow editor;
};

// ---- numeric text ----

class NumericText : public AudioTest, public ::testing::WithParamInterface<NumericCase> {};

TEST_P(NumericText, StoresTheLeadingNumberInItsShortestForm) {
    const NumericCase& c = GetParam();
    // Text3 holds the frame's time, Text1 the video width and Text2 the video height.
    TextBox* box = c.box == Box::Time ? editor.ui->Text3 : c.box == Box::Width ? editor.ui->Text1 : editor.ui->Text2;
    // Frame 2 is copied before typing, so the last check can prove the typed text changed only the
    // selected frame 1.
    const FrameRecord other = editor.Frame(2);
    box->setText("999");  // some other text first, so that the typed text is a change
    // setText fires the box's change handling at once. The story field gets the normalized number
    // while the box keeps the raw text.
    box->setText(QString::fromStdString(c.typed));
    const FrameRecord& frame = editor.Frame(1);
    const std::string& field = c.box == Box::Time    ? frame.Duration
                               : c.box == Box::Width ? frame.VideoWidth
                                                     : frame.VideoHeight;
    EXPECT_EQ(field, c.stored);
    EXPECT_EQ(Shown(box), c.typed);  // the box keeps what was typed
    EXPECT_TRUE(editor.Frame(2) == other);
}

// ByWhat gives each case its test name, so a failing case is reported by what it covers.
INSTANTIATE_TEST_SUITE_P(Cases, NumericText, ::testing::ValuesIn(kNumericTexts), ByWhat());

// The story is loaded with values not in their normal form. Selecting frame 2 writes the
// normalized values back into the story as well as the boxes: "7.50" becomes "7.5", "0480" becomes
// "480" and an empty height becomes "0".
TEST(AudioWindow, SelectingAFrameBringsItsValuesIntoTheirNormalForm) {
    OpenStoryWindow editor;
    StoryDocument story = StoryOf("Trip", 3);
    for (int n = 1; n <= 3; ++n) story.frame(n).Kind = 1;
    story.frame(2).Duration = "7.50";
    story.frame(2).VideoWidth = "0480";
    story.frame(2).VideoHeight = "";
    editor.Open(story);
    editor.Select(2);
    EXPECT_EQ(editor.Frame(2).Duration, "7.5");
    EXPECT_EQ(Shown(editor.ui->Text3), "7.5");
    EXPECT_EQ(editor.Frame(2).VideoWidth, "480");
    EXPECT_EQ(editor.Frame(2).VideoHeight, "0");
    EXPECT_EQ(Shown(editor.ui->Text1), "480");
    EXPECT_EQ(Shown(editor.ui->Text2), "0");
}

// ---- the audio option pair ----

TEST_F(AudioTest, OneTrackEnablesTheTracksControlsAndSoundPerFrameDisablesThem) {
    // In a freshly opened story the track's picker button and name box start disabled. Option4 is
    // the one-track choice and Option5 is sound per frame.
    EXPECT_FALSE(editor.ui->Command12->isEnabled());
    EXPECT_FALSE(editor.ui->Text7->isEnabled());
    editor.ui->Option4->Select();
    EXPECT_TRUE(editor.ui->Command12->isEnabled());
    EXPECT_TRUE(editor.ui->Text7->isEnabled());
    editor.ui->Option5->Select();
    EXPECT_FALSE(editor.ui->Command12->isEnabled());
    EXPECT_FALSE(editor.ui->Text7->isEnabled());
}

TEST_F(AudioTest, CancellingTheTrackAfterAPictureWasChosenKeepsTheTrack) {
    editor.ui->Option4->Select();
    // Each click on a picker button takes the next queued answer. Queue order must therefore match
    // click order: song.wav for Command12, pic.jpg for Command11, then a cancel for the second
    // Command12.
    WriteBytes(editor.Mine("song.wav"), WaveBytes());
    editor.dialogs.QueueFile(editor.Mine("song.wav").string());
    editor.ui->Command12->click();
    editor.ui->Option2->Select();
    WriteJpeg(editor.Mine("pic.jpg"), 30, 20);
    editor.dialogs.QueueFile(editor.Mine("pic.jpg").string());
    editor.ui->Command11->click();
    editor.dialogs.QueueCancelFile();
    editor.ui->Command12->click();
    // The story stores the track by file name only, not by the full path it was picked from. A
    // cancelled picker leaves both the stored name and the box as they were.
    EXPECT_EQ(editor.form->editor().story().FeatureAudioFile, "song.wav");
    EXPECT_EQ(Shown(editor.ui->Text7), "song.wav");
}

// ---- the frame's sound across frame changes ----

TEST(AudioWindow, TheSoundCheckBoxFollowsTheFramesAndClearingItForgetsTheName) {
    OpenStoryWindow editor;
    StoryDocument story = StoryOf("Trip", 3);
    for (int n = 1; n <= 3; ++n) story.frame(n).Kind = 1;
    // Frame 1 has a sound flagged. Frame 2 keeps the default from StoryOf. Frame 3 has a wav name
    // but no HasSound flag, so its flag can only come from the window's own check.
    story.frame(1).SoundFile = "a.wav";
    story.frame(1).HasSound = 1;
    story.frame(3).SoundFile = "b.WaV";
    editor.Open(story);
    // Frame 1 is shown again with its sound.
    editor.Select(2);
    editor.Select(1);
    EXPECT_TRUE(editor.ui->Check1->isChecked());
    EXPECT_EQ(editor.Frame(1).HasSound, 1);
    // Showing frame 1 again plays its sound from the Audio folder under the story. The played list
    // holds exactly that one path.
    EXPECT_EQ(editor.sound.played, std::vector<std::string>{editor.Story("Audio/a.wav").string()});

    // From a frame with a sound to one with "nosound": that frame's name is emptied.
    editor.Select(2);
    EXPECT_FALSE(editor.ui->Check1->isChecked());
    // Leaving a frame with a sound for one without empties the new frame's name to "" rather than
    // keeping "nosound". Compare AFrameWithoutASoundAfterOneWithoutKeepsNosound below.
    EXPECT_EQ(editor.Frame(2).SoundFile, "");
    EXPECT_EQ(editor.Frame(2).HasSound, 0);

    // A name ending in wav in any letter case counts as a sound.
    editor.Select(3);
    EXPECT_TRUE(editor.ui->Check1->isChecked());
    // The story never flagged frame 3. Selecting it sets HasSound to 1 because "b.WaV" ends in wav
    // when letter case is ignored.
    EXPECT_EQ(editor.Frame(3).HasSound, 1);
    EXPECT_EQ(editor.Frame(3).SoundFile, "b.WaV");

    // Clearing the box forgets the name; checking it again does not bring it back.
    editor.ui->Check1->setChecked(false);
    EXPECT_EQ(editor.Frame(3).HasSound, 0);
    EXPECT_EQ(editor.Frame(3).SoundFile, "");
    editor.ui->Check1->setChecked(true);
    EXPECT_EQ(editor.Frame(3).HasSound, 1);
    // The name was erased when the box was cleared, so checking the box again only sets the flag
    // and leaves the name empty.
    EXPECT_EQ(editor.Frame(3).SoundFile, "");
}

TEST_F(AudioTest, AFrameWithoutASoundAfterOneWithoutKeepsNosound) {
    editor.Select(2);
    editor.Select(3);
    // Between two frames without a sound, both names stay "nosound" and nothing is played.
    EXPECT_FALSE(editor.ui->Check1->isChecked());
    EXPECT_EQ(editor.Frame(2).SoundFile, "nosound");
    EXPECT_EQ(editor.Frame(3).SoundFile, "nosound");
    EXPECT_TRUE(editor.sound.played.empty());
}

// ---- Estimate Frames ----

class EstimateFrames : public AudioTest, public ::testing::WithParamInterface<EstimateCase> {};

TEST_P(EstimateFrames, ShowsTheFramesThatFillTheClipAndTheRunningTime) {
    const EstimateCase& c = GetParam();
    // Combo2 sets minutes and Combo3 seconds. Combo1 is set by index, so the case gives the list
    // position rather than a number of seconds.
    editor.ui->Combo2->setCurrentIndex(c.minutes);
    editor.ui->Combo3->setCurrentIndex(c.seconds);
    editor.ui->Combo1->setCurrentIndex(c.frame_seconds_index);
    editor.ui->Text10->setText(QString::fromStdString(c.planned));
    // "stale" is put in the frame-count box first, so the check proves Command13 overwrites it,
    // even for cases that expect an empty result.
    editor.ui->Text8->setText("stale");
    editor.ui->Command13->click();
    EXPECT_EQ(Shown(editor.ui->Text8), c.frames);
    EXPECT_EQ(Shown(editor.ui->Text11), c.running_time);
}

INSTANTIATE_TEST_SUITE_P(Cases, EstimateFrames, ::testing::ValuesIn(kEstimates), ByWhat());

TEST_F(AudioTest, TheDropDownListsArePickOnly) {
    for (QComboBox* list : {editor.ui->Combo1, editor.ui->Combo2, editor.ui->Combo3}) {
        // A combo box that is not editable has no line edit, so only the listed values can reach
        // the estimate.
        EXPECT_FALSE(list->isEditable()) << list->objectName().toStdString();
        EXPECT_EQ(list->lineEdit(), nullptr);
    }
}

// ---- Play the audio clip ----

TEST_F(AudioTest, PlayingTheTrackStartsItBeforeItsMessageAndEmptiesTheFrameCount) {
    editor.ui->Option4->Select();
    WriteBytes(editor.Mine("song.wav"), WaveBytes());
    editor.dialogs.QueueFile(editor.Mine("song.wav").string());
    // The track must be picked through Command12 so the story holds a track, and the file must
    // exist under Mine for the copy into Audio.
    editor.ui->Command12->click();
    editor.ui->Text8->setText("36");
    editor.ui->Image3->Click();
    EXPECT_EQ(editor.sound.played, std::vector<std::string>{editor.Story("Audio/song.wav").string()});
    EXPECT_EQ(editor.dialogs.messages(),
              std::vector<std::string>{"Please enter the duration of the Audio Clip using the selection boxes."});
    // The single entry 1 means one sound had already started when the message appeared, so the
    // track starts before the message, not after it is closed.
    EXPECT_EQ(editor.dialogs.sounds_at_message, std::vector<std::size_t>{1});
    EXPECT_EQ(Shown(editor.ui->Text8), "");
}

class NoTrack : public AudioTest, public ::testing::WithParamInterface<NoTrackCase> {};

TEST_P(NoTrack, SaysThereIsNoTrackToPlay) {
    // Each case either keeps sound per frame or picks one track, then types a track name straight
    // into Text7 without using the picker.
    if (GetParam().one_track) editor.ui->Option4->Select();
    editor.ui->Text7->setText(QString::fromStdString(GetParam().track));
    editor.ui->Text8->setText("36");
    editor.ui->Image3->Click();
    EXPECT_TRUE(editor.sound.played.empty());
    EXPECT_EQ(editor.dialogs.messages(),
              std::vector<std::string>{"No audio selected of Select individual audio for each frame is checked."});
    // When there is nothing to play, the frame count box keeps "36". Only a played track empties
    // it.
    EXPECT_EQ(Shown(editor.ui->Text8), "36");
}

INSTANTIATE_TEST_SUITE_P(Cases, NoTrack, ::testing::ValuesIn(kNoTracks), ByWhat());

// ---- the lock ----

TEST_F(AudioTest, TheLockDisablesTheAudioGroupAndUnlockingEnablesAllOfIt) {
    // Label5 and Line1 are arrays of controls. Every member of Label5 is listed here, and the
    // Line1 lines are checked separately by whether they are shown.
    const std::vector<QWidget*> group = {
        editor.ui->Option4, editor.ui->Option5, editor.ui->Command12, editor.ui->Text7,     editor.ui->Text8,
        editor.ui->Text10,  editor.ui->Text11,  editor.ui->Command13, editor.ui->Combo1,    editor.ui->Combo2,
        editor.ui->Combo3,  editor.ui->Image3,  editor.ui->Label4,    editor.ui->Label5[0], editor.ui->Label5[1]};
    // Image4 toggles the lock. The first click locks and the second unlocks.
    editor.ui->Image4->Click();
    EXPECT_TRUE(editor.form->editor().audioLocked());
    for (QWidget* w : group) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // isVisibleTo(form) checks the line's own shown state up to the window. This works here
    // because AudioTest never shows the window, so isVisible alone would be false for every line.
    for (QFrame* line : editor.ui->Line1) EXPECT_FALSE(line->isVisibleTo(editor.form.get()));
    // The end-program check box and the lock button itself stay usable while locked, so the user
    // can still unlock.
    EXPECT_TRUE(editor.ui->Check2->isEnabled());
    EXPECT_TRUE(editor.ui->Image4->isEnabled());

    editor.ui->Image4->Click();
    // Sound per frame is still chosen, yet the track's controls are enabled too.
    EXPECT_TRUE(editor.ui->Option5->isChecked());
    // Unlocking enables every control in the group, including Command12 and Text7, which Option5
    // alone would keep disabled.
    for (QWidget* w : group) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    for (QFrame* line : editor.ui->Line1) EXPECT_TRUE(line->isVisibleTo(editor.form.get()));
}

// The lock acts on the controls and lines the editor names for it, each one
// a control of the window, and leaves every other control as it was.
TEST_F(AudioTest, TheLockChangesTheControlsItNamesAndNoOther) {
    std::vector<std::string> locked;
    // The locked names come from the editor's own list of parts, mapped to widgets by
    // AudioGroupControl. A part with no widget stops the test here.
    for (const AudioGroupPart part : AudioGroupLockedParts()) {
        const QWidget* control = editor.form->AudioGroupControl(part);
        ASSERT_NE(control, nullptr);
        locked.push_back(control->objectName().toStdString());
    }
    std::vector<std::string> lines;
    for (const QFrame* line : editor.ui->Line1) lines.push_back(line->objectName().toStdString());
    // Every control's enabled and shown state is recorded, keyed by object name, so the later
    // comparison can pair each control with its state before the click.
    std::map<std::string, std::pair<bool, bool>> before;  // enabled, shown
    for (const QWidget* w : editor.form->controls())
        before[w->objectName().toStdString()] = {w->isEnabled(), w->isVisibleTo(editor.form.get())};

    editor.ui->Image4->Click();

    for (const std::string& name : locked) {
        const QWidget* w = editor.form->control(QString::fromStdString(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(w->isEnabled()) << name;
    }
    for (const std::string& name : lines) {
        const QWidget* w = editor.form->control(QString::fromStdString(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(w->isVisibleTo(editor.form.get())) << name;
    }
    for (const QWidget* w : editor.form->controls()) {
        const std::string name = w->objectName().toStdString();
        // Controls the lock names are skipped here, since they are checked above. Every other
        // control must come out exactly as it was recorded.
        if (std::find(locked.begin(), locked.end(), name) != locked.end()) continue;
        if (std::find(lines.begin(), lines.end(), name) != lines.end()) continue;
        EXPECT_EQ(std::make_pair(w->isEnabled(), w->isVisibleTo(editor.form.get())), before.at(name)) << name;
    }

    editor.ui->Image4->Click();
    // After unlocking, only the named controls and lines are checked again.
    for (const std::string& name : locked) EXPECT_TRUE(editor.form->control(QString::fromStdString(name))->isEnabled());
    for (const std::string& name : lines)
        EXPECT_TRUE(editor.form->control(QString::fromStdString(name))->isVisibleTo(editor.form.get()));
}

// ---- the program at the end ----

TEST_F(AudioTest, CheckingTheEndProgramTakesThePathAndClearingItKeepsIt) {
    editor.ui->Text14->setText("\\tools\\setup.exe");
    // Checking the box copies the path box into the story at that moment.
    editor.ui->Check2->setChecked(true);
    EXPECT_TRUE(editor.form->editor().story().RunAtEnd);
    EXPECT_EQ(editor.form->editor().story().RunAtEndProgram, "\\tools\\setup.exe");
    editor.ui->Text14->setText("\\tools\\other.exe");
    // Clearing the box changes only the flag. The path typed since then was never taken, so the
    // stored program stays the first one.
    editor.ui->Check2->setChecked(false);
    EXPECT_FALSE(editor.form->editor().story().RunAtEnd);
    EXPECT_EQ(editor.form->editor().story().RunAtEndProgram, "\\tools\\setup.exe");
}

TEST_F(AudioTest, LeavingThePathBoxTakesItsTextWhateverTheCheckBox) {
    ASSERT_FALSE(editor.ui->Check2->isChecked());
    editor.ui->Text14->setText("C:\\Games\\play.exe");
    // Typing alone stores nothing. The text is taken only when the box loses focus, and that
    // happens with the check box clear, so RunAtEnd stays false.
    EXPECT_EQ(editor.form->editor().story().RunAtEndProgram, "");
    LoseFocus(editor.ui->Text14);
    EXPECT_EQ(editor.form->editor().story().RunAtEndProgram, "C:\\Games\\play.exe");
    EXPECT_FALSE(editor.form->editor().story().RunAtEnd);
}

}  // namespace
}  // namespace lorvane::testing
