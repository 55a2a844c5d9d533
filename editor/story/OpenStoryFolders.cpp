/*
 * Resolves once, from the app folder and a title, the host paths of an open story's folders, its
 * story file and its copy. It then serves files below those folders by part and copies files into
 * them.
 */
#include "OpenStoryFolders.h"

#include "Beneath.h"
#include "Paths.h"

namespace lorvane {

OpenStoryFolders OpenStoryFolders::Resolve(const std::string& app_folder, const std::string& title) {
    OpenStoryFolders folders;
    folders.stories = ResolvePath(StoriesFolderPath(app_folder));
    // Each name below a folder as it is on disk: the folder is not looked up again.
    auto below = [](const std::string& folder, std::string_view name) {
        // Each child is resolved beneath its parent's host path, so the parent's spelling on disk
        // is reused.
        return ResolvePath("\\" + std::string(name), folder);
    };
    folders.story = below(folders.stories, title);
    folders.pictures = below(folders.story, layout::kPictures);
    folders.videos = below(folders.story, layout::kVideos);
    folders.audio = below(folders.story, layout::kAudio);
    // The story file lives in the pictures folder, and the copy sits beside the story folder.
    folders.story_file = below(folders.pictures, layout::kStoryFile);
    folders.story_copy = below(folders.stories, title + std::string(layout::kCopyFileEnding));
    return folders;
}

const std::string& OpenStoryFolders::Of(StoryPart part) const {
    switch (part) {
        case StoryPart::Pictures: return pictures;
        case StoryPart::Videos: return videos;
        case StoryPart::Audio: return audio;
        // Any other part maps to the story folder itself.
        default: return story;
    }
}

std::string OpenStoryFolders::File(StoryPart part, const std::string& name) const {
    return ResolveBeneath(Of(part), name).host_path;
}

CopyReport OpenStoryFolders::CopyInto(const std::string& source, StoryPart part, const std::string& name) const {
    return CopyFile(source, "\\" + name, {}, Of(part));
}

}  // namespace lorvane
