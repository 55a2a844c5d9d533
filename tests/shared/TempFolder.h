// A fresh folder below the system's temporary folder, removed at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace lorvane::testing {

// Owns one uniquely named folder for a test's lifetime. Copying is deleted, so only one object
// removes it.
class TempFolder {
public:
    // Two random_device draws after a fixed prefix keep concurrent test runs apart;
    // create_directories makes the folder.
    TempFolder() {
        std::random_device rd;
        path_ =
            std::filesystem::temp_directory_path() / ("lorvane-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    // Gives the owner full rights on the folder first, so a folder a test made read-only can still
    // be removed. Errors go to ec, so the destructor never throws.
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& tail) const { return path_ / tail; }

private:
    std::filesystem::path path_;
};

// Creates missing parent folders, so tests can write into subfolders directly.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace lorvane::testing
