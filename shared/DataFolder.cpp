#include "DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "FileOps.h"
#include "FolderLayout.h"
#include "TextCodec.h"

namespace lorvane {

namespace fs = std::filesystem;

namespace {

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
    const int in = ::open(shipped.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    struct stat source {};
    if (::fstat(in, &source) != 0) {
        ::close(in);
        return;
    }
    ReplaceOptions options;
    options.mode = (source.st_mode & 0777) | S_IWUSR;
    options.keep_read_only = false;  // a copy the install made: the next install's to replace
    options.temp_pattern = (place.parent_path() / ("." + place.filename().string() + ".part")).string();
    ReplacingFile copy(place.string(), options);
    std::uint64_t done = 0;
    Outcome copied = copy.Open();
    if (copied) copied = copy.WriteFrom(in, done);
    ::close(in);
    if (!copied) return;
    const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    if (::futimens(copy.fd(), times) != 0) return;
    (void)copy.Commit();  // failures are ignored, like every folder step here
}

}  // namespace

std::string UserDataFolder(const UserFolders& user) {
    if (user.data_home.empty()) return {};
    return user.data_home + "/" + std::string(layout::kDataFolderName);
}

AppFolderChoice ChooseAppFolder(const std::string& program_folder, bool stories_beside_program,
                                const UserFolders& user) {
    AppFolderChoice choice;
    choice.program_folder = program_folder;
    choice.app_folder = program_folder;
    if (stories_beside_program) return choice;
    const std::string data = UserDataFolder(user);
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
    return ChooseAppFolder(program_folder, StoriesBesideProgram(program_folder), UserFoldersOfThisUser());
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
