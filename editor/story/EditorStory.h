// The editor's story steps that need no window: the drop-down lists, the
// places of the start folders and story files, SAVE, and how much of a story
// file a read took in. Plain data on the core library; the main window calls
// these and puts the results into its controls.
#pragma once

#include <string>
#include <vector>

#include "OpenStoryFolders.h"
#include "StoryFile.h"
#include "StoryModel.h"
#include "TextCodec.h"

namespace lorvane {

// ---- the three drop-down lists ----

// The number of items of each list.
inline constexpr int kListItems = 60;

// " 1 Seconds" to " 60 Seconds": the estimated frame duration.
std::vector<std::string> FrameSecondsItems();
// " 0" to " 59": the clip length in minutes or in seconds.
std::vector<std::string> ClipItems();
// A stored list index as the list's selection: an index outside 0 to
// item_count - 1 selects nothing (-1).
int ListSelectionFor(int stored_index, int item_count);

// ---- places below AppFolder (program paths, "\" separated; FolderLayout.h) ----

// The folders the editor's start makes, in this order.
std::vector<std::string> StartFolders(const std::string& app_folder);

// Makes the start folders, ignoring every error.
void MakeStartFolders(const std::string& app_folder);

// ---- SAVE ----

enum class SaveStatus {
    NothingWritten = 1,  // the frame list is empty
    Saved,
    DoesNotFit,   // a text of the story cannot be stored unchanged; no file touched
    WriteFailed,  // a file could not be written; every file keeps its old content or the new one whole
};

struct SaveReport {
    SaveStatus status = SaveStatus::NothingWritten;
    std::string message;  // what the user is told; empty when saved
};

// What SAVE tells when there is no story to write.
inline constexpr const char* kNothingSavedMessage =
    "Nothing was saved: no Memory is open. Create a new Memory or open one first.";

// Writes swtp.ini and the ".vbk" copy (the story's folders and files as the
// editor resolved them) with the same bytes, each replaced whole.
// list_items is the number of items of the frame list; with none, nothing is
// written and the report says so.
// Leftovers of an earlier SAVE or copy that was killed part way are removed first.
SaveReport SaveStory(const StoryDocument& story, int list_items, const OpenStoryFolders& folders);

// Removes the temporary files that a killed SAVE or media copy of this story
// left: in its swtpinst, videos and Audio folders, and its copy file's in
// DigitalStories. Nothing else is touched.
void RemoveStoryLeftovers(const OpenStoryFolders& folders, const std::string& title);

// A frame name the story file cannot keep: the name typed, why, and the name kept.
std::string RefusedNameMessage(const std::string& typed, const TextFit& fit, const std::string& kept);

// ---- reading ----

// How far a read of the story file got: the header items that were read
// (0 to 8, counted from FrameCount on line 2 to RunAtEndProgram on line 9)
// and the frames that were read whole.
struct StoryFileReach {
    int header_items = 0;
    int frames = 0;
};
enum class HeaderItem {
    FrameCount = 1,
    AudioPerFrame,
    FeatureAudioFile,
    ClipMinutesIndex,
    ClipSecondsIndex,
    FrameSecondsIndex,
    RunAtEnd,
    RunAtEndProgram,
};
constexpr int kHeaderItems = 8;

StoryFileReach ReachOf(const StoryFileRead& read);
inline bool WasRead(const StoryFileReach& reach, HeaderItem item) {
    return reach.header_items >= static_cast<int>(item);
}

// Puts what a read took in into the story in memory, by the reading order:
// the header items read and frames 1 to reach.frames. The title and the
// frames that were not read keep what they held.
void TakeInRead(const StoryFileRead& read, StoryDocument& story);

}  // namespace lorvane
