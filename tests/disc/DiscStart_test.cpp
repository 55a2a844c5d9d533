// Runs a program linked like autorun from a scratch "disc" and reads what its
// start-up put in the environment.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "RuntimeCache.h"

namespace {

namespace fs = std::filesystem;

const char* const kMachineCxxRuntime = "/usr/lib/x86_64-linux-gnu/libstdc++.so.6";

class DiscStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kMachineCxxRuntime)) GTEST_SKIP() << "no " << kMachineCxxRuntime;
        root_ = fs::temp_directory_path() / ("lorvane-disc-start-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        root_ = fs::canonical(root_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    // A disc folder with the player and, when asked, a runtime folder that
    // holds the C++ run-time the player links.
    fs::path MakeDisc(const std::string& name, bool with_runtime_lib, bool carry_cxx_runtime,
                      const char* player = DISC_START_PROBE) {
        const fs::path disc = root_ / name;
        fs::create_directories(disc);
        fs::copy_file(player, disc / "autorun");
        fs::permissions(disc / "autorun", fs::perms::owner_all);
        if (with_runtime_lib) fs::create_directories(disc / "runtime/lib");
        if (carry_cxx_runtime) fs::copy_file(fs::canonical(kMachineCxxRuntime), disc / "runtime/lib/libstdc++.so.6");
        return disc;
    }

    // Runs the player with a home of its own and some of the machine's own
    // Qt and GStreamer settings; returns its lines. The start is the command
    // that names the player, run in the folder `in` (the disc's by default).
    std::set<std::string> Run(const fs::path& disc, const std::string& start = {}, const fs::path& in = {}) {
        const std::string program = start.empty() ? "'" + (disc / "autorun").string() + "'" : start;
        const std::string command =
            "cd '" + (in.empty() ? disc : in).string() + "' && env -u XDG_CACHE_HOME -u LD_LIBRARY_PATH HOME='" +
            (root_ / "home").string() +
            "' QT_PLUGIN_PATH=/opt/qt/plugins GST_PLUGIN_PATH_1_0=/opt/gst GST_REGISTRY_UPDATE=yes " + program;
        std::set<std::string> lines;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return lines;
        std::string line;
        for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
            if (c == '\n') {
                lines.insert(line);
                line.clear();
            } else {
                line.push_back(static_cast<char>(c));
            }
        }
        EXPECT_EQ(::pclose(pipe), 0);
        return lines;
    }

    fs::path root_;
};

bool Has(const std::set<std::string>& lines, const std::string& line) { return lines.count(line) != 0; }

// The value the probe wrote for a name (a line break in it written "\n").
std::string ValueOf(const std::set<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines)
        if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    return "(none)";
}

// A path as the probe writes it.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

// A path that Qt and path lists take as it is (here: printable ASCII, no ':').
bool IsPlain(const std::string& path) {
    for (unsigned char c : path)
        if (c < 0x20 || c >= 0x7f || c == ':') return false;
    return !path.empty();
}

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The user's registry copy named by the probe's lines: in the user's folder,
// one for the disc's runtime.
bool IsUsersRegistry(const std::string& value, const std::string& home) {
    const std::string folder = home + "/.cache/lorvane/disc-registry-";
    const std::string ending = ".x86_64.bin";
    return value.rfind(folder, 0) == 0 && value.size() == folder.size() + 16 + ending.size() &&
           value.compare(value.size() - ending.size(), ending.size(), ending) == 0;
}

TEST_F(DiscStartTest, PlayerWithItsRuntimeUsesTheCarriedPlugins) {
    const fs::path disc = MakeDisc("SUMMER", true, true);
    const auto lines = Run(disc);
    const std::string home = (root_ / "home").string();
    EXPECT_TRUE(Has(lines, "QT_PLUGIN_PATH=" + disc.string() + "/runtime/plugins"));
    EXPECT_TRUE(Has(lines, "GST_PLUGIN_SYSTEM_PATH_1_0=" + disc.string() + "/runtime/gstreamer-1.0"));
    EXPECT_TRUE(Has(lines, "GST_PLUGIN_PATH_1_0 unset"));
    EXPECT_TRUE(Has(lines, "GST_REGISTRY_FORK=no"));
    EXPECT_TRUE(Has(lines, "QT_MEDIA_BACKEND=gstreamer"));
    EXPECT_TRUE(Has(lines, "GIO_MODULE_DIR=" + disc.string() + "/runtime/gio-modules"));
    EXPECT_TRUE(IsUsersRegistry(ValueOf(lines, "GST_REGISTRY_1_0"), home)) << ValueOf(lines, "GST_REGISTRY_1_0");
    // The registry's folder is made, and only its user can write there.
    struct stat st {};
    ASSERT_EQ(::stat((home + "/.cache/lorvane").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    // Programs that the player starts get the machine's own settings back.
    EXPECT_TRUE(Has(lines, "host QT_PLUGIN_PATH=/opt/qt/plugins"));
    EXPECT_TRUE(Has(lines, "host GST_PLUGIN_PATH_1_0=/opt/gst"));
    for (const std::string& line : lines) {
        EXPECT_NE(line.rfind("host GST_REGISTRY_FORK=", 0), 0u) << line;
        EXPECT_NE(line.rfind("host GST_PLUGIN_SYSTEM_PATH_1_0=", 0), 0u) << line;
    }
}

// However the disc's player is started (a launcher on a stick whose files
// have no execute bit starts it through the ELF loader), it finds its own
// folder and the runtime beside it.
struct StartCase {
    std::string name;
    std::string start;  // {disc} is the disc's folder
    bool from_parent;   // run in the folder above the disc
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class DiscStartWays : public DiscStartTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(DiscStartWays, FindTheRuntimeBesideThePlayer) {
    const StartCase& c = GetParam();
    const fs::path disc = MakeDisc("STICK", true, true);
    if (c.start.find("ld-linux") != std::string::npos) {
        if (!fs::exists("/lib64/ld-linux-x86-64.so.2")) GTEST_SKIP() << "no /lib64/ld-linux-x86-64.so.2";
        // As on a stick mounted with showexec: the player is no program file.
        fs::permissions(disc / "autorun", fs::perms::owner_read | fs::perms::owner_write);
    }
    std::string start = c.start;
    for (auto at = start.find("{disc}"); at != std::string::npos; at = start.find("{disc}"))
        start.replace(at, 6, disc.string());
    const auto lines = Run(disc, start, c.from_parent ? disc.parent_path() : fs::path{});
    EXPECT_TRUE(Has(lines, "QT_PLUGIN_PATH=" + disc.string() + "/runtime/plugins"));
    EXPECT_TRUE(Has(lines, "GST_PLUGIN_SYSTEM_PATH_1_0=" + disc.string() + "/runtime/gstreamer-1.0"));
    EXPECT_TRUE(IsUsersRegistry(ValueOf(lines, "GST_REGISTRY_1_0"), (root_ / "home").string()))
        << ValueOf(lines, "GST_REGISTRY_1_0");
    EXPECT_TRUE(Has(lines, "host QT_PLUGIN_PATH=/opt/qt/plugins"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiscStartWays,
    ::testing::Values(StartCase{"Directly", "'{disc}/autorun'", false},
                      StartCase{"LoaderWithTheFullPath", "/lib64/ld-linux-x86-64.so.2 '{disc}/autorun'", false},
                      StartCase{"LoaderInTheDiscsFolder", "/lib64/ld-linux-x86-64.so.2 ./autorun", false},
                      StartCase{"LoaderFromTheFolderAbove", "/lib64/ld-linux-x86-64.so.2 ./STICK/autorun", true},
                      StartCase{"LoaderThroughAShell", "sh -c 'exec /lib64/ld-linux-x86-64.so.2 ./autorun'", false}));

// A registry as the runtime folder ships it: the plug-ins' file names with
// the folder it was made in, padded.
std::string ShippedRegistry(const std::string& padded_folder) {
    std::string bytes(
        "\xc0\xde\xf0\x0d"
        "1.3.0",
        9);
    bytes += std::string(3, '\0');
    for (const char* name : {"avi", "libav", "wavparse"})
        bytes += std::string(name) + '\0' + padded_folder + "/libgst" + name + ".so" + '\0' + "\x01\x02";
    return bytes;
}

std::string Padded(const std::string& runtime) {
    return runtime + std::string(1024 - runtime.size() - 13, '/') + "gstreamer-1.0";
}

TEST_F(DiscStartTest, TheShippedRegistryIsCopiedForTheDiscsFolderAndUsedAsItIs) {
    const fs::path disc = MakeDisc("SUMMER", true, true);
    std::ofstream(disc / "runtime/gstreamer-registry.x86_64.bin", std::ios::binary)
        << ShippedRegistry(Padded("/build/app/.runtime.Ab12Cd"));
    const std::string padded = Padded(disc.string() + "/runtime");
    const std::string home = (root_ / "home").string();
    for (int start = 1; start <= 2; ++start) {  // a first start, and a later one
        const auto lines = Run(disc);
        EXPECT_TRUE(Has(lines, "GST_PLUGIN_SYSTEM_PATH_1_0=" + padded)) << start;
        const std::string registry = ValueOf(lines, "GST_REGISTRY_1_0");
        EXPECT_TRUE(IsUsersRegistry(registry, home)) << start << " " << registry;
        EXPECT_TRUE(Has(lines, "GST_REGISTRY_UPDATE=no")) << start;
        // The machine's own value for programs the player starts.
        EXPECT_TRUE(Has(lines, "host GST_REGISTRY_UPDATE=yes")) << start;
        EXPECT_EQ(ReadAll(registry), ShippedRegistry(padded)) << start;
    }
    // The disc itself is left as it was.
    std::ifstream shipped(disc / "runtime/gstreamer-registry.x86_64.bin", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, ShippedRegistry(Padded("/build/app/.runtime.Ab12Cd")));
}

// Two discs played at once (each in its own drive, of two builds): each
// player keeps using the registry copy for its own runtime, never one that
// names the other disc's plug-ins.
TEST_F(DiscStartTest, TwoDiscsPlayedAtOnceHaveARegistryCopyEach) {
    const std::string home = (root_ / "home").string();
    const std::vector<std::pair<std::string, std::string>> discs = {{"DISC-A", "0123456789abcdef0123456789abcdef"},
                                                                    {"DISC-B", "fedcba9876543210fedcba9876543210"}};
    std::vector<std::string> registries;
    for (const auto& [name, id] : discs) {
        const fs::path disc = MakeDisc(name, true, true);
        std::ofstream(disc / "runtime/ID") << id << "\n";
        std::ofstream(disc / "runtime/gstreamer-registry.x86_64.bin", std::ios::binary)
            << ShippedRegistry(Padded("/build/app/.runtime.Ab12Cd"));
        registries.push_back(ValueOf(Run(disc), "GST_REGISTRY_1_0"));
        EXPECT_TRUE(IsUsersRegistry(registries.back(), home)) << registries.back();
    }
    ASSERT_EQ(registries.size(), 2u);
    EXPECT_NE(registries[0], registries[1]);
    // After the second start, the first player's copy still names its own plug-ins.
    for (std::size_t i = 0; i < discs.size(); ++i)
        EXPECT_EQ(ReadAll(registries[i]), ShippedRegistry(Padded((root_ / discs[i].first).string() + "/runtime")))
            << discs[i].first;
}

// LORVANE_DISC is for the machine's kept copy only: a disc's own player,
// given another disc of the same build in it, plays its own disc.
TEST_F(DiscStartTest, TheDiscsOwnPlayerPlaysItsOwnDisc) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    const fs::path disc = MakeDisc("SUMMER", true, true);
    std::ofstream(disc / "runtime/ID") << id << "\n";
    const fs::path other = MakeDisc("WINTER", true, true);
    std::ofstream(other / "runtime/ID") << id << "\n";
    const auto lines = Run(disc, "env LORVANE_DISC='" + other.string() + "' '" + (disc / "autorun").string() + "'");
    EXPECT_TRUE(Has(lines, "program folder=" + disc.string()));
    EXPECT_TRUE(Has(lines, "story folder=" + disc.string())) << ValueOf(lines, "story folder");
}

TEST_F(DiscStartTest, PlayerWithoutRuntimeKeepsTheMachinesSettings) {
    for (const auto& [name, with_lib] : {std::pair{"bare", false}, std::pair{"empty-runtime", true}}) {
        const fs::path disc = MakeDisc(name, with_lib, false);
        const auto lines = Run(disc);
        EXPECT_TRUE(Has(lines, "QT_PLUGIN_PATH=/opt/qt/plugins")) << name;
        EXPECT_TRUE(Has(lines, "GST_PLUGIN_PATH_1_0=/opt/gst")) << name;
        EXPECT_TRUE(Has(lines, "GST_PLUGIN_SYSTEM_PATH_1_0 unset")) << name;
        EXPECT_TRUE(Has(lines, "GST_REGISTRY_FORK unset")) << name;
    }
    EXPECT_FALSE(fs::exists(root_ / "home/.cache/lorvane"));
}

TEST_F(DiscStartTest, ADiscWhosePathHoldsAColonIsReachedThroughALink) {
    const fs::path disc = MakeDisc("Trip: 2024", true, true);
    const auto lines = Run(disc);
    const std::string plugins = ValueOf(lines, "QT_PLUGIN_PATH");
    const std::string link = plugins.substr(0, plugins.rfind('/'));
    EXPECT_EQ(link.rfind((root_ / "home").string() + "/.cache/lorvane/disc-runtime-", 0), 0u) << link;
    EXPECT_EQ(plugins, link + "/plugins");
    EXPECT_TRUE(Has(lines, "GST_PLUGIN_SYSTEM_PATH_1_0=" + link + "/gstreamer-1.0"));
    EXPECT_EQ(fs::read_symlink(link), disc / "runtime");
}

// The disc's launcher, run as a desktop runs it from an inserted medium
// (`sh <root>/autorun.sh`, from elsewhere): the player starts and finds its
// own folder and the libraries it carries, also where the medium gives no
// file an execute bit (a FAT stick mounted with showexec), where the
// launcher starts it through the dynamic loader.
struct LauncherCase {
    const char* name;
    fs::perms player_modes;
};
void PrintTo(const LauncherCase& c, std::ostream* os) { *os << c.name; }
class DiscLauncher : public DiscStartTest, public ::testing::WithParamInterface<LauncherCase> {};

TEST_P(DiscLauncher, StartsThePlayerFromItsOwnFolder) {
    const fs::path disc = MakeDisc("STICK", true, true);
    fs::copy_file(LORVANE_DISC_LAUNCHER, disc / "autorun.sh");
    fs::permissions(disc / "autorun.sh", fs::perms(0644));
    fs::permissions(disc / "autorun", GetParam().player_modes);
    const auto lines = Run(disc, "sh '" + (disc / "autorun.sh").string() + "'", "/");
    EXPECT_TRUE(Has(lines, "program folder=" + disc.string()));
    EXPECT_TRUE(Has(lines, "QT_PLUGIN_PATH=" + disc.string() + "/runtime/plugins"));
    EXPECT_TRUE(Has(lines, "GST_PLUGIN_SYSTEM_PATH_1_0=" + disc.string() + "/runtime/gstreamer-1.0"));
    EXPECT_TRUE(Has(lines, "host QT_PLUGIN_PATH=/opt/qt/plugins"));
}

INSTANTIATE_TEST_SUITE_P(Media, DiscLauncher,
                         ::testing::Values(LauncherCase{"WithExecuteBits", fs::perms(0755)},
                                           LauncherCase{"WithoutExecuteBits", fs::perms(0644)}),
                         [](const ::testing::TestParamInfo<LauncherCase>& info) { return info.param.name; });

// A machine that played the disc once keeps a copy of its player and
// runtime (player/disc/RuntimeCache.h); the launcher starts that copy for the
// disc's story, and the disc's own player when the copy is of another build,
// cannot start, is not whole, or could have been changed by someone else.
struct KeptCopyCase {
    std::string name;
    // Done to the kept copy (and its cache folder) before the launcher runs.
    std::function<void(const fs::path& kept, const fs::path& cache)> arrange;
    bool kept_used;
    bool needs_root = false;  // only root can give a folder to another user
};
void PrintTo(const KeptCopyCase& c, std::ostream* os) { *os << c.name; }

class DiscLauncherKeptCopy : public DiscStartTest, public ::testing::WithParamInterface<KeptCopyCase> {};

void CutShort(const fs::path& file, std::uintmax_t size) { fs::resize_file(file, size); }

TEST_P(DiscLauncherKeptCopy, StartsTheMachinesCopyForTheDiscsStory) {
    const KeptCopyCase& c = GetParam();
    if (c.needs_root && ::getuid() != 0) GTEST_SKIP() << "needs root to give the copy to another user";
    const std::string id = "0123456789abcdef0123456789abcdef";
    const fs::path disc = MakeDisc("STICK", true, true);
    std::ofstream(disc / "runtime/ID") << id << "\n";
    fs::create_directories(disc / "runtime/plugins/platforms");
    std::ofstream(disc / "runtime/plugins/platforms/libqxcb.so") << "the platform plug-in";
    fs::copy_file(LORVANE_DISC_LAUNCHER, disc / "autorun.sh");
    // The copy as the player keeps it after a show's final page.
    const fs::path cache = root_ / "home/.cache/lorvane";
    std::atomic<bool> stop{false};
    ASSERT_EQ(lorvane::disc::KeepRuntime(disc.string(), cache.string(), stop, 0), lorvane::disc::KeepResult::Kept);
    const fs::path kept = lorvane::disc::KeptRuntimeFolder(cache.string(), id);
    fs::permissions(disc / "autorun", fs::perms(0644));  // a FAT stick's showexec
    if (c.arrange) c.arrange(kept, cache);
    const auto lines = Run(disc, "sh '" + (disc / "autorun.sh").string() + "'", "/");
    const fs::path player = c.kept_used ? kept : disc;
    EXPECT_TRUE(Has(lines, "program folder=" + player.string())) << ValueOf(lines, "program folder");
    EXPECT_TRUE(Has(lines, "story folder=" + disc.string()));
    EXPECT_TRUE(Has(lines, "QT_PLUGIN_PATH=" + player.string() + "/runtime/plugins"));
    EXPECT_TRUE(Has(lines, "GST_PLUGIN_SYSTEM_PATH_1_0=" + player.string() + "/runtime/gstreamer-1.0"));
    // Programs the player starts never see the disc's name passed to the copy.
    for (const std::string& line : lines) EXPECT_NE(line.rfind("host LORVANE_DISC=", 0), 0u) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiscLauncherKeptCopy,
    ::testing::Values(
        KeptCopyCase{"SameBuild", nullptr, true},
        KeptCopyCase{"AnotherBuild",
                     [](const fs::path& kept, const fs::path&) {
                         std::ofstream(kept / "runtime/ID") << "fedcba9876543210fedcba9876543210\n";
                     },
                     false},
        KeptCopyCase{"CopyCannotStart",
                     [](const fs::path& kept, const fs::path&) {
                         // as large as the player it replaces, and no program
                         const auto size = fs::file_size(kept / "autorun");
                         std::ofstream(kept / "autorun", std::ios::trunc) << std::string(size, 'x');
                     },
                     false},
        // Someone else could have put the copy there or changed it.
        KeptCopyCase{"CacheFolderWritableByAll",
                     [](const fs::path&, const fs::path& cache) { fs::permissions(cache, fs::perms(0777)); }, false},
        KeptCopyCase{"CacheFolderSharedLikeTmp",
                     [](const fs::path&, const fs::path& cache) { fs::permissions(cache, fs::perms(01777)); }, false},
        KeptCopyCase{"CacheFolderWritableByTheGroup",
                     [](const fs::path&, const fs::path& cache) { fs::permissions(cache, fs::perms(0770)); }, false},
        KeptCopyCase{"CopyWritableByAll",
                     [](const fs::path& kept, const fs::path&) { fs::permissions(kept, fs::perms(0777)); }, false},
        KeptCopyCase{"PlayerWritableByAll",
                     [](const fs::path& kept, const fs::path&) { fs::permissions(kept / "autorun", fs::perms(0777)); },
                     false},
        KeptCopyCase{"CopyOfAnotherUser",
                     [](const fs::path& kept, const fs::path&) {
                         for (const auto& entry : fs::recursive_directory_iterator(kept))
                             ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
                         ASSERT_EQ(::lchown(kept.c_str(), 65534, 65534), 0);
                     },
                     false, true},
        KeptCopyCase{"CacheFolderOfAnotherUser",
                     [](const fs::path&, const fs::path& cache) {
                         ASSERT_EQ(::lchown(cache.c_str(), 65534, 65534), 0);
                     },
                     false, true},
        // Not whole.
        KeptCopyCase{"QtPluginEmptied",
                     [](const fs::path& kept, const fs::path&) {
                         CutShort(kept / "runtime/plugins/platforms/libqxcb.so", 0);
                     },
                     false},
        KeptCopyCase{"LibraryCutShort",
                     [](const fs::path& kept, const fs::path&) {
                         CutShort(kept / "runtime/lib/libstdc++.so.6", 4096);
                     },
                     false},
        KeptCopyCase{"FileRemoved",
                     [](const fs::path& kept, const fs::path&) {
                         fs::remove(kept / "runtime/plugins/platforms/libqxcb.so");
                     },
                     false},
        KeptCopyCase{"FileAdded",
                     [](const fs::path& kept, const fs::path&) {
                         std::ofstream(kept / "runtime/plugins/platforms/libplanted.so") << "planted";
                     },
                     false},
        KeptCopyCase{"LinkInTheCopy",
                     [](const fs::path& kept, const fs::path&) {
                         fs::rename(kept / "runtime/plugins/platforms/libqxcb.so", kept / "runtime/elsewhere.so");
                         fs::create_symlink(kept / "runtime/elsewhere.so",
                                            kept / "runtime/plugins/platforms/libqxcb.so");
                     },
                     false},
        KeptCopyCase{"NoListOfSizes", [](const fs::path& kept, const fs::path&) { fs::remove(kept / "SIZES"); },
                     false}),
    [](const ::testing::TestParamInfo<KeptCopyCase>& info) { return info.param.name; });

// Disc folders are named with any bytes: a line break, a byte that is no
// UTF-8, a ':'. The launcher starts the player in such a folder, the player
// finds its runtime there, and plays the story from a path that the toolkit
// (UTF-8 text, page addresses, GStreamer URIs) takes as it is and that leads
// to the same folder.
struct OddNameCase {
    std::string name;
    std::string folder;
    bool kept = false;  // the machine keeps a copy of the player, which the launcher starts
};
void PrintTo(const OddNameCase& c, std::ostream* os) { *os << c.name; }
class DiscInAnOddlyNamedFolder : public DiscStartTest, public ::testing::WithParamInterface<OddNameCase> {};

TEST_P(DiscInAnOddlyNamedFolder, PlaysItsStory) {
    const fs::path disc = MakeDisc(GetParam().folder, true, true);
    fs::create_directories(disc / "runtime/plugins");
    fs::copy_file(LORVANE_DISC_LAUNCHER, disc / "autorun.sh");
    std::ofstream(disc / "swtp.ini") << "the story";
    fs::path player = disc;
    if (GetParam().kept) {
        const std::string id = "0123456789abcdef0123456789abcdef";
        std::ofstream(disc / "runtime/ID") << id << "\n";
        const std::string cache = (root_ / "home/.cache/lorvane").string();
        std::atomic<bool> stop{false};
        ASSERT_EQ(lorvane::disc::KeepRuntime(disc.string(), cache, stop, 0), lorvane::disc::KeepResult::Kept);
        player = lorvane::disc::KeptRuntimeFolder(cache, id);
    }
    const auto lines = Run(disc, "sh '" + (disc / "autorun.sh").string() + "'", "/");
    EXPECT_TRUE(Has(lines, "program folder=" + Escaped(player.string()))) << ValueOf(lines, "program folder");
    EXPECT_TRUE(Has(lines, "story folder=" + Escaped(disc.string()))) << ValueOf(lines, "story folder");
    const std::string played = ValueOf(lines, "played from");
    EXPECT_TRUE(IsPlain(played)) << played;
    EXPECT_EQ(ReadAll(played + "/swtp.ini"), "the story") << played;
    const std::string plugins = ValueOf(lines, "QT_PLUGIN_PATH");
    EXPECT_TRUE(IsPlain(plugins)) << plugins;
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(plugins, player / "runtime/plugins", ec)) << plugins;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiscInAnOddlyNamedFolder,
    ::testing::Values(OddNameCase{"LineBreakInside", "Summer\n2024"}, OddNameCase{"LineBreakAtTheEnd", "Summer\n"},
                      OddNameCase{"NoUtf8", "Sommer \xff"}, OddNameCase{"Latin1Umlaut", "M\xfcnchen"},
                      OddNameCase{"Colon", "Trip: 2024"}, OddNameCase{"KeptCopyForLineBreakAtTheEnd", "Summer\n", true},
                      OddNameCase{"KeptCopyForNoUtf8", "Sommer \xff", true}),
    [](const ::testing::TestParamInfo<OddNameCase>& info) { return info.param.name; });

TEST_F(DiscStartTest, ThePlayerStartedDirectlyKnowsItsOwnFolder) {
    const fs::path disc = MakeDisc("CDROM", true, true);
    EXPECT_TRUE(Has(Run(disc), "program folder=" + disc.string()));
}

// The end program that a player on a disc starts gets the environment the
// machine gave the player, whatever that was: never the one the player set
// up for the libraries it carries.
struct EndProgramCase {
    std::string name;
    std::string machine_environment;  // "NAME=value ..." for env -i; {home} is the test's home folder
    std::vector<std::string> expected;
};
void PrintTo(const EndProgramCase& c, std::ostream* os) { *os << c.name; }

class EndProgramEnvironment : public DiscStartTest, public ::testing::WithParamInterface<EndProgramCase> {};

TEST_P(EndProgramEnvironment, IsTheMachines) {
    const EndProgramCase& c = GetParam();
    const fs::path disc = MakeDisc("SUMMER", true, true, DISC_END_PROBE);
    // The end program writes what it got to env.txt beside itself.
    const fs::path end_program = disc / "Setup" / "start";
    fs::create_directories(end_program.parent_path());
    std::ofstream(end_program) << "#!/bin/sh\n/usr/bin/env > \"$0.part\" && /bin/mv \"$0.part\" \"$0.env\"\n";
    fs::permissions(end_program, fs::perms::owner_all);
    std::string machine = c.machine_environment;
    if (const auto at = machine.find("{home}"); at != std::string::npos)
        machine.replace(at, 6, (root_ / "home").string());
    const std::string command =
        "env -i " + machine + " '" + (disc / "autorun").string() + "' '" + end_program.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path seen_file = end_program.string() + ".env";
    for (int waited_ms = 0; !fs::exists(seen_file) && waited_ms < 10'000; waited_ms += 20) ::usleep(20'000);
    std::ifstream in(seen_file);
    ASSERT_TRUE(in) << "the end program did not run";
    std::set<std::string> seen;
    for (std::string line; std::getline(in, line);) seen.insert(line);
    for (const std::string& line : c.expected) EXPECT_TRUE(Has(seen, line)) << line;
    for (const std::string& line : seen) {
        const std::string name = line.substr(0, line.find('='));
        if (line.rfind("QT_PLUGIN_PATH=/opt/qt/plugins", 0) == 0) continue;
        for (const char* disc_prefix : {"QT_", "GST_", "GIO_", "LORVANE_DISC"})
            EXPECT_NE(name.rfind(disc_prefix, 0), 0u) << "the player's own setting leaked: " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EndProgramEnvironment,
                         ::testing::Values(EndProgramCase{"EmptyEnvironment", "", {}},
                                           EndProgramCase{"MachineSettings",
                                                          "HOME={home} QT_PLUGIN_PATH=/opt/qt/plugins LANG=C.UTF-8",
                                                          {"QT_PLUGIN_PATH=/opt/qt/plugins", "LANG=C.UTF-8"}}));

}  // namespace
