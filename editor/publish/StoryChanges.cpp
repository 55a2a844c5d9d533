#include "StoryChanges.h"

#include <fstream>
#include <iterator>

#include "FolderLayout.h"
#include "Paths.h"
#include "PublishPaths.h"
#include "StoryFile.h"

namespace lorvane {

bool StoryDiffersFromSavedFile(const StoryDocument& story, const std::string& app_folder) {
    std::ifstream file(ResolvePath(StoryFilePath(app_folder, story.Title)),
                       std::ios::binary);
    if (!file) return true;
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return true;
    for (const StoryFileForm form : {StoryFileForm::Save, StoryFileForm::New}) {
        const StoryFileBytes now = WriteStoryFile(story, form);
        if (now.ok && now.bytes == saved) return false;
    }
    return true;
}

}  // namespace lorvane
