/*
 * Tests the Save Test steps, which RunSaveTestSteps performs on a PublishFixture's story and app
 * folder while reporting captions and copy progress through two callbacks and returning the files
 * it could not write. The checks cover what the test folder holds afterwards, whatever an earlier
 * run left there, and that the story folder and everything outside the test folder stay as they
 * were. Links placed in or instead of the test folder must not lead the clean-up elsewhere. A disk
 * too small for the copies must give one problem, its message and no half-written files.
 */
#include "SaveTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "PublishFixture.h"
#include "PublishPaths.h"
#include "SmallDisk.h"

namespace lorvane {
namespace {

using testing::ExpectedTestFolder;
using testing::PublishFixture;
using testing::ReadBytes;
using testing::SmallDisk;
using testing::Tree;
using testing::WriteBytes;
namespace fs = std::filesystem;

// What one run reported through its callbacks, each list in the order of the calls, plus the
// problems it returned.
struct StepsSeen {
    std::vector<std::string> captions;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    std::vector<FileProblem> problems;
};

// Runs the steps once and collects what they report. Each call works on the fixture's real
// folders, so whatever one call leaves on disk is what the next call finds.
StepsSeen SaveTest(PublishFixture& f) {
    StepsSeen run;
    run.problems = RunSaveTestSteps(
        f.document(), f.app_folder(), [&](const std::string& c) { run.captions.push_back(c); },
        [&](std::uint64_t done, std::uint64_t total) { run.progress.emplace_back(done, total); });
    return run;
}

TEST(SaveTestStepsTest, TestFolderHoldsExactlyWhatThePlayerNeedsAndNoSubfolder) {
    PublishFixture f;
    // Leftovers of an earlier run: a stray picture, an old frame page and a subfolder with a clip.
    // The expected tree has none of them.
    WriteBytes(f.test_folder() / "old-frame.jpg", "from an earlier run");
    WriteBytes(f.test_folder() / "wtpFrame9.HTML", "old page");
    WriteBytes(f.test_folder() / "leftovers/clip.wmv", "old");
    // The stray picture is made read-only, so it must be removed even though it cannot be written.
    fs::permissions(f.test_folder() / "old-frame.jpg", fs::perms::owner_read);
    // Taken before the run, so the story folder can be compared afterwards. Save Test only reads
    // from it.
    const auto story_before = Tree(f.story());

    SaveTest(f);

    // Tree maps each file's name to its bytes, so the test folder must match the expected set of
    // names and contents with nothing extra.
    EXPECT_EQ(Tree(f.test_folder()), ExpectedTestFolder(f.app(), "Trip"));
    EXPECT_EQ(Tree(f.story()), story_before);
}

TEST(SaveTestStepsTest, CaptionsInOrder) {
    PublishFixture f;
    // Two captions have two spaces in a row. They are compared exactly, so those spaces are part
    // of what is expected.
    EXPECT_EQ(SaveTest(f).captions,
              (std::vector<std::string>{"Preparing Presentation", "Preparing Graphic  Files", "Preparing Video  Files",
                                        "Preparing Audio Files", "Running"}));
}

// The last report must be (copied, copied), where copied is the total size of the files now in the
// test folder. For example, files of 10, 20 and 30 bytes give a last report of (60, 60).
TEST(SaveTestStepsTest, ProgressRisesToTheSizeOfEveryCopy) {
    PublishFixture f;
    const StepsSeen run = SaveTest(f);
    std::uint64_t copied = 0;
    // Sums the bytes of every file the run left, including those it wrote.
    for (const auto& [name, bytes] : Tree(f.test_folder())) copied += bytes.size();
    ASSERT_FALSE(run.progress.empty());
    // Every later report keeps that same total, and its done count never goes down.
    EXPECT_EQ(run.progress.back(), std::make_pair(copied, copied));
    for (std::size_t i = 1; i < run.progress.size(); ++i) {
        EXPECT_LE(run.progress[i - 1].first, run.progress[i].first);
        EXPECT_EQ(run.progress[i].second, copied);
    }
}

// Compares the whole fixture root before and after the run, with every path under
// app/DigitalStoriesTest dropped from both maps.
TEST(SaveTestStepsTest, NothingOutsideTheTestFolderChanges) {
    PublishFixture f;
    WriteBytes(f.test_folder() / "leftover.txt", "x");
    const auto before = Tree(f.root());
    SaveTest(f);
    auto after = Tree(f.root());
    // rfind(prefix, 0) == 0 tests whether the path starts with the prefix. erase returns the next
    // iterator, so the loop moves on whether or not it removed an entry.
    for (auto it = after.begin(); it != after.end();)
        it = it->first.rfind("app/DigitalStoriesTest", 0) == 0 ? after.erase(it) : std::next(it);
    auto expected = before;
    for (auto it = expected.begin(); it != expected.end();)
        it = it->first.rfind("app/DigitalStoriesTest", 0) == 0 ? expected.erase(it) : std::next(it);
    EXPECT_EQ(after, expected);
    // The files in the root and in the app folder keep their bytes.
    EXPECT_EQ(ReadBytes(f.root() / "sentinel-above.txt"), "above");
    EXPECT_EQ(ReadBytes(f.app() / "sentinel-beside.txt"), "beside");
}

// The test folder replaced by something that leads elsewhere: what lies
// there must survive the clean-up.
struct GuardCase {
    // Used as the test's name suffix and by PrintTo, so it must be usable in a gtest name.
    std::string name;
    // Builds the link before the run, given the fixture and the folder the link points to.
    std::function<void(const PublishFixture&, const fs::path& elsewhere)> arrange;
};

// Lets gtest print a case by its name.
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class CleanUpGuardTest : public ::testing::TestWithParam<GuardCase> {};

// The files in elsewhere would be lost if the clean-up followed a link into it.
TEST_P(CleanUpGuardTest, DeletesNothingOutsideTheTestFolder) {
    PublishFixture f;
    const fs::path elsewhere = f.root() / "elsewhere";
    WriteBytes(elsewhere / "precious.jpg", "keep me");
    WriteBytes(elsewhere / "deep/precious.wav", "keep me too");
    // The arrangement is made after the precious files exist, so that any link points at real
    // content.
    GetParam().arrange(f, elsewhere);
    const auto before = Tree(elsewhere);
    SaveTest(f);
    // Besides leaving elsewhere unchanged, the run must leave a real folder at the test folder's
    // place and fill it, here checked by its end.jpg.
    EXPECT_EQ(Tree(elsewhere), before);
    EXPECT_FALSE(fs::is_symlink(f.test_folder()));
    EXPECT_EQ(ReadBytes(f.test_folder() / "end.jpg"), "end picture");
}

INSTANTIATE_TEST_SUITE_P(Cases, CleanUpGuardTest,
                         ::testing::Values(GuardCase{"TestFolderIsALink",
                                                     [](const PublishFixture& f, const fs::path& e) {
                                                         // The test folder itself is a link to the folder
                                                         // that must survive.
                                                         fs::create_directory_symlink(e, f.test_folder());
                                                     }},
                                           GuardCase{"TestFolderHoldsALinkToAFolder",
                                                     [](const PublishFixture& f, const fs::path& e) {
                                                         fs::create_directories(f.test_folder());
                                                         // A real test folder holding a link to that folder.
                                                         fs::create_directory_symlink(e, f.test_folder() / "linked");
                                                     }},
                                           GuardCase{"TestFolderHoldsALinkToAFile",
                                                     [](const PublishFixture& f, const fs::path& e) {
                                                         fs::create_directories(f.test_folder());
                                                         // A real test folder holding a link to one precious
                                                         // file, under the file's own name.
                                                         fs::create_symlink(e / "precious.jpg",
                                                                            f.test_folder() / "precious.jpg");
                                                     }}),
                         [](const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

// A full run on a disk with room returns no problems at all.
TEST(SaveTestStepsTest, ACompleteTestFolderHasNoProblems) {
    PublishFixture f;
    EXPECT_TRUE(SaveTest(f).problems.empty());
}

TEST(SaveTestStepsTest, ATestFolderOnAFullDiskSaysWhatWasNotWritten) {
    PublishFixture f;
    SmallDisk disk;
    // Mount returns an empty string when the small disk is in place over the test folder.
    // Otherwise it returns the reason, and the test is skipped.
    if (const std::string why = disk.Mount(f.test_folder(), 1u << 20); !why.empty()) GTEST_SKIP() << why;
    const StepsSeen run = SaveTest(f);
    // Only Lights.wmv is expected to fail, with the system's no-space text as its reason.
    ASSERT_EQ(run.problems.size(), 1u);
    EXPECT_EQ(run.problems[0].path, (f.test_folder() / "Lights.wmv").string());
    EXPECT_EQ(run.problems[0].reason, "No space left on device");
    // The message quotes the folder, says the player was not started, then after a blank line
    // gives each problem as its quoted path, a colon and the reason.
    EXPECT_EQ(IncompleteTestFolderMessage(f.test_folder().string(), run.problems),
              "The test folder \"" + f.test_folder().string() +
                  "\" is not complete, so the test player was not started. These could not be written:\n\n\"" +
                  (f.test_folder() / "Lights.wmv").string() + "\": No space left on device");
    // No name holding ".saving-" may remain, so a write that fails must not leave its partial file
    // behind.
    for (const auto& entry : fs::directory_iterator(f.test_folder()))
        EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();
}

TEST(SaveTestStepsTest, TestPlayerIsProofplayInTheAppFolder) {
    // The player's name is joined onto the folder. A trailing slash does not produce a double
    // slash.
    EXPECT_EQ(TestPlayerPath("/opt/lorvane"), "/opt/lorvane/proofplay");
    EXPECT_EQ(TestPlayerPath("/opt/lorvane/"), "/opt/lorvane/proofplay");
}

}  // namespace
}  // namespace lorvane
