// The window's frame buttons, the frame list's context menu, dragging a
// frame in the list, files dropped on the list and on the preview, undo and
// redo, and the keys: what the user sees in the window and what the story
// and its files hold afterwards.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "OpenStoryFixture.h"
#include "WaveBytes.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> NamesIn(const StoryDocument& story) {
    // Frames are numbered from 1 to FrameCount, so the names come out in story order.
    std::vector<std::string> names;
    for (int n = 1; n <= story.FrameCount; ++n) names.push_back(story.frame(n).Name);
    return names;
}

std::vector<std::string> ListItems(const QListWidget* list) {
    std::vector<std::string> items;
    // Item texts are read in row order, as the list shows them top to bottom.
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
    return items;
}

// A key pressed and released on a widget, as the keyboard sends it to the focused control.
void PressKey(QWidget* to, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
    // sendEvent hands the key to this widget directly, not to whichever widget has focus. Tests
    // therefore pick the target: the list for frame keys, a text box for text keys.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(to, &release);
}

// Sends a drop of the given data onto a widget at a point, as a drag from the file manager ends.
void Drop(QWidget* target, QMimeData* data, QPoint at = QPoint(5, 5)) {
    // A widget that does not accept the drag-enter gets no drop, so the enter is sent first and
    // must be accepted.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A failed ASSERT returns from Drop only. The calling test goes on and reports its own checks.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Both copy and move are offered, and the window must choose copy.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
}

QMimeData* FilesData(const std::vector<fs::path>& paths) {
    // The caller owns the returned data, so every test wraps it in a unique_ptr.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    // The data holds local file URLs, as a file manager puts them in a drag, including a folder's
    // URL when a folder is dropped.
    for (const fs::path& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path.string()));
    data->setUrls(urls);
    return data;
}

// Frames "A" to "E", frame 3 selected, the window shown.
class FrameButtons : public OpenStoryWindow, public ::testing::Test {
protected:
    void SetUp() override {
        StoryDocument story = StoryOf("Trip", 5);
        // The frames are named "A" to "E" by adding n - 1 to 'A'. The window is shown so geometry,
        // visibility and close behave as on screen, and Select(3) makes row 2, "C", current.
        for (int n = 1; n <= 5; ++n) story.frame(n).Name = std::string(1, static_cast<char>('A' + n - 1));
        Open(story);
        form->show();
        Select(3);
    }
    // Looks the button up by object name. It is null if no control of that type has the name.
    QPushButton* Button(const char* name) const { return form->control<QPushButton>(QString::fromLatin1(name)); }
    QAction* Action(const char* name) const {
        // Menu actions are found among the frame menu's children by object name, so their text,
        // tooltips and enabled state can be read.
        return form->frameMenu()->findChild<QAction*>(QString::fromLatin1(name));
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* to = nullptr) {
        // Keys go to the frame list unless a test names another widget.
        PressKey(to ? to : static_cast<QWidget*>(ui->List1), key, mods);
    }
    std::vector<std::string> Items() const { return ListItems(ui->List1); }
};

// Without a story, each frame button is disabled and tells why. Each also sits inside Frame1
// without overlapping the frame list.
TEST(FrameButtonsBeforeAStory, AreDisabledAndSayWhy) {
    OpenStoryWindow editor;
    for (const char* name :
         {"AddFrame", "DuplicateFrame", "RemoveFrame", "MoveFrameUp", "MoveFrameDown", "AddPictures"}) {
        SCOPED_TRACE(name);
        auto* button = editor.form->control<QPushButton>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip().toStdString(), "Please Open or Create a project first");
        EXPECT_TRUE(editor.ui->Frame1->rect().contains(button->geometry()));
        EXPECT_FALSE(button->geometry().intersects(editor.ui->List1->geometry()));
    }
}

TEST_F(FrameButtons, AddDuplicateRemoveAndMoveRedrawTheList) {
    // Add inserts after the selected "C" at row 3, names the frame by its number and selects it.
    // The "*" in the title marks unsaved changes.
    Button("AddFrame")->click();
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "C", "Frame Number 4", "D", "E"}));
    EXPECT_EQ(ui->List1->currentRow(), 3);
    EXPECT_EQ(ui->Text4->text().toStdString(), "Frame Number 4");
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("*")));
    Button("DuplicateFrame")->click();
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "C", "Frame Number 4", "Frame Number 4", "D", "E"}));
    EXPECT_EQ(ui->List1->currentRow(), 4);
    // The first Remove takes away the selected copy at row 4. Select(4) then picks the added
    // frame, and removing it leaves "D" selected at row 3.
    Button("RemoveFrame")->click();
    Select(4);
    Button("RemoveFrame")->click();
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(ui->Text4->text().toStdString(), "D");
    // Up moves "D" from row 3 to row 2. Two Downs take it to row 3 and then row 4, the last row,
    // where MoveFrameDown disables itself and says why.
    Button("MoveFrameUp")->click();
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "D", "C", "E"}));
    EXPECT_EQ(ui->List1->currentRow(), 2);
    Button("MoveFrameDown")->click();
    Button("MoveFrameDown")->click();
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "C", "E", "D"}));
    EXPECT_FALSE(Button("MoveFrameDown")->isEnabled());
    EXPECT_EQ(Button("MoveFrameDown")->toolTip().toStdString(), "The last frame cannot move down.");
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(FrameButtons, UndoAndRedoKeysAndTheMenuTellWhatTheyDo) {
    Button("MoveFrameUp")->click();
    // The menu text carries the shortcut after a tab, while the tooltip names only the step.
    EXPECT_EQ(Action("UndoAction")->text().toStdString(), "Undo Move Frame\tCtrl+Z");
    EXPECT_EQ(Action("UndoAction")->toolTip().toStdString(), "Undo Move Frame");
    EXPECT_FALSE(Action("RedoAction")->isEnabled());
    // Undo puts "C" back at row 2 and selects it. The "*" disappears because the story matches
    // what was saved again.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(ui->List1->currentRow(), 2);
    EXPECT_FALSE(form->windowTitle().startsWith(QStringLiteral("*")));
    EXPECT_EQ(Action("RedoAction")->text().toStdString(), "Redo Move Frame\tCtrl+Shift+Z");
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "C", "B", "D", "E"}));
    Action("UndoAction")->trigger();
    // After undoing through the menu action, Ctrl+Y sent to a text box redoes the move again. The
    // undo text then names the move once more.
    Key(Qt::Key_Y, Qt::ControlModifier, ui->Text3);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "C", "B", "D", "E"}));
    EXPECT_EQ(Action("UndoAction")->text().toStdString(), "Undo Move Frame\tCtrl+Z");
}

TEST_F(FrameButtons, ATypedFrameTimeIsUndoneWithItsBox) {
    ui->Text3->setFocus();
    // Text3 shows frame 3's time "5". Typing "2" after the first character makes "52", which is
    // stored at once. Ctrl+Z in the box puts "5" back in both the story and the box.
    ui->Text3->setCursorPosition(1);
    PressKey(ui->Text3, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    EXPECT_EQ(Frame(3).Duration, "52");
    Key(Qt::Key_Z, Qt::ControlModifier, ui->Text3);
    EXPECT_EQ(Frame(3).Duration, "5");
    EXPECT_EQ(ui->Text3->text().toStdString(), "5");
}

TEST_F(FrameButtons, TheContextMenuHoldsTheFrameActionsWithTooltips) {
    std::vector<std::string> texts;
    // Separators are skipped. Every real action must have a tooltip, and shortcuts follow a tab in
    // the text.
    for (QAction* action : form->frameMenu()->actions())
        if (!action->isSeparator()) {
            texts.push_back(action->text().toStdString());
            EXPECT_FALSE(action->toolTip().isEmpty()) << texts.back();
        }
    EXPECT_EQ(texts, (std::vector<std::string>{"Add Frame", "Duplicate Frame", "Remove Frame\tDelete",
                                               "Move Up\tCtrl+Up", "Move Down\tCtrl+Down", "Add Pictures\u2026",
                                               "Nothing to undo\tCtrl+Z", "Nothing to redo\tCtrl+Shift+Z"}));
    // The list asks for a custom menu, so right-clicking shows the window's frame menu rather than
    // a default one.
    EXPECT_EQ(ui->List1->contextMenuPolicy(), Qt::CustomContextMenu);
    // Removing through the menu takes away the selected "C" without a queued yes/no answer.
    Action("RemoveFrameAction")->trigger();
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "D", "E"}));
}

TEST_F(FrameButtons, CtrlUpAndDownMoveAndDeleteAsksFirst) {
    // Ctrl+Up moves "C" from row 2 to row 1. Ctrl+Down twice takes it to row 2 and then row 3: A,
    // B, D, C, E.
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "C", "B", "D", "E"}));
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "D", "C", "E"}));
    EXPECT_EQ(ui->List1->currentRow(), 3);

    dialogs.QueueYesNo(false);
    // Delete asks before removing. The first answer, no, keeps all five frames. The second, yes,
    // removes "C", and that prompt names the frame.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Items().size(), 5u);
    dialogs.QueueYesNo(true);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "D", "E"}));
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].text, "Remove the frame \"C\" from the Memory?");
    // Delete in a text box deletes text, not the frame.
    Key(Qt::Key_Delete, Qt::NoModifier, ui->Text4);
    EXPECT_EQ(Items().size(), 4u);
    EXPECT_TRUE(dialogs.unexpected().empty());
}

TEST_F(FrameButtons, CtrlSSavesCtrlNAndCtrlOAskAndF5RunsSaveTest) {
    Button("MoveFrameUp")->click();
    Key(Qt::Key_S, Qt::ControlModifier);
    // Ctrl+S writes swtpinst/swtp.ini under the story. Reading it back shows the moved order, and
    // the "*" is gone.
    EXPECT_EQ(NamesIn(ReadStoryFile(ReadBytes(Story("swtpinst/swtp.ini"))).story),
              (std::vector<std::string>{"A", "C", "B", "D", "E"}));
    EXPECT_FALSE(form->windowTitle().startsWith(QStringLiteral("*")));

    // A nullopt answer cancels the title prompt that Ctrl+N shows. Ctrl+O shows an open dialog,
    // and the queued cancel closes it.
    dialogs.QueueInput(std::nullopt);
    Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().text, "Enter the title of the digital story");
    dialogs.QueueCancelFile();
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.shown().back().kind, "open");

    // The files Save Test copies from beside the editor.
    WriteBytes(app / "end.jpg", "end picture");
    WriteBytes(app / "FW.HTML", "<html></html>");
    WriteBytes(app / "proofplay", "a player");
    dialogs.QueueYesNo(true);
    Key(Qt::Key_F5);
    // Save Test copies on a worker, so the test waits for publishing to end before reading the
    // copied files.
    ASSERT_TRUE(WaitForPublishing(*form));
    // gtest evaluates the streamed message only when the check fails, so front() is reached only
    // when the list has messages.
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
    EXPECT_EQ(ReadBytes(app / "DigitalStoriesTest" / "swtp.ini"), ReadBytes(Story("swtpinst/swtp.ini")));
    EXPECT_EQ(starter.started.size(), 1u);
}

TEST_F(FrameButtons, F5DoesNothingWhileAVideoPlaysOrBeforeAStoryIsOpen) {
    // While Play Video shows the video, the story panel with Save Test is hidden: F5 asks nothing.
    form->SetForPlay();
    Key(Qt::Key_F5);
    EXPECT_TRUE(dialogs.shown().empty());
    form->SetForStop();
    dialogs.QueueYesNo(false);
    Key(Qt::Key_F5);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Save and test your project?");

    OpenStoryWindow fresh;
    fresh.form->show();
    // A fresh window with no story opened gets F5 and shows no prompt either.
    PressKey(fresh.ui->List1, Qt::Key_F5, Qt::NoModifier);
    EXPECT_TRUE(fresh.dialogs.shown().empty());
}

TEST_F(FrameButtons, WhileSaveTestCopiesTheKeysLeaveTheStoryAlone) {
    WriteBytes(app / "end.jpg", "end picture");
    WriteBytes(app / "FW.HTML", "<html></html>");
    WriteBytes(app / "proofplay", "a player");
    Button("MoveFrameUp")->click();
    dialogs.QueueYesNo(true);
    Key(Qt::Key_F5);
    // Save Test has saved the story; its copies run on a worker, and until
    // their end is taken from the event queue the window is locked.
    ASSERT_TRUE(form->publishing());
    const std::string saved = ReadBytes(Story("swtpinst/swtp.ini"));
    const std::size_t shown = dialogs.shown().size();
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Up, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    Key(Qt::Key_S, Qt::ControlModifier);
    Key(Qt::Key_N, Qt::ControlModifier);
    Key(Qt::Key_O, Qt::ControlModifier);
    Key(Qt::Key_F5);
    // None of the keys changed the order or the row, opened a dialog, rewrote the saved file or
    // started the program a second time.
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "C", "B", "D", "E"}));
    EXPECT_EQ(ui->List1->currentRow(), 1);
    EXPECT_EQ(dialogs.shown().size(), shown);
    ASSERT_TRUE(WaitForPublishing(*form));
    EXPECT_EQ(ReadBytes(Story("swtpinst/swtp.ini")), saved);
    EXPECT_EQ(NamesIn(ReadStoryFile(saved).story), (std::vector<std::string>{"A", "C", "B", "D", "E"}));
    EXPECT_EQ(starter.started.size(), 1u);
    // Afterwards the keys work again.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

// With 100 frames, the add buttons are disabled and give the limit as the reason, while Remove
// stays usable.
TEST(FrameLimitWindow, AHundredFramesDisableAddingAndSayWhy) {
    OpenStoryWindow editor;
    editor.Open(StoryOf("Full", 100));
    for (const char* name : {"AddFrame", "DuplicateFrame", "AddPictures"}) {
        auto* button = editor.form->control<QPushButton>(QString::fromLatin1(name));
        EXPECT_FALSE(button->isEnabled()) << name;
        EXPECT_EQ(button->toolTip().toStdString(), "A Memory holds at most 100 frames.") << name;
    }
    EXPECT_TRUE(editor.form->control<QPushButton>(QStringLiteral("RemoveFrame"))->isEnabled());
}

// ---- drops ----

TEST_F(FrameButtons, PicturesAndAFolderDroppedOnTheListBecomeFramesByFileName) {
    WriteJpeg(Mine("photos/b.jpg"), 40, 30, Qt::red);
    WriteJpeg(Mine("photos/a.jpg"), 40, 30, Qt::green);
    WriteBytes(Mine("photos/notes.txt"), "x");
    WriteJpeg(Mine("z.jpg"), 40, 30, Qt::blue);
    // z.jpg comes first in the drop, yet the frames come out as a, b, z: the dropped files and the
    // folder's pictures are ordered by file name, and notes.txt is left out.
    std::unique_ptr<QMimeData> data(FilesData({Mine("z.jpg"), Mine("photos")}));
    // The window keeps handling its events while the pictures are copied: a
    // timer looks at the progress bar and at the list meanwhile.
    bool bar_seen = false;
    int first_shown_at = 0;
    QTimer look;
    look.setInterval(0);
    // An interval of 0 fires each time the event loop is idle, so the lambda samples the progress
    // bar and the list while the copy runs.
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* bar = form->control<QProgressBar>(QStringLiteral("AddPicturesProgress"));
        if (bar && bar->isVisible()) bar_seen = true;
        if (!first_shown_at && ui->Text4->text() == QStringLiteral("a")) first_shown_at = ui->List1->count();
    });
    look.start();
    Drop(ui->List1->viewport(), data.get());
    // Copying goes on after Drop returns, so WaitForPictures has to run the event loop until the
    // last picture is in.
    EXPECT_TRUE(form->addingPictures());
    ASSERT_TRUE(WaitForPictures(*form));
    look.stop();
    EXPECT_TRUE(bar_seen);
    // A count above 5 when "a" is first shown means at least one new frame was already in the
    // list, so frames appear while later pictures are still being copied.
    EXPECT_GT(first_shown_at, 5);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "C", "a", "b", "z", "D", "E"}));
    EXPECT_EQ(ui->List1->currentRow(), 3);
    // The stored background file has a name of the editor's making, so the copy is checked by its
    // bytes against the source picture.
    EXPECT_EQ(ReadBytes(Story("swtpinst/" + Frame(4).BackgroundFile)), ReadBytes(Mine("photos/a.jpg")));
    EXPECT_EQ(ReadBytes(Story("swtpinst/" + Frame(6).BackgroundFile)), ReadBytes(Mine("z.jpg")));
    EXPECT_FALSE(form->control<QProgressBar>(QStringLiteral("AddPicturesProgress"))->isVisible());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(FrameButtons, WhilePicturesAreAddedTheWindowTakesNoInputAndStaysOpen) {
    std::vector<fs::path> pictures;
    // Thirty pictures, p10 to p39, make the copy last past the clicks below. Their two-digit names
    // make name order match number order.
    for (int n = 10; n < 40; ++n) {
        pictures.push_back(Mine("many/p" + std::to_string(n) + ".jpg"));
        WriteJpeg(pictures.back(), 40, 30, Qt::red);
    }
    std::unique_ptr<QMimeData> data(FilesData({Mine("many")}));
    Drop(ui->List1->viewport(), data.get());
    ASSERT_TRUE(form->addingPictures());
    // A click on Remove, the Delete key and closing the window, before the last picture is in.
    QPushButton* remove = Button("RemoveFrame");
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(5, 5), QPointF(remove->mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(remove, &click);
    }
    Key(Qt::Key_Delete);
    // close() returns false while pictures are still being added, and the window stays visible.
    EXPECT_FALSE(form->close());
    ASSERT_TRUE(WaitForPictures(*form));
    EXPECT_TRUE(form->isVisible());
    std::vector<std::string> expected = {"A", "B", "C"};
    for (int n = 10; n < 40; ++n) expected.push_back("p" + std::to_string(n));
    expected.insert(expected.end(), {"D", "E"});
    EXPECT_EQ(Items(), expected);
    EXPECT_TRUE(dialogs.messages().empty());
    // The Delete key showed no prompt and the click removed nothing. All 30 frames land after "C"
    // in name order.
    EXPECT_TRUE(dialogs.shown().empty());
    // One undo step takes every new frame away, and the window takes input again.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

TEST_F(FrameButtons, AddPicturesTakesSeveralPicturesInTheOrderPicked) {
    WriteJpeg(Mine("y.jpg"), 40, 30, Qt::red);
    WriteJpeg(Mine("x.jpg"), 40, 30, Qt::green);
    // The picker returns y before x, and the frames keep that order rather than name order, unlike
    // the drop above.
    dialogs.QueueFiles({Mine("y.jpg").string(), Mine("x.jpg").string()});
    Button("AddPictures")->click();
    ASSERT_TRUE(WaitForPictures(*form));
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "C", "y", "x", "D", "E"}));
    EXPECT_EQ(dialogs.shown().back().kind, "open files");
    EXPECT_EQ(Action("UndoAction")->toolTip().toStdString(), "Undo Add Pictures");
}

TEST_F(FrameButtons, AFrameDraggedInTheListMovesThere) {
    // The drag data comes from the list's own model for row 0, "A". It is dropped on the centre of
    // row 3, "D", so "A" lands at row 3 and is selected there.
    std::unique_ptr<QMimeData> data(ui->List1->model()->mimeData({ui->List1->model()->index(0, 0)}));
    const QPoint onto = ui->List1->visualItemRect(ui->List1->item(3)).center();
    Drop(ui->List1->viewport(), data.get(), onto);
    EXPECT_EQ(Items(), (std::vector<std::string>{"B", "C", "D", "A", "E"}));
    EXPECT_EQ(ui->List1->currentRow(), 3);
    // A drag in the list counts as a Move Frame undo step.
    EXPECT_EQ(Action("UndoAction")->toolTip().toStdString(), "Undo Move Frame");
}

struct PreviewDrop {
    const char* name;
    // A kind of 1 selects Option1 and 2 selects Option2 before the drop. With 0 the frame keeps
    // its default.
    std::int16_t kind;
    const char* file;
    // Reads the value the case checks from either a box or the story.
    std::function<std::string(const OpenStoryWindow&)> recorded;
    std::string expected;
};
// Makes gtest print the case by its name when a check fails.
void PrintTo(const PreviewDrop& c, std::ostream* os) { *os << c.name; }

class DropOnPreview : public FrameButtons, public ::testing::WithParamInterface<PreviewDrop> {};

TEST_P(DropOnPreview, TakesTheFileAsThePickerWould) {
    const PreviewDrop& c = GetParam();
    if (c.kind == 1) ui->Option1->Select();
    if (c.kind == 2) ui->Option2->Select();
    // The dropped file gets content fitting its extension: a real picture for jpg, wave bytes for
    // wav and plain bytes otherwise.
    if (EndsWithIgnoringCase(c.file, ".jpg")) WriteJpeg(Mine(c.file), 60, 40, Qt::yellow);
    else if (EndsWithIgnoringCase(c.file, ".wav")) WriteBytes(Mine(c.file), WaveBytes("bell"));
    else WriteBytes(Mine(c.file), "media bytes");
    std::unique_ptr<QMimeData> data(FilesData({Mine(c.file)}));
    Drop(ui->Image1, data.get());
    // The file is dropped on the preview, and the value it records is compared with what the
    // picker would have stored.
    EXPECT_EQ(c.recorded(*this), c.expected);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DropOnPreview,
    ::testing::Values(PreviewDrop{"PictureOnBackgroundFrame", 0, "sky.jpg",
                                  [](const OpenStoryWindow& w) { return w.ui->Text19->text().toStdString(); },
                                  "V006BG1024.jpg"},
                      PreviewDrop{"PictureOnStillFrame", 2, "front.jpg",
                                  [](const OpenStoryWindow& w) { return w.Frame(3).PictureFile; }, "front.jpg"},
                      PreviewDrop{"VideoOnVideoFrame", 1, "clip.avi",
                                  [](const OpenStoryWindow& w) { return w.ui->Text20->text().toStdString(); },
                                  "clip.avi"},
                      PreviewDrop{"WaveSound", 0, "bell.wav",
                                  [](const OpenStoryWindow& w) { return w.Frame(3).SoundFile; }, "bell.wav"}),
    [](const ::testing::TestParamInfo<PreviewDrop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane::testing
