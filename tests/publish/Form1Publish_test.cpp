// Save Test and Prep CD as the user meets them in the main window: the
// questions and messages, the captions painted in Label6(0), the files on
// disk, the test player started, and the window locked while the copies run.
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "Controls.h"
#include "DiscImage.h"
#include "EditorFixture.h"
#include "PrepCd.h"
#include "PublishFixture.h"
#include "PublishPaths.h"
#include "SaveTest.h"
#include "SmallDisk.h"
#include "WebVideos.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// Records the caption of a label each time it is painted with a new one, and
// runs on_paint, when given, at every paint.
class CaptionWatcher : public QObject {
public:
    // Watching starts at construction: installing the filter routes every event of label through
    // eventFilter first.
    explicit CaptionWatcher(QLabel* label, std::function<void()> on_paint = {})
        : label_(label), on_paint_(std::move(on_paint)) {
        label->installEventFilter(this);
    }
    // Captions in the order they were painted, with a repeat of the previous caption left out; a
    // caption set but never painted is not recorded.
    std::vector<std::string> captions;

protected:
    // Reads the label's text at paint time, so it records what the user sees, then runs on_paint_.
    // Returning false lets the paint go on to the label.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Paint) {
            const std::string text = label_->text().toStdString();
            if (captions.empty() || captions.back() != text) captions.push_back(text);
            if (on_paint_) on_paint_();
        }
        return false;
    }

private:
    QLabel* label_;
    std::function<void()> on_paint_;
};

using Shown = std::vector<std::pair<std::string, std::string>>;

// Flattens the dialogs shown, in order, into kind and text pairs so a whole sequence can be
// compared at once.
Shown ShownOf(const ScriptedDialogs& dialogs) {
    Shown shown;
    for (const auto& s : dialogs.shown()) shown.emplace_back(s.kind, s.text);
    return shown;
}

// The main window holding a saved story of three frames, opened with OPEN, shown.
class PublishWindow : public ::testing::Test {
protected:
    // MakeInstallFolder builds the install folder and returns the story saved there. The runtime
    // file gives Prep CD something to copy into the burn folder's runtime folder. The form is
    // shown so labels can be painted and checked for visibility.
    void SetUp() override {
        saved = MakeInstallFolder(editor.app.path(), "Trip");
        WriteBytes(app() / "runtime/CONTENTS.txt", "what the disc's runtime holds");
        form().show();
    }
    // Opens the story, after changing what its files hold.
    void OpenTrip(const std::function<void(StoryDocument&)>& change = {}) {
        // change is applied to saved itself, so saved goes on matching the files written below.
        if (change) change(saved);
        const std::string bytes = WriteStoryFile(saved).bytes;
        // Both story files get the same bytes. The file dialog is primed with the .vbk path before
        // Command5_MouseUp opens it, and clearing dialogs afterwards keeps the opening's dialogs
        // out of each test's ShownOf.
        WriteBytes(story_folder() / "swtpinst/swtp.ini", bytes);
        WriteBytes(app() / "DigitalStories/Trip.vbk", bytes);
        dialogs().QueueFile((app() / "DigitalStories/Trip.vbk").string());
        form().Command5_MouseUp(1, 0, 0, 0);
        dialogs().Clear();
    }
    // The user selects frame n and types its time.
    void TypeTime(int n, const std::string& seconds) {
        // Rows are zero-based, so frame n is row n-1; typing the time changes the story in memory,
        // leaving it unsaved.
        ui().List1->setCurrentRow(n - 1);
        ui().Text3->setText(QString::fromStdString(seconds));
    }
    // Finds a button by object name, so parameterized tests can name Command9 or Command7 as a
    // string.
    QPushButton* Button(const std::string& name) { return form().control<QPushButton>(QString::fromStdString(name)); }
    Form1& form() { return *editor.form; }
    Form1Ui& ui() { return editor.ui; }
    ScriptedDialogs& dialogs() { return editor.services.dialogs; }
    fs::path app() const { return editor.app.path(); }
    fs::path story_folder() const { return app() / "DigitalStories/Trip"; }
    fs::path burn() const { return story_folder() / "BurnFolder"; }

    EditorWindow editor;
    StoryDocument saved;
};

// ---- Save Test ----

TEST_F(PublishWindow, SaveTestWithAFailingCheckShowsOnlyTheCheckAndTouchesNothing) {
    // An empty background name fails the checks, so the check message is shown instead of the
    // question and no file or test player is touched.
    OpenTrip([](StoryDocument& story) { story.frame(2).BackgroundFile = ""; });
    const auto before = Tree(app());
    ClickAndWait(ui().Command9, form());
    EXPECT_EQ(ShownOf(dialogs()), (Shown{{"message", "Frame  2 is missing the background file name"}}));
    EXPECT_EQ(Tree(app()), before);
    EXPECT_TRUE(editor.services.starter.started.empty());
}

TEST_F(PublishWindow, SaveTestAnsweredNoTouchesNothing) {
    OpenTrip();
    TypeTime(2, "9");
    // Queued answers are taken in order by the next questions; false answers the first one.
    dialogs().QueueYesNo(false);
    const auto before = Tree(app());
    ClickAndWait(ui().Command9, form());
    EXPECT_EQ(ShownOf(dialogs()), (Shown{{"question", "Save and test your project?"}}));
    EXPECT_EQ(Tree(app()), before);
    EXPECT_TRUE(editor.services.starter.started.empty());
}

TEST_F(PublishWindow, SaveTestOfAnEmptyStoryAsksThenSaysThereIsNothingToTest) {
    form().Begin();  // no story open
    // The question comes first even with nothing open, and only after yes is the user told there
    // is nothing to test.
    dialogs().QueueYesNo(true);
    const auto before = Tree(app());
    ClickAndWait(ui().Command9, form());
    EXPECT_EQ(ShownOf(dialogs()), (Shown{{"question", "Save and test your project?"},
                                         {"message", "Nothing to test.  Open or create a new project."}}));
    EXPECT_EQ(Tree(app()), before);
}

TEST_F(PublishWindow, SaveTestOfAnEmptyStoryWithOneAudioTrackShowsTheAudioMessageOnly) {
    form().Begin();  // no story open
    // Choosing one audio track without its file makes the audio check fail before the question, so
    // no answer needs queuing.
    ui().Option4->Select();
    const auto before = Tree(app());
    ClickAndWait(ui().Command9, form());
    EXPECT_EQ(ShownOf(dialogs()),
              (Shown{{"message",
                      "You have one audio track for the memory but have not selected the file.  Please "
                      "select your audio file or turn this option off."}}));
    EXPECT_EQ(Tree(app()), before);
}

TEST_F(PublishWindow, SaveTestSavesFillsTheTestFolderAndStartsTheTestPlayer) {
    OpenTrip();
    TypeTime(2, "9");
    // Copy of the story in memory after the typed time; the saved file must end up holding exactly
    // its bytes.
    StoryDocument changed = form().editor().story();
    dialogs().QueueYesNo(true);
    // Watching from before the click records each status caption painted during the run.
    CaptionWatcher watcher(ui().Label6[0]);
    ClickAndWait(ui().Command9, form());

    EXPECT_EQ(ShownOf(dialogs()), (Shown{{"question", "Save and test your project?"}}));
    EXPECT_EQ(ReadBytes(story_folder() / "swtpinst/swtp.ini"), WriteStoryFile(changed).bytes);
    EXPECT_EQ(Tree(app() / "DigitalStoriesTest"), ExpectedTestFolder(app(), "Trip"));
    // The test player is started once, on the proofplay path under the app folder.
    EXPECT_EQ(editor.services.starter.started, std::vector<std::string>{(app() / "proofplay").string()});
    EXPECT_EQ(watcher.captions,
              (std::vector<std::string>{"Compiling", "Preparing Presentation", "Preparing Graphic  Files",
                                        "Preparing Video  Files", "Preparing Audio Files", "Running"}));
    // When done, the status label is hidden with its text back at the first caption, Compiling,
    // and the cursor is the arrow again.
    EXPECT_FALSE(ui().Label6[0]->isVisible());
    EXPECT_EQ(ui().Label6[0]->text().toStdString(), "Compiling");
    EXPECT_EQ(form().cursor().shape(), Qt::ArrowCursor);
}

struct PlayerCase {
    std::string name;
    // Whether proofplay is left in the app folder.
    bool present;
    // What the scripted starter reports when asked to start.
    bool starts;
    // Builds the expected message from the proofplay path.
    std::function<std::string(const std::string&)> message;
    // How many starts are attempted: none when proofplay is missing, one when it fails to start.
    std::size_t starts_tried;
};

void PrintTo(const PlayerCase& c, std::ostream* os) { *os << c.name; }

class TestPlayerProblem : public PublishWindow, public ::testing::WithParamInterface<PlayerCase> {};

TEST_P(TestPlayerProblem, IsToldInAMessageAfterTheTestFolderIsReady) {
    const PlayerCase& c = GetParam();
    OpenTrip();
    // proofplay is removed after opening and before the click, so only the player is missing and
    // the test folder can still be filled.
    if (!c.present) fs::remove(app() / "proofplay");
    editor.services.starter.result = c.starts;
    dialogs().QueueYesNo(true);
    ClickAndWait(ui().Command9, form());
    const std::string proofplay = (app() / "proofplay").string();
    EXPECT_EQ(ShownOf(dialogs()),
              (Shown{{"question", "Save and test your project?"}, {"message", c.message(proofplay)}}));
    EXPECT_EQ(editor.services.starter.started.size(), c.starts_tried);
    // The test folder is complete in both cases, since the player problem is reported after it is
    // filled.
    EXPECT_EQ(Tree(app() / "DigitalStoriesTest"), ExpectedTestFolder(app(), "Trip"));
    EXPECT_FALSE(ui().Label6[0]->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, TestPlayerProblem,
                         ::testing::Values(PlayerCase{"Missing", false, true, TestPlayerMissingMessage, 0},
                                           PlayerCase{"DoesNotStart", true, false, TestPlayerNotStartedMessage, 1}),
                         [](const ::testing::TestParamInfo<PlayerCase>& info) { return info.param.name; });

// ---- Prep CD ----

TEST_F(PublishWindow, PrepCdAnsweredNoLeavesTheBurnFolderUntouched) {
    OpenTrip();
    // A page left by an earlier run must survive a no answer.
    WriteBytes(burn() / "wtpFrame7.HTML", "an earlier page");
    dialogs().QueueYesNo(false);
    const auto before = Tree(app());
    ClickAndWait(ui().Command7, form());
    EXPECT_EQ(ShownOf(dialogs()), (Shown{{"question", "Create files for CD?"}}));
    EXPECT_EQ(Tree(app()), before);
    EXPECT_FALSE(ui().Label6[1]->isVisible());
}

TEST_F(PublishWindow, PrepCdMakesTheDiscFolderAndShowsWhereItIs) {
    OpenTrip();
    WriteBytes(burn() / "wtpFrame7.HTML", "an earlier page");
    // These earlier files are absent from the expected listing below, so the run leaves only what
    // it builds.
    WriteBytes(burn() / "lorvane/Old.avi", "an earlier clip");
    dialogs().QueueYesNo(true);
    CaptionWatcher watcher(ui().Label6[0]);
    ClickAndWait(ui().Command7, form());

    // The story's video (frame 3's Lights.wmv) holds no video here: it cannot
    // be converted for web browsers, which is told; the disc is made all the same.
    const Shown shown = ShownOf(dialogs());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::pair<std::string, std::string>{"question", "Create files for CD?"}));
    EXPECT_EQ(shown[1].first, "message");
    // rfind at position 0 checks that the message starts with the header WebVideoProblemsMessage
    // gives for an empty list.
    EXPECT_EQ(shown[1].second.rfind(WebVideoProblemsMessage({}), 0), 0u) << shown[1].second;
    EXPECT_NE(shown[1].second.find("\"" + (story_folder() / "Videos/Lights.wmv").string() +
                                   "\" cannot be converted for web browsers."),
              std::string::npos)
        << shown[1].second;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Tree(burn())) names.push_back(name);
    // The whole burn folder tree, with folders marked by a trailing slash; the earlier
    // wtpFrame7.HTML and Old.avi are not in it.
    EXPECT_EQ(names, (std::vector<std::string>{".autorun",
                                               "AUTORUN.INF",
                                               "Play.desktop",
                                               "Play.html",
                                               "autorun",
                                               "autorun.sh",
                                               "end.jpg",
                                               "fw.html",
                                               "lorvane/",
                                               "lorvane/Countdown.avi",
                                               "lorvane/LOUD.WAV",
                                               "lorvane/Lights.wmv",
                                               "lorvane/Rings.jpg",
                                               "lorvane/V001BG1024.jpg",
                                               "lorvane/V001BG800.jpg",
                                               "lorvane/V002BG1024.jpg",
                                               "lorvane/V002BG800.jpg",
                                               "lorvane/V003BG1024.jpg",
                                               "lorvane/V003BG800.jpg",
                                               "lorvane/a.wav",
                                               "lorvane/song.mp3",
                                               "lorvane/web/",
                                               "runtime/",
                                               "runtime/CONTENTS.txt",
                                               "swtp.ini",
                                               "wtpFrame1.HTML",
                                               "wtpFrame2.HTML",
                                               "wtpFrame3.HTML"}));
    // Prep CD's captions in step order; the double spaces are part of the text.
    EXPECT_EQ(watcher.captions,
              (std::vector<std::string>{"Creating Autorun Script", "Gathering Audio Clips", "Gathering Pictures",
                                        "Creating Configuration", "Gathering  Videos",
                                        "Converting videos for web browsers", "Creating Frames"}));
    EXPECT_FALSE(ui().Label6[0]->isVisible());
    EXPECT_EQ(ui().Label6[0]->text().toStdString(), "Creating Frames");
    // Only a finished disc shows the second status label, with the burn folder's path.
    EXPECT_TRUE(ui().Label6[1]->isVisible());
    EXPECT_EQ(ui().Label6[1]->text().toStdString(),
              "CD files created at: " + app().string() + "/DigitalStories/Trip/BurnFolder");
    EXPECT_EQ(form().cursor().shape(), Qt::ArrowCursor);
    // The disc image lies beside the burn folder.
    EXPECT_GT(std::filesystem::file_size(app() / "DigitalStories/Trip/Trip.iso"), 0u);
}

struct SaveFirstCase {
    std::string name;
    bool save;
};

void PrintTo(const SaveFirstCase& c, std::ostream* os) { *os << c.name; }

class PrepCdOfAChangedStory : public PublishWindow, public ::testing::WithParamInterface<SaveFirstCase> {};

TEST_P(PrepCdOfAChangedStory, AsksToSaveFirst) {
    OpenTrip();
    // The user makes frame 2 a still image with a picture of his own named
    // Rings.jpg; frame 1 shows another Rings.jpg, so his enters as Rings_2.jpg.
    ui().List1->setCurrentRow(1);
    // Option2 makes the selected frame 2 a still image, and Command11 takes the picture from the
    // queued file path.
    ui().Option2->click();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    fs::create_directories(app() / "mine");
    ASSERT_TRUE(picture.save(QString::fromStdString((app() / "mine/Rings.jpg").string()), "JPG"));
    dialogs().QueueFile((app() / "mine/Rings.jpg").string());
    ui().Command11->click();
    // The clash with frame 1's Rings.jpg is resolved by the suffix _2.
    ASSERT_EQ(form().editor().story().frame(2).PictureFile, "Rings_2.jpg");
    dialogs().Clear();
    const StoryDocument changed = form().editor().story();
    const std::string saved_bytes = ReadBytes(story_folder() / "swtpinst/swtp.ini");
    // The first answer goes to Create files for CD? and the second to Save the Memory first?,
    // which the changed story raises.
    dialogs().QueueYesNo(true);
    dialogs().QueueYesNo(GetParam().save);
    ClickAndWait(ui().Command7, form());

    // The questions, then what Prep CD tells: that frame 3's video, which
    // holds no video here, cannot be converted for web browsers.
    ASSERT_EQ(dialogs().shown().size(), 3u);
    EXPECT_EQ(dialogs().shown()[1].kind, "question");
    EXPECT_NE(dialogs().shown()[1].text.find("Save the Memory first?"), std::string::npos);
    EXPECT_EQ(dialogs().shown()[2].text.rfind(WebVideoProblemsMessage({}), 0), 0u);
    // With save, the story folder's file and the disc copy both hold the changed story; without
    // it, both hold the last save.
    const std::string disc_story_file = GetParam().save ? WriteStoryFile(changed).bytes : saved_bytes;
    EXPECT_EQ(ReadBytes(story_folder() / "swtpinst/swtp.ini"), disc_story_file);
    EXPECT_EQ(ReadBytes(burn() / "swtp.ini"), disc_story_file);
    // The pages come from the story in memory either way.
    EXPECT_NE(ReadBytes(burn() / "wtpFrame2.HTML").find(R"(<img src="\lorvane\Rings_2.jpg")"), std::string::npos);
    // The burn folder's Rings.jpg keeps the bytes of the picture already in the story, so the
    // user's picture did not overwrite it.
    EXPECT_EQ(ReadBytes(burn() / "lorvane/Rings.jpg"), "front picture");
    EXPECT_TRUE(ui().Label6[1]->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Answers, PrepCdOfAChangedStory,
                         ::testing::Values(SaveFirstCase{"SaveFirst", true},
                                           SaveFirstCase{"GoOnWithTheLastSave", false}),
                         [](const ::testing::TestParamInfo<SaveFirstCase>& info) { return info.param.name; });

// ---- when something fails ----

// A SAVE that fails stops Save Test and Prep CD (after "save first?") before
// anything is deleted, copied or started.
struct FailedSaveCase {
    std::string name;
    // Object name of the button clicked.
    std::string button;
    // Answers queued in order; Prep CD needs a second yes for the save-first question.
    std::vector<bool> answers;
    // The first question expected on screen.
    std::string question;
};
void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }
class AFailedSave : public PublishWindow, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(AFailedSave, StopsEverythingAfterIt) {
    OpenTrip();
    TypeTime(2, "9");
    WriteBytes(app() / "DigitalStoriesTest/from an earlier run.jpg", "earlier");
    WriteBytes(burn() / "wtpFrame1.HTML", "an earlier page");
    const fs::path ini = story_folder() / "swtpinst/swtp.ini";
    // A read-only swtp.ini makes the SAVE fail. The earlier files in the test and burn folders
    // show that nothing was deleted before the failure.
    fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (bool answer : GetParam().answers) dialogs().QueueYesNo(answer);
    const auto before = Tree(app());
    ClickAndWait(Button(GetParam().button), form());

    const Shown shown = ShownOf(dialogs());
    // One dialog per queued answer plus the failure message.
    ASSERT_EQ(shown.size(), GetParam().answers.size() + 1);
    EXPECT_EQ(shown[0], (std::pair<std::string, std::string>{"question", GetParam().question}));
    EXPECT_EQ(shown.back(), (std::pair<std::string, std::string>{
                                "message", "The Memory was not saved: the file \"" + ini.string() +
                                               "\" could not be written (the file is read-only). Neither story file "
                                               "was replaced."}));
    // The snapshot taken after the permissions change must be unchanged, earlier files included.
    EXPECT_EQ(Tree(app()), before);
    EXPECT_TRUE(editor.services.starter.started.empty());
    EXPECT_FALSE(ui().Label6[0]->isVisible());
    EXPECT_FALSE(ui().Label6[1]->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, AFailedSave,
    ::testing::Values(FailedSaveCase{"SaveTest", "Command9", {true}, "Save and test your project?"},
                      FailedSaveCase{"PrepCd", "Command7", {true, true}, "Create files for CD?"}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& info) { return info.param.name; });

// On a full disk the user is told what is missing, and no test player starts
// on a test folder that lacks it.
TEST_F(PublishWindow, SaveTestOnAFullDiskSaysWhatIsMissingAndStartsNothing) {
    OpenTrip();
    SmallDisk disk;
    // A small file system of 1u << 20 bytes, 1 MiB, is mounted over the test folder. When mounting
    // is not possible, the test is skipped with the reason returned.
    if (const std::string why = disk.Mount(app() / "DigitalStoriesTest", 1u << 20); !why.empty()) GTEST_SKIP() << why;
    dialogs().QueueYesNo(true);
    ClickAndWait(ui().Command9, form());
    const Shown shown = ShownOf(dialogs());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].second, IncompleteTestFolderMessage(
                                   (app() / "DigitalStoriesTest").string(),
                                   {{(app() / "DigitalStoriesTest/Lights.wmv").string(), "No space left on device"}}));
    EXPECT_TRUE(editor.services.starter.started.empty());
    EXPECT_FALSE(ui().Label6[0]->isVisible());
}

TEST_F(PublishWindow, PrepCdOnAFullDiskSaysWhatIsMissing) {
    OpenTrip();
    SmallDisk disk;
    // Same small file system, this time over the burn folder.
    if (const std::string why = disk.Mount(burn(), 1u << 20); !why.empty()) GTEST_SKIP() << why;
    dialogs().QueueYesNo(true);
    ClickAndWait(ui().Command7, form());
    const Shown shown = ShownOf(dialogs());
    ASSERT_EQ(shown.size(), 2u);
    // Then the video that holds no video, which cannot be converted for web browsers.
    const std::string disc =
        IncompleteDiscMessage(burn().string(),
                              {{(burn() / "lorvane/Lights.wmv").string(), "No space left on device"}}) +
        "\n\n" + DiscImageNotMadeLine((app() / "DigitalStories/Trip/Trip.iso").string());
    // The disc message, a blank line, the line saying Trip.iso was not made, another blank line
    // and the web video header must open the message, joined by \n\n.
    EXPECT_EQ(shown[1].second.rfind(disc + "\n\n" + WebVideoProblemsMessage({}), 0), 0u) << shown[1].second;
    // No status line says the CD files were created.
    EXPECT_FALSE(ui().Label6[1]->isVisible());
}

// A run that cannot complete the disc after one that did: the status line of
// the earlier run goes.
TEST_F(PublishWindow, AnIncompleteDiscAfterACompleteOneShowsNoStatusLine) {
    OpenTrip();
    dialogs().QueueYesNo(true);
    // A first complete run shows the status label; removing AUTORUN.INF from the app folder leaves
    // the second run unable to complete the disc.
    ClickAndWait(ui().Command7, form());
    ASSERT_TRUE(ui().Label6[1]->isVisible());
    fs::remove(app() / "AUTORUN.INF");
    dialogs().Clear();
    dialogs().QueueYesNo(true);
    ClickAndWait(ui().Command7, form());
    const Shown shown = ShownOf(dialogs());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].second.rfind("The CD files in \"" + burn().string() + "\" are not complete", 0), 0u)
        << shown[1].second;
    // The earlier run's status line is hidden rather than left showing.
    EXPECT_FALSE(ui().Label6[1]->isVisible());
}

// ---- while the copies run ----

struct BusyCase {
    std::string name;
    // Object name of the button to click.
    std::string button;
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class WhileCopying : public PublishWindow, public ::testing::WithParamInterface<BusyCase> {};

// A timer started before the click fires while the step runs on its worker:
// the window keeps handling its events (and painting), shows the bar, and
// lets no other action start nor the window close.
TEST_P(WhileCopying, TheWindowKeepsPaintingAndNothingElseCanStart) {
    OpenTrip();
    dialogs().QueueYesNo(true);
    // One look at the window while publishing: caption visible, progress bar visible, any other
    // action enabled, and whether close() succeeded.
    struct Moment {
        bool caption_shown, bar_shown, others_enabled, closed;
    };
    std::vector<Moment> meanwhile;
    // The caption comes first: Save Test's "Compiling" at once, Prep CD's with its first step.
    bool caption_painted = false;
    // Looks count only while publishing and after the caption has been painted, since the caption
    // appears first. Calling close() here asks the window to close and records whether it agreed.
    auto look = [&] {
        if (!form().publishing() || !caption_painted) return;
        const auto* bar = form().findChild<QProgressBar*>();
        meanwhile.push_back({ui().Label6[0]->isVisible(), bar && bar->isVisible(),
                             ui().Command4->isEnabled() || ui().Command9->isEnabled() || ui().Command7->isEnabled() ||
                                 ui().List1->isEnabled() || ui().Frame5->isEnabled(),
                             form().close()});
    };
    // A look whenever the event loop is idle, and whenever a caption is painted.
    QTimer timer;
    // Interval 0 fires each time the event loop has nothing else to do, so looks happen only if
    // the window keeps processing events during the copies.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, &form(), look);
    timer.start();
    // A look at each caption paint as well, so steps that end before the loop goes idle are still
    // seen.
    CaptionWatcher painted(ui().Label6[0], [&] {
        caption_painted = true;
        look();
    });
    bool finished = false;
    QObject::connect(&form(), &Form1::PublishingFinished, [&] { finished = true; });
    // A plain click rather than ClickAndWait, so the window can be looked at while the work runs;
    // WaitForPublishing then waits for the end.
    Button(GetParam().button)->click();
    EXPECT_TRUE(form().publishing());  // the click returns while the copies run
    EXPECT_TRUE(WaitForPublishing(form()));
    timer.stop();

    EXPECT_TRUE(finished);
    // An empty list would mean the loop never ran while publishing.
    ASSERT_FALSE(meanwhile.empty());
    bool bar_seen = false;
    for (const Moment& m : meanwhile) {
        EXPECT_TRUE(m.caption_shown);
        EXPECT_FALSE(m.others_enabled);
        EXPECT_FALSE(m.closed);
        // The bar need only be seen once, since it may appear after the first look.
        bar_seen = bar_seen || m.bar_shown;
    }
    EXPECT_TRUE(bar_seen);
    EXPECT_TRUE(form().isVisible());
    // Afterwards every action is back and the bar is gone.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui().Command4, ui().Command9, ui().Command7, ui().List1, ui().Frame5})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // The bar stays a child of the form but is hidden.
    ASSERT_NE(form().findChild<QProgressBar*>(), nullptr);
    EXPECT_FALSE(form().findChild<QProgressBar*>()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Buttons, WhileCopying,
                         ::testing::Values(BusyCase{"SaveTest", "Command9"}, BusyCase{"PrepCd", "Command7"}),
                         [](const ::testing::TestParamInfo<BusyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lorvane::testing
