// Pictures decoded upright by their EXIF orientation, straight to the size
// they are shown at: a JPEG decoder scales while it decodes, so a large photo
// shown small costs a fraction of a full decode.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <string>

#include "ShowRules.h"

namespace lorvane::show {

// How the decoded picture's size follows the size asked for.
enum class DecodeFit {
    // Exactly the size asked for, stretched when the decoder cannot scale to
    // it, in a format a painter copies without converting: for whole frames.
    Exact = 1,
    // The size asked for when it is smaller than the picture on either side,
    // otherwise the picture's own size: for a view that stretches it anyway.
    ShrinkOnly,
};

// Whether a picture of this stored size is refused unread (see TooManyPixels).
bool TooLargeToShow(QSize stored);

// The picture at host_path decoded upright at size; a null image when the
// file is missing, cannot be read, is TooLargeToShow by its header, or size
// is empty.
QImage DecodeUpright(const std::string& host_path, QSize size, DecodeFit fit);

// What the header of a picture says, upright: its size (a photo a phone
// stored on its side reports its height as its width) and its format
// ("jpeg", "png" ...). An invalid size when the file is no picture Qt reads;
// a size that is TooLargeToShow is given as it is.
struct UprightHeader {
    QSize size;
    QByteArray format;
};
UprightHeader ReadUprightHeader(const std::string& host_path);

// ReadUprightHeader's size alone.
QSize UprightPictureSize(const std::string& host_path);

}  // namespace lorvane::show
