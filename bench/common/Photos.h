// Pictures for benchmarks, made at run time.
#pragma once

#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <filesystem>

namespace lorvane::bench {

// A photo-like 4000 x 3000 (12-megapixel) JPEG: smooth colour fields with
// grain, so that the file holds as much detail as a camera's.
inline void MakePhoto(const std::filesystem::path& path, int seed) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = static_cast<int>(random.bounded(48u)) - 24;
            const int r = std::clamp((x * 255 / 4000 + seed * 40) % 256 + grain, 0, 255);
            const int g = std::clamp((y * 255 / 3000 + seed * 70) % 256 + grain, 0, 255);
            const int b = std::clamp(((x + y) * 255 / 7000 + seed * 25) % 256 + grain, 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    image.save(QString::fromStdString(path.string()), "JPG", 90);
}

}  // namespace lorvane::bench
