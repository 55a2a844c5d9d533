// Where the window puts its buttons (the show's places: ScreenLayout_test).
#include <gtest/gtest.h>

#include "PlayerLayout.h"

namespace lorvane::player {
namespace {

TEST(SmallButtons, StandOneBesideTheOther) {
    EXPECT_EQ(SmallButtonPlace(0), (TwipsRect{1, 1, 375, 195}));
    EXPECT_EQ(SmallButtonPlace(1), (TwipsRect{376, 1, 375, 195}));
    EXPECT_EQ(SmallButtonPlace(2), (TwipsRect{751, 1, 375, 195}));
    EXPECT_EQ(SmallButtonPlace(3), (TwipsRect{1126, 1, 375, 195}));
    // At 15 twips per pixel, 1126/15 = 75.07 gives 75, 1/15 gives 0, 375/15 = 25 and 195/15 = 13.
    EXPECT_EQ(ToPixels(SmallButtonPlace(3), 15, 15), (PixelRect{75, 0, 25, 13}));
}

TEST(CloseButton, IsCentredNearTheBottom) {
    // (12000 - 2895) / 2 = 4552.5 centres the button, and 4552.5/15 = 303.5 is expected to round
    // to 304 pixels.
    EXPECT_EQ(CloseButtonPlace(12000, 9000), (TwipsRect{4552.5, 7020, 2895, 495}));
    EXPECT_EQ(ToPixels(CloseButtonPlace(12000, 9000), 15, 15), (PixelRect{304, 468, 193, 33}));
}

}  // namespace
}  // namespace lorvane::player
