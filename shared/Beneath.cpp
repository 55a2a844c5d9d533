/*
 * Finds and opens a relative name beneath a host folder, refusing any name that leaves the folder
 * or runs through a link. PartsOf splits the name and refuses absolute, drive-lettered, file: and
 * '..' forms. FindParts matches each part to its on-disk entry, trying the exact name first and
 * then ignoring case. ResolveBeneath joins the found parts onto the folder, while OpenBeneath also
 * opens them, accepts only a regular file and gives its descriptor to a BeneathFile that closes
 * it.
 */
#include "Beneath.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "Paths.h"
#include "TextCodec.h"

namespace lorvane {

namespace {

const char* const kLeaves = "the name leads out of its folder";
const char* const kLink = "the name leads through a link";

// The name's parts; a refusal when it may not be looked up beneath a folder.
Outcome PartsOf(std::string_view name, std::vector<std::string>& parts) {
    if (name.empty()) return Outcome::Failure("the name is empty");
    if (name.find('\0') != std::string_view::npos) return Outcome::Failure(kLeaves);
    if (name.front() == '\\' || name.front() == '/') return Outcome::Failure(kLeaves);
    // A letter followed by ':', as in C:x, names a drive and is refused.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return Outcome::Failure(kLeaves);
    if (name.size() >= 5 && EqualsIgnoringCase(name.substr(0, 5), "file:")) return Outcome::Failure(kLeaves);
    parts = Components(name);
    // '.' parts are dropped, so a name made only of them, such as './.', ends up empty and is
    // refused below.
    std::erase(parts, std::string("."));
    // '..' is refused wherever it stands, even in a/../b, which would stay inside.
    for (const std::string& part : parts)
        if (part == "..") return Outcome::Failure(kLeaves);
    if (parts.empty()) return Outcome::Failure("the name is empty");
    return {};
}

// Owns one descriptor and closes it when destroyed or reset; -1 stands for none, and copying is
// deleted so that two owners never close the same one.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The entry of the folder open as dir named part, letter case ignored when
// no entry has the exact name; empty when none.
std::string FindEntry(int dir, const std::string& part) {
    struct stat st {};
    if (::fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return part;
    // Opening '.' gives a new descriptor that fdopendir takes over, so closedir closes that one
    // and leaves dir open.
    const int listing = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return {};
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return {};
    }
    std::string found;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        // The first case-insensitive match in readdir order wins; with Foo and FOO both present
        // and no exact name, which one comes back depends on that order.
        if (name != "." && name != ".." && EqualsIgnoringCase(name, part)) {
            found = name;
            break;
        }
    }
    ::closedir(entries);
    return found;
}

// Opens relative beneath the folder open as dir: openat2 refuses every link
// and every way out; where the kernel lacks it, each step is opened with
// O_NOFOLLOW, which refuses a link at any step.
int OpenStrictlyBeneath(int dir, const std::vector<std::string>& parts, int flags) {
    std::string relative;
    for (const std::string& part : parts) relative += (relative.empty() ? "" : "/") + part;
    open_how how{};
    how.flags = static_cast<unsigned long long>(flags | O_NOFOLLOW | O_CLOEXEC);
    // RESOLVE_BENEATH fails an escape with EXDEV, and RESOLVE_NO_SYMLINKS fails any link with
    // ELOOP.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, dir, relative.c_str(), &how, sizeof how);
    // Only ENOSYS falls back; any other failure returns -1 and leaves the kernel's errno for the
    // caller.
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    // A duplicate of dir, so that each step can close the one before it without closing the
    // caller's folder.
    Fd at(::fcntl(dir, F_DUPFD_CLOEXEC, 0));
    for (std::size_t i = 0; i + 1 < parts.size() && at.get() >= 0; ++i)
        at.reset(::openat(at.get(), parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (at.get() < 0) return -1;
    return ::openat(at.get(), parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
}

// The name's parts as they are on disk beneath the folder (a missing one as given).
Outcome FindParts(const std::string& host_folder, std::string_view name, std::vector<std::string>& found) {
    std::vector<std::string> parts;
    if (Outcome parted = PartsOf(name, parts); !parted) return parted;
    Fd dir(::open(host_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string entry = dir.get() >= 0 ? FindEntry(dir.get(), parts[i]) : std::string();
        if (entry.empty()) {
            // Missing from here on: the rest keeps the names given.
            dir.reset(-1);
            entry = parts[i];
        } else {
            struct stat st {};
            // A part matched to a link is refused here, before anything is opened.
            if (::fstatat(dir.get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                return Outcome::Failure(kLink);
            if (i + 1 < parts.size())
                dir.reset(::openat(dir.get(), entry.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        found.push_back(std::move(entry));
    }
    return {};
}

std::string HostPathOf(const std::string& host_folder, const std::vector<std::string>& parts) {
    std::string path = host_folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    for (const std::string& part : parts) path += (path == "/" ? "" : "/") + part;
    return path;
}

}  // namespace

BeneathPath ResolveBeneath(const std::string& host_folder, std::string_view name) {
    std::vector<std::string> parts;
    if (Outcome found = FindParts(host_folder, name, parts); !found) return {{}, std::move(found)};
    return {HostPathOf(host_folder, parts), {}};
}

BeneathFile::~BeneathFile() {
    if (fd_ >= 0) ::close(fd_);
}

BeneathFile::BeneathFile(BeneathFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), host_path_(std::move(other.host_path_)) {}

BeneathFile& BeneathFile::operator=(BeneathFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        host_path_ = std::move(other.host_path_);
    }
    return *this;
}

int BeneathFile::release() { return std::exchange(fd_, -1); }

BeneathOpen OpenBeneath(const std::string& host_folder, std::string_view name) {
    std::vector<std::string> parts;
    if (Outcome found = FindParts(host_folder, name, parts); !found) return {{}, std::move(found)};
    // The folder is opened again and the found names are walked under the kernel's checks, so a
    // link put in place after FindParts still makes the open fail.
    Fd dir(::open(host_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return {{}, Outcome::Failure("missing")};
    Fd fd(OpenStrictlyBeneath(dir.get(), parts, O_RDONLY | O_NONBLOCK));
    if (fd.get() < 0) {
        // ENOENT and ENOTDIR read as missing, ELOOP and EXDEV read as a link, and any other errno
        // gives its system text.
        if (errno == ENOENT || errno == ENOTDIR) return {{}, Outcome::Failure("missing")};
        if (errno == ELOOP || errno == EXDEV) return {{}, Outcome::Failure(kLink)};
        return {{}, Outcome::Failure(std::strerror(errno))};
    }
    struct stat st {};
    // A folder, FIFO or device under the name fails here as 'no file'.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {{}, Outcome::Failure("no file")};
    // Opened without waiting on a pipe; reads block as usual.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return {BeneathFile(fd.release(), HostPathOf(host_folder, parts)), {}};
}

}  // namespace lorvane
