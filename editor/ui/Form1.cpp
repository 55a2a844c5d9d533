/*
 * Builds the editor's main window around a StoryEditor that holds the story, and shows the
 * editor's state in Qt controls. The constructor runs in a fixed order: controls are created,
 * placed and given their start state, and handlers are connected. Form_Load then fills the
 * drop-downs, measures the layout in twips into PreviewGeometry and creates the editor, and only
 * after that are the per-frame controls made. Redraw reads the editor for each flag set in a
 * Changes value and updates just those controls, blocking a control's signals where writing to it
 * would run its own handler. Two thread pools run background copies and are waited for in the
 * destructor.
 */
#include "Form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMediaPlayer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QVideoWidget>

#include "Controls.h"
#include "EditorStory.h"
#include "Numbers.h"
#include "PreviewPictures.h"

namespace lorvane {

Form1::Form1(std::string app_folder, Form1Services services, QWidget* parent)
    : QWidget(parent),
      AppFolder(std::move(app_folder)),
      dialogs_(services.dialogs),
      sound_(services.sound),
      screen_(services.screen),
      starter_(services.starter) {
    // The plain title; ShowCaption puts a "*" in front of the same text once the story is
    // modified.
    setWindowTitle(QStringLiteral("Lorvane 2.01 {editor}"));
    CreateControls();
    PlaceControls();
    SetStartState();
    ConnectHandlers();
    // Form_Load runs after ConnectHandlers, which is why it blocks the drop-downs' signals while
    // filling them.
    Form_Load();
    CreateFrameControls();
    publishingThread_ = std::make_unique<QThreadPool>();
    // With one thread, publishing jobs queue and run one after another.
    publishingThread_->setMaxThreadCount(1);
    // Copying in the page cache is bound by one core's memory copy: two
    // copies at once take about half the time of one after the other.
    addingThreads_ = std::make_unique<QThreadPool>();
    addingThreads_->setMaxThreadCount(2);
}

Form1::~Form1() {
    // Copies still running write into this window's captions: they end first.
    publishingThread_->waitForDone();
    addingThreads_->waitForDone();
}

// Twips are divided by twips per pixel and rounded half to even: 1440 twips at 15 twips per pixel
// give 96 pixels.
int Form1::PixelsX(double twips) const { return static_cast<int>(RoundHalfEven(twips / screen_.TwipsPerPixelX())); }

int Form1::PixelsY(double twips) const { return static_cast<int>(RoundHalfEven(twips / screen_.TwipsPerPixelY())); }

int Form1::listIndex() const {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    // The row of the first selected item, or -1 when nothing is selected.
    return selected.isEmpty() ? -1 : List1->row(selected.front());
}

QWidget* Form1::FindControl(const QString& name) const {
    // controls_ is searched before frameControls_; the first widget with that objectName wins, and
    // nullptr is returned when none has it.
    for (const std::vector<QWidget*>* list : {&controls_, &frameControls_})
        for (QWidget* widget : *list)
            if (widget->objectName() == name) return widget;
    return nullptr;
}

void Form1::Form_Load() {
    // 1. The media control: the player that draws into MMControl1.
    MakeMediaPlayer();

    // 2. The three drop-down lists (their selections are the story's
    // settings, which the story editor starts with).
    const QSignalBlocker quiet1(Combo1), quiet2(Combo2), quiet3(Combo3);
    // Without the blockers above, each addItem and setCurrentIndex would run the already connected
    // Combo handlers before editor_ exists.
    const std::vector<std::string> seconds = FrameSecondsItems();
    const std::vector<std::string> clip = ClipItems();
    // Both lists are indexed by i, so ClipItems must return at least as many items as
    // FrameSecondsItems.
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        Combo1->addItem(QString::fromStdString(seconds[i]));
        Combo2->addItem(QString::fromStdString(clip[i]));
        Combo3->addItem(QString::fromStdString(clip[i]));
    }

    // 3. 5 Seconds, 0 minutes, 0 seconds.
    Combo1->setCurrentIndex(4);
    Combo2->setCurrentIndex(0);
    Combo3->setCurrentIndex(0);

    // 4. The stage is the window's outer size, the preview the background
    // layer's size. The window is not shown yet, so the platform has not
    // added its decorations: the outer size is that of the client area.
    // The story editor takes them, with the places of the front layers.
    const double x = screen_.TwipsPerPixelX();
    const double y = screen_.TwipsPerPixelY();
    PreviewGeometry geometry;
    // Pixels times twips per pixel: an 800-pixel-wide window at 15 twips per pixel gives a stage
    // 12000 twips wide.
    geometry.stage_width = static_cast<float>(frameGeometry().width() * x);
    geometry.stage_height = static_cast<float>(frameGeometry().height() * y);
    geometry.preview_width = static_cast<float>(Image1->width() * x);
    geometry.preview_height = static_cast<float>(Image1->height() * y);
    geometry.front_left = static_cast<float>(Image2->x() * x);
    geometry.front_top = static_cast<float>(Image2->y() * y);
    geometry.front_width = static_cast<float>(Image2->width() * x);
    geometry.front_height = static_cast<float>(Image2->height() * y);
    geometry.video_left = static_cast<float>(Picture1->x() * x);
    geometry.video_top = static_cast<float>(Picture1->y() * y);
    pictures_ = std::make_shared<PreviewPictures>();
    // The lambda gives the size in device pixels that Image1 shows pictures in: a 400 by 300
    // contents area at ratio 2 gives 800 by 600.
    pictureFiles_ = std::make_unique<QtPictureFiles>(
        *pictures_, [this] { return Image1->contentsRect().size() * Image1->devicePixelRatioF(); });
    // pictureFiles_ is created first because the editor is handed *pictureFiles_ among its
    // services.
    editor_ = std::make_unique<StoryEditor>(AppFolder, StoryEditorServices{dialogs_, sound_, screen_, *pictureFiles_},
                                            geometry);
}

// Called from Redraw when the Changes hold Editing; it only shows and enables controls and hides
// nothing.
void Form1::Begin() {
    Frame5->show();
    Check2->setEnabled(true);
    Text14->setEnabled(true);
    Frame3->show();
    Label8->show();
    for (int i : {1, 2, 4, 6, 7, 8}) Label2[static_cast<std::size_t>(i)]->show();
    for (TextBox* box : {Text19, Text20, Text21, Text5, Text6, Text9, Text12, Text13, Text3}) box->show();
    for (int i : {3, 5, 0}) Label2[static_cast<std::size_t>(i)]->show();
    List1->show();
    Text4->show();
    Command6->show();
    Command9->show();
    Command7->show();
    Command7->setEnabled(true);
    Command18->show();
    Command18->setEnabled(true);
    Shape2->show();
}

void Form1::ConnectHandlers() {
    // Story buttons.
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    // The button reports pixels; the handler gets twips, the pixels times twips per pixel on each
    // axis.
    connect(Command5, &MouseUpButton::MouseUp, this, [this](int button, int shift, int x, int y) {
        Command5_MouseUp(button, shift, static_cast<float>(x * screen_.TwipsPerPixelX()),
                         static_cast<float>(y * screen_.TwipsPerPixelY()));
    });
    // Pressed by keyboard (Space, Enter), OPEN acts as for the primary button.
    connect(Command5, &MouseUpButton::KeyPress, this, [this] { Command5_MouseUp(1, 0, 0, 0); });
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(Command9, &QPushButton::clicked, this, &Form1::Command9_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Command18, &QPushButton::clicked, this, &Form1::Command18_Click);

    // The frame list and the frame name. The list's Click is a change of the
    // selected item; emptying the list selects nothing and runs nothing.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (listIndex() >= 0) List1_Click();
    });
    connect(Text4, &TextBox::KeyUp, this, &Form1::Text4_KeyUp);
    connect(Text4, &TextBox::LostFocus, this, &Form1::Text4_LostFocus);

    // Kinds and media buttons.
    connect(Option1, &OptionButton::Click, this, &Form1::Option1_Click);
    connect(Option2, &OptionButton::Click, this, &Form1::Option2_Click);
    connect(Option3, &OptionButton::Click, this, &Form1::Option3_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command11, &QPushButton::clicked, this, &Form1::Command11_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);

    // Placing the front item.
    connect(Command14, &QPushButton::clicked, this, &Form1::Command14_Click);
    connect(Command15, &QPushButton::clicked, this, &Form1::Command15_Click);
    connect(Command16, &QPushButton::clicked, this, &Form1::Command16_Click);
    connect(Command17, &QPushButton::clicked, this, &Form1::Command17_Click);
    connect(Image2, &ImageBox::DblClick, this, &Form1::Image2_DblClick);
    connect(Picture1, &ImageBox::DblClick, this, &Form1::Picture1_DblClick);
    // The same pixel-to-twip conversion as for Command5, so Image1_MouseMove works in the same
    // units as PreviewGeometry.
    connect(Image1, &ImageBox::MouseMove, this, [this](int button, int shift, int x, int y) {
        Image1_MouseMove(button, shift, static_cast<float>(x * screen_.TwipsPerPixelX()),
                         static_cast<float>(y * screen_.TwipsPerPixelY()));
    });
    connect(Image1, &ImageBox::Click, this, &Form1::Image1_Click);
    connect(Image2, &ImageBox::Click, this, &Form1::Image2_Click);
    connect(Picture1, &ImageBox::Click, this, &Form1::Picture1_Click);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1_Change);

    // Timing and audio.
    connect(Text3, &QLineEdit::textChanged, this, &Form1::Text3_Change);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    connect(Option4, &OptionButton::Click, this, &Form1::Option4_Click);
    connect(Option5, &OptionButton::Click, this, &Form1::Option5_Click);
    connect(Command12, &QPushButton::clicked, this, &Form1::Command12_Click);
    connect(Command13, &QPushButton::clicked, this, &Form1::Command13_Click);
    // currentIndexChanged fires on changes made by code too, which is why Form_Load and Redraw
    // block these lists before setting them.
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form1::Combo2_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form1::Combo3_Click);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form1::Combo1_Click);
    // toggled runs Check1_Click on both checking and unchecking, whether by the user or by
    // setChecked.
    connect(Check1, &QCheckBox::toggled, this, &Form1::Check1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Check2, &QCheckBox::toggled, this, &Form1::Check2_Click);
    connect(Text14, &TextBox::LostFocus, this, &Form1::Text14_LostFocus);
    connect(Image3, &ImageBox::Click, this, &Form1::Image3_Click);
    connect(Image4, &ImageBox::Click, this, &Form1::Image4_Click);

    // The video preview.
    connect(Command10, &QPushButton::clicked, this, &Form1::Command10_Click);
    connect(Command8, &QPushButton::clicked, this, &Form1::Command8_Click);
}

// ---- showing what changed ----

void Form1::Redraw(const Changes& changes) {
    // Each block reads the editor's state for one flag and updates only its controls; controls
    // whose flags are not set stay as they are.
    const StoryEditor& e = *editor_;
    const StoryDocument& story = e.story();
    if (changes.Has(Changes::Title)) {
        Label3->setTextFormat(Qt::PlainText);
        Label3->setText(QString::fromStdString(e.titleCaption()));
    }
    if (changes.Has(Changes::Editing)) {
        Begin();
        for (QWidget* kind : std::initializer_list<QWidget*>{Option1, Option2, Option3, Command1, Text3}) kind->show();
    }
    if (changes.Has(Changes::FrameList)) {
        // The list is rebuilt with List1 blocked, so clearing and refilling it runs no
        // List1_Click.
        const QSignalBlocker quiet(List1);
        QStringList items;
        for (const std::string& name : e.frameList()) items << QString::fromStdString(name);
        List1->clear();
        List1->addItems(items);
    }
    if (changes.Has(Changes::FrameList) || changes.Has(Changes::Selection)) {
        const QSignalBlocker quiet(List1);
        // The selection is set again after every rebuild, since clear() leaves no row selected; -1
        // from the editor clears it.
        if (e.listSelection() >= 0) List1->setCurrentRow(e.listSelection());
        else List1->clearSelection();
    }
    if (changes.Has(Changes::AudioOption)) {
        const QSignalBlocker quiet4(Option4), quiet5(Option5);
        (story.AudioPerFrame ? Option5 : Option4)->setChecked(true);
        // One track for the story: its picker and its box are enabled.
        Command12->setEnabled(!story.AudioPerFrame);
        Text7->setEnabled(!story.AudioPerFrame);
    }
    if (changes.Has(Changes::ListSettings)) {
        const QSignalBlocker quiet1(Combo1), quiet2(Combo2), quiet3(Combo3);
        // The story's indices go straight in as combo rows, the same rows Form_Load filled.
        Combo2->setCurrentIndex(story.ClipMinutesIndex);
        Combo3->setCurrentIndex(story.ClipSecondsIndex);
        Combo1->setCurrentIndex(story.FrameSecondsIndex);
    }
    if (changes.Has(Changes::TrackBox)) Text7->setText(QString::fromStdString(story.FeatureAudioFile));
    if (changes.Has(Changes::EndProgram)) {
        // Blocked so that setting the box from the story does not run Check2_Click.
        const QSignalBlocker quiet(Check2);
        Check2->setChecked(story.RunAtEnd);
        Text14->setText(QString::fromStdString(e.endProgramText()));
    }
    // When F is below 1, the frame texts and time are skipped, so story.frame(F) is only read for
    // 1 and up.
    const int F = e.currentFrame();
    if (changes.Has(Changes::FrameTexts) && F >= 1) {
        const FrameRecord& frame = story.frame(F);
        const QSignalBlocker quiet(Text4);
        Text4->setText(QString::fromStdString(frame.Name));
        Text19->setText(QString::fromStdString(frame.BackgroundFile));
        Text20->setText(QString::fromStdString(frame.VideoFile));
        Text21->setText(QString::fromStdString(frame.PictureFile));
        DisplayVideoInfo(F);
    }
    if (changes.Has(Changes::FrameTime) && F >= 1) {
        // Text3's textChanged runs Text3_Change, so it is blocked while the story's duration is
        // written in.
        const QSignalBlocker quiet(Text3);
        Text3->setText(QString::fromStdString(story.frame(F).Duration));
    }
    if (changes.Has(Changes::FrameShown)) ShowFrameLayers();
    if (changes.Has(Changes::KindOption)) ShowKindOption(e.kindOption());
    // When FrameShown is set too, ShowFrameLayers above is the only picture redraw called in this
    // pass.
    if (changes.Has(Changes::FrontPicture) && !changes.Has(Changes::FrameShown)) ShowImages();
    // Place and size are separate flags, so a move redraws without resizing, and a resize without
    // moving.
    if (changes.Has(Changes::FrontPlace)) PlaceFrontLayer();
    if (changes.Has(Changes::FrontSize)) SizeFrontLayer();
    if (changes.Has(Changes::FrontInView)) {
        Image2->show();
        HScroll1->show();
    }
    if (changes.Has(Changes::VideoPlace)) LoadVideo();
    if (changes.Has(Changes::ScaleBar)) {
        // Blocked so that setting the scale from the editor does not come back through
        // HScroll1_Change.
        const QSignalBlocker quiet(HScroll1);
        HScroll1->setValue(e.scaleBar());
    }
    if (changes.Has(Changes::SizeReadout)) ShowSizeReadout();
    if (changes.Has(Changes::SoundBox)) CheckForSound();
    if (changes.Has(Changes::AudioLock)) ShowAudioLock();
    if (changes.Has(Changes::Moving)) {
        // While a layer follows the pointer, the pointer sits on the layer's
        // own corner: the layer lets the mouse through to the background, so
        // that the move goes on over it and a click there ends it.
        Image2->setAttribute(Qt::WA_TransparentForMouseEvents, e.imageMoving());
        Picture1->setAttribute(Qt::WA_TransparentForMouseEvents, e.videoMoving());
    }
    // These run on every call whatever the flags, so the caption's mark and the frame controls
    // follow each change.
    ShowCaption();
    UpdateFrameControls();
}

void Form1::ShowCaption() {
    // A story that differs from its file is marked with a "*" in front.
    static const QString kCaption = QStringLiteral("Lorvane 2.01 {editor}");
    const bool modified = editor_->Modified();
    // The title holds no [*] placeholder, and Qt shows its modified mark only there, so the
    // visible star comes from the text while setWindowModified still sets the window's modified
    // state.
    setWindowTitle(modified ? QStringLiteral("*") + kCaption : kCaption);
    setWindowModified(modified);
}

}  // namespace lorvane
