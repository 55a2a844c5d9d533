// The story buttons: NEW, OPEN, SAVE, and reading a story file into the window.
#include <QComboBox>
#include <QListWidget>

#include "Controls.h"
#include "EditorStory.h"
#include "Form1.h"
#include "Paths.h"

namespace lorvane {

void Form1::Command4_Click() {}

void Form1::GetIntroBackground() {}

void Form1::SetupNewFrames() {}

void Form1::Command5_MouseUp(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}

void Form1::Command6_Click() {
    setCursor(Qt::WaitCursor);
    // The story settings that live in the controls.
    StoryDocument saving = story_;
    saving.AudioPerFrame = Option5->isChecked();
    saving.ClipMinutesIndex = static_cast<std::int16_t>(Combo2->currentIndex());
    saving.ClipSecondsIndex = static_cast<std::int16_t>(Combo3->currentIndex());
    saving.FrameSecondsIndex = static_cast<std::int16_t>(Combo1->currentIndex());
    const SaveReport report = SaveStory(saving, List1->count(), AppFolder);
    unsetCursor();
    if (!report.message.empty()) dialogs_.Message(report.message);
}

StoryFileRead Form1::ReadConfiguration(const std::string& path) {
    const StoryFileRead read = LoadStoryFile(ResolvePath(path));
    const StoryFileReach reach = ReachOf(read);
    TakeInRead(read, story_);
    const StoryDocument& in = read.story;
    if (WasRead(reach, HeaderItem::AudioPerFrame)) (in.AudioPerFrame ? Option5 : Option4)->Select();
    auto select = [](QComboBox* list, int stored_index) {
        list->setCurrentIndex(ListSelectionFor(stored_index, list->count()));
    };
    if (WasRead(reach, HeaderItem::ClipMinutesIndex)) select(Combo2, in.ClipMinutesIndex);
    if (WasRead(reach, HeaderItem::ClipSecondsIndex)) select(Combo3, in.ClipSecondsIndex);
    if (WasRead(reach, HeaderItem::FrameSecondsIndex)) select(Combo1, in.FrameSecondsIndex);
    for (int n = 1; n <= reach.frames; ++n) List1->addItem(QString::fromStdString(in.frame(n).Name));
    if (read.ok && Option4->isChecked()) Text7->setText(QString::fromStdString(story_.FeatureAudioFile));
    return read;
}

}  // namespace lorvane
