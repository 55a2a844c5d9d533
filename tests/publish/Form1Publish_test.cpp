// Save Test and Prep CD as the user meets them in the main window: the
// questions and messages, the captions painted in Label6(0), the files on
// disk, the test player started, and the window locked while the copies run.
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "Controls.h"
#include "EditorFixture.h"
#include "PublishFixture.h"
#include "PrepCd.h"
#include "PublishPaths.h"
#include "SaveTest.h"
#include "SmallDisk.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// Records the caption of a label each time it is painted with a new one.
class CaptionWatcher : public QObject {
public:
    explicit CaptionWatcher(QLabel* label) : label_(label) { label->installEventFilter(this); }
    std::vector<std::string> captions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Paint) {
            const std::string text = label_->text().toStdString();
            if (captions.empty() || captions.back() != text) captions.push_back(text);
        }
        return false;
    }

private:
    QLabel* label_;
};

using Shown = std::vector<std::pair<std::string, std::string>>;

Shown ShownOf(const ScriptedDialogs& dialogs) {
    Shown shown;
    for (const auto& s : dialogs.shown()) shown.emplace_back(s.kind, s.text);
    return shown;
}

// The main window holding a saved story of three frames, as OPEN leaves it, shown.
class PublishWindow : public ::testing::Test {
protected:
    void SetUp() override {
        saved = MakeInstallFolder(editor.app.path(), "Trip");
        WriteBytes(app() / "runtime/CONTENTS.txt", "what the disc's runtime holds");
        form().story() = saved;
        for (int n = 1; n <= saved.FrameCount; ++n) form().List1->addItem(QString::fromStdString(saved.frame(n).Name));
        form().Begin();
        form().show();
    }
    Form1& form() { return *editor.form; }
    ScriptedDialogs& dialogs() { return editor.services.dialogs; }
    fs::path app() const { return editor.app.path(); }
    fs::path story_folder() const { return app() / "DigitalStories/Trip"; }
    fs::path burn() const { return story_folder() / "BurnFolder"; }

    EditorWindow editor;
    StoryDocument saved;
};

// ---- Save Test ----

TEST_F(PublishWindow, SaveTestWithAFailingCheckShowsOnlyTheCheckAndTouchesNothing) {
    form().story().frame(2).BackgroundFile = "";
    const auto before = Tree(app());
    form().Command9->click();
    EXPECT_EQ(ShownOf(dialogs()), (Shown{{"message", "Frame  2 is missing the background file name"}}));
    EXPECT_EQ(Tree(app()), before);
    EXPECT_TRUE(editor.services.starter.started.empty());
}

TEST_F(PublishWindow, SaveTestAnsweredNoTouchesNothing) {
    form().story().frame(2).Duration = "9";
    dialogs().QueueYesNo(false);
    const auto before = Tree(app());
    form().Command9->click();
    EXPECT_EQ(ShownOf(dialogs()), (Shown{{"question", "Save and test your project?"}}));
    EXPECT_EQ(Tree(app()), before);
    EXPECT_TRUE(editor.services.starter.started.empty());
}

TEST_F(PublishWindow, SaveTestOfAnEmptyStoryAsksThenSaysThereIsNothingToTest) {
    form().List1->clear();
    form().story() = StoryDocument{};
    dialogs().QueueYesNo(true);
    const auto before = Tree(app());
    form().Command9->click();
    EXPECT_EQ(ShownOf(dialogs()), (Shown{{"question", "Save and test your project?"},
                                         {"message", "Nothing to test.  Open or create a new project."}}));
    EXPECT_EQ(Tree(app()), before);
}

TEST_F(PublishWindow, SaveTestOfAnEmptyStoryWithOneAudioTrackShowsTheAudioMessageOnly) {
    form().List1->clear();
    form().story() = StoryDocument{};
    form().Option4->Select();
    const auto before = Tree(app());
    form().Command9->click();
    EXPECT_EQ(ShownOf(dialogs()),
              (Shown{{"message", "You have one audio track for the memory but have not selected the file.  Please "
                                 "select your audio file or turn this option off."}}));
    EXPECT_EQ(Tree(app()), before);
}

TEST_F(PublishWindow, SaveTestSavesFillsTheTestFolderAndStartsTheTestPlayer) {
    form().story().frame(2).Duration = "9";
    StoryDocument changed = form().story();
    dialogs().QueueYesNo(true);
    CaptionWatcher watcher(form().Label6[0]);
    form().Command9->click();

    EXPECT_EQ(ShownOf(dialogs()), (Shown{{"question", "Save and test your project?"}}));
    EXPECT_EQ(ReadBytes(story_folder() / "swtpinst/swtp.ini"), WriteStoryFile(changed).bytes);
    EXPECT_EQ(Tree(app() / "DigitalStoriesTest"), ExpectedTestFolder(app(), "Trip"));
    EXPECT_EQ(editor.services.starter.started, std::vector<std::string>{(app() / "proofplay").string()});
    EXPECT_EQ(watcher.captions,
              (std::vector<std::string>{"Compiling", "Preparing Presentation", "Preparing Graphic  Files",
                                        "Preparing Video  Files", "Preparing Audio Files", "Running"}));
    EXPECT_FALSE(form().Label6[0]->isVisible());
    EXPECT_EQ(form().Label6[0]->text().toStdString(), "Compiling");
    EXPECT_EQ(form().cursor().shape(), Qt::ArrowCursor);
}

struct PlayerCase {
    std::string name;
    bool present;
    bool starts;
    std::function<std::string(const std::string&)> message;
    std::size_t starts_tried;
};

void PrintTo(const PlayerCase& c, std::ostream* os) { *os << c.name; }

class TestPlayerProblem : public PublishWindow, public ::testing::WithParamInterface<PlayerCase> {};

TEST_P(TestPlayerProblem, IsToldInAMessageAfterTheTestFolderIsReady) {
    const PlayerCase& c = GetParam();
    if (!c.present) fs::remove(app() / "proofplay");
    editor.services.starter.result = c.starts;
    dialogs().QueueYesNo(true);
    form().Command9->click();
    const std::string proofplay = (app() / "proofplay").string();
    EXPECT_EQ(ShownOf(dialogs()),
              (Shown{{"question", "Save and test your project?"}, {"message", c.message(proofplay)}}));
    EXPECT_EQ(editor.services.starter.started.size(), c.starts_tried);
    EXPECT_EQ(Tree(app() / "DigitalStoriesTest"), ExpectedTestFolder(app(), "Trip"));
    EXPECT_FALSE(form().Label6[0]->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, TestPlayerProblem,
                         ::testing::Values(PlayerCase{"Missing", false, true, TestPlayerMissingMessage, 0},
                                           PlayerCase{"DoesNotStart", true, false, TestPlayerNotStartedMessage, 1}),
                         [](const ::testing::TestParamInfo<PlayerCase>& info) { return info.param.name; });

// ---- Prep CD ----

TEST_F(PublishWindow, PrepCdAnsweredNoLeavesTheBurnFolderUntouched) {
    WriteBytes(burn() / "wtpFrame7.HTML", "an earlier page");
    dialogs().QueueYesNo(false);
    const auto before = Tree(app());
    form().Command7->click();
    EXPECT_EQ(ShownOf(dialogs()), (Shown{{"question", "Create files for CD?"}}));
    EXPECT_EQ(Tree(app()), before);
    EXPECT_FALSE(form().Label6[1]->isVisible());
}

TEST_F(PublishWindow, PrepCdMakesTheDiscFolderAndShowsWhereItIs) {
    WriteBytes(burn() / "wtpFrame7.HTML", "an earlier page");
    WriteBytes(burn() / "lorvane/Old.avi", "an earlier clip");
    dialogs().QueueYesNo(true);
    CaptionWatcher watcher(form().Label6[0]);
    form().Command7->click();

    EXPECT_EQ(ShownOf(dialogs()), (Shown{{"question", "Create files for CD?"}}));
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Tree(burn())) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"AUTORUN.INF", "autorun", "end.jpg", "fw.html", "lorvane/",
                                               "lorvane/Countdown.avi", "lorvane/LOUD.WAV", "lorvane/Lights.wmv",
                                               "lorvane/Rings.jpg", "lorvane/V001BG1024.jpg", "lorvane/V001BG800.jpg",
                                               "lorvane/V002BG1024.jpg", "lorvane/V002BG800.jpg",
                                               "lorvane/V003BG1024.jpg", "lorvane/V003BG800.jpg", "lorvane/a.wav",
                                               "lorvane/song.mp3", "runtime/", "runtime/CONTENTS.txt", "swtp.ini",
                                               "wtpFrame1.HTML", "wtpFrame2.HTML", "wtpFrame3.HTML"}));
    EXPECT_EQ(watcher.captions,
              (std::vector<std::string>{"Creating Autorun Script", "Gathering Audio Clips",
                                        "Gathering Pictures", "Creating Configuration", "Gathering  Videos",
                                        "Creating Frames"}));
    EXPECT_FALSE(form().Label6[0]->isVisible());
    EXPECT_EQ(form().Label6[0]->text().toStdString(), "Creating Frames");
    EXPECT_TRUE(form().Label6[1]->isVisible());
    EXPECT_EQ(form().Label6[1]->text().toStdString(),
              "CD files created at: " + app().string() + "/DigitalStories/Trip/BurnFolder");
    EXPECT_EQ(form().cursor().shape(), Qt::ArrowCursor);
}

struct SaveFirstCase {
    std::string name;
    bool save;
};

void PrintTo(const SaveFirstCase& c, std::ostream* os) { *os << c.name; }

class PrepCdOfAChangedStory : public PublishWindow, public ::testing::WithParamInterface<SaveFirstCase> {};

TEST_P(PrepCdOfAChangedStory, AsksToSaveFirst) {
    form().story().frame(2).Kind = 2;
    form().story().frame(2).PictureFile = "Rings.jpg";
    const StoryDocument changed = form().story();
    const std::string saved_bytes = ReadBytes(story_folder() / "swtpinst/swtp.ini");
    dialogs().QueueYesNo(true);
    dialogs().QueueYesNo(GetParam().save);
    form().Command7->click();

    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown()[1].kind, "question");
    EXPECT_NE(dialogs().shown()[1].text.find("Save the Memory first?"), std::string::npos);
    const std::string disc_story_file = GetParam().save ? WriteStoryFile(changed).bytes : saved_bytes;
    EXPECT_EQ(ReadBytes(story_folder() / "swtpinst/swtp.ini"), disc_story_file);
    EXPECT_EQ(ReadBytes(burn() / "swtp.ini"), disc_story_file);
    // The pages come from the story in memory either way.
    EXPECT_NE(ReadBytes(burn() / "wtpFrame2.HTML").find(R"(<img src="\lorvane\Rings.jpg")"), std::string::npos);
    EXPECT_TRUE(form().Label6[1]->isVisible());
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
    QPushButton* Form1::*button;
    std::vector<bool> answers;
    std::string question;
};
void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }
class AFailedSave : public PublishWindow, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(AFailedSave, StopsEverythingAfterIt) {
    form().story().frame(2).Duration = "9";
    WriteBytes(app() / "DigitalStoriesTest/from an earlier run.jpg", "earlier");
    WriteBytes(burn() / "wtpFrame1.HTML", "an earlier page");
    const fs::path ini = story_folder() / "swtpinst/swtp.ini";
    fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (bool answer : GetParam().answers) dialogs().QueueYesNo(answer);
    const auto before = Tree(app());
    (form().*GetParam().button)->click();

    const Shown shown = ShownOf(dialogs());
    ASSERT_EQ(shown.size(), GetParam().answers.size() + 1);
    EXPECT_EQ(shown[0], (std::pair<std::string, std::string>{"question", GetParam().question}));
    EXPECT_EQ(shown.back(), (std::pair<std::string, std::string>{
                                "message", "The Memory was not saved: the file \"" + ini.string() +
                                               "\" could not be written (the file is read-only). Neither story file "
                                               "was replaced."}));
    EXPECT_EQ(Tree(app()), before);
    EXPECT_TRUE(editor.services.starter.started.empty());
    EXPECT_FALSE(form().Label6[0]->isVisible());
    EXPECT_FALSE(form().Label6[1]->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Buttons, AFailedSave,
                         ::testing::Values(FailedSaveCase{"SaveTest", &Form1::Command9, {true}, "Save and test your project?"},
                                           FailedSaveCase{"PrepCd", &Form1::Command7, {true, true}, "Create files for CD?"}),
                         [](const ::testing::TestParamInfo<FailedSaveCase>& info) { return info.param.name; });

// On a full disk the user is told what is missing, and no test player starts
// on a test folder that lacks it.
TEST_F(PublishWindow, SaveTestOnAFullDiskSaysWhatIsMissingAndStartsNothing) {
    SmallDisk disk;
    if (const std::string why = disk.Mount(app() / "DigitalStoriesTest", 1u << 20); !why.empty()) GTEST_SKIP() << why;
    dialogs().QueueYesNo(true);
    form().Command9->click();
    const Shown shown = ShownOf(dialogs());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].second, IncompleteTestFolderMessage((app() / "DigitalStoriesTest").string(),
                                                           {{(app() / "DigitalStoriesTest/Lights.wmv").string(),
                                                             "No space left on device"}}));
    EXPECT_TRUE(editor.services.starter.started.empty());
    EXPECT_FALSE(form().Label6[0]->isVisible());
}

TEST_F(PublishWindow, PrepCdOnAFullDiskSaysWhatIsMissing) {
    SmallDisk disk;
    if (const std::string why = disk.Mount(burn(), 1u << 20); !why.empty()) GTEST_SKIP() << why;
    dialogs().QueueYesNo(true);
    form().Command7->click();
    const Shown shown = ShownOf(dialogs());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].second, IncompleteDiscMessage(burn().string(), {{(burn() / "lorvane/Lights.wmv").string(),
                                                                        "No space left on device"}}));
    // The caption still says where the files are.
    EXPECT_TRUE(form().Label6[1]->isVisible());
}

// ---- while the copies run ----

struct BusyCase {
    std::string name;
    QPushButton* Form1::*button;
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class WhileCopying : public PublishWindow, public ::testing::WithParamInterface<BusyCase> {};

// A timer started before the click fires while the step runs: the window
// keeps handling its events (and painting), shows the bar, and lets no other
// action start nor the window close.
TEST_P(WhileCopying, TheWindowKeepsPaintingAndNothingElseCanStart) {
    dialogs().QueueYesNo(true);
    struct Moment {
        bool caption_shown, bar_shown, others_enabled, closed;
    };
    std::vector<Moment> meanwhile;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, &form(), [&] {
        const auto* bar = form().findChild<QProgressBar*>();
        meanwhile.push_back({form().Label6[0]->isVisible(), bar && bar->isVisible(),
                             form().Command4->isEnabled() || form().Command9->isEnabled() ||
                                 form().Command7->isEnabled() || form().List1->isEnabled() ||
                                 form().Frame5->isEnabled(),
                             form().close()});
    });
    timer.start();
    (form().*GetParam().button)->click();
    timer.stop();

    ASSERT_FALSE(meanwhile.empty());
    bool bar_seen = false;
    for (const Moment& m : meanwhile) {
        EXPECT_TRUE(m.caption_shown);
        EXPECT_FALSE(m.others_enabled);
        EXPECT_FALSE(m.closed);
        bar_seen = bar_seen || m.bar_shown;
    }
    EXPECT_TRUE(bar_seen);
    EXPECT_TRUE(form().isVisible());
    // Afterwards every action is back and the bar is gone.
    for (QWidget* w : std::initializer_list<QWidget*>{form().Command4, form().Command9, form().Command7, form().List1,
                                                      form().Frame5})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    ASSERT_NE(form().findChild<QProgressBar*>(), nullptr);
    EXPECT_FALSE(form().findChild<QProgressBar*>()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Buttons, WhileCopying,
                         ::testing::Values(BusyCase{"SaveTest", &Form1::Command9},
                                           BusyCase{"PrepCd", &Form1::Command7}),
                         [](const ::testing::TestParamInfo<BusyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lorvane::testing
