/*
 * Decodes pictures through QImageReader with EXIF auto-transform on, reading only the header first
 * so that missing, unreadable or oversized pictures are refused before any pixels are decoded. A
 * requested size is transposed for pictures the reader will turn a quarter, because the reader's
 * scaled size applies to the picture as stored. The header functions report the upright size in
 * the same way.
 */
#include "UprightPicture.h"

#include <QImageReader>
#include <QString>

namespace lorvane::show {

namespace {
bool TurnsSideways(const QImageReader& reader) {
    // Any orientation whose flags include a quarter turn swaps width and height after decoding.
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
}
}  // namespace

bool TooLargeToShow(QSize stored) { return TooManyPixels(stored.width(), stored.height()); }

QImage DecodeUpright(const std::string& host_path, QSize size, DecodeFit fit) {
    if (host_path.empty()) return {};
    QImageReader reader(QString::fromStdString(host_path));
    reader.setAutoTransform(true);
    // The decoder scales the picture as it is stored; a photo stored on its
    // side is turned afterwards, so it is decoded at the turned size.
    const bool sideways = TurnsSideways(reader);
    // The header is read before anything is decoded.
    const QSize stored = reader.size();
    // An invalid size covers a missing or unreadable file.
    if (!stored.isValid() || TooLargeToShow(stored)) return {};
    if (fit == DecodeFit::Exact) {
        if (size.width() <= 0 || size.height() <= 0) return {};
        reader.setScaledSize(sideways ? size.transposed() : size);
        QImage image = reader.read();
        if (image.isNull()) return {};
        // The reader may not reach the asked size exactly, so the result is stretched to it.
        if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage::Format fast =
            image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        // The conversion happens here, once, so the painter can copy the picture without
        // converting it.
        if (image.format() != fast) image.convertTo(fast);
        return image;
    }
    const QSize natural = sideways ? stored.transposed() : stored;
    // Example: a 4000x3000 stored photo turned sideways is 3000x4000 upright; asked for 1500x2000,
    // it is smaller, so the reader is set to 2000x1500 as stored. Asked for 5000x5000, it is
    // decoded at its own size.
    const bool smaller = size.width() < natural.width() || size.height() < natural.height();
    if (!size.isEmpty() && smaller) reader.setScaledSize(sideways ? size.transposed() : size);
    return reader.read();
}

UprightHeader ReadUprightHeader(const std::string& host_path) {
    QImageReader reader(QString::fromStdString(host_path));
    // The default header has an invalid QSize and an empty format.
    if (!reader.canRead()) return {};
    const QSize stored = reader.size();
    return {TurnsSideways(reader) ? stored.transposed() : stored, reader.format()};
}

QSize UprightPictureSize(const std::string& host_path) { return ReadUprightHeader(host_path).size; }

}  // namespace lorvane::show
