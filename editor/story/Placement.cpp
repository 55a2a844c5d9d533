/*
 * Converts positions and sizes between the stage's twips, the preview's twips and pixels, with
 * ties rounded to even through RoundHalfEven. PlaceOnStage turns a preview position into the
 * 16-bit stage value the story stores. When that value has to be clamped, StageToPreview maps the
 * clamped value back, so the preview and the stored value keep agreeing. ReadSize, DecodeSize and
 * CheapDecodeSize work out the size read-out and the pixel size a picture is decoded at.
 */
#include "Placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Numbers.h"
#include "TwipsToPixels.h"

namespace lorvane {

std::int32_t StageToPreview(std::int32_t stage_twips, float preview_size, float stage_size) {
    // The ratio is taken first, in float. For example, a preview of 9600 on a stage of 15360 gives
    // 0.625, so a stage position of 1000 shows at 625.
    const float ratio = preview_size / stage_size;
    const float product = ratio * static_cast<float>(stage_twips);
    return static_cast<std::int32_t>(RoundHalfEven(product));
}

std::int16_t ClampTo16(double value) {
    // NaN would pass through std::clamp unchanged and cannot be cast to an integer, so it is
    // turned into 0 first.
    if (std::isnan(value)) return 0;
    // The clamp keeps the value within -32768..32767 before the cast. A value that is not whole is
    // truncated toward zero; PlaceOnStage rounds before it calls this.
    return static_cast<std::int16_t>(std::clamp(value, static_cast<double>(std::numeric_limits<std::int16_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int16_t>::max())));
}

PlacedAxis PlaceOnStage(float preview_twips, float preview_size, float stage_size) {
    const float quotient = preview_twips / preview_size;
    // The quotient is taken in float and multiplied in float; only the rounding is done in double.
    const double stage = RoundHalfEven(quotient * stage_size);
    PlacedAxis placed;
    placed.stage_twips = ClampTo16(stage);
    // stage is already whole, so it differs from the stored value only when it was clamped. A NaN
    // (0 over a zero preview size) is stored as 0 and also counts as clamped. Example: preview
    // 9600, stage 15360 and a position of 30000 give 48000, which is stored as 32767 and shown at
    // 20479.
    placed.clamped = stage != placed.stage_twips;
    placed.preview_twips = placed.clamped
                               ? static_cast<float>(StageToPreview(placed.stage_twips, preview_size, stage_size))
                               : preview_twips;
    return placed;
}

LayerSize ScaledSize(int percent, std::int32_t natural_width_twips, std::int32_t natural_height_twips) {
    // The factor is computed in double. For example, 150 percent of 3000 twips is 4500.
    const double factor = percent / 100.0;
    return {static_cast<float>(factor * natural_width_twips), static_cast<float>(factor * natural_height_twips)};
}

std::int32_t PixelsToTwips(int pixels, double twips_per_pixel) {
    return static_cast<std::int32_t>(RoundHalfEven(pixels * twips_per_pixel));
}

int TwipsToWindowPixels(double twips, double twips_per_pixel) {
    return static_cast<int>(RoundHalfEven(twips / twips_per_pixel));
}

SizeReadout ReadSize(std::int32_t natural_width_twips, std::int32_t natural_height_twips, int percent,
                     const ScreenMetrics& screen) {
    SizeReadout readout;
    readout.natural_width_pixels = TwipsToPixels(natural_width_twips, 0, screen);
    readout.natural_height_pixels = TwipsToPixels(natural_height_twips, 1, screen);
    readout.percent = percent;
    const double factor = percent / 100.0;
    // The shown size scales the pixel natural size, not the twips. For example, 640 pixels at 150
    // percent show as 960.
    readout.shown_width_pixels = static_cast<std::int32_t>(RoundHalfEven(readout.natural_width_pixels * factor));
    readout.shown_height_pixels = static_cast<std::int32_t>(RoundHalfEven(readout.natural_height_pixels * factor));
    return readout;
}

PixelSize DecodeSize(int shown_width, int shown_height, int limit_width, int limit_height) {
    double factor = 1.0;
    // The factor only ever shrinks, and the check for a positive width avoids dividing by zero.
    // For example, 2000 x 1000 shown within a 1000 x 1000 limit gives a factor of 0.5, so 1000 x
    // 500.
    if (shown_width > limit_width && shown_width > 0)
        factor = std::min(factor, static_cast<double>(limit_width) / shown_width);
    if (shown_height > limit_height && shown_height > 0)
        factor = std::min(factor, static_cast<double>(limit_height) / shown_height);
    return {std::max(1, static_cast<int>(std::lround(shown_width * factor))),
            std::max(1, static_cast<int>(std::lround(shown_height * factor)))};
}

PixelSize CheapDecodeSize(PixelSize natural, PixelSize wanted) {
    PixelSize cheap = wanted;
    for (int divisor : {2, 4, 8}) {
        // The division rounds up, as the decoder does. For example, a width of 4001 at 1/2 gives
        // 2001.
        const PixelSize scaled{(natural.width + divisor - 1) / divisor, (natural.height + divisor - 1) / divisor};
        const bool smaller = scaled.width < wanted.width || scaled.height < wanted.height;
        const bool near = scaled.width * 100 >= wanted.width * 85 && scaled.height * 100 >= wanted.height * 85;
        // Later divisors overwrite earlier ones, so the smallest scale still within 85 percent
        // wins. For example, natural 4000 x 3000 with wanted 2100 x 1600 gives 2000 x 1500 at 1/2.
        // With wanted 1900 x 1400, 1/2 is not smaller and 1/4 is too small, so wanted is kept.
        if (smaller && near) cheap = scaled;
    }
    return cheap;
}

}  // namespace lorvane
