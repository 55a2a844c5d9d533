// Export Video in the editor's main window: the button beside Prep CD, the
// save dialog and the size, the work with its progress dialog and Cancel, and
// what the user is told.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>
#include <filesystem>

#include "ExportFixture.h"
#include "OpenStoryFixture.h"
#include "SmallDisk.h"

namespace lorvane::testing {
namespace {

// Lets the window's events run until the condition holds; false when it
// never did within the time.
template <typename Condition>
bool WaitFor(Condition condition, int milliseconds) {
    // The condition is checked before the clock, so one that already holds returns true at once.
    // Each pass runs events for up to 20 ms and sleeps 5 ms, so the limit may be passed by about
    // one pass.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The save dialog's filter as the scripted dialogs record it: description, bar, pattern.
constexpr const char* kFilter = "MP4 video (*.mp4)|*.mp4";

class ExportVideoButton : public ::testing::Test {
protected:
    // A story of two frames of `seconds` each, opened in the window.
    void OpenStory(const char* seconds) {
        // This StoryOf comes from the fixture and takes a title and a frame count.
        StoryDocument story = StoryOf("Beach Day", 2);
        for (int n = 1; n <= 2; ++n) story.frame(n).Duration = seconds;
        window.Open(story);
    }

    QProgressDialog* Progress() const {
        // Looked up by object name on each call; nullptr while no progress dialog exists.
        return window.form->findChild<QProgressDialog*>(QStringLiteral("ExportProgress"));
    }
    bool Running() const { return window.form->exporting(); }
    // Lets the window's events run until the export has ended.
    bool WaitForTheEnd() {
        // Up to two minutes for a whole export.
        return WaitFor([this] { return !Running(); }, 120000);
    }

    OpenStoryWindow window;
    TempFolder out;
};

TEST_F(ExportVideoButton, StandsBesidePrepCdAndLooksLikeIt) {
    OpenStory("1");
    // `prep` is the Prep CD button; Command18 is the one under test.
    const QPushButton* prep = window.ui->Command7;
    const QPushButton* button = window.ui->Command18;
    EXPECT_EQ(button->text().toStdString(), "Export Video");
    EXPECT_EQ(button->toolTip().toStdString(),
              "Make a video file of this Memory that plays on phones, televisions and video sites");
    EXPECT_TRUE(button->isVisibleTo(window.form.get()));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->parentWidget(), prep->parentWidget());
    EXPECT_EQ(button->y(), prep->y());
    EXPECT_EQ(button->height(), prep->height());
    // Strictly right of Prep CD's right end, so the two don't overlap.
    EXPECT_GT(button->x(), prep->x() + prep->width());
    EXPECT_EQ(button->font(), prep->font());
    EXPECT_EQ(button->styleSheet(), prep->styleSheet());
    // The row of SAVE and Save Test above: the same left and right ends.
    EXPECT_EQ(prep->x(), window.ui->Command6->x());
    EXPECT_EQ(button->geometry().right(), window.ui->Command9->geometry().right());
    // Both captions are read whole, with a margin on either side.
    for (const QPushButton* b : {prep, button})
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
}

// Queued answers are used in order: the save dialog takes the path, then the size dialog takes the
// option index.
TEST_F(ExportVideoButton, AsksForTheFileAndTheSizeThenMakesTheVideoWhileTheWindowRuns) {
    // Each ".5" frame shows one whole second, the first tick past its Duration.
    OpenStory(".5");
    const std::filesystem::path target = out / "beach.mp4";
    window.dialogs.QueueSaveFile(target.string());
    window.dialogs.QueueChoice(1);  // 1280 x 720
    window.ui->Command18->click();

    ASSERT_EQ(window.dialogs.shown().size(), 2u);
    EXPECT_EQ(window.dialogs.shown()[0].kind, "save");
    const std::string save = window.dialogs.shown()[0].text;
    // rfind from position 0 tests that the text begins with the title and the filter.
    EXPECT_EQ(save.rfind(std::string("Export Video|") + kFilter + "|", 0), 0u) << save;
    // After the last bar comes the offered path, whose file name is the story's title plus .mp4.
    EXPECT_EQ(std::filesystem::path(save.substr(save.rfind('|') + 1)).filename(), "Beach Day.mp4");
    EXPECT_EQ(window.dialogs.shown()[1].kind, "choose");
    // The options follow the prompt, the starred first one being Full HD; index 1 picks HD.
    EXPECT_EQ(window.dialogs.shown()[1].text, "Size of the video:|*1920 x 1080 (Full HD)|1280 x 720 (HD)");

    // The work goes on behind a progress dialog with Cancel, over the window.
    ASSERT_TRUE(Running());
    QProgressDialog* progress = Progress();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
    EXPECT_EQ(progress->maximum(), 60);  // two frames shown 1 s each, at 30 pictures a second
    EXPECT_NE(progress->findChild<QPushButton*>(), nullptr);
    EXPECT_TRUE(progress->labelText().startsWith("Exporting \"Beach Day\": frame "));
    ASSERT_TRUE(WaitForTheEnd());

    // The streamed front() is evaluated only when the check fails, so never on an empty list.
    EXPECT_TRUE(window.dialogs.messages().empty()) << window.dialogs.messages().front();
    // Both queued answers were taken.
    EXPECT_TRUE(window.dialogs.AllAnswersUsed());
    EXPECT_EQ(window.ui->Label6[1]->text().toStdString(), "Export Video complete: " + target.string());
    EXPECT_TRUE(window.ui->Label6[1]->isVisibleTo(window.form.get()));
    const FileInfo info = Probe(target);
    ASSERT_TRUE(info.has("video"));
    EXPECT_EQ(info.streams.at("video").width, 1280);
    EXPECT_EQ(info.streams.at("video").height, 720);
    EXPECT_EQ(info.streams.at("video").frame_rate, "30/1");
    // Two seconds, to within one picture's length.
    EXPECT_NEAR(info.streams.at("video").duration, 2.0, 1.0 / 30);
    // The mean colour around the centre of the picture a quarter second in must be near this one.
    EXPECT_TRUE(Near(MeanColour(PictureAt(target, 0.25, 1280, 720), QPoint(640, 360)), QColor(40, 90, 160)));
}

TEST_F(ExportVideoButton, TheProgressMovesWhileTheWorkGoesOnAndCancelLeavesNoFile) {
    // 60 s frames make the export long enough to cancel midway.
    OpenStory("60");
    const std::filesystem::path target = out / "long.mp4";
    window.dialogs.QueueSaveFile(target.string());
    window.dialogs.QueueChoice(1);
    window.ui->Command18->click();
    QProgressDialog* progress = Progress();
    ASSERT_NE(progress, nullptr);
    // The window's own thread shows the progress as it comes.
    ASSERT_TRUE(WaitFor([&] { return progress->value() > 0; }, 60000));
    EXPECT_LT(progress->value(), progress->maximum());
    // The Cancel button is the first push button found in the progress dialog.
    progress->findChild<QPushButton*>()->click();
    ASSERT_TRUE(WaitForTheEnd());

    EXPECT_FALSE(std::filesystem::exists(target));
    // Not even a partial file remains.
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
    EXPECT_EQ(window.ui->Label6[1]->text().toStdString(), "Export Video cancelled; no file was written.");
    EXPECT_TRUE(window.dialogs.messages().empty());
}

TEST_F(ExportVideoButton, ClosingTheWindowDuringTheWorkCancelsIt) {
    OpenStory("60");
    const std::filesystem::path target = out / "long.mp4";
    window.dialogs.QueueSaveFile(target.string());
    window.dialogs.QueueChoice(1);
    window.ui->Command18->click();
    ASSERT_TRUE(Running());
    // Destroying the window midway must stop the work and remove its output before reset returns,
    // since the next line checks at once.
    window.form.reset();
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST_F(ExportVideoButton, AMissingFileOrAnUnwritablePlaceIsToldAndLeavesNoFile) {
    OpenStory("1");
    std::filesystem::remove(window.Story("swtpinst/V002BG1024.jpg"));
    window.dialogs.QueueSaveFile((out / "beach.mp4").string());
    window.dialogs.QueueChoice(0);
    window.ui->Command18->click();
    // A missing file is found before any work starts, so the click ends without an export.
    EXPECT_FALSE(Running());
    ASSERT_EQ(window.dialogs.messages().size(), 1u);
    EXPECT_EQ(window.dialogs.messages()[0],
              "The video cannot be made: these files of the Memory are missing:\nframe 2: the background "
              "\"V002BG1024.jpg\" (" +
                  window.Story("swtpinst/V002BG1024.jpg").string() + ")");

    // Puts the background back so the second try gets past the file check.
    WriteSolidPicture(window.Story("swtpinst/V002BG1024.jpg"), 64, 48, QColor(200, 0, 0));
    // Forgets the first try's dialogs and messages.
    window.dialogs.Clear();
    // This folder does not exist, so the file cannot be created.
    const std::filesystem::path nowhere = out / "no such folder" / "beach.mp4";
    window.dialogs.QueueSaveFile(nowhere.string());
    window.dialogs.QueueChoice(0);
    window.ui->Command18->click();
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(window.dialogs.messages().size(), 1u);
    // Only the start is fixed; the rest carries the system's reason.
    EXPECT_EQ(window.dialogs.messages()[0].rfind("Cannot write the video file \"" + nowhere.string() + "\"", 0), 0u)
        << window.dialogs.messages()[0];
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST_F(ExportVideoButton, AFileThatIsNoPictureIsToldAndLeavesNoFile) {
    OpenStory("1");
    // The file exists, so the plan accepts it; only decoding during the work fails, and that is
    // told after the work ends.
    WriteBytes(window.Story("swtpinst/V002BG1024.jpg"), "These are words, not a picture.\n");
    window.dialogs.QueueSaveFile((out / "beach.mp4").string());
    window.dialogs.QueueChoice(1);
    window.ui->Command18->click();
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(window.dialogs.messages().size(), 1u);
    EXPECT_EQ(window.dialogs.messages()[0],
              "These files of the story cannot be read:\nframe 2: the background "
              "\"V002BG1024.jpg\" (" +
                  window.Story("swtpinst/V002BG1024.jpg").string() + "): cannot be read as a picture");
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST_F(ExportVideoButton, AFullDiskIsToldAndLeavesNoFile) {
    const std::filesystem::path full = out / "small";
    SmallDisk disk;
    // A 64 KiB disk; the test is skipped, with the reason, where one cannot be mounted.
    if (const std::string why = disk.Mount(full, 64 * 1024); !why.empty()) GTEST_SKIP() << why;
    // The mount is seen by this thread and the threads it makes from now on:
    // the pool's threads, where the export runs, are made anew.
    QThreadPool::globalInstance()->waitForDone();
    OpenStory("2");
    // Noise does not compress: its pictures fill the disk.
    QImage noise(1280, 720, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, QRandomGenerator::global()->generate());
    WritePicture(window.Story("swtpinst/V001BG1024.jpg"), noise);
    // Mirrored so the two frames differ.
    WritePicture(window.Story("swtpinst/V002BG1024.jpg"), noise.mirrored());
    const std::filesystem::path target = full / "beach.mp4";
    window.dialogs.QueueSaveFile(target.string());
    window.dialogs.QueueChoice(1);
    window.ui->Command18->click();
    ASSERT_TRUE(WaitForTheEnd());
    // On failure, the status label's text tells what happened instead.
    ASSERT_EQ(window.dialogs.messages().size(), 1u) << window.ui->Label6[1]->text().toStdString();
    EXPECT_EQ(window.dialogs.messages()[0],
              "Cannot write the video file \"" + target.string() + "\": No space left on device.");
    // The full disk keeps no partial file.
    EXPECT_TRUE(std::filesystem::is_empty(full));
}

TEST_F(ExportVideoButton, CancellingTheFileOrTheSizeDoesNothing) {
    OpenStory("1");
    window.dialogs.QueueCancelSaveFile();
    window.ui->Command18->click();
    // Cancelling the save dialog ends at once: only that dialog was shown.
    EXPECT_EQ(window.dialogs.shown().size(), 1u);  // no size asked
    EXPECT_FALSE(Running());

    window.dialogs.QueueSaveFile((out / "beach.mp4").string());
    // No option chosen, as when the size dialog is cancelled.
    window.dialogs.QueueChoice(std::nullopt);
    window.ui->Command18->click();
    EXPECT_FALSE(Running());
    EXPECT_TRUE(window.dialogs.messages().empty());
    // No dialog was shown beyond those with queued answers.
    EXPECT_TRUE(window.dialogs.unexpected().empty());
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

}  // namespace
}  // namespace lorvane::testing
