/*
 * Checks the environment that a disc's player sets up for the Qt and GStreamer run-time it
 * carries: which variables DiscEnvironmentChanges sets or takes out, where the user's registry
 * copy goes, how a shipped registry's padded plug-in folder is rewritten for the disc's folder,
 * and how the C++ run-time level and ELF kind of a library decide between the carried libstdc++
 * and the machine's. Fake libraries are built from this program's own ELF header plus version
 * strings and written into scratch folders that are removed afterwards. The last test runs
 * PrepareDiscEnvironment itself on this program.
 */
#include "DiscEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ScopedEnvironment.h"

namespace lorvane::disc {
namespace {

namespace fs = std::filesystem;
using lorvane::testing::ScopedEnvironment;

// When a name appears twice, the later change wins. A change whose value is empty takes the
// variable out.
std::map<std::string, std::optional<std::string>> AsMap(const std::vector<EnvChange>& changes) {
    std::map<std::string, std::optional<std::string>> map;
    for (const EnvChange& change : changes) map[change.name] = change.value;
    return map;
}

// A fresh temporary folder for each instance, removed with everything in it when the instance
// goes.
class ScratchFolder {
public:
    ScratchFolder() {
        // The process id keeps test processes running side by side apart; the counter keeps
        // successive folders within one process apart.
        path_ = fs::temp_directory_path() /
                ("lorvane-disc-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed before the next statement reads
    // it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The ELF header of a real library of this machine, so that a made-up run-time
// is of the same kind as the test program's own.
std::string ElfHeaderOfThisMachine() {
    std::ifstream file("/proc/self/exe", std::ios::binary);
    // 64 bytes is the size of a 64-bit ELF header.
    std::string header(64, '\0');
    file.read(header.data(), static_cast<std::streamsize>(header.size()));
    return header;
}

// A file of this machine's ELF kind whose highest GLIBCXX_3.4.n string is n = highest.
std::string FakeCxxRuntime(int highest) {
    std::string bytes = ElfHeaderOfThisMachine();
    bytes += std::string("GLIBCXX_3.4") + '\0';
    for (int n = 1; n <= highest; ++n) bytes += "GLIBCXX_3.4." + std::to_string(n) + '\0';
    // These strings share the GLIBCXX or CXXABI prefix but are no 3.4.n level, so the level read
    // must not count them.
    bytes += std::string("GLIBCXX_TUNABLES") + '\0' + "CXXABI_1.3.13" + '\0';
    return bytes;
}

TEST(DiscEnvironmentTest, PointsQtAndGStreamerAtTheCarriedPluginsOnly) {
    const auto env = AsMap(DiscEnvironmentChanges("/media/user/SUMMER/runtime", "/home/user/.cache/lorvane/r.bin"));
    EXPECT_EQ(env.at("QT_PLUGIN_PATH"), "/media/user/SUMMER/runtime/plugins");
    EXPECT_EQ(env.at("GST_PLUGIN_SYSTEM_PATH_1_0"), "/media/user/SUMMER/runtime/gstreamer-1.0");
    EXPECT_EQ(env.at("GST_REGISTRY_1_0"), "/home/user/.cache/lorvane/r.bin");
    EXPECT_EQ(env.at("GST_REGISTRY_FORK"), "no");
    EXPECT_EQ(env.at("QT_MEDIA_BACKEND"), "gstreamer");
    // Only the plug-in folders and the registry depend on the arguments; the rest are fixed
    // values.
    EXPECT_EQ(env.at("QT_QPA_PLATFORMTHEME"), "generic");
    // The machine's own plug-in folders and helpers are taken out of the way.
    for (const char* name : {"QT_QPA_PLATFORM_PLUGIN_PATH", "QT_STYLE_OVERRIDE", "GST_PLUGIN_PATH_1_0",
                             "GST_PLUGIN_PATH", "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SCANNER_1_0",
                             "GST_PLUGIN_SCANNER", "GST_REGISTRY", "GIO_EXTRA_MODULES"}) {
        // A name that is present with no value means the machine's own setting is removed, not
        // left as it was.
        ASSERT_TRUE(env.count(name)) << name;
        EXPECT_FALSE(env.at(name).has_value()) << name;
    }
}

TEST(DiscEnvironmentTest, EveryPathIsAbsoluteAndOneEntry) {
    for (const EnvChange& change : DiscEnvironmentChanges("/media/cdrom/runtime", "/tmp/lorvane-0/r.bin")) {
        // Values with no '/' are words such as "no" or "gstreamer", not paths.
        if (!change.value || change.value->find('/') == std::string::npos) continue;
        EXPECT_EQ(change.value->front(), '/') << change.name;
        // A ':' would split the value into two entries of a path list.
        EXPECT_EQ(change.value->find(':'), std::string::npos) << change.name;
        EXPECT_EQ(change.value->find("/./"), std::string::npos) << change.name;
    }
}

// The lookup reads from the local map, so each case below only changes vars.
TEST(DiscEnvironmentTest, RegistryLivesInTheUsersCacheFolder) {
    std::map<std::string, std::string> vars;
    const EnvLookup env = [&](const std::string& name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
    const auto folder = [&env] { return RegistryFolder(UserFoldersOf(env, {})); };
    vars = {{"XDG_CACHE_HOME", "/home/ann/.cachedir"}, {"HOME", "/home/ann"}};
    EXPECT_EQ(folder(), "/home/ann/.cachedir/lorvane");
    // Since the relative XDG_CACHE_HOME is passed over, HOME's own .cache is used.
    vars = {{"XDG_CACHE_HOME", "cache"}, {"HOME", "/home/ann"}};  // a relative one counts for nothing
    EXPECT_EQ(folder(), "/home/ann/.cache/lorvane");
    vars = {{"HOME", "."}};
    // A HOME of ".", of "/" or none at all gives no folder, and so no registry path.
    EXPECT_EQ(folder(), "");
    vars = {{"HOME", "/"}};
    EXPECT_EQ(folder(), "");
    vars = {};
    EXPECT_EQ(folder(), "");
}

TEST(DiscEnvironmentTest, WithTheShippedRegistryGStreamerTakesItAsItIs) {
    const std::string runtime = "/media/user/SUMMER/runtime";
    // The third argument says a registry is shipped; the plug-in path is then the padded folder,
    // so the paths recorded in the registry match it.
    const auto env = AsMap(DiscEnvironmentChanges(runtime, "/home/user/.cache/lorvane/r.bin", true));
    EXPECT_EQ(env.at("GST_PLUGIN_SYSTEM_PATH_1_0"), PaddedPluginFolder(runtime));
    EXPECT_EQ(env.at("GST_REGISTRY_1_0"), "/home/user/.cache/lorvane/r.bin");
    EXPECT_EQ(env.at("GST_REGISTRY_UPDATE"), "no");
    // A registry of the user's own is brought up to date, whatever the machine says.
    const auto own = AsMap(DiscEnvironmentChanges(runtime, "/home/user/.cache/lorvane/r.bin", false));
    ASSERT_TRUE(own.count("GST_REGISTRY_UPDATE"));
    EXPECT_FALSE(own.at("GST_REGISTRY_UPDATE").has_value());
}

// Worked numbers with L = kRegistryPathLength: the padded path is the folder, a run of slashes,
// and "gstreamer-1.0", L characters in all.
TEST(DiscEnvironmentTest, PaddedPluginFolderIsTheSameFolderAtAFixedLength) {
    ScratchFolder scratch;
    fs::create_directories(scratch.path() / "runtime/gstreamer-1.0");
    WriteFile(scratch.path() / "runtime/gstreamer-1.0/libgstavi.so", "plug-in");
    const std::string padded = PaddedPluginFolder((scratch.path() / "runtime").string());
    ASSERT_EQ(padded.size(), kRegistryPathLength);
    EXPECT_EQ(padded.rfind((scratch.path() / "runtime").string() + "//", 0), 0u);
    EXPECT_EQ(padded.substr(padded.size() - 15), "//gstreamer-1.0");
    EXPECT_EQ(fs::canonical(padded + "/libgstavi.so"),
              fs::canonical(scratch.path() / "runtime/gstreamer-1.0/libgstavi.so"));
    // A folder too long for the padded path has none.
    EXPECT_EQ(PaddedPluginFolder("/" + std::string(kRegistryPathLength - 14, 'a')), "");
    // A folder of 1 + (L - 16) = L - 15 characters fits exactly: L - 15 plus "//gstreamer-1.0"
    // (15) is L. The folder of L - 13 characters above leaves no room for the two slashes.
    EXPECT_EQ(PaddedPluginFolder("/" + std::string(kRegistryPathLength - 16, 'a')).size(), kRegistryPathLength);
}

// A registry as laid out: strings of the plug-ins' file names among other bytes.
std::string ShippedRegistry(const std::string& padded) {
    // Only the library path strings hold the folder; the bytes around them stay fixed, so
    // relocation has to change those strings alone.
    std::string bytes(
        "\xc0\xde\xf0\x0d"
        "1.3.0",
        9);
    bytes += std::string(3, '\0');
    for (const char* name : {"avi", "libav", "wavparse"}) {
        bytes += std::string("plug-in ") + name + '\0';
        bytes += padded + "/libgst" + name + ".so" + '\0';
        bytes += std::string("\x01\x00\x00\x00\x2a", 5);
    }
    return bytes;
}

struct RelocationCase {
    std::string name;
    std::string built_for;  // the runtime folder the registry was made for
    std::string disc;       // the runtime folder on the disc
};
// Lets the test output name a case by its name.
void PrintTo(const RelocationCase& c, std::ostream* os) { *os << c.name; }

class RegistryRelocation : public ::testing::TestWithParam<RelocationCase> {};

TEST_P(RegistryRelocation, NamesEveryPlugInInTheDiscsFolder) {
    const RelocationCase& c = GetParam();
    // Both paddings have the same length, so the relocated registry can match the shipped one byte
    // for byte apart from the folder.
    const std::string shipped = ShippedRegistry(PaddedPluginFolder(c.built_for));
    const std::string disc_folder = PaddedPluginFolder(c.disc);
    const std::string relocated = RelocatedRegistry(shipped, disc_folder);
    // The same bytes but for the folder: every other offset stays.
    EXPECT_EQ(relocated, ShippedRegistry(disc_folder));
    EXPECT_EQ(relocated.size(), shipped.size());
    // For the same folder, the old padded path is the new one, so its absence cannot be checked.
    if (c.built_for != c.disc) {
        EXPECT_EQ(relocated.find(PaddedPluginFolder(c.built_for)), std::string::npos);
    }
}

// The three cases cover a disc folder longer than the build folder, a shorter one, and the same
// one.
INSTANTIATE_TEST_SUITE_P(
    Table, RegistryRelocation,
    ::testing::Values(RelocationCase{"LongerFolder", "/build/app/runtime", "/media/viewer/Every Kind of Story/runtime"},
                      RelocationCase{"ShorterFolder", "/work/lorvane/build/app/.runtime.Xy12ab", "/cdrom/runtime"},
                      RelocationCase{"SameFolder", "/media/cdrom/runtime", "/media/cdrom/runtime"}));

TEST(DiscEnvironmentTest, ARegistryWithoutAPaddedPathIsNotRelocated) {
    const std::string padded = PaddedPluginFolder("/media/cdrom/runtime");
    // Made with the plug-ins in their plain folder: nothing to put in its place.
    EXPECT_EQ(RelocatedRegistry(ShippedRegistry("/usr/lib/x86_64-linux-gnu/gstreamer-1.0"), padded), "");
    EXPECT_EQ(RelocatedRegistry("", padded), "");
    // The folder to put in must be as long as the one it replaces.
    EXPECT_EQ(RelocatedRegistry(ShippedRegistry(padded), "/media/cdrom/runtime/gstreamer-1.0"), "");
}

TEST(DiscEnvironmentTest, ReadsTheLevelOfACxxRuntime) {
    ScratchFolder scratch;
    WriteFile(scratch.path() / "a.so", FakeCxxRuntime(30));
    WriteFile(scratch.path() / "b.so", FakeCxxRuntime(32));
    // The characters after "GLIBCXX_3.4" are no ".n" level, so no level is found.
    WriteFile(scratch.path() / "none.so", ElfHeaderOfThisMachine() + "GLIBCXX_3.4x");
    EXPECT_EQ(CxxRuntimeLevel((scratch.path() / "a.so").string()), 30);
    EXPECT_EQ(CxxRuntimeLevel((scratch.path() / "b.so").string()), 32);
    // Both a file with no level and a missing file give -1.
    EXPECT_EQ(CxxRuntimeLevel((scratch.path() / "none.so").string()), -1);
    EXPECT_EQ(CxxRuntimeLevel((scratch.path() / "missing.so").string()), -1);
}

TEST(DiscEnvironmentTest, ReadsTheLevelOfThisMachinesCxxRuntime) {
    // Debian 12's GCC 12 run-time defines GLIBCXX_3.4.30.
    const std::string machine = "/usr/lib/x86_64-linux-gnu/libstdc++.so.6";
    // The test is skipped where the machine has no library at that path.
    if (!fs::exists(machine)) GTEST_SKIP() << "no " << machine;
    EXPECT_GE(CxxRuntimeLevel(machine), 30);
    EXPECT_TRUE(SameElfKind(machine, "/proc/self/exe"));
}

TEST(DiscEnvironmentTest, ElfKindsDifferFromOtherFiles) {
    ScratchFolder scratch;
    WriteFile(scratch.path() / "text.so", "not a library at all, just text");
    std::string other_class = ElfHeaderOfThisMachine();
    // Byte 4 of an ELF header is its class; flipping 1 and 2 makes the other word size while every
    // other byte stays the same.
    other_class[4] = other_class[4] == 2 ? 1 : 2;  // 32 against 64 bit
    WriteFile(scratch.path() / "other.so", other_class);
    EXPECT_FALSE(SameElfKind((scratch.path() / "text.so").string(), "/proc/self/exe"));
    EXPECT_FALSE(SameElfKind((scratch.path() / "other.so").string(), "/proc/self/exe"));
    // Plain text, another class and a missing file all count as a different kind.
    EXPECT_FALSE(SameElfKind((scratch.path() / "missing.so").string(), "/proc/self/exe"));
}

// The carried library is at level 30; the machine folders hold 32, 30, 28 and a library of the
// other class.
TEST(DiscEnvironmentTest, PrefersTheMachinesCxxRuntimeOnlyWhenNewer) {
    ScratchFolder scratch;
    const fs::path carried = scratch.path() / "disc/runtime/lib/libstdc++.so.6";
    WriteFile(carried, FakeCxxRuntime(30));
    WriteFile(scratch.path() / "newer/libstdc++.so.6", FakeCxxRuntime(32));
    WriteFile(scratch.path() / "same/libstdc++.so.6", FakeCxxRuntime(30));
    WriteFile(scratch.path() / "older/libstdc++.so.6", FakeCxxRuntime(28));
    std::string other_class = FakeCxxRuntime(33);
    other_class[4] = other_class[4] == 2 ? 1 : 2;
    WriteFile(scratch.path() / "lib32/libstdc++.so.6", other_class);
    const auto folder = [&](const char* name) { return (scratch.path() / name).string(); };

    // The empty folder has no library and is passed over.
    EXPECT_EQ(NewerMachineCxxRuntime(carried.string(), {folder("empty"), folder("newer")}),
              folder("newer") + "/libstdc++.so.6");
    // A machine library at the same level as the carried one, or lower, is not preferred: the
    // result is empty.
    EXPECT_EQ(NewerMachineCxxRuntime(carried.string(), {folder("same")}), "");
    EXPECT_EQ(NewerMachineCxxRuntime(carried.string(), {folder("older")}), "");
    // A library of another kind is passed over; the first fitting one decides.
    EXPECT_EQ(NewerMachineCxxRuntime(carried.string(), {folder("lib32"), folder("older"), folder("newer")}), "");
    EXPECT_EQ(NewerMachineCxxRuntime(carried.string(), {folder("lib32"), folder("newer")}),
              folder("newer") + "/libstdc++.so.6");
    // With no carried library to compare against, none is preferred.
    EXPECT_EQ(NewerMachineCxxRuntime(folder("missing"), {folder("newer")}), "");
}

TEST(DiscEnvironmentTest, ChangesNothingForAProgramLinkedToTheMachinesLibraries) {
    // This test program has no runtime folder beside it and its libraries
    // come from the machine: the environment stays as it was.
    const ScopedEnvironment plugins("QT_PLUGIN_PATH", "/opt/own/plugins");
    // One variable has a value and the other none, so a change to either would show in the checks
    // below.
    const ScopedEnvironment no_system_plugins("GST_PLUGIN_SYSTEM_PATH_1_0", std::nullopt);
    std::vector<std::string> before = HostEnvironment();
    char name[] = "disc_tests";
    // A bare program name with no folder, so no runtime folder can be found beside it.
    char* argv[] = {name, nullptr};
    PrepareDiscEnvironment(argv);
    EXPECT_STREQ(std::getenv("QT_PLUGIN_PATH"), "/opt/own/plugins");
    EXPECT_EQ(std::getenv("GST_PLUGIN_SYSTEM_PATH_1_0"), nullptr);
    EXPECT_EQ(std::getenv("GST_REGISTRY_FORK"), nullptr);
    std::vector<std::string> after = HostEnvironment();
    // Sorting compares only what the environment holds, not the order of its entries.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace lorvane::disc
