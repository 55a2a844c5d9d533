/*
 * Decodes one file's pictures or sound for the export through GStreamer. The first pull calls
 * Start, which builds uridecodebin → convert → scale or resample → capsfilter → appsink; Wiring,
 * driven by decodebin's signals, decodes only the wanted kind and links the first matching pad.
 * PullSample polls the appsink and notices end of stream, errors, a file without that kind of
 * stream, cancellation and stalls. NextPicture copies each frame into a QImage with its running
 * time, and MixSamples adds gain-scaled interleaved floats into a caller's buffer. Failures keep
 * their first reason in error_ and set ended_; Stop, also called by the destructor, tears
 * everything down.
 */
#include "MediaReader.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string_view>

#include "ExportPlan.h"

namespace lorvane::video_export {

namespace {

// decodebin's answers to autoplug-select.
constexpr int kAutoplugTry = 0;
// This answer exposes the pad undecoded instead of plugging the decoder.
constexpr int kAutoplugExpose = 1;

// How long a reader waits for the next buffer before it gives the file up.
constexpr auto kStallLimit = std::chrono::seconds(30);

// Takes the first error waiting on the pipeline's bus without blocking. It returns that error's
// text, or an empty string when no error is queued, and frees everything it took.
std::string TakeError(GstElement* pipeline) {
    std::string text;
    GstBus* bus = gst_element_get_bus(pipeline);
    if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        text = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        g_free(debug);
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return text;
}

GstElement* Make(const char* factory) { return gst_element_factory_make(factory, nullptr); }

}  // namespace

// GStreamer is initialised once per process through call_once, and every later call returns the
// same stored outcome.
Outcome InitGStreamer() {
    static std::once_flag once;
    static Outcome outcome;
    std::call_once(once, [] {
        GError* e = nullptr;
        if (!gst_init_check(nullptr, nullptr, &e))
            outcome = Outcome::Failure(e ? e->message : "GStreamer cannot be initialised");
        if (e) g_error_free(e);
    });
    return outcome;
}

bool HasElement(const char* factory) {
    if (!InitGStreamer()) return false;
    GstElementFactory* found = gst_element_factory_find(factory);
    if (!found) return false;
    gst_object_unref(found);
    return true;
}

// Reports only the first missing element, with the package named for it.
Outcome CheckElements(std::initializer_list<NeededElement> needed) {
    for (const NeededElement& one : needed)
        if (!HasElement(one.element))
            return Outcome::Failure(std::string("The GStreamer element ") + one.element + " is missing (package " +
                                    one.package + ").");
    return {};
}

// Returns the first AAC encoder installed, in this order of preference, or nullptr when none is.
const char* AacEncoder() {
    for (const char* candidate : {"avenc_aac", "fdkaacenc", "voaacenc"})
        if (HasElement(candidate)) return candidate;
    return nullptr;
}

// An unknown encoder, or a null one, gets no priming.
int AacPriming(const char* encoder) {
    // As measured on each: the onset of a click in the encoded sound against the click's.
    const std::string_view name = encoder ? encoder : "";
    if (name == "avenc_aac") return 1024;
    if (name == "voaacenc") return 1600;
    return 0;
}

// What the decoder's signals need; they come on GStreamer's own threads.
struct MediaReader::Wiring {
    GstElement* pipeline = nullptr;
    GstElement* head = nullptr;  // the first element of the chain to the sink
    MediaReader::Stream stream = MediaReader::Stream::Pictures;
    // Both flags are atomic because the signals set them on streaming threads while PullSample
    // reads them on the reader's thread.
    std::atomic<bool> linked{false};
    std::atomic<bool> no_more_pads{false};

    // The stream's own decoder is used; the other kind's is not: its pads stay
    // undecoded and go nowhere.
    static int OnAutoplugSelect(GstElement*, GstPad*, GstCaps*, GstElementFactory* factory, gpointer data) {
        const auto* self = static_cast<Wiring*>(data);
        const char* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
        // Elements that are not decoders, such as demuxers and parsers, are always plugged so that
        // the streams can be reached.
        if (!klass || !std::strstr(klass, "Decoder")) return kAutoplugTry;
        const bool picture_decoder = std::strstr(klass, "Video") || std::strstr(klass, "Image");
        const bool sound_decoder = std::strstr(klass, "Audio");
        const bool wanted = self->stream == MediaReader::Stream::Pictures ? picture_decoder : sound_decoder;
        return wanted ? kAutoplugTry : kAutoplugExpose;
    }

    static void OnPadAdded(GstElement*, GstPad* pad, gpointer data) {
        auto* self = static_cast<Wiring*>(data);
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (!caps) caps = gst_pad_query_caps(pad, nullptr);
        // A pad without caps gets the name "", so it is never ours and goes to a dropping sink.
        const char* name =
            caps && gst_caps_get_size(caps) > 0 ? gst_structure_get_name(gst_caps_get_structure(caps, 0)) : "";
        const char* wanted = self->stream == MediaReader::Stream::Pictures ? "video/x-raw" : "audio/x-raw";
        const bool ours = std::strcmp(name, wanted) == 0;
        if (caps) gst_caps_unref(caps);
        // exchange lets only the first matching pad link to the chain, even when two pads arrive
        // at the same time.
        if (ours && !self->linked.exchange(true)) {
            GstPad* sink = gst_element_get_static_pad(self->head, "sink");
            gst_pad_link(pad, sink);
            gst_object_unref(sink);
            return;
        }
        // Any other stream (or a second one of ours) ends in a sink that drops it.
        GstElement* drop = Make("fakesink");
        // With sync and async off, the dropping sink neither waits on the clock nor holds up the
        // pipeline's preroll.
        g_object_set(drop, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(self->pipeline), drop);
        // The pipeline is already changing state, so the new sink has to be brought up to the same
        // state by hand.
        gst_element_sync_state_with_parent(drop);
        GstPad* sink = gst_element_get_static_pad(drop, "sink");
        gst_pad_link(pad, sink);
        gst_object_unref(sink);
    }

    static void OnNoMorePads(GstElement*, gpointer data) { static_cast<Wiring*>(data)->no_more_pads = true; }
};

MediaReader::MediaReader(std::string host_path, Stream stream, QSize size, std::function<bool()> cancelled)
    : path_(std::move(host_path)), stream_(stream), size_(size), cancelled_(std::move(cancelled)) {}

MediaReader::~MediaReader() { Stop(); }

// The first reason is the one kept; an empty reason becomes "cannot be read". The reader ends
// either way.
void MediaReader::Fail(const std::string& reason) {
    if (error_.empty()) error_ = reason.empty() ? std::string("cannot be read") : reason;
    ended_ = true;
}

bool MediaReader::Start() {
    // This is set first, so a Start that fails is not tried again by PullSample.
    started_ = true;
    if (const Outcome init = InitGStreamer(); !init) {
        Fail(init.message());
        return false;
    }
    // A picture reader needs a positive size. Otherwise it ends without an error and gives no
    // pictures.
    if (stream_ == Stream::Pictures && (size_.width() <= 0 || size_.height() <= 0)) {
        ended_ = true;
        return false;
    }
    GError* uri_error = nullptr;
    gchar* uri = gst_filename_to_uri(path_.c_str(), &uri_error);
    if (!uri) {
        Fail(uri_error ? uri_error->message : "not a file");
        if (uri_error) g_error_free(uri_error);
        return false;
    }

    pipeline_ = gst_pipeline_new(nullptr);
    GstElement* source = Make("uridecodebin");
    GstElement* convert = Make(stream_ == Stream::Pictures ? "videoconvert" : "audioconvert");
    GstElement* scale = Make(stream_ == Stream::Pictures ? "videoscale" : "audioresample");
    GstElement* filter = Make("capsfilter");
    sink_ = Make("appsink");
    if (!source || !convert || !scale || !filter || !sink_) {
        g_free(uri);
        // Elements made but not yet added to the pipeline are released here.
        for (GstElement* e : {source, convert, scale, filter, sink_})
            if (e) gst_object_unref(e);
        sink_ = nullptr;
        Fail("the GStreamer decoding elements are missing");
        return false;
    }
    g_object_set(source, "uri", uri, nullptr);
    g_free(uri);

    GstCaps* caps = nullptr;
    if (stream_ == Stream::Pictures) {
        // RGB32 in memory; borders keep the video's shape inside the size.
        g_object_set(scale, "add-borders", TRUE, nullptr);
        // BGRx is the byte order QImage's RGB32 keeps in memory on little-endian machines, so
        // NextPicture can wrap each frame without converting it.
        caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, size_.width(),
                                   "height", G_TYPE_INT, size_.height(), "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1,
                                   nullptr);
    } else {
        caps =
            gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout", G_TYPE_STRING, "interleaved",
                                "rate", G_TYPE_INT, kAudioRate, "channels", G_TYPE_INT, kAudioChannels, nullptr);
    }
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // No clock: buffers come as fast as they decode and as the reader takes them.
    g_object_set(sink_, "sync", FALSE, "max-buffers", 8u, "drop", FALSE, nullptr);

    gst_bin_add_many(GST_BIN(pipeline_), source, convert, scale, filter, sink_, nullptr);
    // The source is left unlinked here: its pads appear only while the file is being read, and
    // OnPadAdded links them to head.
    gst_element_link_many(convert, scale, filter, sink_, nullptr);
    // The reader owns wiring_ and hands it to the signals as their data. Stop deletes it only
    // after the pipeline is set to NULL.
    wiring_ = new Wiring;
    wiring_->pipeline = pipeline_;
    wiring_->head = convert;
    wiring_->stream = stream_;
    g_signal_connect(source, "autoplug-select", G_CALLBACK(Wiring::OnAutoplugSelect), wiring_);
    g_signal_connect(source, "pad-added", G_CALLBACK(Wiring::OnPadAdded), wiring_);
    g_signal_connect(source, "no-more-pads", G_CALLBACK(Wiring::OnNoMorePads), wiring_);

    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        Fail(TakeError(pipeline_));
        return false;
    }
    return true;
}

void MediaReader::Stop() {
    if (pipeline_) {
        // The NULL state stops the streaming threads, so no signal can touch wiring_ after it is
        // deleted below.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
        sink_ = nullptr;
    }
    delete wiring_;
    wiring_ = nullptr;
}

// Waits in 100 ms tries, and between tries checks for end of stream, a bus error, a file that has
// no stream of this kind, cancellation, and 30 s without a buffer since this call began.
GstSample* MediaReader::PullSample() {
    if (!started_ && !Start()) return nullptr;
    if (ended_ || !pipeline_) return nullptr;
    const auto began = std::chrono::steady_clock::now();
    for (;;) {
        if (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), 100 * GST_MSECOND)) return sample;
        if (gst_app_sink_is_eos(GST_APP_SINK(sink_))) {
            ended_ = true;
            return nullptr;
        }
        if (const std::string error = TakeError(pipeline_); !error.empty()) {
            Fail(error);
            return nullptr;
        }
        // The decoder has announced all its pads and none matched.
        if (wiring_->no_more_pads && !wiring_->linked) {
            ended_ = true;  // the file has no stream of this kind
            return nullptr;
        }
        if (cancelled_ && cancelled_()) {
            ended_ = true;
            return nullptr;
        }
        if (std::chrono::steady_clock::now() - began > kStallLimit) {
            Fail("decoding stalled");
            return nullptr;
        }
    }
}

namespace {
// A buffer's time from the start of its stream.
std::int64_t RunningTime(GstSample* sample, GstBuffer* buffer) {
    // Returns -1 when the buffer has no PTS. With a time segment it returns the running time,
    // falling back to the PTS when that is invalid; without one it returns the raw PTS.
    const GstSegment* segment = gst_sample_get_segment(sample);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(pts)) return -1;
    if (!segment || segment->format != GST_FORMAT_TIME) return static_cast<std::int64_t>(pts);
    const guint64 running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, pts);
    return GST_CLOCK_TIME_IS_VALID(running) ? static_cast<std::int64_t>(running) : static_cast<std::int64_t>(pts);
}
}  // namespace

std::optional<MediaReader::Picture> MediaReader::NextPicture() {
    if (stream_ != Stream::Pictures) return std::nullopt;
    GstSample* sample = PullSample();
    if (!sample) return std::nullopt;
    std::optional<Picture> picture;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoFrame frame;
    if (buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        const QImage view(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                          GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                          GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
        // The QImage only wraps the mapped buffer, so it is copied before the frame is unmapped
        // and the sample released.
        picture = Picture{view.copy(), RunningTime(sample, buffer)};
        gst_video_frame_unmap(&frame);
    } else {
        Fail("a picture of the video cannot be read");
    }
    gst_sample_unref(sample);
    return picture;
}

// Adds to out rather than overwriting it, so several readers can be mixed into one buffer; out
// must hold frames × kAudioChannels floats. It returns the number of frames filled, which is fewer
// than asked only when the stream ends or fails. pending_ keeps what is left of the last buffer
// for the next call.
std::size_t MediaReader::MixSamples(float* out, std::size_t frames, float gain) {
    if (stream_ != Stream::Sound) return 0;
    std::size_t done = 0;
    while (done < frames) {
        // The held buffer is used up, so the next sample is pulled. If a buffer cannot be mapped,
        // pending_ stays empty and the loop pulls again.
        if (pending_at_ >= pending_.size()) {
            pending_.clear();
            pending_at_ = 0;
            GstSample* sample = PullSample();
            if (!sample) break;
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            GstMapInfo map;
            if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                const auto* data = reinterpret_cast<const float*>(map.data);
                pending_.assign(data, data + map.size / sizeof(float));
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
            continue;
        }
        // Only whole frames are taken; a partial frame left in a buffer is never mixed.
        const std::size_t available = (pending_.size() - pending_at_) / kAudioChannels;
        const std::size_t take = std::min(available, frames - done);
        const float* from = pending_.data() + pending_at_;
        float* to = out + done * kAudioChannels;
        // For example, with gain 0.5 and an out value of 0.2, a decoded 0.4 gives 0.4.
        for (std::size_t i = 0; i < take * kAudioChannels; ++i) to[i] += gain * from[i];
        pending_at_ += take * kAudioChannels;
        done += take;
    }
    return done;
}

}  // namespace lorvane::video_export
