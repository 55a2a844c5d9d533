// Export Video: the story in memory as a video file. What is asked, made and
// told is the export's own (ExportFlow.h); the window starts it, makes the
// video on a worker thread while a progress dialog with a Cancel button shows
// over the window, which stays painted and takes no input meanwhile, and shows
// what the export returned.
#include <QDir>
#include <QFutureWatcher>
#include <QLabel>
#include <QProgressDialog>
#include <QPromise>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <memory>

#include "ExportFlow.h"
#include "Form1.h"

namespace lorvane {

namespace {

using video_export::ExportResult;
using video_export::ExportStart;

// The user's videos folder (or home), where the file is proposed.
std::string VideosFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    return folder.toStdString();
}

// One export under way: the worker, its progress dialog, and the watcher that
// brings the worker's progress and result to the window's thread. A child of
// the window that deletes itself when the export has ended; when the window
// goes first, the export is cancelled and waited for.
class ExportRun : public QObject {
public:
    ExportRun(QWidget& window, ExportStart start, std::function<void(const ExportResult&)> ended)
        : QObject(&window), cancel_(std::make_shared<std::atomic<bool>>(false)), ended_(std::move(ended)) {
        setObjectName(QStringLiteral("ExportRun"));
        const auto total = static_cast<int>(start.plan->total_pictures);
        dialog_ =
            new QProgressDialog(QString::fromStdString(video_export::ExportProgressText(start.title, 1, start.frames)),
                                QStringLiteral("Cancel"), 0, total, &window);
        dialog_->setObjectName(QStringLiteral("ExportProgress"));
        dialog_->setWindowTitle(QString::fromUtf8(video_export::kExportTitle));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setValue(0);
        dialog_->show();
        connect(dialog_, &QProgressDialog::canceled, this, [this] {
            cancel_->store(true);
            dialog_->setLabelText(QString::fromUtf8(video_export::kCancellingText));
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
            QtConcurrent::run([start = std::move(start), total, cancel](QPromise<ExportResult>& promise) {
                promise.setProgressRange(0, total);
                const auto progress = [&promise](std::int64_t done, const std::string& text) {
                    if (text.empty()) promise.setProgressValue(static_cast<int>(done));
                    else promise.setProgressValueAndText(static_cast<int>(done), QString::fromStdString(text));
                };
                promise.addResult(video_export::RunExport(start, progress, [cancel] { return cancel->load(); }));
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

bool Form1::exporting() const { return exportRun_ != nullptr; }

void Form1::Command18_Click() {
    if (exporting()) return;  // one at a time
    ExportStart start =
        video_export::AskExport(editor_->story(), !editor_->frameList().empty(), AppFolder, VideosFolder(), dialogs_);
    if (!start.plan) return;
    Label6[1]->hide();
    const std::string target = start.target;
    exportRun_ = new ExportRun(*this, std::move(start), [this, target](const ExportResult& result) {
        const video_export::ExportEnd end = video_export::FinishExport(result, target);
        if (!end.message.empty()) dialogs_.Message(end.message);
        if (!end.status.empty()) {
            Label6[1]->setText(QString::fromStdString(end.status));
            Label6[1]->show();
        }
    });
}

}  // namespace lorvane
