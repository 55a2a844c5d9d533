/*
 * Works out where a frame's pictures and video go in screen pixels, and paints them.
 * LayOutDrawnFrame and LayOutVideoFrame turn the show layer's twips places into pixel rectangles
 * using the screen's twips per pixel. DecodePicture decodes each picture at its rectangle's size.
 * PaintDrawnFrame or PaintVideoFrame then stretches the decoded images into those rectangles.
 * MeasuredScreen lets TwipsToPixels read a ScreenMeasure as dots per inch.
 */
#include "FrameComposer.h"

#include <QImageReader>
#include <QPainter>
#include <QString>
#include <cmath>

#include "Numbers.h"
#include "PlayerLayout.h"
#include "Services.h"
#include "TwipsToPixels.h"

namespace lorvane::player {

namespace {

QRect ToRect(const PixelRect& px) { return {px.left, px.top, px.width, px.height}; }

// The screen of a ScreenMeasure as the page builders see it: its dots per
// inch from its twips per pixel.
class MeasuredScreen : public ScreenMetrics {
public:
    explicit MeasuredScreen(const ScreenMeasure& screen) : screen_(screen) {}
    // With 15 twips per pixel, 1440 / 15 gives 96 dots per inch; the quotient is rounded to the
    // nearest whole dot.
    int LogicalDpiX() const override { return static_cast<int>(std::lround(1440.0 / screen_.TwipsPerPixelX)); }
    int LogicalDpiY() const override { return static_cast<int>(std::lround(1440.0 / screen_.TwipsPerPixelY)); }
    int WidthPixels() const override { return static_cast<int>(screen_.ScreenWidthPixels); }
    int HeightPixels() const override { return static_cast<int>(screen_.ScreenHeightPixels); }

private:
    ScreenMeasure screen_;
};

// A number of the video page's object tag: trim(VideoWidth) read as the page
// reader reads WIDTH=.
int PageNumber(const std::string& text) { return static_cast<int>(LeadingNumber(text)); }

bool TurnsSideways(QImageIOHandler::Transformations transformation) {
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

}  // namespace

QImage DecodePicture(const std::string& host_path, QSize size) {
    // An empty path or a size with no area gives a null image without opening any file.
    if (host_path.empty() || size.width() <= 0 || size.height() <= 0) return {};
    QImageReader reader(QString::fromStdString(host_path));
    reader.setAutoTransform(true);
    // The decoder scales the picture as it is stored; a photo stored on its
    // side is turned afterwards, so it is decoded at the turned size.
    reader.setScaledSize(TurnsSideways(reader.transformation()) ? size.transposed() : size);
    QImage image = reader.read();
    if (image.isNull()) return {};
    // When the reader returned another size, the image is stretched to the exact size without
    // keeping its shape, so it fills its place.
    if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The formats the painter copies without converting.
    const QImage::Format fast = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != fast) image.convertTo(fast);
    return image;
}

QSize UprightPictureSize(const std::string& host_path) {
    QImageReader reader(QString::fromStdString(host_path));
    if (!reader.canRead()) return {};
    const QSize stored = reader.size();
    // A picture stored as 4000 x 3000 with a quarter turn is reported as 3000 x 4000.
    return TurnsSideways(reader.transformation()) ? stored.transposed() : stored;
}

ScreenMeasure MeasureOfScreen(int width_pixels, int height_pixels, int dpi) {
    ScreenMeasure screen;
    // dpi must not be zero; at 96 dpi each pixel is 15 twips on both axes.
    screen.TwipsPerPixelX = 1440.0 / dpi;
    screen.TwipsPerPixelY = 1440.0 / dpi;
    screen.ScreenWidthPixels = width_pixels;
    screen.ScreenHeightPixels = height_pixels;
    return screen;
}

DrawnFrameLayout LayOutDrawnFrame(const FrameRecord& frame, const ScreenMeasure& screen) {
    DrawnFrameLayout layout;
    layout.background = ToRect(ToPixels(
        BackgroundPlace(static_cast<int>(screen.ScreenWidthPixels), static_cast<int>(screen.ScreenHeightPixels),
                        screen.TwipsPerPixelX, screen.TwipsPerPixelY),
        screen.TwipsPerPixelX, screen.TwipsPerPixelY));
    // Only a still-image frame gets a front place; otherwise front stays an empty rectangle, and
    // PaintDrawnFrame skips it.
    if (IsKind(frame.Kind, FrameKind::StillImage))
        layout.front = ToRect(ToPixels(FrontPicturePlace(frame), screen.TwipsPerPixelX, screen.TwipsPerPixelY));
    return layout;
}

VideoFrameLayout LayOutVideoFrame(const FrameRecord& frame, const ScreenMeasure& screen) {
    const VideoPlacement place =
        VideoViewPlace(static_cast<int>(screen.ScreenWidthPixels), static_cast<int>(screen.ScreenHeightPixels),
                       screen.TwipsPerPixelX, screen.TwipsPerPixelY);
    VideoFrameLayout layout;
    layout.view = ToRect(ToPixels(place.rect, screen.TwipsPerPixelX, screen.TwipsPerPixelY));
    layout.centred = place.centred;
    const MeasuredScreen metrics(screen);
    const int hspace = TwipsToPixels(frame.ItemLeft, 0, metrics);
    const int vspace = TwipsToPixels(frame.ItemTop, 1, metrics);
    // A negative width or height becomes 0, giving an empty video rectangle that PaintVideoPicture
    // leaves undrawn.
    const int width = std::max(PageNumber(frame.VideoWidth), 0);
    const int height = std::max(PageNumber(frame.VideoHeight), 0);
    // The offsets are added to the view's corner: a view at 100, 50 with offsets 20, 10 puts the
    // video's corner at 120, 60.
    layout.video = QRect(layout.view.left() + hspace, layout.view.top() + vspace, width, height);
    return layout;
}

void PaintDrawnFrame(QPainter& painter, QSize screen, const DrawnFrameLayout& layout, const QImage& background,
                     const QImage& front) {
    painter.fillRect(QRect(QPoint(0, 0), screen), Qt::black);
    if (!background.isNull()) painter.drawImage(layout.background, background);
    if (!front.isNull() && !layout.front.isEmpty()) painter.drawImage(layout.front, front);
}

void PaintVideoFrame(QPainter& painter, QSize screen, const VideoFrameLayout& layout, const QImage& background,
                     const QImage& video) {
    // A centred view leaves what was painted around it; otherwise the whole screen is cleared
    // first.
    if (!layout.centred) painter.fillRect(QRect(QPoint(0, 0), screen), Qt::black);
    // The view is blackened first, so a null background shows black rather than the earlier frame.
    painter.fillRect(layout.view, Qt::black);
    if (!background.isNull()) painter.drawImage(layout.view, background);
    PaintVideoPicture(painter, layout, video);
}

void PaintVideoPicture(QPainter& painter, const VideoFrameLayout& layout, const QImage& video) {
    if (video.isNull() || layout.video.isEmpty()) return;
    // save and restore keep the clip from reaching later painting, while the clip cuts off any
    // part of the video that lies outside the view.
    painter.save();
    painter.setClipRect(layout.view);
    painter.drawImage(layout.video, video);
    painter.restore();
}

}  // namespace lorvane::player
