/*
 * Decodes a frame's background and front pictures at their shown size, either ahead on a
 * one-thread pool or at once on the calling thread. Prefetch starts at most one decode and
 * remembers its request; Take hands that result over when the requests match, waiting for the
 * worker if needed, and otherwise decodes now.
 */
#include "FramePictures.h"

#include <QtConcurrent/QtConcurrentRun>

namespace lorvane::player {

namespace {
DecodedFrame Decode(const FramePictureRequest& request) {
    DecodedFrame decoded;
    decoded.background = show::DecodeUpright(request.background_path, request.background_size, show::DecodeFit::Exact);
    decoded.front = show::DecodeUpright(request.front_path, request.front_size, show::DecodeFit::Exact);
    return decoded;
}
}  // namespace

FramePictures::FramePictures(bool decode_ahead) : decode_ahead_(decode_ahead) { pool_.setMaxThreadCount(1); }

void FramePictures::Prefetch(const FramePictureRequest& request) {
    if (!decode_ahead_ || request.empty()) return;
    // The same request again keeps the decode already running instead of starting a second one.
    if (pending_request_ == request) return;
    pending_request_ = request;
    pending_ = QtConcurrent::run(&pool_, Decode, request);
}

DecodedFrame FramePictures::Take(const FramePictureRequest& request) {
    // The pending request is cleared once taken, so a later Take of the same frame decodes it
    // again.
    if (!pending_request_.empty() && pending_request_ == request) {
        DecodedFrame decoded = pending_.result();
        pending_ = {};
        pending_request_ = {};
        return decoded;
    }
    return Decode(request);
}

bool FramePictures::Ready() const { return !pending_request_.empty() && pending_.isFinished(); }

}  // namespace lorvane::player
