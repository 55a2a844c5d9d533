// The one confined way to the files of a folder. Names that come from outside
// the program (a story file, a page, a disc) are looked up beneath a folder
// the program chose: a "..", a name that starts at a root, or a link on the
// way never leads outside it.
#pragma once

#include <string>
#include <string_view>

#include "Outcome.h"

namespace lorvane {

struct BeneathPath {
    // The host path (below the folder, each existing component as it is on
    // disk, a missing one as given); empty when refused.
    std::string host_path;
    Outcome outcome;  // why the name was refused
};

// The host path of name (a file name, or a path below the folder with "\"
// or "/" between its parts) beneath host_folder: each component is looked up
// as ResolvePath does (the exact name first, then letter case ignored).
// Refused: an empty name, a ".." component, a NUL byte, a name that starts
// at a root ("\x", "/x", "C:x", "file:"), and a component that is a symbolic
// link (the last one too). A missing file is not refused: its path is given.
BeneathPath ResolveBeneath(const std::string& host_folder, std::string_view name);

// A file opened for reading beneath a folder; closes itself.
class BeneathFile {
public:
    BeneathFile() = default;
    BeneathFile(int fd, std::string host_path) : fd_(fd), host_path_(std::move(host_path)) {}
    ~BeneathFile();
    BeneathFile(BeneathFile&& other) noexcept;
    BeneathFile& operator=(BeneathFile&& other) noexcept;
    BeneathFile(const BeneathFile&) = delete;
    BeneathFile& operator=(const BeneathFile&) = delete;

    int fd() const { return fd_; }
    const std::string& host_path() const { return host_path_; }
    // Gives the descriptor away: the caller closes it.
    int release();

private:
    int fd_ = -1;
    std::string host_path_;
};

struct BeneathOpen {
    BeneathFile file;  // fd() is -1 when refused or missing
    Outcome outcome;   // why it was not opened: refused as above, "missing", "no file" (a folder, device or pipe)
};

// Opens the regular file that ResolveBeneath finds for name, every step
// taken beneath host_folder with no link followed (openat2 with
// RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS; O_NOFOLLOW on each step where the
// kernel lacks it), so that a link put in place after the lookup is refused too.
BeneathOpen OpenBeneath(const std::string& host_folder, std::string_view name);

}  // namespace lorvane
