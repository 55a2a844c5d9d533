// Adding, duplicating, removing and moving frames (buttons beside the frame
// list, its context menu, dragging in it), pictures as frames (Add Pictures
// and files dropped on the list), media dropped on the preview, undo and
// redo, and the window's keys. Each forwards to the story editor and redraws.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVideoWidget>
#include <QtConcurrent/QtConcurrentMap>

#include "Controls.h"
#include "Form1.h"
#include "Numbers.h"
#include "PreviewPictures.h"

#include <memory>
#include <utility>

namespace lorvane {

namespace {

// Each tip is the tooltip for both a button and its matching menu action. UpdateFrameControls puts
// the tip back whenever the editor gives no reason to disable that command.
const char* const kAddFrameTip = "Add a new frame after the selected one (Add Frame).";
const char* const kDuplicateFrameTip = "Add a copy of the selected frame after it (Duplicate Frame).";
const char* const kRemoveFrameTip = "Remove the selected frame from the Memory (Delete).";
const char* const kMoveUpTip = "Move the selected frame one place up (Ctrl+Up).";
const char* const kMoveDownTip = "Move the selected frame one place down (Ctrl+Down).";
const char* const kAddPicturesTip =
    "Add pictures as new frames after the selected one, one frame for each picture. Pictures or a folder dropped "
    "on the frame list are added too.";
// What List1's drag of its own items carries.
const char* const kListItemsFormat = "application/x-qabstractitemmodeldatalist";

// Keeps only the local-file URLs of a drag, in the drag's order. A null mime or one without URLs
// gives an empty list, which HandleDrop reads as "no files".
std::vector<std::string> LocalFiles(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

// The first row the list's own drag carries, -1 for none.
int DraggedRow(const QMimeData* mime) {
    // The item-model drag format holds, for each item, a row, a column and a role map, in that
    // order. Only the first item's row is read. A short or unreadable stream leaves the status
    // other than Ok and gives -1, so a damaged drag counts as no row.
    if (!mime || !mime->hasFormat(QString::fromLatin1(kListItemsFormat))) return -1;
    QByteArray data = mime->data(QString::fromLatin1(kListItemsFormat));
    QDataStream stream(&data, QIODevice::ReadOnly);
    int row = -1, column = -1;
    QMap<int, QVariant> roles;
    stream >> row >> column >> roles;
    return stream.status() == QDataStream::Ok ? row : -1;
}

// True where Delete must edit text rather than remove a frame: a line edit or an editable combo
// box. The combo boxes made in CreateControls are pick-only, so they never count here.
bool IsTextEntry(QObject* object) {
    return qobject_cast<QLineEdit*>(object) ||
           (qobject_cast<QComboBox*>(object) && static_cast<QComboBox*>(object)->isEditable());
}

}  // namespace

// Parents the buttons to Frame1 and uses List1 and the preview widgets, so it needs the controls
// that CreateControls makes. Each of the six commands gets a button and a context-menu action that
// share one handler. The menu adds undo and redo, and the list and preview accept drops.
void Form1::CreateFrameControls() {
    auto button = [this](const char* name, const char* caption, const char* tip) {
        auto* b = new QPushButton(QString::fromUtf8(caption), Frame1);
        b->setObjectName(QString::fromUtf8(name));
        b->setToolTip(QString::fromUtf8(tip));
        b->setAutoDefault(true);
        frameControls_.push_back(b);
        return b;
    };
    // The short captions fit the 560 to 1100 twip wide buttons placed below.
    addFrameButton_ = button("AddFrame", "Add", kAddFrameTip);
    duplicateFrameButton_ = button("DuplicateFrame", "Copy", kDuplicateFrameTip);
    removeFrameButton_ = button("RemoveFrame", "Remove", kRemoveFrameTip);
    moveFrameUpButton_ = button("MoveFrameUp", "Up", kMoveUpTip);
    moveFrameDownButton_ = button("MoveFrameDown", "Down", kMoveDownTip);
    addPicturesButton_ = button("AddPictures", "Pictures\u2026", kAddPicturesTip);
    // The same twips-to-pixels placement as PlaceControls, relative to Frame1.
    auto place = [this](QWidget* w, double left, double top, double width, double height) {
        w->setGeometry(PixelsX(left), PixelsY(top), PixelsX(width), PixelsY(height));
    };
    // Under the frame list, in the story panel.
    place(addFrameButton_, 120, 10035, 740, 360);
    // The list ends at 2460 + 7515 = 9975, so the first row starts 60 twips lower. Add, Copy and
    // Remove are 740 wide with 30 gaps: 120 + 740 + 30 = 890, and 890 + 740 + 30 = 1660.
    place(duplicateFrameButton_, 890, 10035, 740, 360);
    place(removeFrameButton_, 1660, 10035, 740, 360);
    // The second row is 420 lower. Up, Down and Pictures run 120, 710 and 1300; 1300 + 1100 = 2400
    // meets the list's right edge.
    place(moveFrameUpButton_, 120, 10455, 560, 360);
    place(moveFrameDownButton_, 710, 10455, 560, 360);
    place(addPicturesButton_, 1300, 10455, 1100, 360);

    // The context menu of the frame list: the same actions, and undo and redo.
    frameMenu_ = new QMenu(this);
    frameMenu_->setObjectName(QStringLiteral("FrameMenu"));
    frameMenu_->setToolTipsVisible(true);
    auto action = [this](const char* name, const char* text, const char* tip) {
        QAction* a = frameMenu_->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromUtf8(name));
        a->setToolTip(QString::fromUtf8(tip));
        return a;
    };
    addFrameAction_ = action("AddFrameAction", "Add Frame", kAddFrameTip);
    duplicateFrameAction_ = action("DuplicateFrameAction", "Duplicate Frame", kDuplicateFrameTip);
    // Text after the tab only shows the key in the menu; no shortcut is set, and HandleKey does
    // the keys.
    removeFrameAction_ = action("RemoveFrameAction", "Remove Frame\tDelete", kRemoveFrameTip);
    moveFrameUpAction_ = action("MoveFrameUpAction", "Move Up\tCtrl+Up", kMoveUpTip);
    moveFrameDownAction_ = action("MoveFrameDownAction", "Move Down\tCtrl+Down", kMoveDownTip);
    addPicturesAction_ = action("AddPicturesAction", "Add Pictures\u2026", kAddPicturesTip);
    frameMenu_->addSeparator();
    // Undo and redo get their text and tooltips from UpdateFrameControls, so the empty tip here is
    // replaced there.
    undoAction_ = action("UndoAction", "Undo\tCtrl+Z", "");
    redoAction_ = action("RedoAction", "Redo\tCtrl+Shift+Z", "");

    // The request's point is in the viewport's coordinates, so it is mapped from the viewport to
    // place the popup under the mouse.
    List1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(List1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { frameMenu_->popup(List1->viewport()->mapToGlobal(at)); });

    // Index i ties a button, its action and handlers[i] together, so the two arrays must keep the
    // same order.
    const std::pair<QPushButton*, QAction*> pairs[] = {
        {addFrameButton_, addFrameAction_},           {duplicateFrameButton_, duplicateFrameAction_},
        {removeFrameButton_, removeFrameAction_},     {moveFrameUpButton_, moveFrameUpAction_},
        {moveFrameDownButton_, moveFrameDownAction_}, {addPicturesButton_, addPicturesAction_}};
    const std::array<void (Form1::*)(), 6> handlers = {&Form1::AddFrame_Click,      &Form1::DuplicateFrame_Click,
                                                       &Form1::RemoveFrame_Click,   &Form1::MoveFrameUp_Click,
                                                       &Form1::MoveFrameDown_Click, &Form1::AddPictures_Click};
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        connect(pairs[i].first, &QPushButton::clicked, this, handlers[i]);
        connect(pairs[i].second, &QAction::triggered, this, handlers[i]);
    }
    connect(undoAction_, &QAction::triggered, this, &Form1::Undo_Click);
    connect(redoAction_, &QAction::triggered, this, &Form1::Redo_Click);

    // Dragging a frame in the list, files dropped on the list and on the preview.
    List1->setDragEnabled(true);
    // DragDrop lets the list start drags of its own items. The viewport filter below takes every
    // drag event first, so the list never does its own drop. The copy default keeps Qt from
    // removing a dragged item.
    List1->setDragDropMode(QAbstractItemView::DragDrop);
    List1->setDefaultDropAction(Qt::CopyAction);
    List1->viewport()->setAcceptDrops(true);
    List1->viewport()->installEventFilter(this);
    // Drops on any of the four preview widgets go to DropOnPreview, one call per file.
    for (QWidget* preview : std::initializer_list<QWidget*>{Image1, Image2, Picture1, MMControl1}) {
        preview->setAcceptDrops(true);
        preview->installEventFilter(this);
    }
    // The window's keys reach it from whichever of its controls has the focus.
    qApp->installEventFilter(this);
    UpdateFrameControls();
}

// Each WhyNo… call gives an empty string when the command is allowed. A non-empty reason disables
// both the button and the action and becomes their tooltip. Before CreateFrameControls has run the
// button is null, and nothing is done.
void Form1::UpdateFrameControls() {
    if (!addFrameButton_) return;
    const StoryEditor& e = *editor_;
    auto set = [](QPushButton* button, QAction* action, const std::string& why, const char* tip) {
        const QString told = QString::fromStdString(why.empty() ? std::string(tip) : why);
        // One loop sets both controls; qobject_cast picks the right setter for each.
        for (QObject* control : std::initializer_list<QObject*>{button, action}) {
            if (auto* b = qobject_cast<QPushButton*>(control)) {
                b->setEnabled(why.empty());
                b->setToolTip(told);
            } else if (auto* a = qobject_cast<QAction*>(control)) {
                a->setEnabled(why.empty());
                a->setToolTip(told);
            }
        }
    };
    set(addFrameButton_, addFrameAction_, e.WhyNoNewFrame(), kAddFrameTip);
    set(duplicateFrameButton_, duplicateFrameAction_, e.WhyNoNewFrame(), kDuplicateFrameTip);
    set(removeFrameButton_, removeFrameAction_, e.WhyNoRemove(), kRemoveFrameTip);
    set(moveFrameUpButton_, moveFrameUpAction_, e.WhyNoMoveUp(), kMoveUpTip);
    set(moveFrameDownButton_, moveFrameDownAction_, e.WhyNoMoveDown(), kMoveDownTip);
    set(addPicturesButton_, addPicturesAction_, e.WhyNoNewFrame(), kAddPicturesTip);
    // The texts name the step, e.g. "Nothing to undo\tCtrl+Z" when there is none. Add, Copy and
    // Pictures all follow WhyNoNewFrame.
    undoAction_->setEnabled(e.CanUndo());
    redoAction_->setEnabled(e.CanRedo());
    const QString undo = e.CanUndo() ? QString::fromStdString(e.UndoText()) : QStringLiteral("Nothing to undo");
    const QString redo = e.CanRedo() ? QString::fromStdString(e.RedoText()) : QStringLiteral("Nothing to redo");
    undoAction_->setText(undo + QStringLiteral("\tCtrl+Z"));
    undoAction_->setToolTip(undo);
    redoAction_->setText(redo + QStringLiteral("\tCtrl+Shift+Z"));
    redoAction_->setToolTip(redo);
}

// ---- the handlers ----

void Form1::AddFrame_Click() { Redraw(editor_->AddFrame()); }

// Like AddFrame_Click, each handler passes what the editor returns straight to Redraw.
void Form1::DuplicateFrame_Click() { Redraw(editor_->DuplicateFrame()); }

void Form1::RemoveFrame_Click() { Redraw(editor_->RemoveFrame()); }

void Form1::MoveFrameUp_Click() { Redraw(editor_->MoveFrameUp()); }

void Form1::MoveFrameDown_Click() { Redraw(editor_->MoveFrameDown()); }

void Form1::Undo_Click() { Redraw(editor_->Undo()); }

void Form1::Redo_Click() { Redraw(editor_->Redo()); }

// The Remove button is disabled when removing is not allowed, but the key can come at any time, so
// the reason is shown instead. The key also asks AskRemoveFrame before removing; the button and
// menu remove without asking.
void Form1::DeleteKey() {
    const std::string why = editor_->WhyNoRemove();
    if (!why.empty()) {
        dialogs_.Message(why);
        return;
    }
    if (editor_->AskRemoveFrame()) Redraw(editor_->RemoveFrame());
}

// Pictures being added: the copies run on the window's copy threads, the
// frames enter on the window's thread in the pictures' order as their copies
// end. Meanwhile the user's clicks, keys and drops on the window are let go
// and closing it is refused, as the story must stay as it is until the last
// picture is in.
class Form1::AddingPictures : public QObject {
public:
    // Blocking input and the wait cursor last exactly as long as this object. total is an int to
    // match the progress bar and the QFuture result indexes.
    AddingPictures(Form1& window, std::size_t total) : total(static_cast<int>(total)), window_(window) {
        qApp->installEventFilter(this);
        window_.setCursor(Qt::WaitCursor);
    }
    ~AddingPictures() override {
        qApp->removeEventFilter(this);
        window_.unsetCursor();
    }
    AddingPictures(const AddingPictures&) = delete;
    AddingPictures& operator=(const AddingPictures&) = delete;

    // How many copies were started; entering stops here.
    const int total;
    QFutureWatcher<StoryEditor::CopyResult> watcher;
    // The copies whose frames are in; what they changed and is not yet shown.
    int entered = 0;
    Changes pending;
    // Invalid until the first redraw, which lets the first entered frame show at once.
    QElapsedTimer lastShown;

protected:
    // Only events for widgets in this window are held. A close is ignored; input and drag events
    // are swallowed; painting and everything else passes. Installed after Form1's own application
    // filter, this one runs first, so keys never reach HandleKey meanwhile.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &window_) return false;
        switch (event->type()) {
            case QEvent::Close: event->ignore(); return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::ContextMenu:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop: return true;
            default: return false;
        }
    }

private:
    Form1& window_;
};

// True from StartAdding's launch until EndAdding resets adding_.
bool Form1::addingPictures() const { return adding_ != nullptr; }

// An empty pick still goes through StartAdding, which then ends at once.
void Form1::AddPictures_Click() { StartAdding(editor_->PickPicturesToAdd()); }

void Form1::DropOnList(const std::vector<std::string>& host_paths) {
    StartAdding(StoryEditor::PicturesDropped(host_paths));
}

// A second start while one runs is ignored. Every BeginAddPictures is closed by EndAddPictures and
// PicturesAdded, at once when there is nothing to copy, or else in EndAdding.
void Form1::StartAdding(const std::vector<std::string>& host_paths) {
    if (adding_) return;
    const std::vector<StoryEditor::PictureCopy> copies = editor_->BeginAddPictures(host_paths);
    if (copies.empty()) {
        Redraw(editor_->EndAddPictures());
        emit PicturesAdded();
        return;
    }
    // Made only once and kept; later adds reset and show it again.
    if (!addPicturesProgress_) {
        // Made when pictures are first added, under the preview where the progress captions stand.
        addPicturesProgress_ = new QProgressBar(this);
        addPicturesProgress_->setObjectName(QStringLiteral("AddPicturesProgress"));
        addPicturesProgress_->setFormat(QStringLiteral("%v of %m pictures"));
        addPicturesProgress_->setGeometry(PixelsX(2700), PixelsY(10635), PixelsX(8415), PixelsY(390));
        frameControls_.push_back(addPicturesProgress_);
    }
    // With 12 pictures the bar runs 0 to 12 and reads "3 of 12 pictures" after three.
    addPicturesProgress_->setRange(0, static_cast<int>(copies.size()));
    addPicturesProgress_->setValue(0);
    addPicturesProgress_->show();
    // The watcher reference is taken before the move. The unique_ptr keeps the object at the same
    // address, so the reference stays valid.
    auto adding = std::make_unique<AddingPictures>(*this, copies.size());
    QFutureWatcher<StoryEditor::CopyResult>& watcher = adding->watcher;
    adding_ = std::move(adding);
    // Both signals are connected before setFuture, so no result can arrive unheard. finished
    // enters whatever remains before ending.
    connect(&watcher, &QFutureWatcherBase::resultsReadyAt, this, [this] { EnterCopiedPictures(); });
    connect(&watcher, &QFutureWatcherBase::finished, this, [this] {
        EnterCopiedPictures();
        EndAdding();
    });
    // Runs CopyPictureIn on each copy in the window's copy threads. Each result keeps its input's
    // index.
    watcher.setFuture(QtConcurrent::mapped(addingThreads_.get(), copies, &StoryEditor::CopyPictureIn));
}

// Enters only the unbroken run of ready results from entered on. With results 0 and 2 ready, only
// 0 enters, and 2 waits for 1. The frames' changes collect in pending.
void Form1::EnterCopiedPictures() {
    if (!adding_) return;
    auto& adding = static_cast<AddingPictures&>(*adding_);
    const QFuture<StoryEditor::CopyResult> copies = adding.watcher.future();
    // Results may come out of order; the frames enter in order.
    while (adding.entered < adding.total && copies.isResultReadyAt(adding.entered)) {
        adding.pending |=
            editor_->EnterAddedPicture(static_cast<std::size_t>(adding.entered), copies.resultAt(adding.entered));
        ++adding.entered;
    }
    // The window is redrawn with the first new frame at once, then about ten
    // times a second while the copies go on.
    if (adding.entered != adding.total && adding.lastShown.isValid() && adding.lastShown.elapsed() < 100) return;
    addPicturesProgress_->setValue(adding.entered);
    // exchange empties pending, so each change is redrawn once.
    Redraw(std::exchange(adding.pending, {}));
    adding.lastShown.start();
}

// adding_ is reset before the redraw, so the filter and wait cursor are gone and addingPictures()
// is false while the editor's final changes are shown together with any still pending.
void Form1::EndAdding() {
    const Changes shown = std::exchange(static_cast<AddingPictures&>(*adding_).pending, {});
    adding_.reset();
    addPicturesProgress_->hide();
    Redraw(shown | editor_->EndAddPictures());
    emit PicturesAdded();
}

// List rows count from 0 and the editor's frames from 1: dragging row 0 onto row 2 moves frame 1
// to frame 3.
void Form1::DragInList(int from_row, int to_row) { Redraw(editor_->MoveFrame(from_row + 1, to_row + 1)); }

void Form1::DropOnPreview(const std::string& host_path) { Redraw(editor_->DropOnPreview(host_path)); }

// ---- keys and drops ----

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // Drag events need no window check: HandleDrop acts only on the list's viewport and the four
    // preview widgets.
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget || widget->window() != this) break;
            return HandleKey(static_cast<QKeyEvent*>(event), watched);
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: return HandleDrop(watched, event);
        default: break;
    }
    // Everything not taken above goes on as usual.
    return QWidget::eventFilter(watched, event);
}

// Returning false lets the key go on to its widget. Only Ctrl, Shift and Alt count, and must match
// exactly: Ctrl+Alt+Z does nothing here, while Ctrl+Up on the keypad still moves the frame.
bool Form1::HandleKey(QKeyEvent* key, QObject* receiver) {
    // While Save Test or Prep CD copies, the story stays as it is: the keys do nothing, as the buttons.
    if (publishing()) return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    const bool ctrl_shift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    const int k = key->key();
    if (ctrl && k == Qt::Key_Z) Undo_Click();
    else if ((ctrl_shift && k == Qt::Key_Z) || (ctrl && k == Qt::Key_Y)) Redo_Click();
    else if (ctrl && k == Qt::Key_N) Command4_Click();
    else if (ctrl && k == Qt::Key_O) Command5_MouseUp(1, 0, 0, 0);
    else if (ctrl && k == Qt::Key_S) Command6_Click();
    else if (ctrl && k == Qt::Key_Up) MoveFrameUp_Click();
    else if (ctrl && k == Qt::Key_Down) MoveFrameDown_Click();
    else if (mods == Qt::NoModifier && k == Qt::Key_F5) {
        // Save Test's key, while its button is there: a story is open and no video plays.
        if (editor_->editing() && !playingVideo_) Command9_Click();
    } else if (mods == Qt::NoModifier && k == Qt::Key_Delete && !IsTextEntry(receiver)) DeleteKey();
    else return false;
    // Accepting and returning true keep the key from the focused control.
    key->accept();
    return true;
}

// Returns false for objects it does not handle. A drag with neither files nor a list row is
// ignored yet consumed, so the list's own drop handling never runs.
bool Form1::HandleDrop(QObject* watched, QEvent* event) {
    const bool on_list = watched == List1->viewport();
    const bool on_preview = watched == Image1 || watched == Image2 || watched == Picture1 || watched == MMControl1;
    if (!on_list && !on_preview) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* mime = drop->mimeData();
    const std::vector<std::string> files = LocalFiles(mime);
    const int dragged = on_list ? DraggedRow(mime) : -1;
    if (files.empty() && dragged < 0) {
        drop->ignore();
        return true;
    }
    // Copied, never moved: the list is drawn again from the story.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // Enter and move only show the drop is allowed; the work happens on the drop.
    if (event->type() != QEvent::Drop) return true;
    if (dragged >= 0) {
        // The position is in the viewport's coordinates, which is what itemAt takes.
        const QListWidgetItem* over = List1->itemAt(drop->position().toPoint());
        // Below the last item is the last place.
        const int last = static_cast<int>(editor_->frameList().size()) - 1;
        DragInList(dragged, over ? List1->row(over) : last);
    } else if (on_list) {
        DropOnList(files);
    } else {
        for (const std::string& file : files) DropOnPreview(file);
    }
    return true;
}

}  // namespace lorvane
