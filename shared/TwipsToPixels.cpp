#include "TwipsToPixels.h"

#include "Numbers.h"

namespace lorvane {

std::int32_t TwipsToPixels(std::int32_t twips, std::int32_t direction, const ScreenMetrics& screen) {
    const int dpi = direction == 0 ? screen.LogicalDpiX() : screen.LogicalDpiY();
    return static_cast<std::int32_t>(RoundHalfEven(static_cast<double>(twips) / 1440.0 * dpi));
}

}  // namespace lorvane
