// Where AppFolder is: the one place that decides it.
//
// Run from the build's install folder (or any folder the user can write that
// is not an installed copy), AppFolder is the folder of the running program,
// and the stories are written beside it. An installed copy (its folder holds
// INSTALLED.txt, laid down by `cmake --install`), or a program folder the
// user cannot write, keeps the user's stories in the user's data folder
// instead:
//
//   $XDG_DATA_HOME/lorvane     when XDG_DATA_HOME is an absolute path
//   $HOME/.local/share/lorvane otherwise
//
// That folder is then AppFolder: it holds DigitalStories and
// DigitalStoriesTest, and a link to each shipped item of the program folder
// (the players, AUTORUN.INF, the final pages, end.jpg, the runtime, the stock
// libraries below Elements), so that every path below AppFolder reaches the
// read-only files of the install unchanged.
#pragma once

#include <string>
#include <string_view>

namespace lorvane {

namespace layout {
// The file that marks a program folder as an installed copy.
inline constexpr std::string_view kInstalledMark = "INSTALLED.txt";
// The program's folder below the user's data home.
inline constexpr std::string_view kDataFolderName = "lorvane";
}  // namespace layout

struct AppFolderChoice {
    std::string program_folder;  // the folder of the running program: the shipped files
    std::string app_folder;      // AppFolder: where the stories and the test folder live
    bool in_data_home = false;   // app_folder is the user's data folder, not program_folder
};

// The user's data folder for the program, from the values of XDG_DATA_HOME
// and HOME (null when unset): XDG_DATA_HOME/lorvane when it is an absolute
// path, else HOME/.local/share/lorvane; empty when neither gives an absolute
// path.
std::string UserDataFolder(const char* xdg_data_home, const char* home);

// The choice itself: program_folder when stories_beside_program, else the
// user's data folder (program_folder again when there is none).
AppFolderChoice ChooseAppFolder(const std::string& program_folder, bool stories_beside_program,
                                const char* xdg_data_home, const char* home);

// True when the stories can be written beside the program: the folder can be
// written by this user and holds no INSTALLED.txt.
bool StoriesBesideProgram(const std::string& program_folder);

// The choice on this machine, from the folder of the running program and the
// environment (HOME falls back to the user's home in the password database).
AppFolderChoice ResolveAppFolder(const std::string& program_folder);

// Makes the user's data folder ready when the choice is in the data home:
// creates it; links into it, by the same name, every item of the program
// folder except the two story folders and INSTALLED.txt (a link left by an
// earlier install is replaced; a file or folder of the user's own is never
// touched); and when DigitalStories does not exist yet, copies the stories
// the install ships (the sample story) into it. Failures are ignored, like
// every folder step of the programs. Does nothing for a choice beside the
// program.
void PrepareAppFolder(const AppFolderChoice& choice);

}  // namespace lorvane
