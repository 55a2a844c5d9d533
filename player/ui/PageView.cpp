#include "PageView.h"

#include <QFile>
#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QTextBrowser>
#include <QUrl>
#include <fstream>
#include <sstream>
#include <utility>

#include "FramePictures.h"
#include "Paths.h"
#include "PictureBox.h"

namespace lorvane::player {

namespace {
std::string ReadFile(const std::string& host_path, bool& ok) {
    std::ifstream in(host_path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream content;
    if (ok) content << in.rdbuf();
    return content.str();
}

std::string FolderOf(const std::string& host_path) {
    const auto slash = host_path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : host_path.substr(0, slash);
}
}  // namespace

PageView::PageView(std::string drive_root, QWidget* parent) : QWidget(parent), drive_root_(std::move(drive_root)) {
    setAutoFillBackground(false);
    setMouseTracking(true);
    auto* front = new PictureBox(this);
    front->hide();
    front_ = front;

    video_ = new VideoPicture(this);
    video_->hide();

    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setStyleSheet("QLabel { background: rgba(0, 0, 0, 170); color: white; padding: 8px; }");
    notice_->hide();

    rich_text_ = new QTextBrowser(this);
    rich_text_->setFrameStyle(0);
    rich_text_->setOpenLinks(false);
    rich_text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rich_text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rich_text_->hide();
}

PageView::~PageView() {
    on_video = nullptr;
    StopVideo();
}

QMediaPlayer* PageView::MediaPlayer() const { return playing_ ? playing_->Player() : nullptr; }

void PageView::Discard(PageVideo* video) {
    if (!video) return;
    video->Stop();
    video->on_report = nullptr;
    video->disconnect(this);
    // It may be telling something right now: it goes when the event loop is back.
    video->deleteLater();
}

void PageView::StopVideo() {
    video_->SetVideo(nullptr);
    video_->hide();
    Discard(std::exchange(playing_, nullptr));
}

void PageView::PrepareVideo(const std::string& host_path) {
    bool ok = false;
    const FramePageContent page = ReadFramePage(ReadFile(host_path, ok));
    std::string path;
    if (ok && page.is_frame_page && page.object && page.object->type != PageObjectType::Flash)
        path = PageSourcePath(page.object->source, FolderOf(host_path), drive_root_);
    if (prepared_ && prepared_->Path() == path) return;
    Discard(std::exchange(prepared_, nullptr));
    if (!path.empty() && QFileInfo(QString::fromStdString(path)).isFile()) prepared_ = new PageVideo(path, this);
}

void PageView::Navigate(const std::string& host_path) {
    StopVideo();
    location_ = host_path;
    content_ = {};
    background_ = {};
    background_path_.clear();
    front_->hide();
    notice_->hide();
    rich_text_->hide();
    bool ok = false;
    const std::string bytes = ReadFile(host_path, ok);
    if (ok) content_ = ReadFramePage(bytes);
    if (ok && content_.is_frame_page) ShowFramePage(FolderOf(host_path));
    else if (ok) ShowRichPage(host_path);
    LayOut();
    update();
}

void PageView::ShowFramePage(const std::string& page_folder) {
    background_path_ = PageSourcePath(content_.background, page_folder, drive_root_);
    if (content_.front) {
        const std::string path = PageSourcePath(content_.front->source, page_folder, drive_root_);
        QImage picture(QString::fromStdString(path));
        static_cast<PictureBox*>(front_)->SetPicture(picture);
        front_->setVisible(!picture.isNull());
    }
    if (!content_.object) return;
    const std::string path = PageSourcePath(content_.object->source, page_folder, drive_root_);
    if (content_.object->type == PageObjectType::Flash) {
        notice_->setText(QString::fromUtf8("This frame holds a Flash animation (%1), which this player cannot show.")
                             .arg(QString::fromStdString(FileNameOf(path))));
        notice_->show();
        return;
    }
    if (!QFileInfo(QString::fromStdString(path)).isFile()) {
        // A missing video leaves the background.
        VideoReport missing;
        missing.kind = VideoReport::Kind::NotPlaying;
        missing.path = path;
        missing.error = "the file does not exist";
        if (on_video) on_video(missing);
        return;
    }
    // A player of its own for the frame's video, started at once. The video
    // loaded ahead for this page has readied the media system (its plug-ins,
    // decoders and sound connection), so this one starts without delay; it is
    // not played itself, because a video held loaded and paused loses the
    // start of its sound when it is played later.
    playing_ = new PageVideo(path, this);
    playing_->on_report = [this](const VideoReport& report) {
        // An unplayable video leaves the background.
        if (report.kind == VideoReport::Kind::NotPlaying) video_->hide();
        if (on_video) on_video(report);
    };
    video_->SetVideo(playing_);
    video_->show();
    playing_->Play();
    if (prepared_ && prepared_->Path() == path) Discard(std::exchange(prepared_, nullptr));
}

void PageView::ShowRichPage(const std::string& host_path) {
    rich_text_->setSource(QUrl::fromLocalFile(QString::fromStdString(host_path)));
    rich_text_->show();
}

void PageView::LayOut() {
    rich_text_->setGeometry(rect());
    if (!content_.is_frame_page) return;
    if (content_.front) {
        const PagePicture& p = *content_.front;
        const QSize natural = static_cast<PictureBox*>(front_)->Picture().size();
        front_->setGeometry(p.hspace, p.vspace, p.sized ? p.width : natural.width(),
                            p.sized ? p.height : natural.height());
    }
    if (content_.object) {
        const PageObject& o = *content_.object;
        const int top = o.vspace + o.line_breaks_before * fontMetrics().lineSpacing();
        const QRect place(o.hspace, top, std::max(o.width, 0), std::max(o.height, 0));
        video_->setGeometry(place);
        notice_->setGeometry(o.type == PageObjectType::Flash && (o.width <= 0 || o.height <= 0)
                                 ? QRect(0, 0, std::min(width(), 480), 120)
                                 : place);
    }
    if (!background_path_.empty() && background_.size() != size())
        background_ = DecodePicture(background_path_, size());
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (content_.is_frame_page && !background_.isNull()) painter.drawImage(rect(), background_);
}

void PageView::resizeEvent(QResizeEvent*) { LayOut(); }

void PageView::hideEvent(QHideEvent* event) {
    // A video does not play on behind the frames that follow it: hiding the
    // view ends it with its sound. (A window hidden by the desktop, as when it
    // is minimised, is not the player's doing and stops nothing.)
    if (!event->spontaneous()) StopVideo();
}

}  // namespace lorvane::player
