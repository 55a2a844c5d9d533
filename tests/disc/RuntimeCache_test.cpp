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
using lorvane::disc::KeptRuntimeFolder;
using lorvane::disc::StoryFolderOf;

const std::string kId = "0123456789abcdef0123456789abcdef";

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every file below a folder with its bytes, by relative path.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = Read(entry.path());
    return files;
}

class RuntimeCache : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("lorvane-runtime-cache-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        disc_ = root_ / "media/STICK";
        cache_ = root_ / "home/.cache/lorvane";
        // As on a stick without execute bits.
        Write(disc_ / "autorun", "the player");
        fs::permissions(disc_ / "autorun", fs::perms(0644));
        Write(disc_ / "runtime/ID", kId + "\n");
        Write(disc_ / "runtime/lib/libQt6Core.so.6", std::string(300000, 'q'));
        Write(disc_ / "runtime/plugins/platforms/libqxcb.so", "xcb");
        Write(disc_ / "runtime/gstreamer-1.0/libgstavi.so", "avi");
        Write(disc_ / "runtime/gstreamer-registry.x86_64.bin", "registry");
        Write(disc_ / "swtp.ini", "the story");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    KeepResult Keep(std::uint64_t keep_free = 0) {
        std::atomic<bool> stop{false};
        return KeepRuntime(disc_.string(), cache_.string(), stop, keep_free);
    }
    // Only the lock file may stay in the cache folder besides a kept copy.
    std::vector<std::string> CacheEntries() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(cache_, ec)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_, disc_, cache_;
};

TEST_F(RuntimeCache, KeepsTheRunnablePlayerAndTheWholeRuntimeUnderTheId) {
    EXPECT_EQ(Keep(), KeepResult::Kept);
    const fs::path kept = KeptRuntimeFolder(cache_.string(), kId);
    EXPECT_EQ(kept, cache_ / ("runtime-" + kId));
    EXPECT_EQ(Tree(kept / "runtime"), Tree(disc_ / "runtime"));
    EXPECT_EQ(Read(kept / "autorun"), "the player");
    EXPECT_EQ(fs::status(kept / "autorun").permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_FALSE(fs::exists(kept / "swtp.ini"));  // the story stays on the disc
    EXPECT_EQ(lorvane::disc::RuntimeId(kept.string()), kId);
    EXPECT_EQ(CacheEntries(), (std::vector<std::string>{".runtime-" + kId + ".lock", "runtime-" + kId}));
    // A second show's end finds it there and copies nothing.
    Write(kept / "runtime/lib/libQt6Core.so.6", "changed on the machine");
    EXPECT_EQ(Keep(), KeepResult::AlreadyKept);
    EXPECT_EQ(Read(kept / "runtime/lib/libQt6Core.so.6"), "changed on the machine");
}

TEST_F(RuntimeCache, OfTheCopiesOfOtherBuildsTheOneLastStartedStays) {
    const std::string older = "runtime-11111111111111111111111111111111";
    const std::string newer = "runtime-22222222222222222222222222222222";
    for (const std::string& name : {older, newer}) Write(cache_ / name / "autorun", "another build");
    Write(cache_ / "disc-registry.x86_64.bin", "registry");
    Write(cache_ / "runtime-notes" / "mine.txt", "not a copy");
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(cache_ / older, now - std::chrono::hours(48));
    fs::last_write_time(cache_ / newer, now - std::chrono::hours(1));
    EXPECT_EQ(Keep(), KeepResult::Kept);
    EXPECT_EQ(CacheEntries(), (std::vector<std::string>{".runtime-" + kId + ".lock", "disc-registry.x86_64.bin",
                                                        "runtime-" + kId, newer, "runtime-notes"}));
}

TEST_F(RuntimeCache, ACopyLeftHalfDoneIsMadeAgain) {
    Write(cache_ / (".runtime-" + kId + ".part/runtime/lib/stale.so"), "from a copy cut short");
    EXPECT_EQ(Keep(), KeepResult::Kept);
    const fs::path kept = KeptRuntimeFolder(cache_.string(), kId);
    EXPECT_FALSE(fs::exists(kept / "runtime/lib/stale.so"));
    EXPECT_EQ(Tree(kept / "runtime"), Tree(disc_ / "runtime"));
}

TEST_F(RuntimeCache, WhileAnotherPlayerCopiesNothingIsTouched) {
    fs::create_directories(cache_);
    const std::string lock = (cache_ / (".runtime-" + kId + ".lock")).string();
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    Write(cache_ / (".runtime-" + kId + ".part/runtime/lib/theirs.so"), "being copied");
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
    std::uint64_t keep_free;
    bool stop;
    KeepResult expected;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RuntimeCacheRefuses : public RuntimeCache, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RuntimeCacheRefuses, AndLeavesNoCopy) {
    const RefusedCase& c = GetParam();
    if (c.arrange) c.arrange(disc_);
    if (!c.cache.empty()) cache_ = c.cache;
    std::atomic<bool> stop{c.stop};
    EXPECT_EQ(KeepRuntime(disc_.string(), cache_.string(), stop, c.keep_free), c.expected);
    for (const std::string& name : CacheEntries()) {
        EXPECT_NE(name.rfind("runtime-", 0), 0u) << name;
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    }
}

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
        RefusedCase{"Stopped", nullptr, "", 0, true, KeepResult::Stopped}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(RuntimeCache, AKeptPlayerPlaysTheDiscNamedWhenItCarriesTheSameRuntime) {
    ASSERT_EQ(Keep(), KeepResult::Kept);
    const std::string kept = KeptRuntimeFolder(cache_.string(), kId);
    const std::string disc = disc_.string();
    EXPECT_EQ(StoryFolderOf(kept, disc), disc);
    EXPECT_EQ(StoryFolderOf(kept, std::nullopt), kept);
    EXPECT_EQ(StoryFolderOf(kept, std::string("media/STICK")), kept);  // not absolute
    EXPECT_EQ(StoryFolderOf(kept, (root_ / "elsewhere").string()), kept);
    // A folder without a runtime of the same ID is not taken.
    const fs::path other = root_ / "media/OTHER";
    fs::create_directories(other / "runtime");
    EXPECT_EQ(StoryFolderOf(disc, other.string()), disc);
    // A disc of another build.
    Write(other / "runtime/ID", "fedcba9876543210fedcba9876543210\n");
    EXPECT_EQ(StoryFolderOf(kept, other.string()), kept);
}

}  // namespace
