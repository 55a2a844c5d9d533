// The check before publishing, Save Test and Prep CD. The steps themselves
// are the publishing library's; the handlers ask, then run the copies on a
// worker thread (QtConcurrent) and return to the event loop: the window keeps
// painting, shows the captions in Label6(0) with a progress bar beside them,
// and keeps the user from starting another action or closing the window
// until the worker's end is reported (QFutureWatcher).
#include <QCloseEvent>
#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "Controls.h"
#include "Form1.h"
#include "IntegrityCheck.h"
#include "Paths.h"
#include "PrepCd.h"
#include "PublishPaths.h"
#include "PublishTexts.h"
#include "SaveTest.h"
#include "StoryChanges.h"

namespace lorvane {

namespace {

// The progress bar's place, in twips: at the right end of Label6(0)'s row,
// where no caption reaches.
constexpr double kBarLeft = 7515;
constexpr double kBarTop = 10380;
constexpr double kBarWidth = 3600;
constexpr double kBarHeight = 225;

// The progress bar beside Label6(0), made the first time it is needed.
QProgressBar* ProgressBesideCaption(QWidget& window, const QRect& geometry) {
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"), Qt::FindDirectChildrenOnly);
    if (!bar) {
        bar = new QProgressBar(&window);
        bar->setObjectName(QStringLiteral("ProgressBar1"));
        bar->setRange(0, 1000);
        bar->setTextVisible(false);
    }
    bar->setGeometry(geometry);
    bar->setValue(0);
    return bar;
}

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

// The screen's figures as they were when Prep CD started, for the worker,
// which must not ask the window system itself.
class ScreenAtStart : public ScreenMetrics {
public:
    explicit ScreenAtStart(const ScreenMetrics& screen)
        : dpi_x_(screen.LogicalDpiX()),
          dpi_y_(screen.LogicalDpiY()),
          width_(screen.WidthPixels()),
          height_(screen.HeightPixels()) {}
    int LogicalDpiX() const override { return dpi_x_; }
    int LogicalDpiY() const override { return dpi_y_; }
    int WidthPixels() const override { return width_; }
    int HeightPixels() const override { return height_; }

private:
    int dpi_x_, dpi_y_, width_, height_;
};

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

QProgressBar* Form1::StartPublishing(bool show_caption) {
    const QRect bar_place(PixelsX(kBarLeft), PixelsY(kBarTop), PixelsX(kBarWidth), PixelsY(kBarHeight));
    QProgressBar* bar = ProgressBesideCaption(*this, bar_place);
    busy_ = std::make_unique<PublishingBusy>(*this, std::initializer_list<QWidget*>{Label6[0], Label6[1], bar});
    // Otherwise Label6(0) appears with the first caption the steps send.
    if (show_caption) {
        Label6[0]->show();
        Label6[0]->repaint();
    }
    return bar;
}

void Form1::EndPublishing() {
    if (auto* bar = findChild<QProgressBar*>(QStringLiteral("ProgressBar1"), Qt::FindDirectChildrenOnly)) bar->hide();
    busy_.reset();
    emit PublishingFinished();
}

std::int16_t Form1::VerifyMemoryIntegrity() {
    const StoryDocument& story = editor_->story();
    return lorvane::VerifyMemoryIntegrity(story, !story.AudioPerFrame, dialogs_);
}

void Form1::Command9_Click() {
    if (publishing()) return;
    if (VerifyMemoryIntegrity() != 0) return;
    if (!dialogs_.AskYesNo(publish_text::kSaveTestQuestion)) return;
    if (editor_->frameList().empty()) {
        dialogs_.Message(publish_text::kNothingToTest);
        return;
    }
    QProgressBar* bar = StartPublishing(true);  // "Compiling" while the story is saved
    // A story that could not be saved is not tested: the test folder and the
    // test player would show the previous save. SAVE has told why.
    if (!SaveMemory()) {
        EndSaveTest({}, false);
        return;
    }
    setCursor(Qt::WaitCursor);
    auto* watcher = new QFutureWatcher<std::vector<FileProblem>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        EndSaveTest(watcher->result(), true);
        watcher->deleteLater();
    });
    const QFuture<std::vector<FileProblem>> work =
        QtConcurrent::run(publishingThread_.get(),
                          [story = editor_->story(), app = AppFolder, caption = ShowCaptionIn(Label6[0]),
                           progress = ShowProgressIn(bar)] { return RunSaveTestSteps(story, app, caption, progress); });
    watcher->setFuture(work);
}

void Form1::EndSaveTest(const std::vector<FileProblem>& problems, bool saved) {
    EndPublishing();
    if (saved) StartTestPlayer(problems);
    Label6[0]->hide();
    Label6[0]->setText(QString::fromUtf8(publish_text::kCompiling));
    Label6[0]->repaint();
}

void Form1::StartTestPlayer(const std::vector<FileProblem>& problems) {
    if (!problems.empty()) {
        dialogs_.Message(IncompleteTestFolderMessage(ResolvePath(TestFolderPath(AppFolder)), problems));
        return;
    }
    const std::string proofplay = TestPlayerPath(AppFolder);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(proofplay, ec)) dialogs_.Message(TestPlayerMissingMessage(proofplay));
    else if (!starter_.Start(proofplay)) dialogs_.Message(TestPlayerNotStartedMessage(proofplay));
}

void Form1::Command7_Click() {
    if (publishing()) return;
    if (!dialogs_.AskYesNo(publish_text::kPrepCdQuestion)) return;
    // The disc gets the story file of the last save: offer to save first.
    // A save that fails stops Prep CD: the user asked for the story as it is now.
    if (StoryDiffersFromSavedFile(editor_->story(), AppFolder) &&
        dialogs_.AskYesNo(publish_text::kSaveBeforeCdQuestion) && !SaveMemory())
        return;
    QProgressBar* bar = StartPublishing(false);
    auto* watcher = new QFutureWatcher<PrepCdResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        EndPrepCd(watcher->result());
        watcher->deleteLater();
    });
    const QFuture<PrepCdResult> work =
        QtConcurrent::run(publishingThread_.get(),
                          [story = editor_->story(), app = AppFolder, screen = std::make_shared<ScreenAtStart>(screen_),
                           caption = ShowCaptionIn(Label6[0]), progress = ShowProgressIn(bar)] {
                              return RunPrepCdSteps(story, app, *screen, caption, progress);
                          });
    watcher->setFuture(work);
}

void Form1::EndPrepCd(const PrepCdResult& result) {
    EndPublishing();
    Label6[0]->hide();
    if (!result.completion_caption.empty()) {
        Label6[1]->setText(QString::fromStdString(result.completion_caption));
        Label6[1]->show();
    }
    if (!result.outcome) dialogs_.Message(result.outcome.message());
}

}  // namespace lorvane
