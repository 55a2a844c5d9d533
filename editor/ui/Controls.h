// The few control classes the main window needs beyond Qt's own: each adds
// the events the window's handlers are named after (a key released, the
// focus lost, a mouse button released, a click on a picture) and nothing else.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace lorvane {

// An option button. Click() is emitted when the user clicks it (also when it
// was already selected) and when the program selects it with Select() (also
// when it was already selected), so that selecting an option by code runs its
// handler exactly as a click by the user does. Select options only through
// Select(), never through setChecked().
// Its caption wraps onto more lines when the button is too narrow for it.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(const QString& caption, QWidget* parent);
    void Select();

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// A check box whose caption wraps onto more lines when the box is too narrow
// for it. Qt's toggled() is its Click event.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    CheckBox(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// A text box. Qt's textChanged() is its Change event (emitted for a change by
// the user or by setText(), and only when the text really changes); KeyUp and
// LostFocus are added here.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent);

signals:
    void KeyUp(int key_code, int shift);
    void LostFocus();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A button that reports the release of any mouse button over it, with the
// button (1 primary, 2 secondary, 4 middle), the shift state and the position
// in pixels, and, apart from that, a press of the button by keyboard (Space,
// Enter or Return while it has the focus, or click()).
class MouseUpButton : public QPushButton {
    Q_OBJECT
public:
    MouseUpButton(const QString& caption, QWidget* parent);

signals:
    void MouseUp(int button, int shift, int x_pixels, int y_pixels);
    void KeyPress();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool mouse_release_ = false;
};

// A picture: shows a pixmap at its natural size or stretched to the box, and
// reports clicks, double-clicks and mouse moves (positions in pixels inside
// the box). It may hold other controls as layers over the picture.
class ImageBox : public QLabel {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent);

signals:
    void Click();
    void DblClick();
    void MouseMove(int button, int shift, int x_pixels, int y_pixels);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // A stretched picture is drawn straight into the part of the box being
    // painted, so a box far larger than the window (a front picture at 200
    // percent) never makes a stretched copy of its whole size.
    void paintEvent(QPaintEvent* event) override;

private:
    // The release that ends a double-click is no click of its own.
    bool release_ends_double_click_ = false;
};

// The platform's mouse button and shift codes of the handlers' arguments.
int ButtonCode(Qt::MouseButtons buttons);
int ShiftCode(Qt::KeyboardModifiers modifiers);
// The key code of a released key: Enter (either key) is 13.
int KeyCode(int qt_key);

}  // namespace lorvane
