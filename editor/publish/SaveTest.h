// Save Test's steps after the check and the save: the test folder emptied and
// made anew, then filled flat with what the test player needs.
#pragma once

#include <string>
#include <vector>

#include "CopySteps.h"
#include "StoryModel.h"

namespace lorvane {

// Deletes every file in AppFolder & "\DigitalStoriesTest", read-only ones
// included, then the folder with whatever it still holds. Deletes nothing
// unless the folder is AppFolder's own DigitalStoriesTest: with an empty
// AppFolder nothing happens, and a DigitalStoriesTest that is a symbolic link
// loses the link only, never what it points to. Failures are ignored.
void CleanUpTempSpace(const std::string& app_folder);

// Creates AppFolder & "\DigitalStoriesTest\"; a failure is ignored.
void CreateTempSpace(const std::string& app_folder);

// The copies into the test folder, in order, by caption: end.jpg, FW.HTML and
// every file of swtpinst; every file of videos; the .wav sounds of Audio
// (ending matched without regard to letter case). Flat: no subfolder.
std::vector<CopyStage> SaveTestCopyStages(const std::string& app_folder, const std::string& title);

// Everything Save Test does between the save and the start of the test player:
// caption "Preparing Presentation", CleanUpTempSpace, CreateTempSpace, the
// copies with their captions, and caption "Running". Returns what could not be
// made or copied, and why (empty when the test folder is complete).
std::vector<FileProblem> RunSaveTestSteps(const StoryDocument& story, const std::string& app_folder,
                                          const CaptionCallback& caption, const ProgressCallback& progress);

// The message when the test folder is not complete: the test player is not started.
std::string IncompleteTestFolderMessage(const std::string& host_test_folder, const std::vector<FileProblem>& problems);

}  // namespace lorvane
