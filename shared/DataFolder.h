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
//   $HOME/.local/share/lorvane otherwise (see UserFolders.h)
//
// That folder is then AppFolder: it holds DigitalStories and
// DigitalStoriesTest, a link to each shipped folder of the program folder
// (the stock libraries below Elements, autorun's runtime), read in place, and
// a copy of each shipped file (the players, AUTORUN.INF, the final pages,
// end.jpg), which the programs copy and start only as files, never through a
// link. Every path below AppFolder thus reaches what the install ships.
#pragma once

#include <string>
#include <string_view>

#include "UserFolders.h"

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

// The user's data folder for the program: the user's data home + "/lorvane";
// empty when the user has none.
std::string UserDataFolder(const UserFolders& user);

// The choice itself: program_folder when stories_beside_program, else the
// user's data folder (program_folder again when there is none).
AppFolderChoice ChooseAppFolder(const std::string& program_folder, bool stories_beside_program,
                                const UserFolders& user);

// True when the stories can be written beside the program: the folder can be
// written by this user and holds no INSTALLED.txt.
bool StoriesBesideProgram(const std::string& program_folder);

// The choice on this machine, from the folder of the running program and the
// user's folders (UserFoldersOfThisUser).
AppFolderChoice ResolveAppFolder(const std::string& program_folder);

// Makes the user's data folder ready when the choice is in the data home:
// creates it; links into it, by the same name, every folder of the program
// folder but the two story folders (a link left by an earlier install is
// replaced, a folder of the user's own never touched); copies into it every
// file but INSTALLED.txt and the editor itself, when missing or older than the
// shipped one (with the shipped file's time, so that a copy the user changed
// later stays); and when DigitalStories does not exist yet, copies the
// stories the install ships (the sample story) into it. Failures are ignored, like
// every folder step of the programs. Does nothing for a choice beside the
// program.
void PrepareAppFolder(const AppFolderChoice& choice);

}  // namespace lorvane
