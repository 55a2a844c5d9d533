/*
 * Keeps one picture and paints it over the whole widget, then emits Painted after every paint,
 * including one with no picture.
 */
#include "PictureBox.h"

#include <QPainter>

namespace lorvane::player {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
}

void PictureBox::SetPicture(QImage picture) { picture_ = std::move(picture); }

void PictureBox::paintEvent(QPaintEvent*) {
    if (!picture_.isNull()) {
        QPainter painter(this);
        // A picture already at the widget's size is copied as it is; any other is scaled into
        // rect(), so 200x100 fills a 400x200 box.
        if (picture_.size() == size()) painter.drawImage(0, 0, picture_);
        else painter.drawImage(rect(), picture_);
    }
    emit Painted();
}

}  // namespace lorvane::player
