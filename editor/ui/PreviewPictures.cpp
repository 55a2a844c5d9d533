#include "PreviewPictures.h"

#include <QImageReader>

#include "FrameComposer.h"
#include "Placement.h"

namespace lorvane {

QImage DecodePicture(const std::string& host_path, QSize size, bool cheap) {
    QImageReader reader(QString::fromStdString(host_path));
    // Shown upright, as its EXIF orientation says; the decoder scales the
    // picture as it is stored, so a photo stored on its side is decoded at
    // the turned size and turned afterwards.
    reader.setAutoTransform(true);
    const bool sideways = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize stored = reader.size();
    if (!stored.isValid()) return {};
    const QSize natural = sideways ? stored.transposed() : stored;
    if (cheap && reader.format() == "jpeg") {
        const PixelSize near = CheapDecodeSize({natural.width(), natural.height()}, {size.width(), size.height()});
        size = QSize(near.width, near.height);
    }
    const bool smaller = size.width() < natural.width() || size.height() < natural.height();
    if (!size.isEmpty() && smaller) reader.setScaledSize(sideways ? size.transposed() : size);
    return reader.read();
}

QSize NaturalPixels(const std::string& host_path) {
    // A header alone does not prove the picture can be read: the format must
    // be known too (UprightPictureSize asks the reader).
    return player::UprightPictureSize(host_path);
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
    const QSize natural = NaturalPixels(host_path);
    if (!natural.isValid() || natural.isEmpty()) return std::nullopt;
    if (DecodePicture(host_path, natural.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))).isNull())
        return std::nullopt;
    return PixelSize{natural.width(), natural.height()};
}

void QtPictureFiles::WillShowBackground(const std::string& host_path) {
    pictures_.DecodeAhead(PreviewPictures::Layer::Background, host_path, background_size_());
}

PreviewPictures::~PreviewPictures() {
    for (Ahead* ahead : {&background_ahead_, &front_ahead_})
        if (ahead->image.valid()) ahead->image.wait();
}

void PreviewPictures::DecodeAhead(Layer layer, const std::string& host_path, QSize size) {
    Ahead& ahead = Slot(layer);
    if (ahead.image.valid()) {
        if (ahead.path == host_path && ahead.size == size) return;
        ahead.image.wait();
    }
    ahead.path = host_path;
    ahead.size = size;
    // The front picture is stretched to its layer anyway: near enough is good.
    const bool cheap = layer == Layer::Front;
    ahead.image =
        std::async(std::launch::async, [host_path, size, cheap] { return DecodePicture(host_path, size, cheap); });
}

bool PreviewPictures::Ready(Layer layer, const std::string& host_path) {
    Ahead& ahead = Slot(layer);
    if (!ahead.image.valid() || ahead.path != host_path) return true;
    return ahead.image.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

QImage PreviewPictures::Take(Layer layer, const std::string& host_path, QSize size) {
    Ahead& ahead = Slot(layer);
    if (ahead.image.valid()) {
        QImage decoded = ahead.image.get();
        if (ahead.path == host_path && ahead.size == size) return decoded;
    }
    return DecodePicture(host_path, size, layer == Layer::Front);
}

}  // namespace lorvane
