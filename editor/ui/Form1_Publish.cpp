// The check before publishing, Save Test and Prep CD. What they ask, do and
// tell is the publishing library's (PublishFlow.h); the handlers start it,
// run the copies (and Prep CD's conversion of the videos for web browsers)
// on a worker thread (QtConcurrent) and return to the event
// loop: the window keeps painting, shows the captions in Label6(0) with a
// progress bar beside them, and keeps the user from starting another action
// or closing the window until the worker's end is reported (QFutureWatcher);
// then it shows what the step returned.
#include <QCloseEvent>
#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>

#include "Controls.h"
#include "Form1.h"
#include "IntegrityCheck.h"
#include "PrepCd.h"
#include "PublishFlow.h"
#include "SaveTest.h"
#include "WebVideo.h"

namespace lorvane {

namespace {

// The progress bar's place, in twips: at the right end of Label6(0)'s row,
// where no caption reaches.
constexpr double kBarLeft = 7515;
constexpr double kBarTop = 10380;
constexpr double kBarWidth = 3600;
constexpr double kBarHeight = 225;

// The worker's captions and progress, handed to the window's thread in the
// order they come; each caption is painted as it arrives. The window outlives
// the worker (it waits for it), so the controls are there when they arrive.
CaptionCallback ShowCaptionIn(QLabel* label) {
    return [label](const std::string& caption) {
        QMetaObject::invokeMethod(
            label,
            [label, text = QString::fromStdString(caption)] {
                label->setText(text);
                label->show();
                label->repaint();
            },
            Qt::QueuedConnection);
    };
}

ProgressCallback ShowProgressIn(QProgressBar* bar) {
    return [bar](std::uint64_t done, std::uint64_t total) {
        QMetaObject::invokeMethod(
            bar,
            [bar, done, total] {
                bar->setValue(total == 0 ? bar->maximum() : static_cast<int>(done * 1000 / total));
                bar->show();
            },
            Qt::QueuedConnection);
    };
}

}  // namespace

// While Save Test or Prep CD runs: every control of the window but the
// progress labels and bar is disabled (a click meanwhile does nothing), and
// closing the window is refused until the step has ended. Restores what it changed.
class Form1::PublishingBusy : public QObject {
public:
    PublishingBusy(QWidget& window, std::initializer_list<QWidget*> keep) : window_(window) {
        for (QObject* child : window.children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || widget->isWindow() || !widget->isEnabled() ||
                std::find(keep.begin(), keep.end(), widget) != keep.end())
                continue;
            widget->setEnabled(false);
            disabled_.push_back(widget);
        }
        window_.installEventFilter(this);
        window_.setCursor(Qt::WaitCursor);
    }
    ~PublishingBusy() override {
        window_.removeEventFilter(this);
        window_.unsetCursor();
        for (const QPointer<QWidget>& widget : disabled_)
            if (widget) widget->setEnabled(true);
    }
    PublishingBusy(const PublishingBusy&) = delete;
    PublishingBusy& operator=(const PublishingBusy&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QWidget& window_;
    std::vector<QPointer<QWidget>> disabled_;
};

bool Form1::publishing() const { return busy_ != nullptr; }

QProgressBar* Form1::StartPublishing(bool caption_at_once) {
    if (!publishingBar_) {
        publishingBar_ = new QProgressBar(this);
        publishingBar_->setObjectName(QStringLiteral("ProgressBar1"));
        publishingBar_->setRange(0, 1000);
        publishingBar_->setTextVisible(false);
    }
    publishingBar_->setGeometry(PixelsX(kBarLeft), PixelsY(kBarTop), PixelsX(kBarWidth), PixelsY(kBarHeight));
    publishingBar_->setValue(0);
    busy_ =
        std::make_unique<PublishingBusy>(*this, std::initializer_list<QWidget*>{Label6[0], Label6[1], publishingBar_});
    // Otherwise Label6(0) appears with the first caption the steps send.
    if (caption_at_once) {
        Label6[0]->show();
        Label6[0]->repaint();
    }
    return publishingBar_;
}

void Form1::EndPublishing() {
    if (publishingBar_) publishingBar_->hide();
    busy_.reset();
    emit PublishingFinished();
}

std::int16_t Form1::VerifyMemoryIntegrity() {
    const StoryDocument& story = editor_->story();
    return lorvane::VerifyMemoryIntegrity(story, !story.AudioPerFrame, dialogs_);
}

void Form1::Command9_Click() {
    if (publishing()) return;
    const PublishStart start = AskSaveTest(editor_->story(), !editor_->frameList().empty(), dialogs_);
    if (!start.go) return;
    QProgressBar* bar = StartPublishing(start.caption_at_once);
    if (!SaveMemory()) {
        EndSaveTest(false, {});
        return;
    }
    setCursor(Qt::WaitCursor);
    auto* watcher = new QFutureWatcher<std::vector<FileProblem>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        EndSaveTest(true, watcher->result());
        watcher->deleteLater();
    });
    const QFuture<std::vector<FileProblem>> work =
        QtConcurrent::run(publishingThread_.get(),
                          [story = editor_->story(), app = AppFolder, caption = ShowCaptionIn(Label6[0]),
                           progress = ShowProgressIn(bar)] { return RunSaveTestSteps(story, app, caption, progress); });
    watcher->setFuture(work);
}

void Form1::EndSaveTest(bool saved, const std::vector<FileProblem>& problems) {
    EndPublishing();
    const PublishEnd end = FinishSaveTest(saved, problems, AppFolder, starter_);
    if (!end.message.empty()) dialogs_.Message(end.message);
    Label6[0]->hide();
    Label6[0]->setText(QString::fromStdString(end.caption));
    Label6[0]->repaint();
}

void Form1::Command7_Click() {
    if (publishing()) return;
    const PublishStart start = AskPrepCd(editor_->Modified(), dialogs_, [this] { return SaveMemory(); });
    if (!start.go) return;
    QProgressBar* bar = StartPublishing(start.caption_at_once);
    auto* watcher = new QFutureWatcher<PrepCdResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        EndPrepCd(watcher->result());
        watcher->deleteLater();
    });
    const QFuture<PrepCdResult> work = QtConcurrent::run(
        publishingThread_.get(), [story = editor_->story(), app = AppFolder, screen = ScreenFigures(screen_),
                                  caption = ShowCaptionIn(Label6[0]), progress = ShowProgressIn(bar)] {
            return RunPrepCdSteps(story, app, screen, caption, progress, video_export::ConvertVideoForWeb);
        });
    watcher->setFuture(work);
}

void Form1::EndPrepCd(const PrepCdResult& result) {
    EndPublishing();
    const PublishEnd end = FinishPrepCd(result);
    Label6[0]->hide();
    // The status line tells where complete CD files are; an earlier run's goes.
    if (!end.status.empty()) Label6[1]->setText(QString::fromStdString(end.status));
    Label6[1]->setVisible(!end.status.empty());
    if (!end.message.empty()) dialogs_.Message(end.message);
}

}  // namespace lorvane
