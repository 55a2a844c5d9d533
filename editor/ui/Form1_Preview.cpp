// Playing the frame's video in the preview, and filling the frame's time,
// video size and sound check box when a frame is shown.
//
// Play Video gives the player the video and returns; the player's own
// signals tell when the video's length is known (the frame time is then set)
// or that it cannot be played, and a timer gives up after a while. The
// window stays responsive meanwhile, with no event loop of its own.
#include <QAudioOutput>
#include <QCheckBox>
#include <QGroupBox>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVideoWidget>

#include "Controls.h"
#include "Form1.h"
#include "Placement.h"

namespace lorvane {

namespace {

// How long "Play Video" waits for the media to open before it gives up.
constexpr int kOpenVideoTimeoutMs = 5000;

bool Loaded(const QMediaPlayer& player) {
    switch (player.mediaStatus()) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
        case QMediaPlayer::EndOfMedia: return player.duration() > 0;
        default: return false;
    }
}

}  // namespace

void Form1::MakeMediaPlayer() {
    mediaPlayer_ = new QMediaPlayer(this);
    mediaPlayer_->setVideoOutput(MMControl1);
    if (previewAudio_) mediaPlayer_->setAudioOutput(previewAudio_);
    // An error the player reports gives the reason; it alone ends nothing,
    // since an earlier source's errors can still arrive after the new source is set.
    connect(mediaPlayer_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        if (openingVideo_.empty()) return;
        openingProblem_ = text.toStdString();
        while (!openingProblem_.empty() && (openingProblem_.back() == '.' || openingProblem_.back() == ' '))
            openingProblem_.pop_back();
    });
    connect(mediaPlayer_, &QMediaPlayer::mediaStatusChanged, this, &Form1::CheckVideoOpened);
    connect(mediaPlayer_, &QMediaPlayer::durationChanged, this, &Form1::CheckVideoOpened);
}

void Form1::Command10_Click() {
    SetForPlay();
    const std::optional<std::string> video = editor_->VideoForPreview();
    if (!video) return;
    // The video plays with its sound; the output is made on the first play.
    if (!previewAudio_) {
        previewAudio_ = new QAudioOutput(this);
        mediaPlayer_->setAudioOutput(previewAudio_);
    }
    // The picture fills the whole of Picture1.
    MMControl1->setGeometry(Picture1->rect());
    MMControl1->setAspectRatioMode(Qt::IgnoreAspectRatio);
    MMControl1->show();
    openingVideo_ = editor_->story().frame(editor_->currentFrame()).VideoFile;
    openingProblem_.clear();
    if (!openingTimeout_) {
        openingTimeout_ = new QTimer(this);
        openingTimeout_->setSingleShot(true);
        connect(openingTimeout_, &QTimer::timeout, this, [this] {
            VideoNotOpened(!openingProblem_.empty()
                               ? openingProblem_
                               : "it did not open within " + std::to_string(kOpenVideoTimeoutMs / 1000) + " seconds");
        });
    }
    openingTimeout_->start(kOpenVideoTimeoutMs);
    mediaPlayer_->setSource(QUrl::fromLocalFile(QString::fromStdString(*video)));
    mediaPlayer_->setPosition(0);
    mediaPlayer_->play();
    CheckVideoOpened();
}

void Form1::CheckVideoOpened() {
    if (openingVideo_.empty()) return;
    if (mediaPlayer_->mediaStatus() == QMediaPlayer::InvalidMedia) {
        VideoNotOpened(!openingProblem_.empty() ? openingProblem_ : "the media system cannot play it");
        return;
    }
    if (!Loaded(*mediaPlayer_)) return;
    openingTimeout_->stop();
    const std::string file = std::exchange(openingVideo_, {});
    bool has_rate = false;
    const double rate = mediaPlayer_->metaData().value(QMediaMetaData::VideoFrameRate).toDouble(&has_rate);
    Redraw(editor_->VideoOpened(file, mediaPlayer_->duration(), has_rate ? rate : 0));
}

void Form1::VideoNotOpened(const std::string& problem) {
    openingTimeout_->stop();
    const std::string file = std::exchange(openingVideo_, {});
    // The media system can still report this video's errors against the
    // next source it is given: the next video gets a player of its own.
    mediaPlayer_->stop();
    mediaPlayer_->setVideoOutput(nullptr);
    mediaPlayer_->deleteLater();
    MakeMediaPlayer();
    editor_->VideoFailed(file, problem);
}

void Form1::Command8_Click() {
    SetForStop();
    // A video still opening is given up: its length sets no frame time.
    openingVideo_.clear();
    if (openingTimeout_) openingTimeout_->stop();
    mediaPlayer_->stop();
    mediaPlayer_->setSource(QUrl());
}

void Form1::SetForPlay() {
    playingVideo_ = true;
    Frame1->hide();
    Frame3->hide();
    Command8->show();
    Command10->hide();
}

void Form1::SetForStop() {
    playingVideo_ = false;
    Frame1->show();
    Frame3->show();
    Command8->hide();
    Command10->show();
}

void Form1::LoadVideo() {
    Picture1->move(TwipsToWindowPixels(editor_->videoLeft(), screen_.TwipsPerPixelX()),
                   TwipsToWindowPixels(editor_->videoTop(), screen_.TwipsPerPixelY()));
}

void Form1::DisplayVideoInfo(int Frame) {
    const FrameRecord& frame = editor_->story().frame(Frame);
    const QSignalBlocker quiet1(Text1), quiet2(Text2), quiet3(Text3);
    Text1->setText(QString::fromStdString(frame.VideoWidth));
    Text2->setText(QString::fromStdString(frame.VideoHeight));
    Text3->setText(QString::fromStdString(frame.Duration));
}

void Form1::CheckForSound() {
    const QSignalBlocker quiet(Check1);
    Check1->setChecked(editor_->soundBox());
}

}  // namespace lorvane
