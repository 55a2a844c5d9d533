// Frame time, video size, the frame's sound, the story's audio track,
// Estimate Frames, the lock of the audio group and the end program.
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "Controls.h"
#include "FileOps.h"
#include "Form1.h"
#include "MediaImport.h"
#include "NewStory.h"
#include "Numbers.h"
#include "Paths.h"
#include "Timing.h"

namespace lorvane {

// ---- the frame's time and video size: numeric text by the leading-number rule ----

// Before the first frame is selected there is no frame to write to.

void Form1::Text3_Change() {
    if (CurrentFrame >= 1) story_.frame(CurrentFrame).Duration = NormalizeNumericText(Text3->text().toStdString());
}

void Form1::Text1_Change() {
    if (CurrentFrame >= 1) story_.frame(CurrentFrame).VideoWidth = NormalizeNumericText(Text1->text().toStdString());
}

void Form1::Text2_Change() {
    if (CurrentFrame >= 1) story_.frame(CurrentFrame).VideoHeight = NormalizeNumericText(Text2->text().toStdString());
}

// ---- the story's audio: one track, or a sound per frame ----

void Form1::Option4_Click() {
    Command12->setEnabled(true);
    Text7->setEnabled(true);
}

void Form1::Option5_Click() {
    Command12->setEnabled(false);
    Text7->setEnabled(false);
}

void Form1::Command12_Click() {
    const PickedFile picked = dialogs_.OpenFile(std::string(kOpenTitle), std::string(kSoundFilter),
                                                ResolvePath(SoundLibrary(AppFolder)));
    if (picked.cancelled()) return;
    const std::string name = StoryFileName(FileNameOf(picked.path));
    Text7->setText(QString::fromStdString(name));
    CopyFile(picked.path, StoryFolderPath(AppFolder, story_.Title) + "\\audio\\" + name);
    story_.FeatureAudioFile = name;
}

void Form1::Image3_Click() {
    if (!Text7->text().isEmpty() && !Option5->isChecked()) {
        SButton();
        dialogs_.Message("Please enter the duration of the Audio Clip using the selection boxes.");
        Text8->clear();
    } else {
        dialogs_.Message("No audio selected of Select individual audio for each frame is checked.");
    }
}

void Form1::SButton() {
    sound_.Play(ResolvePath(StoryFolderPath(AppFolder, story_.Title) + "\\audio\\" + story_.FeatureAudioFile));
}

// ---- the frame's own sound ----

void Form1::Check1_Click() {
    if (CurrentFrame < 1) return;
    FrameRecord& frame = story_.frame(CurrentFrame);
    if (Check1->isChecked()) {
        frame.HasSound = 1;
    } else {
        frame.HasSound = 0;
        frame.SoundFile.clear();
    }
}

void Form1::Command3_Click() {
    if (List1->count() == 0) {
        dialogs_.Message(std::string(kOpenOrCreateFirst));
        return;
    }
    const PickedFile picked = dialogs_.OpenFile(std::string(kOpenTitle), std::string(kSoundFilter),
                                                ResolvePath(SoundLibrary(AppFolder)));
    if (picked.cancelled()) return;
    const std::string name = StoryFileName(FileNameOf(picked.path));
    CopyFile(picked.path, StoryFolderPath(AppFolder, story_.Title) + "\\audio\\" + name);
    FrameRecord& frame = story_.frame(CurrentFrame);
    frame.HasSound = 1;
    frame.SoundFile = name;
    List1_Click();
}

// ---- Estimate Frames ----

void Form1::Command13_Click() {
    const FrameEstimate estimate =
        EstimateFrames(static_cast<std::int16_t>(Combo2->currentIndex()), static_cast<std::int16_t>(Combo3->currentIndex()),
                       static_cast<std::int16_t>(Combo1->currentIndex()), Text10->text().toStdString());
    Text8->setText(QString::fromStdString(estimate.frames));
    Text11->setText(QString::fromStdString(estimate.running_time));
}

// ---- the lock of the audio group: it follows Option5's enabled state ----

void Form1::Image4_Click() {
    const bool lock = Option5->isEnabled();
    for (const std::string& name : AudioGroupLockedControls())
        if (QWidget* w = control(QString::fromStdString(name))) w->setEnabled(!lock);
    for (const std::string& name : AudioGroupLines())
        if (QWidget* w = control(QString::fromStdString(name))) w->setVisible(!lock);
}

// ---- the program to run at the end ----

void Form1::Check2_Click() {
    if (Check2->isChecked()) {
        story_.RunAtEnd = true;
        story_.RunAtEndProgram = Text14->text().toStdString();
    } else {
        story_.RunAtEnd = false;
    }
}

void Form1::Text14_LostFocus() { story_.RunAtEndProgram = Text14->text().toStdString(); }

}  // namespace lorvane
