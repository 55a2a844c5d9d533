#pragma once

#include <cstdint>

#include "Services.h"

namespace lorvane {

// twips / 1440 x the screen's logical dots per inch (horizontal for direction
// 0, vertical otherwise), read anew on every call; nearest whole number, a
// half going to the even neighbour.
std::int32_t TwipsToPixels(std::int32_t twips, std::int32_t direction, const ScreenMetrics& screen);

}  // namespace lorvane
