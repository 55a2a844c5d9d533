/*
 * Subclasses Qt widgets so the main window receives the events its handlers expect, with
 * ButtonCode, ShiftCode and KeyCode turning Qt's buttons, modifiers and keys into the small
 * integer codes the signals carry. Option buttons and check boxes share PaintWrapped and take
 * clicks over their whole rectangle. TextBox, MouseUpButton and ImageBox call Qt's base handler
 * first and then emit their own signals.
 */
#include "Controls.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace lorvane {

int ButtonCode(Qt::MouseButtons buttons) {
    int code = 0;
    // Codes combine as bits: left and middle held together give 1 | 4 = 5.
    if (buttons & Qt::LeftButton) code |= 1;
    if (buttons & Qt::RightButton) code |= 2;
    if (buttons & Qt::MiddleButton) code |= 4;
    return code;
}

int ShiftCode(Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if (modifiers & Qt::ShiftModifier) code |= 1;
    if (modifiers & Qt::ControlModifier) code |= 2;
    if (modifiers & Qt::AltModifier) code |= 4;
    return code;
}

int KeyCode(int qt_key) {
    if (qt_key == Qt::Key_Return || qt_key == Qt::Key_Enter) return 13;
    return qt_key;
}

namespace {

// Draws a check box or option button with its indicator on the left and its
// caption word-wrapped in the rest of the button.
void PaintWrapped(QAbstractButton& button, QStyleOptionButton option, QStyle::SubElement indicator_element,
                  QStyle::PrimitiveElement indicator) {
    QStylePainter painter(&button);
    const QString caption = option.text;
    // The caption is taken out of the option so the indicator's rectangle and primitive are worked
    // out without it; drawItemText below draws it once, wrapped.
    option.text.clear();
    const QRect indicator_rect = button.style()->subElementRect(indicator_element, &option, &button);
    QStyleOptionButton indicator_option = option;
    indicator_option.rect = indicator_rect;
    painter.drawPrimitive(indicator, indicator_option);
    const int spacing = button.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, &button);
    // The text starts one pixel past the indicator's right edge plus the style's label spacing,
    // and keeps the full height for vertical centring.
    const QRect text_rect = option.rect.adjusted(indicator_rect.right() + 1 + spacing, 0, 0, 0);
    button.style()->drawItemText(&painter, text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                                 button.palette(), button.isEnabled(), caption, QPalette::WindowText);
    if (button.hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = text_rect;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace

OptionButton::OptionButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
    // clicked is emitted on every click, even when the button was already checked, which is why
    // Click follows it rather than toggled.
    connect(this, &QAbstractButton::clicked, this, &OptionButton::Click);
}

void OptionButton::Select() {
    setChecked(true);
    emit Click();
}

void OptionButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    PaintWrapped(*this, option, QStyle::SE_RadioButtonIndicator, QStyle::PE_IndicatorRadioButton);
}

bool OptionButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

void CheckBox::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    PaintWrapped(*this, option, QStyle::SE_CheckBoxIndicator, QStyle::PE_IndicatorCheckBox);
}

bool CheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {}

void TextBox::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    // Auto-repeat releases are skipped, so holding a key down gives one KeyUp when it is let go.
    if (!event->isAutoRepeat()) emit KeyUp(KeyCode(event->key()), ShiftCode(event->modifiers()));
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Switching to another window, or a dialog coming up, leaves the focus
    // with the box inside this window: only a move to another control counts.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    emit LostFocus();
}

MouseUpButton::MouseUpButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // A click that no mouse release made is the keyboard's.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // mouse_release_ is true only while the base release handler runs, which is where a mouse
        // click emits clicked.
        if (!mouse_release_) emit KeyPress();
    });
}

void MouseUpButton::keyPressEvent(QKeyEvent* event) {
    // Enter and Return are turned into click(), which then emits KeyPress through the
    // constructor's connection; a held key clicks once.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void MouseUpButton::mousePressEvent(QMouseEvent* event) {
    QPushButton::mousePressEvent(event);
    // Keep the other buttons' presses too, so that their release comes here.
    event->accept();
}

void MouseUpButton::mouseReleaseEvent(QMouseEvent* event) {
    mouse_release_ = true;
    QPushButton::mouseReleaseEvent(event);
    mouse_release_ = false;
    const QPoint at = event->position().toPoint();
    // A release outside the button emits nothing; event->button() is the one button released, and
    // x and y are pixels from the button's top left.
    if (rect().contains(at)) emit MouseUp(ButtonCode(event->button()), ShiftCode(event->modifiers()), at.x(), at.y());
}

ImageBox::ImageBox(QWidget* parent) : QLabel(parent) { setMouseTracking(true); }

void ImageBox::paintEvent(QPaintEvent* event) {
    const QPixmap picture = pixmap();
    // Unstretched pictures and an empty box fall back to QLabel's own painting.
    if (!hasScaledContents() || picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setClipRegion(event->region());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(contentsRect(), picture);
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Qt sends press, release, double-click, release: the first release emits Click, the
    // double-click emits DblClick, and this flag swallows the last release so there is no second
    // Click.
    if (release_ends_double_click_) {
        release_ends_double_click_ = false;
        return;
    }
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Click();
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) return;
    release_ends_double_click_ = true;
    emit DblClick();
}

void ImageBox::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    // Reports buttons() held during the move, 0 when none, since the mouse tracking set in the
    // constructor sends moves with no button down.
    emit MouseMove(ButtonCode(event->buttons()), ShiftCode(event->modifiers()), at.x(), at.y());
}

}  // namespace lorvane
