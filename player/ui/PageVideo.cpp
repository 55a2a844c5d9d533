#include "PageVideo.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPainter>
#include <QUrl>
#include <QVideoSink>

namespace lorvane::player {

namespace {
// No new picture for this long, before the video's end, is a stall.
constexpr int kStallMs = 1000;
// How often a playing video is looked at for a stall.
constexpr int kStallWatchMs = 200;
// A newest picture this close to the video's length is its last one.
constexpr long long kLastPictureMs = 250;
// Pictures that stop this much before the video's length end it early.
constexpr long long kEarlyEndMs = 500;

std::string Counts(const VideoReport& r) {
    return std::to_string(r.shown) + " pictures shown of " + std::to_string(r.delivered) + " delivered, up to " +
           std::to_string(r.last_ms) + " ms of " + std::to_string(r.length_ms) + " ms";
}
}  // namespace

std::string VideoTraceLine(const VideoReport& r) {
    switch (r.kind) {
        case VideoReport::Kind::FirstPicture:
            return "video first picture " + r.path + ": " + std::to_string(r.first_ms) + " ms after its start";
        case VideoReport::Kind::Playing: return "video playing " + r.path;
        case VideoReport::Kind::NotPlaying: return "video not playing " + r.path + ": " + r.error;
        case VideoReport::Kind::Stalled:
            return "video stalled " + r.path + ": no new picture for " + std::to_string(r.quiet_ms) + " ms, " +
                   Counts(r);
        case VideoReport::Kind::Ended: return "video ended " + r.path + ": " + Counts(r);
        case VideoReport::Kind::EndedEarly:
            return "video ended early " + r.path + ": " + Counts(r) + (r.error.empty() ? "" : " (" + r.error + ")");
        case VideoReport::Kind::Stopped: return "video stopped " + r.path + ": " + Counts(r);
    }
    return {};
}

PageVideo::PageVideo(std::string host_path, QObject* parent) : QObject(parent), path_(std::move(host_path)) {
    player_ = new QMediaPlayer(this);
    audio_ = new QAudioOutput(this);
    sink_ = new QVideoSink(this);
    player_->setAudioOutput(audio_);
    player_->setVideoSink(sink_);
    // Pictures come from the media's own threads; they are taken on this object's.
    connect(sink_, &QVideoSink::videoFrameChanged, this, &PageVideo::TakePicture, Qt::QueuedConnection);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia && started_) {
            const long long length = player_->duration();
            Finish(length > 0 && last_ms_ < length - kEarlyEndMs ? VideoReport::Kind::EndedEarly
                                                                 : VideoReport::Kind::Ended);
        }
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        const std::string error = text.isEmpty() ? std::string("cannot be played") : text.toStdString();
        Finish(delivered_ == 0 ? VideoReport::Kind::NotPlaying : VideoReport::Kind::EndedEarly, error);
    });
    stall_watch_.setInterval(kStallWatchMs);
    connect(&stall_watch_, &QTimer::timeout, this, &PageVideo::WatchForStall);
    since_picture_.start();
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(path_)));
}

PageVideo::~PageVideo() {
    on_report = nullptr;
    player_->stop();
}

void PageVideo::Play() {
    if (failure_) {
        const VideoReport failure = *failure_;
        failure_.reset();
        started_ = true;
        Tell(failure);
    }
    if (finished_) return;
    started_ = true;
    shown_at_start_ = shown_;
    since_picture_.restart();
    since_start_.start();
    stall_watch_.start();
    player_->play();
}

void PageVideo::Stop() {
    if (started_ && !finished_) Finish(VideoReport::Kind::Stopped);
    stall_watch_.stop();
    player_->stop();
}

void PageVideo::TakePicture(const QVideoFrame& frame) {
    if (!frame.isValid() || finished_) return;
    picture_ = frame;
    ++delivered_;
    // Where the video is, counted from its start (a picture's own time stamp
    // may count from elsewhere, as in MPEG program streams).
    last_ms_ = player_->position();
    since_picture_.restart();
    stalled_ = false;
    emit PictureChanged();
}

void PageVideo::PicturePainted(int serial) {
    if (serial <= last_painted_) return;
    last_painted_ = serial;
    ++shown_;
    if (started_ && !finished_ && shown_ - shown_at_start_ == 1) {
        VideoReport first = Report(VideoReport::Kind::FirstPicture);
        first.first_ms = since_start_.elapsed();
        Tell(first);
    }
    // Moving: two new pictures on the screen since the video was started.
    if (started_ && !playing_told_ && !finished_ && shown_ - shown_at_start_ >= 2) {
        playing_told_ = true;
        Tell(Report(VideoReport::Kind::Playing));
    }
}

void PageVideo::WatchForStall() {
    if (!started_ || finished_ || stalled_) return;
    const QMediaPlayer::MediaStatus status = player_->mediaStatus();
    const bool loaded = status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
                        status == QMediaPlayer::BufferedMedia;
    if (loaded && !player_->hasVideo()) return;  // a sound alone has no pictures to wait for
    const long long length = player_->duration();
    if (length > 0 && last_ms_ >= length - kLastPictureMs) return;  // all its pictures are shown
    if (since_picture_.elapsed() < kStallMs) return;
    stalled_ = true;
    VideoReport report = Report(VideoReport::Kind::Stalled);
    report.quiet_ms = since_picture_.elapsed();
    Tell(report);
}

void PageVideo::Finish(VideoReport::Kind kind, const std::string& error) {
    if (finished_) return;
    finished_ = true;
    stall_watch_.stop();
    VideoReport report = Report(kind);
    report.error = error;
    // A video prepared ahead tells of its failure when it is to be played; a
    // prepared video that was never played is not told about.
    if (started_) Tell(report);
    else if (kind == VideoReport::Kind::NotPlaying) failure_ = report;
}

VideoReport PageVideo::Report(VideoReport::Kind kind) const {
    VideoReport report;
    report.kind = kind;
    report.path = path_;
    report.delivered = delivered_;
    report.shown = shown_;
    report.last_ms = last_ms_;
    report.length_ms = player_->duration();
    return report;
}

void PageVideo::Tell(const VideoReport& report) {
    if (on_report) on_report(report);
}

VideoPicture::VideoPicture(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void VideoPicture::SetVideo(PageVideo* video) {
    if (video_ == video) return;
    disconnect(picture_changed_);
    video_ = video;
    if (video_) picture_changed_ = connect(video_, &PageVideo::PictureChanged, this, qOverload<>(&QWidget::update));
    update();
}

void VideoPicture::paintEvent(QPaintEvent*) {
    if (!video_ || !video_->Picture().isValid()) return;
    QPainter painter(this);
    QVideoFrame picture = video_->Picture();
    QVideoFrame::PaintOptions options;
    options.backgroundColor = Qt::transparent;
    options.aspectRatioMode = Qt::KeepAspectRatio;
    picture.paint(&painter, rect(), options);
    video_->PicturePainted(video_->PictureSerial());
}

}  // namespace lorvane::player
