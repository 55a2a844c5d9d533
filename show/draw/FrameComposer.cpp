/*
 * Turns the ScreenLayout places of a frame into Qt rectangles and paints frames with QPainter. The
 * LayOut functions compute the places once for a frame on a screen measure. The Paint functions
 * take those layouts, the screen's size and pictures that are already decoded, and draw in layer
 * order, so a picture given to them is drawn at the rectangle the layout holds.
 */
#include "FrameComposer.h"

#include <QPainter>

namespace lorvane::show {

QRect ToQRect(const PixelRect& px) { return {px.left, px.top, px.width, px.height}; }

DrawnFrameLayout LayOutDrawnFrame(const FrameRecord& frame, const ScreenMeasure& screen) {
    const DrawnFramePlaces places = PlaceDrawnFrame(frame, screen);
    DrawnFrameLayout layout;
    layout.background = ToQRect(places.background);
    // Only a StillImage frame gets a front rectangle. For any other drawn kind it stays an empty
    // QRect, so PaintDrawnFrame leaves out a front picture even when one is passed.
    if (IsKind(frame.Kind, FrameKind::StillImage)) layout.front = ToQRect(places.front);
    return layout;
}

VideoFrameLayout LayOutVideoFrame(const FrameRecord& frame, const ScreenMeasure& screen) {
    const VideoFramePlaces places = PlaceVideoFrame(frame, screen);
    return {ToQRect(places.view), places.centred, ToQRect(places.video)};
}

void PaintDrawnFrame(QPainter& painter, QSize screen, const DrawnFrameLayout& layout, const QImage& background,
                     const QImage& front) {
    painter.fillRect(QRect(QPoint(0, 0), screen), Qt::black);
    if (!background.isNull()) painter.drawImage(layout.background, background);
    if (!front.isNull() && !layout.front.isEmpty()) painter.drawImage(layout.front, front);
}

void PaintVideoFrame(QPainter& painter, QSize screen, const VideoFrameLayout& layout, const QImage& background,
                     const QImage& video) {
    // For a centred view the area around it keeps what was painted before; otherwise the whole
    // screen is blacked first.
    if (!layout.centred) painter.fillRect(QRect(QPoint(0, 0), screen), Qt::black);
    // The view is blacked before its background, so a null background, or one with transparent
    // parts, shows black.
    painter.fillRect(layout.view, Qt::black);
    if (!background.isNull()) painter.drawImage(layout.view, background);
    PaintVideoPicture(painter, layout, video);
}

void PaintVideoPicture(QPainter& painter, const VideoFrameLayout& layout, const QImage& video) {
    if (video.isNull() || layout.video.isEmpty()) return;
    painter.save();
    // The clip stops a video place that reaches past the view from painting outside it; save and
    // restore keep the clip from affecting later painting with this painter.
    painter.setClipRect(layout.view);
    painter.drawImage(layout.video, video);
    painter.restore();
}

}  // namespace lorvane::show
