#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include "QtServices.h"

namespace lorvane {

QtSoundService::QtSoundService() = default;
QtSoundService::~QtSoundService() = default;

void QtSoundService::Play(const std::string& host_path) {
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

}  // namespace lorvane
