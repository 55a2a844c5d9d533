// What "Close Lorvane Player" does before the player ends.
#pragma once

#include <string>

#include "PlayerStart.h"
#include "StoryModel.h"

namespace lorvane::player {

struct CloseAction {
    std::string program_to_start;  // autorun with RunAtEnd: the end program as one host path
    std::string message;           // proofplay with RunAtEnd: "Set to run " + the program
};

// Nothing when RunAtEnd is false; the player ends in every case.
CloseAction DecideClose(const PlayerStart& start, const StoryDocument& story);

}  // namespace lorvane::player
