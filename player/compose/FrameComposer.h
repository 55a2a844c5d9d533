// What one screen of the player shows for a frame, worked out from the
// story's twips for a screen of a given size, and painted as one picture.
//
// The player's window puts its picture boxes and its page view at these
// places; the video export paints whole frames with them. Both decode the
// pictures with DecodePicture. So a frame looks the same in both.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <string>

#include "PlayerStart.h"
#include "StoryModel.h"

class QPainter;

namespace lorvane::player {

// Decodes a picture straight to size (JPEG decoders scale while decoding),
// upright by its EXIF orientation; a null image when the file is missing or
// cannot be read. The image is in a format the painter copies without
// converting.
QImage DecodePicture(const std::string& host_path, QSize size);

// The size of the picture at host_path as it is shown: upright by its EXIF
// orientation (a photo a phone stored on its side reports its height as its
// width); invalid when the file is no picture Qt can read.
QSize UprightPictureSize(const std::string& host_path);

// A screen of width x height pixels at dpi logical dots per inch, as
// GetScreenMetrics measures a real one.
ScreenMeasure MeasureOfScreen(int width_pixels, int height_pixels, int dpi = 96);

// A drawn frame (Kind 0 or 2), in screen pixels: Image2, the background, at
// left 1, top 1 twips with the screen's size; Image1, the front picture of a
// still-image frame, at ItemLeft, ItemTop sized PictureWidth and PictureHeight
// times PictureScale / 55. front is empty for a background-only frame.
struct DrawnFrameLayout {
    QRect background;
    QRect front;
};
DrawnFrameLayout LayOutDrawnFrame(const FrameRecord& frame, const ScreenMeasure& screen);

// A video frame (any Kind other than 0 and 2), in screen pixels: the page
// view's place, and the media-player object's place as the frame page gives
// it (HSPACE and VSPACE from ItemLeft and ItemTop at the screen's dots per
// inch, WIDTH and HEIGHT from VideoWidth and VideoHeight), moved by the
// view's corner. centred: the view lies over the pictures of an earlier drawn
// frame, which stay around it; otherwise it covers the screen.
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

}  // namespace lorvane::player
