// The pictures of the preview, decoded at the size they are shown: a JPEG
// decoder scales while it decodes, so a 12-megapixel photo shown a few
// hundred pixels wide costs a fraction of a full decode. The front picture of
// the frame about to be shown can be decoded on a worker thread while the
// window decodes the background.
#pragma once

#include <QImage>
#include <QSize>
#include <future>
#include <memory>
#include <string>

#include "StoryEditor.h"

namespace lorvane {

// The story editor's measure of pictures, read with Qt's image readers.
class QtPictureFiles : public PictureFiles {
public:
    std::optional<PixelSize> NaturalSize(const std::string& host_path) const override;
    std::optional<PixelSize> DecodedSize(const std::string& host_path) const override;
};

// The picture at host_path decoded straight to size, or at its natural size
// when size is larger on both sides; a null image when the file is missing or
// cannot be read.
QImage DecodePicture(const std::string& host_path, QSize size);

// The picture's natural size in pixels, read from its header without decoding
// it; an invalid size when the file is missing or cannot be read.
QSize NaturalPixels(const std::string& host_path);

// The size in device pixels to decode the front picture at, to show it
// width_twips x height_twips in the preview: its shown size, but no more than
// twice the preview's size, where only a corner of it is in view.
QSize FrontDecodeSize(float width_twips, float height_twips, double twips_per_pixel_x, double twips_per_pixel_y,
                      QSize preview_pixels, qreal device_pixel_ratio);

// What the front picture layer shows.
struct FrontPicture {
    std::string host_path;
    QSize natural_size;
    QSize decoded_size;
    qint64 pixmap_key = 0;  // the cache key of the pixmap made from it
};

class PreviewPictures {
public:
    PreviewPictures() = default;
    ~PreviewPictures();
    PreviewPictures(const PreviewPictures&) = delete;
    PreviewPictures& operator=(const PreviewPictures&) = delete;

    // Starts decoding a front picture on a worker thread; replaces a decode
    // that was started and not taken.
    void DecodeAhead(const std::string& host_path, QSize size);
    // The picture at host_path decoded to size: the one decoded ahead when it
    // was started for the same file and size (waiting for it if need be),
    // otherwise decoded now.
    QImage Take(const std::string& host_path, QSize size);

    // The front picture the layer shows, as ShowImages put it there.
    FrontPicture front;

private:
    std::string ahead_path_;
    QSize ahead_size_;
    std::future<QImage> ahead_;
};

// The window's preview pictures, made when first needed.
PreviewPictures& Made(std::shared_ptr<PreviewPictures>& pictures);

}  // namespace lorvane
