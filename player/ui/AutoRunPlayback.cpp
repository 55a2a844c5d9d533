// AutoRun: showing frames, the one-second tick and the sounds.
#include "AutoRun.h"
#include "PlayerPaths.h"

#include <algorithm>

namespace lorvane::player {

// The track is cued, not played, so it starts at at_ms by the sound service's clock.
void AutoRun::PlayFeatureAudio(std::int64_t at_ms) {
    const std::string path = FeatureAudioPath(start_, story_);
    services_.trace.Line("audio track " + path);
    services_.sound.Cue(path, at_ms);
}

// Frame numbers run from 1 to FrameCount; anything outside is treated as silent. Only drawn kinds
// whose HasSound is exactly 1 have a sound of their own.
bool AutoRun::HasOwnSound(int frame) const {
    if (frame < 1 || frame > story_.FrameCount) return false;
    const FrameRecord& record = story_.frame(frame);
    return show::IsDrawnKind(record.Kind) && record.HasSound == 1;
}

void AutoRun::PlayFrameSound(int frame) {
    const std::string path = FrameSoundPath(start_, story_.frame(frame));
    services_.trace.Line("sound " + path);
    // A cue for this frame at this frame's start time means the sound is already set to begin;
    // playing it too would start it twice. For example, cued {4, 12000} with FrameStartTime 12000
    // plays nothing more, but after a skip that moves the start to 12500 it plays at once.
    const bool cued_for_now = cued_ && cued_->frame == frame && cued_->at_ms == sequencer_.FrameStartTime();
    // The cue is spent or stale either way, so it is forgotten.
    cued_.reset();
    if (!cued_for_now) services_.sound.Play(path);
}

void AutoRun::CueComingSound() {
    const int coming = sequencer_.ComingFrame();
    const std::optional<std::int64_t> at = sequencer_.ComingFrameTime(services_.clock.MonotonicMilliseconds());
    if (coming > 0 && at && HasOwnSound(coming)) {
        // A cue already matching frame and time is left alone, so repeated calls do not restart
        // it.
        if (!cued_ || cued_->frame != coming || cued_->at_ms != *at) CueFrameSound(coming, *at);
    } else if (cued_) {
        services_.sound.CancelCue();
        cued_.reset();
    }
}

void AutoRun::CueFrameSound(int frame, std::int64_t at_ms) {
    services_.sound.Cue(FrameSoundPath(start_, story_.frame(frame)), at_ms);
    cued_ = CuedSound{frame, at_ms};
}

void AutoRun::StartTimer1() {
    const std::int64_t now = services_.clock.MonotonicMilliseconds();
    // The wait is the time to the next grid moment, never below zero: now 10300 and next tick
    // 11000 give 700 ms; a tick already past fires at once.
    Timer1.start(static_cast<int>(std::max<std::int64_t>(sequencer_.NextTickTime(now) - now, 0)));
}

void AutoRun::ShowVideo() {
    const int n = sequencer_.PlayingFrame();
    // A playing frame outside 1..FrameCount shows nothing and prefetches nothing.
    if (n < 1 || n > story_.FrameCount) return;
    const FrameRecord& frame = story_.frame(n);
    if (show::IsDrawnKind(frame.Kind)) ShowDrawnFrame(frame);
    else ShowVideoFrame();
    services_.trace.Line("frame " + std::to_string(n) + " kind " + std::to_string(frame.Kind));
    PrefetchComingFrame();
}

void AutoRun::ShowDrawnFrame(const FrameRecord& frame) {
    WebBrowser1->hide();
    // The sound starts before the pictures are taken, because Take may wait for the worker to
    // finish decoding.
    if (frame.HasSound == 1) PlayFrameSound(sequencer_.PlayingFrame());
    const DecodedFrame pictures = pictures_.Take(PictureRequestFor(start_, story_, screen_, sequencer_.PlayingFrame()));
    // A picture that cannot be loaded leaves its box empty: the frame shows without it.
    const show::DrawnFrameLayout layout = show::LayOutDrawnFrame(frame, screen_);
    Image2->SetPicture(pictures.background);
    Image2->setGeometry(layout.background);
    Image2->show();
    // The front box is hidden first and shown again only for a still image whose picture loaded,
    // so no picture from an earlier frame stays on screen.
    Image1->hide();
    if (IsKind(frame.Kind, FrameKind::StillImage)) {
        Image1->SetPicture(pictures.front);
        Image1->setGeometry(layout.front);
        if (Image1->HasPicture()) Image1->show();
    }
    Image2->repaint();
}

void AutoRun::ShowVideoFrame() {
    const show::VideoPlacement place =
        show::VideoViewPlace(static_cast<int>(screen_.ScreenWidthPixels), static_cast<int>(screen_.ScreenHeightPixels),
                             screen_.TwipsPerPixelX, screen_.TwipsPerPixelY);
    const std::string page = VideoPagePath(start_, sequencer_.PlayingFrame());
    // A centred place navigates first and shows afterwards; otherwise the page view is shown and
    // the picture boxes hidden, with a repaint before and after the navigation.
    if (place.centred) {
        WebBrowser1->Navigate(page);
        Place(WebBrowser1, place.rect);
        WebBrowser1->show();
        return;
    }
    WebBrowser1->show();
    Image2->hide();
    Image1->hide();
    repaint();
    WebBrowser1->Navigate(page);
    Place(WebBrowser1, place.rect);
    repaint();
}

void AutoRun::Timer1_Timer() {
    // Stopping first keeps a late tick from firing while this one is handled; the final frame
    // returns without restarting it.
    Timer1.stop();
    switch (sequencer_.Tick(services_.clock.MonotonicMilliseconds())) {
        case TickDecision::FinalFrame: ShowFinalFrame(); return;
        case TickDecision::NextFrame: ShowVideo(); break;
        case TickDecision::Stay: break;
    }
    // The next tick falls on the grid, however long this one took.
    if (sequencer_.TimerEnabled()) StartTimer1();
}

void AutoRun::PrefetchComingFrame() {
    const int coming = sequencer_.ComingFrame();
    if (coming > 0) pictures_.Prefetch(PictureRequestFor(start_, story_, screen_, coming));
    // A coming video is loaded ahead, so that the media system is ready and
    // the video starts as its frame shows.
    const bool video = coming > 0 && IsKind(story_.frame(coming).Kind, FrameKind::Video);
    // An empty path is passed when the coming frame is not a video.
    WebBrowser1->PrepareVideo(video ? VideoPagePath(start_, coming) : std::string());
    CueComingSound();
}

}  // namespace lorvane::player
