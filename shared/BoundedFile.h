// Reading a whole file that comes from outside the program (a story file, a
// frame page) under a bound on its size, so that no such file can make a
// program use gigabytes or wait for ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lorvane {

enum class BoundedReadStatus {
    Read = 1,    // bytes holds the whole file
    CannotOpen,  // missing, or no access (error says why)
    NotAFile,    // a folder, a device or a pipe: nothing is read from it
    TooLarge,    // more than the bound (size is how large it is)
    CannotRead,  // opened, but reading failed (error says why)
};

struct BoundedRead {
    BoundedReadStatus status = BoundedReadStatus::CannotOpen;
    std::string bytes;
    std::uint64_t size = 0;  // the file's size in bytes, as far as it is known
    int error = 0;           // the errno of a failure
};

// Reads the regular file at a host path when it holds at most max_bytes; a
// larger file is not read beyond the bound.
BoundedRead ReadFileWithin(const std::string& host_path, std::size_t max_bytes);

// "64 KB", "4 MB": a bound as a message names it (1024 bytes a KB).
std::string BoundText(std::size_t max_bytes);

}  // namespace lorvane
