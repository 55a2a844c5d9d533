#include "ShowSound.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace lorvane {

namespace {

// The stream every sound is converted to: 48 kHz, two channels, 16 bits.
constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr std::int64_t kChunkFrames = kRate / 100;  // 10 ms
constexpr const char* kStreamCaps = "audio/x-raw,format=S16LE,rate=48000,channels=2,layout=interleaved";
// How much of a sound is decoded ahead of where it plays.
constexpr std::uint64_t kDecodeAheadNs = 3'000'000'000ULL;

std::int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The sound's threads go before the window's work on a busy machine: the
// feeding thread and every streaming thread of the sound's pipelines (told
// from the thread itself as it begins) run at a raised priority where the
// system allows it.
void RaisePriority() { setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), -10); }

GstBusSyncReply RaiseStreamingThreads(GstBus*, GstMessage* message, gpointer) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_STREAM_STATUS) {
        GstStreamStatusType type;
        GstElement* owner = nullptr;
        gst_message_parse_stream_status(message, &type, &owner);
        if (type == GST_STREAM_STATUS_TYPE_ENTER) RaisePriority();
    }
    return GST_BUS_PASS;
}

void RaiseStreamingThreadsOf(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, RaiseStreamingThreads, nullptr, nullptr);
    gst_object_unref(bus);
}

bool GstReady() {
    static const bool ready = gst_init_check(nullptr, nullptr, nullptr);
    return ready;
}

// One sound: a file decoded by its own pipeline, a few seconds ahead of
// where it plays, into the stream's format.
class Voice {
public:
    explicit Voice(std::string path) : path_(std::move(path)) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path_, ec)) {
            failed_ = "no such file";
            return;
        }
        if (!GstReady()) {
            failed_ = "no media system";
            return;
        }
        GError* error = nullptr;
        const std::string description =
            std::string("filesrc name=file ! decodebin ! audioconvert ! audioresample ! ") + kStreamCaps +
            " ! queue max-size-buffers=0 max-size-bytes=0 max-size-time=" + std::to_string(kDecodeAheadNs) +
            " ! appsink name=sink sync=false max-buffers=4 emit-signals=false";
        pipeline_ = gst_parse_launch(description.c_str(), &error);
        if (error) {
            failed_ = error->message;
            g_error_free(error);
            if (pipeline_) gst_object_unref(pipeline_);
            pipeline_ = nullptr;
            return;
        }
        // The path is a property, never part of the description.
        GstElement* file = gst_bin_get_by_name(GST_BIN(pipeline_), "file");
        g_object_set(file, "location", path_.c_str(), nullptr);
        gst_object_unref(file);
        sink_ = gst_bin_get_by_name(GST_BIN(pipeline_), "sink");
        RaiseStreamingThreadsOf(pipeline_);
        bus_ = gst_element_get_bus(pipeline_);
        if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            failed_ = "the file could not be opened";
    }
    ~Voice() {
        for (GstSample* sample : pending_) gst_sample_unref(sample);
        if (pipeline_) gst_element_set_state(pipeline_, GST_STATE_NULL);
        if (bus_) gst_object_unref(bus_);
        if (sink_) gst_object_unref(sink_);
        if (pipeline_) gst_object_unref(pipeline_);
    }
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    const std::string& path() const { return path_; }
    const std::string& failed() const { return failed_; }
    bool started() const { return started_; }
    // The stream frame the sound is cued for, and whether what became of it
    // was told.
    std::int64_t cue_frame = 0;
    bool told = false;

    // Writes up to `frames` frames of the sound into out; fewer when its
    // decoding has not come so far yet (the rest stays silent) or it ended.
    std::int64_t Read(std::int16_t* out, std::int64_t frames) {
        CheckBus();
        Fill();
        std::int64_t done = 0;
        while (done < frames && failed_.empty() && !pending_.empty()) {
            GstBuffer* buffer = gst_sample_get_buffer(pending_.front());
            GstMapInfo map;
            const bool mapped = buffer && gst_buffer_map(buffer, &map, GST_MAP_READ);
            const std::size_t size = mapped ? map.size : 0;
            const std::int64_t left = static_cast<std::int64_t>(size - std::min(offset_, size)) / (kChannels * 2);
            const std::int64_t n = std::min(left, frames - done);
            if (n > 0)
                std::memcpy(out + done * kChannels, map.data + offset_, static_cast<std::size_t>(n) * kChannels * 2);
            if (mapped) gst_buffer_unmap(buffer, &map);
            offset_ += static_cast<std::size_t>(n) * kChannels * 2;
            done += n;
            pending_frames_ -= n;
            if (n == left) {
                gst_sample_unref(pending_.front());
                pending_.pop_front();
                offset_ = 0;
            }
        }
        if (done > 0) started_ = true;
        return done;
    }

private:
    // Takes what the decoder has ready, up to a second ahead of what plays,
    // so that a busy machine may hold its threads back that long unheard.
    void Fill() {
        while (sink_ && pending_frames_ < kRate) {
            GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), 0);
            if (!sample) return;
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            const std::int64_t frames =
                buffer ? static_cast<std::int64_t>(gst_buffer_get_size(buffer)) / (kChannels * 2) : 0;
            if (frames == 0) {
                gst_sample_unref(sample);
                continue;
            }
            pending_.push_back(sample);
            pending_frames_ += frames;
        }
    }
    void CheckBus() {
        if (!bus_ || !failed_.empty()) return;
        if (GstMessage* message = gst_bus_pop_filtered(bus_, GST_MESSAGE_ERROR)) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            failed_ = error ? error->message : "it does not decode";
            if (error) g_error_free(error);
            gst_message_unref(message);
        }
    }

    std::string path_;
    std::string failed_;
    GstElement* pipeline_ = nullptr;
    GstElement* sink_ = nullptr;
    GstBus* bus_ = nullptr;
    std::deque<GstSample*> pending_;  // decoded, not yet played
    std::int64_t pending_frames_ = 0;
    std::size_t offset_ = 0;  // into the first of pending_
    bool started_ = false;
};

}  // namespace

struct ShowSound::Output {
    GstElement* pipeline = nullptr;
    GstElement* source = nullptr;
    std::int64_t base_ns = 0;  // the monotonic time of the stream's first frame
    std::int64_t written = 0;  // frames fed so far

    std::mutex lock;
    std::condition_variable wake;
    bool quit = false;
    std::unique_ptr<Voice> playing;
    std::unique_ptr<Voice> cued;
    std::vector<std::unique_ptr<Voice>> retired;
    std::function<void(const std::string&)> report;
    Tap tap;
    std::thread feeder;

    explicit Output(const std::string& sink) {
        if (!GstReady()) return;
        GError* error = nullptr;
        const std::string description = std::string("appsrc name=source format=time is-live=false caps=") +
                                        kStreamCaps + " ! audioconvert ! audioresample ! " + sink;
        pipeline = gst_parse_launch(description.c_str(), &error);
        if (error) {
            g_error_free(error);
            if (pipeline) gst_object_unref(pipeline);
            pipeline = nullptr;
            return;
        }
        source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
        RaiseStreamingThreadsOf(pipeline);
        // The stream runs on the monotonic clock, the clock of the show's
        // times: a frame with running time r is heard at base_ns + r.
        GstClock* clock = gst_system_clock_obtain();
        g_object_set(clock, "clock-type", GST_CLOCK_TYPE_MONOTONIC, nullptr);
        gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
        gst_object_unref(clock);
        gst_element_set_start_time(pipeline, GST_CLOCK_TIME_NONE);
        base_ns = MonotonicNs();
        gst_element_set_base_time(pipeline, static_cast<GstClockTime>(base_ns));
        written = (kAheadMilliseconds / 4) * kRate / 1000;
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(source);
            gst_object_unref(pipeline);
            source = pipeline = nullptr;
            return;
        }
        feeder = std::thread([this] { Feed(); });
        // The plug-ins a wave sound is decoded with are loaded now, not when
        // the first sound is cued, a moment before it must be heard.
        for (const char* name : {"filesrc", "typefind", "decodebin", "wavparse", "queue", "appsink"})
            if (GstElement* element = gst_element_factory_make(name, nullptr)) gst_object_unref(element);
    }

    ~Output() {
        {
            std::lock_guard<std::mutex> hold(lock);
            quit = true;
        }
        wake.notify_all();
        if (feeder.joinable()) feeder.join();
        playing.reset();
        cued.reset();
        retired.clear();
        if (pipeline) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(source);
            gst_object_unref(pipeline);
        }
    }

    std::int64_t FrameAt(std::int64_t at_ms) const {
        const std::int64_t ns = at_ms * 1'000'000 - base_ns;
        return ns <= 0 ? 0 : ns / 1000 * kRate / 1'000'000;
    }

    void Report(const std::string& line) {
        if (report) report(line);
    }

    // Under the lock: the next 10 ms of the stream. A cued sound due in it
    // ends the one playing at its frame and plays from there on.
    void Mix(std::int16_t* out) {
        std::int64_t at = 0;
        if (cued && cued->cue_frame < written + kChunkFrames) {
            at = std::clamp<std::int64_t>(cued->cue_frame - written, 0, kChunkFrames);
            if (playing) playing->Read(out, at);
            if (playing) retired.push_back(std::move(playing));
            playing = std::move(cued);
        }
        if (!playing) return;
        const bool had_started = playing->started();
        const std::int64_t got = playing->Read(out + at * kChannels, kChunkFrames - at);
        if (playing->told) return;
        if (!playing->failed().empty()) {
            playing->told = true;
            Report("sound silent " + playing->path() + ": " + playing->failed());
        } else if (!had_started && got > 0) {
            const std::int64_t first = written + at;  // its first frame's place in the stream
            playing->told = true;
            Report("sound heard " + playing->path() + ": " +
                   std::to_string((first - playing->cue_frame) * 1000 / kRate) + " ms after its time");
        }
    }

    void Feed() {
        RaisePriority();
        std::vector<std::int16_t> chunk(kChunkFrames * kChannels);
        std::unique_lock<std::mutex> hold(lock);
        while (!quit) {
            const std::int64_t due = FrameAt((MonotonicNs() + kAheadMilliseconds * 1'000'000) / 1'000'000);
            while (written < due && !quit) {
                std::fill(chunk.begin(), chunk.end(), 0);
                Mix(chunk.data());
                if (tap) tap(base_ns + written * 1'000'000'000LL / kRate, chunk.data(), kChunkFrames);
                GstBuffer* buffer = gst_buffer_new_memdup(chunk.data(), chunk.size() * sizeof(std::int16_t));
                GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(static_cast<guint64>(written), GST_SECOND, kRate);
                GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(kChunkFrames, GST_SECOND, kRate);
                written += kChunkFrames;
                hold.unlock();
                gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
                hold.lock();
            }
            std::vector<std::unique_ptr<Voice>> done;
            done.swap(retired);
            hold.unlock();
            done.clear();  // pipelines are stopped outside the lock
            hold.lock();
            wake.wait_for(hold, std::chrono::milliseconds(5), [this] { return quit; });
        }
    }
};

ShowSound::ShowSound(const std::string& sink) : output_(std::make_unique<Output>(sink)) {}

void ShowSound::SetTap(Tap tap) {
    std::lock_guard<std::mutex> hold(output_->lock);
    output_->tap = std::move(tap);
}
ShowSound::~ShowSound() = default;

void ShowSound::SetReport(std::function<void(const std::string&)> report) {
    std::lock_guard<std::mutex> hold(output_->lock);
    output_->report = std::move(report);
}

void ShowSound::Play(const std::string& host_path) { Cue(host_path, 0); }

void ShowSound::Stop() {
    std::lock_guard<std::mutex> hold(output_->lock);
    if (output_->playing) output_->retired.push_back(std::move(output_->playing));
}

void ShowSound::Cue(const std::string& host_path, std::int64_t at_ms) {
    if (!output_->pipeline) return;  // no output: silence
    // Opened here, decoded by its own threads from now on.
    auto voice = std::make_unique<Voice>(host_path);
    voice->cue_frame = output_->FrameAt(at_ms);
    std::lock_guard<std::mutex> hold(output_->lock);
    if (output_->cued) output_->retired.push_back(std::move(output_->cued));
    output_->cued = std::move(voice);
}

void ShowSound::CancelCue() {
    std::lock_guard<std::mutex> hold(output_->lock);
    if (output_->cued) output_->retired.push_back(std::move(output_->cued));
}

}  // namespace lorvane
