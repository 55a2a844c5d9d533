#include "PreviewPictures.h"

#include <QImageReader>

namespace lorvane {

QImage DecodePicture(const std::string& host_path, QSize size) {
    QImageReader reader(QString::fromStdString(host_path));
    const QSize natural = reader.size();
    if (!natural.isValid()) return {};
    if (size.isValid() && !size.isEmpty() && size != natural) reader.setScaledSize(size);
    return reader.read();
}

QSize NaturalPixels(const std::string& host_path) {
    QImageReader reader(QString::fromStdString(host_path));
    const QSize natural = reader.size();
    // A header alone does not prove the picture can be read: the format must be known too.
    return reader.canRead() ? natural : QSize();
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
