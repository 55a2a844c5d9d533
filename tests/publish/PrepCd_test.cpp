/*
 * Runs the Prep CD steps against a PublishFixture story and checks what they leave on disk and
 * what they report. The checks cover the burn folder's exact tree, the runtime copy, the captions
 * and progress passed to the callbacks, and the disc image beside the burn folder read back
 * through IsoReader. They also cover the problems and outcome messages when files are missing, a
 * disk is full or read-only, or links lead out of the story. PrepCd wraps RunPrepCdSteps and
 * collects every callback call in a StepsSeen next to the returned result. Most tests first write
 * runtime/CONTENTS.txt into the app folder; without a runtime folder, the run reports it as
 * missing.
 */
#include "PrepCd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>

#include "DiscImage.h"
#include "IsoReader.h"
#include "PageContent.h"
#include "PublishFixture.h"
#include "ScriptedServices.h"
#include "SmallDisk.h"
#include "WebPlayer.h"

namespace lorvane {
namespace {

using testing::IsoListing;
using testing::IsoView;
using testing::LostOrChanged;
using testing::PrimaryVolumeId;
using testing::PublishFixture;
using testing::ReadBytes;
using testing::ReadIso;
using testing::SmallDisk;
using testing::Tree;
using testing::WriteBytes;
namespace fs = std::filesystem;

// What one run reported: captions in call order, each progress call as a (done, total) pair, and
// the returned result.
struct StepsSeen {
    std::vector<std::string> captions;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    PrepCdResult result;
};

// The lambdas capture run by reference. This holds because RunPrepCdSteps returns before run is
// returned. FixedScreen(96) gives every run the same screen, so the pages can be rebuilt for
// comparison.
StepsSeen PrepCd(PublishFixture& f) {
    StepsSeen run;
    run.result = RunPrepCdSteps(
        f.document(), f.app_folder(), FixedScreen(96), [&](const std::string& c) { run.captions.push_back(c); },
        [&](std::uint64_t done, std::uint64_t total) { run.progress.emplace_back(done, total); });
    return run;
}

// Writes a page with the same writer the run uses and reads it back, giving the exact bytes
// expected in the burn folder. The scratch file lies in the fixture root, outside the burn folder.
std::string PageBytes(const FramePage& page, const fs::path& scratch) {
    EXPECT_TRUE(WriteFramePage(page, scratch.string()).ok());
    return ReadBytes(scratch);
}

TEST(PrepCdStepsTest, TheRuntimeFolderIsReplacedWholeOnEveryRun) {
    PublishFixture f;
    // The runtime the run must copy lives in the app folder.
    WriteBytes(f.app() / "runtime/lib/libQt6Core.so.6", "core library");
    WriteBytes(f.app() / "runtime/plugins/platforms/libqoffscreen.so", "platform plug-in");
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    fs::permissions(f.app() / "runtime/lib/libQt6Core.so.6", fs::perms(0755));
    // A runtime of an earlier run, with a file the new one no longer carries.
    WriteBytes(f.burn() / "runtime/lib/libOld.so", "old library");
    // Same name as a new file but different bytes; the new bytes must win.
    WriteBytes(f.burn() / "runtime/plugins/platforms/libqoffscreen.so", "old plug-in");

    PrepCd(f);

    std::map<std::string, std::string> runtime;
    // Keeps only the runtime/ part of the burn tree. Tree lists folders with a trailing "/" and
    // empty bytes.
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
    // The permission bits survive the copy, not only the bytes.
    EXPECT_EQ(fs::status(f.burn() / "runtime/lib/libQt6Core.so.6").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
}

TEST(PrepCdStepsTest, ARuntimeLinkInTheBurnFolderIsRemovedNotFollowed) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    WriteBytes(f.root() / "elsewhere/keep.so", "not the disc's");
    fs::create_directories(f.burn());
    // The burn folder's runtime entry is a link to a folder outside the story.
    fs::create_directory_symlink(f.root() / "elsewhere", f.burn() / "runtime");

    PrepCd(f);

    // The run removes the link itself, not what it points to.
    EXPECT_EQ(ReadBytes(f.root() / "elsewhere/keep.so"), "not the disc's");
    EXPECT_FALSE(fs::is_symlink(f.burn() / "runtime"));
    // A real runtime folder now stands where the link was.
    EXPECT_EQ(ReadBytes(f.burn() / "runtime/CONTENTS.txt"), "list");
}

TEST(PrepCdStepsTest, BurnFolderHoldsExactlyTheDiscTree) {
    PublishFixture f;
    // Leftovers of an earlier run, one of them read-only, and a subfolder of the user's.
    WriteBytes(f.burn() / "wtpFrame9.HTML", "page of a removed frame");
    WriteBytes(f.burn() / "AUTORUN.exe", "old");
    WriteBytes(f.burn() / "lorvane/Old.wmv", "old clip");
    WriteBytes(f.burn() / "lorvane/Gone.jpg", "old picture");
    // Read-only leftovers must be removed too.
    fs::permissions(f.burn() / "lorvane/Gone.jpg", fs::perms::owner_read);
    // A folder of the user's own that is neither the media folder nor runtime; the expected tree
    // shows it is kept.
    WriteBytes(f.burn() / "extras/readme.txt", "the user's own");

    const StepsSeen run = PrepCd(f);

    const auto s = f.story();
    const FixedScreen screen(96);
    const fs::path scratch = f.root() / "page.HTML";
    // No runtime is written into the app folder in this test, so the expected tree has no runtime/
    // entries.
    const std::map<std::string, std::string> expected = {
        {"autorun", "#!/bin/sh\nexit 0\n"},
        {".autorun", "#!/bin/sh\ncd \"${0%/*}\" && ./autorun\n"},
        {"AUTORUN.INF", "[autorun]\r\nopen=autorun\r\n"},
        {"autorun.sh", "cd \"${0%/*}\" && ./autorun\n"},
        {"Play.desktop", "[Desktop Entry]\nType=Application\n"},
        {"end.jpg", "end picture"},
        {"fw.html", "final page of the disc\r\n"},
        {"Play.html", PlayPage(f.document(), f.burn().string())},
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
    // The player and the launcher a desktop runs first stay runnable on the disc.
    for (const char* program : {"autorun", ".autorun"}) {
        EXPECT_NE(fs::status(f.burn() / program).permissions() & fs::perms::owner_exec, fs::perms::none) << program;
        EXPECT_NE(fs::status(f.burn() / program).permissions() & fs::perms::others_exec, fs::perms::none) << program;
    }
}

TEST(PrepCdStepsTest, CaptionsInOrderAndTheCompletionCaption) {
    PublishFixture f("Summer");
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    const StepsSeen run = PrepCd(f);
    EXPECT_EQ(run.captions,
              (std::vector<std::string>{"Creating Autorun Script", "Gathering Audio Clips", "Gathering Pictures",
                                        "Creating Configuration", "Gathering  Videos", "Creating Frames"}));
    EXPECT_EQ(run.result.completion_caption,
              "CD files created at: " + f.app_folder() + "/DigitalStories/Summer/BurnFolder");
}

TEST(PrepCdStepsTest, ProgressRisesOverEveryCopyThenTheImage) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    const StepsSeen run = PrepCd(f);
    ASSERT_EQ(run.result.outcome.message(), "");
    std::uint64_t copied = 0;
    for (const auto& [name, bytes] : Tree(f.burn()))
        if (name.rfind("wtpFrame", 0) != 0 && name != "Play.html") copied += bytes.size();  // the pages are written
    // The copies fill the first half of one run of the bar, the image the second.
    ASSERT_FALSE(run.progress.empty());
    // Progress runs over twice the copied bytes. For example, with 4 MiB copied, the pair (4 MiB,
    // 8 MiB) must appear where copying ends and the image begins.
    EXPECT_NE(std::find(run.progress.begin(), run.progress.end(), std::make_pair(copied, 2 * copied)),
              run.progress.end());
    // The last call reports the bar full.
    EXPECT_EQ(run.progress.back(), std::make_pair(2 * copied, 2 * copied));
    // Done never goes back, and the total stays the same on every call.
    for (std::size_t i = 1; i < run.progress.size(); ++i) {
        EXPECT_LE(run.progress[i - 1].first, run.progress[i].first);
        EXPECT_EQ(run.progress[i].second, 2 * copied);
    }
}

TEST(PrepCdStepsTest, WritesTheDiscImageOfTheBurnFolderBesideIt) {
    PublishFixture f("Summer at the lake, 2024");
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    const StepsSeen run = PrepCd(f);
    ASSERT_EQ(run.result.outcome.message(), "");
    const fs::path image = f.story() / "Summer at the lake, 2024.iso";
    // The image is named after the title plus ".iso" and sits in the story folder, beside the burn
    // folder.
    EXPECT_EQ(run.result.image_path, image.string());
    for (const auto& entry : fs::directory_iterator(f.story()))
        EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();
    // The volume name is the title in capitals, with its spaces and ", " each turned into one
    // underscore.
    EXPECT_EQ(PrimaryVolumeId(image.string()), "SUMMER_AT_THE_LAKE_2024");
    // Read back as a Linux machine mounts it: the burn folder's tree, byte
    // for byte, the player runnable, everything else read-only.
    const IsoListing disc = ReadIso(image.string(), IsoView::RockRidge);
    ASSERT_TRUE(disc.ok) << disc.error;
    std::map<std::string, std::string> seen;
    for (const auto& [name, entry] : disc.entries) {
        seen[name] = entry.bytes;
        const bool runnable = name == "autorun" || name == ".autorun" || name.back() == '/';
        // Folders and the two launchers are 0555; every other file is 0444.
        EXPECT_EQ(entry.mode & 0777, runnable ? 0555u : 0444u) << name;
    }
    // IsoListing uses the same naming as Tree, with folders ending in "/", so the two maps compare
    // directly.
    EXPECT_EQ(seen, Tree(f.burn()));
    // And as Windows reads it: the same names through Joliet.
    const IsoListing joliet = ReadIso(image.string(), IsoView::Joliet);
    ASSERT_TRUE(joliet.ok) << joliet.error;
    std::vector<std::string> names, burn_names;
    for (const auto& [name, entry] : joliet.entries) names.push_back(name);
    for (const auto& [name, bytes] : Tree(f.burn())) burn_names.push_back(name);
    // Both maps are sorted by name, so the name lists must match entry for entry.
    EXPECT_EQ(names, burn_names);
}

TEST(PrepCdStepsTest, MissingSupportFilesAreLeftOutAndTheRunEnds) {
    PublishFixture f;
    fs::remove(f.app() / "AUTORUN.INF");
    fs::remove(f.app() / "autorun");
    const StepsSeen run = PrepCd(f);
    // A missing support file is left out, not replaced with an empty one.
    EXPECT_FALSE(fs::exists(f.burn() / "AUTORUN.INF"));
    EXPECT_FALSE(fs::exists(f.burn() / "autorun"));
    EXPECT_EQ(ReadBytes(f.burn() / "fw.html"), "final page of the disc\r\n");
    // All steps still ran up to the last one.
    EXPECT_EQ(run.captions.back(), "Creating Frames");
    // No status line says the CD files were made: the user is told what the disc lacks.
    EXPECT_EQ(run.result.completion_caption, "");
    // The message lists each unwritten source with its reason, here autorun, AUTORUN.INF and
    // runtime in that order, then says the image was not made.
    EXPECT_EQ(run.result.outcome.message(),
              "The CD files in \"" + f.burn().string() +
                  "\" are not complete, so the disc would not play as it should. These could not be written:\n\n\"" +
                  (f.app() / "autorun").string() + "\": missing\n\"" + (f.app() / "AUTORUN.INF").string() +
                  "\": missing\n\"" + (f.app() / "runtime").string() + "\": missing\n\n" + "The disc image \"" +
                  (f.story() / "Trip.iso").string() + "\" was not made.");
    // No image is made from an incomplete burn folder.
    EXPECT_FALSE(fs::exists(f.story() / "Trip.iso"));
}

TEST(PrepCdStepsTest, ACompleteDiscIsReportedAsSuch) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    const StepsSeen run = PrepCd(f);
    EXPECT_EQ(run.result.problems.size(), 0u);
    EXPECT_EQ(run.result.outcome.message(), "");
}

TEST(PrepCdStepsTest, AMissingBurnFolderAndMediaFolderAreMadeAgain) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    fs::remove_all(f.burn());
    const StepsSeen run = PrepCd(f);
    EXPECT_EQ(run.result.outcome.message(), "");
    // The burn folder and its media folder were made again, and files land in both.
    EXPECT_EQ(ReadBytes(f.burn() / "swtp.ini"), ReadBytes(f.story() / "swtpinst/swtp.ini"));
    EXPECT_EQ(ReadBytes(f.burn() / "lorvane/a.wav"), "sound a");
    EXPECT_TRUE(fs::is_regular_file(f.burn() / "wtpFrame3.HTML"));
}

TEST(PrepCdStepsTest, AStoryFileMissingFromTheStoryIsReported) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    fs::remove(f.story() / "swtpinst/swtp.ini");
    const StepsSeen run = PrepCd(f);
    ASSERT_EQ(run.result.problems.size(), 1u);
    // The story file is reported by the pattern searched for, since no name was found to report.
    EXPECT_EQ(run.result.problems[0].path, (f.story() / "swtpinst/*.ini").string());
    EXPECT_EQ(run.result.problems[0].reason, "missing");
}

// The page pass stops at a page that cannot be written; the user learns which and why.
struct PageProblemCase {
    const char* what;
    std::function<void(PublishFixture&)> arrange;
    const char* page;
    const char* reason;
};
void PrintTo(const PageProblemCase& c, std::ostream* os) { *os << c.what; }
class PageProblems : public ::testing::TestWithParam<PageProblemCase> {};

TEST_P(PageProblems, AreReported) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    // Sets up the one failing page before the run.
    GetParam().arrange(f);
    const StepsSeen run = PrepCd(f);
    ASSERT_EQ(run.result.problems.size(), 1u);
    EXPECT_EQ(run.result.problems[0].path, (f.burn() / GetParam().page).string());
    EXPECT_EQ(run.result.problems[0].reason, GetParam().reason);
    // The message joins the quoted path and the reason with "\": ".
    EXPECT_NE(run.result.outcome.message().find((f.burn() / GetParam().page).string() + "\": " + GetParam().reason),
              std::string::npos)
        << run.result.outcome.message();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageProblems,
    ::testing::Values(PageProblemCase{"a folder in the page's place",
                                      [](PublishFixture& f) { fs::create_directories(f.burn() / "wtpFrame2.HTML/x"); },
                                      "wtpFrame2.HTML", "Is a directory"},
                      PageProblemCase{
                          "a name the page's code page cannot hold",
                          [](PublishFixture& f) { f.document().frame(3).VideoFile = "Snow \xE2\x98\x83.wmv"; },
                          "wtpFrame3.HTML",
                          "it would hold \"\xE2\x98\x83\", which a page's code page (Windows-1252) cannot hold"}),
    [](const ::testing::TestParamInfo<PageProblemCase>& info) { return "case" + std::to_string(info.index); });

// Real small disks: a full one and a read-only one, mounted over the burn folder.
struct DiskCase {
    const char* what;
    bool read_only;
    const char* reason;
};
void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.what; }
class PrepCdOnADisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(PrepCdOnADisk, SaysWhatWasNotWrittenAndWhy) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    SmallDisk disk;
    // Skips the test when no small disk can be mounted here. 1u << 20 is 1 MiB, less than the 3
    // MiB Lights.wmv, so the full case must fail on that file.
    if (const std::string why = disk.Mount(f.burn(), 1u << 20); !why.empty()) GTEST_SKIP() << why;
    // Made while the disk is still writable, so the media folder already exists in the read-only
    // case.
    fs::create_directories(f.burn() / "lorvane");
    if (GetParam().read_only) {
        ASSERT_EQ(disk.MakeReadOnly(), "");
    }
    const StepsSeen run = PrepCd(f);
    ASSERT_FALSE(run.result.problems.empty());
    bool names_the_video = false;
    for (const FileProblem& problem : run.result.problems) {
        // Every problem carries the same reason the disk gives.
        EXPECT_EQ(problem.reason, GetParam().reason) << problem.path;
        if (problem.path == (f.burn() / "lorvane/Lights.wmv").string()) names_the_video = true;
    }
    EXPECT_TRUE(names_the_video);
    // rfind with position 0 checks that the message starts with this text.
    EXPECT_EQ(run.result.outcome.message().rfind("The CD files in \"" + f.burn().string() + "\" are not complete", 0),
              0u)
        << run.result.outcome.message();
    EXPECT_NE(run.result.outcome.message().find(GetParam().reason), std::string::npos);
    // Nothing half-written is left behind.
    for (const auto& [name, bytes] : Tree(f.burn())) EXPECT_EQ(name.find(".saving-"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PrepCdOnADisk,
                         ::testing::Values(DiskCase{"full", false, "No space left on device"},
                                           DiskCase{"read-only", true, "Read-only file system"}),
                         [](const ::testing::TestParamInfo<DiskCase>& info) {
                             return info.param.read_only ? std::string("ReadOnly") : std::string("Full");
                         });

// The story folder on a real disk with room for the burn folder but not for
// the image: the burn folder is complete, the earlier image stays as it was,
// and the user is told why the image was not written.
TEST(PrepCdStepsTest, AnImageThatDoesNotFitIsToldAndTheBurnFolderStaysComplete) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    const fs::path saved = f.root() / "story-saved";
    fs::copy(f.story(), saved, fs::copy_options::recursive);
    std::uint64_t story_bytes = 0;
    for (const auto& [name, bytes] : Tree(saved)) story_bytes += bytes.size();
    SmallDisk disk;
    // The story, its burn folder (about as large) and some room to spare.
    if (const std::string why = disk.Mount(f.story(), 2 * story_bytes + (1u << 20)); !why.empty()) GTEST_SKIP() << why;
    fs::copy(saved, f.story(), fs::copy_options::recursive);
    // An older image that must survive the failed write unchanged.
    WriteBytes(f.story() / "Trip.iso", "the image of an earlier run");

    const StepsSeen run = PrepCd(f);
    EXPECT_EQ(run.result.problems.size(), 0u);
    // No image path is returned when the image was not written.
    EXPECT_EQ(run.result.image_path, "");
    EXPECT_EQ(run.result.outcome.message(), "The CD files in \"" + f.burn().string() +
                                                "\" are complete, but the disc image \"" +
                                                (f.story() / "Trip.iso").string() + "\" could not be written: \"" +
                                                (f.story() / "Trip.iso").string() + "\": No space left on device");
    EXPECT_EQ(ReadBytes(f.story() / "Trip.iso"), "the image of an earlier run");
    for (const auto& entry : fs::directory_iterator(f.story()))
        EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();
    // The burn folder is complete despite the image failure.
    EXPECT_EQ(ReadBytes(f.burn() / "lorvane/Lights.wmv"), std::string(3u << 20, 'v'));
}

// A burn folder or media folder that is a link: nothing at all is deleted or
// written, there or anywhere, and the user is told.
struct LinkCase {
    const char* what;
    const char* linked;  // below the story folder
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.what; }
class LinkedDiscFolders : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedDiscFolders, AreRefused) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    const fs::path elsewhere = f.root() / "home";
    // A file outside the story that must stay as it is.
    WriteBytes(elsewhere / ".bashrc", "someone's settings");
    // A sound with the same name, so media copied through the link would land on elsewhere's file.
    WriteBytes(f.story() / "Audio/.bashrc", "a sound named like a settings file");
    const fs::path linked = f.story() / GetParam().linked;
    // The real folder is removed first so the link can take its place.
    fs::remove_all(linked);
    fs::create_directories(linked.parent_path());
    fs::create_directory_symlink(elsewhere, linked);
    // Snapshots taken before the run; both trees must match them afterwards.
    const auto stories_before = Tree(f.app() / "DigitalStories");
    const auto elsewhere_before = Tree(elsewhere);

    const StepsSeen run = PrepCd(f);

    EXPECT_EQ(Tree(elsewhere), elsewhere_before);
    EXPECT_EQ(Tree(f.app() / "DigitalStories"), stories_before);
    EXPECT_EQ(run.result.outcome.message(),
              "Prep CD did not change anything: \"" + linked.string() +
                  "\" is a symbolic link, and the CD files are written only into the Memory's own folders. "
                  "Remove the link, and Prep CD makes a real folder there.");
    // No caption claims the CD files were made.
    EXPECT_EQ(run.result.completion_caption, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkedDiscFolders,
                         ::testing::Values(LinkCase{"the burn folder", "BurnFolder"},
                                           LinkCase{"its media folder", "BurnFolder/lorvane"}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             return std::string(info.index == 0 ? "BurnFolder" : "MediaFolder");
                         });

TEST(PrepCdStepsTest, PagesComeFromTheStoryInMemoryAndTheStoryFileFromTheLastSave) {
    PublishFixture f;
    const std::string saved = ReadBytes(f.story() / "swtpinst/swtp.ini");
    // The story is changed in memory only and not saved.
    f.document().frame(2).Kind = 2;
    f.document().frame(2).PictureFile = "Rings.jpg";
    PrepCd(f);
    // swtp.ini is copied from the saved file on disk, so it does not reflect the change.
    EXPECT_EQ(ReadBytes(f.burn() / "swtp.ini"), saved);
    // The page reflects the change, naming the picture with the backslash path the pages use.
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
    // Taken after arrange, so a linked case compares what the link leads to before and after.
    const auto elsewhere_before = Tree(elsewhere);
    const auto stories_before = Tree(f.app() / "DigitalStories");
    PrepCd(f);
    // A linked folder neither loses nor receives anything.
    EXPECT_EQ(Tree(elsewhere), elsewhere_before);
    // Beside and above the burn folder: nothing lost or changed.
    auto kept_before = stories_before;
    // For title "Trip", this is "Trip/BurnFolder/".
    const std::string burn_prefix = fs::relative(f.burn(), f.app() / "DigitalStories").string() + "/";
    // Removes the burn folder's contents from the snapshot, keeping only the burn folder and media
    // folder entries. Everything left must be neither lost nor changed.
    std::erase_if(kept_before, [&](const auto& entry) {
        return entry.first.rfind(burn_prefix, 0) == 0 && entry.first != burn_prefix &&
               entry.first != burn_prefix + "lorvane/";
    });
    EXPECT_EQ(LostOrChanged(kept_before, Tree(f.app() / "DigitalStories")), std::vector<std::string>{});
    // Sentinel files above, beside and inside DigitalStories must keep their contents.
    EXPECT_EQ(ReadBytes(f.root() / "sentinel-above.txt"), "above");
    EXPECT_EQ(ReadBytes(f.app() / "sentinel-beside.txt"), "beside");
    EXPECT_EQ(ReadBytes(f.app() / "DigitalStories/sentinel-stories.txt"), "stories");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForcedDeletionTest,
    ::testing::Values(GuardCase{"PlainStory", "Trip", {}},
                      GuardCase{"MediaFolderIsALink", "Trip",
                                [](const PublishFixture& f, const fs::path& e) {
                                    // The media folder becomes a link to a folder outside the
                                    // story.
                                    fs::remove_all(f.burn() / "lorvane");
                                    fs::create_directory_symlink(e / "lorvane", f.burn() / "lorvane");
                                }},
                      GuardCase{"BurnFolderIsALink", "Trip",
                                [](const PublishFixture& f, const fs::path& e) {
                                    // The whole burn folder becomes a link to the outside folder.
                                    fs::remove_all(f.burn());
                                    fs::create_directory_symlink(e, f.burn());
                                }},
                      GuardCase{"BurnFolderHoldsALinkToAFile", "Trip",
                                [](const PublishFixture& f, const fs::path& e) {
                                    // Links to single files inside the burn folder and its media
                                    // folder. Removing them must not touch the files they lead to.
                                    fs::create_symlink(e / "precious.jpg", f.burn() / "precious.jpg");
                                    fs::create_symlink(e / "lorvane/precious.wav", f.burn() / "lorvane/precious.wav");
                                }}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

TEST(PrepCdStepsTest, TitleThatIsNotOneFolderNameDeletesNothing) {
    // With title "..", the story's burn folder path resolves to the app folder's own BurnFolder.
    PublishFixture f("..");
    WriteBytes(f.app() / "BurnFolder/app-file.txt", "not a story's");
    PrepCd(f);
    // That folder belongs to the app and keeps its file.
    EXPECT_EQ(ReadBytes(f.app() / "BurnFolder/app-file.txt"), "not a story's");
}

// A link put where Prep CD writes its image, in place of the image or of the
// temporary name earlier versions wrote it under: the file it leads to stays
// as it was, and the image is a file of its own.
class LinkedImageNames : public ::testing::TestWithParam<std::string> {};

TEST_P(LinkedImageNames, AreNeverWrittenThrough) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    const fs::path precious = f.root() / "elsewhere/precious.doc";
    WriteBytes(precious, "the user's own file");
    // The link takes the parameter's name in the story folder.
    fs::create_symlink(precious, f.story() / GetParam());

    const StepsSeen run = PrepCd(f);

    // The run succeeds even with the link in place.
    ASSERT_EQ(run.result.outcome.message(), "");
    EXPECT_EQ(ReadBytes(precious), "the user's own file");
    // The link is replaced by a file of its own, not written through.
    EXPECT_FALSE(fs::is_symlink(f.story() / "Trip.iso"));
    // The new image really is the story's image.
    EXPECT_EQ(PrimaryVolumeId((f.story() / "Trip.iso").string()), "TRIP");
}

INSTANTIATE_TEST_SUITE_P(Names, LinkedImageNames, ::testing::Values("Trip.iso.part", "Trip.iso"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return std::string(info.index == 0 ? "TheTemporaryName" : "TheImage");
                         });

// Links inside the burn folder, in the folders Prep CD keeps: the image is
// not made, nothing they lead to is read, and the user is told which link.
struct InnerLinkCase {
    const char* what;
    const char* link;  // below the burn folder
    bool to_folder;
};
void PrintTo(const InnerLinkCase& c, std::ostream* os) { *os << c.what; }
class LinksInTheBurnFolder : public ::testing::TestWithParam<InnerLinkCase> {};

TEST_P(LinksInTheBurnFolder, FailPrepCdWithTheirPath) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    const fs::path home = f.root() / "home";
    WriteBytes(home / ".ssh/id_ed25519", "a private key");
    // Only the owner may read it, like a real private key.
    fs::permissions(home / ".ssh/id_ed25519", fs::perms(0600));
    const fs::path link = f.burn() / GetParam().link;
    fs::create_directories(link.parent_path());
    // Either a link to the folder holding the key or a link to the key itself.
    if (GetParam().to_folder) fs::create_directory_symlink(home / ".ssh", link);
    else fs::create_symlink(home / ".ssh/id_ed25519", link);

    const StepsSeen run = PrepCd(f);

    const std::string image = (f.story() / "Trip.iso").string();
    EXPECT_EQ(run.result.image_path, "");
    // Nothing is written under the image name.
    EXPECT_FALSE(fs::exists(image));
    // The reason names the link's path and says a disc does not carry links.
    EXPECT_EQ(run.result.outcome.message(),
              DiscImageFailedMessage(image, "\"" + link.string() + "\": a symbolic link, which a disc does not carry",
                                     f.burn().string()));
}

INSTANTIATE_TEST_SUITE_P(Cases, LinksInTheBurnFolder,
                         ::testing::Values(InnerLinkCase{"a private file", "extra/notes.txt", false},
                                           InnerLinkCase{"a folder", "lorvane/old/keys", true}),
                         [](const ::testing::TestParamInfo<InnerLinkCase>& info) {
                             return std::string(info.param.to_folder ? "ToAFolder" : "ToAPrivateFile");
                         });

// What an earlier Prep CD that was stopped left in the story folder is
// removed when Prep CD starts there; a temporary file made since this
// program started (another run's) stays.
TEST(PrepCdStepsTest, RemovesTheLeftoversOfAStoppedRun) {
    PublishFixture f;
    // With AUTORUN.INF missing the disc is incomplete, which shows the cleanup runs anyway.
    fs::remove(f.app() / "AUTORUN.INF");  // removed even when the disc is not complete
    const auto stale = [&](const fs::path& path) {
        // 64 KiB of data, dated two hours back so that it counts as older than this program's
        // start.
        WriteBytes(path, std::string(1u << 16, 'x'));
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(2));
    };
    stale(f.story() / "Trip.iso.part");
    stale(f.story() / "Trip.iso.saving-Ab12Cd");
    stale(f.burn() / "lorvane/Lights.wmv.saving-Ef34Gh");
    // Dated now, so it counts as another run's file and is kept.
    WriteBytes(f.story() / "Trip.iso.saving-NewRun", "another run's image");

    PrepCd(f);

    EXPECT_FALSE(fs::exists(f.story() / "Trip.iso.part"));
    EXPECT_FALSE(fs::exists(f.story() / "Trip.iso.saving-Ab12Cd"));
    EXPECT_FALSE(fs::exists(f.burn() / "lorvane/Lights.wmv.saving-Ef34Gh"));
    EXPECT_EQ(ReadBytes(f.story() / "Trip.iso.saving-NewRun"), "another run's image");
}

// Media names with a double quote, from a story made elsewhere: the pages
// name them in single quotes, and the players read the same names back.
TEST(PrepCdStepsTest, MediaNamesWithADoubleQuoteArePlayed) {
    PublishFixture f;
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    // The video is placed in the story's Videos folder under a name holding a double quote.
    WriteBytes(f.story() / "Videos/a\"b onload=x.wmv", "a video");
    WriteBytes(f.story() / "swtpinst/q\"uote.jpg", "a picture");
    f.document().frame(3).VideoFile = "a\"b onload=x.wmv";
    f.document().frame(1).PictureFile = "q\"uote.jpg";
    const StepsSeen run = PrepCd(f);
    ASSERT_EQ(run.result.outcome.message(), "");
    // Reads the page back the way the player does; front is empty when the page names no front
    // picture.
    const player::FramePageContent still = player::ReadFramePage(ReadBytes(f.burn() / "wtpFrame1.HTML"));
    ASSERT_TRUE(still.front);
    // The quote survives in the name the player reads.
    EXPECT_EQ(still.front->source, "\\lorvane\\q\"uote.jpg");
    EXPECT_EQ(ReadBytes(f.burn() / "lorvane/q\"uote.jpg"), "a picture");
    const player::FramePageContent video = player::ReadFramePage(ReadBytes(f.burn() / "wtpFrame3.HTML"));
    ASSERT_TRUE(video.object);
    // The same holds for the video object's source.
    EXPECT_EQ(video.object->source, "\\lorvane\\a\"b onload=x.wmv");
    EXPECT_EQ(ReadBytes(f.burn() / "lorvane/a\"b onload=x.wmv"), "a video");
}

// The longest title NEW takes (233 letters): the disc image and its
// temporary file fit in a file name.
TEST(PrepCdStepsTest, TheLongestNewTitleGetsItsDiscImage) {
    // 233 letters plus ".iso" gives a 237-byte image name. The temporary names built from it must
    // also fit within the file name limit.
    const std::string title(233, 't');
    PublishFixture f(title);
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    const StepsSeen run = PrepCd(f);
    EXPECT_EQ(run.result.outcome.message(), "");
    // The image keeps the full title, not a shortened one.
    EXPECT_EQ(run.result.image_path, (f.story() / (title + ".iso")).string());
    EXPECT_TRUE(fs::is_regular_file(f.story() / (title + ".iso")));
}

}  // namespace
}  // namespace lorvane
