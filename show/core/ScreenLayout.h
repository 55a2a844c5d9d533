// Where a frame's pictures, its page view and the final page stand on a
// screen of a given size. The story keeps places in twips (1440 to the inch);
// a screen turns them into pixels by its twips per pixel.
#pragma once

#include "StoryModel.h"

namespace lorvane::show {

struct TwipsRect {
    double left_twips = 0, top_twips = 0, width_twips = 0, height_twips = 0;
    bool operator==(const TwipsRect&) const = default;
};

struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The screen a show is drawn on, as the players measure a real one.
struct ScreenMeasure {
    double TwipsPerPixelX = 15, TwipsPerPixelY = 15;
    double ScreenWidthPixels = 0, ScreenHeightPixels = 0;  // the screen's size in twips over twips per pixel
    bool operator==(const ScreenMeasure&) const = default;
};

// A place that follows the screen it is on: each of its four numbers, in
// twips, is constant + per_width x the screen's width in pixels + per_height
// x its height in pixels. The places below that depend on the screen are
// made of these, so that a renderer that meets its screen only as it plays
// (the disc's web page) places things by the same rules by evaluating them.
struct TwipsForm {
    double constant = 0, per_width = 0, per_height = 0;
    double At(double width_pixels, double height_pixels) const {
        return constant + per_width * width_pixels + per_height * height_pixels;
    }
    bool operator==(const TwipsForm&) const = default;
};
struct RectForm {
    TwipsForm left, top, width, height;
    TwipsRect At(double width_pixels, double height_pixels) const;
    bool operator==(const RectForm&) const = default;
};

// The page view is centred on screens wider than this many pixels.
inline constexpr int kWidestUncentredScreen = 1024;

// The forms of the places below: the background of a drawn frame, the page
// view centred on a wide screen (also the final page's place), the page view
// over the whole screen, the four small buttons and the close button.
RectForm BackgroundForm(double twips_per_pixel_x, double twips_per_pixel_y);
RectForm CentredPageForm();
RectForm FullViewForm(double twips_per_pixel_x, double twips_per_pixel_y);
RectForm SmallButtonForm(int index);
RectForm CloseButtonForm(double twips_per_pixel_x, double twips_per_pixel_y);

// A screen of width x height pixels at dpi logical dots per inch.
ScreenMeasure MeasureOfScreen(int width_pixels, int height_pixels, int dpi = 96);

// Twips to whole pixels, each edge rounded to the nearest pixel.
PixelRect ToPixels(const TwipsRect& rect, double twips_per_pixel_x, double twips_per_pixel_y);

// Image2 of a drawn frame: left 1, top 1, the screen's width and height.
TwipsRect BackgroundPlace(int screen_width_pixels, int screen_height_pixels, double twips_per_pixel_x,
                          double twips_per_pixel_y);

// Image1 of a still-image frame: at ItemLeft, ItemTop, sized PictureWidth and
// PictureHeight times PictureScale / 55, in floating point.
TwipsRect FrontPicturePlace(const FrameRecord& frame);

struct VideoPlacement {
    bool centred = false;  // true: the view lies over the pictures of an earlier drawn frame
    TwipsRect rect;
};

// WebBrowser1 for a video frame. Wider than 1024 pixels: 15750 x 11820 twips
// centred in a 1024 x 768 area counted at 15 twips a pixel. Otherwise the
// whole screen plus 250 twips each way, at left 1, top 1; the pictures hide.
VideoPlacement VideoViewPlace(int screen_width_pixels, int screen_height_pixels, double twips_per_pixel_x,
                              double twips_per_pixel_y);

// WebBrowser1 for the final page, on every screen: 15750 x 11820 twips at
// ((width x 15 - 15360) / 2, (height x 15 - 11520) / 2).
TwipsRect FinalPagePlace(int screen_width_pixels, int screen_height_pixels);

// A drawn frame (Kind 0 or 2), in screen pixels: the background at left 1,
// top 1 twips with the screen's size; the front picture of a still-image
// frame at ItemLeft, ItemTop sized PictureWidth and PictureHeight times
// PictureScale / 55. front is empty for a background-only frame.
struct DrawnFramePlaces {
    PixelRect background;
    PixelRect front;
    bool operator==(const DrawnFramePlaces&) const = default;
};
DrawnFramePlaces PlaceDrawnFrame(const FrameRecord& frame, const ScreenMeasure& screen);

// A video frame, in screen pixels: the page view's place, and the
// media-player object's place as the frame page gives it (HSPACE and VSPACE
// from ItemLeft and ItemTop at the screen's dots per inch, WIDTH and HEIGHT
// from VideoWidth and VideoHeight), moved by the view's corner. centred: the
// view lies over the pictures of an earlier drawn frame, which stay around
// it; otherwise it covers the screen.
struct VideoFramePlaces {
    PixelRect view;
    bool centred = false;
    PixelRect video;
    bool operator==(const VideoFramePlaces&) const = default;
};
VideoFramePlaces PlaceVideoFrame(const FrameRecord& frame, const ScreenMeasure& screen);

// The final page's place in screen pixels.
PixelRect PlaceFinalPage(const ScreenMeasure& screen);

// The player's four small buttons while playing, index 0 to 3: "<", "||",
// ">", "S", each 375 x 195 twips, one beside the other from left 1, top 1.
TwipsRect SmallButtonPlace(int index);

// "Close Lorvane Player" on the final page, 2895 x 495 twips, centred near
// the window's bottom.
TwipsRect CloseButtonPlace(double window_width_twips, double window_height_twips);

}  // namespace lorvane::show
