/*
 * Turns screen measures and frame records into places. Each place that depends on the screen is a
 * RectForm evaluated at the screen's pixel size to give twips, and ToPixels then rounds each edge
 * by twips per pixel. PlaceDrawnFrame, PlaceVideoFrame and PlaceFinalPage are the entry points
 * that combine these steps. The video object's offsets instead go through TwipsToPixels, with dpi
 * taken from MeasuredScreen.
 */
#include "ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "Numbers.h"
#include "Services.h"
#include "TwipsToPixels.h"

namespace lorvane::show {

namespace {
constexpr double kPageWidthTwips = 15750;
constexpr double kPageHeightTwips = 11820;

// lround sends halves away from zero, unlike the half-to-even rounding of TwipsToPixels.
int Round(double value) { return static_cast<int>(std::lround(value)); }

constexpr double kButtonWidthTwips = 375;
constexpr double kButtonHeightTwips = 195;
constexpr double kCloseWidthTwips = 2895;
constexpr double kCloseHeightTwips = 495;

TwipsForm Fixed(double twips) { return {twips, 0, 0}; }

int WidthOf(const ScreenMeasure& screen) { return static_cast<int>(screen.ScreenWidthPixels); }
int HeightOf(const ScreenMeasure& screen) { return static_cast<int>(screen.ScreenHeightPixels); }

// The screen of a ScreenMeasure as the page builders see it: its dots per
// inch from its twips per pixel.
class MeasuredScreen : public ScreenMetrics {
public:
    explicit MeasuredScreen(const ScreenMeasure& screen) : screen_(screen) {}
    // For example, 15 twips a pixel gives 1440 / 15 = 96 dpi.
    int LogicalDpiX() const override { return Round(1440.0 / screen_.TwipsPerPixelX); }
    int LogicalDpiY() const override { return Round(1440.0 / screen_.TwipsPerPixelY); }
    int WidthPixels() const override { return WidthOf(screen_); }
    int HeightPixels() const override { return HeightOf(screen_); }

private:
    ScreenMeasure screen_;
};

// A number of the video page's object tag: trim(VideoWidth) read as the page
// reader reads WIDTH=.
// Held to a million pixels, as no screen is larger.
int PageNumber(const std::string& text) { return static_cast<int>(std::clamp(LeadingNumber(text), -1e6, 1e6)); }
}  // namespace

// Each of the four numbers is evaluated on its own from the same pixel size.
TwipsRect RectForm::At(double width_pixels, double height_pixels) const {
    return {left.At(width_pixels, height_pixels), top.At(width_pixels, height_pixels),
            width.At(width_pixels, height_pixels), height.At(width_pixels, height_pixels)};
}

RectForm BackgroundForm(double twips_per_pixel_x, double twips_per_pixel_y) {
    // The width is twips per pixel times the width in pixels, that is, the screen's width in
    // twips: 1024 px at 15 gives 15360.
    return {Fixed(1), Fixed(1), {0, twips_per_pixel_x, 0}, {0, 0, twips_per_pixel_y}};
}

// 15750 x 11820 twips centred in the screen counted at 15 twips a pixel:
// ((width x 15 - 15360) / 2, (height x 15 - 11520) / 2).
RectForm CentredPageForm() {
    // Uses a fixed 15 twips a pixel whatever the real screen. At 1280 x 1024 px, left = -7680 +
    // 7.5 x 1280 = 1920 and top = -5760 + 7.5 x 1024 = 1920.
    return {{-15360.0 / 2, 15.0 / 2, 0}, {-11520.0 / 2, 0, 15.0 / 2}, Fixed(kPageWidthTwips), Fixed(kPageHeightTwips)};
}

RectForm FullViewForm(double twips_per_pixel_x, double twips_per_pixel_y) {
    return {Fixed(1), Fixed(1), {250, twips_per_pixel_x, 0}, {250, 0, twips_per_pixel_y}};
}

RectForm SmallButtonForm(int index) {
    // Index 2 gives left = 2 x 375 + 1 = 751.
    return {Fixed(index * kButtonWidthTwips + 1), Fixed(1), Fixed(kButtonWidthTwips), Fixed(kButtonHeightTwips)};
}

RectForm CloseButtonForm(double twips_per_pixel_x, double twips_per_pixel_y) {
    // Left is half the window's width minus half the button's width; top is four button heights
    // above the bottom edge.
    return {{-kCloseWidthTwips / 2, twips_per_pixel_x / 2, 0},
            {-4 * kCloseHeightTwips, 0, twips_per_pixel_y},
            Fixed(kCloseWidthTwips),
            Fixed(kCloseHeightTwips)};
}

// dpi must not be 0; 96 gives 15 twips a pixel.
ScreenMeasure MeasureOfScreen(int width_pixels, int height_pixels, int dpi) {
    ScreenMeasure screen;
    screen.TwipsPerPixelX = 1440.0 / dpi;
    screen.TwipsPerPixelY = 1440.0 / dpi;
    screen.ScreenWidthPixels = width_pixels;
    screen.ScreenHeightPixels = height_pixels;
    return screen;
}

// Edges are rounded rather than sizes, so rectangles that touch in twips still touch in pixels.
// Left 1 and width 15360 at 15 give left round(0.07) = 0, right round(1024.07) = 1024, so width
// 1024.
PixelRect ToPixels(const TwipsRect& rect, double twips_per_pixel_x, double twips_per_pixel_y) {
    const int left = Round(rect.left_twips / twips_per_pixel_x);
    const int top = Round(rect.top_twips / twips_per_pixel_y);
    const int right = Round((rect.left_twips + rect.width_twips) / twips_per_pixel_x);
    const int bottom = Round((rect.top_twips + rect.height_twips) / twips_per_pixel_y);
    return {left, top, right - left, bottom - top};
}

TwipsRect BackgroundPlace(int screen_width_pixels, int screen_height_pixels, double twips_per_pixel_x,
                          double twips_per_pixel_y) {
    return BackgroundForm(twips_per_pixel_x, twips_per_pixel_y).At(screen_width_pixels, screen_height_pixels);
}

TwipsRect FrontPicturePlace(const FrameRecord& frame) {
    const double scale = frame.PictureScale;
    // For example, PictureWidth 550 at PictureScale 10 gives 550 x 10 / 55 = 100 twips.
    return {static_cast<double>(frame.ItemLeft), static_cast<double>(frame.ItemTop), frame.PictureWidth * scale / 55.0,
            frame.PictureHeight * scale / 55.0};
}

VideoPlacement VideoViewPlace(int screen_width_pixels, int screen_height_pixels, double twips_per_pixel_x,
                              double twips_per_pixel_y) {
    // The test is strict, so a screen exactly 1024 px wide gets the full view.
    if (screen_width_pixels > kWidestUncentredScreen)
        return {true, CentredPageForm().At(screen_width_pixels, screen_height_pixels)};
    return {false, FullViewForm(twips_per_pixel_x, twips_per_pixel_y).At(screen_width_pixels, screen_height_pixels)};
}

TwipsRect FinalPagePlace(int screen_width_pixels, int screen_height_pixels) {
    return CentredPageForm().At(screen_width_pixels, screen_height_pixels);
}

DrawnFramePlaces PlaceDrawnFrame(const FrameRecord& frame, const ScreenMeasure& screen) {
    DrawnFramePlaces places;
    places.background =
        ToPixels(BackgroundPlace(WidthOf(screen), HeightOf(screen), screen.TwipsPerPixelX, screen.TwipsPerPixelY),
                 screen.TwipsPerPixelX, screen.TwipsPerPixelY);
    // For other kinds, front stays all zeros, which empty() reports.
    if (IsKind(frame.Kind, FrameKind::StillImage))
        places.front = ToPixels(FrontPicturePlace(frame), screen.TwipsPerPixelX, screen.TwipsPerPixelY);
    return places;
}

VideoFramePlaces PlaceVideoFrame(const FrameRecord& frame, const ScreenMeasure& screen) {
    const VideoPlacement place =
        VideoViewPlace(WidthOf(screen), HeightOf(screen), screen.TwipsPerPixelX, screen.TwipsPerPixelY);
    VideoFramePlaces places;
    places.view = ToPixels(place.rect, screen.TwipsPerPixelX, screen.TwipsPerPixelY);
    places.centred = place.centred;
    const MeasuredScreen metrics(screen);
    // Offsets are rounded half-to-even at the dpi rounded from twips per pixel, not by ToPixels.
    const int hspace = TwipsToPixels(frame.ItemLeft, 0, metrics);
    const int vspace = TwipsToPixels(frame.ItemTop, 1, metrics);
    // Negative sizes become 0.
    const int width = std::max(PageNumber(frame.VideoWidth), 0);
    const int height = std::max(PageNumber(frame.VideoHeight), 0);
    places.video = {places.view.left + hspace, places.view.top + vspace, width, height};
    return places;
}

PixelRect PlaceFinalPage(const ScreenMeasure& screen) {
    return ToPixels(FinalPagePlace(WidthOf(screen), HeightOf(screen)), screen.TwipsPerPixelX, screen.TwipsPerPixelY);
}

// The buttons do not depend on the screen, so any size will do.
TwipsRect SmallButtonPlace(int index) { return SmallButtonForm(index).At(0, 0); }

// The window's size in twips is its size in pixels at one twip a pixel.
TwipsRect CloseButtonPlace(double window_width_twips, double window_height_twips) {
    // A window of 15360 x 11520 twips gives left 6232.5 and top 9540.
    return CloseButtonForm(1, 1).At(window_width_twips, window_height_twips);
}

}  // namespace lorvane::show
