// Placing the front item without a window: the stage and preview mappings
// with ties to even, the 16-bit clamp, the scaled size, the size read-out
// and the size a picture is decoded at.
#include "Placement.h"

#include <gtest/gtest.h>

#include "ScriptedServices.h"

namespace lorvane::testing {
namespace {

// The window's designed client area and preview as recorded at 96 dots per inch.
constexpr float kStageWidth = 15240, kStageHeight = 11115;
constexpr float kPreviewWidth = 8415, kPreviewHeight = 6315;

// One mapping holds a stage position in twips, the preview and stage extents along the same axis,
// and the whole-twip preview position expected.
struct MapCase {
    std::int32_t stage;
    float preview_size, stage_size;
    std::int32_t preview;
};
void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.stage << " on " << c.stage_size << " -> " << c.preview_size;
}

class StageToPreviewTest : public ::testing::TestWithParam<MapCase> {};

// The ratio preview_size/stage_size is formed first and the product is then rounded to a whole
// twip with ties to even. For example, -5 with ratio 0.5 gives -2.5, which rounds to -2.
TEST_P(StageToPreviewTest, RatioFirstThenWholeTwipsTiesToEven) {
    const MapCase& c = GetParam();
    EXPECT_EQ(StageToPreview(c.stage, c.preview_size, c.stage_size), c.preview);
}

// The edges map exactly: 0 stays 0, and the full stage width 15240 lands on the full preview width
// 8415. Negative positions mirror positive ones.
INSTANTIATE_TEST_SUITE_P(Positions, StageToPreviewTest,
                         ::testing::Values(MapCase{100, kPreviewWidth, kStageWidth, 55},  // 55.22
                                           MapCase{0, kPreviewWidth, kStageWidth, 0},
                                           MapCase{15240, kPreviewWidth, kStageWidth, 8415},
                                           MapCase{-100, kPreviewWidth, kStageWidth, -55},
                                           MapCase{100, kPreviewHeight, kStageHeight, 57},  // 56.82
                                           MapCase{5, 1, 2, 2},                             // 2.5 -> 2
                                           MapCase{7, 1, 2, 4},                             // 3.5 -> 4
                                           MapCase{-5, 1, 2, -2}));

// One placement goes the other way: a preview position and both extents in, then the stage
// position, whether it was clamped, and where the item ends up in the preview.
struct PlaceCase {
    const char* what;
    float preview;
    float preview_size, stage_size;
    std::int16_t stage;
    bool clamped;
    float placed;  // where the item then stands in the preview
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.what; }

class PlaceOnStageTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceOnStageTest, DivisionFirstThenWholeTwipsClampedTo16Bits) {
    const PlaceCase& c = GetParam();
    const PlacedAxis placed = PlaceOnStage(c.preview, c.preview_size, c.stage_size);
    EXPECT_EQ(placed.stage_twips, c.stage);
    EXPECT_EQ(placed.clamped, c.clamped);
    EXPECT_FLOAT_EQ(placed.preview_twips, c.placed);
}

// 18093 is the largest preview position that still fits, since 18093 × 15240/8415 ≈ 32767.3 rounds
// to 32767. Ten twips further, 18103 gives about 32785 and is clamped, so the item is put back at
// 18093.
INSTANTIATE_TEST_SUITE_P(
    Positions, PlaceOnStageTest,
    ::testing::Values(PlaceCase{"a preview twip is about 1.8 stage twips", 55, kPreviewWidth, kStageWidth, 100, false,
                                55},
                      PlaceCase{"the top-left corner", 0, kPreviewWidth, kStageWidth, 0, false, 0},
                      PlaceCase{"left of the edge", -10, kPreviewWidth, kStageWidth, -18, false, -10},
                      PlaceCase{"a tie goes to even", 1, 2, 5, 2, false, 1},  // 2.5
                      PlaceCase{"another tie", 3, 2, 5, 8, false, 3},         // 7.5
                      PlaceCase{"the largest stage position", 18093, kPreviewWidth, kStageWidth, 32767, false, 18093},
                      PlaceCase{"one nudge past it", 18103, kPreviewWidth, kStageWidth, 32767, true, 18093},
                      PlaceCase{"far past it", 50000, kPreviewWidth, kStageWidth, 32767, true, 18093},
                      PlaceCase{"far below it", -50000, kPreviewWidth, kStageWidth, -32768, true, -18093}));

// Values inside the signed 16-bit range pass through unchanged, and values outside saturate at the
// nearer end.
TEST(ClampTo16, KeepsTheRange) {
    EXPECT_EQ(ClampTo16(40000), 32767);
    EXPECT_EQ(ClampTo16(-40000), -32768);
    EXPECT_EQ(ClampTo16(-5), -5);
}

// The natural size is multiplied by percent/100 and the fraction is kept: 1001 × 0.33 = 330.33 and
// 7 × 0.33 = 2.31. A zero natural size stays zero.
TEST(ScaledSize, IsThePercentageOfTheNaturalSizeUnrounded) {
    const LayerSize half = ScaledSize(50, 1500, 1200);
    EXPECT_FLOAT_EQ(half.width_twips, 750);
    EXPECT_FLOAT_EQ(half.height_twips, 600);
    const LayerSize odd = ScaledSize(33, 1001, 7);
    EXPECT_FLOAT_EQ(odd.width_twips, 330.33f);
    EXPECT_FLOAT_EQ(odd.height_twips, 2.31f);
    EXPECT_FLOAT_EQ(ScaledSize(100, 0, 0).width_twips, 0);
}

// 1440 twips make an inch, so 96 dpi is 15 twips per pixel and 120 dpi is 12. Going back to window
// pixels divides by that figure and rounds ties to even.
TEST(PixelsToTwips, IsPixelsTimesTwipsPerPixel) {
    EXPECT_EQ(PixelsToTwips(100, 15), 1500);
    EXPECT_EQ(PixelsToTwips(100, 12), 1200);
    EXPECT_EQ(TwipsToWindowPixels(7.5, 15), 0);   // 0.5 -> 0
    EXPECT_EQ(TwipsToWindowPixels(22.5, 15), 2);  // 1.5 -> 2
}

struct ReadoutCase {
    int dpi;
    std::int32_t natural_width, natural_height;
    int percent;
    SizeReadout shown;
};
void PrintTo(const ReadoutCase& c, std::ostream* os) {
    *os << c.natural_width << "x" << c.natural_height << " twips at " << c.percent << "% on " << c.dpi << " dpi";
}

class ReadSizeTest : public ::testing::TestWithParam<ReadoutCase> {};

// Natural pixels are twips divided by twips per pixel, so 1500 twips at 120 dpi is 125. Shown
// pixels take the percentage as well, so 125 at 50% is 62.5, which rounds to 62.
TEST_P(ReadSizeTest, NaturalAndShownPixels) {
    const ReadoutCase& c = GetParam();
    FixedScreen screen(c.dpi);
    const SizeReadout r = ReadSize(c.natural_width, c.natural_height, c.percent, screen);
    EXPECT_EQ(r.natural_width_pixels, c.shown.natural_width_pixels);
    EXPECT_EQ(r.natural_height_pixels, c.shown.natural_height_pixels);
    EXPECT_EQ(r.percent, c.shown.percent);
    EXPECT_EQ(r.shown_width_pixels, c.shown.shown_width_pixels);
    EXPECT_EQ(r.shown_height_pixels, c.shown.shown_height_pixels);
}

INSTANTIATE_TEST_SUITE_P(Screens, ReadSizeTest,
                         ::testing::Values(ReadoutCase{96, 1500, 1200, 50, {100, 80, 50, 50, 40}},
                                           ReadoutCase{120, 1500, 1200, 50, {125, 100, 50, 62, 50}},  // 62.5 -> 62
                                           ReadoutCase{96, 1500, 1200, 200, {100, 80, 200, 200, 160}},
                                           ReadoutCase{120, 1440, 18, 100, {120, 2, 100, 120, 2}},  // 1.5 -> 2
                                           ReadoutCase{96, 0, 0, 100, {0, 0, 100, 0, 0}},
                                           ReadoutCase{96, 45, 45, 50, {3, 3, 50, 2, 2}}));  // 1.5 -> 2

// Only the horizontal dots per inch is changed, and the height still reads 1440 twips as 96
// pixels. So width and height take separate screen values, and each is read anew on every call
// rather than kept from the first.
TEST(ReadSize, ReadsTheDotsPerInchOnEveryCall) {
    FixedScreen screen(96);
    EXPECT_EQ(ReadSize(1440, 1440, 100, screen).natural_width_pixels, 96);
    screen.dpi_x = 120;
    EXPECT_EQ(ReadSize(1440, 1440, 100, screen).natural_width_pixels, 120);
    EXPECT_EQ(ReadSize(1440, 1440, 100, screen).natural_height_pixels, 96);
}

// One factor, the smaller of limit over size on the two sides, scales both sides: 1122/4000 here,
// which turns 3000 into 841.5 and then 842. A picture already within the limit is not enlarged,
// and a zero size gives 1 × 1.
TEST(DecodeSize, IsTheShownSizeWithinTheLimit) {
    const PixelSize small = DecodeSize(400, 300, 1122, 842);
    EXPECT_EQ(small.width, 400);
    EXPECT_EQ(small.height, 300);
    const PixelSize large = DecodeSize(4000, 3000, 1122, 842);
    EXPECT_EQ(large.width, 1122);  // the same factor, 1122/4000, on both sides
    EXPECT_EQ(large.height, 842);  // 841.5
    const PixelSize none = DecodeSize(0, 0, 1122, 842);
    EXPECT_EQ(none.width, 1);
    EXPECT_EQ(none.height, 1);
}

// A case holds the picture's natural size, the size wanted for display, and the size the picture
// is expected to be decoded at.
struct CheapCase {
    const char* what;
    PixelSize natural, wanted, cheap;
};
void PrintTo(const CheapCase& c, std::ostream* os) { *os << c.what; }
class CheapDecode : public ::testing::TestWithParam<CheapCase> {};

// As the cases show, the decoder's reduced size (natural size over 4 or 8, rounded up) is taken
// only when, on both sides, it is at or below the wanted size and at least 85 percent of it. So
// 1000 for 1118 (89%) is taken, while 1000 for 1180 (84.7%) and 250 for 300 (83%) leave the wanted
// size.
TEST_P(CheapDecode, TakesTheDecodersOwnScaleWhenItIsNearBelow) {
    const PixelSize cheap = CheapDecodeSize(GetParam().natural, GetParam().wanted);
    EXPECT_EQ(cheap.width, GetParam().cheap.width);
    EXPECT_EQ(cheap.height, GetParam().cheap.height);
}

// The cases are named by index because gtest accepts only letters, digits and underscores in
// parameter names, and the descriptions have spaces and commas.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CheapDecode,
    ::testing::Values(CheapCase{"a quarter, 89 percent of wanted", {4000, 3000}, {1118, 838}, {1000, 750}},
                      CheapCase{"a quarter, just what is wanted", {4000, 3000}, {1000, 750}, {1000, 750}},
                      CheapCase{"a quarter, under 85 percent", {4000, 3000}, {1180, 885}, {1180, 885}},
                      CheapCase{"an eighth above wanted", {4000, 3000}, {480, 360}, {480, 360}},
                      CheapCase{"an eighth, rounded up as the decoder does", {4001, 3001}, {520, 390}, {501, 376}},
                      CheapCase{"a small picture, a quarter", {100, 80}, {26, 21}, {25, 20}},
                      CheapCase{"one side too far below", {4000, 1000}, {1100, 300}, {1100, 300}}),
    [](const ::testing::TestParamInfo<CheapCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace lorvane::testing
