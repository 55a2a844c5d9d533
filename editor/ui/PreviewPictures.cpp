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
