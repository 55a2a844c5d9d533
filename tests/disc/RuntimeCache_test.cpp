// The machine's kept copy of a disc's player and runtime folder.
#include "RuntimeCache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using lorvane::disc::KeepResult;
using lorvane::disc::KeepRuntime;
using lorvane::disc::KeptCopyIsWhole;
using lorvane::disc::KeptRuntimeFolder;
using lorvane::disc::ParseKeptSizes;
using lorvane::disc::StoryFolderOf;

// The runtime ID the test disc carries: 32 lowercase hex characters. The refusal cases show that a
// shorter ID, one in capitals, or one holding slashes gets NoRuntime, so a new value here must
// keep this form.
const std::string kId = "0123456789abcdef0123456789abcdef";

// Creates any missing parent folders first, so a test can place a file deep in a tree in one call;
// an existing file is overwritten.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed when the statement ends, before any
    // later Read sees the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads a whole file as raw bytes; a missing file yields an empty string rather than an error,
// because a failed ifstream produces no characters.
std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every file below a folder with its bytes, by relative path.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Folders are left out and keys are relative to the given folder, so two trees under different
    // roots compare equal when their files match; the map's ordering makes the visiting order
    // irrelevant.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = Read(entry.path());
    return files;
}

// Fixture that builds, under one temporary root, a fake medium and a fake user cache folder, so
// each test starts from a fresh disc and an empty cache.
class RuntimeCache : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID keeps concurrent runs apart; remove_all then clears anything an earlier
        // run with the same ID left behind.
        root_ = fs::temp_directory_path() / ("lorvane-runtime-cache-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        disc_ = root_ / "media/STICK";
        cache_ = root_ / "home/.cache/lorvane";
        // As on a stick without execute bits.
        Write(disc_ / "autorun", "the player");
        // KeepRuntime must still give the kept player mode 0755, as the first test checks.
        fs::permissions(disc_ / "autorun", fs::perms(0644));
        // The trailing newline makes this file 33 bytes, which is the "33 runtime/ID" line
        // expected in SIZES.
        Write(disc_ / "runtime/ID", kId + "\n");
        // Far larger than the other files, so cutting it to 4096 bytes in a damage case still
        // changes its size.
        Write(disc_ / "runtime/lib/libQt6Core.so.6", std::string(300000, 'q'));
        Write(disc_ / "runtime/plugins/platforms/libqxcb.so", "xcb");
        Write(disc_ / "runtime/gstreamer-1.0/libgstavi.so", "avi");
        Write(disc_ / "runtime/gstreamer-registry.x86_64.bin", "registry");
        // Lies outside runtime/ and is not the player, so the first test expects it to stay out of
        // the copy.
        Write(disc_ / "swtp.ini", "the story");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps TearDown from throwing when the root is already gone or
        // cannot be fully removed.
        fs::remove_all(root_, ec);
    }
    // keep_free of 0 asks for no spare room, and the local stop flag is never set, so the call
    // runs to completion.
    KeepResult Keep(std::uint64_t keep_free = 0) {
        std::atomic<bool> stop{false};
        return KeepRuntime(disc_.string(), cache_.string(), stop, keep_free);
    }
    // Only the lock file may stay in the cache folder besides a kept copy.
    std::vector<std::string> CacheEntries() const {
        std::vector<std::string> names;
        std::error_code ec;
        // The error_code overload gives an empty list for a missing cache folder instead of
        // throwing, which the refusal cases rely on.
        for (const auto& entry : fs::directory_iterator(cache_, ec)) names.push_back(entry.path().filename().string());
        // Sorted so tests can compare against a literal list; '.' sorts before letters, which puts
        // the lock file first.
        std::sort(names.begin(), names.end());
        return names;
    }

    // cache_ may be replaced by a refusal case; root_ is the only folder TearDown removes.
    fs::path root_, disc_, cache_;
};

TEST_F(RuntimeCache, KeepsTheRunnablePlayerAndTheWholeRuntimeUnderTheId) {
    EXPECT_EQ(Keep(), KeepResult::Kept);
    const fs::path kept = KeptRuntimeFolder(cache_.string(), kId);
    // The kept folder is the cache folder plus "runtime-" and the ID.
    EXPECT_EQ(kept, cache_ / ("runtime-" + kId));
    EXPECT_EQ(Tree(kept / "runtime"), Tree(disc_ / "runtime"));
    EXPECT_EQ(Read(kept / "autorun"), "the player");
    // Masking with perms::all keeps only the rwx bits, which must be 0755 even though the medium's
    // player was 0644.
    EXPECT_EQ(fs::status(kept / "autorun").permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_FALSE(fs::exists(kept / "swtp.ini"));  // the story stays on the disc
    EXPECT_EQ(lorvane::disc::RuntimeId(kept.string()), kId);
    // After a successful keep, only the lock file and the finished folder remain; no ".part"
    // folder is left.
    EXPECT_EQ(CacheEntries(), (std::vector<std::string>{".runtime-" + kId + ".lock", "runtime-" + kId}));
    // The copy lists its files with their sizes, and only its user can write it.
    EXPECT_EQ(Read(kept / "SIZES"),
              "10 autorun\n"
              "3 runtime/gstreamer-1.0/libgstavi.so\n"
              "3 runtime/plugins/platforms/libqxcb.so\n"
              "300000 runtime/lib/libQt6Core.so.6\n"
              "33 runtime/ID\n"
              "8 runtime/gstreamer-registry.x86_64.bin\n");
    // KeptCopyIsWhole must accept the copy KeepRuntime has just made, given the same ID.
    EXPECT_TRUE(KeptCopyIsWhole(kept.string(), kId));
    // symlink_status reads each entry's own mode rather than a link target's; every entry, folders
    // included, must lack group and other write bits (022).
    for (const auto& entry : fs::recursive_directory_iterator(kept))
        EXPECT_EQ(entry.symlink_status().permissions() & fs::perms(022), fs::perms::none) << entry.path();
    // A second show's end finds it whole and copies nothing.
    Write(kept / "runtime/lib/libQt6Core.so.6", std::string(300000, 'm'));
    EXPECT_EQ(Keep(), KeepResult::AlreadyKept);
    EXPECT_EQ(Read(kept / "runtime/lib/libQt6Core.so.6"), std::string(300000, 'm'));
}

// A copy that is not whole, or that others could have changed, is made again
// at the next show's end (a later start would skip it).
struct DamagedCase {
    // Serves both as the gtest parameter name and as the text PrintTo shows.
    std::string name;
    // Applied to the kept folder after the first keep has succeeded.
    std::function<void(const fs::path& kept)> damage;
};
// Lets gtest print a case by its name instead of dumping the bytes of the std::function.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

// Combines the fixture with a parameter, so each damage case gets its own fresh disc and cache.
class RuntimeCacheDamaged : public RuntimeCache, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(RuntimeCacheDamaged, CopyIsMadeAgain) {
    // ASSERT, because the damage needs an existing kept copy to act on.
    ASSERT_EQ(Keep(), KeepResult::Kept);
    const fs::path kept = KeptRuntimeFolder(cache_.string(), kId);
    GetParam().damage(kept);
    // Every damage must make KeptCopyIsWhole fail; the next keep then returns Kept rather than
    // AlreadyKept and rebuilds the copy.
    EXPECT_FALSE(KeptCopyIsWhole(kept.string(), kId));
    EXPECT_EQ(Keep(), KeepResult::Kept);
    EXPECT_TRUE(KeptCopyIsWhole(kept.string(), kId));
    EXPECT_EQ(Tree(kept / "runtime"), Tree(disc_ / "runtime"));
    EXPECT_EQ(Read(kept / "autorun"), "the player");
    // Rebuilding must not leave a stale folder or a ".part" folder beside the new copy.
    EXPECT_EQ(CacheEntries(), (std::vector<std::string>{".runtime-" + kId + ".lock", "runtime-" + kId}));
}

// Test names come from the name fields through the last lambda, so each must be a unique
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Table, RuntimeCacheDamaged,
    ::testing::Values(
        DamagedCase{"LibraryCutShort",
                    [](const fs::path& k) { fs::resize_file(k / "runtime/lib/libQt6Core.so.6", 4096); }},
        DamagedCase{"QtPluginEmptied",
                    [](const fs::path& k) { fs::resize_file(k / "runtime/plugins/platforms/libqxcb.so", 0); }},
        DamagedCase{"PlayerCutShort", [](const fs::path& k) { fs::resize_file(k / "autorun", 3); }},
        DamagedCase{"FileRemoved", [](const fs::path& k) { fs::remove(k / "runtime/gstreamer-1.0/libgstavi.so"); }},
        DamagedCase{"FileAdded", [](const fs::path& k) { Write(k / "runtime/lib/libplanted.so", "planted"); }},
        DamagedCase{"LinkInPlaceOfAFile",
                    [](const fs::path& k) {
                        // The file is removed first because create_symlink fails when the path
                        // already exists.
                        fs::remove(k / "runtime/plugins/platforms/libqxcb.so");
                        fs::create_symlink("/dev/null", k / "runtime/plugins/platforms/libqxcb.so");
                    }},
        DamagedCase{"NoListOfSizes", [](const fs::path& k) { fs::remove(k / "SIZES"); }},
        DamagedCase{"ListOfSizesChanged", [](const fs::path& k) { Write(k / "SIZES", "10 autorun\n"); }},
        DamagedCase{"IdChanged", [](const fs::path& k) { Write(k / "runtime/ID", std::string(32, 'f') + "\n"); }},
        DamagedCase{"FileWritableByOthers",
                    [](const fs::path& k) { fs::permissions(k / "runtime/lib/libQt6Core.so.6", fs::perms(0666)); }},
        DamagedCase{"FolderWritableByOthers",
                    [](const fs::path& k) { fs::permissions(k / "runtime/plugins", fs::perms(0777)); }}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

// Write bits for group and others on the medium must not carry over into the copy.
TEST_F(RuntimeCache, FilesWritableByOthersOnTheMediumAreNotSoInTheCopy) {
    fs::permissions(disc_ / "runtime/lib/libQt6Core.so.6", fs::perms(0666));
    fs::permissions(disc_ / "runtime/plugins", fs::perms(0777));
    EXPECT_EQ(Keep(), KeepResult::Kept);
    const fs::path kept = KeptRuntimeFolder(cache_.string(), kId);
    // 0666 on the medium becomes exactly 0644, so only the 022 bits are cleared and the read bits
    // are kept.
    EXPECT_EQ(fs::status(kept / "runtime/lib/libQt6Core.so.6").permissions(), fs::perms(0644));
    // For the folder only the 022 bits are checked, since its other bits are not fixed by this
    // test.
    EXPECT_EQ(fs::status(kept / "runtime/plugins").permissions() & fs::perms(022), fs::perms::none);
    EXPECT_TRUE(KeptCopyIsWhole(kept.string(), kId));
}

// The list of sizes of a copy, as it reads it.
struct SizesCase {
    std::string name;
    std::string text;
    // Whether ParseKeptSizes must return a value for the text.
    bool valid;
};
void PrintTo(const SizesCase& c, std::ostream* os) { *os << c.name; }
class KeptSizesText : public ::testing::TestWithParam<SizesCase> {};

// Only has_value is checked; the parsed entries themselves are not compared.
TEST_P(KeptSizesText, IsReadOrRefused) { EXPECT_EQ(ParseKeptSizes(GetParam().text).has_value(), GetParam().valid); }

// Together the cases fix the format: every line is a decimal size, one space and a name, ending in
// a newline. The size must fit in 64 bits (2^64−1 passes, one more fails). The name must be
// relative and unique, with no empty, "." or ".." parts, no trailing slash and no NUL. A space
// inside a name is allowed, and an empty text is a valid empty list. The NulInName case passes an
// explicit length so the embedded NUL is not cut off.
INSTANTIATE_TEST_SUITE_P(
    Table, KeptSizesText,
    ::testing::Values(SizesCase{"Empty", "", true}, SizesCase{"TwoFiles", "10 autorun\n0 runtime/ID\n", true},
                      SizesCase{"BlankInAName", "3 runtime/a b\n", true},
                      SizesCase{"LastLineUnended", "10 autorun", false}, SizesCase{"NoSize", " autorun\n", false},
                      SizesCase{"NoName", "10 \n", false}, SizesCase{"SizeNotANumber", "1x autorun\n", false},
                      SizesCase{"NegativeSize", "-1 autorun\n", false},
                      SizesCase{"SizeTooLarge", "18446744073709551616 autorun\n", false},
                      SizesCase{"LargestSize", "18446744073709551615 autorun\n", true},
                      SizesCase{"AbsoluteName", "1 /etc/passwd\n", false},
                      SizesCase{"UpwardName", "1 runtime/../../x\n", false},
                      SizesCase{"DotPart", "1 ./autorun\n", false}, SizesCase{"EmptyPart", "1 runtime//ID\n", false},
                      SizesCase{"TrailingSlash", "1 runtime/\n", false},
                      SizesCase{"NulInName", std::string("1 auto\0run\n", 12), false},
                      SizesCase{"ListedTwice", "1 autorun\n2 autorun\n", false}),
    [](const ::testing::TestParamInfo<SizesCase>& info) { return info.param.name; });

// Among folders named like copies of other IDs, only the most recently modified stays; entries
// without the copy form are left alone.
TEST_F(RuntimeCache, OfTheCopiesOfOtherBuildsTheOneLastStartedStays) {
    const std::string older = "runtime-11111111111111111111111111111111";
    const std::string newer = "runtime-22222222222222222222222222222222";
    for (const std::string& name : {older, newer}) Write(cache_ / name / "autorun", "another build");
    Write(cache_ / "disc-registry.x86_64.bin", "registry");
    // Shares the "runtime-" prefix yet must survive, so the prefix alone does not mark a folder as
    // a copy.
    Write(cache_ / "runtime-notes" / "mine.txt", "not a copy");
    const auto now = fs::file_time_type::clock::now();
    // Times are set after the writes above, which would otherwise have refreshed them: older gets
    // 48 hours back, newer one hour.
    fs::last_write_time(cache_ / older, now - std::chrono::hours(48));
    fs::last_write_time(cache_ / newer, now - std::chrono::hours(1));
    EXPECT_EQ(Keep(), KeepResult::Kept);
    EXPECT_EQ(CacheEntries(), (std::vector<std::string>{".runtime-" + kId + ".lock", "disc-registry.x86_64.bin",
                                                        "runtime-" + kId, newer, "runtime-notes"}));
}

TEST_F(RuntimeCache, ACopyLeftHalfDoneIsMadeAgain) {
    // A ".part" folder left for the same ID must be discarded, not reused, so its stray file never
    // reaches the copy.
    Write(cache_ / (".runtime-" + kId + ".part/runtime/lib/stale.so"), "from a copy cut short");
    EXPECT_EQ(Keep(), KeepResult::Kept);
    const fs::path kept = KeptRuntimeFolder(cache_.string(), kId);
    EXPECT_FALSE(fs::exists(kept / "runtime/lib/stale.so"));
    EXPECT_EQ(Tree(kept / "runtime"), Tree(disc_ / "runtime"));
}

TEST_F(RuntimeCache, WhileAnotherPlayerCopiesNothingIsTouched) {
    fs::create_directories(cache_);
    const std::string lock = (cache_ / (".runtime-" + kId + ".lock")).string();
    // flock locks taken through separate open() calls conflict even within one process, so the
    // test itself can hold the lock another player would hold.
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    Write(cache_ / (".runtime-" + kId + ".part/runtime/lib/theirs.so"), "being copied");
    // While the per-ID lock is held, KeepRuntime must report AlreadyKept, leave the other ".part"
    // folder untouched and make no kept folder.
    EXPECT_EQ(Keep(), KeepResult::AlreadyKept);
    EXPECT_EQ(Read(cache_ / (".runtime-" + kId + ".part/runtime/lib/theirs.so")), "being copied");
    EXPECT_FALSE(fs::exists(KeptRuntimeFolder(cache_.string(), kId)));
    ::close(fd);
}

// What makes no copy, and leaves nothing behind.
struct RefusedCase {
    std::string name;
    std::function<void(const fs::path& disc)> arrange;
    std::string cache;  // relative to the test's root; "" for the usual one
    // Bytes of free space the keep must leave on the cache's file system.
    std::uint64_t keep_free;
    // Starting value of the stop flag passed to KeepRuntime.
    bool stop;
    KeepResult expected;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RuntimeCacheRefuses : public RuntimeCache, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RuntimeCacheRefuses, AndLeavesNoCopy) {
    const RefusedCase& c = GetParam();
    if (c.arrange) c.arrange(disc_);
    // A relative path here resolves against the working directory, which lies outside root_, so
    // TearDown would not clear anything made there.
    if (!c.cache.empty()) cache_ = c.cache;
    std::atomic<bool> stop{c.stop};
    EXPECT_EQ(KeepRuntime(disc_.string(), cache_.string(), stop, c.keep_free), c.expected);
    for (const std::string& name : CacheEntries()) {
        // rfind with position 0 is a starts-with test: after any refusal, no entry may begin with
        // "runtime-" and none may contain ".part"; the lock file may remain.
        EXPECT_NE(name.rfind("runtime-", 0), 0u) << name;
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    }
}

// The ID cases return NoRuntime. The path-laden ID is exactly 32 characters, so it is refused for
// its characters, not its length. Half of the uint64 maximum as keep_free cannot be left free,
// giving NoRoom. A stop flag already set gives Stopped, and an unsafe cache folder gives Failed.
INSTANTIATE_TEST_SUITE_P(
    Table, RuntimeCacheRefuses,
    ::testing::Values(
        RefusedCase{"NoId", [](const fs::path& d) { fs::remove(d / "runtime/ID"); }, "", 0, false,
                    KeepResult::NoRuntime},
        RefusedCase{"IdTooShort", [](const fs::path& d) { Write(d / "runtime/ID", "0123456789abcdef\n"); }, "", 0,
                    false, KeepResult::NoRuntime},
        RefusedCase{"IdWithAPath",
                    [](const fs::path& d) { Write(d / "runtime/ID", "../../../../../../../../tmp/x/ab\n"); }, "", 0,
                    false, KeepResult::NoRuntime},
        RefusedCase{"IdInCapitals",
                    [](const fs::path& d) { Write(d / "runtime/ID", "0123456789ABCDEF0123456789ABCDEF\n"); }, "", 0,
                    false, KeepResult::NoRuntime},
        RefusedCase{"NoPlayer", [](const fs::path& d) { fs::remove(d / "autorun"); }, "", 0, false,
                    KeepResult::NoRuntime},
        RefusedCase{"CacheNotAbsolute", nullptr, "relative/lorvane", 0, false, KeepResult::NoRuntime},
        RefusedCase{"NoRoomLeft", nullptr, "", ~std::uint64_t{0} / 2, false, KeepResult::NoRoom},
        RefusedCase{"Stopped", nullptr, "", 0, true, KeepResult::Stopped},
        // A cache folder that others can write: what is kept there could be theirs.
        RefusedCase{"CacheWritableByAll",
                    [](const fs::path& d) {
                        // d is root/media/STICK, so two parent_path steps reach root; this is the
                        // same cache folder the fixture uses.
                        const fs::path cache = d.parent_path().parent_path() / "home/.cache/lorvane";
                        fs::create_directories(cache);
                        fs::permissions(cache, fs::perms(0777));
                    },
                    "", 0, false, KeepResult::Failed},
        RefusedCase{"CacheALink",
                    [](const fs::path& d) {
                        const fs::path home = d.parent_path().parent_path() / "home";
                        fs::create_directories(home / "shared");
                        fs::create_directories(home / ".cache");
                        // The link takes the place of the cache folder itself.
                        fs::create_directory_symlink(home / "shared", home / ".cache/lorvane");
                    },
                    "", 0, false, KeepResult::Failed}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// StoryFolderOf picks the folder to play from the player's folder, a named folder and the cache
// folder.
TEST_F(RuntimeCache, AKeptPlayerPlaysTheDiscNamedWhenItCarriesTheSameRuntime) {
    ASSERT_EQ(Keep(), KeepResult::Kept);
    const std::string kept = KeptRuntimeFolder(cache_.string(), kId);
    const std::string disc = disc_.string();
    const std::string cache = cache_.string();
    // The kept player, given an absolute disc with the same runtime ID, plays that disc.
    EXPECT_EQ(StoryFolderOf(kept, disc, cache), disc);
    EXPECT_EQ(StoryFolderOf(kept, std::nullopt, cache), kept);
    // With no name, a relative name, or a folder that does not exist, the kept player plays its
    // own folder.
    EXPECT_EQ(StoryFolderOf(kept, std::string("media/STICK"), cache), kept);  // not absolute
    EXPECT_EQ(StoryFolderOf(kept, (root_ / "elsewhere").string(), cache), kept);
    // A folder without a runtime of the same ID is not taken.
    const fs::path other = root_ / "media/OTHER";
    // This folder has a runtime folder but no ID file.
    fs::create_directories(other / "runtime");
    EXPECT_EQ(StoryFolderOf(disc, other.string(), cache), disc);
    // A disc of another build.
    Write(other / "runtime/ID", "fedcba9876543210fedcba9876543210\n");
    // Once the named folder carries a different ID, the kept player keeps its own folder.
    EXPECT_EQ(StoryFolderOf(kept, other.string(), cache), kept);
}

// Only the kept copy in the user's cache folder honours the name: a disc's
// own player (or a copy of the player elsewhere) plays its own folder.
TEST_F(RuntimeCache, APlayerThatIsNotTheKeptCopyPlaysItsOwnFolder) {
    ASSERT_EQ(Keep(), KeepResult::Kept);
    const std::string cache = cache_.string();
    const fs::path other = root_ / "media/OTHER";  // another disc of the same build
    Write(other / "runtime/ID", kId + "\n");
    // A player on either medium plays its own folder, even when the other medium carries the same
    // ID.
    EXPECT_EQ(StoryFolderOf(disc_.string(), other.string(), cache), disc_.string());
    EXPECT_EQ(StoryFolderOf(other.string(), disc_.string(), cache), other.string());
    const std::string kept = KeptRuntimeFolder(cache, kId);
    // Given a different or empty cache path, the kept folder is not recognised as the kept copy,
    // so it plays itself.
    EXPECT_EQ(StoryFolderOf(kept, other.string(), (root_ / "elsewhere").string()), kept);
    EXPECT_EQ(StoryFolderOf(kept, other.string(), ""), kept);
    // The kept copy named by another path to the same folder is still the kept copy.
    fs::create_directory_symlink(cache_, root_ / "cache-link");
    // Named through a symlinked cache path, the kept folder is still recognised, so the match does
    // not rest on the path text alone.
    EXPECT_EQ(StoryFolderOf(KeptRuntimeFolder((root_ / "cache-link").string(), kId), other.string(), cache),
              other.string());
}

}  // namespace
