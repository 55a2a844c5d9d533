// The pictures of the preview, decoded at the size they are shown: a JPEG
// decoder scales while it decodes, so a 12-megapixel photo shown a few
// hundred pixels wide costs a fraction of a full decode. The background and
// the front picture of the frame about to be shown are decoded on worker
// threads (QtConcurrent), side by side, while the window does the rest of its work.
#pragma once

#include <QFuture>
#include <QImage>
#include <QSize>
#include <functional>
#include <memory>
#include <string>

#include "StoryEditor.h"

namespace lorvane {

// The picture at host_path, upright by its EXIF orientation, decoded straight
// to size, or at its natural size when size is larger on both sides
// (show::DecodeUpright with DecodeFit::ShrinkOnly); a null image when the file is missing or
// cannot be read. With cheap, a JPEG decodes at the decoder's own scale near
// size when there is one (CheapDecodeSize), for a picture that is stretched
// to its place anyway.
QImage DecodeForPreview(const std::string& host_path, QSize size, bool cheap = false);

// The picture's natural size in pixels as it is shown (upright by its EXIF
// orientation), read from its header without decoding it; an invalid size
// when the file is missing or cannot be read.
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
    enum class Layer { Background, Front };

    PreviewPictures() = default;
    ~PreviewPictures();
    PreviewPictures(const PreviewPictures&) = delete;
    PreviewPictures& operator=(const PreviewPictures&) = delete;

    // Starts decoding a layer's picture on a worker thread; a decode of the
    // same file at the same size already under way is kept, another one is
    // replaced.
    void DecodeAhead(Layer layer, const std::string& host_path, QSize size);
    // The picture at host_path decoded to size: the one decoded ahead when it
    // was started for the same file and size (waiting for it if need be),
    // otherwise decoded now.
    QImage Take(Layer layer, const std::string& host_path, QSize size);
    // False while a layer's picture of host_path is still being decoded ahead.
    bool Ready(Layer layer, const std::string& host_path);

    // The front picture the layer shows, as ShowImages put it there.
    FrontPicture front;

private:
    struct Ahead {
        std::string path;
        QSize size;
        QFuture<QImage> image;
        bool pending = false;  // image is decoding or decoded and not yet taken
    };
    Ahead& Slot(Layer layer) { return layer == Layer::Background ? background_ahead_ : front_ahead_; }
    Ahead background_ahead_;
    Ahead front_ahead_;
};

// The story editor's measure of pictures, read with Qt's image readers. When
// the story editor is about to show a frame, its background starts decoding
// at the preview's size.
class QtPictureFiles : public PictureFiles {
public:
    // background_size gives the size in device pixels the preview shows a background at.
    QtPictureFiles(PreviewPictures& pictures, std::function<QSize()> background_size)
        : pictures_(pictures), background_size_(std::move(background_size)) {}
    std::optional<PixelSize> NaturalSize(const std::string& host_path) const override;
    std::optional<PixelSize> DecodedSize(const std::string& host_path) const override;
    void WillShowBackground(const std::string& host_path) override;

private:
    PreviewPictures& pictures_;
    std::function<QSize()> background_size_;
};

}  // namespace lorvane
