// Save Test and Prep CD from the click to what the window shows, without a
// window: what is asked and told before anything is written, whether the step
// goes on, and at its end the captions, the status line, the message, the
// test player started and the disc image made.
#include "PublishFlow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "PublishFixture.h"
#include "PublishPaths.h"
#include "SaveTest.h"
#include "ScriptedServices.h"

namespace lorvane {
namespace {

using testing::PublishFixture;
using testing::ReadBytes;
using testing::Tree;
using testing::WriteBytes;
namespace fs = std::filesystem;

using Shown = std::vector<std::pair<std::string, std::string>>;

// Reduces each dialog shown to its kind and text, in the order shown, so one comparison checks the
// whole sequence: an extra, missing or reordered dialog fails it.
Shown ShownOf(const ScriptedDialogs& dialogs) {
    Shown shown;
    for (const auto& s : dialogs.shown()) shown.emplace_back(s.kind, s.text);
    return shown;
}

// ---- Save Test ----

TEST(AskSaveTest, AFailingCheckIsToldAndNothingIsAsked) {
    PublishFixture f;
    // An empty background name in frame 2 makes the check fail; the expected text keeps the two
    // spaces before the frame number exactly as they are produced.
    f.document().frame(2).BackgroundFile = "";
    ScriptedDialogs dialogs;
    EXPECT_FALSE(AskSaveTest(f.document(), true, dialogs).go);
    // Only the message appears and no question, so the check runs before the user is asked
    // anything.
    EXPECT_EQ(ShownOf(dialogs), (Shown{{"message", "Frame  2 is missing the background file name"}}));
}

TEST(AskSaveTest, NoEndsIt) {
    PublishFixture f;
    ScriptedDialogs dialogs;
    // A no to the one question ends the step with nothing further shown.
    dialogs.QueueYesNo(false);
    EXPECT_FALSE(AskSaveTest(f.document(), true, dialogs).go);
    EXPECT_EQ(ShownOf(dialogs), (Shown{{"question", "Save and test your project?"}}));
}

TEST(AskSaveTest, AStoryWithoutFramesHasNothingToTest) {
    ScriptedDialogs dialogs;
    dialogs.QueueYesNo(true);
    // An empty document with a yes shows the question first and the message second, so the lack of
    // frames is found only after the answer.
    EXPECT_FALSE(AskSaveTest(StoryDocument{}, false, dialogs).go);
    EXPECT_EQ(ShownOf(dialogs), (Shown{{"question", "Save and test your project?"},
                                       {"message", "Nothing to test.  Open or create a new project."}}));
}

TEST(AskSaveTest, YesGoesOnWithTheCaptionShownAtOnce) {
    PublishFixture f;
    // Snapshot of the whole temporary root, sentinels included, so the comparison at the end shows
    // that asking writes nothing anywhere.
    const auto before = Tree(f.root());
    ScriptedDialogs dialogs;
    dialogs.QueueYesNo(true);
    const PublishStart start = AskSaveTest(f.document(), true, dialogs);
    EXPECT_TRUE(start.go);
    EXPECT_TRUE(start.caption_at_once);
    EXPECT_EQ(ShownOf(dialogs), (Shown{{"question", "Save and test your project?"}}));
    EXPECT_EQ(Tree(f.root()), before);
}

TEST(FinishSaveTest, AStoryNotSavedStartsNothingAndTellsNothingMore) {
    PublishFixture f;
    RecordingStarter starter;
    // With a false first argument and no problems, the caption is still "Compiling", but nothing
    // is started and no message is set.
    const PublishEnd end = FinishSaveTest(false, {}, f.app_folder(), starter);
    EXPECT_EQ(end.caption, "Compiling");
    EXPECT_EQ(end.message, "");
    EXPECT_EQ(end.started, "");
    EXPECT_TRUE(starter.started.empty());
}

TEST(FinishSaveTest, ACompleteTestFolderStartsTheTestPlayer) {
    PublishFixture f;
    RecordingStarter starter;
    // Runs the real steps into the test folder; the problem list must be empty for the finish to
    // start the player.
    const std::vector<FileProblem> problems = RunSaveTestSteps(f.document(), f.app_folder(), {}, {});
    ASSERT_TRUE(problems.empty());
    const PublishEnd end = FinishSaveTest(true, problems, f.app_folder(), starter);
    EXPECT_EQ(end.caption, "Compiling");
    EXPECT_EQ(end.status, "");
    EXPECT_EQ(end.message, "");
    // The started program is the "proofplay" script that the fixture wrote into the install
    // folder.
    EXPECT_EQ(end.started, (f.app() / "proofplay").string());
    EXPECT_EQ(starter.started, std::vector<std::string>{(f.app() / "proofplay").string()});
}

TEST(FinishSaveTest, AnIncompleteTestFolderIsToldAndStartsNothing) {
    PublishFixture f;
    RecordingStarter starter;
    // One invented problem is enough for the folder to count as incomplete.
    const std::vector<FileProblem> problems = {{(f.test_folder() / "a.wav").string(), "No space left on device"}};
    const PublishEnd end = FinishSaveTest(true, problems, f.app_folder(), starter);
    EXPECT_EQ(end.message, IncompleteTestFolderMessage(f.test_folder().string(), problems));
    // rfind(prefix, 0) == 0 holds only when the message begins with the prefix; the full text is
    // already compared above.
    EXPECT_EQ(end.message.rfind("The test folder \"" + f.test_folder().string() + "\" is not complete", 0), 0u)
        << end.message;
    EXPECT_EQ(end.started, "");
    EXPECT_TRUE(starter.started.empty());
}

TEST(FinishSaveTest, AMissingOrFailingTestPlayerIsTold) {
    PublishFixture f;
    RecordingStarter starter;
    // With result false, the start fails even though "proofplay" exists, and the message comes
    // from TestPlayerNotStartedMessage.
    starter.result = false;
    const std::string proofplay = (f.app() / "proofplay").string();
    PublishEnd end = FinishSaveTest(true, {}, f.app_folder(), starter);
    EXPECT_EQ(end.message, TestPlayerNotStartedMessage(proofplay));
    EXPECT_EQ(end.started, "");

    // Without the file the other branch is taken: the player cannot be found and no start is
    // recorded, so the file is looked for before any start is tried.
    fs::remove(proofplay);
    // Cleared so that the check below covers only the second call.
    starter.started.clear();
    end = FinishSaveTest(true, {}, f.app_folder(), starter);
    EXPECT_EQ(end.message.rfind("The test player cannot be found:\n" + proofplay, 0), 0u) << end.message;
    EXPECT_TRUE(starter.started.empty());
}

// ---- Prep CD ----

struct SaveSeen {
    int calls = 0;
    bool result = true;
    // The lambda captures this, so the SaveSeen must outlive the function it returns; each call
    // adds to calls and returns result.
    std::function<bool()> save() {
        return [this] {
            ++calls;
            return result;
        };
    }
};

TEST(AskPrepCd, NoEndsIt) {
    ScriptedDialogs dialogs;
    SaveSeen save;
    dialogs.QueueYesNo(false);
    EXPECT_FALSE(AskPrepCd(true, dialogs, save.save()).go);
    EXPECT_EQ(ShownOf(dialogs), (Shown{{"question", "Create files for CD?"}}));
    // A no to the first question ends the step before any save is offered.
    EXPECT_EQ(save.calls, 0);
}

TEST(AskPrepCd, ASavedStoryGoesOnWithoutSavingAndItsCaptionsComeWithTheSteps) {
    ScriptedDialogs dialogs;
    SaveSeen save;
    dialogs.QueueYesNo(true);
    const PublishStart start = AskPrepCd(false, dialogs, save.save());
    EXPECT_TRUE(start.go);
    EXPECT_FALSE(start.caption_at_once);
    EXPECT_EQ(ShownOf(dialogs), (Shown{{"question", "Create files for CD?"}}));
    EXPECT_EQ(save.calls, 0);
}

TEST(AskPrepCd, AChangedStoryIsOfferedASaveAndAFailedSaveEndsIt) {
    const Shown asked = {{"question", "Create files for CD?"},
                         {"question",
                          "This Memory has changes that are not saved yet.  The CD gets the story file of the last "
                          "save.  Save the Memory first?"}};
    // Tries all four combinations. A declined save goes on, and the CD then takes the last saved
    // file. An accepted save goes on only when the save succeeds. For example, save_it true with
    // saved false gives go false and calls 1.
    for (const bool save_it : {false, true}) {
        for (const bool saved : {true, false}) {
            ScriptedDialogs dialogs;
            SaveSeen save;
            save.result = saved;
            dialogs.QueueYesNo(true);
            dialogs.QueueYesNo(save_it);
            const PublishStart start = AskPrepCd(true, dialogs, save.save());
            EXPECT_EQ(ShownOf(dialogs), asked);
            EXPECT_EQ(save.calls, save_it ? 1 : 0);
            // Streams both flags so that a failure names its combination.
            EXPECT_EQ(start.go, !save_it || saved) << save_it << saved;
        }
    }
}

TEST(FinishPrepCd, ACompleteDiscShowsWhereItIsAndNamesTheImage) {
    PublishFixture f;
    // The fixture does not write this file; this test adds it before the steps run.
    WriteBytes(f.app() / "runtime/CONTENTS.txt", "list");
    // FixedScreen(96) gives fixed screen figures, so the run does not depend on the machine's
    // display.
    const PublishEnd end = FinishPrepCd(RunPrepCdSteps(f.document(), f.app_folder(), FixedScreen(96), {}, {}));
    // The expected path joins the install folder with '/' literally, so it matches only where
    // paths use that separator.
    EXPECT_EQ(end.status, "CD files created at: " + f.app_folder() + "/DigitalStories/Trip/BurnFolder");
    EXPECT_EQ(end.message, "");
    // The image is named after the title "Trip" and lies in the story folder, beside BurnFolder.
    EXPECT_EQ(end.image, (f.story() / "Trip.iso").string());
    EXPECT_TRUE(fs::is_regular_file(end.image));
    EXPECT_EQ(end.started, "");
}

TEST(FinishPrepCd, AnIncompleteDiscIsToldAndNeitherWhereItIsNorAnImageIsShown) {
    PublishFixture f;
    // Without AUTORUN.INF the disc is incomplete: no status is shown and no image file is made.
    fs::remove(f.app() / "AUTORUN.INF");
    const PublishEnd end = FinishPrepCd(RunPrepCdSteps(f.document(), f.app_folder(), FixedScreen(96), {}, {}));
    EXPECT_EQ(end.status, "");
    EXPECT_EQ(end.message.rfind("The CD files in \"" + f.burn().string() + "\" are not complete", 0), 0u)
        << end.message;
    EXPECT_EQ(end.image, "");
    EXPECT_FALSE(fs::exists(f.story() / "Trip.iso"));
}

TEST(FinishPrepCd, ALinkedBurnFolderChangesNothingAndShowsNoStatus) {
    PublishFixture f;
    fs::remove_all(f.burn());
    fs::create_directories(f.root() / "elsewhere");
    // The burn folder becomes a link to a folder inside the temporary root; the steps refuse to
    // follow it and report that nothing changed.
    fs::create_directory_symlink(f.root() / "elsewhere", f.burn());
    const PublishEnd end = FinishPrepCd(RunPrepCdSteps(f.document(), f.app_folder(), FixedScreen(96), {}, {}));
    EXPECT_EQ(end.status, "");
    EXPECT_EQ(end.message.rfind("Prep CD did not change anything: \"" + f.burn().string() + "\" is a symbolic link", 0),
              0u)
        << end.message;
    EXPECT_EQ(end.image, "");
}

TEST(ScreenFigures, KeepTheFiguresOfTheScreenAtTheStart) {
    // Figures read at construction: 120 dpi on both axes, 1280 by 800 pixels. The changes that
    // follow must not reach the copy kept in figures.
    FixedScreen screen(120, 1280, 800);
    const ScreenFigures figures(screen);
    screen.dpi_x = screen.dpi_y = 96;
    screen.width = 1920;
    EXPECT_EQ(figures.LogicalDpiX(), 120);
    EXPECT_EQ(figures.LogicalDpiY(), 120);
    EXPECT_EQ(figures.WidthPixels(), 1280);
    EXPECT_EQ(figures.HeightPixels(), 800);
}

}  // namespace
}  // namespace lorvane
