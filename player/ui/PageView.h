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

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QTextBrowser;
class QVideoWidget;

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
    QVideoWidget* Video() const { return video_; }
    QMediaPlayer* MediaPlayer() const { return player_; }
    QLabel* Notice() const { return notice_; }
    QTextBrowser* RichText() const { return rich_text_; }
    QWidget* FrontPicture() const { return front_; }

    // Told once per video when it has begun to play, or that it cannot be played: (path, error text).
    std::function<void(const std::string& path, const std::string& error)> on_video;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StopVideo();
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
    QVideoWidget* video_ = nullptr;
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
    QLabel* notice_ = nullptr;
    QTextBrowser* rich_text_ = nullptr;
    std::string video_path_;
    bool video_reported_ = false;
};

}  // namespace lorvane::player
