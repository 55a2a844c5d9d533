/*
 * Builds every install-folder and story-folder path by joining fixed names with "\" onto the
 * folder given first, so each function is a chain of Below calls over the one before it. Story
 * part paths start from StoryFolderPath, which starts from StoriesFolderPath. No function here
 * checks or resolves its inputs, and an empty app folder yields a tail that begins with "\".
 */
#include "FolderLayout.h"

namespace lorvane {

namespace {
// Puts exactly one "\" between folder and name and none after it; with an empty folder the result
// is "\<name>".
std::string Below(const std::string& folder, std::string_view name) { return folder + "\\" + std::string(name); }
}  // namespace

std::string StoriesFolderPath(const std::string& app_folder) { return Below(app_folder, layout::kStories); }

std::string StoryFolderPath(const std::string& app_folder, const std::string& title) {
    return Below(StoriesFolderPath(app_folder), title);
}

std::string StoryPartPath(const std::string& app_folder, const std::string& title, StoryPart part) {
    const std::string story = StoryFolderPath(app_folder, title);
    switch (part) {
        case StoryPart::Pictures: return Below(story, layout::kPictures) + "\\";
        case StoryPart::Videos: return Below(story, layout::kVideos) + "\\";
        case StoryPart::Audio: return Below(story, layout::kAudio) + "\\";
        case StoryPart::Burn: return Below(story, layout::kBurn) + "\\";
        // The disc media folder sits inside the burn folder: for app folder A and title Trip this
        // gives A\DigitalStories\Trip\BurnFolder\lorvane\.
        case StoryPart::DiscMedia: return Below(Below(story, layout::kBurn), layout::kDiscMedia) + "\\";
    }
    // Reached only for a value outside the five enumerators; it falls back to the story folder
    // itself, still ending in "\".
    return story + "\\";
}

std::string StoryFilePath(const std::string& app_folder, const std::string& title) {
    // StoryPartPath already ends in "\", so the file name is appended directly:
    // A\DigitalStories\Trip\swtpinst\swtp.ini.
    return StoryPartPath(app_folder, title, StoryPart::Pictures) + std::string(layout::kStoryFile);
}

std::string StoryCopyPath(const std::string& app_folder, const std::string& title) {
    // The copy file is a sibling of the story folder, not inside it: A\DigitalStories\Trip.vbk.
    return StoryFolderPath(app_folder, title) + std::string(layout::kCopyFileEnding);
}

std::string TestFolderPath(const std::string& app_folder) { return Below(app_folder, layout::kTestFolder) + "\\"; }

std::string LibraryPath(const std::string& app_folder, Library library) {
    const std::string elements = app_folder + "\\Elements\\";
    switch (library) {
        case Library::Backgrounds: return elements + "Graphics\\Backgrounds\\";
        case Library::Images: return elements + "Graphics\\Images\\";
        case Library::Videos: return elements + "Videos\\";
        case Library::Audio: return elements + "Audio\\";
    }
    return elements;
}

std::string DiscMediaPath(const std::string& name) { return "\\" + std::string(layout::kDiscMedia) + "\\" + name; }

}  // namespace lorvane
