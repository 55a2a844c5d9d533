// The splash window: "Lorvane Player 2.01" with its logo, closed by its timer
// (or, when held, once the player is ready after it).
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

class QLabel;

namespace lorvane::player {

class frmSplash : public QDialog {
    Q_OBJECT
public:
    // load_step runs in Form_Load before the window is shown (proofplay's
    // configuration and pages; autorun's decoding of the first frame).
    frmSplash(bool cd_mode, std::function<void()> load_step, QWidget* parent = nullptr);

    // Redraws, runs the load step and starts Timer1: 5000 ms in autorun,
    // 1000 ms in proofplay.
    void Form_Load();
    void Timer1_Timer();

    // Keeps the splash past Timer1 until Ready (the story's videos are
    // loaded), and at most max_extra_ms past it: the show's times begin only
    // when it closes, so nothing the first frames need is still to be read.
    void HoldUntilReady(int max_extra_ms);
    void Ready();

    QLabel* imgLogo = nullptr;
    QTimer Timer1;

private:
    bool cd_mode_;
    std::function<void()> load_step_;
    bool held_ = false;
    bool ready_ = false;
    bool timer_over_ = false;
    QTimer hold_limit_;
};

// The logo: drawn here, so that every pixel is the program's own.
QPixmap LorvaneLogo(int width_pixels, int height_pixels);

}  // namespace lorvane::player
