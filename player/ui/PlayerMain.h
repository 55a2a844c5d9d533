// Main of both players: splash, configuration, screen, then the player window.
#pragma once

namespace lorvane::player {

int Main(bool cd_mode, int argc, char** argv);

}  // namespace lorvane::player
