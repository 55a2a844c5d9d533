/*
 * Reads a whole regular file into memory only when it fits a byte bound, and names such a bound
 * for messages. ReadFileWithin checks the file's type and size with fstat before reading anything,
 * then reads up to one byte past the bound, so a file that grew after the check is still caught. A
 * scoped handle closes the descriptor on every return.
 */
#include "BoundedFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvane {

namespace {

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

BoundedRead ReadFileWithin(const std::string& host_path, std::size_t max_bytes) {
    BoundedRead result;
    // Not blocking: a pipe in the file's place must not hold the program up.
    const FileHandle file(::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        // The status stays CannotOpen, its default; only errno is recorded.
        result.error = errno;
        return result;
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) {
        result.status = BoundedReadStatus::CannotRead;
        result.error = errno;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = BoundedReadStatus::NotAFile;
        return result;
    }
    // The size from fstat is kept even when the file is refused as too large.
    result.size = static_cast<std::uint64_t>(st.st_size);
    if (result.size > max_bytes) {
        result.status = BoundedReadStatus::TooLarge;
        return result;
    }
    // One byte more than the bound tells a file that grew since.
    std::string bytes(max_bytes + 1, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = BoundedReadStatus::CannotRead;
            result.error = errno;
            return result;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    // With max_bytes 10, the buffer holds 11 bytes; reading all 11 means the file grew past the
    // bound after fstat.
    if (done > max_bytes) {
        result.status = BoundedReadStatus::TooLarge;
        result.size = done;
        return result;
    }
    bytes.resize(done);
    result.size = done;
    result.bytes = std::move(bytes);
    result.status = BoundedReadStatus::Read;
    return result;
}

// Picks the largest unit that divides the bound exactly: 2097152 gives "2 MB", 3072 gives "3 KB",
// 1536 gives "1536 bytes".
std::string BoundText(std::size_t max_bytes) {
    if (max_bytes >= 1024 * 1024 && max_bytes % (1024 * 1024) == 0)
        return std::to_string(max_bytes / (1024 * 1024)) + " MB";
    if (max_bytes >= 1024 && max_bytes % 1024 == 0) return std::to_string(max_bytes / 1024) + " KB";
    return std::to_string(max_bytes) + " bytes";
}

}  // namespace lorvane
