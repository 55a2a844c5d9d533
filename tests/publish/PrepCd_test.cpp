#include "PrepCd.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "PublishFixture.h"
#include "ScriptedServices.h"

namespace lorvane {
namespace {

using testing::LostOrChanged;
using testing::PublishFixture;
using testing::ReadBytes;
using testing::Tree;
using testing::WriteBytes;
namespace fs = std::filesystem;

struct StepsSeen {
    std::vector<std::string> captions;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    PrepCdResult result;
};

StepsSeen PrepCd(PublishFixture& f) {
    StepsSeen run;
    run.result = RunPrepCdSteps(
        f.document(), f.app_folder(), FixedScreen(96), [&](const std::string& c) { run.captions.push_back(c); },
        [&](std::uint64_t done, std::uint64_t total) { run.progress.emplace_back(done, total); });
    return run;
}

std::string PageBytes(const FramePage& page, const fs::path& scratch) {
    WriteFramePage(page, scratch.string());
    return ReadBytes(scratch);
}

TEST(PrepCdStepsTest, TheRuntimeFolderIsReplacedWholeOnEveryRun) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/lib/libQt6Core.so.6", "core library");
    WriteBytes(f.app() / "runtime/plugins/platforms/libqoffscreen.so", "platform plug-in");
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    fs::permissions(f.app() / "runtime/lib/libQt6Core.so.6", fs::perms(0755));
    // A runtime of an earlier run, with a file the new one no longer carries.
    WriteBytes(f.burn() / "runtime/lib/libOld.so", "old library");
    WriteBytes(f.burn() / "runtime/plugins/platforms/libqoffscreen.so", "old plug-in");

    PrepCd(f);

    std::map<std::string, std::string> runtime;
    for (const auto& [name, bytes] : Tree(f.burn()))
        if (name.rfind("runtime/", 0) == 0) runtime[name] = bytes;
    const std::map<std::string, std::string> expected = {
        {"runtime/", ""},
        {"runtime/CONTENTS.txt", "list"},
        {"runtime/lib/", ""},
        {"runtime/lib/libQt6Core.so.6", "core library"},
        {"runtime/plugins/", ""},
        {"runtime/plugins/platforms/", ""},
        {"runtime/plugins/platforms/libqoffscreen.so", "platform plug-in"},
    };
    EXPECT_EQ(runtime, expected);
    EXPECT_EQ(fs::status(f.burn() / "runtime/lib/libQt6Core.so.6").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
}

TEST(PrepCdStepsTest, ARuntimeLinkInTheBurnFolderIsRemovedNotFollowed) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    WriteBytes(f.root() / "elsewhere/keep.so", "not the disc's");
    fs::create_directories(f.burn());
    fs::create_directory_symlink(f.root() / "elsewhere", f.burn() / "runtime");

    PrepCd(f);

    EXPECT_EQ(ReadBytes(f.root() / "elsewhere/keep.so"), "not the disc's");
    EXPECT_FALSE(fs::is_symlink(f.burn() / "runtime"));
    EXPECT_EQ(ReadBytes(f.burn() / "runtime/CONTENTS.txt"), "list");
}

TEST(PrepCdStepsTest, BurnFolderHoldsExactlyTheDiscTree) {
    PublishFixture f;
    // Leftovers of an earlier run, one of them read-only, and a subfolder of the user's.
    WriteBytes(f.burn() / "wtpFrame9.HTML", "page of a removed frame");
    WriteBytes(f.burn() / "AUTORUN.exe", "old");
    WriteBytes(f.burn() / "lorvane/Old.wmv", "old clip");
    WriteBytes(f.burn() / "lorvane/Gone.jpg", "old picture");
    fs::permissions(f.burn() / "lorvane/Gone.jpg", fs::perms::owner_read);
    WriteBytes(f.burn() / "extras/readme.txt", "the user's own");

    const StepsSeen run = PrepCd(f);

    const auto s = f.story();
    const FixedScreen screen(96);
    const fs::path scratch = f.root() / "page.HTML";
    const std::map<std::string, std::string> expected = {
        {"autorun", "#!/bin/sh\nexit 0\n"},
        {"AUTORUN.INF", "[autorun]\r\nopen=autorun\r\n"},
        {"end.jpg", "end picture"},
        {"fw.html", "final page of the disc\r\n"},
        {"swtp.ini", ReadBytes(s / "swtpinst/swtp.ini")},
        {"wtpFrame1.HTML", PageBytes(BuildStillImagePage(f.document().frame(1), screen), scratch)},
        {"wtpFrame2.HTML", PageBytes(BuildBackgroundPage(f.document().frame(2), screen), scratch)},
        {"wtpFrame3.HTML", PageBytes(BuildVideoPage(f.document().frame(3), screen), scratch)},
        {"extras/", ""},
        {"extras/readme.txt", "the user's own"},
        {"lorvane/", ""},
        {"lorvane/V001BG1024.jpg", "background 1"},
        {"lorvane/V002BG1024.jpg", "background 2"},
        {"lorvane/V003BG1024.jpg", "background 3"},
        {"lorvane/V001BG800.jpg", "small background 1"},
        {"lorvane/V002BG800.jpg", "small background 2"},
        {"lorvane/V003BG800.jpg", "small background 3"},
        {"lorvane/Rings.jpg", "front picture"},
        {"lorvane/Lights.wmv", std::string(3u << 20, 'v')},
        {"lorvane/Countdown.avi", "avi clip"},
        {"lorvane/a.wav", "sound a"},
        {"lorvane/LOUD.WAV", "sound b"},
        {"lorvane/song.mp3", "not a wave"},
    };
    EXPECT_EQ(Tree(f.burn()), expected);
    EXPECT_EQ(run.result.pages.pages_written, 3);
    EXPECT_EQ(run.result.pages.stopped_at_frame, 0);
    // The player stays runnable on the disc.
    EXPECT_NE(fs::status(f.burn() / "autorun").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_NE(fs::status(f.burn() / "autorun").permissions() & fs::perms::others_exec, fs::perms::none);
}

TEST(PrepCdStepsTest, CaptionsInOrderAndTheCompletionCaption) {
    PublishFixture f("Summer");
    const StepsSeen run = PrepCd(f);
    EXPECT_EQ(run.captions,
              (std::vector<std::string>{"Creating Autorun Script", "Gathering Audio Clips", "Gathering Pictures",
                                        "Creating Configuration", "Gathering  Videos", "Creating Frames"}));
    EXPECT_EQ(run.result.completion_caption,
              "CD files created at: " + f.app_folder() + "/DigitalStories/Summer/BurnFolder");
}

TEST(PrepCdStepsTest, ProgressRisesToTheSizeOfEveryCopy) {
    PublishFixture f;
    const StepsSeen run = PrepCd(f);
    std::uint64_t copied = 0;
    for (const auto& [name, bytes] : Tree(f.burn()))
        if (name.rfind("wtpFrame", 0) != 0) copied += bytes.size();
    ASSERT_FALSE(run.progress.empty());
    EXPECT_EQ(run.progress.back(), std::make_pair(copied, copied));
    for (std::size_t i = 1; i < run.progress.size(); ++i) EXPECT_LE(run.progress[i - 1].first, run.progress[i].first);
}

TEST(PrepCdStepsTest, MissingSupportFilesAreLeftOutAndTheRunEnds) {
    PublishFixture f;
    fs::remove(f.app() / "AUTORUN.INF");
    fs::remove(f.app() / "autorun");
    const StepsSeen run = PrepCd(f);
    EXPECT_FALSE(fs::exists(f.burn() / "AUTORUN.INF"));
    EXPECT_FALSE(fs::exists(f.burn() / "autorun"));
    EXPECT_EQ(ReadBytes(f.burn() / "fw.html"), "final page of the disc\r\n");
    EXPECT_EQ(run.captions.back(), "Creating Frames");
    EXPECT_EQ(run.result.completion_caption,
              "CD files created at: " + f.app_folder() + "/DigitalStories/Trip/BurnFolder");
}

TEST(PrepCdStepsTest, PagesComeFromTheStoryInMemoryAndTheStoryFileFromTheLastSave) {
    PublishFixture f;
    const std::string saved = ReadBytes(f.story() / "swtpinst/swtp.ini");
    f.document().frame(2).Kind = 2;
    f.document().frame(2).PictureFile = "Rings.jpg";
    PrepCd(f);
    EXPECT_EQ(ReadBytes(f.burn() / "swtp.ini"), saved);
    EXPECT_NE(ReadBytes(f.burn() / "wtpFrame2.HTML").find(R"(<img src="\lorvane\Rings.jpg")"), std::string::npos);
}

// Folders that lead out of the story: nothing there may be deleted.
struct GuardCase {
    std::string name;
    std::string title;
    std::function<void(const PublishFixture&, const fs::path& elsewhere)> arrange;
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class ForcedDeletionTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(ForcedDeletionTest, DeletesOnlyInTheBurnFolderAndItsMediaFolder) {
    const GuardCase& c = GetParam();
    PublishFixture f(c.title);
    const fs::path elsewhere = f.root() / "elsewhere";
    WriteBytes(elsewhere / "precious.jpg", "keep me");
    WriteBytes(elsewhere / "lorvane/precious.wav", "keep me too");
    if (c.arrange) c.arrange(f, elsewhere);
    const auto elsewhere_before = Tree(elsewhere);
    const auto stories_before = Tree(f.app() / "DigitalStories");
    PrepCd(f);
    // A linked folder may receive the copies, but loses nothing.
    EXPECT_EQ(LostOrChanged(elsewhere_before, Tree(elsewhere)), std::vector<std::string>{});
    // Beside and above the burn folder: nothing lost or changed.
    auto kept_before = stories_before;
    const std::string burn_prefix = fs::relative(f.burn(), f.app() / "DigitalStories").string() + "/";
    std::erase_if(kept_before, [&](const auto& entry) {
        return entry.first.rfind(burn_prefix, 0) == 0 && entry.first != burn_prefix &&
               entry.first != burn_prefix + "lorvane/";
    });
    EXPECT_EQ(LostOrChanged(kept_before, Tree(f.app() / "DigitalStories")), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(f.root() / "sentinel-above.txt"), "above");
    EXPECT_EQ(ReadBytes(f.app() / "sentinel-beside.txt"), "beside");
    EXPECT_EQ(ReadBytes(f.app() / "DigitalStories/sentinel-stories.txt"), "stories");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForcedDeletionTest,
    ::testing::Values(
        GuardCase{"PlainStory", "Trip", {}},
        GuardCase{"MediaFolderIsALink", "Trip",
                  [](const PublishFixture& f, const fs::path& e) {
                      fs::remove_all(f.burn() / "lorvane");
                      fs::create_directory_symlink(e / "lorvane", f.burn() / "lorvane");
                  }},
        GuardCase{"BurnFolderIsALink", "Trip",
                  [](const PublishFixture& f, const fs::path& e) {
                      fs::remove_all(f.burn());
                      fs::create_directory_symlink(e, f.burn());
                  }},
        GuardCase{"BurnFolderHoldsALinkToAFile", "Trip",
                  [](const PublishFixture& f, const fs::path& e) {
                      fs::create_symlink(e / "precious.jpg", f.burn() / "precious.jpg");
                      fs::create_symlink(e / "lorvane/precious.wav", f.burn() / "lorvane/precious.wav");
                  }}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

TEST(PrepCdStepsTest, TitleThatIsNotOneFolderNameDeletesNothing) {
    PublishFixture f("..");
    WriteBytes(f.app() / "BurnFolder/app-file.txt", "not a story's");
    PrepCd(f);
    EXPECT_EQ(ReadBytes(f.app() / "BurnFolder/app-file.txt"), "not a story's");
}

}  // namespace
}  // namespace lorvane
