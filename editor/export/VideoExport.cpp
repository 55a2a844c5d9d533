#include "VideoExport.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QImage>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FileOps.h"
#include "FrameComposer.h"
#include "MediaReader.h"
#include "Mp4SoundEdit.h"
#include "Mp4Target.h"
#include "Paths.h"
#include "UprightPicture.h"

namespace lorvane::video_export {

namespace {

using show::DrawnFrameLayout;
using show::ScreenMeasure;
using show::VideoFrameLayout;

ExportResult Failed(ExportFailure failure, std::string message) {
    return {ExportOutcome::Failed, failure, std::move(message)};
}

// The pictures' quantizers (H.264's QP): a key picture's, and the others'
// (B pictures two steps more).
constexpr int kKeyQuantizer = 10;
constexpr int kQuantizer = 18;

GstClockTime PictureTime(std::int64_t picture, int fps) {
    return gst_util_uint64_scale(static_cast<guint64>(picture), GST_SECOND, static_cast<guint64>(fps));
}

GstClockTime SampleTime(std::int64_t sample) {
    return gst_util_uint64_scale(static_cast<guint64>(sample), GST_SECOND, kAudioRate);
}

// Runs converter over picture's bytes (laid out as in_info says) into
// out_buffer (laid out as out_info says).
void ConvertInto(GstVideoConverter* converter, GstVideoInfo& in_info, const QImage& picture, GstVideoInfo& out_info,
                 GstBuffer* out_buffer) {
    GstBuffer* in_buffer =
        gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, const_cast<uchar*>(picture.constBits()),
                                    picture.sizeInBytes(), 0, picture.sizeInBytes(), nullptr, nullptr);
    GstVideoFrame in_frame, out_frame;
    gst_video_frame_map(&in_frame, &in_info, in_buffer, GST_MAP_READ);
    gst_video_frame_map(&out_frame, &out_info, out_buffer, GST_MAP_WRITE);
    gst_video_converter_frame(converter, &in_frame, &out_frame);
    gst_video_frame_unmap(&out_frame);
    gst_video_frame_unmap(&in_frame);
    gst_buffer_unref(in_buffer);
}

// ---- RGB32 pictures to the encoder's I420 ----

class PictureConverter {
public:
    PictureConverter(int width, int height, int fps) {
        gst_video_info_set_format(&in_, GST_VIDEO_FORMAT_BGRx, width, height);
        gst_video_info_set_format(&out_, GST_VIDEO_FORMAT_I420, width, height);
        // HD colours at video levels, whatever the size.
        gst_video_colorimetry_from_string(&out_.colorimetry, "bt709");
        in_.fps_n = out_.fps_n = fps;
        in_.fps_d = out_.fps_d = 1;
        GstStructure* options =
            gst_structure_new("options", GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD,
                              GST_VIDEO_DITHER_NONE, GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, 2u, nullptr);
        converter_ = gst_video_converter_new(&in_, &out_, options);
    }
    ~PictureConverter() {
        if (converter_) gst_video_converter_free(converter_);
    }
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    bool ok() const { return converter_ != nullptr; }

    // A new buffer with the picture in I420; the caller owns it.
    GstBuffer* Convert(const QImage& picture) {
        GstBuffer* out_buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&out_), nullptr);
        GstVideoInfo in = in_;
        in.stride[0] = static_cast<gint>(picture.bytesPerLine());
        ConvertInto(converter_, in, picture, out_, out_buffer);
        return out_buffer;
    }

    GstCaps* Caps() const { return gst_video_info_to_caps(&out_); }

private:
    GstVideoInfo in_{};
    GstVideoInfo out_{};
    GstVideoConverter* converter_ = nullptr;
};

// ---- pictures resized as sharply as a video tool resizes them ----

// The size a JPEG decoder gives when it scales a picture of header's size
// while decoding, at the smallest of its scales (1/2, 1/4, 1/8) that is at
// least `least` on both sides and divides the stored size exactly (Qt's
// reader would otherwise scale the rest smoothly); an empty size (decode
// whole) for a picture that is no JPEG or not that large.
QSize JpegScaledSize(const show::UprightHeader& header, QSize least) {
    if (header.format != "jpeg" || least.isEmpty()) return {};
    QSize scaled;
    for (const int denominator : {2, 4, 8}) {
        if (header.size.width() % denominator != 0 || header.size.height() % denominator != 0) break;
        const QSize at = header.size / denominator;
        if (at.width() < least.width() || at.height() < least.height()) break;
        scaled = at;
    }
    return scaled;
}

// The picture at host_path, upright, at exactly `size`: decoded and resized
// by a Lanczos filter. A JPEG decoder's scaling (it decodes at 1/2, 1/4 or
// 1/8 of the stored size for less) loses a photo's finest detail, and a
// painter's smooth scaling blurs it; the player may take that for speed, a
// video keeps it. So the decoder scales a JPEG only to a scale still at least
// twice `size` (JpegScaledSize), exactly, and the filter does the rest: the
// detail stays, and a photo far larger than the video decodes in less time
// and memory. Null when DecodeUpright gives nothing.
QImage DecodeSharp(const std::string& host_path, QSize size) {
    if (size.isEmpty()) return {};
    const show::UprightHeader header = show::ReadUprightHeader(host_path);
    QImage whole = show::DecodeUpright(host_path, JpegScaledSize(header, 2 * size), show::DecodeFit::ShrinkOnly);
    if (whole.isNull()) return {};
    const bool alpha = whole.hasAlphaChannel();
    const QImage::Format format = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (whole.format() != format) whole.convertTo(format);
    if (whole.size() == size) return whole;
    // Both are B, G, R and A (or unused) bytes in memory on a little-endian machine; a
    // big-endian one takes the painter's scaling.
    if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) return whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const GstVideoFormat gst_format = alpha ? GST_VIDEO_FORMAT_BGRA : GST_VIDEO_FORMAT_BGRx;
    GstVideoInfo in, out;
    gst_video_info_set_format(&in, gst_format, whole.width(), whole.height());
    gst_video_info_set_format(&out, gst_format, size.width(), size.height());
    in.stride[0] = static_cast<gint>(whole.bytesPerLine());
    QImage resized(size, format);
    out.stride[0] = static_cast<gint>(resized.bytesPerLine());
    GstStructure* options =
        gst_structure_new("options", GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
                          GST_VIDEO_RESAMPLER_METHOD_LANCZOS, GST_VIDEO_RESAMPLER_OPT_ENVELOPE, G_TYPE_DOUBLE, 3.0,
                          GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD, GST_VIDEO_DITHER_NONE,
                          GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, 2u, nullptr);
    GstVideoConverter* converter = gst_video_converter_new(&in, &out, options);
    if (!converter) return whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    GstBuffer* out_buffer = gst_buffer_new_wrapped_full(GstMemoryFlags(0), resized.bits(), resized.sizeInBytes(), 0,
                                                        resized.sizeInBytes(), nullptr, nullptr);
    ConvertInto(converter, in, whole, out, out_buffer);
    gst_buffer_unref(out_buffer);
    gst_video_converter_free(converter);
    return resized;
}

// ---- the encoding pipeline ----

// What stopped the pipeline.
struct PipelineError {
    std::string text;
    bool writing = false;  // the file could not be written (a full disk ...)
};

class Mp4Writer {
public:
    explicit Mp4Writer(std::function<bool()> cancelled) : cancelled_(std::move(cancelled)) {}
    ~Mp4Writer() { Stop(); }

    Outcome Open(const std::string& file, const std::string& side_file, const ExportSettings& settings,
                 GstCaps* video_caps, bool with_sound) {
        fps_ = settings.fps;
        const char* aac = AacEncoder();
        if (Outcome installed = CheckElements({{"appsrc", "gstreamer1.0-plugins-base"},
                                               {"x264enc", "gstreamer1.0-plugins-ugly"},
                                               {"mp4mux", "gstreamer1.0-plugins-good"},
                                               {"audioconvert", "gstreamer1.0-plugins-base"}});
            !installed)
            return installed;
        if (with_sound && !aac) return Outcome::Failure(kNoAacEncoder);
        priming_ = with_sound ? AacPriming(aac) : 0;

        pipeline_ = gst_pipeline_new("export");
        video_ = gst_element_factory_make("appsrc", "pictures");
        GstElement* encoder = gst_element_factory_make("x264enc", nullptr);
        GstElement* video_queue = gst_element_factory_make("queue", nullptr);
        mux_ = gst_element_factory_make("mp4mux", nullptr);
        GstElement* file_sink = gst_element_factory_make("filesink", nullptr);
        gst_bin_add_many(GST_BIN(pipeline_), video_, encoder, video_queue, mux_, file_sink, nullptr);

        // The sources queue little: WaitForRoom keeps the pictures from being
        // made far ahead of the encoder.
        const guint64 picture_bytes = static_cast<guint64>(settings.width) * settings.height * 3 / 2;
        g_object_set(video_, "caps", video_caps, "format", GST_FORMAT_TIME, "block", FALSE, "max-bytes",
                     2 * picture_bytes, nullptr);
        ConfigureEncoder(encoder, settings.fps);
        encoder_ = encoder;
        // The encoded streams wait here for each other; they are small.
        Unbounded(video_queue);
        g_object_set(mux_, "faststart", TRUE, "faststart-file", side_file.c_str(), nullptr);
        g_object_set(file_sink, "location", file.c_str(), nullptr);
        bool linked =
            gst_element_link_many(video_, encoder, video_queue, mux_, nullptr) && gst_element_link(mux_, file_sink);

        if (with_sound) {
            sound_ = gst_element_factory_make("appsrc", "sound");
            GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
            GstElement* sound_encoder = gst_element_factory_make(aac, nullptr);
            GstElement* sound_queue = gst_element_factory_make("queue", nullptr);
            gst_bin_add_many(GST_BIN(pipeline_), sound_, convert, sound_encoder, sound_queue, nullptr);
            GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout",
                                                G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, kAudioRate,
                                                "channels", G_TYPE_INT, kAudioChannels, "channel-mask",
                                                GST_TYPE_BITMASK, static_cast<guint64>(0x3), nullptr);
            g_object_set(sound_, "caps", caps, "format", GST_FORMAT_TIME, "block", FALSE, "max-bytes",
                         static_cast<guint64>(kAudioRate * kAudioChannels * sizeof(float)), nullptr);
            gst_caps_unref(caps);
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(sound_encoder), "bitrate"))
                g_object_set(sound_encoder, "bitrate", 160000, nullptr);
            Unbounded(sound_queue);
            linked = linked && gst_element_link_many(sound_, convert, sound_encoder, sound_queue, mux_, nullptr);
        }
        if (!linked) {
            return Outcome::Failure("The encoding pipeline cannot be put together.");
        }
        bus_ = gst_element_get_bus(pipeline_);
        if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            return Outcome::Failure("The encoding pipeline cannot start: " + TakeError().text + ".");
        }
        return {};
    }

    // Hands one picture to the encoder (taking the buffer); false when the
    // pipeline failed or the export is cancelled. A cut (the first picture of
    // a frame) is encoded as a key picture, whole and sharp at once.
    bool PushPicture(GstBuffer* buffer, std::int64_t picture, bool cut) {
        if (!WaitForRoom(video_)) {
            gst_buffer_unref(buffer);
            return false;
        }
        if (cut) {
            // Asked for before the picture is handed over, so the encoder has it when the picture comes.
            GstPad* pad = gst_element_get_static_pad(encoder_, "src");
            gst_pad_send_event(pad, gst_video_event_new_upstream_force_key_unit(PictureTime(picture, fps_), TRUE, 0));
            gst_object_unref(pad);
        }
        GST_BUFFER_PTS(buffer) = PictureTime(picture, fps_);
        GST_BUFFER_DURATION(buffer) = PictureTime(picture + 1, fps_) - PictureTime(picture, fps_);
        return gst_app_src_push_buffer(GST_APP_SRC(video_), buffer) == GST_FLOW_OK;
    }

    // Hands sound samples to the encoder, from sample `first` on.
    bool PushSound(const std::vector<float>& samples, std::int64_t first) {
        if (!sound_ || samples.empty()) return true;
        if (!WaitForRoom(sound_)) return false;
        const std::int64_t frames = static_cast<std::int64_t>(samples.size() / kAudioChannels);
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, samples.size() * sizeof(float), nullptr);
        gst_buffer_fill(buffer, 0, samples.data(), samples.size() * sizeof(float));
        GST_BUFFER_PTS(buffer) = SampleTime(first);
        GST_BUFFER_DURATION(buffer) = SampleTime(first + frames) - SampleTime(first);
        return gst_app_src_push_buffer(GST_APP_SRC(sound_), buffer) == GST_FLOW_OK;
    }

    // The samples the AAC encoder puts before the sound: the file's sound
    // track skips them (SetSoundEdit).
    int priming() const { return priming_; }

    // Ends the streams and waits until the file is written; false on an
    // error (see TakeError) or when cancelled.
    bool Finish() {
        gst_app_src_end_of_stream(GST_APP_SRC(video_));
        if (sound_) gst_app_src_end_of_stream(GST_APP_SRC(sound_));
        bool done = false;
        for (;;) {
            GstMessage* m = gst_bus_timed_pop_filtered(
                bus_, 100 * GST_MSECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            if (m) {
                if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS) done = true;
                else Keep(m);
                gst_message_unref(m);
                break;
            }
            if (cancelled_ && cancelled_()) break;
        }
        Stop();
        return done;
    }

    // The pipeline's first error, when there is one.
    const PipelineError& TakeError() {
        if (bus_) {
            if (GstMessage* m = gst_bus_pop_filtered(bus_, GST_MESSAGE_ERROR)) {
                Keep(m);
                gst_message_unref(m);
            }
        }
        return error_;
    }

    void Stop() {
        if (bus_) TakeError();
        if (pipeline_) {
            gst_element_set_state(pipeline_, GST_STATE_NULL);
            gst_object_unref(pipeline_);
            pipeline_ = nullptr;
        }
        if (bus_) gst_object_unref(bus_);
        bus_ = nullptr;
    }

private:
    // A constant quantizer at the preset, no rate control: a story is mostly
    // stills, each held for seconds and beginning with a key picture (see
    // PushPicture). The key picture is quantized finely (kKeyQuantizer), so a
    // new photo is sharp at once; the pictures after it are quantized more
    // coarsely (kQuantizer, the B pictures two steps more), so repeats of a
    // still add nothing to it and are coded as skips. Rate control (CRF)
    // would need x264's lookahead, whose macroblock tree analysed every one
    // of the repeats over again to find that the key picture deserved a fine
    // quantizer: a third of the encoder's time and several pictures held in
    // memory. B pictures that are no reference, five between P pictures,
    // always: the lookahead decides no picture types, and five of six repeats
    // need no reference work; no weighted prediction and the smallest motion
    // search, for pictures that do not move. (The scene-cut check stays on:
    // without it x264 leaves out the key pictures asked for.) Between cuts a
    // key picture comes every 30 seconds, so that a player can still seek in
    // a long still. Two encoding threads (x264 takes three on two cores) hold
    // fewer pictures in memory, which leaves room for decoding each photo
    // whole.
    static void ConfigureEncoder(GstElement* encoder, int fps) {
        gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", kSpeedPreset);
        gst_util_set_object_arg(G_OBJECT(encoder), "tune", "stillimage");
        gst_util_set_object_arg(G_OBJECT(encoder), "pass", "quant");
        g_object_set(encoder, "quantizer", static_cast<guint>(kQuantizer), "key-int-max", static_cast<guint>(30 * fps),
                     "threads", 2u, nullptr);
        // x264's ratio of the key picture's quantizer scale to the others'
        // (the element's "ip-factor" goes up to 2 only): 2^(steps / 6).
        const std::string options =
            "bframes=5:b-adapt=0:b-pyramid=none:weightp=0:me=dia:mbtree=0:rc-lookahead=0:ipratio=" +
            std::to_string(std::exp2((kQuantizer - kKeyQuantizer) / 6.0));
        g_object_set(encoder, "option-string", options.c_str(), nullptr);
    }

    static void Unbounded(GstElement* queue) {
        g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time", static_cast<guint64>(0),
                     nullptr);
    }

    // Waits until a source's queue has room for more, watching the pipeline:
    // false when it failed (a write error stops it at once) or when the export
    // is cancelled. A push itself never waits, so neither goes unseen.
    bool WaitForRoom(GstElement* source) {
        GstAppSrc* app = GST_APP_SRC(source);
        const guint64 limit = gst_app_src_get_max_bytes(app);
        for (;;) {
            if (!TakeError().text.empty()) return false;
            if (gst_app_src_get_current_level_bytes(app) < limit) return true;
            if (cancelled_ && cancelled_()) return false;
            if (GstMessage* m = gst_bus_timed_pop_filtered(bus_, 5 * GST_MSECOND, GST_MESSAGE_ERROR)) {
                Keep(m);
                gst_message_unref(m);
                return false;
            }
        }
    }

    // Keeps the first error; for a write error the system's words for it
    // ("No space left on device"), which GStreamer gives in its details.
    void Keep(GstMessage* m) {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(m, &error, &debug);
        if (error_.text.empty()) {
            error_.text = error && error->message ? error->message : "unknown error";
            error_.writing = error && error->domain == GST_RESOURCE_ERROR;
            constexpr std::string_view kSystem = "system error: ";
            const std::string details = debug ? debug : "";
            if (const auto at = details.find(kSystem); error_.writing && at != std::string::npos)
                error_.text = details.substr(at + kSystem.size());
        }
        if (error) g_error_free(error);
        g_free(debug);
    }

    std::function<bool()> cancelled_;
    GstBus* bus_ = nullptr;
    PipelineError error_;
    GstElement* pipeline_ = nullptr;
    GstElement* video_ = nullptr;
    GstElement* encoder_ = nullptr;
    GstElement* sound_ = nullptr;
    GstElement* mux_ = nullptr;
    int fps_ = 30;
    int priming_ = 0;
};

// ---- the sound: one wave sound or track at a time, and the videos' own ----

class SoundMixer {
public:
    explicit SoundMixer(std::function<bool()> cancelled) : cancelled_(std::move(cancelled)) {}

    struct Voice {
        std::string path;
        std::int64_t start = 0, end = 0;  // samples
        std::unique_ptr<MediaReader> reader;
        bool done = false;
    };

    void Add(const std::string& path, std::int64_t start, std::int64_t end) {
        if (end > start) voices_.push_back({path, start, end, nullptr, false});
    }

    // The mix of samples [from, to).
    void Render(std::int64_t from, std::int64_t to, std::vector<float>& out) {
        out.assign(static_cast<std::size_t>(to - from) * kAudioChannels, 0.0f);
        for (Voice& voice : voices_) {
            if (voice.done || voice.start >= to) continue;
            if (voice.end <= from) {
                Close(voice);
                continue;
            }
            if (!voice.reader)
                voice.reader =
                    std::make_unique<MediaReader>(voice.path, MediaReader::Stream::Sound, QSize(), cancelled_);
            const std::int64_t begin = std::max(from, voice.start);
            const std::int64_t end = std::min(to, voice.end);
            float* at = out.data() + (begin - from) * kAudioChannels;
            const auto wanted = static_cast<std::size_t>(end - begin);
            if (voice.reader->MixSamples(at, wanted) < wanted || end == voice.end) Close(voice);
        }
        for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
    }

private:
    static void Close(Voice& voice) {
        voice.reader.reset();
        voice.done = true;
    }
    std::function<bool()> cancelled_;
    std::vector<Voice> voices_;
};

// ---- the pictures of a video frame's video, picture by picture ----

class VideoPictures {
public:
    VideoPictures(const std::string& path, QSize size, const std::function<bool()>& cancelled)
        : reader_(path, MediaReader::Stream::Pictures, size, cancelled) {}

    // The video's picture at `time_ns` from its start: the last one due by
    // then; the first one before any is due; the last one after the video ends.
    // Null when the video shows nothing. changed: it is not the one given last.
    const QImage& At(std::int64_t time_ns, bool& changed) {
        changed = false;
        if (!started_) {
            started_ = true;
            next_ = reader_.NextPicture();
        }
        // Half a millisecond of slack for timestamps rounded to the stream's clock.
        while (next_ && (current_.isNull() || next_->time_ns <= time_ns + 500000)) {
            current_ = std::move(next_->image);
            changed = true;
            next_ = reader_.NextPicture();
        }
        return current_;
    }

private:
    MediaReader reader_;
    bool started_ = false;
    std::optional<MediaReader::Picture> next_;
    QImage current_;
};

// ---- the pictures of drawn frames, decoded one frame ahead ----

constexpr const char* kNotAPicture = "cannot be read as a picture";
constexpr const char* kNotAVideo = "cannot be read as a video";
constexpr const char* kNotASound = "cannot be read as a sound";
constexpr const char* kTooLarge = "too large to show";

std::string UnreadableText(const std::vector<MissingMedia>& unreadable) {
    return "These files of the story cannot be read:\n" + DescribeMissing(unreadable);
}

struct FramePictures {
    QImage background;
    QImage front;
    std::vector<MissingMedia> unreadable;  // pictures that did not decode
};

FramePictures DecodeFrame(const PlannedFrame& frame, const ScreenMeasure& screen) {
    FramePictures pictures;
    const auto decode = [&](const std::string& path, QSize size, const char* what) {
        QImage picture = DecodeSharp(path, size);
        if (picture.isNull() && !path.empty() && !size.isEmpty())
            pictures.unreadable.push_back({frame.number, what, path, FileNameOf(path), kNotAPicture});
        return picture;
    };
    if (frame.drawn()) {
        const DrawnFrameLayout layout = show::LayOutDrawnFrame(frame.record, screen);
        pictures.background = decode(frame.background, layout.background.size(), "background");
        pictures.front = decode(frame.front, layout.front.size(), "picture");
    } else {
        const VideoFrameLayout layout = show::LayOutVideoFrame(frame.record, screen);
        pictures.background = decode(frame.background, layout.view.size(), "background");
    }
    return pictures;
}

// The files of a plan that do not read as what their names say: a picture
// whose header no decoder reads (or claims too many pixels to show), a video
// that gives no picture, a sound that gives no sound. Ends early when cancelled() says so.
std::vector<MissingMedia> UnreadableMedia(const ExportPlan& plan, const std::function<bool()>& cancelled) {
    std::vector<MissingMedia> unreadable;
    for (MissingMedia& file : MediaOf(plan)) {
        if (cancelled && cancelled()) break;
        if (file.what == "video") {
            MediaReader reader(file.path, MediaReader::Stream::Pictures, QSize(16, 16), cancelled);
            if (!reader.NextPicture()) file.reason = kNotAVideo;
        } else if (file.what == "sound" || file.what == "audio track") {
            MediaReader reader(file.path, MediaReader::Stream::Sound, QSize(), cancelled);
            float samples[kAudioChannels] = {};
            if (reader.MixSamples(samples, 1) == 0) file.reason = kNotASound;
        } else if (const QSize size = show::ReadUprightHeader(file.path).size; !size.isValid()) {
            file.reason = kNotAPicture;
        } else if (show::TooLargeToShow(size)) {
            file.reason = kTooLarge;
        }
        if (!file.reason.empty()) unreadable.push_back(std::move(file));
    }
    return unreadable;
}

// ---- the whole export ----

class Exporter {
public:
    Exporter(const ExportPlan& plan, const ExportCallbacks& callbacks)
        : plan_(plan),
          callbacks_(callbacks),
          size_(plan.settings.width, plan.settings.height),
          screen_(show::MeasureOfScreen(plan.settings.width, plan.settings.height)),
          converter_(plan.settings.width, plan.settings.height, plan.settings.fps),
          writer_(callbacks.cancelled),
          mixer_(callbacks.cancelled) {
        for (const PlannedSound& sound : plan.sounds) mixer_.Add(sound.path, sound.start_sample, sound.end_sample);
    }

    ExportResult Run(const std::string& target_path) {
        target_ = target_path;
        if (!converter_.ok())
            return Failed(ExportFailure::Encoding, "The pictures cannot be converted for the encoder.");
        TemporaryTarget file;
        if (Outcome made = file.Make(target_path); !made) return Failed(ExportFailure::Target, made.message());
        GstCaps* caps = converter_.Caps();
        const Outcome opened = writer_.Open(file.path(), file.side_path(), plan_.settings, caps, plan_.has_audio);
        gst_caps_unref(caps);
        if (!opened) return Failed(ExportFailure::Encoding, opened.message());

        QFuture<FramePictures> ahead;
        for (std::size_t i = 0; i < plan_.frames.size(); ++i) {
            const PlannedFrame& frame = plan_.frames[i];
            if (frame.pictures == 0) continue;
            FramePictures pictures = ahead.isValid() ? std::exchange(ahead, {}).result() : DecodeFrame(frame, screen_);
            if (!pictures.unreadable.empty()) {
                writer_.Stop();
                return Failed(ExportFailure::MissingMedia, UnreadableText(pictures.unreadable));
            }
            // The next frame's pictures decode while this one is encoded.
            const PlannedFrame* coming = NextShown(i);
            if (coming) ahead = QtConcurrent::run([coming, this] { return DecodeFrame(*coming, screen_); });
            const bool ok = frame.drawn() ? DrawnFrame(frame, pictures) : VideoFrame(frame, pictures);
            if (!ok) {
                if (ahead.isValid()) ahead.waitForFinished();
                return Stopped();
            }
        }
        if (plan_.has_audio && !PushSoundTail()) return Stopped();
        if (!writer_.Finish()) return Stopped();
        // The sound track plays from the first sample of the mix, not from
        // the encoder's priming, and ends with the pictures.
        if (plan_.has_audio) {
            if (Outcome edited = SetSoundEdit(file.path(), writer_.priming(), plan_.total_samples, kAudioRate); !edited)
                return Failed(ExportFailure::Encoding,
                              "The sound of \"" + target_path +
                                  "\" cannot be lined up with its pictures: " + edited.message() + ".");
        }
        if (Outcome committed = file.Commit(); !committed) return Failed(ExportFailure::Target, committed.message());
        Report(plan_.total_pictures, plan_.frames.empty() ? 0 : plan_.frames.back().number);
        return {ExportOutcome::Done, ExportFailure::None, {}};
    }

private:
    const PlannedFrame* NextShown(std::size_t i) const {
        for (std::size_t j = i + 1; j < plan_.frames.size(); ++j)
            if (plan_.frames[j].pictures > 0) return &plan_.frames[j];
        return nullptr;
    }

    QImage Black() const {
        QImage black(size_, QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }

    bool Cancelled() const { return callbacks_.cancelled && callbacks_.cancelled(); }

    void Report(std::int64_t done, int frame) const {
        if (callbacks_.progress) callbacks_.progress(done, plan_.total_pictures, frame);
    }

    ExportResult Stopped() {
        writer_.Stop();
        if (Cancelled()) return {ExportOutcome::Cancelled, ExportFailure::None, "The export was cancelled."};
        const PipelineError& error = writer_.TakeError();
        if (error.writing) return Failed(ExportFailure::Target, Unwritable(target_, error.text));
        std::string message = error.text.empty() ? std::string("the encoder stopped") : error.text;
        while (!message.empty() && message.back() == '.') message.pop_back();
        return Failed(ExportFailure::Encoding, "The video could not be made: " + message + ".");
    }

    // One picture, and the sound up to its end.
    bool Push(GstBuffer* buffer, std::int64_t picture, int frame, bool cut) {
        if (Cancelled()) {
            gst_buffer_unref(buffer);
            return false;
        }
        if (!writer_.PushPicture(buffer, picture, cut)) return false;
        if (plan_.has_audio) {
            const std::int64_t until = SampleOfPicture(picture + 1, plan_.settings.fps);
            mixer_.Render(sound_at_, until, sound_);
            if (!writer_.PushSound(sound_, sound_at_)) return false;
            sound_at_ = until;
        }
        Report(picture + 1, frame);
        return true;
    }

    // Silence after the video's end, as long as the encoder's priming and one
    // AAC frame: the encoder gives out the whole mix before the stream ends,
    // and the sound track's edit cuts what lies past the pictures.
    bool PushSoundTail() {
        constexpr int kAacFrame = 1024;
        const std::vector<float> silence(static_cast<std::size_t>(writer_.priming() + kAacFrame) * kAudioChannels,
                                         0.0f);
        return writer_.PushSound(silence, sound_at_);
    }

    bool DrawnFrame(const PlannedFrame& frame, const FramePictures& pictures) {
        const DrawnFrameLayout layout = show::LayOutDrawnFrame(frame.record, screen_);
        QImage screen(size_, QImage::Format_RGB32);
        {
            QPainter painter(&screen);
            show::PaintDrawnFrame(painter, size_, layout, pictures.background, pictures.front);
        }
        last_drawn_ = screen;
        // One converted picture, shown as often as the frame's time needs.
        GstBuffer* still = converter_.Convert(screen);
        bool ok = true;
        for (std::int64_t p = 0; p < frame.pictures && ok; ++p)
            ok = Push(gst_buffer_copy(still), frame.first_picture + p, frame.number, p == 0);
        gst_buffer_unref(still);
        return ok;
    }

    bool VideoFrame(const PlannedFrame& frame, const FramePictures& pictures) {
        const VideoFrameLayout layout = show::LayOutVideoFrame(frame.record, screen_);
        // The screen with the view and its background, under the video: a
        // centred view lies over the pictures of the last drawn frame. Each
        // video picture covers the whole of the video's place, so each one is
        // painted over the one before.
        QImage screen = layout.centred && !last_drawn_.isNull() ? last_drawn_.copy() : Black();
        {
            QPainter painter(&screen);
            show::PaintVideoFrame(painter, size_, layout, pictures.background, QImage());
        }
        // The video's sound plays for the frame's time, also when its pictures have no room.
        std::optional<VideoPictures> video;
        if (!frame.video.empty()) {
            mixer_.Add(frame.video, SampleOfPicture(frame.first_picture, plan_.settings.fps),
                       SampleOfPicture(frame.first_picture + frame.pictures, plan_.settings.fps));
            if (!layout.video.isEmpty()) video.emplace(frame.video, layout.video.size(), callbacks_.cancelled);
        }
        GstBuffer* last = nullptr;
        bool ok = true;
        for (std::int64_t p = 0; p < frame.pictures && ok; ++p) {
            bool changed = false;
            const QImage* picture = nullptr;
            if (video) picture = &video->At(static_cast<std::int64_t>(PictureTime(p, plan_.settings.fps)), changed);
            if (changed || !last) {
                if (picture && !picture->isNull()) {
                    QPainter painter(&screen);
                    show::PaintVideoPicture(painter, layout, *picture);
                }
                if (last) gst_buffer_unref(last);
                last = converter_.Convert(screen);
            }
            ok = Push(gst_buffer_copy(last), frame.first_picture + p, frame.number, p == 0);
        }
        if (last) gst_buffer_unref(last);
        return ok;
    }

    const ExportPlan& plan_;
    const ExportCallbacks& callbacks_;
    std::string target_;
    QSize size_;
    ScreenMeasure screen_;
    PictureConverter converter_;
    Mp4Writer writer_;
    SoundMixer mixer_;
    QImage last_drawn_;  // the screen of the last drawn frame
    std::vector<float> sound_;
    std::int64_t sound_at_ = 0;
};

}  // namespace

ExportResult ExportVideo(const ExportPlan& plan, const std::string& target_path, const ExportCallbacks& callbacks) {
    if (!plan.missing.empty())
        return Failed(ExportFailure::MissingMedia,
                      "These files of the story are missing:\n" + DescribeMissing(plan.missing));
    if (plan.total_pictures <= 0)
        return Failed(ExportFailure::MissingMedia, "The story's frames have no time to show.");
    if (const Outcome init = InitGStreamer(); !init)
        return Failed(ExportFailure::Encoding, "GStreamer cannot start: " + init.message() + ".");
    const std::vector<MissingMedia> unreadable = UnreadableMedia(plan, callbacks.cancelled);
    if (callbacks.cancelled && callbacks.cancelled())
        return {ExportOutcome::Cancelled, ExportFailure::None, "The export was cancelled."};
    if (!unreadable.empty()) return Failed(ExportFailure::MissingMedia, UnreadableText(unreadable));
    Exporter exporter(plan, callbacks);
    return exporter.Run(target_path);
}

}  // namespace lorvane::video_export
