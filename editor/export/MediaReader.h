// Reads a media file through GStreamer: its pictures, decoded and scaled to a
// given size, or its sound, decoded to the video's sample format, in order
// and as fast as they decode. The other streams of the file are not decoded.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "Outcome.h"

typedef struct _GstElement GstElement;
typedef struct _GstSample GstSample;

namespace lorvane::video_export {

// Makes sure GStreamer is initialised; a failure says why it cannot be.
Outcome InitGStreamer();

// GStreamer's name for an element factory, and whether it is installed.
bool HasElement(const char* factory);

// A GStreamer element a pipeline needs, and the Debian package that has it.
struct NeededElement {
    const char* element;
    const char* package;
};
// Fails, naming the element and its package, at the first that is not installed.
Outcome CheckElements(std::initializer_list<NeededElement> needed);

// The first AAC encoder installed (avenc_aac, fdkaacenc, voaacenc); nullptr when none is.
const char* AacEncoder();
inline constexpr const char* kNoAacEncoder = "No AAC encoder is installed (package gstreamer1.0-libav).";

// The samples an AAC encoder puts before the sound it is given (its priming:
// 1024 for avenc_aac, 1600 for voaacenc); 0 for one whose priming is not known.
int AacPriming(const char* encoder);

class MediaReader {
public:
    enum class Stream { Pictures = 1, Sound };

    // Pictures: each picture scaled to `size` with the video's shape kept
    // inside it (black bars), as RGB32. Sound: interleaved 32-bit float at
    // kAudioRate with kAudioChannels channels. Nothing is read until the first call.
    // cancelled, when given, is asked while waiting for the decoder: true ends the reading.
    MediaReader(std::string host_path, Stream stream, QSize size = {}, std::function<bool()> cancelled = {});
    ~MediaReader();
    MediaReader(const MediaReader&) = delete;
    MediaReader& operator=(const MediaReader&) = delete;

    struct Picture {
        QImage image;
        std::int64_t time_ns = 0;  // from the start of the file
    };
    // The next picture; nothing at the end (or when the file has no pictures
    // or cannot be read: see error()).
    std::optional<Picture> NextPicture();

    // Adds up to `frames` sample frames into out (mixing with what is there);
    // returns how many it added: fewer only at the end of the sound.
    std::size_t MixSamples(float* out, std::size_t frames, float gain = 1.0f);

    // Why the file could not be read; empty when it read (or has not yet).
    const std::string& error() const { return error_; }
    bool ended() const { return ended_; }

private:
    bool Start();
    // The next decoded sample, owned by the caller; nullptr at the end or on an error.
    GstSample* PullSample();
    void Stop();
    void Fail(const std::string& reason);

    std::string path_;
    Stream stream_;
    QSize size_;
    std::function<bool()> cancelled_;
    GstElement* pipeline_ = nullptr;
    GstElement* sink_ = nullptr;
    bool started_ = false;
    bool ended_ = false;
    std::string error_;
    std::vector<float> pending_;  // decoded sound not yet mixed
    std::size_t pending_at_ = 0;
    struct Wiring;
    Wiring* wiring_ = nullptr;
};

}  // namespace lorvane::video_export
