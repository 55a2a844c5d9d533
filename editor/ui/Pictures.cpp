/*
 * Paints the editor's built-in pictures with QPainter: a logo, a start picture and two square
 * icons. Each public function starts from a transparent pixmap of the asked size, turns on
 * antialiasing and places every shape at fractions of the width and height, so the pictures scale
 * to any size. The logo and the start picture share a dark backdrop in the same two colors and a
 * film strip drawn by one helper. That helper saves and restores the painter's state, so the
 * caller's pen and brush survive it.
 */
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace lorvane {

namespace {

const QColor kNight(24, 38, 74);
const QColor kDusk(58, 92, 150);
const QColor kAmber(245, 183, 72);

// A strip of film with three frames, the story's frames shown one after the other.
void DrawFilmStrip(QPainter& p, const QRectF& area) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 28, 220));
    p.drawRoundedRect(area, area.height() * 0.08, area.height() * 0.08);
    const double hole = area.height() * 0.09;
    p.setBrush(QColor(235, 235, 240));
    // Sprocket holes repeat every 2.2 holes along both edges, and the loop stops before a hole
    // would cross the right edge. For a strip 300 wide and 100 high, the hole is 9 and the step
    // 19.8, giving 15 holes per row.
    for (double x = area.left() + hole; x + hole < area.right(); x += hole * 2.2) {
        p.drawRect(QRectF(x, area.top() + hole * 0.5, hole, hole * 0.8));
        p.drawRect(QRectF(x, area.bottom() - hole * 1.3, hole, hole * 0.8));
    }
    // The frames begin 1.8 holes below the top and end 1.8 holes above the bottom. This keeps them
    // clear of the hole rows, which reach 1.3 holes in from each edge.
    const double inner_top = area.top() + hole * 1.8;
    const double inner_height = area.height() - hole * 3.6;
    const double gap = area.width() * 0.03;
    // Four gaps of 3% of the width, one at each end and two between frames, leave the rest to
    // three equal frames. A width of 300 gives a gap of 9 and frames 88 wide at 9, 106 and 203.
    const double width = (area.width() - gap * 4) / 3;
    const QColor skies[] = {QColor(110, 170, 230), QColor(250, 170, 90), QColor(70, 80, 160)};
    for (int i = 0; i < 3; ++i) {
        const QRectF frame(area.left() + gap + i * (width + gap), inner_top, width, inner_height);
        QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
        sky.setColorAt(0, skies[i].lighter(130));
        sky.setColorAt(1, skies[i]);
        p.setBrush(sky);
        p.drawRect(frame);
        // A hill and a sun in each frame.
        QPainterPath hill;
        hill.moveTo(frame.bottomLeft());
        hill.quadTo(QPointF(frame.center().x(), frame.top() + frame.height() * 0.45), frame.bottomRight());
        hill.closeSubpath();
        p.setBrush(QColor(60, 120, 70));
        p.drawPath(hill);
        p.setBrush(kAmber);
        const double sun = frame.height() * 0.16;
        // The sun moves right from frame to frame, at 30%, 50% and 70% of the frame's width.
        p.drawEllipse(QPointF(frame.left() + frame.width() * (0.3 + 0.2 * i), frame.top() + frame.height() * 0.3), sun,
                      sun);
    }
    p.restore();
}

// Starting transparent lets the icons' unpainted corners show whatever lies behind them.
QPixmap Blank(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

QPixmap DrawLogo(QSize size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, size.height());
    back.setColorAt(0, kDusk);
    back.setColorAt(1, kNight);
    p.fillRect(pixmap.rect(), back);
    const double w = size.width();
    const double h = size.height();
    DrawFilmStrip(p, QRectF(w * 0.08, h * 0.12, w * 0.84, h * 0.42));
    QFont title("Sans Serif");
    // Text sizes follow the height: a logo 200 pixels high gets a 34-pixel title and a 14-pixel
    // line beneath it.
    title.setPixelSize(static_cast<int>(h * 0.17));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, h * 0.58, w, h * 0.2), Qt::AlignCenter, QStringLiteral("Lorvane"));
    QFont line("Sans Serif");
    line.setPixelSize(static_cast<int>(h * 0.07));
    p.setFont(line);
    p.setPen(kAmber);
    p.drawText(QRectF(0, h * 0.79, w, h * 0.1), Qt::AlignCenter, QStringLiteral("Digital stories, frame by frame"));
    return pixmap;
}

QPixmap DrawStartPicture(QSize size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient is lightest at the middle, a little above center, and darkens outwards over a
    // radius of 0.8 of the width.
    QRadialGradient back(size.width() * 0.5, size.height() * 0.35, size.width() * 0.8);
    back.setColorAt(0, kDusk);
    back.setColorAt(1, kNight);
    p.fillRect(pixmap.rect(), back);
    const double w = size.width();
    const double h = size.height();
    DrawFilmStrip(p, QRectF(w * 0.12, h * 0.2, w * 0.76, h * 0.38));
    QFont title("Sans Serif");
    title.setPixelSize(static_cast<int>(h * 0.11));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, h * 0.64, w, h * 0.14), Qt::AlignCenter, QStringLiteral("Lorvane"));
    return pixmap;
}

QPixmap DrawPlayIcon(int side) {
    QPixmap pixmap = Blank(QSize(side, side));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    p.setPen(Qt::NoPen);
    p.setBrush(kNight);
    QPainterPath speaker;
    speaker.moveTo(s * 0.12, s * 0.38);
    speaker.lineTo(s * 0.3, s * 0.38);
    speaker.lineTo(s * 0.52, s * 0.18);
    speaker.lineTo(s * 0.52, s * 0.82);
    speaker.lineTo(s * 0.3, s * 0.62);
    speaker.lineTo(s * 0.12, s * 0.62);
    speaker.closeSubpath();
    p.drawPath(speaker);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kNight, s * 0.07, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree. Each arc starts at -50° and spans 100°, so both open
    // to the right of the speaker, centered at mid-height.
    p.drawArc(QRectF(s * 0.42, s * 0.32, s * 0.3, s * 0.36), -50 * 16, 100 * 16);
    p.drawArc(QRectF(s * 0.38, s * 0.18, s * 0.5, s * 0.64), -50 * 16, 100 * 16);
    return pixmap;
}

QPixmap DrawLockIcon(int side) {
    QPixmap pixmap = Blank(QSize(side, side));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    p.setPen(QPen(kNight, s * 0.09));
    p.setBrush(Qt::NoBrush);
    // The shackle is the top half of an ellipse whose middle row lies at 0.37. The two lines carry
    // its ends down to 0.46, just past the body's top at 0.45, so no gap shows.
    p.drawArc(QRectF(s * 0.3, s * 0.12, s * 0.4, s * 0.5), 0, 180 * 16);
    p.drawLine(QPointF(s * 0.3, s * 0.37), QPointF(s * 0.3, s * 0.46));
    p.drawLine(QPointF(s * 0.7, s * 0.37), QPointF(s * 0.7, s * 0.46));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber.darker(115));
    p.drawRoundedRect(QRectF(s * 0.2, s * 0.45, s * 0.6, s * 0.43), s * 0.06, s * 0.06);
    p.setBrush(kNight);
    p.drawEllipse(QPointF(s * 0.5, s * 0.63), s * 0.06, s * 0.06);
    return pixmap;
}

}  // namespace lorvane
