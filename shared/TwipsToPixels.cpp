#include "TwipsToPixels.h"

namespace lorvane {

std::int32_t TwipsToPixels(std::int32_t twips, std::int32_t direction, const ScreenMetrics& screen) {
    const int dpi = direction == 0 ? screen.LogicalDpiX() : screen.LogicalDpiY();
    // twips / 1440 x dpi, worked out exactly: in floating point some halves
    // come out a hair above .5 (750 twips at 120 dpi is 62.50000000000001).
    const std::int64_t numerator = static_cast<std::int64_t>(twips) * dpi;
    std::int64_t quotient = numerator / 1440;
    std::int64_t remainder = numerator % 1440;
    if (remainder < 0) {
        remainder += 1440;
        quotient -= 1;
    }
    if (remainder * 2 > 1440 || (remainder * 2 == 1440 && quotient % 2 != 0)) quotient += 1;
    return static_cast<std::int32_t>(quotient);
}

}  // namespace lorvane
