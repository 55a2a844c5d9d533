// Placing the front item: the mappings between the stage (the full screen
// the story plays on, twips) and the editor's preview (twips inside the
// background layer), the nudge, the picture's size and the size read-out.
// Plain data on the core library; the main window puts the results into its
// controls.
#pragma once

#include <cstdint>

#include "Services.h"

namespace lorvane {

// How far one press of a nudge button moves the front picture, preview twips.
constexpr float kNudgeTwips = 10.0f;

// A stage position shown in the preview: (preview_size / stage_size) x p in
// single precision, the ratio first, brought to whole twips with ties to even.
std::int32_t StageToPreview(std::int32_t stage_twips, float preview_size, float stage_size);

// A number brought to the 16-bit range of the story's fields.
std::int16_t ClampTo16(double value);

// One axis of the front item placed in the preview.
struct PlacedAxis {
    float preview_twips = 0;       // where the item stands in the preview
    std::int16_t stage_twips = 0;  // what the story stores (ItemLeft or ItemTop)
    bool clamped = false;          // the position was beyond the 16-bit range
};

// A preview position and the stage position stored for it: (x / preview_size)
// x stage_size in single precision, the division first, brought to whole
// twips with ties to even. A position whose stage value would leave the
// 16-bit range is clamped to it, and the item then stands at the preview
// mapping of the clamped value.
PlacedAxis PlaceOnStage(float preview_twips, float preview_size, float stage_size);

// The front picture's shown size in preview twips at percent of its natural
// size, computed in double precision and kept in single precision.
struct LayerSize {
    float width_twips = 0;
    float height_twips = 0;
};
LayerSize ScaledSize(int percent, std::int32_t natural_width_twips, std::int32_t natural_height_twips);

// A length in pixels as twips (pixels x twips per pixel), whole, ties to even.
std::int32_t PixelsToTwips(int pixels, double twips_per_pixel);
// A length in twips as whole pixels of the window, ties to even.
int TwipsToWindowPixels(double twips, double twips_per_pixel);

// The size read-out under the preview: natural and shown size in pixels and
// the percentage, as the five boxes show them.
struct SizeReadout {
    std::int32_t natural_width_pixels = 0;
    std::int32_t natural_height_pixels = 0;
    int percent = 0;
    std::int32_t shown_width_pixels = 0;
    std::int32_t shown_height_pixels = 0;
};
// The screen's dots per inch are read on every call.
SizeReadout ReadSize(std::int32_t natural_width_twips, std::int32_t natural_height_twips, int percent,
                     const ScreenMetrics& screen);

// The size in pixels to decode a picture at, to show it at shown_width x
// shown_height pixels: that size, but never more than limit_width x
// limit_height (the same factor on both sides), and at least 1 x 1.
struct PixelSize {
    int width = 0;
    int height = 0;
};
PixelSize DecodeSize(int shown_width, int shown_height, int limit_width, int limit_height);

// The size to ask a JPEG decoder for, near wanted, for a picture of the
// natural size. The decoder scales by 1/2, 1/4 and 1/8 while it reads, at
// little cost; any other size costs the next larger of those and a reduction
// after it. A scale of those that gives less than wanted but at least 85
// percent of it (the same factor on both sides) is taken instead.
PixelSize CheapDecodeSize(PixelSize natural, PixelSize wanted);

}  // namespace lorvane
