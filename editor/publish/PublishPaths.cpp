/*
 * Builds the paths publishing uses from AppFolder and the title, along with the two messages Save
 * Test shows when its player fails. The burn and media folders come from StoryPartPath, and the
 * player's path comes from JoinPath.
 */
#include "PublishPaths.h"

#include "Paths.h"

namespace lorvane {

std::string BurnFolderPath(const std::string& app_folder, const std::string& title) {
    return StoryPartPath(app_folder, title, StoryPart::Burn);
}

std::string MediaFolderPath(const std::string& app_folder, const std::string& title) {
    return StoryPartPath(app_folder, title, StoryPart::DiscMedia);
}

std::string TestPlayerPath(const std::string& app_folder) { return JoinPath(app_folder, "proofplay"); }

std::string TestPlayerMissingMessage(const std::string& host_program_path) {
    return "The test player cannot be found:\n" + host_program_path +
           "\n\nThe test folder is ready, but the Memory cannot be played.";
}

std::string TestPlayerNotStartedMessage(const std::string& host_program_path) {
    return "The test player could not be started:\n" + host_program_path +
           "\n\nThe test folder is ready, but the Memory cannot be played.";
}

// The check works on the string alone. "", "..", "a/b" and "a\b" are refused, while "My Story" and
// "..." pass because they hold no separator and are not exactly "." or "..".
bool IsPlainTitle(const std::string& title) {
    return !title.empty() && title != "." && title != ".." && title.find_first_of("\\/") == std::string::npos;
}

}  // namespace lorvane
