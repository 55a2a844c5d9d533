/*
 * Builds the texts of the three drop-down lists, the start-folder paths, the SAVE sequence and the
 * merging of a partly failed story-file read into the story in memory. SaveStory checks that there
 * are frames, encodes the whole file, clears leftovers of killed saves, then writes the story file
 * and its copy with the same bytes, turning each failure into a status and a message for the user.
 * ReachOf turns the line where a read stopped into a count of header items, and TakeInRead copies
 * only those items and the whole frames read.
 */
#include "EditorStory.h"

#include <algorithm>

#include "FileOps.h"
#include "FolderLayout.h"
#include "Paths.h"

namespace lorvane {

namespace {
constexpr int kListLength = kListItems;

// The number with one leading space: 7 gives " 7".
std::string Blank(int n) { return " " + std::to_string(n); }
}  // namespace

std::vector<std::string> FrameSecondsItems() {
    std::vector<std::string> items;
    for (int i = 1; i <= kListLength; ++i) items.push_back(Blank(i) + " Seconds");
    return items;
}

std::vector<std::string> ClipItems() {
    std::vector<std::string> items;
    // Items count from 0: i of 1 gives " 0" and i of 60 gives " 59", so a stored index equals the
    // minutes or seconds it shows.
    for (int i = 1; i <= kListLength; ++i) items.push_back(Blank(i - 1));
    return items;
}

int ListSelectionFor(int stored_index, int item_count) {
    // With 60 items, 59 stays 59 while 60 or -1 gives -1.
    return stored_index >= 0 && stored_index < item_count ? stored_index : -1;
}

std::vector<std::string> StartFolders(const std::string& app_folder) {
    // The two libraries are named without their closing "\".
    auto library = [&app_folder](Library which) {
        std::string path = LibraryPath(app_folder, which);
        // Drops the last character, the closing "\" the library path ends with.
        path.pop_back();
        return path;
    };
    return {StoriesFolderPath(app_folder) + "\\", TestFolderPath(app_folder), library(Library::Videos),
            library(Library::Audio)};
}

void MakeStartFolders(const std::string& app_folder) {
    for (const std::string& folder : StartFolders(app_folder)) MakeFolder(folder);
}

SaveReport SaveStory(const StoryDocument& story, int list_items, const OpenStoryFolders& folders) {
    SaveReport report;
    if (list_items <= 0) {
        report.message = kNothingSavedMessage;
        return report;
    }
    // The whole file is encoded before any file is touched, so a text that cannot be stored leaves
    // both files as they were.
    const StoryFileBytes file = WriteStoryFile(story, StoryFileForm::Save);
    if (!file.outcome) {
        report.status = SaveStatus::DoesNotFit;
        report.message = "The Memory was not saved. " + file.outcome.message();
        return report;
    }
    // Leftovers of a killed save or media copy are cleared before the new write begins.
    RemoveStoryLeftovers(folders, story.Title);
    const std::string paths[] = {folders.story_file, folders.story_copy};
    const SaveResult written = WriteFilesReplacing(file.bytes, paths, 2);
    if (!written.outcome) {
        report.status = SaveStatus::WriteFailed;
        // replaced counts the files already written in path order: 0 means the story file itself
        // failed and nothing changed; otherwise the story file holds the new bytes and only the
        // copy failed.
        if (written.replaced == 0)
            report.message = "The Memory was not saved: the file \"" + written.failed_path +
                             "\" could not be written (" + written.outcome.message() +
                             "). Neither story file was replaced.";
        else
            report.message = "The Memory was saved only in part: \"" + paths[0] + "\" holds it, but its copy \"" +
                             written.failed_path + "\" could not be replaced (" + written.outcome.message() +
                             ") and keeps its previous content.";
        return report;
    }
    report.status = SaveStatus::Saved;
    return report;
}

void RemoveStoryLeftovers(const OpenStoryFolders& folders, const std::string& title) {
    for (const StoryPart part : {StoryPart::Pictures, StoryPart::Videos, StoryPart::Audio})
        RemoveSavingLeftovers(folders.Of(part));
    // DigitalStories is shared by every story: only this story's copy file's
    // leftovers go (and the short-named ones of a title too long for the
    // long form).
    RemoveSavingLeftovers(folders.stories, title + std::string(layout::kCopyFileEnding));
    RemoveSavingLeftovers(folders.stories, "");
}

std::string RefusedNameMessage(const std::string& typed, const TextFit& fit, const std::string& kept) {
    return "The frame cannot be named \"" + typed + "\". " + fit.outcome.message() + " The frame keeps its name \"" +
           kept + "\".";
}

StoryFileReach ReachOf(const StoryFileRead& read) {
    StoryFileReach reach;
    reach.frames = read.frames_read;
    // The header items stand on lines 2 to 9; every line before the one with
    // the problem was read.
    reach.header_items = read.outcome ? kHeaderItems : std::clamp(read.line - 2, 0, kHeaderItems);
    return reach;
}

void TakeInRead(const StoryFileRead& read, StoryDocument& story) {
    const StoryFileReach reach = ReachOf(read);
    const StoryDocument& in = read.story;
    if (WasRead(reach, HeaderItem::FrameCount)) story.FrameCount = in.FrameCount;
    if (WasRead(reach, HeaderItem::AudioPerFrame)) story.AudioPerFrame = in.AudioPerFrame;
    if (WasRead(reach, HeaderItem::FeatureAudioFile)) story.FeatureAudioFile = in.FeatureAudioFile;
    if (WasRead(reach, HeaderItem::ClipMinutesIndex)) story.ClipMinutesIndex = in.ClipMinutesIndex;
    if (WasRead(reach, HeaderItem::ClipSecondsIndex)) story.ClipSecondsIndex = in.ClipSecondsIndex;
    if (WasRead(reach, HeaderItem::FrameSecondsIndex)) story.FrameSecondsIndex = in.FrameSecondsIndex;
    if (WasRead(reach, HeaderItem::RunAtEnd)) story.RunAtEnd = in.RunAtEnd;
    if (WasRead(reach, HeaderItem::RunAtEndProgram)) story.RunAtEndProgram = in.RunAtEndProgram;
    // Frames past reach.frames keep what they held; FrameCount is taken only when its line was
    // read, so it need not equal reach.frames.
    for (int n = 1; n <= reach.frames; ++n) story.frame(n) = in.frame(n);
}

}  // namespace lorvane
