/*
 * Gives the twips places of the small buttons, which stand side by side from one twip in, and of
 * the close button, centred across the window.
 */
#include "PlayerLayout.h"

namespace lorvane::player {

namespace {
constexpr double kButtonWidthTwips = 375;
constexpr double kButtonHeightTwips = 195;
constexpr double kCloseWidthTwips = 2895;
constexpr double kCloseHeightTwips = 495;
}  // namespace

TwipsRect SmallButtonPlace(int index) {
    // Index 2 starts at 2 × 375 + 1 = 751 twips.
    return {index * kButtonWidthTwips + 1, 1, kButtonWidthTwips, kButtonHeightTwips};
}

TwipsRect CloseButtonPlace(double window_width_twips, double window_height_twips) {
    // The close button's top lies four button heights above the window's bottom edge.
    return {(window_width_twips - kCloseWidthTwips) / 2, window_height_twips - 4 * kCloseHeightTwips, kCloseWidthTwips,
            kCloseHeightTwips};
}

}  // namespace lorvane::player
