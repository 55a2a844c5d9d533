#include "PreviewPictures.h"

#include <QImageReader>

#include "Placement.h"

namespace lorvane {

QImage DecodePicture(const std::string& host_path, QSize size) {
    QImageReader reader(QString::fromStdString(host_path));
    const QSize natural = reader.size();
    if (!natural.isValid()) return {};
    const bool smaller = size.width() < natural.width() || size.height() < natural.height();
    if (!size.isEmpty() && smaller) reader.setScaledSize(size);
    return reader.read();
}

QSize NaturalPixels(const std::string& host_path) {
    QImageReader reader(QString::fromStdString(host_path));
    const QSize natural = reader.size();
    // A header alone does not prove the picture can be read: the format must be known too.
    return reader.canRead() ? natural : QSize();
}

QSize FrontDecodeSize(float width_twips, float height_twips, double twips_per_pixel_x, double twips_per_pixel_y,
                      QSize preview_pixels, qreal device_pixel_ratio) {
    const PixelSize size = DecodeSize(
        static_cast<int>(TwipsToWindowPixels(width_twips, twips_per_pixel_x) * device_pixel_ratio),
        static_cast<int>(TwipsToWindowPixels(height_twips, twips_per_pixel_y) * device_pixel_ratio),
        static_cast<int>(2 * preview_pixels.width() * device_pixel_ratio),
        static_cast<int>(2 * preview_pixels.height() * device_pixel_ratio));
    return {size.width, size.height};
}

std::optional<PixelSize> QtPictureFiles::NaturalSize(const std::string& host_path) const {
    const QSize natural = NaturalPixels(host_path);
    if (!natural.isValid()) return std::nullopt;
    return PixelSize{natural.width(), natural.height()};
}

std::optional<PixelSize> QtPictureFiles::DecodedSize(const std::string& host_path) const {
    // Decoded at a small size: the decoder scales while it reads, so a large
    // photo costs little, and a file that is no picture fails.
    QImageReader reader(QString::fromStdString(host_path));
    if (!reader.canRead()) return std::nullopt;
    const QSize natural = reader.size();
    if (!natural.isValid() || natural.isEmpty()) return std::nullopt;
    reader.setScaledSize(natural.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    if (reader.read().isNull()) return std::nullopt;
    return PixelSize{natural.width(), natural.height()};
}

PreviewPictures& Made(std::shared_ptr<PreviewPictures>& pictures) {
    if (!pictures) pictures = std::make_shared<PreviewPictures>();
    return *pictures;
}

PreviewPictures::~PreviewPictures() {
    if (ahead_.valid()) ahead_.wait();
}

void PreviewPictures::DecodeAhead(const std::string& host_path, QSize size) {
    if (ahead_.valid()) ahead_.wait();
    ahead_path_ = host_path;
    ahead_size_ = size;
    ahead_ = std::async(std::launch::async, [host_path, size] { return DecodePicture(host_path, size); });
}

QImage PreviewPictures::Take(const std::string& host_path, QSize size) {
    if (ahead_.valid()) {
        QImage decoded = ahead_.get();
        if (ahead_path_ == host_path && ahead_size_ == size) return decoded;
    }
    return DecodePicture(host_path, size);
}

}  // namespace lorvane
