// AutoRun: showing frames, the one-second tick and the sounds.
#include "AutoRun.h"
#include "PlayerPaths.h"

namespace lorvane::player {

void AutoRun::PlayFeatureAudio() {
    services_.sound.Play(FeatureAudioPath(start_, story_));
    const int wait_ms = FeatureAudioWaitMilliseconds(start_.CdMode);
    if (wait_ms > 0) audio_track_wait_.start(wait_ms);
}

void AutoRun::PlayFrameSound(int frame) {
    const std::string path = FrameSoundPath(start_, story_.frame(frame));
    services_.trace.Line("sound " + path);
    services_.sound.Play(path);
}

void AutoRun::ShowVideo() {
    const int n = sequencer_.PlayingFrame();
    if (n < 1 || n > story_.FrameCount) return;
    const FrameRecord& frame = story_.frame(n);
    if (show::IsDrawnKind(frame.Kind)) ShowDrawnFrame(frame);
    else ShowVideoFrame();
    services_.trace.Line("frame " + std::to_string(n) + " kind " + std::to_string(frame.Kind));
    PrefetchComingFrame();
}

void AutoRun::ShowDrawnFrame(const FrameRecord& frame) {
    WebBrowser1->hide();
    if (frame.HasSound == 1) PlayFrameSound(sequencer_.PlayingFrame());
    const DecodedFrame pictures = pictures_.Take(PictureRequestFor(start_, story_, screen_, sequencer_.PlayingFrame()));
    // A picture that cannot be loaded leaves its box empty: the frame shows without it.
    const show::DrawnFrameLayout layout = show::LayOutDrawnFrame(frame, screen_);
    Image2->SetPicture(pictures.background);
    Image2->setGeometry(layout.background);
    Image2->show();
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
    Timer1.stop();
    switch (sequencer_.Tick(services_.clock.MonotonicMilliseconds())) {
        case TickDecision::FinalFrame: ShowFinalFrame(); return;
        case TickDecision::NextFrame: ShowVideo(); break;
        case TickDecision::Stay: break;
    }
    if (sequencer_.TimerEnabled()) Timer1.start();
}

void AutoRun::PrefetchComingFrame() {
    const int coming = sequencer_.ComingFrame();
    if (coming > 0) pictures_.Prefetch(PictureRequestFor(start_, story_, screen_, coming));
    // A coming video is loaded ahead, so that the media system is ready and
    // the video starts as its frame shows.
    const bool video = coming > 0 && IsKind(story_.frame(coming).Kind, FrameKind::Video);
    WebBrowser1->PrepareVideo(video ? VideoPagePath(start_, coming) : std::string());
}

}  // namespace lorvane::player
