// Setting a control by code runs its handler exactly as the user would: the
// signals the main window's handlers hang on fire for a real change only,
// and an option button's Click fires on every selection.
#include "Controls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QListWidget>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "EditorFixture.h"

namespace lorvane::testing {
namespace {

// Select on a button that is already checked still emits Click, so two Selects on a count 2;
// selecting b then unchecks a, both sharing one parent panel, and a gets no Click for losing its
// check.
TEST(OptionButtonClick, FiresWhenSelectedByCodeAlsoWhenAlreadySelected) {
    QWidget panel;
    OptionButton a(QStringLiteral("A"), &panel), b(QStringLiteral("B"), &panel);
    int a_clicks = 0, b_clicks = 0;
    QObject::connect(&a, &OptionButton::Click, [&] { ++a_clicks; });
    QObject::connect(&b, &OptionButton::Click, [&] { ++b_clicks; });
    a.Select();
    a.Select();
    EXPECT_EQ(a_clicks, 2);
    b.Select();
    EXPECT_TRUE(b.isChecked());
    EXPECT_FALSE(a.isChecked());
    EXPECT_EQ(a_clicks, 2);  // losing the selection is no click
    EXPECT_EQ(b_clicks, 1);
}

// click() is the path a user's mouse click takes, and each one emits Click, even on a button that
// is already checked.
TEST(OptionButtonClick, FiresOnTheUsersClick) {
    QWidget panel;
    OptionButton a(QStringLiteral("A"), &panel);
    int clicks = 0;
    QObject::connect(&a, &OptionButton::Click, [&] { ++clicks; });
    a.click();
    a.click();
    EXPECT_EQ(clicks, 2);
}

// textChanged fires on setText only when the text differs: "5", "5", "7.5" gives 2 changes, the
// repeated "5" adding none.
TEST(TextBoxChange, FiresWhenTheTextChangesByCodeAndNotForTheSameText) {
    TextBox box(nullptr);
    int changes = 0;
    QObject::connect(&box, &QLineEdit::textChanged, [&] { ++changes; });
    box.setText(QStringLiteral("5"));
    box.setText(QStringLiteral("5"));
    box.setText(QStringLiteral("7.5"));
    EXPECT_EQ(changes, 2);
}

// KeyCode gives 13 for both the main Return key and the keypad Enter, so a KeyUp handler that
// compares with 13 reacts to either.
TEST(TextBoxKeyUp, EnterIsKeyCode13) {
    EXPECT_EQ(KeyCode(Qt::Key_Return), 13);
    EXPECT_EQ(KeyCode(Qt::Key_Enter), 13);
    EXPECT_NE(KeyCode(Qt::Key_A), 13);
}

// Only a focus loss to another control, here by Tab, emits LostFocus; losing focus to a window
// switch or a popup leaves the count at 1.
TEST(TextBoxLostFocus, FiresWhenTheFocusMovesToAnotherControlOnly) {
    QWidget window;
    TextBox box(&window);
    int lost = 0;
    QObject::connect(&box, &TextBox::LostFocus, [&] { ++lost; });
    QFocusEvent to_other_control(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&box, &to_other_control);
    EXPECT_EQ(lost, 1);
    QFocusEvent window_switch(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(&box, &window_switch);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(&box, &popup);
    EXPECT_EQ(lost, 1);
}

// The checks go true, true, false; toggled fires for the first true and for the false, 2 in all,
// so a handler runs only on a real change of state.
TEST(CheckBoxClick, FiresWhenTheStateChangesByCodeAndNotForTheSameState) {
    CheckBox box(QStringLiteral("Sound with Still"), nullptr);
    int clicks = 0;
    QObject::connect(&box, &QCheckBox::toggled, [&] { ++clicks; });
    box.setChecked(true);
    box.setChecked(true);
    box.setChecked(false);
    EXPECT_EQ(clicks, 2);
}

// The handler counts only changes that leave a valid listIndex. A second setCurrentRow(1) is no
// change, and clear() sets the index to -1 and is not counted, so the count stays at 1.
TEST(Form1Wiring, SelectingAnotherFrameListItemByCodeRunsTheListClickOnce) {
    EditorWindow editor;
    QListWidget& list = *editor.ui.List1;
    list.addItems({QStringLiteral("a"), QStringLiteral("b")});
    int clicks = 0;
    QObject::connect(&list, &QListWidget::itemSelectionChanged, [&] {
        if (editor.form->listIndex() >= 0) ++clicks;
    });
    list.setCurrentRow(1);
    EXPECT_EQ(editor.form->listIndex(), 1);
    list.setCurrentRow(1);
    EXPECT_EQ(clicks, 1);
    list.clear();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(editor.form->listIndex(), -1);
}

// Setting the current value emits nothing. The bar's minimum is 1, so setValue(0) is clamped to 1,
// which differs from 50 and so counts as the second change.
TEST(Form1Wiring, TheSizeBarChangesOnlyForANewValue) {
    EditorWindow editor;
    QScrollBar& bar = *editor.ui.HScroll1;
    int changes = 0;
    QObject::connect(&bar, &QScrollBar::valueChanged, [&] { ++changes; });
    bar.setValue(bar.value());
    EXPECT_EQ(changes, 0);
    bar.setValue(50);
    EXPECT_EQ(changes, 1);
    bar.setValue(0);  // below the range: 1
    EXPECT_EQ(bar.value(), 1);
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace lorvane::testing
