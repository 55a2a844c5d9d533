// A small file system of its own (tmpfs) mounted over a folder, so that a
// full disk or a read-only one is met for real. The mount lives in a mount
// namespace private to this test process, so nothing outside it sees it and
// it goes with the process. Mounting needs root (the test suite runs as
// root); where it cannot be done, Mount says why and the test skips.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace lorvane::testing {

class SmallDisk {
public:
    SmallDisk() = default;
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() {
        if (!folder_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
    }

    // Mounts a tmpfs of `bytes` over folder (made when missing). Returns an
    // empty text when mounted, or why it could not be.
    std::string Mount(const std::filesystem::path& folder, std::size_t bytes) {
        if (const std::string why = OwnMountNamespace(); !why.empty()) return why;
        std::filesystem::create_directories(folder);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return std::string("mount: ") + std::strerror(errno);
        folder_ = folder;
        return {};
    }

    // Makes the mounted file system read-only; its files stay as they are.
    std::string MakeReadOnly() {
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("remount: ") + std::strerror(errno);
        return {};
    }

private:
    static std::string OwnMountNamespace() {
        static const std::string why = [] {
            if (::geteuid() != 0) return std::string("mounting a small disk needs root");
            if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return std::string("private mounts: ") + std::strerror(errno);
            return std::string();
        }();
        return why;
    }

    std::filesystem::path folder_;
};

}  // namespace lorvane::testing
