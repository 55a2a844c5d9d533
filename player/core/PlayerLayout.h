// Where the player window puts its own controls. The show's places (the
// pictures, the page view, the final page) are the show layer's
// (ScreenLayout.h); the window measures in twips (1440 to the inch) and the
// widgets convert with the screen's twips per pixel.
#pragma once

#include "ScreenLayout.h"

namespace lorvane::player {

using show::PixelRect;
using show::ToPixels;
using show::TwipsRect;

// The four small buttons while playing, index 0 to 3: "<", "||", ">", "S",
// each 375 x 195 twips, one beside the other from left 1, top 1.
TwipsRect SmallButtonPlace(int index);

// "Close Lorvane Player", 2895 x 495 twips, centred near the window's bottom.
TwipsRect CloseButtonPlace(double window_width_twips, double window_height_twips);

}  // namespace lorvane::player
