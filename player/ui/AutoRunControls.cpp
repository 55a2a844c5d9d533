// AutoRun: the four small buttons, their keys, the final page and the end.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

#include "AutoRun.h"
#include "PlayerEnd.h"
#include "PlayerPaths.h"

namespace lorvane::player {

// The coming frame has changed, so the decode ahead, the prepared video and the coming sound's cue
// are all redone for it.
void AutoRun::Command4_Click() {
    sequencer_.Previous();
    PrefetchComingFrame();  // and the coming frame's sound
}

void AutoRun::Command3_Click() {
    sequencer_.Next();
    PrefetchComingFrame();
}

// Resuming restarts Timer1 on the grid and pausing stops it; the coming sound is then re-cued or
// dropped, since its time depends on whether play goes on.
void AutoRun::Command6_Click() {
    sequencer_.PauseResume();
    if (sequencer_.TimerEnabled()) StartTimer1();
    else Timer1.stop();
    CueComingSound();
}

// Timer1 stops before the sequencer decides, so no tick can land while the final page is shown.
void AutoRun::Command5_Click() {
    Timer1.stop();
    if (sequencer_.Stop()) ShowFinalFrame();
}

// The page is placed in screen pixels, but the close button in twips from the window size (width
// times TwipsPerPixelX); raise keeps it above the page view.
void AutoRun::ShowFinalFrame() {
    for (QPushButton* button : {Command3, Command4, Command5, Command6}) button->hide();
    Timer1.stop();
    CueComingSound();  // no frame is coming: a cue waiting is dropped
    Image1->hide();
    Image2->hide();
    const std::string page = FinalPagePath(start_);
    WebBrowser1->Navigate(page);
    Place(WebBrowser1, show::FinalPagePlace(static_cast<int>(screen_.ScreenWidthPixels),
                                            static_cast<int>(screen_.ScreenHeightPixels)));
    WebBrowser1->show();
    Place(Command2, CloseButtonPlace(width() * screen_.TwipsPerPixelX, height() * screen_.TwipsPerPixelY));
    Command2->show();
    Command2->raise();
    services_.trace.Line("final " + page);
    emit FinalPageShown();
}

// The program start and the message come before the window hides and Ended is emitted.
void AutoRun::Command2_Click() {
    const CloseAction action = DecideClose(start_, story_);
    // A program that is missing or cannot be started is passed over.
    if (!action.program_to_start.empty()) services_.starter.Start(action.program_to_start);
    if (!action.message.empty()) {
        services_.trace.Line("message " + action.message);
        services_.dialogs.Message(action.message);
    }
    services_.trace.Line("close");
    Timer1.stop();
    hide();
    emit Ended();
}

// Once the show is Finished, every key goes to QWidget; before that, Right/PageDown, Left/PageUp,
// Space and Escape act as the four buttons.
void AutoRun::keyPressEvent(QKeyEvent* event) {
    if (sequencer_.State() == PlayState::Finished) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_PageDown: Command3_Click(); break;
        case Qt::Key_Left:
        case Qt::Key_PageUp: Command4_Click(); break;
        case Qt::Key_Space: Command6_Click(); break;
        case Qt::Key_Escape: Command5_Click(); break;
        default: QWidget::keyPressEvent(event);
    }
}

bool AutoRun::eventFilter(QObject* watched, QEvent* event) {
    // Only moves and presses count as activity; the event is never consumed, so the watched widget
    // still gets it.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) PointerMoved();
    return QWidget::eventFilter(watched, event);
}

// pointer_hidden_ pairs each restoreOverrideCursor with the one setOverrideCursor in
// PointerRested, keeping the override cursor stack balanced.
void AutoRun::PointerMoved() {
    if (pointer_hidden_) {
        QGuiApplication::restoreOverrideCursor();
        pointer_hidden_ = false;
    }
    if (isVisible()) pointer_rest_.start();
}

void AutoRun::PointerRested() {
    if (pointer_hidden_ || !isVisible()) return;
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    pointer_hidden_ = true;
}

}  // namespace lorvane::player
