// The folders that publishing reads and fills, as program paths ("\"
// separators, resolved by ResolvePath) built from AppFolder and the title.
#pragma once

#include <string>

#include "FolderLayout.h"  // StoryFolderPath, TestFolderPath, StoryPartPath

namespace lorvane {

// StoryFolder & "\BurnFolder\" and its media folder StoryFolder & "\BurnFolder\lorvane\".
std::string BurnFolderPath(const std::string& app_folder, const std::string& title);
std::string MediaFolderPath(const std::string& app_folder, const std::string& title);

// The host path of the test player that Save Test starts: AppFolder/proofplay.
std::string TestPlayerPath(const std::string& app_folder);

// The messages Save Test shows when the test player cannot be started.
std::string TestPlayerMissingMessage(const std::string& host_program_path);
std::string TestPlayerNotStartedMessage(const std::string& host_program_path);

// True when the title names one folder below DigitalStories: not empty, not
// "." or "..", and without "\" or "/". Publishing deletes nothing for any
// other title, so that a title can never lead a deletion out of its story.
bool IsPlainTitle(const std::string& title);

}  // namespace lorvane
