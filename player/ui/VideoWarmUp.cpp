#include "VideoWarmUp.h"

#include <QFileInfo>
#include <QMediaPlayer>
#include <algorithm>

#include "PageContent.h"

namespace lorvane::player {

namespace {
// A video that has not loaded in this long is left to its frame.
constexpr int kGiveUpMs = 20000;
}  // namespace

VideoWarmUp::VideoWarmUp(std::vector<std::string> pages, std::string drive_root, QObject* parent)
    : QObject(parent), pages_(std::move(pages)), drive_root_(std::move(drive_root)) {
    give_up_.setSingleShot(true);
    give_up_.setInterval(kGiveUpMs);
    connect(&give_up_, &QTimer::timeout, this, &VideoWarmUp::Loaded);
    // Begun from the event loop, so that the splash is on the screen first.
    QTimer::singleShot(0, this, &VideoWarmUp::LoadNext);
}

VideoWarmUp::~VideoWarmUp() = default;

void VideoWarmUp::LoadNext() {
    while (next_ < pages_.size()) {
        const std::string path = PageVideoPath(pages_[next_++], drive_root_);
        if (path.empty() || std::find(loaded_.begin(), loaded_.end(), path) != loaded_.end()) continue;
        loaded_.push_back(path);
        if (!QFileInfo(QString::fromStdString(path)).isFile()) continue;
        loading_ = std::make_unique<PageVideo>(path);
        connect(loading_->Player(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::InvalidMedia) Loaded();
        });
        connect(loading_->Player(), &QMediaPlayer::errorOccurred, this, &VideoWarmUp::Loaded);
        give_up_.start();
        return;
    }
    emit Finished();
}

void VideoWarmUp::Loaded() {
    give_up_.stop();
    if (!loading_) return;
    loading_->Player()->disconnect(this);
    // It may be telling something right now: it goes when the event loop is back.
    loading_.release()->deleteLater();
    QTimer::singleShot(0, this, &VideoWarmUp::LoadNext);
}

}  // namespace lorvane::player
