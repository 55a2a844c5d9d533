// Whether the story in memory is what its story file holds.
#pragma once

#include <string>

#include "StoryModel.h"

namespace lorvane {

// True when the story file a SAVE would write now differs from the bytes of
// StoryFolder & "\swtpinst\swtp.ini" (or that file cannot be read). A file as
// NEW wrote it counts as the same when only the form of Kind differs ("0" for
// " 0 "). The window passes the story with the settings its controls hold.
bool StoryDiffersFromSavedFile(const StoryDocument& story, const std::string& app_folder);

}  // namespace lorvane
