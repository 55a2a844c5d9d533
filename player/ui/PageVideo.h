// One video of a frame page: a media player with its own sound output and a
// plain video sink whose pictures the page view paints itself.
//
// The sink is never given a graphics context, so the media back end keeps
// the one video sink it made when the source was set, in system memory; it
// never rebuilds its sink while the video plays. Setting the source loads the
// video and readies its decoders, paused at its start. Play it soon after:
// held loaded and paused for seconds, a video loses the start of its sound
// when it is played (the sound output drops what it takes to be late).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVideoFrame>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

namespace lorvane::player {

// What the page view tells about a video, for the player's trace.
struct VideoReport {
    enum class Kind {
        FirstPicture,  // its first picture was painted, first_ms after it was started
        Playing,       // its pictures have begun to move on the screen
        NotPlaying,    // it cannot be played (error)
        Stalled,       // no new picture for a while, before its end
        Ended,         // it played to its end
        EndedEarly,    // the media ended, or failed, well before the video's length
        Stopped,       // its page was left (or hidden) while it still played
    };
    Kind kind = Kind::Playing;
    std::string path;
    std::string error;        // NotPlaying, EndedEarly after an error
    int delivered = 0;        // pictures the media delivered to the video output
    int shown = 0;            // different pictures painted on the screen
    long long last_ms = 0;    // how far into the video the newest picture came
    long long length_ms = 0;  // the video's length; 0 when unknown
    long long quiet_ms = 0;   // Stalled: how long no new picture came
    long long first_ms = 0;   // FirstPicture: from the start to its first picture on the screen
};

// One line of the player's trace for a report, for example
// "video ended /d/lorvane/Clip.wmv: 75 pictures shown of 76 delivered, up to 3000 ms of 3046 ms".
std::string VideoTraceLine(const VideoReport& report);

class PageVideo : public QObject {
    Q_OBJECT
public:
    // Loads the video at host_path (which exists), paused at its start.
    explicit PageVideo(std::string host_path, QObject* parent = nullptr);
    ~PageVideo() override;

    const std::string& Path() const { return path_; }
    QMediaPlayer* Player() const { return player_; }

    // Starts playing with its sound; the watch for stalls begins.
    void Play();
    // Stops the pictures and the sound. A video that still played is
    // reported as stopped.
    void Stop();

    // The newest picture (invalid before the first) and its serial number,
    // which grows by one with every picture delivered.
    const QVideoFrame& Picture() const { return picture_; }
    int PictureSerial() const { return delivered_; }
    // Called by the view when it painted the picture of this serial.
    void PicturePainted(int serial);

    // Told on every report (see VideoReport).
    std::function<void(const VideoReport&)> on_report;

signals:
    void PictureChanged();

private:
    void TakePicture(const QVideoFrame& frame);
    void WatchForStall();
    void Finish(VideoReport::Kind kind, const std::string& error = {});
    VideoReport Report(VideoReport::Kind kind) const;
    void Tell(const VideoReport& report);

    std::string path_;
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QVideoFrame picture_;
    std::optional<VideoReport> failure_;
    int delivered_ = 0;
    int shown_ = 0;
    int last_painted_ = 0;
    int shown_at_start_ = 0;
    long long last_ms_ = 0;
    bool started_ = false;
    bool playing_told_ = false;
    bool finished_ = false;
    bool stalled_ = false;
    QElapsedTimer since_picture_;
    QElapsedTimer since_start_;
    QTimer stall_watch_;
};

// The video's place on a page: paints the newest picture of its video, kept
// in its proportions inside the place. Until the first picture it paints
// nothing, so the page's background shows there.
class VideoPicture : public QWidget {
public:
    explicit VideoPicture(QWidget* parent = nullptr);
    // The video whose pictures are painted; nullptr for none.
    void SetVideo(PageVideo* video);
    PageVideo* Video() const { return video_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PageVideo* video_ = nullptr;
    QMetaObject::Connection picture_changed_;
};

}  // namespace lorvane::player
