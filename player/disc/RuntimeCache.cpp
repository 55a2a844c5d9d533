#include "RuntimeCache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "BoundedFile.h"
#include "DiscEnvironment.h"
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

// Keeps the owner's bits and the others' read and run bits: a copied file
// writable by others on the medium is not so in the copy.
bool CloseToOthers(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && ::chmod(path.c_str(), st.st_mode & 0755) == 0;
}

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string{};
}

// A relative path as SIZES names files: no empty, "." or ".." part, no NUL,
// no line break.
bool IsListablePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos ||
        path.find('\n') != std::string::npos)
        return false;
    for (std::size_t from = 0;;) {
        const std::size_t slash = path.find('/', from);
        const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        from = slash + 1;
    }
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

std::optional<std::map<std::string, std::uint64_t>> ParseKeptSizes(const std::string& text) {
    std::map<std::string, std::uint64_t> sizes;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos) return std::nullopt;  // every line ends in a line break
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        const std::size_t blank = line.find(' ');
        if (blank == 0 || blank == std::string::npos || blank > 20) return std::nullopt;
        std::uint64_t size = 0;
        for (std::size_t i = 0; i < blank; ++i) {
            const char c = line[i];
            if (c < '0' || c > '9') return std::nullopt;
            const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
            if (size > (UINT64_MAX - digit) / 10) return std::nullopt;
            size = size * 10 + digit;
        }
        const std::string path = line.substr(blank + 1);
        if (!IsListablePath(path) || !sizes.emplace(path, size).second) return std::nullopt;
    }
    return sizes;
}

bool KeptCopyIsWhole(const std::string& kept_folder, const std::string& id) {
    if (id.empty() || RuntimeId(kept_folder) != id || !OwnedAndClosed(kept_folder, true)) return false;
    const std::string sizes_file = kept_folder + "/" + kKeptSizesName;
    if (!OwnedAndClosed(sizes_file, false)) return false;
    const BoundedRead listed = ReadFileWithin(sizes_file, 4u << 20);
    if (listed.status != BoundedReadStatus::Read) return false;
    const auto expected = ParseKeptSizes(listed.bytes);
    if (!expected) return false;
    std::map<std::string, std::uint64_t> found;
    const fs::path top(kept_folder);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !OwnedAndClosed(path, S_ISDIR(st.st_mode))) return false;
        if (S_ISDIR(st.st_mode)) continue;
        const std::string relative = it->path().lexically_relative(top).string();
        if (relative != kKeptSizesName) found.emplace(relative, static_cast<std::uint64_t>(st.st_size));
    }
    return !ec && found == *expected;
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
    // A copy in a folder that others can write could be changed or put
    // there by them: none is kept there.
    if (!PrivateFolder(cache_folder)) return KeepResult::Failed;
    if (KeptCopyIsWhole(kept, id)) return KeepResult::AlreadyKept;

    std::error_code ec;
    CopyLock lock(cache_folder + "/.runtime-" + id + ".lock");
    if (!lock.held()) return KeepResult::AlreadyKept;  // another player copies it now
    if (KeptCopyIsWhole(kept, id)) return KeepResult::AlreadyKept;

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
        if (!IsListablePath(relative.string())) return KeepResult::Failed;  // SIZES could not name it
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
    if (::mkdir(part.c_str(), 0700) != 0) return give_up(KeepResult::Failed);
    folders.insert(folders.begin(), fs::path());
    for (const fs::path& folder : folders) {
        const fs::path made = fs::path(part) / "runtime" / folder;
        fs::create_directories(made, ec);
        if (ec || !CloseToOthers(made.string())) return give_up(KeepResult::Failed);
    }
    std::vector<std::string> lines;
    for (const fs::path& file : files) {
        if (stop) return give_up(KeepResult::Stopped);
        const fs::path copy = fs::path(part) / "runtime" / file;
        if (!CopyFileExactly((runtime / file).string(), copy.string()).outcome() || !CloseToOthers(copy.string()))
            return give_up(KeepResult::Failed);
        lines.push_back(std::to_string(fs::file_size(copy, ec)) + " runtime/" + file.string() + "\n");
        if (ec) return give_up(KeepResult::Failed);
    }
    if (stop) return give_up(KeepResult::Stopped);
    // The player last: a medium without execute bits gives none, the copy is made runnable.
    const std::string kept_player = part + "/autorun";
    if (!CopyFileExactly(player, kept_player).outcome() || ::chmod(kept_player.c_str(), 0755) != 0)
        return give_up(KeepResult::Failed);
    lines.push_back(std::to_string(fs::file_size(kept_player, ec)) + " autorun\n");
    if (ec) return give_up(KeepResult::Failed);
    std::sort(lines.begin(), lines.end());
    std::string sizes;
    for (const std::string& line : lines) sizes += line;
    ReplaceOptions options;
    options.sync = false;  // the whole file system is synced below
    if (!WriteFileWhole(part + "/" + kKeptSizesName, sizes, options).ok()) return give_up(KeepResult::Failed);
    // Written through before the copy takes its name: the kept folder is never
    // one that a power cut could leave with empty files.
    if (!SyncFileSystemOf(part)) return give_up(KeepResult::Failed);
    // A copy there that is not whole gives way to the new one.
    if (fs::exists(fs::symlink_status(kept, ec))) DeleteFolder(kept);
    if (::rename(part.c_str(), kept.c_str()) != 0)
        return give_up(IsFolder(kept) ? KeepResult::AlreadyKept : KeepResult::Failed);
    SyncFolder(cache_folder);
    ForgetOlderCopies(cache_folder, kept);
    return KeepResult::Kept;
}

std::string StoryFolderOf(const std::string& program_folder, const std::optional<std::string>& disc,
                          const std::string& cache_folder) {
    if (!disc || disc->empty() || disc->front() != '/' || !IsFolder(*disc) || cache_folder.empty())
        return program_folder;
    const std::string id = RuntimeId(program_folder);
    if (id.empty() || RuntimeId(*disc) != id) return program_folder;
    // Only the machine's kept copy plays another folder's story.
    const std::string player = RealPath(program_folder);
    if (player.empty() || player != RealPath(KeptRuntimeFolder(cache_folder, id))) return program_folder;
    return *disc;
}

}  // namespace lorvane::disc
