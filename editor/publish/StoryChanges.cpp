/*
 * Tells whether the story in memory differs from its saved story file by writing the file again in
 * memory and comparing bytes.
 */
#include "StoryChanges.h"

#include "BoundedFile.h"
#include "FolderLayout.h"
#include "Paths.h"
#include "PublishPaths.h"
#include "StoryFile.h"

namespace lorvane {

bool StoryDiffersFromSavedFile(const StoryDocument& story, const std::string& app_folder) {
    const BoundedRead file = ReadFileWithin(ResolvePath(StoryFilePath(app_folder, story.Title)), kMaxStoryFileBytes);
    // A file that is missing, too large or unreadable counts as changed.
    if (file.status != BoundedReadStatus::Read) return true;
    const std::string& saved = file.bytes;
    // Each form is tried in turn, and a form whose writing fails never counts as equal.
    for (const StoryFileForm form : {StoryFileForm::Save, StoryFileForm::New}) {
        const StoryFileBytes now = WriteStoryFile(story, form);
        if (now.outcome && now.bytes == saved) return false;
    }
    return true;
}

}  // namespace lorvane
