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

int Round(double value) { return static_cast<int>(std::lround(value)); }

TwipsRect CentredPage(int screen_width_pixels, int screen_height_pixels) {
    return {(screen_width_pixels * 15.0 - 15360.0) / 2, (screen_height_pixels * 15.0 - 11520.0) / 2, kPageWidthTwips,
            kPageHeightTwips};
}

int WidthOf(const ScreenMeasure& screen) { return static_cast<int>(screen.ScreenWidthPixels); }
int HeightOf(const ScreenMeasure& screen) { return static_cast<int>(screen.ScreenHeightPixels); }

// The screen of a ScreenMeasure as the page builders see it: its dots per
// inch from its twips per pixel.
class MeasuredScreen : public ScreenMetrics {
public:
    explicit MeasuredScreen(const ScreenMeasure& screen) : screen_(screen) {}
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

ScreenMeasure MeasureOfScreen(int width_pixels, int height_pixels, int dpi) {
    ScreenMeasure screen;
    screen.TwipsPerPixelX = 1440.0 / dpi;
    screen.TwipsPerPixelY = 1440.0 / dpi;
    screen.ScreenWidthPixels = width_pixels;
    screen.ScreenHeightPixels = height_pixels;
    return screen;
}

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
    return {static_cast<double>(frame.ItemLeft), static_cast<double>(frame.ItemTop), frame.PictureWidth * scale / 55.0,
            frame.PictureHeight * scale / 55.0};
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

DrawnFramePlaces PlaceDrawnFrame(const FrameRecord& frame, const ScreenMeasure& screen) {
    DrawnFramePlaces places;
    places.background =
        ToPixels(BackgroundPlace(WidthOf(screen), HeightOf(screen), screen.TwipsPerPixelX, screen.TwipsPerPixelY),
                 screen.TwipsPerPixelX, screen.TwipsPerPixelY);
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
    const int hspace = TwipsToPixels(frame.ItemLeft, 0, metrics);
    const int vspace = TwipsToPixels(frame.ItemTop, 1, metrics);
    const int width = std::max(PageNumber(frame.VideoWidth), 0);
    const int height = std::max(PageNumber(frame.VideoHeight), 0);
    places.video = {places.view.left + hspace, places.view.top + vspace, width, height};
    return places;
}

PixelRect PlaceFinalPage(const ScreenMeasure& screen) {
    return ToPixels(FinalPagePlace(WidthOf(screen), HeightOf(screen)), screen.TwipsPerPixelX, screen.TwipsPerPixelY);
}

}  // namespace lorvane::show
