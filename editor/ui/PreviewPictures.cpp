/*
 * Decodes the preview's pictures at the size they are shown and keeps at most one decode ahead per
 * layer on a worker thread. QtPictureFiles answers the story editor's size questions and, via
 * WillShowBackground, starts the background's decode ahead. The window can poll Ready, then calls
 * Take, which uses the decode ahead only when it matches and otherwise decodes on the calling
 * thread.
 */
#include "PreviewPictures.h"

#include <QtConcurrent/QtConcurrentRun>

#include "Placement.h"
#include "UprightPicture.h"

namespace lorvane {

QImage DecodeForPreview(const std::string& host_path, QSize size, bool cheap) {
    if (cheap) {
        const show::UprightHeader header = show::ReadUprightHeader(host_path);
        // The cheaper size is used only when the header is valid and says JPEG; any other file
        // keeps the requested size.
        if (header.size.isValid() && header.format == "jpeg") {
            const PixelSize near =
                CheapDecodeSize({header.size.width(), header.size.height()}, {size.width(), size.height()});
            size = QSize(near.width, near.height);
        }
    }
    return show::DecodeUpright(host_path, size, show::DecodeFit::ShrinkOnly);
}

QSize NaturalPixels(const std::string& host_path) {
    // A header alone does not prove the picture can be read: the format must
    // be known too (UprightPictureSize asks the reader).
    return show::UprightPictureSize(host_path);
}

QSize FrontDecodeSize(float width_twips, float height_twips, double twips_per_pixel_x, double twips_per_pixel_y,
                      QSize preview_pixels, qreal device_pixel_ratio) {
    // Both the shown size and the cap of twice the preview are multiplied by device_pixel_ratio,
    // so the result is in device pixels.
    const PixelSize size =
        DecodeSize(static_cast<int>(TwipsToWindowPixels(width_twips, twips_per_pixel_x) * device_pixel_ratio),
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
    // An empty natural size is refused before any decode is tried.
    if (!natural.isValid() || natural.isEmpty()) return std::nullopt;
    // The test decode fits in 64x64 keeping the aspect; expandedTo keeps a thin picture from
    // scaling to zero, so 4000x10 asks for 64x1, not 64x0.
    if (DecodeForPreview(host_path, natural.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))).isNull())
        return std::nullopt;
    return PixelSize{natural.width(), natural.height()};
}

void QtPictureFiles::WillShowBackground(const std::string& host_path) {
    pictures_.DecodeAhead(PreviewPictures::Layer::Background, host_path, background_size_());
}

PreviewPictures::~PreviewPictures() {
    for (Ahead* ahead : {&background_ahead_, &front_ahead_})
        if (ahead->pending) ahead->image.waitForFinished();
}

void PreviewPictures::DecodeAhead(Layer layer, const std::string& host_path, QSize size) {
    Ahead& ahead = Slot(layer);
    if (ahead.pending) {
        // A matching decode already running is left alone; any other is waited for first, so a
        // layer never has two decodes running.
        if (ahead.path == host_path && ahead.size == size) return;
        ahead.image.waitForFinished();
    }
    ahead.path = host_path;
    ahead.size = size;
    // The front picture is stretched to its layer anyway: near enough is good.
    const bool cheap = layer == Layer::Front;
    // Path and size are captured by value, so the worker never reads the slot.
    ahead.image = QtConcurrent::run([host_path, size, cheap] { return DecodeForPreview(host_path, size, cheap); });
    ahead.pending = true;
}

bool PreviewPictures::Ready(Layer layer, const std::string& host_path) {
    Ahead& ahead = Slot(layer);
    // With nothing pending for this file, Take decodes now, so there is nothing to wait for.
    if (!ahead.pending || ahead.path != host_path) return true;
    return ahead.image.isFinished();
}

QImage PreviewPictures::Take(Layer layer, const std::string& host_path, QSize size) {
    Ahead& ahead = Slot(layer);
    if (ahead.pending) {
        // The slot is emptied before the comparison, so a decode for another file or size is
        // dropped rather than kept; result() blocks until it is done.
        ahead.pending = false;
        QImage decoded = ahead.image.result();
        ahead.image = {};
        if (ahead.path == host_path && ahead.size == size) return decoded;
    }
    // Same cheap choice as DecodeAhead: only the front layer decodes cheaply.
    return DecodeForPreview(host_path, size, layer == Layer::Front);
}

}  // namespace lorvane
