// Export Video from the click to what the window shows, without a window:
// what is asked, the plan or the missing files told, the progress texts, the
// file made, and the status line or message at the end.
#include "ExportFlow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ExportFixture.h"
#include "ScriptedServices.h"
#include "TempFolder.h"

namespace lorvane::testing {
namespace {

using namespace video_export;
namespace fs = std::filesystem;

// The file type filter the save dialog is expected to offer, checked inside the dialog text the
// export shows.
constexpr const char* kFilter = "MP4 video (*.mp4)|*.mp4";

// Each test gets its own install folder and output folder, so a file left by one test cannot make
// another pass or fail.
class ExportFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n = 1; n <= 2; ++n) {
            // Both frames are set to half a second, yet the plan counts one second each, so the
            // timing tests show the rounding the export applies.
            story.Frame(n).Duration = ".5";
            story.Background(n, QColor(40, 90, 160));
        }
        // Saving after the durations and backgrounds are set puts both into the story file and its
        // copy that the export reads.
        story.Save();
    }
    ExportStart Ask() { return AskExport(story.story, true, app.path().string(), "/videos", dialogs); }

    TempFolder app;
    TempFolder out;
    // Declared after app on purpose: members are built in declaration order, so app.path() already
    // exists when the story is made below it.
    StoryOnDisk story{app.path(), "Beach Day", 2};
    // Answers queued here are consumed in the order the flow asks: first the save file, then the
    // size choice.
    ScriptedDialogs dialogs;
};

TEST(OfferedSizeItems, NameEachOfferedSizeInItsOrder) {
    EXPECT_EQ(OfferedSizes(), (std::vector<std::string>{"1920x1080", "1280x720"}));
    EXPECT_EQ(OfferedSizeItems(), (std::vector<std::string>{"1920 x 1080 (Full HD)", "1280 x 720 (HD)"}));
}

TEST(ExportProgressText, NamesTheStoryAndTheFrame) {
    EXPECT_EQ(ExportProgressText("Beach Day", 3, 12), "Exporting \"Beach Day\": frame 3 of 12");
    EXPECT_EQ(ProposedExportPath("/home/me/Videos", "Beach Day"), "/home/me/Videos/Beach Day.mp4");
}

TEST_F(ExportFlowTest, AStoryWithoutFramesIsToldToOpenOneFirst) {
    // An empty StoryDocument has no frames, so the flow stops at the first message and never opens
    // the save dialog.
    const ExportStart start = AskExport(StoryDocument{}, false, app.path().string(), "/videos", dialogs);
    EXPECT_FALSE(start.plan);
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"Please Open or Create a project first"});
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(ExportFlowTest, AsksTheFileThenTheSizeAndPlansIt) {
    dialogs.QueueSaveFile((out / "beach.mp4").string());
    // Index 1 picks the second offered size, 1280 x 720; the "*" in the expected choice text marks
    // the first item as the preselected one.
    dialogs.QueueChoice(1);
    const ExportStart start = Ask();
    ASSERT_TRUE(start.plan);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].kind, "save");
    EXPECT_EQ(dialogs.shown()[0].text, std::string("Export Video|") + kFilter + "|/videos/Beach Day.mp4");
    EXPECT_EQ(dialogs.shown()[1].text, "Size of the video:|*1920 x 1080 (Full HD)|1280 x 720 (HD)");
    EXPECT_EQ(start.plan->settings, (ExportSettings{1280, 720, 30}));
    // Worked: 2 frames × 1 s × 30 pictures a second = 60.
    EXPECT_EQ(start.plan->total_pictures, 60);  // each frame shows 1 s, to the players' next tick
    EXPECT_EQ(start.target, (out / "beach.mp4").string());
    EXPECT_EQ(start.title, "Beach Day");
    EXPECT_EQ(start.frames, 2);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ExportFlowTest, CancellingTheFileOrTheSizeEndsItSilently) {
    dialogs.QueueCancelSaveFile();
    // Cancelling the file ends the flow before the size is asked, so only one dialog was shown.
    EXPECT_FALSE(Ask().plan);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    dialogs.QueueSaveFile((out / "beach.mp4").string());
    dialogs.QueueChoice(std::nullopt);
    EXPECT_FALSE(Ask().plan);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ExportFlowTest, MissingFilesAreToldAndEndIt) {
    // The plan checks every frame's files before any encoding, so one missing background is enough
    // to stop it with a message naming frame, file and full path.
    fs::remove(story.Pictures("V002BG1024.jpg"));
    dialogs.QueueSaveFile((out / "beach.mp4").string());
    dialogs.QueueChoice(0);
    EXPECT_FALSE(Ask().plan);
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"The video cannot be made: these files of the Memory are missing:\nframe 2: the "
                                       "background \"V002BG1024.jpg\" (" +
                                       story.Pictures("V002BG1024.jpg").string() + ")"});
}

TEST_F(ExportFlowTest, ANameThatLeadsOutOfTheStoryIsToldAsMissing) {
    // The file really exists in the install folder; it must still be reported, because names
    // climbing out of the story's picture folder are refused before the disk is looked at.
    WriteSolidPicture(app / "secret.jpg", 64, 48, QColor(250, 250, 250));
    // Changed only in memory, without Save; Ask passes story.story itself, so the changed name is
    // what gets checked.
    story.Frame(2).BackgroundFile = "..\\..\\..\\secret.jpg";
    dialogs.QueueSaveFile((out / "beach.mp4").string());
    dialogs.QueueChoice(0);
    EXPECT_FALSE(Ask().plan);
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"The video cannot be made: these files of the Memory are missing:\nframe 2: the "
                                       "background \"..\\..\\..\\secret.jpg\": the name leads out of its folder"});
}

TEST_F(ExportFlowTest, RunsWithTheFramesProgressTextsAndMakesTheFile) {
    dialogs.QueueSaveFile((out / "beach.mp4").string());
    dialogs.QueueChoice(1);
    const ExportStart start = Ask();
    ASSERT_TRUE(start.plan);
    std::vector<std::string> texts;
    std::int64_t last = 0;
    const ExportResult result = RunExport(
        start,
        [&](std::int64_t done, const std::string& text) {
            last = done;
            // Progress calls may carry no text; only the per-frame texts are kept, so one text per
            // frame is expected.
            if (!text.empty()) texts.push_back(text);
        },
        [] { return false; });
    EXPECT_EQ(result.outcome, ExportOutcome::Done) << result.message;
    EXPECT_EQ(texts, (std::vector<std::string>{"Exporting \"Beach Day\": frame 1 of 2",
                                               "Exporting \"Beach Day\": frame 2 of 2"}));
    // The last count reported equals the plan's total_pictures.
    EXPECT_EQ(last, 60);
    EXPECT_TRUE(fs::is_regular_file(out / "beach.mp4"));
    const ExportEnd end = FinishExport(result, start.target);
    EXPECT_EQ(end.status, "Export Video complete: " + (out / "beach.mp4").string());
    EXPECT_EQ(end.message, "");
}

TEST_F(ExportFlowTest, ACancelledRunLeavesNoFileAndSaysSo) {
    dialogs.QueueSaveFile((out / "beach.mp4").string());
    dialogs.QueueChoice(1);
    const ExportStart start = Ask();
    ASSERT_TRUE(start.plan);
    // An empty progress callback is accepted, and cancelling at the first check must leave the
    // output folder empty, with no partial file.
    const ExportResult result = RunExport(start, {}, [] { return true; });
    EXPECT_EQ(result.outcome, ExportOutcome::Cancelled);
    EXPECT_TRUE(fs::is_empty(out.path()));
    const ExportEnd end = FinishExport(result, start.target);
    EXPECT_EQ(end.status, "Export Video cancelled; no file was written.");
    EXPECT_EQ(end.message, "");
}

TEST(FinishExport, AFailureIsToldAndLeavesTheStatusLine) {
    ExportResult failed;
    failed.outcome = ExportOutcome::Failed;
    failed.message = "Cannot write the video file \"/x.mp4\".";
    EXPECT_EQ(FinishExport(failed, "/x.mp4").message, "Cannot write the video file \"/x.mp4\".");
    EXPECT_EQ(FinishExport(failed, "/x.mp4").status, "");
    // A result with no message still yields a generic message for the user.
    EXPECT_EQ(FinishExport(ExportResult{}, "/x.mp4").message, "The video could not be made.");
}

}  // namespace
}  // namespace lorvane::testing
