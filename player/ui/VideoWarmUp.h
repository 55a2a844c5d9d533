// Readies the media system for a story's videos while the splash shows: each
// video is loaded in turn, paused at its start, and let go, so that the media
// back end, the plug-ins and libraries its container and codecs need, and the
// start of its file are in memory before its frame comes. From a CD (some
// 7 MB a second) these take seconds to read the first time; a frame's own
// player then only opens its file.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "PageVideo.h"

namespace lorvane::player {

class VideoWarmUp : public QObject {
    Q_OBJECT
public:
    // pages: the host paths of the video frames' pages, in the order their
    // frames come, read only once the event loop runs (so that the splash is
    // on the screen first); drive_root as for the page view. Each video is
    // loaded once.
    VideoWarmUp(std::vector<std::string> pages, std::string drive_root, QObject* parent = nullptr);
    ~VideoWarmUp() override;
    // True when every video has been loaded (or found not to load).
    bool Done() const { return next_ >= pages_.size() && !loading_; }

signals:
    void Finished();

private:
    void LoadNext();
    void Loaded();

    std::vector<std::string> pages_;
    std::string drive_root_;
    std::vector<std::string> loaded_;  // the videos loaded so far
    std::size_t next_ = 0;
    std::unique_ptr<PageVideo> loading_;
    QTimer give_up_;
};

}  // namespace lorvane::player
