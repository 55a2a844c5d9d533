#include "PlayerLayout.h"

#include <cmath>

namespace lorvane::player {

namespace {
constexpr double kButtonWidthTwips = 375;
constexpr double kButtonHeightTwips = 195;
constexpr double kCloseWidthTwips = 2895;
constexpr double kCloseHeightTwips = 495;
constexpr double kPageWidthTwips = 15750;
constexpr double kPageHeightTwips = 11820;

int Round(double value) { return static_cast<int>(std::lround(value)); }

TwipsRect CentredPage(int screen_width_pixels, int screen_height_pixels) {
    return {(screen_width_pixels * 15.0 - 15360.0) / 2, (screen_height_pixels * 15.0 - 11520.0) / 2,
            kPageWidthTwips, kPageHeightTwips};
}
}  // namespace

PixelRect ToPixels(const TwipsRect& rect, double twips_per_pixel_x, double twips_per_pixel_y) {
    const int left = Round(rect.left_twips / twips_per_pixel_x);
    const int top = Round(rect.top_twips / twips_per_pixel_y);
    const int right = Round((rect.left_twips + rect.width_twips) / twips_per_pixel_x);
    const int bottom = Round((rect.top_twips + rect.height_twips) / twips_per_pixel_y);
    return {left, top, right - left, bottom - top};
}

TwipsRect BackgroundPlace(int screen_width_pixels, int screen_height_pixels, double twips_per_pixel_x,
                          double twips_per_pixel_y) {
    return {1, 1, screen_width_pixels * twips_per_pixel_x, screen_height_pixels * twips_per_pixel_y};
}

TwipsRect FrontPicturePlace(const FrameRecord& frame) {
    const double scale = frame.PictureScale;
    return {static_cast<double>(frame.ItemLeft), static_cast<double>(frame.ItemTop),
            frame.PictureWidth * scale / 55.0, frame.PictureHeight * scale / 55.0};
}

VideoPlacement VideoViewPlace(int screen_width_pixels, int screen_height_pixels, double twips_per_pixel_x,
                              double twips_per_pixel_y) {
    if (screen_width_pixels > 1024) return {true, CentredPage(screen_width_pixels, screen_height_pixels)};
    return {false,
            {1, 1, screen_width_pixels * twips_per_pixel_x + 250, screen_height_pixels * twips_per_pixel_y + 250}};
}

TwipsRect FinalPagePlace(int screen_width_pixels, int screen_height_pixels) {
    return CentredPage(screen_width_pixels, screen_height_pixels);
}

TwipsRect SmallButtonPlace(int index) {
    return {index * kButtonWidthTwips + 1, 1, kButtonWidthTwips, kButtonHeightTwips};
}

TwipsRect CloseButtonPlace(double window_width_twips, double window_height_twips) {
    return {(window_width_twips - kCloseWidthTwips) / 2, window_height_twips - 4 * kCloseHeightTwips,
            kCloseWidthTwips, kCloseHeightTwips};
}

}  // namespace lorvane::player
