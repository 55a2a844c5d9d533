// The layout of the install folder (AppFolder) and of a story folder: the
// one place that names their folders and files. Every path is a program path
// ("\" separated, resolved by ResolvePath without regard to letter case),
// built from the folder given first; with an empty folder, the result is the
// tail that JoinPath puts after a host folder.
//
//   AppFolder\DigitalStories\<Title>.vbk             the copy the OPEN dialog lists
//   AppFolder\DigitalStories\<Title>\                StoryFolder
//             swtpinst\swtp.ini                      the story file, with the pictures
//             videos\   Audio\                       the videos, the sounds
//             BurnFolder\   BurnFolder\lorvane\      the disc and its media
//   AppFolder\DigitalStoriesTest\                    the test folder
//   AppFolder\Elements\Graphics\Backgrounds\, \Graphics\Images\, \Videos\, \Audio\   the stock libraries
//   \lorvane\                                        the media folder at a disc's root
#pragma once

#include <string>
#include <string_view>

namespace lorvane {

namespace layout {
inline constexpr std::string_view kStories = "DigitalStories";
inline constexpr std::string_view kTestFolder = "DigitalStoriesTest";
inline constexpr std::string_view kPictures = "swtpinst";
inline constexpr std::string_view kVideos = "videos";
inline constexpr std::string_view kAudio = "Audio";
inline constexpr std::string_view kBurn = "BurnFolder";
inline constexpr std::string_view kDiscMedia = "lorvane";
inline constexpr std::string_view kStoryFile = "swtp.ini";
inline constexpr std::string_view kCopyFileEnding = ".vbk";
}  // namespace layout

// AppFolder\DigitalStories: the stories and their copy files.
std::string StoriesFolderPath(const std::string& app_folder);
// StoryFolder: AppFolder\DigitalStories\<Title>.
std::string StoryFolderPath(const std::string& app_folder, const std::string& title);

// The folders of a story, each ending in "\" (a folder for CopyFile).
enum class StoryPart { Pictures, Videos, Audio, Burn, DiscMedia };
// StoryFolder\swtpinst\, \videos\, \Audio\, \BurnFolder\, \BurnFolder\lorvane\ .
std::string StoryPartPath(const std::string& app_folder, const std::string& title, StoryPart part);
// StoryFolder\swtpinst\swtp.ini
std::string StoryFilePath(const std::string& app_folder, const std::string& title);
// AppFolder\DigitalStories\<Title>.vbk
std::string StoryCopyPath(const std::string& app_folder, const std::string& title);

// AppFolder\DigitalStoriesTest\ .
std::string TestFolderPath(const std::string& app_folder);

// The stock libraries below AppFolder\Elements, each ending in "\".
enum class Library { Backgrounds, Images, Videos, Audio };
std::string LibraryPath(const std::string& app_folder, Library library);

// A file in the media folder at a disc's root: \lorvane\<name> (a path that
// starts at the drive's root; the pages name the disc's media so).
std::string DiscMediaPath(const std::string& name);

}  // namespace lorvane
