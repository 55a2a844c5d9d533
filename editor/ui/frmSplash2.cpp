/*
 * Builds the splash dialog around the drawn logo and closes it with accept when its timer first
 * fires.
 */
#include "frmSplash2.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "Pictures.h"

namespace lorvane {

frmSplash2::frmSplash2(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Lorvane 2.01"));
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(DrawLogo(QSize(480, 300)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imgLogo);
    // The fixed size matches the 480x300 logo, and the layout has no margins, so the logo fills
    // the window.
    setFixedSize(480, 300);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash2::Timer1_Timer);
    Timer1->start();
}

void frmSplash2::Timer1_Timer() {
    // Stopping first keeps a second timeout from calling accept again.
    Timer1->stop();
    accept();
}

}  // namespace lorvane
