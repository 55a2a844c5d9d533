#include "FileOps.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Paths.h"

namespace lorvane {

namespace fs = std::filesystem;

namespace {

bool HasPattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

bool EndsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// The host files that a program path with an optional pattern names.
std::vector<fs::path> Matches(const std::string& s, const std::string& drive_root) {
    std::vector<fs::path> files;
    const std::string name = FileNameOf(s);
    if (!HasPattern(name)) {
        const fs::path path = ResolvePath(s, drive_root);
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) files.push_back(path);
        return files;
    }
    const std::string folder = ResolvePath(s.substr(0, s.size() - name.size()), drive_root);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_regular_file(type_ec) && MatchesPattern(it->path().filename().string(), name))
            files.push_back(it->path());
    }
    return files;
}

// Copies one file in large chunks with copy_file_range (falling back to
// read/write), replacing the target.
bool CopyOne(const fs::path& from, const fs::path& to, const CopyProgress& progress, std::uint64_t& done) {
    std::error_code ec;
    if (fs::equivalent(from, to, ec)) return true;
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat target {};
    if (::stat(to.c_str(), &target) == 0 && (target.st_mode & S_IWUSR) == 0) {
        ::close(in);
        return false;  // a read-only target stays as it is
    }
    // The copy keeps the source's permissions (so a program stays runnable),
    // but is always writable by its owner, so that a later copy can replace it.
    struct stat source {};
    const mode_t mode = ::fstat(in, &source) == 0 ? ((source.st_mode & 0777) | S_IWUSR) : 0644;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (out < 0) {
        ::close(in);
        return false;
    }
    constexpr std::size_t kChunk = 32u << 20;
    bool ok = true;
    bool use_range = true;
    std::vector<char> buffer;
    while (true) {
        ssize_t n = -1;
        if (use_range) {
            n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                use_range = false;
                continue;
            }
        } else {
            if (buffer.empty()) buffer.resize(1u << 20);
            n = ::read(in, buffer.data(), buffer.size());
            if (n > 0) {
                ssize_t written = 0;
                while (written < n) {
                    const ssize_t w = ::write(out, buffer.data() + written, static_cast<std::size_t>(n - written));
                    if (w < 0 && errno == EINTR) continue;
                    if (w <= 0) {
                        n = -1;
                        break;
                    }
                    written += w;
                }
            }
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        done += static_cast<std::uint64_t>(n);
        if (progress) progress(done);
    }
    ::close(in);
    ::fchmod(out, mode);  // also for a target that existed before
    if (::close(out) != 0) ok = false;
    if (!ok) ::unlink(to.c_str());  // no half-written copy is left behind
    return ok;
}

}  // namespace

void CopyFile(const std::string& s, const std::string& t, const CopyProgress& progress, const std::string& drive_root) {
    try {
        const std::vector<fs::path> files = Matches(s, drive_root);
        std::uint64_t done = 0;
        if (EndsWithSeparator(t)) {
            const fs::path folder = ResolvePath(t, drive_root);
            for (const fs::path& file : files) CopyOne(file, folder / file.filename(), progress, done);
        } else {
            const fs::path target = ResolvePath(t, drive_root);
            for (const fs::path& file : files) CopyOne(file, target, progress, done);
        }
    } catch (...) {
        // every failure of a copy is swallowed
    }
}

void CopyTree(const std::string& s, const std::string& t, const CopyProgress& progress) {
    try {
        const fs::path source = ResolvePath(s);
        std::error_code ec;
        if (!fs::is_directory(source, ec)) return;
        const fs::path target = ResolvePath(t);
        fs::create_directories(target, ec);
        std::uint64_t done = 0;
        for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path relative = it->path().lexically_relative(source);
            std::error_code type_ec;
            if (it->is_directory(type_ec)) fs::create_directories(target / relative, type_ec);
            else if (it->is_regular_file(type_ec)) CopyOne(it->path(), target / relative, progress, done);
        }
    } catch (...) {
        // every failure of a copy is swallowed
    }
}

std::uint64_t SizeOfTree(const std::string& s) {
    std::uint64_t total = 0;
    try {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(ResolvePath(s), ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code type_ec;
            if (it->is_regular_file(type_ec)) total += it->file_size(type_ec);
        }
    } catch (...) {
    }
    return total;
}

std::uint64_t SizeOfMatches(const std::string& s) {
    std::uint64_t total = 0;
    try {
        for (const fs::path& file : Matches(s, {})) {
            std::error_code ec;
            const auto size = fs::file_size(file, ec);
            if (!ec) total += size;
        }
    } catch (...) {
    }
    return total;
}

void DeleteFiles(const std::string& pattern_path) {
    try {
        for (const fs::path& file : Matches(pattern_path, {})) {
            std::error_code ec;
            fs::remove(file, ec);
        }
    } catch (...) {
    }
}

void DeleteFolder(const std::string& path) {
    try {
        const fs::path folder = fs::absolute(ResolvePath(path)).lexically_normal();
        int depth = 0;
        for (const auto& part : folder.relative_path()) {
            if (!part.empty()) ++depth;
        }
        if (depth < 2) return;
        std::error_code ec;
        if (fs::is_symlink(folder, ec)) {
            fs::remove(folder, ec);  // the link, never what it points to
            return;
        }
        fs::remove_all(folder, ec);
    } catch (...) {
    }
}

void MakeFolder(const std::string& path) {
    try {
        std::error_code ec;
        fs::create_directory(ResolvePath(path), ec);
    } catch (...) {
    }
}

}  // namespace lorvane
