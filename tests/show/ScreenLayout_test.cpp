// Where a frame's pictures, its page view and the final page stand on a screen.
#include <gtest/gtest.h>

#include "ScreenLayout.h"

namespace lorvane::show {
namespace {

// The page is placed as if on a 1024 × 768 area centred on the screen at 15 twips per pixel. On
// 800 × 600 the left is (800 − 1024) / 2 = −112 px = −1680 twips and the top (600 − 768) / 2 = −84
// px = −1260 twips. Its fixed size, 15750 × 11820 twips, is 1050 × 788 px.
TEST(FinalPagePlace, OnAn800By600ScreenIsCutAroundItsCentre) {
    EXPECT_EQ(FinalPagePlace(800, 600), (TwipsRect{-1680, -1260, 15750, 11820}));
    EXPECT_EQ(ToPixels(FinalPagePlace(800, 600), 15, 15), (PixelRect{-112, -84, 1050, 788}));
}

TEST(FinalPagePlace, OnA1280By1024ScreenIsCentred) {
    EXPECT_EQ(FinalPagePlace(1280, 1024), (TwipsRect{1920, 1920, 15750, 11820}));
    EXPECT_EQ(ToPixels(FinalPagePlace(1280, 1024), 15, 15), (PixelRect{128, 128, 1050, 788}));
    // At 120 dpi the twips are the same and the pixels fewer.
    EXPECT_EQ(ToPixels(FinalPagePlace(1280, 1024), 12, 12), (PixelRect{160, 160, 1313, 985}));
    // At 12 twips per pixel (120 dpi), 1920 twips is 160 px and 15750 is 1312.5, given as 1313.
    // PlaceFinalPage with a 120 dpi measure gives the same rectangle.
    EXPECT_EQ(PlaceFinalPage(MeasureOfScreen(1280, 1024, 120)), (PixelRect{160, 160, 1313, 985}));
}

struct VideoCase {
    int width, height;
    bool centred;
    TwipsRect rect;
};
void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
class VideoPlace : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoPlace, FollowsTheScreenWidth) {
    const VideoCase& c = GetParam();
    const VideoPlacement place = VideoViewPlace(c.width, c.height, 15, 15);
    EXPECT_EQ(place.centred, c.centred);
    EXPECT_EQ(place.rect, c.rect);
}

// Screens wider than 1024 px centre the view like the final page; at 1025 the left is half a
// pixel, 7.5 twips. At 1024 px or less the view starts at 1 twip and is 250 twips wider and taller
// than the screen: 800 × 15 + 250 = 12250.
INSTANTIATE_TEST_SUITE_P(Screens, VideoPlace,
                         ::testing::Values(VideoCase{1280, 1024, true, {1920, 1920, 15750, 11820}},
                                           VideoCase{1920, 1080, true, {6720, 2340, 15750, 11820}},
                                           VideoCase{1025, 768, true, {7.5, 0, 15750, 11820}},
                                           VideoCase{1024, 768, false, {1, 1, 15610, 11770}},
                                           VideoCase{800, 600, false, {1, 1, 12250, 9250}}));

TEST(BackgroundPlace, CoversTheScreen) {
    // The background starts at 1 twip, which rounds to pixel 0, so in pixels it covers the screen
    // exactly.
    EXPECT_EQ(BackgroundPlace(1920, 1080, 15, 15), (TwipsRect{1, 1, 28800, 16200}));
    EXPECT_EQ(ToPixels(BackgroundPlace(1920, 1080, 15, 15), 15, 15), (PixelRect{0, 0, 1920, 1080}));
    EXPECT_EQ(ToPixels(BackgroundPlace(1280, 1024, 12, 12), 12, 12), (PixelRect{0, 0, 1280, 1024}));
}

TEST(FrontPicturePlace, SizesByScaleOverFiftyFive) {
    FrameRecord frame;
    frame.PictureWidth = 4800;
    frame.PictureHeight = 3600;
    frame.PictureScale = 100;
    frame.ItemLeft = 1500;
    frame.ItemTop = -300;
    const TwipsRect place = FrontPicturePlace(frame);
    EXPECT_DOUBLE_EQ(place.width_twips, 4800.0 * 100 / 55);  // 8727.27...
    EXPECT_DOUBLE_EQ(place.height_twips, 3600.0 * 100 / 55);
    EXPECT_EQ(place.left_twips, 1500);
    EXPECT_EQ(place.top_twips, -300);
    EXPECT_EQ(ToPixels(place, 15, 15), (PixelRect{100, -20, 582, 436}));
    frame.PictureScale = 55;
    EXPECT_EQ(FrontPicturePlace(frame), (TwipsRect{1500, -300, 4800, 3600}));
}

TEST(PlaceDrawnFrame, GivesABackgroundOnlyFrameNoFrontPlace) {
    FrameRecord frame = NewFrame(1);
    frame.Kind = 0;
    const DrawnFramePlaces places = PlaceDrawnFrame(frame, MeasureOfScreen(800, 600));
    EXPECT_EQ(places.background, (PixelRect{0, 0, 800, 600}));
    EXPECT_TRUE(places.front.empty());
}

// "wide" is no number and "-20" is negative, so the video gets an empty rectangle, still placed at
// the view's left.
TEST(PlaceVideoFrame, TakesAVideoSizeOfNoNumberAsNothing) {
    FrameRecord frame = NewFrame(1);
    frame.Kind = 1;
    frame.VideoWidth = "wide";
    frame.VideoHeight = "-20";
    frame.ItemLeft = 0;
    frame.ItemTop = 0;
    const VideoFramePlaces places = PlaceVideoFrame(frame, MeasureOfScreen(800, 600));
    EXPECT_TRUE(places.video.empty());
    EXPECT_EQ(places.video.left, places.view.left);
}

}  // namespace
}  // namespace lorvane::show
