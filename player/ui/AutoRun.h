// The player window: the story full screen, frame after frame, with the
// four small buttons while it plays and the final page with its close button.
// The decisions are the core's (Sequencer, PlayerLayout, PlayerPaths) and the
// show's (ShowRules, ScreenLayout); this class carries them out.
#pragma once

#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "FrameComposer.h"
#include "FramePictures.h"
#include "PageView.h"
#include "PictureBox.h"
#include "PlayerLayout.h"
#include "PlayerStart.h"
#include "PlayerTrace.h"
#include "Sequencer.h"
#include "Services.h"
#include "StoryModel.h"

namespace lorvane::player {

struct PlayerServices {
    Dialogs& dialogs;
    SoundService& sound;
    Clock& clock;
    ProgramStarter& starter;
    const PlayerTrace& trace;
};

// The pictures a drawn frame needs, at the size they are shown.
FramePictureRequest PictureRequestFor(const PlayerStart& start, const StoryDocument& story, const ScreenMeasure& screen,
                                      int frame);

class AutoRun : public QWidget {
    Q_OBJECT
public:
    AutoRun(const PlayerStart& start, const StoryDocument& story, const ScreenMeasure& screen, PlayerServices services,
            FramePictures& pictures, QWidget* parent = nullptr);
    ~AutoRun() override;

    // The window's load: the audio track, the first frame, Timer1, the
    // buttons; Loaded when it has ended. The audio track and frame 1's own
    // sound are cued kSoundPrepareMilliseconds ahead, and the first frame
    // follows when AudioTrackTimer runs out: in autorun with an audio track
    // five seconds after the track starts, in proofplay as it starts.
    // Form_Load returns at once and the window's thread stays free meanwhile.
    void Form_Load();
    void ShowVideo();
    // A tick of the show's one-second grid; Timer1 is set for the next one.
    void Timer1_Timer();
    // The frame's own sound as the frame shows: started by its cue when it
    // was cued for this moment, else at once.
    void PlayFrameSound(int frame);
    // Cues the story's audio track to start at at_ms.
    void PlayFeatureAudio(std::int64_t at_ms);
    void ShowFinalFrame();

    void Command2_Click();  // "Close Lorvane Player"
    void Command3_Click();  // ">"
    void Command4_Click();  // "<"
    void Command5_Click();  // "S"
    void Command6_Click();  // "||"

    const Sequencer& Sequence() const { return sequencer_; }
    // Runs out when the pointer has rested for two seconds; then it hides.
    QTimer& PointerRestTimer() { return pointer_rest_; }
    // The wait between the audio track's start and the first frame (single
    // shot); the window's load goes on when it runs out.
    QTimer& AudioTrackTimer() { return audio_track_wait_; }

    // Controls, by their names.
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    PictureBox* Image1 = nullptr;
    PictureBox* Image2 = nullptr;
    PageView* WebBrowser1 = nullptr;
    QTimer Timer1;

signals:
    // The window's load has ended: the first frame and the buttons are in
    // place, and the window can be shown.
    void Loaded();
    // The viewer closed the player; the program ends.
    void Ended();
    // The show has reached its final page.
    void FinalPageShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Place(QWidget* widget, const TwipsRect& rect) const;
    // The window's load from the first frame on.
    void ShowFirstFrame();
    void PrefetchComingFrame();
    // Cues the coming frame's own sound for the moment it will show, or
    // drops a cue no frame is coming for.
    void CueComingSound();
    bool HasOwnSound(int frame) const;
    // Hands a frame's own sound to the output, to be heard from at_ms.
    void CueFrameSound(int frame, std::int64_t at_ms);
    void StartTimer1();
    void ShowDrawnFrame(const FrameRecord& frame);
    void ShowVideoFrame();
    void PointerMoved();
    void PointerRested();

    PlayerStart start_;
    const StoryDocument& story_;
    ScreenMeasure screen_;
    PlayerServices services_;
    FramePictures& pictures_;
    Sequencer sequencer_;
    QTimer pointer_rest_;
    QTimer audio_track_wait_;
    bool pointer_hidden_ = false;
    // When frame 1 shows: the show's grid starts there.
    std::int64_t first_frame_ms_ = 0;
    // The frame whose sound is cued, and for when.
    struct CuedSound {
        int frame;
        std::int64_t at_ms;
    };
    std::optional<CuedSound> cued_;
};

}  // namespace lorvane::player
