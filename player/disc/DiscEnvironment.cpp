#include "DiscEnvironment.h"

#include <link.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FileOps.h"
#include "TextCodec.h"

extern char** environ;

namespace lorvane::disc {

namespace {

// Set in the environment of the program started again with the machine's
// C++ run-time: what was put in front of LD_PRELOAD. Its presence also stops
// a second start.
constexpr const char* kPreloadedMark = "LORVANE_DISC_PRELOADED";

#if defined(__x86_64__)
constexpr const char* kMultiarch = "x86_64-linux-gnu";
constexpr const char* kArch = "x86_64";
#elif defined(__aarch64__)
constexpr const char* kMultiarch = "aarch64-linux-gnu";
constexpr const char* kArch = "aarch64";
#else
constexpr const char* kMultiarch = "";
constexpr const char* kArch = "unknown";
#endif

struct SavedValue {
    std::string name;
    std::optional<std::string> value;
};

// The machine's values of the variables this start-up changed.
std::vector<SavedValue>& SavedValues() {
    static std::vector<SavedValue> saved;
    return saved;
}

void SetEnv(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
}

void Apply(const EnvChange& change) {
    auto& saved = SavedValues();
    const bool known =
        std::any_of(saved.begin(), saved.end(), [&](const SavedValue& s) { return s.name == change.name; });
    if (!known) saved.push_back({change.name, EnvironmentValue(change.name)});
    SetEnv(change.name, change.value);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string FolderOf(const std::string& file) {
    const auto slash = file.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : file.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The running program's file, as the kernel knows it (absolute, links
// resolved): the ELF loader when the program was started through it.
std::string KernelProgramFile() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<std::size_t>(n));
    return path.front() == '/' ? path : std::string{};
}

// The file mapped at the program's first loaded segment, as the kernel names
// it in /proc/self/maps (absolute, links resolved): the program the loader
// started, however it was started. The kernel writes a newline in a name as
// "\012"; of the names the line may stand for, the one whose file has the
// mapping's device and inode is taken. Empty when it cannot be told.
std::string MappedProgramFile(const std::string& kernel_file) {
    std::uintptr_t address = 0;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
                *static_cast<std::uintptr_t*>(data) = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
                break;
            }
            return 1;  // the first object is the program
        },
        &address);
    if (address == 0) return {};
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        // start-end perms offset major:minor inode   path
        std::uintptr_t start = 0, end = 0;
        unsigned dev_major = 0, dev_minor = 0;
        unsigned long long inode = 0;
        int consumed = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %*s %*s %x:%x %llu %n", &start, &end, &dev_major,
                        &dev_minor, &inode, &consumed) < 5)
            continue;
        if (address < start || address >= end) continue;
        if (consumed <= 0 || static_cast<std::size_t>(consumed) >= line.size()) return {};
        const std::string shown = line.substr(static_cast<std::size_t>(consumed));
        if (shown.front() != '/') return {};
        std::string unescaped = shown;
        for (auto at = unescaped.find("\\012"); at != std::string::npos; at = unescaped.find("\\012", at + 1))
            unescaped.replace(at, 4, "\n");
        for (const std::string& candidate : {kernel_file, unescaped, shown}) {
            struct stat st {};
            if (!candidate.empty() && ::stat(candidate.c_str(), &st) == 0 && st.st_ino == inode &&
                major(st.st_dev) == dev_major && minor(st.st_dev) == dev_minor)
                return candidate;
        }
        return shown;
    }
    return {};
}

// The path with "." and ".." parts and links resolved; as given when that fails.
std::string Canonical(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path;
}

struct ProgramFiles {
    std::string program;  // the player's own file
    std::string kernel;   // what the kernel runs: the player, or the ELF loader
};

// Found once.
const ProgramFiles& Programs() {
    static const ProgramFiles files = [] {
        ProgramFiles f;
        f.kernel = KernelProgramFile();
        const std::string mapped = MappedProgramFile(f.kernel);
        f.program = mapped.empty() ? f.kernel : Canonical(mapped);
        return f;
    }();
    return files;
}

std::string ProgramFile() { return Programs().program; }

// The paths of every object the dynamic loader has loaded.
std::vector<std::string> LoadedObjects() {
    std::vector<std::string> names;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            // A program started through the loader by a relative name has its
            // libraries named with "./" in their paths.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
                static_cast<std::vector<std::string>*>(data)->emplace_back(Canonical(info->dlpi_name));
            return 0;
        },
        &names);
    return names;
}

std::vector<std::string> MachineLibraryFolders() {
    std::vector<std::string> folders;
    if (kMultiarch[0] != '\0') {
        folders.push_back(std::string("/usr/lib/") + kMultiarch);
        folders.push_back(std::string("/lib/") + kMultiarch);
    }
    for (const char* folder : {"/usr/lib64", "/lib64", "/usr/lib", "/lib"}) folders.emplace_back(folder);
    return folders;
}

// This user's folder for what the disc's player keeps on the machine.
std::string UserFolder() {
    const std::string cache = RegistryFolder();
    if (!cache.empty() && PrivateFolder(cache)) return cache;
    const std::string temp = "/tmp/lorvane-" + std::to_string(::getuid());
    if (PrivateFolder(temp)) return temp;
    return {};
}

// Starts the program again with the machine's C++ run-time in front when it
// is newer than the carried one. Returns only when it did not.
void PreferNewerCxxRuntime(char** argv, const std::vector<std::string>& loaded, const std::string& lib_prefix) {
    if (argv == nullptr || argv[0] == nullptr || EnvironmentValue(kPreloadedMark)) return;
    std::string carried;
    for (const std::string& name : loaded)
        if (StartsWith(name, lib_prefix) && name.find("/libstdc++.so.6") != std::string::npos) carried = name;
    if (carried.empty()) return;
    const std::string machine = NewerMachineCxxRuntime(carried, MachineLibraryFolders());
    if (machine.empty()) return;
    std::string added = machine;
    const std::string gcc = FolderOf(machine) + "/libgcc_s.so.1";
    if (SameElfKind(gcc, carried)) added = gcc + ":" + machine;
    const std::optional<std::string> preload = EnvironmentValue("LD_PRELOAD");
    SetEnv("LD_PRELOAD", preload && !preload->empty() ? added + ":" + *preload : added);
    SetEnv(kPreloadedMark, added);
    const ProgramFiles& files = Programs();
    if (files.program != files.kernel && !files.kernel.empty()) {
        // Started through the ELF loader: start it the same way again.
        std::vector<char*> args{const_cast<char*>(files.kernel.c_str()), const_cast<char*>(files.program.c_str())};
        for (char** arg = argv + 1; *arg != nullptr; ++arg) args.push_back(*arg);
        args.push_back(nullptr);
        ::execv(files.kernel.c_str(), args.data());
    } else {
        ::execv("/proc/self/exe", argv);
    }
    // Could not start again: go on with the carried run-time.
    SetEnv("LD_PRELOAD", preload);
    SetEnv(kPreloadedMark, std::nullopt);
}

bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Writes the file unless it already holds these bytes; a new file takes the
// old one's place whole.
bool WriteIfChanged(const std::string& path, const std::string& bytes) {
    std::string old;
    if (ReadWhole(path, old) && old == bytes) return true;
    ReplaceOptions options;
    options.keep_read_only = false;  // the player's own copy, in the user's private folder
    return WriteFileWhole(path, bytes, options).ok();
}

// The user's copy of the runtime folder's registry, with this folder's
// padded path; false when there is none to make.
bool PrepareShippedRegistry(const std::string& folder, const std::string& registry) {
    const std::string plugins = PaddedPluginFolder(folder);
    if (plugins.empty()) return false;
    std::string shipped;
    if (!ReadWhole(folder + "/gstreamer-registry." + kArch + ".bin", shipped)) return false;
    const std::string relocated = RelocatedRegistry(shipped, plugins);
    return !relocated.empty() && WriteIfChanged(registry, relocated);
}

// The bytes of the section ".dynstr" of a 64-bit little-endian ELF file;
// empty when the file is not one or has no such section.
std::string DynamicStrings(std::ifstream& file) {
    const auto read_at = [&file](std::uint64_t offset, std::size_t size) {
        std::string bytes(size, '\0');
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) return std::string{};
        return bytes;
    };
    const auto number = [](const std::string& bytes, std::size_t at, std::size_t size) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        return value;
    };
    const std::string header = read_at(0, 64);
    if (header.size() != 64 ||
        header.compare(0, 4,
                       "\x7f"
                       "ELF") != 0 ||
        header[4] != 2 || header[5] != 1)
        return {};
    const std::uint64_t table = number(header, 0x28, 8);
    const std::uint64_t entry_size = number(header, 0x3A, 2);
    const std::uint64_t count = number(header, 0x3C, 2);
    const std::uint64_t names_index = number(header, 0x3E, 2);
    if (entry_size != 64 || count == 0 || count > 4096 || names_index >= count) return {};
    const std::string sections = read_at(table, static_cast<std::size_t>(count * entry_size));
    if (sections.empty()) return {};
    const auto section = [&](std::uint64_t index, std::size_t field, std::size_t size) {
        return number(sections, static_cast<std::size_t>(index * entry_size) + field, size);
    };
    const std::uint64_t names_size = section(names_index, 0x20, 8);
    if (names_size > (1u << 20)) return {};
    const std::string names = read_at(section(names_index, 0x18, 8), static_cast<std::size_t>(names_size));
    for (std::uint64_t i = 0; i < count && !names.empty(); ++i) {
        const std::uint64_t name = section(i, 0, 4);
        if (name >= names.size() || names.compare(static_cast<std::size_t>(name), 8, std::string(".dynstr\0", 8)) != 0)
            continue;
        const std::uint64_t size = section(i, 0x20, 8);
        if (size == 0 || size > (16u << 20)) return {};
        return read_at(section(i, 0x18, 8), static_cast<std::size_t>(size));
    }
    return {};
}

}  // namespace

std::string PaddedPluginFolder(const std::string& runtime_folder) {
    static const std::string kName = "gstreamer-1.0";
    if (runtime_folder.size() + 1 + kName.size() > kRegistryPathLength) return {};
    return runtime_folder + std::string(kRegistryPathLength - runtime_folder.size() - kName.size(), '/') + kName;
}

std::string RelocatedRegistry(const std::string& shipped, const std::string& plugin_folder) {
    if (plugin_folder.size() != kRegistryPathLength) return {};
    // A plug-in's file name: <padded folder>/libgst<name>.so, a string of its own.
    static const std::string kMark = "//gstreamer-1.0/libgst";
    const std::size_t mark = shipped.find(kMark);
    if (mark == std::string::npos) return {};
    const std::size_t end = mark + kMark.size() - std::string("/libgst").size();
    const std::size_t nul = shipped.rfind('\0', mark);
    const std::size_t begin = nul == std::string::npos ? 0 : nul + 1;
    if (end - begin != kRegistryPathLength || shipped[begin] != '/') return {};
    const std::string old = shipped.substr(begin, end - begin);
    std::string result;
    result.reserve(shipped.size());
    std::size_t from = 0;
    for (std::size_t at = shipped.find(old); at != std::string::npos; at = shipped.find(old, from)) {
        result.append(shipped, from, at - from);
        result += plugin_folder;
        from = at + old.size();
    }
    result.append(shipped, from, std::string::npos);
    return result;
}

std::string ProgramFolder() {
    const std::string program = ProgramFile();
    return program.empty() ? std::string{} : FolderOf(program);
}

std::vector<EnvChange> DiscEnvironmentChanges(const std::string& runtime_folder, const std::string& registry_file,
                                              bool shipped_registry) {
    return {
        // Qt: the carried plug-ins first; a platform theme or style named for
        // the machine's own Qt could be a plug-in built for another Qt and
        // other libraries, so the toolkit's plain theme is used.
        {"QT_PLUGIN_PATH", runtime_folder + "/plugins"},
        {"QT_QPA_PLATFORM_PLUGIN_PATH", std::nullopt},
        {"QT_QPA_PLATFORMTHEME", "generic"},
        {"QT_STYLE_OVERRIDE", std::nullopt},
        {"QT_MEDIA_BACKEND", "gstreamer"},
        // GStreamer: the carried plug-ins and no others, scanned in the
        // player's own process (no helper program to start from the disc),
        // with the registry outside the read-only disc and apart from the
        // machine's own GStreamer registry.
        {"GST_PLUGIN_SYSTEM_PATH_1_0",
         shipped_registry ? PaddedPluginFolder(runtime_folder) : runtime_folder + "/gstreamer-1.0"},
        {"GST_PLUGIN_SYSTEM_PATH", std::nullopt},
        {"GST_PLUGIN_PATH_1_0", std::nullopt},
        {"GST_PLUGIN_PATH", std::nullopt},
        {"GST_PLUGIN_SCANNER_1_0", std::nullopt},
        {"GST_PLUGIN_SCANNER", std::nullopt},
        {"GST_REGISTRY_FORK", "no"},
        {"GST_REGISTRY_1_0", registry_file},
        {"GST_REGISTRY", std::nullopt},
        // The shipped registry is used as it is; a registry of the user's
        // own is brought up to date.
        {"GST_REGISTRY_UPDATE", shipped_registry ? std::optional<std::string>("no") : std::nullopt},
        // GLib: none of the machine's GIO modules (built for its own GLib).
        {"GIO_MODULE_DIR", runtime_folder + "/gio-modules"},
        {"GIO_EXTRA_MODULES", std::nullopt},
    };
}

bool OwnedAndClosed(const std::string& path, bool want_folder) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 022) != 0) return false;
    return want_folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

bool PrivateFolder(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return OwnedAndClosed(path, true);
}

std::string PathKey(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

std::string DiscRegistryFile(const std::string& user_folder, const std::string& runtime_folder) {
    // The runtime's ID as it is written (a hash input only, checked nowhere).
    std::string id(64, '\0');
    std::ifstream file(runtime_folder + "/ID", std::ios::binary);
    file.read(id.data(), static_cast<std::streamsize>(id.size()));
    id.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return user_folder + "/disc-registry-" + PathKey(runtime_folder + '\0' + id) + "." + kArch + ".bin";
}

bool IsPlainPath(const std::string& path) {
    for (std::size_t i = 0; i < path.size();) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 0x20 || c == 0x7f || c == ':') return false;
        if (!DecodeUtf8(path, i)) return false;
    }
    return true;
}

std::string PlainPathTo(const std::string& folder, const std::string& user_folder, const std::string& name) {
    if (IsPlainPath(folder)) return folder;
    if (user_folder.empty() || !IsPlainPath(user_folder)) return {};
    const std::string link = user_folder + "/" + name + "-" + PathKey(folder);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == folder) return link;
    // Made under another name and renamed into place: a player that reads
    // the link meanwhile finds the old one or the new one.
    const std::string part = link + ".part-" + std::to_string(::getpid());
    ::unlink(part.c_str());
    if (::symlink(folder.c_str(), part.c_str()) != 0) return {};
    if (::rename(part.c_str(), link.c_str()) != 0) {
        ::unlink(part.c_str());
        return {};
    }
    return link;
}

std::string PlainPathTo(const std::string& folder, const std::string& name) {
    return PlainPathTo(folder, IsPlainPath(folder) ? std::string{} : UserFolder(), name);
}

std::string RegistryFolder(const UserFolders& user) {
    return user.cache_home.empty() ? std::string{} : user.cache_home + "/lorvane";
}

std::string RegistryFolder() { return RegistryFolder(UserFoldersOfThisUser()); }

int CxxRuntimeLevel(const std::string& library_file) {
    std::ifstream file(library_file, std::ios::binary);
    if (!file) return -1;
    // The version names live in the dynamic string table: only that is read
    // (the file may be on a slow disc); the whole file when it cannot be found.
    std::string bytes = DynamicStrings(file);
    if (bytes.empty()) {
        file.clear();
        file.seekg(0);
        bytes.assign((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    static const std::string kTag = "GLIBCXX_3.4";
    int level = -1;
    for (std::size_t at = bytes.find(kTag); at != std::string::npos; at = bytes.find(kTag, at + 1)) {
        const std::size_t after = at + kTag.size();
        if (after >= bytes.size()) break;
        if (bytes[after] == '\0') {
            level = std::max(level, 0);
            continue;
        }
        if (bytes[after] != '.') continue;
        int n = 0;
        std::size_t i = after + 1;
        const std::size_t digits_from = i;
        while (i < bytes.size() && i - digits_from < 4 && bytes[i] >= '0' && bytes[i] <= '9')
            n = n * 10 + (bytes[i++] - '0');
        if (i > digits_from && i < bytes.size() && bytes[i] == '\0') level = std::max(level, n);
    }
    return level;
}

bool SameElfKind(const std::string& a, const std::string& b) {
    const auto header = [](const std::string& path) {
        std::string bytes(20, '\0');
        std::ifstream file(path, std::ios::binary);
        if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::string{};
        if (bytes.compare(0, 4,
                          "\x7f"
                          "ELF") != 0)
            return std::string{};
        // class (32/64 bit), byte order, and e_machine
        return bytes.substr(4, 2) + bytes.substr(18, 2);
    };
    const std::string ha = header(a);
    return !ha.empty() && ha == header(b);
}

std::string NewerMachineCxxRuntime(const std::string& carried, const std::vector<std::string>& folders) {
    const int carried_level = CxxRuntimeLevel(carried);
    if (carried_level < 0) return {};
    for (const std::string& folder : folders) {
        const std::string candidate = folder + "/libstdc++.so.6";
        if (!SameElfKind(candidate, carried)) continue;
        return CxxRuntimeLevel(candidate) > carried_level ? candidate : std::string{};
    }
    return {};
}

void PrepareDiscEnvironment(char** argv) {
    const std::string program = ProgramFile();
    if (program.empty()) return;
    const std::string runtime = FolderOf(program) == "/" ? "/runtime" : FolderOf(program) + "/runtime";
    if (!IsDirectory(runtime + "/lib")) return;
    // The loaded objects are named with links resolved: so is the folder
    // they are looked for in (a runtime folder may be a link to another).
    const std::string lib_prefix = Canonical(runtime + "/lib") + "/";
    const std::vector<std::string> loaded = LoadedObjects();
    if (std::none_of(loaded.begin(), loaded.end(),
                     [&](const std::string& name) { return StartsWith(name, lib_prefix); }))
        return;  // linked against the machine's libraries: nothing to point elsewhere

    PreferNewerCxxRuntime(argv, loaded, lib_prefix);

    const std::string user_folder = UserFolder();
    // Path lists are split at ':', and Qt reads paths as UTF-8 text: a
    // runtime folder whose path is no plain text is reached through a link.
    const std::string folder = PlainPathTo(runtime, user_folder, "disc-runtime");
    if (folder.empty()) return;
    const std::string registry =
        !user_folder.empty() ? DiscRegistryFile(user_folder, folder) : folder + "/gstreamer-registry." + kArch + ".bin";
    const bool shipped = !user_folder.empty() && PrepareShippedRegistry(folder, registry);
    for (const EnvChange& change : DiscEnvironmentChanges(folder, registry, shipped)) Apply(change);
}

std::vector<std::string> HostEnvironment() {
    std::vector<std::string> result;
    const std::optional<std::string> added = EnvironmentValue(kPreloadedMark);
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        // (set by a disc's autorun.sh for the machine's kept copy of its player)
        if (name == kPreloadedMark || name == "LORVANE_DISC") continue;
        if (std::any_of(SavedValues().begin(), SavedValues().end(),
                        [&](const SavedValue& s) { return s.name == name; }))
            continue;
        if (name == "LD_PRELOAD" && added) {
            std::string value = text.substr(name.size() + 1);
            if (StartsWith(value, *added)) value.erase(0, added->size());
            if (!value.empty() && value.front() == ':') value.erase(0, 1);
            if (!value.empty()) result.push_back("LD_PRELOAD=" + value);
            continue;
        }
        result.push_back(text);
    }
    for (const SavedValue& saved : SavedValues())
        if (saved.value) result.push_back(saved.name + "=" + *saved.value);
    return result;
}

}  // namespace lorvane::disc
