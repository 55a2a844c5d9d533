/*
 * Copies, replaces, sizes and deletes host files named by program paths. A program path, whose
 * last name may hold a * or ? pattern, becomes host paths through ResolvePath and Matches. Each
 * copy goes through CopyOne into a ReplacingFile: a temporary file beside the target is opened,
 * filled, given its mode (and synced), then renamed over the target; on any failure or destruction
 * the temporary is removed. Temporaries left by a run cut short are found by kSavingInfix and
 * removed only when unlocked and, optionally, older than a given time. Folder deletion is refused
 * close to the root.
 */
#include "FileOps.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Paths.h"

namespace lorvane {

namespace fs = std::filesystem;

namespace {

bool HasPattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// A trailing separator on a copy target means "into this folder, under each file's own name".
bool EndsWithSeparator(const std::string& path) { return !path.empty() && (path.back() == '\\' || path.back() == '/'); }

// The host files that a program path with an optional pattern names: regular
// files only, never a symbolic link. A name without a pattern that names no
// such file is reported.
std::vector<fs::path> Matches(const std::string& s, const std::string& drive_root,
                              std::vector<FileProblem>* problems = nullptr, bool with_links = false) {
    std::vector<fs::path> files;
    // Only the last name may hold a pattern; the folder part is resolved literally. with_links
    // (used by DeleteFiles) also takes link entries, but only in the pattern branch.
    const std::string name = FileNameOf(s);
    if (!HasPattern(name)) {
        const fs::path path = ResolvePath(s, drive_root);
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(path, ec);
        if (fs::is_regular_file(status)) files.push_back(path);
        else if (problems)
            problems->push_back({path.string(), fs::is_symlink(status) ? "a symbolic link, not a file"
                                                : fs::exists(status)   ? "not a file"
                                                                       : "missing"});
        return files;
    }
    // The folder is s without its last name; if it cannot be opened or read, the loop ends
    // quietly, and a pattern that matches nothing reports no problem.
    const std::string folder = ResolvePath(s.substr(0, s.size() - name.size()), drive_root);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        // symlink_status keeps a link from passing as the regular file it leads to.
        const fs::file_type type = it->symlink_status(type_ec).type();
        if ((type == fs::file_type::regular || (with_links && type == fs::file_type::symlink)) &&
            MatchesPattern(it->path().filename().string(), name))
            files.push_back(it->path());
    }
    return files;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Loops over short writes and retries EINTR; a write of zero bytes counts as failure so the loop
// cannot spin for ever.
bool WriteAll(int fd, const char* data, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const ssize_t w = ::write(fd, data + written, size - written);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        written += static_cast<std::size_t>(w);
    }
    return true;
}

// A target that exists as a regular file without write permission: it stays.
bool IsReadOnlyFile(const fs::path& target) {
    struct stat existing {};
    // lstat makes a link in the target's place count as not read-only, so it gets replaced.
    return ::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && (existing.st_mode & S_IWUSR) == 0;
}

// Copies one regular file in large chunks through a ReplacingFile (not
// synced: the callers sync what they copied as a whole when it matters).
// Returns an empty text, or why the copy was not made.
std::string CopyOne(const fs::path& from, const fs::path& to, const CopyProgress& progress, std::uint64_t& done) {
    std::error_code ec;
    // A file copied onto itself stays as it is; a link in the target's place
    // is replaced even when it leads to the source.
    if (!fs::is_symlink(to, ec) && fs::equivalent(from, to, ec)) return {};
    // O_NOFOLLOW makes a source that is a link fail with ELOOP, which gets its own message.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) return errno == ELOOP ? "a symbolic link, not a file" : ErrnoText(errno);
    struct stat source {};
    if (::fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        ::close(in);
        return "not a file";
    }
    // A read-only target is refused here whatever ReplaceOptions::keep_read_only says.
    if (IsReadOnlyFile(to)) {
        ::close(in);
        return "the file there is read-only";
    }
    // The copy keeps the source's permissions (so a program stays runnable),
    // but is always writable by its owner, so that a later copy can replace it.
    ReplaceOptions options;
    // A source with mode 0555 gives a copy with 0755.
    options.mode = (source.st_mode & 0777) | S_IWUSR;
    options.sync = false;
    ReplacingFile file(to.string(), options);
    Outcome outcome = file.Open();
    // Each step runs only after the one before succeeded; a failed step has already discarded the
    // temporary file.
    if (outcome) outcome = file.WriteFrom(in, done, progress);
    ::close(in);
    if (outcome) outcome = file.Commit();
    return outcome.message();
}

// True when path lies inside folder (both absolute and without links of their own).
bool LiesInside(const fs::path& path, const fs::path& folder) {
    // With folder /a/b, path /a/b/c gives "c" (inside) and /a/x gives "../x" (outside).
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

// Joins every problem as "path": reason, one per line; no problems gives success.
Outcome CopyReport::outcome() const {
    if (problems.empty()) return {};
    std::string lines;
    for (const FileProblem& problem : problems) {
        if (!lines.empty()) lines += "\n";
        lines += "\"" + problem.path + "\": " + problem.reason;
    }
    return Outcome::Failure(lines);
}

// done runs across all matches, so progress sees one running total. Problems found by Matches come
// first. An exception from path resolution or the file system becomes a single problem recorded
// against t.
CopyReport CopyFile(const std::string& s, const std::string& t, const CopyProgress& progress,
                    const std::string& drive_root) {
    CopyReport report;
    try {
        const std::vector<fs::path> files = Matches(s, drive_root, &report.problems);
        std::uint64_t done = 0;
        const bool into_folder = EndsWithSeparator(t);
        const fs::path target = ResolvePath(t, drive_root);
        for (const fs::path& file : files) {
            const fs::path to = into_folder ? target / file.filename() : target;
            const std::string failed = CopyOne(file, to, progress, done);
            if (failed.empty()) ++report.files_copied;
            else report.problems.push_back({to.string(), failed});
        }
    } catch (const std::exception& e) {
        report.problems.push_back({t, e.what()});
    }
    return report;
}

// Takes host paths as given: no pattern, no ResolvePath, no progress.
CopyReport CopyFileExactly(const std::string& from, const std::string& to) {
    CopyReport report;
    std::uint64_t done = 0;
    const std::string failed = CopyOne(from, to, {}, done);
    if (failed.empty()) ++report.files_copied;
    else report.problems.push_back({to, failed});
    return report;
}

CopyReport CopyTree(const std::string& s, const std::string& t, const CopyProgress& progress) {
    CopyReport report;
    try {
        const fs::path source = ResolvePath(s);
        std::error_code ec;
        if (!fs::is_directory(source, ec)) {
            report.problems.push_back({source.string(), "missing"});
            return report;
        }
        // If canonical fails, real_source stays empty and every link in the tree is skipped.
        const fs::path real_source = fs::canonical(source, ec);
        const fs::path target = ResolvePath(t);
        fs::create_directories(target, ec);
        if (ec) {
            report.problems.push_back({target.string(), ec.message()});
            return report;
        }
        std::uint64_t done = 0;
        // The walk does not enter linked folders; a link to a folder fails is_regular_file and is
        // skipped.
        for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path relative = it->path().lexically_relative(source);
            std::error_code type_ec;
            const fs::file_type type = it->symlink_status(type_ec).type();
            fs::path from = it->path();
            if (type == fs::file_type::symlink) {
                // Libraries are often links to their versioned file: copy what
                // the link leads to when it stays inside the tree.
                from = fs::canonical(it->path(), type_ec);
                if (type_ec || real_source.empty() || !LiesInside(from, real_source) ||
                    !fs::is_regular_file(from, type_ec))
                    continue;
            } else if (type == fs::file_type::directory) {
                // The walk meets a folder before anything inside it, so each file's folder exists
                // by the time the file is copied.
                fs::create_directories(target / relative, type_ec);
                if (type_ec) report.problems.push_back({(target / relative).string(), type_ec.message()});
                continue;
            } else if (type != fs::file_type::regular) {
                continue;
            }
            // A link kept above is copied as a regular file holding what it leads to.
            const std::string failed = CopyOne(from, target / relative, progress, done);
            if (failed.empty()) ++report.files_copied;
            else report.problems.push_back({(target / relative).string(), failed});
        }
        // An error while walking ends the walk and is reported once, against the source.
        if (ec) report.problems.push_back({source.string(), ec.message()});
    } catch (const std::exception& e) {
        report.problems.push_back({t, e.what()});
    }
    return report;
}

// Only stores the target and options; nothing is made on disk until Open.
ReplacingFile::ReplacingFile(std::string host_path, ReplaceOptions options)
    : target_(std::move(host_path)), options_(std::move(options)) {}

// Leaving scope without Commit removes the temporary and leaves the target untouched.
ReplacingFile::~ReplacingFile() { Discard(); }

// An error of 0 becomes EIO, so a failure is never reported with no cause; ENOENT here comes from
// creating the temporary in a missing folder.
Outcome ReplacingFile::Failed(int error) {
    error_ = error != 0 ? error : EIO;
    Discard();
    return Outcome::Failure(error_ == ENOENT ? "the folder is missing" : ErrnoText(error_));
}

Outcome ReplacingFile::Open() {
    // The refusal comes before anything is created; error_ 0 marks it as a refusal rather than a
    // system error.
    if (options_.keep_read_only && IsReadOnlyFile(target_)) {
        error_ = 0;
        return Outcome::Failure("the file is read-only");
    }
    const fs::path target(target_);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string pattern = options_.temp_pattern;
    int suffix = options_.temp_suffix_length;
    // The default temporary is the target's name plus kSavingInfix and six random characters, in
    // the target's own folder so that rename can replace it. A name too long for the folder falls
    // back to the infix alone, which SavingLeftoverBase then reads as an empty base.
    if (pattern.empty()) {
        const long name_max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
        std::string name = target.filename().string() + std::string(kSavingInfix) + "XXXXXX";
        if (name_max > 0 && static_cast<long>(name.size()) > name_max) name = std::string(kSavingInfix) + "XXXXXX";
        pattern = (folder / name).string();
        suffix = 0;
    }
    constexpr std::string_view kUnique = "XXXXXX";
    // Unique when six X come just before the last suffix characters: "/d/a.XXXXXX.tmp" with suffix
    // 4 goes to mkostemps. Any other pattern is a fixed name: a leftover is unlinked and the name
    // is created exclusively, without following a link.
    const bool unique = suffix >= 0 && pattern.size() >= kUnique.size() + static_cast<std::size_t>(suffix) &&
                        pattern.compare(pattern.size() - suffix - kUnique.size(), kUnique.size(), kUnique) == 0;
    int fd = -1;
    if (unique) {
        fd = ::mkostemps(pattern.data(), suffix, O_CLOEXEC);
    } else {
        ::unlink(pattern.c_str());  // a leftover of a run cut short
        fd = ::open(pattern.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0) return Failed(errno);
    ::flock(fd, LOCK_EX | LOCK_NB);  // released when the file is closed
    fd_ = fd;
    temp_ = pattern;
    finished_ = false;
    return {};
}

Outcome ReplacingFile::Write(std::string_view bytes) {
    if (!WriteAll(fd_, bytes.data(), bytes.size())) return Failed(errno);
    return {};
}

// Copies from the current offsets in 32 MiB copy_file_range chunks. When the kernel or the file
// systems cannot do that, it falls back to 1 MiB read and write for the rest. done grows by each
// chunk and progress sees it; end of input returns success.
Outcome ReplacingFile::WriteFrom(int in, std::uint64_t& done, const CopyProgress& progress) {
    constexpr std::size_t kChunk = 32u << 20;
    bool use_range = true;
    std::vector<char> buffer;
    while (true) {
        ssize_t n = -1;
        if (use_range) {
            n = ::copy_file_range(in, nullptr, fd_, nullptr, kChunk, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                use_range = false;
                continue;
            }
        } else {
            if (buffer.empty()) buffer.resize(1u << 20);
            n = ::read(in, buffer.data(), buffer.size());
            // A failed write turns into n = -1, so the write's errno is reported.
            if (n > 0 && !WriteAll(fd_, buffer.data(), static_cast<std::size_t>(n))) n = -1;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failed(errno);
        if (n == 0) return {};
        done += static_cast<std::uint64_t>(n);
        if (progress) progress(done);
    }
}

// fchmod replaces the 0600 the temporary was created with; fsync comes before close, the first
// error wins, and the descriptor is closed in any case. finished_ makes a second call do nothing.
Outcome ReplacingFile::Finish() {
    if (finished_) return {};
    if (fd_ < 0) return Failed(EBADF);
    int error = 0;
    if (::fchmod(fd_, static_cast<mode_t>(options_.mode)) != 0) error = errno;
    if (error == 0 && options_.sync && ::fsync(fd_) != 0) error = errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (error != 0) return Failed(error);
    finished_ = true;
    return {};
}

Outcome ReplacingFile::Commit() {
    if (Outcome finished = Finish(); !finished) return finished;
    // The rename swaps in the whole new file at once; on failure the temporary is removed and the
    // target stays as it was.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        Discard();
        return Outcome::Failure(ErrnoText(error_));
    }
    // temp_ no longer names a file of ours, so Discard must not unlink that name.
    temp_.clear();
    // Syncing the folder makes the rename itself durable, not just the file's bytes.
    if (options_.sync) {
        const fs::path folder = fs::path(target_).parent_path();
        SyncFolder(folder.empty() ? "." : folder.string());
    }
    return {};
}

// Can be called any number of times: both the descriptor and the name are cleared.
void ReplacingFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

Outcome WriteFileWhole(const std::string& host_path, std::string_view bytes, const ReplaceOptions& options) {
    ReplacingFile file(host_path, options);
    Outcome outcome = file.Open();
    if (outcome) outcome = file.Write(bytes);
    if (outcome) outcome = file.Commit();
    return outcome;
}

namespace {

// Set during static initialisation, so it is a time just before main runs; callers pass it as
// made_before to spare temporaries of the current run.
const std::chrono::system_clock::time_point kProgramStart = std::chrono::system_clock::now();

}  // namespace

std::chrono::system_clock::time_point ProgramStartTime() { return kProgramStart; }

// Opens without following a link, and without blocking so a pipe cannot hang it. It removes only a
// regular file it can lock at once (a live ReplacingFile holds that lock), and with made_before
// only a file last changed earlier than that time.
bool RemoveStaleFile(const std::string& host_path, std::optional<std::chrono::system_clock::time_point> made_before) {
    const int fd = ::open(host_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool removed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const auto changed =
            std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        if (!made_before || changed < *made_before) removed = ::unlink(host_path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

// A name made of a base, kSavingInfix and six more characters gives the base; the six are not
// checked. A name that is only the infix and six characters gives an empty base.
std::optional<std::string> SavingLeftoverBase(std::string_view name) {
    constexpr std::size_t kRandom = 6;  // the XXXXXX of mkstemp
    if (name.size() < kSavingInfix.size() + kRandom) return std::nullopt;
    const std::size_t infix_at = name.size() - kRandom - kSavingInfix.size();
    if (name.compare(infix_at, kSavingInfix.size(), kSavingInfix) != 0) return std::nullopt;
    return std::string(name.substr(0, infix_at));
}

void RemoveSavingLeftovers(const std::string& host_folder, const std::string& base_pattern,
                           std::optional<std::chrono::system_clock::time_point> made_before) {
    std::error_code ec;
    for (fs::directory_iterator it(host_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<std::string> leftover = SavingLeftoverBase(it->path().filename().string());
        if (!leftover) continue;
        const std::string& base = *leftover;
        // An empty base comes from the short temporary name, whose target is unknown, so only an
        // empty or "*" pattern claims it.
        const bool ours =
            base.empty() ? (base_pattern.empty() || base_pattern == "*") : MatchesPattern(base, base_pattern);
        if (!ours) continue;
        std::error_code type_ec;
        if (it->symlink_status(type_ec).type() != fs::file_type::regular) continue;
        RemoveStaleFile(it->path().string(), made_before);
    }
}

namespace {

// Opens a folder and applies a sync call (fsync, syncfs) to it.
bool SyncThroughFolder(const std::string& host_folder, int (*sync)(int)) {
    const int fd = ::open(host_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = sync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// fsync on a folder makes its entries durable; SyncFileSystemOf uses syncfs, which flushes the
// whole file system holding the folder.
bool SyncFolder(const std::string& host_folder) { return SyncThroughFolder(host_folder, ::fsync); }

bool SyncFileSystemOf(const std::string& host_folder) { return SyncThroughFolder(host_folder, ::syncfs); }

// Files whose type or size cannot be read are skipped; an error while walking ends the count with
// the total so far.
std::uint64_t SizeOfTree(const std::string& s) {
    std::uint64_t total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(ResolvePath(s), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;
        const std::uintmax_t size = it->file_size(type_ec);
        if (!type_ec) total += size;
    }
    return total;
}

std::uint64_t SizeOfMatches(const std::string& s) {
    std::uint64_t total = 0;
    for (const fs::path& file : Matches(s, {})) {
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        if (!ec) total += size;
    }
    return total;
}

// A name without a pattern is deleted only when it is a regular file; a pattern also deletes
// matching links, never their targets.
void DeleteFiles(const std::string& pattern_path) {
    // A link is deleted itself, never what it leads to.
    for (const fs::path& file : Matches(pattern_path, {}, nullptr, true)) {
        std::error_code ec;
        fs::remove(file, ec);
    }
}

// Counts the names below the root after normalising: "/home" (1) is refused, "/home/u" (2)
// allowed, "/a/b/.." becomes "/a" and is refused; the empty last part of "/a/" is not counted.
bool FolderMayBeDeleted(const std::string& host_path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(host_path), ec);
    if (ec) return false;
    const fs::path folder = absolute.lexically_normal();
    int depth = 0;
    for (const auto& part : folder.relative_path())
        if (!part.empty()) ++depth;
    return depth >= 2;
}

void DeleteFolder(const std::string& path) {
    const std::string folder = ResolvePath(path);
    if (!FolderMayBeDeleted(folder)) return;
    std::error_code ec;
    // A link to a folder is removed itself, so remove_all never walks the folder it leads to.
    if (fs::is_symlink(folder, ec)) {
        fs::remove(folder, ec);  // the link, never what it points to
        return;
    }
    fs::remove_all(folder, ec);
}

// Makes one level only; an existing folder or a missing parent is ignored, like every failure
// here.
void MakeFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directory(ResolvePath(path), ec);
}

// Follows a link: a link to a regular file counts as a file.
bool IsRegularFile(const std::string& host_path) {
    std::error_code ec;
    return fs::is_regular_file(host_path, ec);
}

}  // namespace lorvane
