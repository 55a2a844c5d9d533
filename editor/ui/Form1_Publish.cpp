// The check before publishing, Save Test and Prep CD. The steps themselves
// are the publishing library's; the handlers ask, show the captions in
// Label6(0), keep the window painted during the copies with a progress bar
// beside the caption, and keep the user from starting another action meanwhile.
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Controls.h"
#include "Form1.h"
#include "IntegrityCheck.h"
#include "PrepCd.h"
#include "PublishPaths.h"
#include "Paths.h"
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

// While Save Test or Prep CD runs: every control of the window but the
// progress labels and bar is disabled (a click meanwhile does nothing), and
// closing the window waits until the step has ended. Restores what it changed.
class PublishingBusy : public QObject {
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
    }
    ~PublishingBusy() override {
        window_.removeEventFilter(this);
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

CaptionCallback ShowCaptionIn(QLabel* label) {
    return [label](const std::string& caption) {
        label->setText(QString::fromStdString(caption));
        label->repaint();
        QCoreApplication::processEvents();
    };
}

ProgressCallback ShowProgressIn(QProgressBar* bar) {
    return [bar](std::uint64_t done, std::uint64_t total) {
        bar->setValue(total == 0 ? bar->maximum() : static_cast<int>(done * 1000 / total));
        bar->show();
        QCoreApplication::processEvents();
    };
}

}  // namespace

std::int16_t Form1::VerifyMemoryIntegrity() {
    const StoryDocument& story = editor_->story();
    return lorvane::VerifyMemoryIntegrity(story, !story.AudioPerFrame, dialogs_);
}

void Form1::Command9_Click() {
    if (VerifyMemoryIntegrity() != 0) return;
    if (!dialogs_.AskYesNo(publish_text::kSaveTestQuestion)) return;
    if (editor_->frameList().empty()) {
        dialogs_.Message(publish_text::kNothingToTest);
        return;
    }
    const QRect bar_place(PixelsX(kBarLeft), PixelsY(kBarTop), PixelsX(kBarWidth), PixelsY(kBarHeight));
    QProgressBar* bar = ProgressBesideCaption(*this, bar_place);
    bool saved = false;
    std::vector<FileProblem> problems;
    {
        const PublishingBusy busy(*this, {Label6[0], Label6[1], bar});
        setCursor(Qt::WaitCursor);
        Label6[0]->show();
        Label6[0]->repaint();
        QCoreApplication::processEvents();
        // A story that could not be saved is not tested: the test folder and
        // the test player would show the previous save. SAVE has told why.
        saved = SaveMemory();
        if (saved) {
            setCursor(Qt::WaitCursor);
            problems = RunSaveTestSteps(editor_->story(), AppFolder, ShowCaptionIn(Label6[0]), ShowProgressIn(bar));
        }
        bar->hide();
        unsetCursor();
    }
    if (saved) StartTestPlayer(problems);
    unsetCursor();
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
    if (!std::filesystem::is_regular_file(proofplay, ec))
        dialogs_.Message(TestPlayerMissingMessage(proofplay));
    else if (!starter_.Start(proofplay))
        dialogs_.Message(TestPlayerNotStartedMessage(proofplay));
}

void Form1::Command7_Click() {
    if (!dialogs_.AskYesNo(publish_text::kPrepCdQuestion)) return;
    // The disc gets the story file of the last save: offer to save first.
    // A save that fails stops Prep CD: the user asked for the story as it is now.
    if (StoryDiffersFromSavedFile(editor_->story(), AppFolder) &&
        dialogs_.AskYesNo(publish_text::kSaveBeforeCdQuestion) && !SaveMemory())
        return;
    const QRect bar_place(PixelsX(kBarLeft), PixelsY(kBarTop), PixelsX(kBarWidth), PixelsY(kBarHeight));
    QProgressBar* bar = ProgressBesideCaption(*this, bar_place);
    PrepCdResult result;
    {
        const PublishingBusy busy(*this, {Label6[0], Label6[1], bar});
        Label6[0]->show();
        setCursor(Qt::WaitCursor);
        result = RunPrepCdSteps(editor_->story(), AppFolder, screen_, ShowCaptionIn(Label6[0]), ShowProgressIn(bar));
        bar->hide();
    }
    unsetCursor();
    Label6[0]->hide();
    if (!result.completion_caption.empty()) {
        Label6[1]->setText(QString::fromStdString(result.completion_caption));
        Label6[1]->show();
    }
    if (!result.message.empty()) dialogs_.Message(result.message);
}

}  // namespace lorvane
