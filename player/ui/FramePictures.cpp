#include "FramePictures.h"

#include <memory>

namespace lorvane::player {

namespace {
DecodedFrame Decode(const FramePictureRequest& request) {
    DecodedFrame decoded;
    decoded.background = show::DecodeUpright(request.background_path, request.background_size, show::DecodeFit::Exact);
    decoded.front = show::DecodeUpright(request.front_path, request.front_size, show::DecodeFit::Exact);
    return decoded;
}
}  // namespace

FramePictures::FramePictures(bool decode_ahead) : decode_ahead_(decode_ahead) {
    // One worker: decoding ahead never takes both cores from the window.
    pool_.setMaxThreadCount(1);
}

FramePictures::~FramePictures() { pool_.waitForDone(); }

void FramePictures::Prefetch(const FramePictureRequest& request) {
    if (!decode_ahead_ || request.empty()) return;
    if (pending_.valid() && pending_request_ == request) return;
    auto task = std::make_shared<std::packaged_task<DecodedFrame()>>([request] { return Decode(request); });
    pending_request_ = request;
    pending_ = task->get_future().share();
    pool_.start([task] { (*task)(); });
}

DecodedFrame FramePictures::Take(const FramePictureRequest& request) {
    if (pending_.valid() && pending_request_ == request) {
        DecodedFrame decoded = pending_.get();
        pending_ = {};
        pending_request_ = {};
        return decoded;
    }
    return Decode(request);
}

bool FramePictures::Ready() const {
    return pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace lorvane::player
