// The story buttons: NEW, OPEN, SAVE, reading a story file into the window,
// and closing the window with a story that is not saved.
#include <QCloseEvent>
#include <QLabel>

#include "Form1.h"

namespace lorvane {

void Form1::Command4_Click() {
    for (QLabel* progress : Label6) progress->hide();
    Redraw(editor_->New());
}

void Form1::Command5_MouseUp(int Button, int /*Shift*/, float /*X*/, float /*Y*/) {
    if (Button != 1) return;  // only the primary button opens a story
    for (QLabel* progress : Label6) progress->hide();
    Redraw(editor_->Open());
}

void Form1::Command6_Click() { SaveMemory(); }

bool Form1::SaveMemory() {
    setCursor(Qt::WaitCursor);
    const SaveReport report = editor_->Save();
    unsetCursor();
    if (!report.message.empty()) dialogs_.Message(report.message);
    ShowCaption();
    return report.status == SaveStatus::Saved;
}

StoryFileRead Form1::ReadConfiguration(const std::string& path) {
    Changes changes;
    const StoryFileRead read = editor_->ReadConfiguration(path, &changes);
    Redraw(changes);
    return read;
}

void Form1::closeEvent(QCloseEvent* event) {
    if (editor_->MayDropStory()) event->accept();
    else event->ignore();
    ShowCaption();
}

}  // namespace lorvane
