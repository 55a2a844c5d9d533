// Where the player window puts its own controls: the four small buttons and
// the close button stand where the show layer places them (ScreenLayout.h),
// as the disc's web page puts its own. The window measures in twips (1440 to
// the inch) and the widgets convert with the screen's twips per pixel.
#pragma once

#include "ScreenLayout.h"

namespace lorvane::player {

using show::CloseButtonPlace;
using show::PixelRect;
using show::SmallButtonPlace;
using show::ToPixels;
using show::TwipsRect;

}  // namespace lorvane::player
