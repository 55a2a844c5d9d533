// Where the player window puts things. The window measures in twips (1440 to
// the inch); the widgets convert with the screen's twips per pixel.
#pragma once

#include "StoryModel.h"

namespace lorvane::player {

struct TwipsRect {
    double left_twips = 0, top_twips = 0, width_twips = 0, height_twips = 0;
    bool operator==(const TwipsRect&) const = default;
};

struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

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

// The four small buttons while playing, index 0 to 3: "<", "||", ">", "S",
// each 375 x 195 twips, one beside the other from left 1, top 1.
TwipsRect SmallButtonPlace(int index);

// "Close Lorvane Player", 2895 x 495 twips, centred near the window's bottom.
TwipsRect CloseButtonPlace(double window_width_twips, double window_height_twips);

}  // namespace lorvane::player
