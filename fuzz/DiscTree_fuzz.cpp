// The disc image writer's walk of a burn folder, whose entries come from
// outside (a story made elsewhere, files put there by hand). The input lays
// out a folder of files, folders, symbolic links (to files and folders
// outside, inside, above, or nowhere), pipes and hard links, and the walk
// must take exactly its files and folders, or refuse it with the path of a
// link or pipe, never reading what a link leads to. A tree that is taken is
// then written as an image: it is made, or it fails leaving nothing behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "DiscImage.h"

namespace {

namespace fs = std::filesystem;

void Require(bool condition) {
    if (!condition) std::abort();
}

class Input {
public:
    explicit Input(std::string_view bytes) : bytes_(bytes) {}
    bool empty() const { return at_ >= bytes_.size(); }
    unsigned char Byte() { return empty() ? 0 : static_cast<unsigned char>(bytes_[at_++]); }
    // A name of 1 to 16 bytes that a folder can hold.
    std::string Name() {
        const std::size_t size = 1 + Byte() % 16;
        std::string name;
        for (std::size_t i = 0; i < size && !empty(); ++i) {
            const char c = static_cast<char>(Byte());
            name += (c == '/' || c == '\0') ? '_' : c;
        }
        if (name.empty() || name == "." || name == "..") name = "_";
        return name;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

struct Made {
    std::map<std::string, bool> taken;  // path below the root: is a folder
    std::set<std::string> odd;          // links and pipes, by path below the root
};

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

Made Lay(Input& in, const fs::path& root, const fs::path& outside) {
    Made made;
    std::string folder;  // below the root
    std::string last_file;
    for (int op = 0; op < 64 && !in.empty(); ++op) {
        const unsigned char kind = in.Byte() % 7;
        if (kind == 2) {  // up one folder
            const std::size_t slash = folder.rfind('/');
            folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
            continue;
        }
        const std::string path = Join(folder, in.Name());
        const fs::path host = root / path;
        std::error_code ec;
        if (fs::exists(fs::symlink_status(host, ec))) continue;
        switch (kind) {
            case 0: {  // a file
                const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (fd < 0) continue;
                const std::string bytes(in.Byte() * 37u, 'f');
                Require(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
                ::close(fd);
                made.taken[path] = false;
                last_file = path;
                break;
            }
            case 1:  // a folder, entered
                if (!fs::create_directory(host, ec)) continue;
                made.taken[path] = true;
                folder = path;
                break;
            case 3: {  // a link
                const char* const targets[] = {"", "", "..", "../..", "/etc", "nowhere"};
                const unsigned char target = in.Byte() % 6;
                const fs::path to = target == 0                         ? outside / "private.txt"
                                    : target == 1                       ? outside
                                    : target == 5 && !last_file.empty() ? fs::path(last_file).filename()
                                                                        : fs::path(targets[target]);
                fs::create_symlink(to, host, ec);
                if (ec) continue;
                made.odd.insert(path);
                break;
            }
            case 4:  // a pipe
                if (::mkfifo(host.c_str(), 0644) != 0) continue;
                made.odd.insert(path);
                break;
            case 5:  // a hard link of the last file: a file like any other
                if (last_file.empty()) continue;
                fs::create_hard_link(root / last_file, host, ec);
                if (ec) continue;
                made.taken[path] = false;
                break;
            default: {  // an empty file
                const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                if (fd < 0) continue;
                ::close(fd);
                made.taken[path] = false;
                break;
            }
        }
    }
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path scratch = [] {
        std::string pattern = (fs::temp_directory_path() / "disc-tree-fuzz-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr);
        return fs::path(pattern);
    }();
    const fs::path root = scratch / "BurnFolder";
    const fs::path outside = scratch / "outside";
    fs::remove_all(root);
    fs::remove_all(outside);
    fs::create_directories(root);
    fs::create_directories(outside);
    {
        const int fd = ::open((outside / "private.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        Require(fd >= 0 && ::write(fd, "secret", 6) == 6);
        ::close(fd);
    }

    Input in(std::string_view(reinterpret_cast<const char*>(data), size));
    const Made made = Lay(in, root, outside);
    const lorvane::DiscTree tree = lorvane::ListDiscTree(root.string());

    if (!made.odd.empty()) {
        // Refused, naming one of the links or pipes.
        Require(!tree.outcome().ok());
        const std::string& message = tree.outcome().message();
        bool named = false;
        for (const std::string& path : made.odd)
            named = named || message.rfind("\"" + (root / path).string() + "\": ", 0) == 0;
        Require(named);
        return 0;
    }
    Require(tree.outcome().ok());
    std::map<std::string, bool> taken;
    for (const lorvane::DiscTreeEntry& entry : tree.entries()) {
        Require(taken.emplace(entry.path, entry.is_folder).second);
        Require(entry.folder < tree.folders().size());
        Require(entry.is_folder ? S_ISDIR(entry.seen.st_mode) : S_ISREG(entry.seen.st_mode));
    }
    Require(taken == made.taken);

    const fs::path image = scratch / "Fuzz.iso";
    const lorvane::Outcome written = lorvane::WriteDiscImage(root.string(), image.string(), "FUZZ", {});
    std::error_code ec;
    Require(written.ok() == fs::is_regular_file(image, ec));
    for (const auto& entry : fs::directory_iterator(scratch))
        Require(entry.path().filename().string().find(".saving-") == std::string::npos);
    fs::remove(image, ec);
    return 0;
}
