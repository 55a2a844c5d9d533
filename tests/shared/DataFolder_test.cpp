// Where the stories go: beside the program in the build's install folder, in
// the user's data folder for an installed copy; and the data folder as the
// editor finds it ready.
#include "DataFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>

#include "ScopedEnvironment.h"
#include "TempFolder.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScopedEnvironment;
using testing::TempFolder;
using testing::WriteBytes;

// One input set for ChooseAppFolder, with the folder expected and whether it lies in the data
// home. The name is used both when a failure is printed and as the test's name.
struct ChoiceCase {
    const char* name;
    bool beside;
    const char* xdg_data_home;  // null: unset
    const char* home;           // null: unset
    const char* expected;
    bool in_data_home;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

// The user's folders for these values of XDG_DATA_HOME and HOME (null: unset),
// with no entry in the password database.
UserFolders FoldersOf(const char* xdg_data_home, const char* home) {
    // The lookup answers only the two variables given; every other name reads as unset. The empty
    // second argument stands for the missing password entry, so HOME is the only other source of a
    // home folder.
    return UserFoldersOf(
        [=](const std::string& name) -> std::optional<std::string> {
            // An empty string is handed back as a value, not as unset. The
            // "InstallWithXdgDataHomeEmpty" case therefore checks that ChooseAppFolder itself
            // treats an empty XDG_DATA_HOME as unset.
            const char* value = name == "XDG_DATA_HOME" ? xdg_data_home : name == "HOME" ? home : nullptr;
            if (value == nullptr) return std::nullopt;
            return std::string(value);
        },
        {});
}

class AppFolderChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// The program folder is passed through unchanged in every case; only the app folder and
// in_data_home vary.
TEST_P(AppFolderChoiceTest, PicksTheFolderOfTheStories) {
    const ChoiceCase& c = GetParam();
    const AppFolderChoice choice =
        ChooseAppFolder("/opt/lorvane/lib/lorvane", c.beside, FoldersOf(c.xdg_data_home, c.home));
    EXPECT_EQ(choice.program_folder, "/opt/lorvane/lib/lorvane");
    EXPECT_EQ(choice.app_folder, c.expected);
    EXPECT_EQ(choice.in_data_home, c.in_data_home);
}

// Worked examples: XDG_DATA_HOME "/data" gives "/data/lorvane". If it is unset, empty or relative
// ("data/here"), HOME "/home/ann" gives "/home/ann/.local/share/lorvane". "/data//" and
// "/home/ann/" lose their trailing separators. With beside true, or with neither variable set, the
// program folder is kept and in_data_home is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppFolderChoiceTest,
    ::testing::Values(
        ChoiceCase{"WritableBuildFolderKeepsStoriesBesideTheProgram", true, "/data", "/home/ann",
                   "/opt/lorvane/lib/lorvane", false},
        ChoiceCase{"InstallWithXdgDataHomeSet", false, "/data", "/home/ann", "/data/lorvane", true},
        ChoiceCase{"InstallWithXdgDataHomeUnset", false, nullptr, "/home/ann", "/home/ann/.local/share/lorvane", true},
        ChoiceCase{"InstallWithXdgDataHomeEmpty", false, "", "/home/ann", "/home/ann/.local/share/lorvane", true},
        ChoiceCase{"RelativeXdgDataHomeIsIgnored", false, "data/here", "/home/ann", "/home/ann/.local/share/lorvane",
                   true},
        ChoiceCase{"TrailingSeparatorsAreDropped", false, "/data//", "/home/ann/", "/data/lorvane", true},
        ChoiceCase{"NoDataHomeAtAllKeepsTheProgramFolder", false, nullptr, nullptr, "/opt/lorvane/lib/lorvane", false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// A program folder as `cmake --install` lays it out, optionally marked as installed.
void MakeProgramFolder(const fs::path& program, bool installed) {
    // Besides the shipped files, the layout holds an old DigitalStoriesTest folder, which the
    // tests expect never to reach the data folder. The mark file, written only for an installed
    // copy, is what sends ResolveAppFolder to the data home (compare the two tests below).
    WriteBytes(program / "proofplay", "#!/bin/sh\n");
    // The execute bit is added so ShippedFilesAreReadThroughTheDataFolder can check that it
    // survives the copy.
    fs::permissions(program / "proofplay", fs::perms::owner_exec, fs::perm_options::add);
    WriteBytes(program / "FW.HTML", "<html>final</html>\r\n");
    WriteBytes(program / "Elements/Graphics/Backgrounds/Dusk.jpg", "dusk");
    WriteBytes(program / "DigitalStories/Sample Memory/swtpinst/swtp.ini", "======================\r\n1\r\n");
    WriteBytes(program / "DigitalStories/Sample Memory.vbk", "======================\r\n1\r\n");
    WriteBytes(program / "DigitalStoriesTest/left.txt", "old test folder");
    if (installed) WriteBytes(program / std::string(layout::kInstalledMark), "installed\n");
}

// Without the install mark the stories stay beside the program even though XDG_DATA_HOME is set.
// Preparing then creates nothing under the xdg folder.
TEST(ResolveAppFolderTest, BuildFolderRunWritesBesideTheProgram) {
    TempFolder root;
    MakeProgramFolder(root / "app", false);
    const ScopedEnvironment xdg("XDG_DATA_HOME", (root / "xdg").string());
    const AppFolderChoice choice = ResolveAppFolder((root / "app").string());
    EXPECT_EQ(choice.app_folder, (root / "app").string());
    EXPECT_FALSE(choice.in_data_home);
    PrepareAppFolder(choice);
    EXPECT_FALSE(fs::exists(root / "xdg"));
}

TEST(ResolveAppFolderTest, InstalledCopyWritesInXdgDataHome) {
    TempFolder root;
    MakeProgramFolder(root / "usr/lib/lorvane", true);
    const ScopedEnvironment xdg("XDG_DATA_HOME", (root / "xdg").string());
    const AppFolderChoice choice = ResolveAppFolder((root / "usr/lib/lorvane").string());
    EXPECT_EQ(choice.app_folder, (root / "xdg/lorvane").string());
    EXPECT_TRUE(choice.in_data_home);
}

TEST(ResolveAppFolderTest, InstalledCopyWithoutXdgDataHomeWritesBelowHome) {
    TempFolder root;
    MakeProgramFolder(root / "usr/lib/lorvane", true);
    // std::nullopt removes XDG_DATA_HOME, so the choice falls back to HOME.
    const ScopedEnvironment xdg("XDG_DATA_HOME", std::nullopt);
    const ScopedEnvironment home("HOME", (root / "home/ann").string());
    const AppFolderChoice choice = ResolveAppFolder((root / "usr/lib/lorvane").string());
    EXPECT_EQ(choice.app_folder, (root / "home/ann/.local/share/lorvane").string());
}

class PreparedDataFolderTest : public ::testing::Test {
protected:
    // Chooses as an installed copy would, with XDG_DATA_HOME under root_ and HOME unset. The
    // assert pins the result to data_, so every test below works on that folder.
    void SetUp() override {
        MakeProgramFolder(program_, true);
        choice_ = ChooseAppFolder(program_.string(), false, FoldersOf((root_ / "xdg").c_str(), nullptr));
        ASSERT_EQ(choice_.app_folder, data_.string());
    }
    TempFolder root_;
    // Declared after root_, because members are initialised in declaration order and these paths
    // are built from root_.
    fs::path program_ = root_ / "usr/lib/lorvane";
    fs::path data_ = root_ / "xdg/lorvane";
    AppFolderChoice choice_;
};

TEST_F(PreparedDataFolderTest, ShippedFilesAreReadThroughTheDataFolder) {
    PrepareAppFolder(choice_);
    // Files are copied (the programs copy and start files, never links) ...
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data_ / "FW.HTML")));
    EXPECT_EQ(ReadBytes(data_ / "FW.HTML"), "<html>final</html>\r\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data_ / "proofplay")));
    EXPECT_EQ(ReadBytes(data_ / "proofplay"), "#!/bin/sh\n");
    EXPECT_NE(fs::status(data_ / "proofplay").permissions() & fs::perms::owner_exec, fs::perms::none);
    // ... and the stock libraries are read in place.
    EXPECT_EQ(fs::read_symlink(data_ / "Elements"), program_ / "Elements");
    EXPECT_EQ(ReadBytes(data_ / "Elements/Graphics/Backgrounds/Dusk.jpg"), "dusk");
    // The install mark belongs to the program folder; copying it would make the data folder look
    // like an install.
    EXPECT_FALSE(fs::exists(data_ / std::string(layout::kInstalledMark)));
    // The test folder is the user's own, not the install's.
    EXPECT_FALSE(fs::exists(data_ / "DigitalStoriesTest"));
}

// The shipped story is made owner-read-only, so the check on owner_write below shows the user's
// copy is writable whatever the source's mode.
TEST_F(PreparedDataFolderTest, ShippedStoriesAreCopiedOnceAsTheUsersOwn) {
    fs::permissions(program_ / "DigitalStories/Sample Memory/swtpinst/swtp.ini", fs::perms::owner_read,
                    fs::perm_options::replace);
    PrepareAppFolder(choice_);
    const fs::path story_file = data_ / "DigitalStories/Sample Memory/swtpinst/swtp.ini";
    ASSERT_FALSE(fs::is_symlink(data_ / "DigitalStories"));
    EXPECT_EQ(ReadBytes(story_file), "======================\r\n1\r\n");
    EXPECT_EQ(ReadBytes(data_ / "DigitalStories/Sample Memory.vbk"), "======================\r\n1\r\n");
    EXPECT_NE(fs::status(story_file).permissions() & fs::perms::owner_write, fs::perms::none);
    // No staging folder named ".DigitalStories.part" may remain after a finished copy.
    EXPECT_FALSE(fs::exists(data_ / ".DigitalStories.part"));

    // The user deletes the sample story: the next start does not bring it back.
    fs::remove_all(data_ / "DigitalStories/Sample Memory");
    fs::remove(data_ / "DigitalStories/Sample Memory.vbk");
    // A second start after the user deleted the sample: the emptied DigitalStories folder must
    // stay as the user left it.
    PrepareAppFolder(choice_);
    EXPECT_FALSE(fs::exists(data_ / "DigitalStories/Sample Memory"));
    EXPECT_TRUE(fs::is_directory(data_ / "DigitalStories"));
}

// Leftovers of an install at another prefix. The Elements link must point at the current program
// folder again, and the proofplay link must become a regular copy. FW.HTML is a regular file the
// user wrote, so it is kept.
TEST_F(PreparedDataFolderTest, AnEarlierInstallsLinksAreReplacedAndTheUsersOwnFileKept) {
    fs::create_directories(data_);
    fs::create_symlink(root_ / "old/prefix/Elements", data_ / "Elements");
    fs::create_symlink(root_ / "old/prefix/proofplay", data_ / "proofplay");
    WriteBytes(data_ / "FW.HTML", "my own final page");
    PrepareAppFolder(choice_);
    EXPECT_EQ(fs::read_symlink(data_ / "Elements"), program_ / "Elements");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data_ / "proofplay")));
    EXPECT_EQ(ReadBytes(data_ / "FW.HTML"), "my own final page");
}

// Moving the program's FW.HTML one hour past the copy's time makes it newer. The second prepare
// then replaces the copy, and the copy takes the source's time, so the two times compare equal
// afterwards.
TEST_F(PreparedDataFolderTest, AnUpgradesNewerFilesReplaceTheCopies) {
    PrepareAppFolder(choice_);
    const auto copied = fs::last_write_time(data_ / "FW.HTML");
    WriteBytes(program_ / "FW.HTML", "<html>final, upgraded</html>\r\n");
    fs::last_write_time(program_ / "FW.HTML", copied + std::chrono::hours(1));
    PrepareAppFolder(choice_);
    EXPECT_EQ(ReadBytes(data_ / "FW.HTML"), "<html>final, upgraded</html>\r\n");
    EXPECT_EQ(fs::last_write_time(data_ / "FW.HTML"), fs::last_write_time(program_ / "FW.HTML"));
    // The replacement leaves no ".FW.HTML.part" beside the copy.
    EXPECT_FALSE(fs::exists(data_ / ".FW.HTML.part"));
}

}  // namespace
}  // namespace lorvane
