// The splash window: "Lorvane Player 2.01" with its logo, closed by its timer.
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

    QLabel* imgLogo = nullptr;
    QTimer Timer1;

private:
    bool cd_mode_;
    std::function<void()> load_step_;
};

// The logo: drawn here, so that every pixel is the program's own.
QPixmap LorvaneLogo(int width_pixels, int height_pixels);

}  // namespace lorvane::player
