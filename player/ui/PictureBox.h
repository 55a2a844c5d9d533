// An image control: shows its picture stretched to its own size. The picture
// is best given already at that size, so that painting is a plain copy.
#pragma once

#include <QImage>
#include <QWidget>

namespace lorvane::player {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    void SetPicture(QImage picture);
    const QImage& Picture() const { return picture_; }
    bool HasPicture() const { return !picture_.isNull(); }

signals:
    // After each paint, for measuring how soon a frame reaches the screen.
    void Painted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace lorvane::player
