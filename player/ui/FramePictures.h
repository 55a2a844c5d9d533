// The pictures of drawn frames, decoded at the size they are shown. The next
// frame's pictures are decoded ahead on a worker thread, so that moving on
// only hands over finished images; only the coming frame is held here (the
// shown one lives in the picture boxes).
#pragma once

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QThreadPool>
#include <string>

#include "UprightPicture.h"

namespace lorvane::player {

// What to decode for one frame; empty paths decode nothing.
struct FramePictureRequest {
    int frame = 0;
    std::string background_path;
    QSize background_size;
    std::string front_path;
    QSize front_size;
    bool empty() const { return background_path.empty() && front_path.empty(); }
    bool operator==(const FramePictureRequest&) const = default;
};

struct DecodedFrame {
    QImage background;  // null when it could not be loaded
    QImage front;
};

class FramePictures {
public:
    // decode_ahead false decodes every frame when it is shown (for comparison).
    explicit FramePictures(bool decode_ahead = true);
    FramePictures(const FramePictures&) = delete;
    FramePictures& operator=(const FramePictures&) = delete;

    // Starts decoding the frame's pictures on the worker; replaces an earlier
    // coming frame that was not taken.
    void Prefetch(const FramePictureRequest& request);
    // The frame's pictures: the ones decoded ahead when they match (waiting
    // for them if the worker is not done yet), otherwise decoded now.
    DecodedFrame Take(const FramePictureRequest& request);
    // True when the coming frame is decoded and waiting.
    bool Ready() const;

private:
    bool decode_ahead_;
    // One worker: decoding ahead never takes both cores from the window. Its
    // end waits for a decoding still running.
    QThreadPool pool_;
    FramePictureRequest pending_request_;  // empty when no frame is decoded ahead
    QFuture<DecodedFrame> pending_;
};

}  // namespace lorvane::player
