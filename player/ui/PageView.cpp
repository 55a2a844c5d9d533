#include "PageView.h"

#include <QFile>
#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <utility>

#include "FramePictures.h"
#include "Paths.h"
#include "PictureBox.h"

namespace lorvane::player {

namespace {
// A rich page's pictures and style sheets come only from the page's own
// folder and below, by the same rule as a frame page's files.
class ConfinedTextBrowser : public QTextBrowser {
public:
    ConfinedTextBrowser(std::string drive_root, QWidget* parent)
        : QTextBrowser(parent), drive_root_(std::move(drive_root)) {}

    // The folder of the page shown next.
    void SetPageFolder(std::string folder) { page_folder_ = std::move(folder); }

    QVariant loadResource(int type, const QUrl& name) override {
        std::string source;
        if (name.isRelative() && name.scheme().isEmpty()) source = name.path().toStdString();
        else if (name.isLocalFile()) source = name.toLocalFile().toStdString();
        else return {};
        const std::string path = PageFilePath(source, page_folder_, drive_root_);
        if (path.empty()) return {};
        return QTextBrowser::loadResource(type, QUrl::fromLocalFile(QString::fromStdString(path)));
    }

private:
    std::string drive_root_;
    std::string page_folder_;
};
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
    notice_->setTextFormat(Qt::PlainText);  // it names a file from the page
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setStyleSheet("QLabel { background: rgba(0, 0, 0, 170); color: white; padding: 8px; }");
    notice_->hide();

    rich_text_ = new ConfinedTextBrowser(drive_root_, this);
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
    const std::string path = PageVideoPath(host_path, drive_root_);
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
    const PageFile page = ReadPageFile(host_path);
    if (page.bytes) content_ = ReadFramePage(*page.bytes);
    if (page.bytes && content_.is_frame_page) ShowFramePage(PageFolderOf(host_path));
    else if (page.bytes) ShowRichPage(host_path);
    else if (!page.outcome) ShowNotice(page.outcome.message());
    LayOut();
    update();
}

void PageView::ShowFramePage(const std::string& page_folder) {
    background_path_ = PageFilePath(content_.background, page_folder, drive_root_);
    if (content_.front) {
        const PagePicture& front = *content_.front;
        const std::string path = PageFilePath(front.source, page_folder, drive_root_);
        front_size_ = front.sized ? QSize(front.width, front.height) : show::UprightPictureSize(path);
        // Shown at its size, but never decoded larger than the screen: the box stretches it.
        const QScreen* shown_on = screen();
        const QSize bound = shown_on != nullptr ? shown_on->size() : QSize(1920, 1080);
        const QImage picture = show::DecodeUpright(path, front_size_.boundedTo(bound), show::DecodeFit::Exact);
        static_cast<PictureBox*>(front_)->SetPicture(picture);
        front_->setVisible(!picture.isNull());
    }
    if (!content_.object) return;
    const std::string path = PageFilePath(content_.object->source, page_folder, drive_root_);
    if (content_.object->type == PageObjectType::Flash) {
        ShowNotice("This frame holds a Flash animation (" + FileNameOf(path) + "), which this player cannot show.");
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

void PageView::ShowNotice(const std::string& text) {
    notice_->setText(QString::fromStdString(text));
    notice_->show();
}

void PageView::ShowRichPage(const std::string& host_path) {
    static_cast<ConfinedTextBrowser*>(rich_text_)->SetPageFolder(PageFolderOf(host_path));
    rich_text_->setSource(QUrl::fromLocalFile(QString::fromStdString(host_path)));
    rich_text_->show();
}

void PageView::LayOut() {
    rich_text_->setGeometry(rect());
    if (!content_.is_frame_page) {
        notice_->setGeometry(0, 0, std::min(width(), 480), 120);  // a refused page's notice
        return;
    }
    if (content_.front) {
        const PagePicture& p = *content_.front;
        front_->setGeometry(p.hspace, p.vspace, front_size_.width(), front_size_.height());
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
        background_ = show::DecodeUpright(background_path_, size(), show::DecodeFit::Exact);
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
