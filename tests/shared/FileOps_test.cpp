/*
 * Exercises the file operations: copying one file or a wildcard pattern into a folder, copying
 * trees, deleting files and folders, writing a whole file through a temporary that is committed or
 * dropped, and removing leftover temporaries. Each test builds files in a TempFolder, calls one
 * operation, and checks contents and listings through Names. A CopyReport holds one problem per
 * failed path, with the path and a reason, plus the count of files copied; outcome() sums these
 * up. Several tests check that links are never written through, and that a failed write leaves the
 * earlier file as it was. Full-disk and read-only cases mount a SmallDisk and are skipped when it
 * cannot be mounted.
 */
#include "FileOps.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "SmallDisk.h"
#include "TempFolder.h"

namespace lorvane {
namespace {

using testing::ReadBytes;
using testing::SmallDisk;
using testing::TempFolder;
using testing::WriteBytes;

// Direct entries only, by file name. A set makes the comparisons independent of listing order, and
// folders and links are listed too.
std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

TEST(CopyFileTest, CopiesOneFileAndReplacesTheTarget) {
    TempFolder dir;
    WriteBytes(dir / "from/pic.jpg", "new");
    WriteBytes(dir / "to/V001BG1024.jpg", "old picture");
    // The target is written with backslashes after the host path, and the existing "old picture"
    // must give way to the new bytes.
    CopyFile((dir / "from/pic.jpg").string(), dir.str() + "\\to\\V001BG1024.jpg");
    EXPECT_EQ(ReadBytes(dir / "to/V001BG1024.jpg"), "new");
}

// The exact copy takes both paths as they are: a name that another file has
// in another letter case is a file of its own, and a missing folder is told.
TEST(CopyFileExactlyTest, WritesTheNamedFileAndTellsAMissingFolder) {
    TempFolder dir;
    WriteBytes(dir / "from/pic.jpg", "photo");
    WriteBytes(dir / "to/v002bg1024.jpg", "other frame");

    // The two names differ only in letter case. The exact copy writes V002BG1024.jpg as a new file
    // and leaves v002bg1024.jpg alone.
    const CopyReport copied = CopyFileExactly((dir / "from/pic.jpg").string(), (dir / "to/V002BG1024.jpg").string());
    EXPECT_TRUE(copied.outcome().ok());
    EXPECT_EQ(copied.files_copied, 1);
    EXPECT_EQ(ReadBytes(dir / "to/V002BG1024.jpg"), "photo");
    EXPECT_EQ(ReadBytes(dir / "to/v002bg1024.jpg"), "other frame");

    // The missing folder comes back as one problem naming the full target path, not the folder.
    const CopyReport missing = CopyFileExactly((dir / "from/pic.jpg").string(), (dir / "gone/V003BG1024.jpg").string());
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_EQ(missing.problems[0].path, (dir / "gone/V003BG1024.jpg").string());
    EXPECT_EQ(missing.problems[0].reason, "the folder is missing");
}

TEST(CopyFileTest, PatternIntoFolderKeepsNamesAndIgnoresCase) {
    TempFolder dir;
    WriteBytes(dir / "Audio/a.wav", "a");
    WriteBytes(dir / "Audio/B.WAV", "b");
    WriteBytes(dir / "Audio/c.mp3", "c");
    std::filesystem::create_directories(dir / "Audio/sub.wav");
    std::filesystem::create_directories(dir / "test");
    // "\\audio\\*.wav" finds the folder "Audio", matches "B.WAV" despite case, and skips the
    // folder "sub.wav" and c.mp3. "\\TEST\\" finds the existing "test", and each copy keeps its
    // source name.
    CopyFile(dir.str() + "\\audio\\*.wav", dir.str() + "\\TEST\\");
    EXPECT_EQ(Names(dir / "test"), (std::set<std::string>{"a.wav", "B.WAV"}));
}

// Each call's report is dropped here. A missing source, a missing target folder, a pattern in a
// missing folder and a read-only target all end with no exception and nothing written.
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

// The source's mode is 0555; the copy comes out 0755, keeping the execute bits and gaining owner
// write.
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
    // 5 MiB (5u << 20 = 5,242,880 bytes) with one 'y' at offset 12345, so a chunk dropped or
    // repeated during copying would change the bytes compared below.
    std::string big(5u << 20, 'x');
    big[12345] = 'y';
    WriteBytes(dir / "big.avi", big);
    std::uint64_t last = 0;
    CopyFile((dir / "big.avi").string(), dir.str() + "/copy.avi", [&](std::uint64_t done) { last = done; });
    // The last progress value must equal the full size, so progress reports the bytes done so far.
    EXPECT_EQ(last, big.size());
    EXPECT_EQ(ReadBytes(dir / "copy.avi"), big);
}

// swtp.ini is read-only and is still deleted. "*.*" takes only files, so the subfolder lorvane
// stays until DeleteFolder removes the whole tree. Deleting a missing folder is quietly done and
// touches nothing else.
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
    DeleteFolder(dir.str() + "\\not-there");
    EXPECT_TRUE(std::filesystem::exists(dir.path()));
}

// "/home/.." and "/tmp/a/../.." both reduce to the root and are refused. Any path two levels down,
// such as "/tmp/a", is allowed.
TEST(DeleteTest, TheGuardRefusesTheRootAndTheFoldersDirectlyInIt) {
    EXPECT_FALSE(FolderMayBeDeleted("/"));
    EXPECT_FALSE(FolderMayBeDeleted("/home"));
    EXPECT_FALSE(FolderMayBeDeleted("/home/"));
    EXPECT_FALSE(FolderMayBeDeleted("/home/.."));
    EXPECT_FALSE(FolderMayBeDeleted("/tmp/a/../.."));
    EXPECT_TRUE(FolderMayBeDeleted("/tmp/a"));
    EXPECT_TRUE(FolderMayBeDeleted("/opt/lorvane/DigitalStoriesTest"));
}

// ---- what a copy reports, and what it never does ----

struct CopyProblemCase {
    // Printed by PrintTo when a case fails; the test names themselves are "case0", "case1" and so
    // on, from the index.
    const char* what;
    const char* source;  // relative to the test folder
    const char* target;
    const char* problem_path;  // relative to the test folder
    const char* reason;
};
void PrintTo(const CopyProblemCase& c, std::ostream* os) { *os << c.what; }
class CopyProblems : public ::testing::TestWithParam<CopyProblemCase> {};

// Every case must report exactly one problem, copy nothing, and never bring the linked secret to
// to/link.wav.
TEST_P(CopyProblems, AreReportedWithThePathAndWhy) {
    TempFolder dir;
    WriteBytes(dir / "media/a.jpg", "a");
    WriteBytes(dir / "outside/secret.txt", "not for the disc");
    std::filesystem::create_symlink(dir / "outside/secret.txt", dir / "media/link.wav");
    std::filesystem::create_directories(dir / "to");
    const CopyReport report = CopyFile(dir.str() + "/" + GetParam().source, dir.str() + "/" + GetParam().target);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].path, (dir / GetParam().problem_path).string());
    EXPECT_EQ(report.problems[0].reason, GetParam().reason);
    EXPECT_EQ(report.files_copied, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "to/link.wav"));
}

// For the missing target folder, the problem path is the would-be target "no/such/a.jpg", made
// from the folder plus the source's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyProblems,
    ::testing::Values(CopyProblemCase{"a missing source", "media/gone.jpg", "to/", "media/gone.jpg", "missing"},
                      CopyProblemCase{"a missing target folder", "media/a.jpg", "no/such/", "no/such/a.jpg",
                                      "the folder is missing"},
                      CopyProblemCase{"a source that is a link", "media/link.wav", "to/", "media/link.wav",
                                      "a symbolic link, not a file"}),
    [](const ::testing::TestParamInfo<CopyProblemCase>& info) { return "case" + std::to_string(info.index); });

// The link b.wav matches "*.*" but is left out without counting as a problem: outcome() stays ok,
// one file is copied, and only a.wav arrives.
TEST(CopyFileTest, APatternLeavesLinksOutAndMissesNothingElse) {
    TempFolder dir;
    WriteBytes(dir / "Audio/a.wav", "a");
    WriteBytes(dir / "outside/.bashrc", "someone's settings");
    std::filesystem::create_symlink(dir / "outside/.bashrc", dir / "Audio/b.wav");
    std::filesystem::create_directories(dir / "to");
    const CopyReport report = CopyFile(dir.str() + "/Audio/*.*", dir.str() + "/to/");
    EXPECT_TRUE(report.outcome().ok());
    EXPECT_EQ(report.files_copied, 1);
    EXPECT_EQ(Names(dir / "to"), (std::set<std::string>{"a.wav"}));
}

// A link already standing at the target name is replaced by a regular file rather than written
// through, so home/.bashrc keeps its bytes. The same holds for WriteFileWhole; a default Outcome()
// is the success value it returns.
TEST(CopyFileTest, ALinkInTheTargetsPlaceIsReplacedNotFollowed) {
    TempFolder dir;
    WriteBytes(dir / "Audio/.bashrc", "the story's sound");
    WriteBytes(dir / "home/.bashrc", "someone's settings");
    std::filesystem::create_directories(dir / "burn");
    std::filesystem::create_symlink(dir / "home/.bashrc", dir / "burn/.bashrc");
    EXPECT_TRUE(CopyFile(dir.str() + "/Audio/*.*", dir.str() + "/burn/").outcome().ok());
    EXPECT_EQ(ReadBytes(dir / "home/.bashrc"), "someone's settings");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "burn/.bashrc"));
    EXPECT_EQ(ReadBytes(dir / "burn/.bashrc"), "the story's sound");

    std::filesystem::create_symlink(dir / "home/.bashrc", dir / "burn/page.HTML");
    EXPECT_EQ(WriteFileWhole((dir / "burn/page.HTML").string(), "page"), Outcome());
    EXPECT_EQ(ReadBytes(dir / "home/.bashrc"), "someone's settings");
    EXPECT_EQ(ReadBytes(dir / "burn/page.HTML"), "page");
}

// libA.so.1 is a relative link to a sibling inside the tree. It arrives as a regular file with the
// library's bytes. escape.so points outside, is left out, and still leaves the outcome ok.
TEST(CopyTreeTest, CopiesLinksThatStayInsideTheTreeAndLeavesOthersOut) {
    TempFolder dir;
    WriteBytes(dir / "runtime/lib/libA.so.1.2", "library");
    std::filesystem::create_symlink("libA.so.1.2", dir / "runtime/lib/libA.so.1");
    WriteBytes(dir / "outside/secret", "not ours");
    std::filesystem::create_symlink(dir / "outside/secret", dir / "runtime/lib/escape.so");
    const CopyReport report = CopyTree(dir.str() + "/runtime", dir.str() + "/disc/runtime");
    EXPECT_TRUE(report.outcome().ok());
    EXPECT_EQ(Names(dir / "disc/runtime/lib"), (std::set<std::string>{"libA.so.1", "libA.so.1.2"}));
    EXPECT_EQ(ReadBytes(dir / "disc/runtime/lib/libA.so.1"), "library");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "disc/runtime/lib/libA.so.1"));

    // A missing source tree gives the single reason "missing" and creates no part of the target,
    // not even disc2.
    const CopyReport missing = CopyTree(dir.str() + "/no-runtime", dir.str() + "/disc2/runtime");
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_EQ(missing.problems[0].reason, "missing");
    EXPECT_FALSE(std::filesystem::exists(dir / "disc2"));
}

// On a full disk a copy or a replaced file fails whole: the earlier file keeps
// its bytes and no temporary file is left beside it.
TEST(FullDiskTest, AFailedCopyOrWriteKeepsTheEarlierFileWhole) {
    TempFolder dir;
    SmallDisk disk;
    // A 1 MiB (1u << 20) disk, so the 3 MiB source below cannot fit. A non-empty string from Mount
    // is the reason to skip.
    if (const std::string why = disk.Mount(dir / "disk", 1u << 20); !why.empty()) GTEST_SKIP() << why;
    WriteBytes(dir / "Lights.wmv", std::string(3u << 20, 'v'));
    WriteBytes(dir / "disk/Lights.wmv", "good earlier copy");
    WriteBytes(dir / "disk/swtp.ini", "old story");

    const CopyReport report = CopyFile((dir / "Lights.wmv").string(), dir.str() + "/disk/");
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].path, (dir / "disk/Lights.wmv").string());
    EXPECT_EQ(report.problems[0].reason, "No space left on device");
    // The summed message is the quoted target path, a colon, then the reason.
    EXPECT_EQ(report.outcome().message(), "\"" + (dir / "disk/Lights.wmv").string() + "\": No space left on device");
    EXPECT_EQ(ReadBytes(dir / "disk/Lights.wmv"), "good earlier copy");

    // 2 MiB cannot fit either. WriteFileWhole's message is the system's reason alone, with no
    // path.
    EXPECT_EQ(WriteFileWhole((dir / "disk/swtp.ini").string(), std::string(2u << 20, 'x')).message(),
              "No space left on device");
    EXPECT_EQ(ReadBytes(dir / "disk/swtp.ini"), "old story");
    // The listing shows only the two earlier files, so neither failure left a temporary file
    // behind.
    EXPECT_EQ(Names(dir / "disk"), (std::set<std::string>{"Lights.wmv", "swtp.ini"}));
}

// On a read-only disk nothing can be created: the old file stays and the
// user is told why.
TEST(ReadOnlyDiskTest, AWholeWriteFailsAndLeavesTheOldFile) {
    TempFolder dir;
    SmallDisk disk;
    if (const std::string why = disk.Mount(dir / "disk", 1u << 20); !why.empty()) GTEST_SKIP() << why;
    WriteBytes(dir / "disk/swtp.ini", "old story");
    // An empty string from MakeReadOnly means the disk was remounted read-only.
    ASSERT_EQ(disk.MakeReadOnly(), "");
    EXPECT_EQ(WriteFileWhole((dir / "disk/swtp.ini").string(), "new story").message(), "Read-only file system");
    EXPECT_EQ(ReadBytes(dir / "disk/swtp.ini"), "old story");
    EXPECT_EQ(Names(dir / "disk"), (std::set<std::string>{"swtp.ini"}));
}

TEST(WriteFileWholeTest, KeepsAReadOnlyFileAndNamesAMissingFolder) {
    TempFolder dir;
    WriteBytes(dir / "kept.ini", "kept");
    std::filesystem::permissions(dir / "kept.ini", std::filesystem::perms::owner_read);
    // A read-only target is refused by default, and its message differs from the folder-missing
    // one. The listing afterwards shows neither attempt left a file.
    EXPECT_EQ(WriteFileWhole((dir / "kept.ini").string(), "new").message(), "the file is read-only");
    EXPECT_EQ(ReadBytes(dir / "kept.ini"), "kept");
    EXPECT_EQ(WriteFileWhole((dir / "no/such/file.ini").string(), "new").message(), "the folder is missing");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"kept.ini"}));

    // With keep_read_only off, the write goes through. The new file ends up 0644 (owner
    // read-write, group and others read), not the old owner-read-only mode.
    ReplaceOptions options;
    options.keep_read_only = false;
    EXPECT_TRUE(WriteFileWhole((dir / "kept.ini").string(), "new", options).ok());
    EXPECT_EQ(ReadBytes(dir / "kept.ini"), "new");
    EXPECT_EQ(std::filesystem::status(dir / "kept.ini").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

// A file that is never committed (a stopped export, a failed step) leaves the
// target as it was and nothing beside it.
TEST(ReplacingFileTest, AnUncommittedFileLeavesNothingBehind) {
    TempFolder dir;
    WriteBytes(dir / "video.mp4", "earlier video");
    {
        // The file goes out of scope after Open and Write but without Commit; the bytes reach only
        // temp_path, never video.mp4.
        ReplacingFile file((dir / "video.mp4").string());
        ASSERT_TRUE(file.Open().ok());
        ASSERT_TRUE(file.Write("half a vid").ok());
        EXPECT_TRUE(std::filesystem::exists(file.temp_path()));
    }
    EXPECT_EQ(ReadBytes(dir / "video.mp4"), "earlier video");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"video.mp4"}));
}

// A fixed temporary name left by a run cut short (or a link planted there) is
// removed and a new file made: the link's target is never written.
TEST(ReplacingFileTest, AFixedTemporaryNameIsMadeAnew) {
    TempFolder dir;
    WriteBytes(dir / "home/.bashrc", "someone's settings");
    // A link is planted at the exact name given as temp_pattern. temp_path then equals that name
    // unchanged, so the temporary is made at that fixed name.
    std::filesystem::create_symlink(dir / "home/.bashrc", dir / "Trip.iso.part");
    ReplaceOptions options;
    options.temp_pattern = (dir / "Trip.iso.part").string();
    ReplacingFile file((dir / "Trip.iso").string(), options);
    ASSERT_TRUE(file.Open().ok());
    EXPECT_EQ(file.temp_path(), (dir / "Trip.iso.part").string());
    ASSERT_TRUE(file.Write("image").ok());
    ASSERT_TRUE(file.Commit().ok());
    EXPECT_EQ(ReadBytes(dir / "Trip.iso"), "image");
    EXPECT_EQ(ReadBytes(dir / "home/.bashrc"), "someone's settings");
    // symlink_status also sees a dangling link, so this shows nothing at all is left at the
    // temporary name after the commit.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "Trip.iso.part")));
}

TEST(LeftoversTest, OnlyTheNamedFilesTemporaryFilesGo) {
    TempFolder dir;
    // With a target name, only "Trip.vbk.saving-" followed by six characters goes, in any letter
    // case (a1B2c3, zzzzzz). Without a name, ".saving-q1w2e3" and "Other.vbk.saving-abcdef" go as
    // well. "toolong1" (seven characters) and "abc" (three) stay in both runs.
    for (const char* name : {"Trip.vbk.saving-a1B2c3", "TRIP.VBK.saving-zzzzzz", ".saving-q1w2e3",
                             "Other.vbk.saving-abcdef", "Trip.vbk", "Trip.vbk.saving-toolong1", "notes.saving-abc"})
        WriteBytes(dir / name, "x");
    RemoveSavingLeftovers(dir.str(), "Trip.vbk");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{".saving-q1w2e3", "Other.vbk.saving-abcdef", "Trip.vbk",
                                                        "Trip.vbk.saving-toolong1", "notes.saving-abc"}));
    RemoveSavingLeftovers(dir.str());
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"Trip.vbk", "Trip.vbk.saving-toolong1", "notes.saving-abc"}));
}

// A temporary file in use is locked by the program writing it; a cleaner
// leaves it, and, when told the time its program started, every file changed
// since then.
TEST(LeftoversTest, FilesInUseOrNewerThanTheProgramStay) {
    TempFolder dir;
    // One hour back, so these two files are older than this program's start.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"Trip.iso.saving-Old111", "Trip.iso.saving-Lock22"}) {
        WriteBytes(dir / name, "x");
        std::filesystem::last_write_time(dir / name, old);
    }
    WriteBytes(dir / "Trip.iso.saving-New333", "x");
    ReplacingFile writing((dir / "Trip.iso").string());
    ASSERT_TRUE(writing.Open().ok());
    // flock locks belong to an open file description, so this separate open's exclusive lock
    // blocks the cleaner just as another program's lock would.
    const int held = ::open((dir / "Trip.iso.saving-Lock22").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::string writing_name = std::filesystem::path(writing.temp_path()).filename().string();

    // Given the start time, Old111 goes while New333, written during this run, stays. The second
    // call without a time removes New333 too. The locked file and the open temporary survive both
    // calls.
    RemoveSavingLeftovers(dir.str(), "Trip.iso", ProgramStartTime());
    EXPECT_EQ(Names(dir.path()),
              (std::set<std::string>{"Trip.iso.saving-Lock22", "Trip.iso.saving-New333", writing_name}));
    RemoveSavingLeftovers(dir.str(), "Trip.iso");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"Trip.iso.saving-Lock22", writing_name}));
    ::close(held);
    // The commit still succeeds, so the cleaning left the temporary being written in place.
    EXPECT_TRUE(writing.Commit().ok());
}

TEST(MakeFolderTest, ExistingFolderOrMissingParentIsNoError) {
    TempFolder dir;
    // A trailing backslash is accepted, and repeating the call on the existing folder is not an
    // error.
    MakeFolder(dir.str() + "\\DigitalStories\\");
    MakeFolder(dir.str() + "\\DigitalStories\\");
    // Elements is missing, so nothing is made: missing parent folders are not created.
    MakeFolder(dir.str() + "\\Elements\\Videos");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "DigitalStories"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Elements"));
}

}  // namespace
}  // namespace lorvane
