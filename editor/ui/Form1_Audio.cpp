// Frame time, video size, the frame's sound, the story's audio track,
// Estimate Frames, the lock of the audio group and the end program.
#include <QComboBox>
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

void Form1::SButton() { editor_->SButton(); }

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

// ---- the lock of the audio group: it follows Option5's enabled state ----

void Form1::Image4_Click() {
    const bool lock = Option5->isEnabled();
    for (const std::string& name : AudioGroupLockedControls())
        if (QWidget* w = control(QString::fromStdString(name))) w->setEnabled(!lock);
    for (const std::string& name : AudioGroupLines())
        if (QWidget* w = control(QString::fromStdString(name))) w->setVisible(!lock);
}

// ---- the program to run at the end ----

void Form1::Check2_Click() { Redraw(editor_->SetRunAtEnd(Check2->isChecked(), Text14->text().toStdString())); }

void Form1::Text14_LostFocus() { Redraw(editor_->SetEndProgram(Text14->text().toStdString())); }

}  // namespace lorvane
