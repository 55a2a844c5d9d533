// The user's own folders, by the XDG base-directory rules: the one place that
// reads HOME, XDG_DATA_HOME and XDG_CACHE_HOME.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lorvane {

struct UserFolders {
    std::string home;        // the home folder; empty when there is none
    std::string data_home;   // $XDG_DATA_HOME, else home/.local/share; empty when neither
    std::string cache_home;  // $XDG_CACHE_HOME, else home/.cache; empty when neither
};

// A variable's value, or nullopt when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// This process's value of a variable (an EnvLookup).
std::optional<std::string> EnvironmentValue(const std::string& name);

// The folders for an environment. Only absolute values count (a relative or
// empty one is ignored), and trailing "/" are dropped. The home is HOME, else
// password_home (the password database's entry of this user, asked only then);
// a home of "/" counts as none: an account whose home is the root folder
// (a service, "nobody") has no folder of its own to keep files in.
UserFolders UserFoldersOf(const EnvLookup& env, const std::function<std::optional<std::string>()>& password_home);

// The same for this process's environment and user.
UserFolders UserFoldersOfThisUser();

}  // namespace lorvane
