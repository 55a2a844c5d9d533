// Export Video: the story in memory as a video file. The file name and the
// size are asked first; the video is then made on a worker thread while a
// progress dialog with a Cancel button shows over the window, which stays
// painted and takes no input meanwhile.
#include <QDir>
#include <QFutureWatcher>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPromise>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <memory>

#include "ExportPlan.h"
#include "Form1.h"
#include "MediaImport.h"
#include "Paths.h"
#include "VideoExport.h"

namespace lorvane {

namespace {

using video_export::ExportOutcome;
using video_export::ExportPlan;
using video_export::ExportResult;

constexpr const char* kExportTitle = "Export Video";
constexpr const char* kExportFilter = "MP4 video (*.mp4)|*.mp4";
constexpr const char* kSizePrompt = "Size of the video:";

// What the size list shows, in the order of OfferedSizes().
std::vector<std::string> SizeItems() { return {"1920 x 1080 (Full HD)", "1280 x 720 (HD)"}; }

// The story's title and ".mp4" in the user's videos folder (or home).
std::string ProposedPath(const std::string& title) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    return QDir(folder).filePath(QString::fromStdString(title) + ".mp4").toStdString();
}

QString ProgressText(const std::string& title, int frame, int frames) {
    return QString::fromUtf8("Exporting \"%1\": frame %2 of %3")
        .arg(QString::fromStdString(title))
        .arg(frame)
        .arg(frames);
}

// One export under way: the worker, its progress dialog, and the watcher that
// brings the worker's progress and result to the window's thread. A child of
// the window that deletes itself when the export has ended; when the window
// goes first, the export is cancelled and waited for.
class ExportRun : public QObject {
public:
    ExportRun(QWidget& window, ExportPlan plan, std::string target, std::string title, int frames,
              std::function<void(const ExportResult&)> ended)
        : QObject(&window), cancel_(std::make_shared<std::atomic<bool>>(false)), ended_(std::move(ended)) {
        setObjectName(QStringLiteral("ExportRun"));
        const auto total = static_cast<int>(plan.total_pictures);
        dialog_ = new QProgressDialog(ProgressText(title, 1, frames), QStringLiteral("Cancel"), 0, total, &window);
        dialog_->setObjectName(QStringLiteral("ExportProgress"));
        dialog_->setWindowTitle(QString::fromUtf8(kExportTitle));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setValue(0);
        dialog_->show();
        connect(dialog_, &QProgressDialog::canceled, this, [this] {
            cancel_->store(true);
            dialog_->setLabelText(QStringLiteral("Cancelling..."));
        });

        connect(&watcher_, &QFutureWatcher<ExportResult>::progressValueChanged, dialog_,
                [this](int value) { dialog_->setValue(value); });
        connect(&watcher_, &QFutureWatcher<ExportResult>::progressTextChanged, dialog_, [this](const QString& text) {
            if (!cancel_->load()) dialog_->setLabelText(text);
        });
        connect(&watcher_, &QFutureWatcher<ExportResult>::finished, this, [this] {
            const ExportResult result = watcher_.future().resultCount() > 0 ? watcher_.result() : ExportResult{};
            dialog_->hide();
            dialog_->deleteLater();
            deleteLater();
            ended_(result);
        });

        const std::shared_ptr<std::atomic<bool>> cancel = cancel_;
        watcher_.setFuture(
            QtConcurrent::run([plan = std::move(plan), target = std::move(target), title = std::move(title), frames,
                               cancel](QPromise<ExportResult>& promise) {
                promise.setProgressRange(0, static_cast<int>(plan.total_pictures));
                video_export::ExportCallbacks callbacks;
                int shown_frame = 0;
                callbacks.progress = [&](std::int64_t done, std::int64_t, int frame) {
                    if (frame != shown_frame) {
                        shown_frame = frame;
                        promise.setProgressValueAndText(static_cast<int>(done), ProgressText(title, frame, frames));
                    } else {
                        promise.setProgressValue(static_cast<int>(done));
                    }
                };
                callbacks.cancelled = [cancel] { return cancel->load(); };
                promise.addResult(video_export::ExportVideo(plan, target, callbacks));
            }));
    }

    ~ExportRun() override {
        cancel_->store(true);
        watcher_.waitForFinished();
    }

private:
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::function<void(const ExportResult&)> ended_;
    QProgressDialog* dialog_ = nullptr;
    QFutureWatcher<ExportResult> watcher_;
};

}  // namespace

void Form1::Command18_Click() {
    if (List1->count() == 0) {
        dialogs_.Message(std::string(kOpenOrCreateFirst));
        return;
    }
    if (findChild<QObject*>(QStringLiteral("ExportRun"), Qt::FindDirectChildrenOnly)) return;  // one at a time
    const StoryDocument story = editor_->story();
    const PickedFile target = dialogs_.SaveFile(kExportTitle, kExportFilter, ProposedPath(story.Title));
    if (target.cancelled()) return;
    const std::vector<std::string> sizes = video_export::OfferedSizes();
    const std::optional<int> size = dialogs_.Choose(kSizePrompt, SizeItems(), 0);
    if (!size || *size < 0 || *size >= static_cast<int>(sizes.size())) return;

    const auto settings = video_export::ParseSize(sizes[static_cast<std::size_t>(*size)]);
    ExportPlan plan = video_export::PlanExport(story, editor_->folders().story, *settings);
    if (!plan.missing.empty()) {
        dialogs_.Message("The video cannot be made: these files of the Memory are missing:\n" +
                         video_export::DescribeMissing(plan.missing));
        return;
    }
    Label6[1]->hide();
    new ExportRun(
        *this, std::move(plan), target.path, story.Title, story.FrameCount,
        [this, path = target.path](const ExportResult& result) {
            if (result.outcome == ExportOutcome::Failed) {
                dialogs_.Message(result.message.empty() ? std::string("The video could not be made.") : result.message);
                return;
            }
            const std::string caption = result.outcome == ExportOutcome::Done
                                            ? "Export Video complete: " + path
                                            : std::string("Export Video cancelled; no file was written.");
            Label6[1]->setText(QString::fromStdString(caption));
            Label6[1]->show();
        });
}

}  // namespace lorvane
