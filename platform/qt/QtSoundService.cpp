/*
 * Plays one sound at a time through a media player made on the first playable sound. Cue arms a
 * single-shot timer that calls Play with the cued path when it fires.
 */
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include "QtServices.h"

#include <algorithm>

namespace lorvane {

QtSoundService::QtSoundService() = default;
QtSoundService::~QtSoundService() = default;

void QtSoundService::Play(const std::string& host_path) {
    // The sound is stopped first, so even an unplayable path ends the one that was playing.
    Stop();
    const QFileInfo file(QString::fromStdString(host_path));
    if (!file.isFile() || !file.isReadable()) return;  // silence, as for any unplayable sound
    if (!player_) {
        player_ = std::make_unique<QMediaPlayer>();
        output_ = std::make_unique<QAudioOutput>();
        player_->setAudioOutput(output_.get());
    }
    player_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    player_->play();
}

void QtSoundService::Stop() {
    if (player_) player_->stop();
}

void QtSoundService::Cue(const std::string& host_path, std::int64_t at_ms) {
    if (!cue_timer_) {
        cue_timer_ = std::make_unique<QTimer>();
        cue_timer_->setSingleShot(true);
        cue_timer_->setTimerType(Qt::PreciseTimer);
        // cued_ is read only when the timer fires, so a later Cue replaces both the path and the
        // time.
        QObject::connect(cue_timer_.get(), &QTimer::timeout, [this] { Play(cued_); });
    }
    cued_ = host_path;
    const std::int64_t now = QtClock().MonotonicMilliseconds();
    // The delay runs from 0, for a time already past, up to one day, which fits the timer's int. A
    // cue at 1500 with the clock at 1000 plays 500 ms later.
    cue_timer_->start(static_cast<int>(std::clamp<std::int64_t>(at_ms - now, 0, 24LL * 3600 * 1000)));
}

void QtSoundService::CancelCue() {
    if (cue_timer_) cue_timer_->stop();
}

}  // namespace lorvane
