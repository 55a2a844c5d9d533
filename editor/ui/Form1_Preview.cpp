// Playing the frame's video in the preview, and filling the frame's time,
// video size and sound check box when a frame is shown.
#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPushButton>
#include <QTimer>
#include <QVideoWidget>

#include "Controls.h"
#include "Form1.h"
#include "MediaImport.h"
#include "NewStory.h"
#include "Paths.h"
#include "Placement.h"
#include "Timing.h"

namespace lorvane {

namespace {

// How long "Play Video" waits for the media to open before it gives up.
constexpr int kOpenVideoTimeoutMs = 5000;

struct OpenedVideo {
    bool ok = false;
    std::int64_t duration_ms = 0;
    double frames_per_second = 0;  // 0 when the media reports none
    std::string problem;           // why it did not open
};

bool Loaded(const QMediaPlayer& player) {
    switch (player.mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia:
        return player.duration() > 0;
    default:
        return false;
    }
}

// Opens the source with the player and starts playing it, then waits, in an
// event loop that leaves the user's input for later, until the player knows
// the media's length, or finds the media invalid, or the time is up. An
// error the player reports gives the reason; it alone ends nothing, since an
// earlier source's errors can still arrive after the new source is set.
OpenedVideo OpenAndPlay(QMediaPlayer& player, const QUrl& source, int timeout_ms) {
    OpenedVideo opened;
    QEventLoop loop;
    std::string reported;
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, [&](QMediaPlayer::Error, const QString& text) {
        reported = text.toStdString();
        while (!reported.empty() && (reported.back() == '.' || reported.back() == ' ')) reported.pop_back();
    });
    auto settled = [&player] { return Loaded(player) || player.mediaStatus() == QMediaPlayer::InvalidMedia; };
    auto check = [&] {
        if (settled()) loop.quit();
    };
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, check);
    QObject::connect(&player, &QMediaPlayer::durationChanged, &loop, check);

    player.setSource(source);
    player.setPosition(0);
    player.play();
    if (!settled()) {
        QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!Loaded(player)) {
        if (!reported.empty()) opened.problem = reported;
        else if (player.mediaStatus() == QMediaPlayer::InvalidMedia) opened.problem = "the media system cannot play it";
        else opened.problem = "it did not open within " + std::to_string(timeout_ms / 1000) + " seconds";
        return opened;
    }
    opened.ok = true;
    opened.duration_ms = player.duration();
    bool has_rate = false;
    const double rate = player.metaData().value(QMediaMetaData::VideoFrameRate).toDouble(&has_rate);
    opened.frames_per_second = has_rate ? rate : 0;
    return opened;
}

}  // namespace

void Form1::Command10_Click() {
    SetForPlay();
    const FrameRecord& frame = story_.frame(CurrentFrame);
    const std::string video = ResolvePath(StoryFolderPath(AppFolder, story_.Title) + "\\videos\\" + frame.VideoFile);
    const std::string unchanged = " The frame time is left unchanged.";
    if (!QFileInfo(QString::fromStdString(video)).isFile()) {
        dialogs_.Message("The video \"" + frame.VideoFile + "\" cannot be played: there is no file " + video + "." +
                         unchanged);
        return;
    }
    // The video plays with its sound; the output is made on the first play.
    if (!previewAudio_) {
        previewAudio_ = new QAudioOutput(this);
        mediaPlayer_->setAudioOutput(previewAudio_);
    }
    // The picture fills the whole of Picture1.
    MMControl1->setGeometry(Picture1->rect());
    MMControl1->setAspectRatioMode(Qt::IgnoreAspectRatio);
    MMControl1->show();
    const std::string file = frame.VideoFile;
    const OpenedVideo opened =
        OpenAndPlay(*mediaPlayer_, QUrl::fromLocalFile(QString::fromStdString(video)), kOpenVideoTimeoutMs);
    if (!opened.ok) {
        // The media system can still report this video's errors against the
        // next source it is given: the next video gets a player of its own.
        mediaPlayer_->stop();
        delete mediaPlayer_;
        mediaPlayer_ = new QMediaPlayer(this);
        mediaPlayer_->setVideoOutput(MMControl1);
        mediaPlayer_->setAudioOutput(previewAudio_);
        dialogs_.Message("The video \"" + file + "\" cannot be played: " + opened.problem + "." + unchanged);
        return;
    }
    const std::int64_t length = VideoLength(file, opened.duration_ms, opened.frames_per_second);
    Text3->setText(QString::number(FrameTimeForVideo(file, length)));
}

void Form1::Command8_Click() {
    SetForStop();
    mediaPlayer_->stop();
    mediaPlayer_->setSource(QUrl());
}

void Form1::SetForPlay() {
    Frame1->hide();
    Frame3->hide();
    Command8->show();
    Command10->hide();
}

void Form1::SetForStop() {
    Frame1->show();
    Frame3->show();
    Command8->hide();
    Command10->show();
}

void Form1::LoadVideo(int /*Frame*/) {
    // The video container stands where the current frame's front item stands
    // on the stage; its size does not change.
    const FrameRecord& frame = story_.frame(CurrentFrame);
    Picture1->move(PixelsX(StageToPreview(frame.ItemLeft, PreviewWidth, StageWidth)),
                   PixelsY(StageToPreview(frame.ItemTop, PreviewHeight, StageHeight)));
}

void Form1::DisplayVideoInfo(int Frame) {
    const FrameRecord& frame = story_.frame(Frame);
    // Each box's change handler writes the value back, normalised, into the current frame.
    const std::string width = frame.VideoWidth;
    const std::string height = frame.VideoHeight;
    const std::string duration = frame.Duration;
    Text1->setText(QString::fromStdString(width));
    Text2->setText(QString::fromStdString(height));
    Text3->setText(QString::fromStdString(duration));
}

void Form1::CheckForSound(int Frame) { Check1->setChecked(EndsWithIgnoringCase(story_.frame(Frame).SoundFile, "WAV")); }

void Form1::PlaySound(int Frame) {
    sound_.Play(ResolvePath(StoryFolderPath(AppFolder, story_.Title) + "\\Audio\\" + story_.frame(Frame).SoundFile));
}

}  // namespace lorvane
