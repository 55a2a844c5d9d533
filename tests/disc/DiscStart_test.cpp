// Runs a program linked like autorun from a scratch "disc" and reads what its
// start-up put in the environment.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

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
    fs::path MakeDisc(const std::string& name, bool with_runtime_lib, bool carry_cxx_runtime) {
        const fs::path disc = root_ / name;
        fs::create_directories(disc);
        fs::copy_file(DISC_START_PROBE, disc / "autorun");
        fs::permissions(disc / "autorun", fs::perms::owner_all);
        if (with_runtime_lib) fs::create_directories(disc / "runtime/lib");
        if (carry_cxx_runtime)
            fs::copy_file(fs::canonical(kMachineCxxRuntime), disc / "runtime/lib/libstdc++.so.6");
        return disc;
    }

    // Runs the player with a home of its own and some of the machine's own
    // Qt and GStreamer settings; returns its lines.
    std::set<std::string> Run(const fs::path& disc) {
        const std::string command = "env -u XDG_CACHE_HOME -u LD_LIBRARY_PATH HOME='" + (root_ / "home").string() +
                                    "' QT_PLUGIN_PATH=/opt/qt/plugins GST_PLUGIN_PATH_1_0=/opt/gst '" +
                                    (disc / "autorun").string() + "'";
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
    EXPECT_TRUE(Has(lines, "GST_REGISTRY_1_0=" + home + "/.cache/lorvane/disc-registry.x86_64.bin"));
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
    const std::string link = (root_ / "home").string() + "/.cache/lorvane/disc-runtime";
    EXPECT_TRUE(Has(lines, "QT_PLUGIN_PATH=" + link + "/plugins"));
    EXPECT_TRUE(Has(lines, "GST_PLUGIN_SYSTEM_PATH_1_0=" + link + "/gstreamer-1.0"));
    EXPECT_EQ(fs::read_symlink(link), disc / "runtime");
}

}  // namespace
