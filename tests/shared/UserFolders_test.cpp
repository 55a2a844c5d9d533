// The user's folders by the XDG base-directory rules, for a table of environments.
#include "UserFolders.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace lorvane {
namespace {

// One environment: the variables set, what the password database gives for home (nullopt when it
// has none) and the three folders expected.
struct FoldersCase {
    const char* name;
    std::map<std::string, std::string> env;  // the variables that are set
    std::optional<std::string> password_home;
    UserFolders expected;
};

void PrintTo(const FoldersCase& c, std::ostream* out) { *out << c.name; }

class UserFoldersTest : public ::testing::TestWithParam<FoldersCase> {};

TEST_P(UserFoldersTest, FollowsTheBaseDirectoryRules) {
    const FoldersCase& c = GetParam();
    int password_asked = 0;
    // The lookup answers only from env. The password callback counts its calls, so the test can
    // check when it was consulted.
    const UserFolders folders = UserFoldersOf(
        [&c](const std::string& name) -> std::optional<std::string> {
            const auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        },
        [&]() {
            ++password_asked;
            return c.password_home;
        });
    EXPECT_EQ(folders.home, c.expected.home);
    EXPECT_EQ(folders.data_home, c.expected.data_home);
    EXPECT_EQ(folders.cache_home, c.expected.cache_home);
    // The password database is asked only when HOME does not count.
    const auto home = c.env.find("HOME");
    // HOME counts only when it is absolute, longer than one character and not made only of
    // slashes, so "/", "//" and "." do not.
    const bool home_counts = home != c.env.end() && home->second.size() > 1 && home->second.front() == '/' &&
                             home->second.find_first_not_of('/') != std::string::npos;
    EXPECT_EQ(password_asked, home_counts ? 0 : 1);
}

// Relative or empty XDG variables fall back to folders under home, and trailing slashes are
// dropped ("/data//" becomes "/data"). A HOME of "/" or "//" gives no home, and so does a
// password-database home of "/", leaving every folder empty. Absolute XDG folders still apply
// without a home.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserFoldersTest,
    ::testing::Values(
        FoldersCase{"HomeOnly",
                    {{"HOME", "/home/ann"}},
                    "/home/pw",
                    {"/home/ann", "/home/ann/.local/share", "/home/ann/.cache"}},
        FoldersCase{"XdgFoldersSet",
                    {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/fast/cache"}},
                    std::nullopt,
                    {"/home/ann", "/data", "/fast/cache"}},
        FoldersCase{"RelativeXdgFoldersAreIgnored",
                    {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "./cache"}},
                    std::nullopt,
                    {"/home/ann", "/home/ann/.local/share", "/home/ann/.cache"}},
        FoldersCase{"EmptyXdgFoldersAreIgnored",
                    {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", ""}},
                    std::nullopt,
                    {"/home/ann", "/home/ann/.local/share", "/home/ann/.cache"}},
        FoldersCase{"TrailingSeparatorsAreDropped",
                    {{"HOME", "/home/ann/"}, {"XDG_DATA_HOME", "/data//"}},
                    std::nullopt,
                    {"/home/ann", "/data", "/home/ann/.cache"}},
        FoldersCase{"UnsetHomeFallsBackToThePasswordDatabase",
                    {},
                    "/home/pw",
                    {"/home/pw", "/home/pw/.local/share", "/home/pw/.cache"}},
        FoldersCase{"RelativeHomeFallsBackToThePasswordDatabase",
                    {{"HOME", "."}},
                    "/home/pw",
                    {"/home/pw", "/home/pw/.local/share", "/home/pw/.cache"}},
        FoldersCase{"RootFolderIsNoHome", {{"HOME", "/"}}, "/", {"", "", ""}},
        FoldersCase{"RootFolderHomeStillTakesXdgFolders",
                    {{"HOME", "//"}, {"XDG_DATA_HOME", "/srv/data"}, {"XDG_CACHE_HOME", "/var/cache/ann"}},
                    std::nullopt,
                    {"", "/srv/data", "/var/cache/ann"}},
        FoldersCase{"NoHomeAnywhere", {}, std::nullopt, {"", "", ""}}),
    [](const ::testing::TestParamInfo<FoldersCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane
