// The editor's start: the splash window first, then the folders, then the
// main window.
#include "StartUp.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include "EditorFixture.h"
#include "frmSplash2.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// Every file and folder below root is listed as a path relative to it, so a whole tree can be
// compared with an expected set.
std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries.insert(fs::relative(entry.path(), root).string());
    return entries;
}

// A splash window or any other top-level widget is ignored; only a visible Form1 counts.
bool AnyMainWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Form1*>(w) && w->isVisible()) return true;
    return false;
}

// Runs Main; while the splash window is up, records what the screen shows and
// then fires its timer.
struct StartRecord {
    bool splash_seen = false;
    bool splash_visible = false;
    std::string splash_caption;
    bool logo_shown = false;
    int timer_interval_ms = 0;
    bool timer_running = false;
    // This starts true, so that a run in which the callback never fires cannot pass the
    // EXPECT_FALSE checks by chance.
    bool main_window_visible_during_splash = true;
    // This starts true for the same reason as the field above.
    bool folders_made_during_splash = true;
};

std::unique_ptr<Form1> Start(const TempFolder& app, EditorServices& services, StartRecord& record) {
    // Main hands the splash window to this callback while it is shown. Calling Timer1_Timer
    // directly ends the splash at once instead of after three seconds, and Main can then go on to
    // the folders and the main window.
    return Main(app.str(), services.services(), [&](frmSplash2& splash) {
        record.splash_seen = true;
        record.splash_visible = splash.isVisible();
        record.splash_caption = splash.windowTitle().toStdString();
        record.logo_shown = splash.imgLogo->isVisible() && !splash.imgLogo->pixmap().isNull();
        record.timer_interval_ms = splash.Timer1->interval();
        record.timer_running = splash.Timer1->isActive();
        record.main_window_visible_during_splash = AnyMainWindowVisible();
        // The folder is looked up in the layout's letter case, on a freshly made install folder.
        record.folders_made_during_splash = fs::exists(app / "DigitalStories");
        splash.Timer1_Timer();
    });
}

TEST(StartUp, TheSplashWindowComesFirstAndAloneForThreeSeconds) {
    TempFolder app;
    EditorServices services;
    StartRecord record;
    auto form = Start(app, services, record);
    ASSERT_TRUE(record.splash_seen);
    EXPECT_TRUE(record.splash_visible);
    EXPECT_EQ(record.splash_caption, "Lorvane 2.01");
    EXPECT_TRUE(record.logo_shown);
    EXPECT_EQ(record.timer_interval_ms, 3000);
    EXPECT_TRUE(record.timer_running);
    EXPECT_FALSE(record.main_window_visible_during_splash);
    EXPECT_FALSE(record.folders_made_during_splash);
}

TEST(StartUp, TheMainWindowIsShownInItsStartStateAfterTheSplash) {
    TempFolder app;
    EditorServices services;
    StartRecord record;
    auto form = Start(app, services, record);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle().toStdString(), "Lorvane 2.01 {editor}");
    EXPECT_EQ(form->control<QLabel>("Label3")->text().toStdString(), "Select New or Open existing");
    EXPECT_EQ(form->appFolder(), app.str());
    // After Main returns, any splash window still among the top-level widgets must be hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmSplash2*>(w)) {
            EXPECT_FALSE(w->isVisible());
        }
}

TEST(StartUp, TheSplashTimerClosesTheSplashWindow) {
    frmSplash2 splash;
    // Fire at once instead of after 3000 ms; a fallback ends the wait as a
    // rejection should the timer not close the window.
    splash.Timer1->setInterval(0);
    QTimer::singleShot(10000, &splash, &QDialog::reject);
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1->isActive());
}

// Because Elements already exists, only Videos and Audio are added inside it. The exact five-entry
// tree shows that nothing else, such as the graphics folders, is made, and no message is shown.
TEST(StartUp, MakesTheFourFoldersBelowTheInstallFolder) {
    TempFolder app;
    fs::create_directory(app / "Elements");
    EditorServices services;
    StartRecord record;
    auto form = Start(app, services, record);
    EXPECT_EQ(Tree(app.path()), (std::set<std::string>{"DigitalStories", "DigitalStoriesTest", "Elements",
                                                       "Elements/Videos", "Elements/Audio"}));
    EXPECT_TRUE(services.dialogs.shown().empty());
}

// Without Elements, neither it nor its library folders are created, and the editor still starts
// without a message.
TEST(StartUp, WithoutElementsTheLibraryFoldersAreLeftOutAndTheEditorRuns) {
    TempFolder app;
    EditorServices services;
    StartRecord record;
    auto form = Start(app, services, record);
    EXPECT_EQ(Tree(app.path()), (std::set<std::string>{"DigitalStories", "DigitalStoriesTest"}));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(services.dialogs.shown().empty());
}

TEST(StartUp, ASecondStartCreatesNothingAndSaysNothing) {
    TempFolder app;
    fs::create_directories(app / "Elements");
    fs::create_directories(app / "DigitalStories" / "Trip" / "swtpinst");
    WriteBytes(app / "DigitalStories" / "Trip.vbk", "copy");
    {
        EditorServices services;
        StartRecord record;
        auto form = Start(app, services, record);
    }
    const std::set<std::string> before = Tree(app.path());
    EditorServices services;
    StartRecord record;
    auto form = Start(app, services, record);
    EXPECT_EQ(Tree(app.path()), before);
    EXPECT_EQ(ReadBytes(app / "DigitalStories" / "Trip.vbk"), "copy");
    EXPECT_TRUE(services.dialogs.shown().empty());
}

// The lower-case "elements", "videos" and "digitalstories" count as present. Only "Audio" is added
// inside "elements", and "DigitalStoriesTest", which had no match, gets the layout's spelling.
TEST(StartUp, FoldersWithOtherLetterCaseAreTakenAsTheSame) {
    TempFolder app;
    fs::create_directories(app / "elements" / "videos");
    fs::create_directories(app / "digitalstories");
    EditorServices services;
    StartRecord record;
    auto form = Start(app, services, record);
    EXPECT_EQ(Tree(app.path()), (std::set<std::string>{"digitalstories", "DigitalStoriesTest", "elements",
                                                       "elements/videos", "elements/Audio"}));
}

}  // namespace
}  // namespace lorvane::testing
