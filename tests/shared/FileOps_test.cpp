#include "FileOps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "TempFolder.h"

namespace lorvane {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

TEST(CopyFileTest, CopiesOneFileAndReplacesTheTarget) {
    TempFolder dir;
    WriteBytes(dir / "from/pic.jpg", "new");
    WriteBytes(dir / "to/V001BG1024.jpg", "old picture");
    CopyFile((dir / "from/pic.jpg").string(), dir.str() + "\\to\\V001BG1024.jpg");
    EXPECT_EQ(ReadBytes(dir / "to/V001BG1024.jpg"), "new");
}

TEST(CopyFileTest, PatternIntoFolderKeepsNamesAndIgnoresCase) {
    TempFolder dir;
    WriteBytes(dir / "Audio/a.wav", "a");
    WriteBytes(dir / "Audio/B.WAV", "b");
    WriteBytes(dir / "Audio/c.mp3", "c");
    std::filesystem::create_directories(dir / "Audio/sub.wav");
    std::filesystem::create_directories(dir / "test");
    CopyFile(dir.str() + "\\audio\\*.wav", dir.str() + "\\TEST\\");
    EXPECT_EQ(Names(dir / "test"), (std::set<std::string>{"a.wav", "B.WAV"}));
}

TEST(CopyFileTest, FailuresAreSwallowed) {
    TempFolder dir;
    WriteBytes(dir / "a.jpg", "a");
    CopyFile((dir / "missing.jpg").string(), (dir / "b.jpg").string());
    CopyFile((dir / "a.jpg").string(), (dir / "no/such/folder/b.jpg").string());
    CopyFile((dir / "nofolder/*.*").string(), dir.str() + "/");
    WriteBytes(dir / "ro.jpg", "keep");
    ::chmod((dir / "ro.jpg").c_str(), 0444);
    CopyFile((dir / "a.jpg").string(), (dir / "ro.jpg").string());
    EXPECT_EQ(ReadBytes(dir / "ro.jpg"), "keep");
    EXPECT_FALSE(std::filesystem::exists(dir / "b.jpg"));
}

TEST(CopyFileTest, KeepsAProgramRunnable) {
    TempFolder dir;
    WriteBytes(dir / "player", "#!/bin/sh\n");
    ::chmod((dir / "player").c_str(), 0555);
    CopyFile((dir / "player").string(), dir.str() + "/autorun");
    struct stat copied {};
    ASSERT_EQ(::stat((dir / "autorun").c_str(), &copied), 0);
    EXPECT_EQ(copied.st_mode & 0777, 0755u);
}

TEST(CopyFileTest, ReportsProgressAndCopiesLargeFilesWhole) {
    TempFolder dir;
    std::string big(5u << 20, 'x');
    big[12345] = 'y';
    WriteBytes(dir / "big.avi", big);
    std::uint64_t last = 0;
    CopyFile((dir / "big.avi").string(), dir.str() + "/copy.avi", [&](std::uint64_t done) { last = done; });
    EXPECT_EQ(last, big.size());
    EXPECT_EQ(ReadBytes(dir / "copy.avi"), big);
}

TEST(DeleteTest, DeletesMatchingFilesAndWholeFolders) {
    TempFolder dir;
    WriteBytes(dir / "burn/wtpFrame1.HTML", "x");
    WriteBytes(dir / "burn/swtp.ini", "x");
    WriteBytes(dir / "burn/lorvane/a.jpg", "x");
    ::chmod((dir / "burn/swtp.ini").c_str(), 0444);
    DeleteFiles(dir.str() + "\\BURN\\*.*");
    EXPECT_EQ(Names(dir / "burn"), (std::set<std::string>{"lorvane"}));
    DeleteFolder(dir.str() + "\\burn");
    EXPECT_FALSE(std::filesystem::exists(dir / "burn"));
    DeleteFolder("/");  // refused
    DeleteFolder(dir.str() + "\\not-there");
    EXPECT_TRUE(std::filesystem::exists(dir.path()));
}

TEST(MakeFolderTest, ExistingFolderOrMissingParentIsNoError) {
    TempFolder dir;
    MakeFolder(dir.str() + "\\DigitalStories\\");
    MakeFolder(dir.str() + "\\DigitalStories\\");
    MakeFolder(dir.str() + "\\Elements\\Videos");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "DigitalStories"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Elements"));
}

}  // namespace
}  // namespace lorvane
