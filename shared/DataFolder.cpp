#include "DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "FolderLayout.h"
#include "TextCodec.h"

namespace lorvane {

namespace fs = std::filesystem;

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The home folder: HOME, else the password database's entry of this user.
const char* HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_dir : nullptr;
}

// What stays in the install only: the story folders, the mark and the editor.
bool StaysInInstall(const std::string& name) {
    return EqualsIgnoringCase(name, layout::kStories) || EqualsIgnoringCase(name, layout::kTestFolder) ||
           EqualsIgnoringCase(name, layout::kInstalledMark) || name == "lorvane";
}

// A shipped folder (the stock libraries, the runtime) is reached through a
// link at `place`, unless something of the user's own is there; a link left
// by an earlier install is replaced.
void LinkShippedFolder(const fs::path& shipped, const fs::path& place) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(place, ec);
    if (fs::exists(status)) {
        if (!fs::is_symlink(status)) return;
        if (fs::read_symlink(place, ec) == shipped && !ec) return;
        fs::remove(place, ec);
        if (ec) return;
    }
    fs::create_symlink(shipped, place, ec);
}

// A shipped file is copied to `place` (the programs copy and start files of
// AppFolder only when they are files, never links): when it is missing or a
// link, or when the shipped file is newer than the copy (an upgrade). The copy
// keeps the shipped file's time, so a copy the user changed later is kept.
void CopyShippedFile(const fs::path& shipped, const fs::path& place) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(place, ec);
    if (fs::is_regular_file(status)) {
        const auto shipped_time = fs::last_write_time(shipped, ec);
        if (ec) return;
        const auto copy_time = fs::last_write_time(place, ec);
        if (!ec && shipped_time <= copy_time) return;
    } else if (fs::is_symlink(status)) {
        fs::remove(place, ec);
    } else if (fs::exists(status)) {
        return;  // a folder of the user's own
    }
    const fs::path part = place.parent_path() / ("." + place.filename().string() + ".part");
    if (!fs::copy_file(shipped, part, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(part, ec);
        return;
    }
    fs::permissions(part, fs::perms::owner_write, fs::perm_options::add, ec);
    fs::last_write_time(part, fs::last_write_time(shipped, ec), ec);
    fs::rename(part, place, ec);
    if (ec) fs::remove(part, ec);
}

}  // namespace

std::string UserDataFolder(const char* xdg_data_home, const char* home) {
    // A relative XDG_DATA_HOME is not valid and is ignored, as the base
    // directory rules say.
    if (IsAbsolute(xdg_data_home))
        return WithoutTrailingSeparators(xdg_data_home) + "/" + std::string(layout::kDataFolderName);
    if (IsAbsolute(home))
        return WithoutTrailingSeparators(home) + "/.local/share/" + std::string(layout::kDataFolderName);
    return {};
}

AppFolderChoice ChooseAppFolder(const std::string& program_folder, bool stories_beside_program,
                                const char* xdg_data_home, const char* home) {
    AppFolderChoice choice;
    choice.program_folder = program_folder;
    choice.app_folder = program_folder;
    if (stories_beside_program) return choice;
    const std::string data = UserDataFolder(xdg_data_home, home);
    if (data.empty()) return choice;
    choice.app_folder = data;
    choice.in_data_home = true;
    return choice;
}

bool StoriesBesideProgram(const std::string& program_folder) {
    std::error_code ec;
    if (fs::exists(fs::path(program_folder) / layout::kInstalledMark, ec)) return false;
    return access(program_folder.c_str(), W_OK | X_OK) == 0;
}

AppFolderChoice ResolveAppFolder(const std::string& program_folder) {
    return ChooseAppFolder(program_folder, StoriesBesideProgram(program_folder), std::getenv("XDG_DATA_HOME"),
                           HomeFolder());
}

void PrepareAppFolder(const AppFolderChoice& choice) {
    if (!choice.in_data_home) return;
    std::error_code ec;
    const fs::path data(choice.app_folder);
    fs::create_directories(data, ec);
    if (!fs::is_directory(data, ec)) return;

    const fs::path program(choice.program_folder);
    fs::path shipped_stories;
    for (fs::directory_iterator it(program, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (EqualsIgnoringCase(name, layout::kStories)) shipped_stories = it->path();
        if (StaysInInstall(name)) continue;
        std::error_code type_ec;
        if (it->is_directory(type_ec)) LinkShippedFolder(it->path(), data / name);
        else if (it->is_regular_file(type_ec)) CopyShippedFile(it->path(), data / name);
    }

    // The stories the install ships, once: a story the user deleted later
    // does not come back.
    const fs::path stories = data / std::string(layout::kStories);
    if (shipped_stories.empty() || fs::exists(fs::symlink_status(stories, ec))) return;
    const fs::path part = data / ("." + std::string(layout::kStories) + ".part");
    fs::remove_all(part, ec);
    fs::copy(shipped_stories, part, fs::copy_options::recursive, ec);
    if (ec) {
        fs::remove_all(part, ec);
        return;
    }
    // Copies of read-only files are the user's to change.
    std::error_code mode_ec;
    fs::permissions(part, fs::perms::owner_write, fs::perm_options::add, mode_ec);
    for (fs::recursive_directory_iterator it(part, ec), end; !ec && it != end; it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, mode_ec);
    fs::rename(part, stories, ec);
}

}  // namespace lorvane
