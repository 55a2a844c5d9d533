// File-system steps of the programs. None of them throws (but for want of
// memory, std::bad_alloc): a step that cannot be done is skipped and the
// caller goes on. The copies report what they could
// not do, so that a caller that must tell the user can.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Outcome.h"

namespace lorvane {

// Called while a copy runs with the bytes copied so far in this call; lets a
// window keep itself painted during long copies.
using CopyProgress = std::function<void(std::uint64_t bytes_done)>;

// One thing a file step could not do: the host path concerned and why
// ("No space left on device", "missing", ...).
struct FileProblem {
    std::string path;
    std::string reason;
};

struct CopyReport {
    int files_copied = 0;
    std::vector<FileProblem> problems;  // empty when every copy was made
    // Success when every copy was made; else a line "\"<path>\": <reason>" per problem.
    Outcome outcome() const;
};

// The one copy helper. s is a program path to a file whose last component may
// be a pattern with "*" and "?" (letter case ignored; every matching file is
// copied); t is the target file, or a folder when it ends in "\" or "/" (each
// copy then keeps its own name). Only regular files are copied: a source that
// is a symbolic link is left out (and, when named without a pattern, reported).
// Each copy is written to a temporary file beside its target and renamed over
// it, so a failed copy leaves an earlier target whole, and a link in the
// target's place is replaced, never followed. A read-only target stays as it
// is. Nothing throws; what failed (a missing source named without a pattern,
// a missing target folder, a full disk) is in the report.
// drive_root is passed to ResolvePath for paths that start with "\".
CopyReport CopyFile(const std::string& s, const std::string& t, const CopyProgress& progress = {},
                    const std::string& drive_root = {});

// Copies the file at host path from to host path to, both taken as they are
// (no pattern, no letter-case search: for a caller that has resolved the
// folder and chosen a name no file there has), through the same copy as
// CopyFile.
CopyReport CopyFileExactly(const std::string& from, const std::string& to);

// Copies a folder with everything below it into t (created as needed), each
// file through the same copy as CopyFile. Links inside the source tree are
// copied as the files they lead to when those lie inside the tree, and left
// out otherwise. A missing source copies nothing, creates nothing and is
// reported.
CopyReport CopyTree(const std::string& s, const std::string& t, const CopyProgress& progress = {});

// How a file is written whole (see ReplacingFile).
struct ReplaceOptions {
    unsigned mode = 0644;        // the new file's permission bits
    bool sync = true;            // the file is synced before the rename, its folder after
    bool keep_read_only = true;  // a read-only file in the target's place stays, and the write fails
    // The temporary file's path; empty for "<name>.saving-XXXXXX" beside the
    // target (".saving-XXXXXX" when that name is too long). The six X before
    // the last temp_suffix_length characters are made unique; a pattern
    // without them is a fixed name, and a file left there by an earlier run
    // is removed first.
    std::string temp_pattern;
    int temp_suffix_length = 0;
};

// A file written whole: a new temporary file (created with O_EXCL, so never
// one that was there, nor a link, and locked with flock while it is open, so
// that a cleaner can tell a temporary in use) beside the target takes the target's place
// by a rename when committed, and is removed otherwise (also when the object
// goes uncommitted). A link in the target's place is replaced, never followed;
// until the rename the target stays as it was. Each step gives the message
// for the user, and error() the errno of the last failure (0 when none, or
// for a read-only target).
class ReplacingFile {
public:
    explicit ReplacingFile(std::string host_path, ReplaceOptions options = {});
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file: "the file is read-only" (when kept), "the
    // folder is missing", or the system's text.
    Outcome Open();
    Outcome Write(std::string_view bytes);
    // Appends what can be read from the open file in, counting the bytes in
    // done and telling progress.
    Outcome WriteFrom(int in, std::uint64_t& done, const CopyProgress& progress = {});
    // Gives the file its mode, syncs it (when asked) and closes it: the
    // temporary file is whole. Commit calls it when not called before.
    Outcome Finish();
    // Renames the temporary file over the target and syncs the folder (when asked).
    Outcome Commit();
    // Removes the temporary file.
    void Discard();

    const std::string& temp_path() const { return temp_; }
    int fd() const { return fd_; }
    int error() const { return error_; }

private:
    Outcome Failed(int error);

    std::string target_;
    ReplaceOptions options_;
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;
    bool finished_ = false;
};

// Writes bytes to host_path whole through a ReplacingFile: on any failure the
// old file stays as it was and no temporary file is left behind.
Outcome WriteFileWhole(const std::string& host_path, std::string_view bytes, const ReplaceOptions& options = {});

// The ending of the temporary files above; a name that ends in it and six
// more characters is a leftover of a step that was killed part way.
inline constexpr std::string_view kSavingInfix = ".saving-";

// The base of a temporary file's name "<base>.saving-XXXXXX" (empty for
// ".saving-XXXXXX"); nothing for a name of another form.
std::optional<std::string> SavingLeftoverBase(std::string_view name);

// The time this program started.
std::chrono::system_clock::time_point ProgramStartTime();

// Removes the leftovers of WriteFileWhole and of copies in one folder
// (host path): the files named "<base>.saving-XXXXXX" for base matching the
// pattern base_pattern (letter case ignored), and ".saving-XXXXXX" when
// base_pattern is "*" or empty. Links, folders and files locked by a running
// program stay, and, when made_before is given, files last changed at or after it.
void RemoveSavingLeftovers(const std::string& host_folder, const std::string& base_pattern = "*",
                           std::optional<std::chrono::system_clock::time_point> made_before = std::nullopt);

// Removes the regular file (not a link) at host_path when no running program
// holds a lock on it and, when made_before is given, it was last changed
// before then. True when removed.
bool RemoveStaleFile(const std::string& host_path,
                     std::optional<std::chrono::system_clock::time_point> made_before = std::nullopt);

// Syncs a folder's entries (after renames in it) to the disk.
bool SyncFolder(const std::string& host_folder);

// Writes through everything waiting to be written on the file system that
// holds the folder (syncfs). False when the folder cannot be opened or the
// file system reports an error.
bool SyncFileSystemOf(const std::string& host_folder);

// Total size in bytes of the files below a folder.
std::uint64_t SizeOfTree(const std::string& s);

// Deletes every file (not folders) that matches the pattern in the last
// component, read-only files included.
void DeleteFiles(const std::string& pattern_path);

// Deletes a folder with everything in it, when FolderMayBeDeleted allows it.
// A link is removed itself, never what it leads to.
void DeleteFolder(const std::string& path);

// The guard of DeleteFolder: false for the file-system root and for folders
// directly in it (fewer than two components), true below them.
bool FolderMayBeDeleted(const std::string& host_path);

// Whether host_path is a regular file (or a link to one); false on any error.
bool IsRegularFile(const std::string& host_path);

// Creates one folder; a folder that exists or a missing parent is no error.
void MakeFolder(const std::string& path);

// Total size in bytes of the files a CopyFile(s, ...) call would copy.
std::uint64_t SizeOfMatches(const std::string& s);

}  // namespace lorvane
