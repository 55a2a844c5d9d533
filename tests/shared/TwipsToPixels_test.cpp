/*
 * Checks TwipsToPixels on a screen whose dots per inch can be set per direction. The result is
 * twips × dpi / 1440, rounded to the nearest pixel with halves to even, and the dpi is read again
 * on each call.
 */
#include "TwipsToPixels.h"

#include <gtest/gtest.h>

#include "ScriptedServices.h"

namespace lorvane {
namespace {

struct TwipsCase {
    int dpi;
    int twips;
    int direction;
    int pixels;
};

void PrintTo(const TwipsCase& c, std::ostream* os) { *os << c.twips << " twips at " << c.dpi << " dpi"; }

class TwipsToPixelsTest : public ::testing::TestWithParam<TwipsCase> {};

TEST_P(TwipsToPixelsTest, NearestWholePixelWithHalvesToEven) {
    FixedScreen screen(GetParam().dpi);
    EXPECT_EQ(TwipsToPixels(GetParam().twips, GetParam().direction, screen), GetParam().pixels);
}

// At 120 dpi, 6 twips is 0.5 px and gives 0, 18 is 1.5 and gives 2, and 750 is 62.5 and gives 62.
// -6 and -18 give 0 and -2. At 96 dpi, 32767 twips is 2184.47 px and gives 2184.
INSTANTIATE_TEST_SUITE_P(Table, TwipsToPixelsTest,
                         ::testing::Values(TwipsCase{96, 1440, 0, 96}, TwipsCase{96, 15, 1, 1}, TwipsCase{96, 7, 0, 0},
                                           TwipsCase{96, 1500, 0, 100}, TwipsCase{120, 6, 0, 0},
                                           TwipsCase{120, 18, 1, 2}, TwipsCase{120, 750, 0, 62},
                                           TwipsCase{120, 2250, 1, 188}, TwipsCase{96, -15, 0, -1},
                                           TwipsCase{120, -6, 0, 0}, TwipsCase{120, -18, 0, -2},
                                           TwipsCase{96, 32767, 1, 2184}));

// Direction 0 reads dpi_x and direction 1 reads dpi_y.
TEST(TwipsToPixelsTest, ReadsTheDotsPerInchOnEveryCall) {
    FixedScreen screen(96);
    EXPECT_EQ(TwipsToPixels(1440, 0, screen), 96);
    screen.dpi_x = 120;
    EXPECT_EQ(TwipsToPixels(1440, 0, screen), 120);
    screen.dpi_y = 144;
    EXPECT_EQ(TwipsToPixels(1440, 1, screen), 144);
}

}  // namespace
}  // namespace lorvane
