// Frame time, video size, the frame's sound, the story's audio track,
// Estimate Frames, the lock of the audio group and the end program.
#include <QComboBox>
#include <QFrame>
#include <QPushButton>

#include "Controls.h"
#include "Form1.h"
#include "Timing.h"

namespace lorvane {

// ---- the frame's time and video size: numeric text by the leading-number rule ----

void Form1::Text3_Change() { Redraw(editor_->SetDuration(Text3->text().toStdString())); }

void Form1::Text1_Change() { Redraw(editor_->SetVideoWidth(Text1->text().toStdString())); }

void Form1::Text2_Change() { Redraw(editor_->SetVideoHeight(Text2->text().toStdString())); }

// ---- the story's audio: one track, or a sound per frame ----

void Form1::Option4_Click() { Redraw(editor_->SetAudioPerFrame(false)); }

void Form1::Option5_Click() { Redraw(editor_->SetAudioPerFrame(true)); }

void Form1::Command12_Click() { Redraw(editor_->PickFeatureAudio()); }

void Form1::Image3_Click() {
    if (editor_->PlayAudioClip(Text7->text().toStdString())) Text8->clear();
}

// ---- the frame's own sound ----

void Form1::Check1_Click() { Redraw(editor_->SetSoundBox(Check1->isChecked())); }

void Form1::Command3_Click() { Redraw(editor_->PickSound()); }

// ---- Estimate Frames and its lists ----

void Form1::Command13_Click() {
    const FrameEstimate estimate = editor_->Estimate(Text10->text().toStdString());
    Text8->setText(QString::fromStdString(estimate.frames));
    Text11->setText(QString::fromStdString(estimate.running_time));
}

void Form1::Combo2_Click() { Redraw(editor_->SetClipMinutes(Combo2->currentIndex())); }

void Form1::Combo3_Click() { Redraw(editor_->SetClipSeconds(Combo3->currentIndex())); }

void Form1::Combo1_Click() { Redraw(editor_->SetFrameSeconds(Combo1->currentIndex())); }

// ---- the lock of the audio group: the story editor's, shown here ----

void Form1::Image4_Click() { Redraw(editor_->ToggleAudioLock()); }

QWidget* Form1::AudioGroupControl(AudioGroupPart part) const {
    switch (part) {
        case AudioGroupPart::OneTrackOption: return Option4;
        case AudioGroupPart::PerFrameOption: return Option5;
        case AudioGroupPart::TrackPicker: return Command12;
        case AudioGroupPart::TrackBox: return Text7;
        case AudioGroupPart::FillingFramesBox: return Text8;
        case AudioGroupPart::PlannedFramesBox: return Text10;
        case AudioGroupPart::RunningTimeBox: return Text11;
        case AudioGroupPart::EstimateButton: return Command13;
        case AudioGroupPart::FrameSecondsList: return Combo1;
        case AudioGroupPart::ClipMinutesList: return Combo2;
        case AudioGroupPart::ClipSecondsList: return Combo3;
        case AudioGroupPart::PlayTrackButton: return Image3;
        case AudioGroupPart::FrameDurationLabel: return Label4;
        case AudioGroupPart::MinutesLabel: return Label5[0];
        case AudioGroupPart::SecondsLabel: return Label5[1];
    }
    return nullptr;
}

void Form1::ShowAudioLock() {
    const AudioGroupLockView view = AudioGroupUnderLock(editor_->audioLocked());
    for (AudioGroupPart part : AudioGroupLockedParts())
        if (QWidget* control = AudioGroupControl(part)) control->setEnabled(view.parts_enabled);
    for (QFrame* line : Line1) line->setVisible(view.lines_shown);
}

// ---- the program to run at the end ----

void Form1::Check2_Click() { Redraw(editor_->SetRunAtEnd(Check2->isChecked(), Text14->text().toStdString())); }

void Form1::Text14_LostFocus() { Redraw(editor_->SetEndProgram(Text14->text().toStdString())); }

}  // namespace lorvane
