// The splash window the editor shows while it starts: its caption, the logo
// and a timer that closes it 3000 ms after the window was loaded.
#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace lorvane {

class frmSplash2 : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash2(QWidget* parent = nullptr);

    // Closes the window; runs when Timer1 first fires.
    void Timer1_Timer();

    QLabel* imgLogo = nullptr;  // owned by the window
    QTimer* Timer1 = nullptr;   // owned by the window
};

}  // namespace lorvane
