// The disc's web player: Play.html at the root of the burn folder, one page
// that plays the story in a web browser opened on it with a double-click
// (file://). The page holds its script, its style and the story's show as
// data: the show plan's frames, times, files and fixed places, and the forms
// of the places that follow the screen (ScreenLayout.h), which the page only
// evaluates for the window it plays in. Nothing from the story is ever
// markup or script in it.
#pragma once

#include <string>

#include "Outcome.h"
#include "StoryModel.h"

namespace lorvane {

// The page's name at the disc's root.
inline constexpr const char* kPlayPageName = "Play.html";

// The show as the page's data (JSON). burn_folder: the host path of the burn
// folder, where each file the story names is looked up (in any letter case)
// so that the page names it as the disc holds it; a file the disc does not
// hold, or a name that would lead out of the media folder, is given no
// address, and the page tells it when its frame shows.
std::string WebShowData(const StoryDocument& story, const std::string& burn_folder);

// The whole page for the story.
std::string PlayPage(const StoryDocument& story, const std::string& burn_folder);

// Writes Play.html into the burn folder (whole or not at all).
Outcome WritePlayPage(const StoryDocument& story, const std::string& burn_folder);

}  // namespace lorvane
