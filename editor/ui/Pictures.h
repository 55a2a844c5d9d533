// The pictures the editor draws itself: the splash logo, the preview's start
// picture and the two picture buttons of the audio group.
#pragma once

#include <QPixmap>
#include <QSize>

namespace lorvane {

QPixmap DrawLogo(QSize size);
// The preview's background before a story is open.
QPixmap DrawStartPicture(QSize size);
// A speaker with sound waves: play the audio track.
QPixmap DrawPlayIcon(int side);
// A padlock: lock the audio group.
QPixmap DrawLockIcon(int side);

}  // namespace lorvane
