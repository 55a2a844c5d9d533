#include "PlayerTrace.h"

#include <cstdlib>
#include <fstream>

namespace lorvane::player {

PlayerTrace::PlayerTrace() {
    if (const char* path = std::getenv("LORVANE_PLAYER_TRACE")) path_ = path;
}

void PlayerTrace::Line(const std::string& text) const {
    if (path_.empty()) return;
    std::ofstream file(path_, std::ios::app);
    file << text << '\n';
}

}  // namespace lorvane::player
