// A picture bomb: a small progressive JPEG whose header claims a huge size (a
// real small picture with its frame header rewritten). A decoder that trusts
// the header needs memory for the size claimed, whatever size it is asked to
// decode to.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <filesystem>
#include <fstream>

namespace lorvane::testing {

inline void WritePictureBomb(const std::filesystem::path& path, int claimed_width = 30000, int claimed_height = 30000) {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(200, 60, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(picture);
    // The progressive frame header: FF C2, length, precision, height, width.
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC2", 2));
    if (sof < 0) return;
    bytes[sof + 5] = static_cast<char>(claimed_height >> 8);
    bytes[sof + 6] = static_cast<char>(claimed_height & 0xFF);
    bytes[sof + 7] = static_cast<char>(claimed_width >> 8);
    bytes[sof + 8] = static_cast<char>(claimed_width & 0xFF);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

}  // namespace lorvane::testing
