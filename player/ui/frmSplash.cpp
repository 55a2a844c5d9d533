/*
 * Draws the splash logo in code and times the splash dialog. Form_Load runs the load step and then
 * starts Timer1, whose timeout accepts the dialog unless HoldUntilReady was called and Ready has
 * not come yet. In that case hold_limit_ starts and accepts after the extra time, while Ready
 * stops hold_limit_ and accepts at once if Timer1 has already run out. HoldUntilReady must come
 * before Timer1 fires for the hold to count.
 */
#include "frmSplash.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "PlayerStart.h"

namespace lorvane::player {

QPixmap LorvaneLogo(int width_pixels, int height_pixels) {
    QPixmap logo(width_pixels, height_pixels);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height_pixels);
    sky.setColorAt(0, QColor(0x1b, 0x1f, 0x4a));
    sky.setColorAt(0.65, QColor(0xd9, 0x77, 0x4a));
    sky.setColorAt(1, QColor(0xf2, 0xc4, 0x6d));
    painter.fillRect(logo.rect(), sky);
    // Three frames of a story, one behind the other.
    for (int i = 2; i >= 0; --i) {
        // Each frame moves 5% right and down per step; i=2 is drawn first, so frame 0 lies on top
        // at x = 0.12 * width, 48 px in a 400 px logo, with alpha 200 against 100 for i=2.
        const QRectF frame(width_pixels * (0.12 + i * 0.05), height_pixels * (0.18 + i * 0.05), width_pixels * 0.32,
                           height_pixels * 0.42);
        painter.setPen(QPen(QColor(0xf4, 0xea, 0xd8), 2));
        painter.setBrush(QColor(0x14, 0x18, 0x2a, 200 - i * 50));
        painter.drawRoundedRect(frame, 4, 4);
    }
    QFont title = painter.font();
    title.setPointSizeF(title.pointSizeF() * 2.2);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0xf4, 0xea, 0xd8));
    painter.drawText(QRectF(width_pixels * 0.5, 0, width_pixels * 0.48, height_pixels * 0.8),
                     Qt::AlignVCenter | Qt::AlignLeft, "Lorvane");
    return logo;
}

frmSplash::frmSplash(bool cd_mode, std::function<void()> load_step, QWidget* parent)
    : QDialog(parent), cd_mode_(cd_mode), load_step_(std::move(load_step)) {
    setWindowTitle("Lorvane Player 2.01");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    imgLogo = new QLabel(this);
    imgLogo->setPixmap(LorvaneLogo(400, 240));
    layout->addWidget(imgLogo);
    Timer1.setSingleShot(true);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    hold_limit_.setSingleShot(true);
    connect(&hold_limit_, &QTimer::timeout, this, &QDialog::accept);
}

void frmSplash::Form_Load() {
    update();
    // Only the order of setting the interval differs; in both modes Timer1 starts after the step
    // returns, so the step's time is added to the splash time.
    if (cd_mode_) {
        Timer1.setInterval(SplashMilliseconds(true));
        if (load_step_) load_step_();
    } else {
        if (load_step_) load_step_();
        Timer1.setInterval(SplashMilliseconds(false));
    }
    Timer1.start();
}

void frmSplash::Timer1_Timer() {
    Timer1.stop();
    timer_over_ = true;
    // When held and not yet ready, closing waits for Ready or for hold_limit_, whichever comes
    // first.
    if (held_ && !ready_) {
        hold_limit_.start();
        return;
    }
    accept();
}

void frmSplash::HoldUntilReady(int max_extra_ms) {
    held_ = true;
    hold_limit_.setInterval(max_extra_ms);
}

void frmSplash::Ready() {
    ready_ = true;
    hold_limit_.stop();
    if (timer_over_) accept();
}

}  // namespace lorvane::player
