// Starting a program: one path, no shell, and the environment the caller
// chose for it, read back from what the started program found.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "QtServices.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using lorvane::testing::ReadBytes;
using lorvane::testing::ScopedEnvironment;
using lorvane::testing::TempFolder;
using lorvane::testing::WriteBytes;

// A program that writes the environment it got to env.txt beside itself.
fs::path EnvironmentWriter(const TempFolder& folder) {
    const fs::path program = folder / "end program";
    // Commands by their full paths: an empty environment has no PATH.
    WriteBytes(program, "#!/bin/sh\n/usr/bin/env > \"$0.part\" && /bin/mv \"$0.part\" \"${0%/*}/env.txt\"\n");
    ::chmod(program.c_str(), 0755);
    return program;
}

// The lines the program wrote, once it has written them (a few seconds at most).
std::vector<std::string> EnvironmentSeen(const TempFolder& folder) {
    QElapsedTimer waited;
    waited.start();
    while (!fs::exists(folder / "env.txt") && waited.elapsed() < 10'000) QThread::msleep(20);
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(folder / "env.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct EnvironmentCase {
    std::string name;
    std::optional<std::vector<std::string>> given;  // none: the caller's own
    std::vector<std::string> expected;              // lines the program must see
    bool sees_callers_own;
};
void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

class StartedProgramEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(StartedProgramEnvironment, IsTheOneGiven) {
    const EnvironmentCase& c = GetParam();
    const ScopedEnvironment callers_own("LORVANE_CALLERS_OWN", "disc");
    TempFolder folder;
    const fs::path program = EnvironmentWriter(folder);
    std::unique_ptr<QtProgramStarter> starter =
        c.given ? std::make_unique<QtProgramStarter>(*c.given) : std::make_unique<QtProgramStarter>();
    ASSERT_TRUE(starter->Start(program.string()));
    const std::vector<std::string> seen = EnvironmentSeen(folder);
    ASSERT_FALSE(seen.empty()) << "the program did not run";
    for (const std::string& line : c.expected) EXPECT_TRUE(Has(seen, line)) << line;
    EXPECT_EQ(Has(seen, "LORVANE_CALLERS_OWN=disc"), c.sees_callers_own);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartedProgramEnvironment,
    ::testing::Values(EnvironmentCase{"CallersOwn", std::nullopt, {"LORVANE_CALLERS_OWN=disc"}, true},
                      EnvironmentCase{"Given",
                                      std::vector<std::string>{"HOME=/home/ann", "QT_PLUGIN_PATH=/opt/qt/plugins"},
                                      {"HOME=/home/ann", "QT_PLUGIN_PATH=/opt/qt/plugins"},
                                      false},
                      // A machine that gave the player no variables at all: the program
                      // gets none either, never the caller's.
                      EnvironmentCase{"GivenEmpty", std::vector<std::string>{}, {}, false}));

TEST(QtProgramStarter, APathWithBlanksAndQuotesIsOneProgram) {
    TempFolder folder;
    const fs::path program = EnvironmentWriter(folder);
    const fs::path odd = folder / "it's \"odd\"; true";
    fs::rename(program, odd);
    QtProgramStarter starter(std::vector<std::string>{"PATH=/usr/bin:/bin"});
    ASSERT_TRUE(starter.Start(odd.string()));
    EXPECT_TRUE(Has(EnvironmentSeen(folder), "PATH=/usr/bin:/bin"));
    EXPECT_FALSE(starter.Start((folder / "missing").string()));
}

}  // namespace
}  // namespace lorvane
