/*
 * Finds the user's home, data and cache folders from an environment lookup plus a
 * password-database fallback. UserFoldersOf takes both as functions. UserFoldersOfThisUser
 * supplies getenv and the entry for getuid().
 */
#include "UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace lorvane {

namespace {

// The value without trailing "/" when it is an absolute path other than "/";
// empty otherwise.
std::string AbsoluteFolder(const std::optional<std::string>& value) {
    if (!value || value->empty() || value->front() != '/') return {};
    std::string folder = *value;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder == "/" ? std::string{} : folder;
}

}  // namespace

UserFolders UserFoldersOf(const EnvLookup& env, const std::function<std::optional<std::string>()>& password_home) {
    UserFolders folders;
    folders.home = AbsoluteFolder(env("HOME"));
    // password_home is called only when HOME gives nothing, and it may be an empty std::function.
    if (folders.home.empty() && password_home) folders.home = AbsoluteFolder(password_home());
    folders.data_home = AbsoluteFolder(env("XDG_DATA_HOME"));
    // The fallbacks are built only from a non-empty home, so with no home and no XDG values all
    // three stay empty.
    if (folders.data_home.empty() && !folders.home.empty()) folders.data_home = folders.home + "/.local/share";
    folders.cache_home = AbsoluteFolder(env("XDG_CACHE_HOME"));
    if (folders.cache_home.empty() && !folders.home.empty()) folders.cache_home = folders.home + "/.cache";
    return folders;
}

std::optional<std::string> EnvironmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

UserFolders UserFoldersOfThisUser() {
    return UserFoldersOf(EnvironmentValue, []() -> std::optional<std::string> {
        // getpwuid's result is copied into a string at once rather than kept as a pointer.
        const passwd* entry = ::getpwuid(::getuid());
        if (entry == nullptr || entry->pw_dir == nullptr) return std::nullopt;
        return std::string(entry->pw_dir);
    });
}

}  // namespace lorvane
