// WebBrowser1: shows a page file. A frame page as this system writes it is
// drawn by this view: the background stretched over the view, a front
// picture, the media-player object's video playing at its place and size,
// and a plain notice where a Flash object stands. Any other page (the final
// pages) is shown as rich text with its pictures. A page larger than
// kMaxPageBytes is not shown: a plain notice says so.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

#include "PageContent.h"
#include "PageVideo.h"

class QLabel;
class QMediaPlayer;
class QTextBrowser;

namespace lorvane::player {

class PageView : public QWidget {
    Q_OBJECT
public:
    // drive_root: where paths that begin with "\" start.
    explicit PageView(std::string drive_root, QWidget* parent = nullptr);
    ~PageView() override;

    // Shows the page at a host path. A missing page shows an empty view.
    void Navigate(const std::string& host_path);
    const std::string& Location() const { return location_; }

    // What the view shows, for the player's record and for tests.
    const FramePageContent& Content() const { return content_; }
    // The video's place, and the video playing there (nullptr when none).
    QWidget* Video() const { return video_; }
    PageVideo* PlayingVideo() const { return playing_; }
    QMediaPlayer* MediaPlayer() const;
    QLabel* Notice() const { return notice_; }
    QTextBrowser* RichText() const { return rich_text_; }
    QWidget* FrontPicture() const { return front_; }

    // Loads the video of the page at host_path, when it has one, in a player
    // of its own, so that the media system is ready when that page is shown
    // next and its video, played from a fresh player, starts at once.
    void PrepareVideo(const std::string& host_path);

    // Told when a video's pictures begin to move on the screen, when it cannot
    // be played, stalls, ends or is stopped.
    std::function<void(const VideoReport& report)> on_video;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StopVideo();
    void Discard(PageVideo* video);
    void LayOut();
    void ShowFramePage(const std::string& page_folder);
    void ShowRichPage(const std::string& host_path);
    // A plain notice over the view: a Flash object, or a page that is refused.
    void ShowNotice(const std::string& text);

    std::string drive_root_;
    std::string location_;
    FramePageContent content_;
    std::string background_path_;
    QImage background_;
    QWidget* front_ = nullptr;  // a PictureBox
    QSize front_size_;          // the front picture's size on the page
    VideoPicture* video_ = nullptr;
    PageVideo* playing_ = nullptr;   // the shown page's video
    PageVideo* prepared_ = nullptr;  // loaded for a page still to come
    QLabel* notice_ = nullptr;
    QTextBrowser* rich_text_ = nullptr;
};

}  // namespace lorvane::player
