// The main window as it loads: its caption, every control's caption and
// tooltip, the drop-down lists, the stage and preview sizes, the start state
// and the editing state that Begin brings.
#include "Form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVideoWidget>
#include <gtest/gtest.h>
#include <set>

#include "Controls.h"
#include "EditorFixture.h"

namespace lorvane::testing {
namespace {

// What the user reads on a control: a button's or label's caption, a panel's
// title, a text box's text.
std::string Caption(const QWidget* w) {
    // Each cast yields null for a widget of another kind, so the first one that matches decides
    // the caption. Any other control (list, drop-down, image, scroll bar) gives an empty string,
    // which is why those rows of the control table expect "" as caption.
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text().toStdString();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title().toStdString();
    if (auto* t = qobject_cast<const QLineEdit*>(w)) return t->text().toStdString();
    return {};
}

// isVisibleTo(&form) asks whether the control would show once the form shows, so the check works
// though the test never shows the window. A set makes the comparison exact: one extra or one
// missing name fails it, and the order of controls() does not matter.
std::set<std::string> VisibleControls(const Form1& form) {
    std::set<std::string> names;
    for (const QWidget* w : form.controls())
        if (w->isVisibleTo(&form)) names.insert(w->objectName().toStdString());
    return names;
}

// Visibility plays no part here, so controls that are hidden at start, such as Command7 and
// Text14, still count as disabled.
std::set<std::string> DisabledControls(const Form1& form) {
    std::set<std::string> names;
    for (const QWidget* w : form.controls())
        if (!w->isEnabled()) names.insert(w->objectName().toStdString());
    return names;
}

TEST(Form1Load, CaptionOfTheWindow) {
    EditorWindow editor;
    // The caption is compared whole, braces included.
    EXPECT_EQ(editor.form->windowTitle().toStdString(), "Lorvane 2.01 {editor}");
}

// Entry i reads i+1 seconds, with a leading blank, so index 4 is " 5 Seconds" and index 59 is " 60
// Seconds".
TEST(Form1Load, EstimatedFrameDurationListHoldsOneToSixtySecondsWithFiveSelected) {
    EditorWindow editor;
    const QComboBox& list = *editor.ui.Combo1;
    ASSERT_EQ(list.count(), 60);
    EXPECT_EQ(list.itemText(0).toStdString(), " 1 Seconds");
    EXPECT_EQ(list.itemText(4).toStdString(), " 5 Seconds");
    EXPECT_EQ(list.itemText(59).toStdString(), " 60 Seconds");
    EXPECT_EQ(list.currentIndex(), 4);
    EXPECT_EQ(list.currentText().toStdString(), " 5 Seconds");
    // Not editable, so the user can only pick one of the 60 entries.
    EXPECT_FALSE(list.isEditable());
}

TEST(Form1Load, ClipListsHoldZeroToFiftyNineWithZeroSelected) {
    EditorWindow editor;
    // Here entry i reads i itself, so index 0 is " 0" and index 59 is " 59". SCOPED_TRACE names
    // the list in any failure, since both lists run through the same checks.
    for (const QComboBox* list : {editor.ui.Combo2, editor.ui.Combo3}) {
        SCOPED_TRACE(list->objectName().toStdString());
        ASSERT_EQ(list->count(), 60);
        EXPECT_EQ(list->itemText(0).toStdString(), " 0");
        EXPECT_EQ(list->itemText(59).toStdString(), " 59");
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_FALSE(list->isEditable());
    }
}

// The expected sizes in twips for one screen. At 1440 twips per inch that is 15 twips per pixel at
// 96 dpi and 12 at 120 dpi.
struct SizeCase {
    int dpi;
    float stage_width, stage_height, preview_width, preview_height;
};
// Failure output names the case by its dpi alone.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.dpi << " dots per inch"; }

class Form1Sizes : public ::testing::TestWithParam<SizeCase> {};

// The designed client area 15240 x 11115 twips and preview 8415 x 6311 twips,
// in whole pixels of the screen and back in twips.
TEST_P(Form1Sizes, StageAndPreviewAreRecordedInTwips) {
    const SizeCase& c = GetParam();
    // The dpi is passed to the window, so the same designed sizes are turned into pixels for each
    // screen.
    EditorWindow editor(c.dpi);
    EXPECT_FLOAT_EQ(editor.form->editor().geometry().stage_width, c.stage_width);
    // The height of 11115 twips is 741 pixels at 96 dpi, which gives 11115 again. At 120 dpi it is
    // 926.25 pixels, kept as 926, which gives 11112.
    EXPECT_FLOAT_EQ(editor.form->editor().geometry().stage_height, c.stage_height);
    EXPECT_FLOAT_EQ(editor.form->editor().geometry().preview_width, c.preview_width);
    // A height of 6311 twips is 420.73 pixels at 96 dpi. It is kept as 421, so 6315 is recorded.
    // That is the nearest pixel, not the one below.
    EXPECT_FLOAT_EQ(editor.form->editor().geometry().preview_height, c.preview_height);
    // This checks that the widget's real width agrees with the recorded width. At 96 dpi, 561
    // pixels * 1440 / 96 = 8415. At 120 dpi, 701 * 1440 / 120 = 8412. The integer division leaves
    // nothing over in either case.
    EXPECT_EQ(editor.ui.Image1->width() * 1440 / c.dpi, static_cast<int>(c.preview_width));
}

INSTANTIATE_TEST_SUITE_P(Screens, Form1Sizes,
                         ::testing::Values(SizeCase{96, 15240, 11115, 8415, 6315},
                                           SizeCase{120, 15240, 11112, 8412, 6312}));

TEST(Form1StartState, OnlyNewOpenTheTitleLineAndThePreviewAreInView) {
    EditorWindow editor;
    EXPECT_EQ(VisibleControls(*editor.form),
              (std::set<std::string>{"Frame1", "Command4", "Command5", "Label3", "Image1"}));
    EXPECT_EQ(editor.ui.Label3->text().toStdString(), "Select New or Open existing");
    // Even before any story is open, the preview already holds a picture.
    EXPECT_FALSE(editor.ui.Image1->pixmap().isNull());
}

TEST(Form1StartState, VideoAndIndividualAudioAreSelected) {
    EditorWindow editor;
    // The kind choices (Option1 to Option3) and the audio choices (Option4, Option5) are separate
    // groups, and each has exactly one choice checked. They are checked while hidden.
    EXPECT_TRUE(editor.ui.Option1->isChecked());
    EXPECT_FALSE(editor.ui.Option2->isChecked());
    EXPECT_FALSE(editor.ui.Option3->isChecked());
    EXPECT_TRUE(editor.ui.Option5->isChecked());
    EXPECT_FALSE(editor.ui.Option4->isChecked());
}

TEST(Form1StartState, DisabledControls) {
    EditorWindow editor;
    // Begin later enables Command7, Command18, Check2 and Text14 and leaves the other four
    // disabled (see Form1Begin.ShowsTheEditingControls).
    EXPECT_EQ(DisabledControls(*editor.form), (std::set<std::string>{"Command7", "Command18", "Check2", "Text14",
                                                                     "Command12", "Text7", "Text8", "Text11"}));
}

TEST(Form1StartState, NoStoryNoFrameNothingMoving) {
    EditorWindow editor;
    EXPECT_EQ(editor.form->editor().story().Title, "");
    EXPECT_EQ(editor.form->editor().story().FrameCount, 0);
    EXPECT_EQ(editor.form->editor().currentFrame(), 0);
    EXPECT_EQ(editor.ui.List1->count(), 0);
    // A list index of -1 goes with the empty List1: no row is chosen.
    EXPECT_EQ(editor.form->listIndex(), -1);
    // The front picture's natural size stays 0 by 0 until a picture is picked.
    EXPECT_EQ(editor.form->editor().front().natural_width_twips, 0);
    EXPECT_EQ(editor.form->editor().front().natural_height_twips, 0);
    EXPECT_FALSE(editor.form->editor().imageMoving());
    EXPECT_FALSE(editor.form->editor().videoMoving());
    EXPECT_EQ(editor.form->editor().introBackgroundPath(), "");
}

TEST(Form1StartState, SizeBarRunsFromOneToTwoHundredInSteps_of_one) {
    EditorWindow editor;
    const QScrollBar& bar = *editor.ui.HScroll1;
    EXPECT_EQ(bar.minimum(), 1);
    EXPECT_EQ(bar.maximum(), 200);
    EXPECT_EQ(bar.singleStep(), 1);
    // The page step equals the single step, so a click on the bar's track also moves it by only
    // one.
    EXPECT_EQ(bar.pageStep(), 1);
}

// One row of the control table. A control with no tooltip, or with no caption as Caption reads it,
// has "" in that place.
struct ControlText {
    const char* name;
    const char* caption;
    const char* tooltip;
};
// Failure output names the row by the control's name alone.
void PrintTo(const ControlText& c, std::ostream* os) { *os << c.name; }

class Form1Controls : public ::testing::TestWithParam<ControlText> {};

TEST_P(Form1Controls, CaptionAndTooltip) {
    const ControlText& c = GetParam();
    EditorWindow editor;
    // Controls are found by object name, and an array member carries its index in parentheses, as
    // in "Label2(0)".
    const QWidget* w = editor.form->control(QString::fromUtf8(c.name));
    // The ASSERT ends the test before a missing control would be dereferenced.
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(Caption(w), c.caption);
    EXPECT_EQ(w->toolTip().toStdString(), c.tooltip);
}

INSTANTIATE_TEST_SUITE_P(
    EveryControl, Form1Controls,
    ::testing::Values(
        ControlText{"Command4", "NEW", "Create a new memory."},
        ControlText{"Command5", "OPEN", "Open an existing Memory.  Open the .vbk file name."},
        ControlText{"Command6", "SAVE", "Save this Memory"},
        ControlText{"Command9", "Save Test", "Save and test your Memory.  This will aslo perform an integrity check."},
        ControlText{"Command7", "Prep CD", "Assemble all the files to make a self running Memory for a CD"},
        ControlText{"Command18", "Export Video",
                    "Make a video file of this Memory that plays on phones, televisions and video sites"},
        ControlText{"Label3", "Select New or Open existing", ""},
        ControlText{"List1", "", "All your Memories frames are listed here.  Click on one to edit it."},
        ControlText{"Text4", "", "Click here and change the frame name"},
        ControlText{"Text3", "", "Frame time in seconds.  3:24 = 204 seconds"},
        ControlText{"Label2(0)", "Seconds to show this frame", ""},
        ControlText{"Label2(1)", "Picture / Video width", ""}, ControlText{"Label2(2)", "Picture / Video height", ""},
        ControlText{"Label2(3)", "Twips", ""}, ControlText{"Label2(4)", "Picture size (% of original)", ""},
        ControlText{"Label2(5)", "Pixels", ""}, ControlText{"Label2(6)", "Background File Name", ""},
        ControlText{"Label2(7)", "Video File Name", ""}, ControlText{"Label2(8)", "Foreground Image File Name", ""},
        ControlText{"Label8", "Image Size", ""}, ControlText{"Frame5", "Feature Properties", ""},
        ControlText{"Check2", "Run a Setup or anyh other program at the end of this feature.",
                    "Run your own program at the end of the Memory"},
        ControlText{"Text14", "\\example path\\setup.exe", ""},
        ControlText{"Combo1", "",
                    "Estimated frame duration.  Used to help you match the length of the audio to the memory"},
        ControlText{"Combo2", "", "Enter the clip length in minutes"},
        ControlText{"Combo3", "", "Enter the clip length Seconds"}, ControlText{"Label6(0)", "Compiling", ""},
        ControlText{"Label6(1)", "", ""}, ControlText{"Option1", "Video", "Put a video in front of the background"},
        ControlText{"Option2", "Still Image", "Put a image in front of the background"},
        ControlText{"Option3", "Just Background Image", "Just show a background"},
        ControlText{"Command1", "Change background for this frame", "change the background for this Frame."},
        ControlText{"Command2", "Select Video", "Select a video for this Frame"},
        ControlText{"Command11", "Select Image", "Select an image for this Frame."},
        ControlText{"Command3", "Sound File", "Select Frame sound "},
        ControlText{"Check1", "Sound with Still", "Start a sound at the stgart of this frame."},
        ControlText{"Label1(0)", "Width", ""}, ControlText{"Label1(1)", "Height", ""},
        ControlText{"Image2", "", "Double click this immage and move your mouse the the new location."},
        ControlText{"Picture1", "", "Double click this Video container and move your mouse the the new location."},
        ControlText{"Command15", "Img Up", "Nudge the image up"},
        ControlText{"Command14", "Img Dn", "Nudge the image down"},
        ControlText{"Command16", "Img Left", "Nudge the image left"},
        ControlText{"Command17", "Img Right", "Nudge the image right"},
        ControlText{"Option4", "One audio track for entire feature", "Play a long song for the entire Memory"},
        ControlText{"Option5", "Select individual audio for each frame", "Each frame can have its own sound."},
        ControlText{"Command12", "Select Feature Audio", "Choose the Audio for the Memory"},
        ControlText{"Label5(0)", "Min", ""}, ControlText{"Label5(1)", "Sec", ""},
        ControlText{"Label4", "Frame Duration", ""}, ControlText{"Command13", "Estimate Frames", ""},
        ControlText{"Image3", "", "Play the audio clip."},
        ControlText{"Image4", "", "Lock all this information from changing."},
        ControlText{"Label7", "Path and Filename", ""}, ControlText{"Command10", "Play Video", "Play the Video"},
        ControlText{"Command8", "Stop Video", "Stop the Video"}),
    [](const ::testing::TestParamInfo<ControlText>& info) {
        // Test names may hold only letters, digits and underscores, so everything else is dropped:
        // "Label2(0)" becomes "Label20". The names must stay unique after this stripping, or the
        // suite will not register.
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST(Form1Controls, EveryNamedControlExistsOnce) {
    EditorWindow editor;
    std::set<std::string> names;
    // insert().second is false for a name already seen, so each duplicate fails once here, before
    // the whole set is compared.
    for (const QWidget* w : editor.form->controls()) EXPECT_TRUE(names.insert(w->objectName().toStdString()).second);
    std::set<std::string> expected;
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
        expected.insert("Command" + std::to_string(i));
    // Text15 to Text18 are not among the text boxes, so the expected set leaves them out.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19, 20, 21})
        expected.insert("Text" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) expected.insert("Option" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) expected.insert("Combo" + std::to_string(i));
    // Label2 runs from index 0 to 8, matching the nine Label2 rows of the control table.
    for (int i = 0; i <= 8; ++i) expected.insert("Label2(" + std::to_string(i) + ")");
    for (int i = 0; i <= 2; ++i) expected.insert("Line1(" + std::to_string(i) + ")");
    for (const char* n :
         {"Check1",    "Check2",    "List1",     "HScroll1",  "Label1(0)", "Label1(1)", "Label3",     "Label4",
          "Label5(0)", "Label5(1)", "Label6(0)", "Label6(1)", "Label7",    "Label8",    "Frame1",     "Frame3",
          "Frame5",    "Image1",    "Image2",    "Image3",    "Image4",    "Picture1",  "MMControl1", "Shape2"})
        expected.insert(n);
    // The match is exact both ways: a control added to the form without being listed here fails
    // too.
    EXPECT_EQ(names, expected);
}

TEST(Form1Preview, FrontPictureAndVideoContainerLieOverTheBackground) {
    EditorWindow editor;
    // Image2 and Picture1 are children of the preview Image1, so their positions are relative to
    // the preview and they move with it. The video control sits inside Picture1.
    EXPECT_EQ(editor.ui.Image2->parentWidget(), editor.ui.Image1);
    EXPECT_EQ(editor.ui.Picture1->parentWidget(), editor.ui.Image1);
    EXPECT_EQ(editor.ui.MMControl1->parentWidget(), editor.ui.Picture1);
}

TEST(Form1Begin, ShowsTheEditingControls) {
    EditorWindow editor;
    // Begin is the step that shows the editing controls while NEW and OPEN stay in view.
    editor.form->Begin();
    const std::set<std::string> expected = {
        // Start state.
        "Frame1", "Command4", "Command5", "Label3", "Image1",
        // Feature Properties with everything in it.
        "Frame5", "Option4", "Option5", "Command12", "Image3", "Text7", "Line1(0)", "Label5(0)", "Combo2", "Label5(1)",
        "Combo3", "Label4", "Combo1", "Line1(1)", "Text10", "Command13", "Text8", "Text11", "Image4", "Line1(2)",
        "Check2", "Label7", "Text14",
        // The kind panel, whose controls NEW, OPEN and the kinds show later.
        "Frame3",
        // Labels, text boxes, list, story buttons, shape.
        "Label8", "Label2(0)", "Label2(1)", "Label2(2)", "Label2(3)", "Label2(4)", "Label2(5)", "Label2(6)",
        "Label2(7)", "Label2(8)", "Text19", "Text20", "Text21", "Text5", "Text6", "Text9", "Text12", "Text13", "Text3",
        "List1", "Text4", "Command6", "Command9", "Command7", "Command18", "Shape2"};
    // Frame3 becomes visible, but Option1 to Option3 inside it do not. Text1, Text2 and the
    // picture controls also stay hidden.
    EXPECT_EQ(VisibleControls(*editor.form), expected);
    // After Begin, only the feature-audio controls stay disabled, which matches the individual
    // audio chosen at start (Option5).
    EXPECT_EQ(DisabledControls(*editor.form), (std::set<std::string>{"Command12", "Text7", "Text8", "Text11"}));
}

TEST(Form1Begin, ASecondBeginChangesNothing) {
    EditorWindow editor;
    editor.form->Begin();
    // The state after the first Begin is the baseline, so the second call must leave it exactly as
    // it was.
    const auto visible = VisibleControls(*editor.form);
    const auto disabled = DisabledControls(*editor.form);
    editor.form->Begin();
    EXPECT_EQ(VisibleControls(*editor.form), visible);
    EXPECT_EQ(DisabledControls(*editor.form), disabled);
}

TEST(Form1Begin, ChangesNoData) {
    EditorWindow editor;
    // A copy of the whole story is taken before Begin and compared through StoryDocument's
    // equality. The title line Label3 must also keep its start text.
    const StoryDocument before = editor.form->editor().story();
    editor.form->Begin();
    EXPECT_EQ(editor.form->editor().story(), before);
    EXPECT_EQ(editor.form->editor().currentFrame(), 0);
    EXPECT_EQ(editor.ui.Label3->text().toStdString(), "Select New or Open existing");
}

TEST(Form1Layout, EveryControlLiesInsideItsParent) {
    EditorWindow editor;
    for (const QWidget* w : editor.form->controls()) {
        SCOPED_TRACE(w->objectName().toStdString());
        // geometry() is in the parent's coordinates and rect() starts at 0,0, so a control that
        // sticks out even one pixel fails. Every control in controls() must have a parent widget,
        // since it is used without a check.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
    }
}

}  // namespace
}  // namespace lorvane::testing
