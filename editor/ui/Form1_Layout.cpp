// The controls of the main window: what each one says, where it stands and
// how the window looks before a story is open. Places and sizes are in twips
// and become pixels with the screen's twips per pixel.
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QScrollBar>
#include <QVideoWidget>

#include "Controls.h"
#include "Form1.h"
#include "Pictures.h"

namespace lorvane {

namespace {
// The designed client area of the window and the size of the preview.
constexpr double kClientWidth = 15240;
// The preview's 8415 × 6311 twips is about 4:3 (8415 × 3 / 4 = 6311.25).
constexpr double kClientHeight = 11115;
// The preview's width; the title, progress labels and progress bar use it too.
constexpr double kPreviewWidth = 8415;
constexpr double kPreviewHeight = 6311;
}  // namespace

// Sets the object name, records the control in controls_ and returns the same pointer, typed, so
// creation and naming fit on one line.
template <typename T>
T* Form1::Named(T* widget, const QString& name) {
    widget->setObjectName(name);
    controls_.push_back(widget);
    return widget;
}

// Only creates, names and captions the controls. Places come from PlaceControls, which uses them,
// so it must run later; what is shown comes from SetStartState.
void Form1::CreateControls() {
    auto button = [this](QWidget* parent, const char* name, const char* caption, const char* tip) {
        auto* b = Named(new QPushButton(QString::fromUtf8(caption), parent), QString::fromUtf8(name));
        // An empty tip, tested by its first character, leaves no tooltip.
        if (*tip) b->setToolTip(QString::fromUtf8(tip));
        b->setAutoDefault(true);  // Enter presses a button that has the focus, as Space does
        return b;
    };
    // Takes a QString name because the array members get names made with arg.
    auto label = [this](QWidget* parent, const QString& name, const char* caption) {
        return Named(new QLabel(QString::fromUtf8(caption), parent), name);
    };
    auto text = [this](QWidget* parent, const char* name, const char* tip) {
        auto* t = Named(new TextBox(parent), QString::fromUtf8(name));
        if (*tip) t->setToolTip(QString::fromUtf8(tip));
        return t;
    };
    auto option = [this](QWidget* parent, const char* name, const char* caption, const char* tip) {
        auto* o = Named(new OptionButton(QString::fromUtf8(caption), parent), QString::fromUtf8(name));
        o->setToolTip(QString::fromUtf8(tip));
        return o;
    };
    // Every combo here is made with this, so none is editable and IsTextEntry never counts them.
    auto combo = [this](QWidget* parent, const char* name, const char* tip) {
        auto* c = Named(new QComboBox(parent), QString::fromUtf8(name));
        c->setEditable(false);  // pick-only: an index is always one of the items
        c->setMaxVisibleItems(15);
        c->setToolTip(QString::fromUtf8(tip));
        return c;
    };
    // Sunken frames draw the box around the size read-out and the rules in Feature Properties.
    auto line = [this](QWidget* parent, const QString& name, QFrame::Shape shape) {
        auto* f = Named(new QFrame(parent), name);
        f->setFrameShape(shape);
        f->setFrameShadow(QFrame::Sunken);
        return f;
    };

    // Story buttons, the frame name and the frame list.
    Frame1 = Named(new QGroupBox(this), QStringLiteral("Frame1"));
    Command4 = button(Frame1, "Command4", "NEW", "Create a new memory.");
    // Command5 is a MouseUpButton rather than a QPushButton, so it cannot come from button() and
    // its default-button setting and tip are set by hand.
    Command5 = Named(new MouseUpButton(QStringLiteral("OPEN"), Frame1), QStringLiteral("Command5"));
    Command5->setAutoDefault(true);
    Command5->setToolTip(QStringLiteral("Open an existing Memory.  Open the .vbk file name."));
    Command6 = button(Frame1, "Command6", "SAVE", "Save this Memory");
    Command9 = button(Frame1, "Command9", "Save Test",
                      "Save and test your Memory.  This will aslo perform an integrity check.");
    Command7 = button(Frame1, "Command7", "Prep CD", "Assemble all the files to make a self running Memory for a CD");
    Command18 = button(Frame1, "Command18", "Export Video",
                       "Make a video file of this Memory that plays on phones, televisions and video sites");
    Text4 = text(Frame1, "Text4", "Click here and change the frame name");
    List1 = Named(new QListWidget(Frame1), QStringLiteral("List1"));
    // One selected frame at a time; the frame list's own drags then carry one row.
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setToolTip(QStringLiteral("All your Memories frames are listed here.  Click on one to edit it."));

    Label3 = label(this, QStringLiteral("Label3"), "Select New or Open existing");
    // The title is 1.5 times the usual size and bold, e.g. 8 pt becomes 12 pt.
    QFont title_font = Label3->font();
    title_font.setPointSizeF(title_font.pointSizeF() * 1.5);
    title_font.setBold(true);
    Label3->setFont(title_font);

    // The preview: the background with the front picture and the video container over it.
    Image1 = Named(new ImageBox(this), QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::Box);
    // Image2 and Picture1 are children of Image1, so their places are measured from the preview's
    // corner and they move with it. MMControl1 sits inside Picture1.
    Image2 = Named(new ImageBox(Image1), QStringLiteral("Image2"));
    Image2->setToolTip(QStringLiteral("Double click this immage and move your mouse the the new location."));
    Picture1 = Named(new ImageBox(Image1), QStringLiteral("Picture1"));
    Picture1->setToolTip(QStringLiteral("Double click this Video container and move your mouse the the new location."));
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setStyleSheet(QStringLiteral("background-color: black;"));
    // The video widget fills Picture1; PlaceControls gives it Picture1's rect.
    MMControl1 = Named(new QVideoWidget(Picture1), QStringLiteral("MMControl1"));

    // The kind panel.
    Frame3 = Named(new QGroupBox(this), QStringLiteral("Frame3"));
    Option1 = option(Frame3, "Option1", "Video", "Put a video in front of the background");
    Option2 = option(Frame3, "Option2", "Still Image", "Put a image in front of the background");
    Option3 = option(Frame3, "Option3", "Just Background Image", "Just show a background");
    Command1 = button(Frame3, "Command1", "Change background for this frame", "change the background for this Frame.");
    Command2 = button(Frame3, "Command2", "Select Video", "Select a video for this Frame");
    Command11 = button(Frame3, "Command11", "Select Image", "Select an image for this Frame.");
    Command3 = button(Frame3, "Command3", "Sound File", "Select Frame sound ");
    Check1 = Named(new CheckBox(QStringLiteral("Sound with Still"), Frame3), QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("Start a sound at the stgart of this frame."));
    // The array members take names with their index, as "Label1(0)".
    Label1[0] = label(Frame3, QStringLiteral("Label1(0)"), "Width");
    Text1 = text(Frame3, "Text1", "");
    Label1[1] = label(Frame3, QStringLiteral("Label1(1)"), "Height");
    Text2 = text(Frame3, "Text2", "");

    // Under the preview: nudges, play and stop, the size bar.
    Command15 = button(this, "Command15", "Img Up", "Nudge the image up");
    Command14 = button(this, "Command14", "Img Dn", "Nudge the image down");
    Command16 = button(this, "Command16", "Img Left", "Nudge the image left");
    Command17 = button(this, "Command17", "Img Right", "Nudge the image right");
    Command10 = button(this, "Command10", "Play Video", "Play the Video");
    Command8 = button(this, "Command8", "Stop Video", "Stop the Video");
    Label8 = label(this, QStringLiteral("Label8"), "Image Size");
    HScroll1 = Named(new QScrollBar(Qt::Horizontal, this), QStringLiteral("HScroll1"));
    // The bar runs 1 to 200, moves one per step or page, and starts at 100.
    HScroll1->setRange(1, 200);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    HScroll1->setValue(100);

    // The frame's time and file names, and the size read-out.
    static const char* const kLabel2[] = {"Seconds to show this frame",   "Picture / Video width",
                                          "Picture / Video height",       "Twips",
                                          "Picture size (% of original)", "Pixels",
                                          "Background File Name",         "Video File Name",
                                          "Foreground Image File Name"};
    Shape2 = line(this, QStringLiteral("Shape2"), QFrame::Box);
    for (std::size_t i = 0; i < Label2.size(); ++i)
        Label2[i] = label(this, QStringLiteral("Label2(%1)").arg(i), kLabel2[i]);
    // Twips and Pixels head the two columns of the size read-out.
    Label2[3]->setAlignment(Qt::AlignCenter);
    Label2[5]->setAlignment(Qt::AlignCenter);
    Text3 = text(this, "Text3", "Frame time in seconds.  3:24 = 204 seconds");
    Text19 = text(this, "Text19", "");
    Text20 = text(this, "Text20", "");
    Text21 = text(this, "Text21", "");
    Text5 = text(this, "Text5", "");
    Text12 = text(this, "Text12", "");
    Text6 = text(this, "Text6", "");
    Text13 = text(this, "Text13", "");
    Text9 = text(this, "Text9", "");
    // These fields show values and are not typed into.
    for (TextBox* shown_only : {Text19, Text20, Text21, Text5, Text12, Text6, Text13, Text9})
        shown_only->setReadOnly(true);

    // Feature Properties.
    Frame5 = Named(new QGroupBox(QStringLiteral("Feature Properties"), this), QStringLiteral("Frame5"));
    Option4 = option(Frame5, "Option4", "One audio track for entire feature", "Play a long song for the entire Memory");
    Option5 = option(Frame5, "Option5", "Select individual audio for each frame", "Each frame can have its own sound.");
    Command12 = button(Frame5, "Command12", "Select Feature Audio", "Choose the Audio for the Memory");
    Image3 = Named(new ImageBox(Frame5), QStringLiteral("Image3"));
    Image3->setToolTip(QStringLiteral("Play the audio clip."));
    Text7 = text(Frame5, "Text7", "");
    Line1[0] = line(Frame5, QStringLiteral("Line1(0)"), QFrame::HLine);
    Label5[0] = label(Frame5, QStringLiteral("Label5(0)"), "Min");
    Combo2 = combo(Frame5, "Combo2", "Enter the clip length in minutes");
    Label5[1] = label(Frame5, QStringLiteral("Label5(1)"), "Sec");
    Combo3 = combo(Frame5, "Combo3", "Enter the clip length Seconds");
    Label4 = label(Frame5, QStringLiteral("Label4"), "Frame Duration");
    Combo1 = combo(Frame5, "Combo1",
                   "Estimated frame duration.  Used to help you match the length of the audio to the memory");
    Line1[1] = line(Frame5, QStringLiteral("Line1(1)"), QFrame::HLine);
    Text10 = text(Frame5, "Text10", "");
    Command13 = button(Frame5, "Command13", "Estimate Frames", "");
    Text8 = text(Frame5, "Text8", "");
    Text11 = text(Frame5, "Text11", "");
    Image4 = Named(new ImageBox(Frame5), QStringLiteral("Image4"));
    Image4->setToolTip(QStringLiteral("Lock all this information from changing."));
    Line1[2] = line(Frame5, QStringLiteral("Line1(2)"), QFrame::HLine);
    Check2 =
        Named(new CheckBox(QStringLiteral("Run a Setup or anyh other program at the end of this feature."), Frame5),
              QStringLiteral("Check2"));
    Check2->setToolTip(QStringLiteral("Run your own program at the end of the Memory"));
    Label7 = label(Frame5, QStringLiteral("Label7"), "Path and Filename");
    Text14 = text(Frame5, "Text14", "");
    // Text14 starts with a sample path.
    Text14->setText(QStringLiteral("\\example path\\setup.exe"));

    // Progress of Save Test and Prep CD.
    Label6[0] = label(this, QStringLiteral("Label6(0)"), "Compiling");
    Label6[1] = label(this, QStringLiteral("Label6(1)"), "");
    // The second progress line is 390 twips high, so a long message wraps onto a second line.
    for (QLabel* progress : Label6) progress->setWordWrap(true);
}

// Every place is given in twips. Top-level controls are measured from the window and the others
// from their group box or parent. Example: Frame3's controls start 120 twips inside it.
void Form1::PlaceControls() {
    auto place = [this](QWidget* w, double left, double top, double width, double height) {
        w->setGeometry(PixelsX(left), PixelsY(top), PixelsX(width), PixelsY(height));
    };
    // The window keeps its designed 15240 × 11115 twips and cannot be resized.
    setFixedSize(PixelsX(kClientWidth), PixelsY(kClientHeight));

    // Left: story buttons, frame name, frame list.
    place(Frame1, 90, 90, 2520, 10935);
    place(Command4, 120, 330, 1080, 420);
    place(Command5, 1320, 330, 1080, 420);
    place(Command6, 120, 870, 1080, 420);
    place(Command9, 1320, 870, 1080, 420);
    // Prep CD and Export Video share its row; the longer caption gets more room.
    place(Command7, 120, 1410, 900, 420);
    place(Command18, 1110, 1410, 1290, 420);
    place(Text4, 120, 2010, 2280, 330);
    // The list leaves room below it for the frame buttons (Form1_FrameEdits.cpp).
    place(List1, 120, 2460, 2280, 7515);

    // Middle: the title over the preview.
    place(Label3, 2700, 90, kPreviewWidth, 420);
    place(Image1, 2700, 570, kPreviewWidth, kPreviewHeight);
    // Fixed to the placed size, so pictures decoded for the preview's size stay right while the
    // editor runs.
    Image1->setFixedSize(Image1->size());  // the preview keeps one size while the editor runs
    // The front picture and the video box start 60 twips inside the preview. Their 1500 × 1125 and
    // 3960 × 2970 are both 4:3.
    place(Image2, 60, 60, 1500, 1125);
    place(Picture1, 60, 60, 3960, 2970);
    // Set once here, so it matches Picture1's placed size.
    MMControl1->setGeometry(Picture1->rect());
    // The start picture is drawn at the preview's pixel size.
    Image1->setPixmap(DrawStartPicture(Image1->size()));

    // Under the preview: the nudge strip with play and stop, the size bar.
    place(Command15, 2700, 6960, 1005, 360);
    place(Command14, 3765, 6960, 1005, 360);
    place(Command16, 4830, 6960, 1005, 360);
    place(Command17, 5895, 6960, 1005, 360);
    place(Command10, 8835, 6960, 1110, 360);
    place(Command8, 10005, 6960, 1110, 360);
    place(Label8, 2700, 7410, 1005, 300);
    // 3765 + 7350 = 11115, so the size bar also ends at the preview's right edge.
    place(HScroll1, 3765, 7410, 7350, 285);

    // The frame's time and file names.
    place(Label2[0], 2700, 7830, 2955, 285);
    place(Text3, 5715, 7800, 1185, 330);
    place(Label2[6], 2700, 8250, 4200, 255);
    place(Text19, 2700, 8505, 4200, 330);
    place(Label2[7], 2700, 8910, 4200, 255);
    place(Text20, 2700, 9165, 4200, 330);
    place(Label2[8], 2700, 9570, 4200, 255);
    place(Text21, 2700, 9825, 4200, 330);

    // The size read-out: rows of width, height and percentage under the
    // headings of its two columns.
    place(Shape2, 6990, 7800, 4125, 1560);
    place(Label2[3], 9540, 7860, 750, 255);
    place(Label2[5], 10350, 7860, 705, 255);
    place(Label2[1], 7080, 8190, 2400, 285);
    place(Text5, 9540, 8160, 750, 330);
    place(Text12, 10350, 8160, 705, 330);
    place(Label2[2], 7080, 8580, 2400, 285);
    place(Text6, 9540, 8550, 750, 330);
    place(Text13, 10350, 8550, 705, 330);
    place(Label2[4], 7080, 8970, 2400, 285);
    // The percentage row has only the twips-column field.
    place(Text9, 9540, 8940, 750, 330);

    // Progress.
    place(Label6[0], 2700, 10350, kPreviewWidth, 285);
    // The second progress line has the progress bar's place (Form1_FrameEdits.cpp).
    place(Label6[1], 2700, 10635, kPreviewWidth, 390);

    // Right: the kind panel.
    place(Frame3, 11205, 90, 3945, 3360);
    place(Option1, 120, 270, 3705, 285);
    place(Option2, 120, 570, 3705, 285);
    place(Option3, 120, 870, 3705, 285);
    place(Command1, 120, 1230, 3705, 390);
    place(Command2, 120, 1710, 1800, 390);
    place(Command11, 2025, 1710, 1800, 390);
    place(Command3, 120, 2190, 1800, 390);
    place(Check1, 2025, 2190, 1800, 390);
    place(Label1[0], 120, 2730, 600, 285);
    place(Text1, 720, 2700, 1080, 330);
    place(Label1[1], 2025, 2730, 675, 285);
    place(Text2, 2700, 2700, 1125, 330);

    // Right: Feature Properties.
    place(Frame5, 11205, 3540, 3945, 6150);
    place(Option4, 120, 270, 3705, 420);
    place(Option5, 120, 690, 3705, 420);
    place(Command12, 120, 1170, 2880, 390);
    place(Image3, 3240, 1140, 450, 450);
    place(Text7, 120, 1650, 3705, 330);
    place(Line1[0], 120, 2100, 3705, 30);
    place(Label5[0], 120, 2265, 540, 285);
    place(Combo2, 660, 2235, 1080, 330);
    place(Label5[1], 1920, 2265, 540, 285);
    place(Combo3, 2460, 2235, 1080, 330);
    place(Label4, 120, 2715, 1440, 285);
    place(Combo1, 1620, 2685, 1920, 330);
    place(Line1[1], 120, 3165, 3705, 30);
    place(Text10, 120, 3330, 960, 330);
    place(Command13, 1200, 3300, 2400, 390);
    place(Text8, 120, 3810, 960, 330);
    place(Text11, 1200, 3810, 960, 330);
    place(Image4, 3240, 3750, 450, 450);
    place(Line1[2], 120, 4350, 3705, 30);
    place(Check2, 120, 4500, 3705, 690);
    place(Label7, 120, 5280, 3705, 285);
    place(Text14, 120, 5565, 3705, 330);
    // Image3 and Image4 act as picture buttons: their icons are centered and the pointer becomes a
    // hand over them.
    for (ImageBox* picture_button : {Image3, Image4}) {
        picture_button->setAlignment(Qt::AlignCenter);
        picture_button->setCursor(Qt::PointingHandCursor);
    }
    // The icons are drawn at the boxes' pixel height, 450 twips converted.
    Image3->setPixmap(DrawPlayIcon(Image3->height()));
    Image4->setPixmap(DrawLockIcon(Image4->height()));
}

void Form1::SetStartState() {
    // The window as designed; no handler is connected yet.
    // Before a story exists only NEW, OPEN, the title line and the preview
    // with its start picture are in view, in the frame of the story panel.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             Command6,  Command9, Command7, Command18, Text4,     List1,     Image2,    Picture1,  Frame3,
             Option1,   Option2,  Option3,  Command1,  Command2,  Command11, Command3,  Check1,    Label1[0],
             Label1[1], Text1,    Text2,    Command15, Command14, Command16, Command17, Command10, Command8,
             Label8,    HScroll1, Text3,    Text19,    Text20,    Text21,    Text5,     Text6,     Text9,
             Text12,    Text13,   Shape2,   Frame5,    Label6[0], Label6[1]})
        hidden->hide();
    // None of the time, file-name or size headings show before a story.
    for (QLabel* heading : Label2) heading->hide();
    // These are the starting choices for the kind and the audio: Video and one sound per frame.
    Option1->setChecked(true);
    Option5->setChecked(true);
    // Begin enables these; the audio track is chosen only with one track for
    // the story; the outputs of Estimate Frames are not typed into.
    for (QWidget* disabled :
         std::initializer_list<QWidget*>{Command7, Command18, Check2, Text14, Command12, Text7, Text8, Text11})
        disabled->setEnabled(false);
}

}  // namespace lorvane
