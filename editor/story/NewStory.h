// The steps of NEW and OPEN that need no window: checking a title, reading
// the frame-count answer, the first story file of a new story, the story's
// folders, the title that OPEN takes from a picked copy file, and the texts
// the user is told. Plain data on the core library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Outcome.h"
#include "StoryModel.h"

namespace lorvane {

// ---- the title ----

// A title becomes the name of the story's folder below DigitalStories and of
// its ".vbk" copy, so it must be one safe folder name: no "\" or "/", not "."
// or "..", no control character, none of the characters a file system cannot
// hold in a name (< > : " | ? *), only characters of Windows-1252, and no
// blank or dot at its end, and short enough that "<title>.vbk" fits in one
// file name (255 bytes). The empty title is NEW's cancel and is not checked here.
// A refusal says why, for the user.
Outcome CheckTitle(std::string_view title);

// NEW's check of a new title: CheckTitle, and short enough that every file
// named from it fits in one file name (255 bytes), the temporary files
// included: SAVE's "<title>.vbk.saving-XXXXXX", Prep CD's
// "<title>.iso.saving-XXXXXX" and Export Video's ".<title>.mp4.XXXXXX.part.moov".
Outcome CheckNewTitle(std::string_view title);

// ---- the frame count ----

// The number of frames an answer to the frame-count prompt gives: a decimal
// number, blanks around it ignored, that is a whole number from 1 to 100.
// Anything else gives nothing, and the prompt comes again.
std::optional<int> FrameCountAnswer(std::string_view answer);

// ---- the new story ----

// The story NEW writes first: the title and the audio settings of settings
// (what the controls hold when NEW runs), no end program, and that many
// frames as a new story creates them.
StoryDocument FirstStory(const StoryDocument& settings, int frames);

// ---- folders and files below AppFolder (program paths, "\" separated) ----

// The six folders NEW and OPEN make for a story, in the order they are made.
std::vector<std::string> StoryFolders(const std::string& app_folder, const std::string& title);
// Makes them, ignoring every error; returns the host paths of the folders
// that did not exist before, in the order they were made.
std::vector<std::string> MakeStoryFolders(const std::string& app_folder, const std::string& title);
// Removes those of the folders (host paths) that are empty, the last first:
// what an abandoned NEW made and left empty.
void RemoveFoldersIfEmpty(const std::vector<std::string>& host_folders);
// True when the story folder of the title exists (letter case ignored).
bool StoryFolderExists(const std::string& app_folder, const std::string& title);

// The title OPEN takes from the picked copy file's name: the name without its
// last four characters ("Beach day.vbk" gives "Beach day").
std::string TitleOfCopyFile(std::string_view file_name);

// ---- what the user is told ----

// The question NEW asks before it replaces the story file and background
// copies of a story folder that exists.
std::string ReplaceStoryQuestion(const std::string& title);
// A story file that could not be read; host_path names the file, reason is
// the reader's.
std::string UnreadableStoryMessage(const std::string& host_path, const std::string& reason);
// OPEN of a copy file whose name gives a title that cannot be a story folder's name.
std::string UnopenableTitleMessage(const std::string& file_name, const Outcome& check);
// The question NEW, OPEN and closing the window ask about a story in memory
// that differs from its story file.
std::string UnsavedChangesQuestion(const std::string& title);
// NEW's first story file that could not be written.
std::string UnwrittenStoryMessage(const std::string& host_path, const std::string& reason);

}  // namespace lorvane
