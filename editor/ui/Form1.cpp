#include "Form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMediaPlayer>
#include <QPushButton>
#include <QScrollBar>
#include <QVideoWidget>

#include "Controls.h"
#include "EditorStory.h"
#include "Numbers.h"

namespace lorvane {

Form1::Form1(std::string app_folder, Form1Services services, QWidget* parent)
    : QWidget(parent),
      AppFolder(std::move(app_folder)),
      dialogs_(services.dialogs),
      sound_(services.sound),
      screen_(services.screen),
      starter_(services.starter) {
    setWindowTitle(QStringLiteral("Lorvane 2.01 {editor}"));
    CreateControls();
    PlaceControls();
    SetStartState();
    ConnectHandlers();
    Form_Load();
}

Form1::~Form1() = default;

int Form1::PixelsX(double twips) const {
    return static_cast<int>(RoundHalfEven(twips / screen_.TwipsPerPixelX()));
}

int Form1::PixelsY(double twips) const {
    return static_cast<int>(RoundHalfEven(twips / screen_.TwipsPerPixelY()));
}

int Form1::listIndex() const {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    return selected.isEmpty() ? -1 : List1->row(selected.front());
}

QWidget* Form1::control(const QString& name) const {
    for (QWidget* widget : controls_)
        if (widget->objectName() == name) return widget;
    return nullptr;
}

void Form1::Form_Load() {
    // 1. The media control: the player that draws into MMControl1.
    mediaPlayer_ = new QMediaPlayer(this);
    mediaPlayer_->setVideoOutput(MMControl1);

    // 2. The three drop-down lists.
    const std::vector<std::string> seconds = FrameSecondsItems();
    const std::vector<std::string> clip = ClipItems();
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
    StageWidth = static_cast<float>(frameGeometry().width() * screen_.TwipsPerPixelX());
    StageHeight = static_cast<float>(frameGeometry().height() * screen_.TwipsPerPixelY());
    PreviewWidth = static_cast<float>(Image1->width() * screen_.TwipsPerPixelX());
    PreviewHeight = static_cast<float>(Image1->height() * screen_.TwipsPerPixelY());
}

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
    connect(Command5, &MouseUpButton::MouseUp, this, [this](int button, int shift, int x, int y) {
        Command5_MouseUp(button, shift, static_cast<float>(x * screen_.TwipsPerPixelX()),
                         static_cast<float>(y * screen_.TwipsPerPixelY()));
    });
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

}  // namespace lorvane
