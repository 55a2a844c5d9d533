// The folders of the story the editor holds, as host paths resolved once
// (letter case ignored) when NEW or OPEN takes the story up, and the files in
// them. Plain data on the core library.
#pragma once

#include <string>

#include "FileOps.h"
#include "FolderLayout.h"

namespace lorvane {

struct OpenStoryFolders {
    std::string stories;     // DigitalStories, which holds every story's folder and copy file
    std::string story;       // StoryFolder
    std::string pictures;    // StoryFolder\swtpinst: the story file, the backgrounds, the front pictures
    std::string videos;      // StoryFolder\videos
    std::string audio;       // StoryFolder\Audio
    std::string story_file;  // swtp.ini in swtpinst
    std::string story_copy;  // the story file's copy, <title>.vbk in DigitalStories

    // The folders and story files of the title's story below app_folder, each
    // resolved as ResolvePath does; one that does not exist keeps the case given.
    static OpenStoryFolders Resolve(const std::string& app_folder, const std::string& title);

    // The folder of a part: Pictures, Videos or Audio (anything else gives StoryFolder).
    const std::string& Of(StoryPart part) const;
    // The host path of a file in a part's folder: name is a file name (or a
    // path below the folder), found without regard to letter case; a name
    // that names no file keeps the case given. A name from a story that leads
    // out of the folder or through a link gives "" (see ResolveBeneath).
    std::string File(StoryPart part, const std::string& name) const;
    // Copies a host file (source of CopyFile) into a part's folder under name,
    // found there without regard to letter case, as CopyFile does.
    CopyReport CopyInto(const std::string& source, StoryPart part, const std::string& name) const;
};

}  // namespace lorvane
