/*
 * Turns a video file into an MP4 with H.264 pictures and AAC sound, no larger than 1920 by 1080,
 * for web browsers. ConvertVideoForWeb builds a pipeline of filesrc, decodebin, mp4mux and
 * filesink. Wiring links each stream that decodebin announces, on GStreamer's threads, either to
 * an encoding chain ending at the muxer or to a fakesink. Meanwhile the calling thread polls the
 * bus and reads the failure, position and length that Wiring's callbacks and probe leave in its
 * shared fields. It reports progress and gives up on errors, missing decoders or a stall, and the
 * file written at the TemporaryTarget's path is committed only when no failure was found.
 */
#include "WebVideo.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "ExportPlan.h"
#include "FileOps.h"
#include "MediaReader.h"
#include "Mp4Target.h"

namespace lorvane::video_export {

namespace {

// The largest picture made; WebPictureSizeOf shrinks bigger pictures to fit inside it, keeping
// their shape.
constexpr int kMostWidth = 1920;
constexpr int kMostHeight = 1080;
// Given to the AAC encoder only when that encoder has a bitrate property (see LinkSound).
constexpr int kSoundBitrate = 128000;

// The text without the full stops and blanks at its end.
std::string Bare(std::string text) {
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    // Every trailing stop and blank is taken, so "No file. ." becomes "No file", and Sentence then
    // gives "No file." with a single stop.
    return text;
}

// A full sentence, ending in one full stop.
std::string Sentence(std::string text) { return Bare(std::move(text)) + "."; }

// Every failure message for the user is built here: the quoted source path, then the reason made
// into one sentence.
std::string CannotConvert(const std::string& source, const std::string& why) {
    return "\"" + source + "\" cannot be converted for web browsers. " + Sentence(why);
}

GstElement* Make(const char* factory) { return gst_element_factory_make(factory, nullptr); }

// The pipeline's state, shared with the decoder's signals and the probe,
// which come on GStreamer's own threads.
struct Wiring {
    // Set before the decoder's signals are connected; the chains and the fakesinks are added to
    // this bin.
    GstElement* pipeline = nullptr;
    GstElement* mux = nullptr;
    // Factory name that AacEncoder gave, or null when there is none; a sound stream then fails the
    // conversion instead of being dropped.
    const char* aac = nullptr;
    // Taken with exchange, so that of two video pads arriving on different threads only the first
    // gets the encoder.
    std::atomic<bool> video_linked{false};
    std::atomic<bool> sound_linked{false};
    // Set when decodebin has announced all its streams; only then does the bus loop ask for the
    // length.
    std::atomic<bool> no_more_pads{false};
    std::atomic<std::uint64_t> first_ns{GST_CLOCK_TIME_NONE};  // the first picture's time
    std::atomic<std::uint64_t> position_ns{0};                 // how far the pictures reached from there
    std::atomic<GstPad*> video_in{nullptr};                    // the video chain's first pad (owned), for the length
    std::mutex mutex;
    std::string failure;  // why the pipeline cannot go on; first one kept

    // Failures can come from several threads at once; only the first reason is kept, and later
    // ones are ignored.
    void Fail(const std::string& why) {
        const std::lock_guard lock(mutex);
        if (failure.empty()) failure = why;
    }
    std::string Failure() {
        const std::lock_guard lock(mutex);
        return failure;
    }

    // Adds the elements to the pipeline, links them in a row and to the
    // muxer's pad of the kind, starts them; the first element's sink pad (owned by the caller).
    GstPad* AddChain(const std::vector<GstElement*>& chain, const char* mux_pad) {
        for (GstElement* e : chain) gst_bin_add(GST_BIN(pipeline), e);
        bool linked = true;
        // Linking stops at the first pair that fails; the elements stay in the pipeline either
        // way.
        for (std::size_t i = 0; i + 1 < chain.size() && linked; ++i) linked = gst_element_link(chain[i], chain[i + 1]);
        if (linked) linked = gst_element_link_pads(chain.back(), "src", mux, mux_pad);
        // States are synced from the last element back to the first, so each element is running
        // before the one feeding it starts to push; this also runs after a failed link.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) gst_element_sync_state_with_parent(*it);
        if (!linked) {
            Fail("The conversion pipeline cannot be put together.");
            return nullptr;
        }
        // A new reference: LinkPictures keeps it in video_in, and LinkSound releases it at once.
        return gst_element_get_static_pad(chain.front(), "sink");
    }

    // Runs for each picture entering the video chain and records how far the pictures reached,
    // counted from the first picture's time. Example: a first picture at 1 s, then one at 3 s
    // lasting 40 ms, gives 2.04 s. Pictures stamped before the first one are ignored.
    static GstPadProbeReturn OnPicture(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* self = static_cast<Wiring*>(data);
        if (GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info); buffer && GST_BUFFER_PTS_IS_VALID(buffer)) {
            std::uint64_t first = GST_CLOCK_TIME_NONE;
            // Only the first stamped picture's time is stored; later calls find first_ns already
            // set and leave it.
            self->first_ns.compare_exchange_strong(first, GST_BUFFER_PTS(buffer));
            first = self->first_ns.load();
            if (GST_BUFFER_PTS(buffer) < first) return GST_PAD_PROBE_OK;
            std::uint64_t end = GST_BUFFER_PTS(buffer) - first;
            if (GST_BUFFER_DURATION_IS_VALID(buffer)) end += GST_BUFFER_DURATION(buffer);
            std::uint64_t seen = self->position_ns.load();
            // Raises position_ns to end only when end is larger, retrying when another thread
            // changed it meanwhile, so the position never goes back.
            while (end > seen && !self->position_ns.compare_exchange_weak(seen, end)) {}
        }
        return GST_PAD_PROBE_OK;
    }

    void LinkPictures(GstPad* pad, GstCaps* caps) {
        GstVideoInfo info;
        if (!gst_video_info_from_caps(&info, caps) || info.width <= 0 || info.height <= 0) {
            Fail("Its pictures have no size.");
            return;
        }
        // Example: 640x480 with a pixel ratio of 4:3 shows 853.33 wide, so the chain scales it to
        // 854x480 with square pixels.
        const WebPictureSize size = WebPictureSizeOf(info.width, info.height, info.par_n, info.par_d);
        GstElement* convert = Make("videoconvert");
        GstElement* scale = Make("videoscale");
        GstElement* raw = Make("capsfilter");
        GstElement* encoder = Make("x264enc");
        GstElement* coded = Make("capsfilter");
        GstElement* queue = Make("queue");
        GstCaps* raw_caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT,
                                                size.width, "height", G_TYPE_INT, size.height, "pixel-aspect-ratio",
                                                GST_TYPE_FRACTION, 1, 1, nullptr);
        g_object_set(raw, "caps", raw_caps, nullptr);
        gst_caps_unref(raw_caps);
        GstCaps* coded_caps = gst_caps_from_string("video/x-h264,profile=(string)high");
        g_object_set(coded, "caps", coded_caps, nullptr);
        gst_caps_unref(coded_caps);
        gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", kSpeedPreset);
        // Constant-quality mode: x264enc holds the quantizer as its quality rather than aiming at
        // a bitrate.
        gst_util_set_object_arg(G_OBJECT(encoder), "pass", "qual");
        g_object_set(encoder, "quantizer", static_cast<guint>(kQualityFactor), nullptr);
        // The encoded streams wait here for each other in the muxer; they are small.
        g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time", static_cast<guint64>(0),
                     nullptr);
        GstPad* in = AddChain({convert, scale, raw, encoder, coded, queue}, "video_%u");
        if (!in) return;
        // The probe sits on the chain's first pad, so it sees the decoded pictures' times before
        // scaling and encoding.
        gst_pad_add_probe(in, GST_PAD_PROBE_TYPE_BUFFER, OnPicture, this, nullptr);
        if (gst_pad_link(pad, in) != GST_PAD_LINK_OK) Fail("Its pictures cannot be handed to the encoder.");
        // Stored only after linking, so the bus loop queries the length through a pad already in
        // place; this reference is released after the pipeline stops.
        video_in = in;
    }

    void LinkSound(GstPad* pad) {
        GstElement* convert = Make("audioconvert");
        GstElement* resample = Make("audioresample");
        GstElement* raw = Make("capsfilter");
        GstElement* encoder = Make(aac);
        GstElement* queue = Make("queue");
        // Sound is kept to one or two channels before the encoder.
        GstCaps* raw_caps = gst_caps_from_string("audio/x-raw,channels=(int)[1,2]");
        g_object_set(raw, "caps", raw_caps, nullptr);
        gst_caps_unref(raw_caps);
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(encoder), "bitrate"))
            g_object_set(encoder, "bitrate", kSoundBitrate, nullptr);
        g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time", static_cast<guint64>(0),
                     nullptr);
        GstPad* in = AddChain({convert, resample, raw, encoder, queue}, "audio_%u");
        if (!in) return;
        if (gst_pad_link(pad, in) != GST_PAD_LINK_OK) Fail("Its sound cannot be handed to the encoder.");
        // Unlike the video pad, this pad is not needed later.
        gst_object_unref(in);
    }

    // Streams that are not encoded go to a fakesink that neither syncs to the clock nor waits for
    // preroll, so decodebin can push them away without holding up the others.
    void Drop(GstPad* pad) {
        GstElement* drop = Make("fakesink");
        g_object_set(drop, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(pipeline), drop);
        gst_element_sync_state_with_parent(drop);
        GstPad* sink = gst_element_get_static_pad(drop, "sink");
        gst_pad_link(pad, sink);
        gst_object_unref(sink);
    }

    // The first video stream and the first sound go to the encoders; any
    // other stream is dropped.
    static void OnPadAdded(GstElement*, GstPad* pad, gpointer data) {
        auto* self = static_cast<Wiring*>(data);
        // Fixed caps are used when the pad has them, else the caps it could give; with neither,
        // the name stays empty and the stream is dropped.
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (!caps) caps = gst_pad_query_caps(pad, nullptr);
        const std::string name =
            caps && gst_caps_get_size(caps) > 0 ? gst_structure_get_name(gst_caps_get_structure(caps, 0)) : "";
        if (name == "video/x-raw" && !self->video_linked.exchange(true)) self->LinkPictures(pad, caps);
        else if (name == "audio/x-raw" && !self->sound_linked.load()) {
            // Without an AAC encoder, a file with sound fails rather than losing its sound.
            if (!self->aac) self->Fail(kNoAacEncoder);
            else {
                self->sound_linked = true;
                self->LinkSound(pad);
            }
        } else self->Drop(pad);
        if (caps) gst_caps_unref(caps);
    }

    static void OnNoMorePads(GstElement*, gpointer data) {
        auto* self = static_cast<Wiring*>(data);
        // A file whose streams hold no raw video fails here.
        if (!self->video_linked) self->Fail("It holds no pictures that can be read.");
        self->no_more_pads = true;
    }
};

// The decoders that GStreamer lacks for some stream of the file, as its
// "missing-plugin" messages name them.
void KeepMissing(GstMessage* m, std::vector<std::string>& missing) {
    const GstStructure* s = gst_message_get_structure(m);
    // Element messages of any other kind are ignored.
    if (!s || !gst_structure_has_name(s, "missing-plugin")) return;
    std::string what;
    // The readable name is preferred, with the serialized detail as the fallback; each decoder is
    // listed once.
    if (const gchar* name = gst_structure_get_string(s, "name")) what = name;
    else if (const GValue* detail = gst_structure_get_value(s, "detail")) {
        gchar* text = gst_value_serialize(detail);
        what = text ? text : "";
        g_free(text);
    }
    if (!what.empty() && std::find(missing.begin(), missing.end(), what) == missing.end()) missing.push_back(what);
}

std::string MissingDecoders(const std::vector<std::string>& missing) {
    std::string names;
    // Joins the names with commas, e.g. A and B give "GStreamer has no A, B here ...".
    for (const std::string& one : missing) names += (names.empty() ? "" : ", ") + one;
    return "GStreamer has no " + names +
           " here (the Debian packages gstreamer1.0-libav and gstreamer1.0-plugins-good, -bad and -ugly hold its "
           "decoders)";
}

// What stopped the pipeline, from its error message.
std::string ErrorText(GstMessage* m, const std::string& source, const std::string& target, GstElement* sink) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(m, &error, &debug);
    const std::string text = error && error->message ? error->message : "unknown error";
    const std::string details = debug ? debug : "";
    // An error posted by the filesink is a failure to write the target, not to read the source.
    const bool writing = GST_MESSAGE_SRC(m) == GST_OBJECT(sink);
    const bool unreadable = error && error->domain == GST_STREAM_ERROR;
    if (error) g_error_free(error);
    g_free(debug);
    if (writing) {
        constexpr std::string_view kSystem = "system error: ";
        const auto at = details.find(kSystem);
        // The system's own reason is taken from the debug text after "system error: " when it is
        // present, else the error's message is used.
        return Unwritable(target, at == std::string::npos ? text : details.substr(at + kSystem.size()));
    }
    // Stream-domain errors mean the source's data cannot be decoded.
    if (unreadable) return CannotConvert(source, "It does not read as a video (" + Bare(text) + ")");
    return CannotConvert(source, "The conversion failed: " + text);
}

}  // namespace

// Sizes the picture as it is shown, with the pixel ratio applied, then shrinks it evenly to fit
// 1920x1080 without enlarging it, and rounds each side to an even number between 2 and the limit.
// Example: 2000x1500 with square pixels gives a scale of 0.72 and 1440x1080. A bad pixel ratio
// counts as square, and a bad size gives the default WebPictureSize.
WebPictureSize WebPictureSizeOf(int width, int height, int par_n, int par_d) {
    if (width <= 0 || height <= 0) return {};
    if (par_n <= 0 || par_d <= 0) par_n = par_d = 1;
    const double shown_width = static_cast<double>(width) * par_n / par_d;
    const double shown_height = height;
    const double scale = std::min({1.0, kMostWidth / shown_width, kMostHeight / shown_height});
    const auto even = [](double side, int most) {
        // Even sides suit I420, whose colour planes are half size. Example: 853.33 halves to
        // 426.67, rounds to 427 and gives 854.
        const int rounded = 2 * static_cast<int>(std::lround(side / 2));
        return std::clamp(rounded, 2, most);
    };
    return {even(shown_width * scale, kMostWidth), even(shown_height * scale, kMostHeight)};
}

Outcome ConvertVideoForWeb(const std::string& source, const std::string& target, const WebVideoProgress& progress) {
    // Only a regular file is read: opening a pipe or a device could wait for ever.
    if (!IsRegularFile(source)) return Outcome::Failure(CannotConvert(source, "It is missing, or is no file"));
    if (const Outcome init = InitGStreamer(); !init)
        return Outcome::Failure(CannotConvert(source, "GStreamer cannot start: " + init.message()));
    // Every element the pipeline uses is checked first, each with the package named for it.
    if (Outcome installed = CheckElements({{"filesrc", "libgstreamer1.0-0"},
                                           {"decodebin", "gstreamer1.0-plugins-base"},
                                           {"videoconvert", "gstreamer1.0-plugins-base"},
                                           {"videoscale", "gstreamer1.0-plugins-base"},
                                           {"audioconvert", "gstreamer1.0-plugins-base"},
                                           {"audioresample", "gstreamer1.0-plugins-base"},
                                           {"x264enc", "gstreamer1.0-plugins-ugly"},
                                           {"mp4mux", "gstreamer1.0-plugins-good"}});
        !installed)
        return Outcome::Failure(CannotConvert(source, installed.message()));

    TemporaryTarget file;
    // Made before the pipeline, whose muxer and filesink are given its paths.
    if (Outcome made = file.Make(target); !made) return made;

    Wiring wiring;
    wiring.aac = AacEncoder();
    wiring.pipeline = gst_pipeline_new("web-video");
    GstElement* reader = Make("filesrc");
    GstElement* decoder = Make("decodebin");
    wiring.mux = Make("mp4mux");
    GstElement* sink = Make("filesink");
    gst_bin_add_many(GST_BIN(wiring.pipeline), reader, decoder, wiring.mux, sink, nullptr);
    g_object_set(reader, "location", source.c_str(), nullptr);
    // faststart puts the index at the file's start so that browsers can begin playing before the
    // whole file has loaded; the muxer builds it in the side file.
    g_object_set(wiring.mux, "faststart", TRUE, "faststart-file", file.side_path().c_str(), nullptr);
    g_object_set(sink, "location", file.path().c_str(), nullptr);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(Wiring::OnPadAdded), &wiring);
    g_signal_connect(decoder, "no-more-pads", G_CALLBACK(Wiring::OnNoMorePads), &wiring);
    // decodebin's source pads appear later through pad-added, so only these two fixed links are
    // made here.
    const bool linked = gst_element_link(reader, decoder) && gst_element_link(wiring.mux, sink);

    GstBus* bus = gst_element_get_bus(wiring.pipeline);
    std::string failure;
    std::vector<std::string> missing;
    bool done = false;
    // When the pipeline cannot be linked or started, failure is already set and the loop below
    // does not run.
    if (!linked) failure = CannotConvert(source, "The conversion pipeline cannot be put together");
    else if (gst_element_set_state(wiring.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        failure = CannotConvert(source, "The conversion pipeline cannot start");

    // Runs to the end of the file, watching the bus; gives up when nothing
    // moves for kWebVideoStallSeconds.
    using Clock = std::chrono::steady_clock;
    const auto stall_limit = std::chrono::seconds(kWebVideoStallSeconds);
    auto last_move = Clock::now();
    std::uint64_t last_position = 0;
    std::uint64_t duration = 0;
    while (failure.empty() && !done) {
        // The 100 ms timeout keeps the stall check, the length query and progress running while no
        // messages arrive.
        if (GstMessage* m = gst_bus_timed_pop_filtered(
                bus, 100 * GST_MSECOND,
                static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_ELEMENT))) {
            if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS) done = true;
            else if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ELEMENT) KeepMissing(m, missing);
            else failure = ErrorText(m, source, target, sink);
            gst_message_unref(m);
        }
        // Reasons left by the callbacks on GStreamer's threads are picked up here, unless the bus
        // already gave one.
        if (const std::string why = wiring.Failure(); !why.empty() && failure.empty())
            failure = CannotConvert(source, why);
        const std::uint64_t position = wiring.position_ns.load();
        // The stall clock restarts whenever the probe has moved position_ns.
        if (position != last_position) {
            last_position = position;
            last_move = Clock::now();
        } else if (failure.empty() && !done && Clock::now() - last_move > stall_limit) {
            failure = CannotConvert(source, "The conversion stopped getting further for " +
                                                std::to_string(kWebVideoStallSeconds) + " seconds");
        }
        // The length is asked for only after decodebin has announced all streams and a video chain
        // exists, and again on each pass until a positive length comes back.
        if (GstPad* video_in = wiring.video_in.load(); duration == 0 && wiring.no_more_pads && video_in) {
            gint64 length = 0;
            if (gst_pad_peer_query_duration(video_in, GST_FORMAT_TIME, &length) && length > 0)
                duration = static_cast<std::uint64_t>(length);
        }
        // The position stays within the length; at the end it is the length.
        if (progress && failure.empty()) {
            // At the end both values are the length, or the position reached when the length was
            // never learned; before the end, the total is 0 while the length is unknown.
            if (done) progress(duration ? duration : last_position, duration ? duration : last_position);
            else progress(duration ? std::min(last_position, duration) : last_position, duration);
        }
    }
    // A stream GStreamer has no decoder for would be left out: the copy would
    // lack its sound (or pictures), so it is not made.
    if (!missing.empty() && !failure.starts_with("Cannot write"))
        failure = CannotConvert(source, MissingDecoders(missing));

    // Stopped before anything is released, so the streaming threads no longer run the callbacks
    // that point at wiring on this stack.
    gst_element_set_state(wiring.pipeline, GST_STATE_NULL);
    if (GstPad* video_in = wiring.video_in.load()) gst_object_unref(video_in);
    gst_object_unref(bus);
    gst_object_unref(wiring.pipeline);
    if (!failure.empty()) return Outcome::Failure(failure);
    // Reached only with no failure of any kind.
    return file.Commit();
}

}  // namespace lorvane::video_export
