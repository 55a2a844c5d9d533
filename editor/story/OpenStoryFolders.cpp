#include "OpenStoryFolders.h"

#include "Paths.h"

namespace lorvane {

OpenStoryFolders OpenStoryFolders::Resolve(const std::string& app_folder, const std::string& title) {
    OpenStoryFolders folders;
    folders.story = ResolvePath(StoryFolderPath(app_folder, title));
    // Each part below the story folder as it is on disk: the story folder is not looked up again.
    auto part = [&](std::string_view name) { return ResolvePath("\\" + std::string(name), folders.story); };
    folders.pictures = part(layout::kPictures);
    folders.videos = part(layout::kVideos);
    folders.audio = part(layout::kAudio);
    return folders;
}

const std::string& OpenStoryFolders::Of(StoryPart part) const {
    switch (part) {
        case StoryPart::Pictures: return pictures;
        case StoryPart::Videos: return videos;
        case StoryPart::Audio: return audio;
        default: return story;
    }
}

// A path starting with "\" starts at the folder given as the drive's root:
// only the name is looked up.
std::string OpenStoryFolders::File(StoryPart part, const std::string& name) const {
    return ResolvePath("\\" + name, Of(part));
}

CopyReport OpenStoryFolders::CopyInto(const std::string& source, StoryPart part, const std::string& name) const {
    return CopyFile(source, "\\" + name, {}, Of(part));
}

}  // namespace lorvane
