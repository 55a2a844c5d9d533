#include "RuntimeCache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "FileOps.h"

namespace lorvane::disc {

namespace {

namespace fs = std::filesystem;

bool IsId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A lock that one player at a time holds while it copies for an ID; released
// when the file is closed.
class CopyLock {
public:
    explicit CopyLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~CopyLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    CopyLock(const CopyLock&) = delete;
    CopyLock& operator=(const CopyLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

// Of the other kept copies (of other builds), the one last started stays (its
// disc's launcher marks the folder when it starts it); older ones go.
void ForgetOlderCopies(const std::string& cache_folder, const std::string& kept) {
    std::vector<std::pair<fs::file_time_type, fs::path>> others;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(cache_folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code type_ec;
        if (name.rfind("runtime-", 0) != 0 || !IsId(name.substr(8)) || entry.path() == fs::path(kept) ||
            !entry.is_directory(type_ec) || entry.is_symlink(type_ec))
            continue;
        others.emplace_back(fs::last_write_time(entry.path(), type_ec), entry.path());
    }
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 1; i < others.size(); ++i) DeleteFolder(others[i].second.string());
}

}  // namespace

std::string RuntimeId(const std::string& folder) {
    std::ifstream file(folder + "/runtime/ID");
    std::string line;
    if (!file || !std::getline(file, line)) return {};
    return IsId(line) ? line : std::string{};
}

const char* KeepResultName(KeepResult result) {
    switch (result) {
        case KeepResult::Kept: return "kept";
        case KeepResult::AlreadyKept: return "already kept";
        case KeepResult::NoRuntime: return "no runtime";
        case KeepResult::NoRoom: return "no room";
        case KeepResult::Failed: return "failed";
        case KeepResult::Stopped: return "stopped";
    }
    return "failed";
}

std::string KeptRuntimeFolder(const std::string& cache_folder, const std::string& id) {
    return cache_folder + "/runtime-" + id;
}

KeepResult KeepRuntime(const std::string& program_folder, const std::string& cache_folder,
                       const std::atomic<bool>& stop, std::uint64_t keep_free) {
    const std::string id = RuntimeId(program_folder);
    const std::string player = program_folder + "/autorun";
    if (id.empty() || !fs::is_regular_file(player) || cache_folder.empty() || cache_folder.front() != '/')
        return KeepResult::NoRuntime;
    const std::string kept = KeptRuntimeFolder(cache_folder, id);
    if (IsFolder(kept)) return KeepResult::AlreadyKept;

    std::error_code ec;
    fs::create_directories(cache_folder, ec);
    if (!IsFolder(cache_folder)) return KeepResult::Failed;
    CopyLock lock(cache_folder + "/.runtime-" + id + ".lock");
    if (!lock.held()) return KeepResult::AlreadyKept;  // another player copies it now
    if (IsFolder(kept)) return KeepResult::AlreadyKept;

    // What is copied, and whether the cache's file system has room for it.
    const fs::path runtime = program_folder + "/runtime";
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    std::uint64_t bytes = fs::file_size(player, ec);
    if (ec) return KeepResult::Failed;
    for (fs::recursive_directory_iterator it(runtime, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        const fs::file_type type = it->symlink_status(type_ec).type();
        const fs::path relative = it->path().lexically_relative(runtime);
        if (type == fs::file_type::directory) {
            folders.push_back(relative);
        } else if (type == fs::file_type::regular) {
            files.push_back(relative);
            bytes += it->file_size(type_ec);
        }
    }
    if (ec) return KeepResult::Failed;
    struct statvfs room {};
    if (::statvfs(cache_folder.c_str(), &room) != 0) return KeepResult::Failed;
    const std::uint64_t free_bytes = static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize;
    if (free_bytes < bytes || free_bytes - bytes < keep_free) return KeepResult::NoRoom;

    // Copied under another name, which takes the kept name when whole.
    const std::string part = cache_folder + "/.runtime-" + id + ".part";
    DeleteFolder(part);
    auto give_up = [&](KeepResult result) {
        DeleteFolder(part);
        return result;
    };
    fs::create_directories(fs::path(part) / "runtime", ec);
    if (ec) return give_up(KeepResult::Failed);
    for (const fs::path& folder : folders) {
        fs::create_directories(fs::path(part) / "runtime" / folder, ec);
        if (ec) return give_up(KeepResult::Failed);
    }
    for (const fs::path& file : files) {
        if (stop) return give_up(KeepResult::Stopped);
        if (!CopyFileExactly((runtime / file).string(), (fs::path(part) / "runtime" / file).string()).outcome())
            return give_up(KeepResult::Failed);
    }
    if (stop) return give_up(KeepResult::Stopped);
    // The player last: a medium without execute bits gives none, the copy is made runnable.
    const std::string kept_player = part + "/autorun";
    if (!CopyFileExactly(player, kept_player).outcome() || ::chmod(kept_player.c_str(), 0755) != 0)
        return give_up(KeepResult::Failed);
    // Written through before the copy takes its name: the kept folder is never
    // one that a power cut could leave with empty files.
    if (!SyncFileSystemOf(part)) return give_up(KeepResult::Failed);
    if (::rename(part.c_str(), kept.c_str()) != 0)
        return give_up(IsFolder(kept) ? KeepResult::AlreadyKept : KeepResult::Failed);
    SyncFolder(cache_folder);
    ForgetOlderCopies(cache_folder, kept);
    return KeepResult::Kept;
}

std::string StoryFolderOf(const std::string& program_folder, const std::optional<std::string>& disc) {
    if (!disc || disc->empty() || disc->front() != '/' || !IsFolder(*disc)) return program_folder;
    const std::string id = RuntimeId(program_folder);
    if (id.empty() || RuntimeId(*disc) != id) return program_folder;
    return *disc;
}

}  // namespace lorvane::disc
