// A frame of the show painted as one picture, at the show's places on a
// screen of a given size (ScreenLayout.h). The player's window puts its
// picture boxes and its page view at the same places; the video export paints
// whole frames with these. Both decode pictures with DecodeUpright (the
// export resizes them from a larger decode with a sharper filter). So a frame
// looks the same in both.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include "ScreenLayout.h"
#include "StoryModel.h"

class QPainter;

namespace lorvane::show {

QRect ToQRect(const PixelRect& rect);

// PlaceDrawnFrame's places as Qt rectangles.
struct DrawnFrameLayout {
    QRect background;
    QRect front;
};
DrawnFrameLayout LayOutDrawnFrame(const FrameRecord& frame, const ScreenMeasure& screen);

// PlaceVideoFrame's places as Qt rectangles.
struct VideoFrameLayout {
    QRect view;
    bool centred = false;
    QRect video;
};
VideoFrameLayout LayOutVideoFrame(const FrameRecord& frame, const ScreenMeasure& screen);

// Paints a drawn frame over the whole screen: black, then the background and
// the front picture, each stretched to its place. A null picture is left out.
void PaintDrawnFrame(QPainter& painter, QSize screen, const DrawnFrameLayout& layout, const QImage& background,
                     const QImage& front);

// Paints a video frame over what the screen showed before (kept only around a
// centred view; black otherwise): the view black with its background
// stretched over it, then the video picture, when there is one, at its place.
// The video picture is given at its place's size with the video's shape kept
// inside it (black bars), as the player's video view shows it.
void PaintVideoFrame(QPainter& painter, QSize screen, const VideoFrameLayout& layout, const QImage& background,
                     const QImage& video);
// Paints only the video picture at its place, inside the view.
void PaintVideoPicture(QPainter& painter, const VideoFrameLayout& layout, const QImage& video);

}  // namespace lorvane::show
