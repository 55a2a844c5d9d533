// Photos as cameras and phones store them: the pixels as the sensor lay,
// with an EXIF orientation tag (1 to 8) saying how to turn them upright.
// Made at run time from the upright picture a viewer should see.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTransform>
#include <filesystem>

namespace lorvane::testing {

// A JPEG of picture; with orientation (an EXIF value 1 to 8) the file
// carries that orientation tag. The pixels are stored as given.
inline QByteArray JpegBytes(const QImage& picture, int orientation = 0) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 95);
    if (orientation == 0) return jpeg;
    // An APP1 segment with a little-endian TIFF header and one IFD entry:
    // Orientation (0x0112), SHORT, count 1.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);
    tiff += static_cast<char>(orientation);
    tiff += QByteArray("\0\0\0", 3);
    tiff += QByteArray("\0\0\0\0", 4);
    const QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    const int length = static_cast<int>(app1.size()) + 2;
    QByteArray segment;
    segment += static_cast<char>(0xFF);
    segment += static_cast<char>(0xE1);
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += app1;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

inline void WritePicture(const std::filesystem::path& path, const QImage& picture, int orientation = 0) {
    std::filesystem::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    file.open(QIODevice::WriteOnly);
    file.write(JpegBytes(picture, orientation));
}

// The picture mirrored across its top-left to bottom-right diagonal.
inline QImage Transposed(const QImage& picture) {
    QImage out(picture.height(), picture.width(), picture.format());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) out.setPixel(y, x, picture.pixel(x, y));
    return out;
}

// The pixels a camera stores for the upright picture with this EXIF
// orientation: turning them as the tag says gives upright back.
inline QImage StoredFor(const QImage& upright, int orientation) {
    switch (orientation) {
        case 2: return upright.mirrored(true, false);                  // shown mirrored
        case 3: return upright.mirrored(true, true);                   // shown turned 180°
        case 4: return upright.mirrored(false, true);                  // shown flipped
        case 5: return Transposed(upright);                            // shown transposed
        case 6: return upright.transformed(QTransform().rotate(270));  // shown turned 90° clockwise
        case 7: return Transposed(upright).mirrored(true, true);       // shown transversed
        case 8: return upright.transformed(QTransform().rotate(90));   // shown turned 90° anticlockwise
        default: return upright;
    }
}

// Writes the photo a camera holding it with this orientation would store
// for upright.
inline void WriteOrientedPhoto(const std::filesystem::path& path, const QImage& upright, int orientation) {
    WritePicture(path, StoredFor(upright, orientation), orientation);
}

// An upright picture that no turn or mirror leaves alike: wider than high,
// blue with a red top-left quarter.
inline QImage MarkedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
    return picture;
}

// Whether picture shows MarkedPicture upright (whatever its scale): red in
// the top-left quarter, blue in the other three, read at their centres.
inline bool ShowsMarkedPictureUpright(const QImage& picture) {
    if (picture.isNull()) return false;
    auto at = [&](double fx, double fy) {
        return picture.pixelColor(static_cast<int>(fx * picture.width()), static_cast<int>(fy * picture.height()));
    };
    auto red = [](QColor c) { return c.red() > 180 && c.blue() < 90; };
    auto blue = [](QColor c) { return c.blue() > 180 && c.red() < 90; };
    return red(at(0.25, 0.25)) && blue(at(0.75, 0.25)) && blue(at(0.25, 0.75)) && blue(at(0.75, 0.75));
}

}  // namespace lorvane::testing
