// The exported sound as a player plays it: each sound heard where the show
// plan starts it, the sound as long as the pictures, and nothing before the
// first picture (an AAC encoder's priming samples are not heard). Each file
// is decoded by ffmpeg and by GStreamer, which both honour an MP4 edit list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include "ExportFixture.h"
#include "ExportPlan.h"
#include "ShowPlan.h"
#include "VideoExport.h"

namespace lorvane::testing {
namespace {

using video_export::ExportOutcome;
using video_export::ExportSettings;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kRate = 48000;           // the exported sound's rate
constexpr double kBurstSeconds = 0.1;  // each tone
constexpr double kOnsetTolerance = 0.010;

// A sound decoded from the file: mono samples at kRate, and the time of the
// first one in the file's timeline.
struct Decoded {
    std::vector<float> samples;
    double first_seconds = -1;
};

// ffmpeg's decoding (which follows the edit list), as the players built on it take the file.
Decoded DecodeWithFfmpeg(const std::filesystem::path& file) {
    Decoded decoded;
    const std::string bytes = Run("ffmpeg -v error -i " + Quoted(file) + " -vn -ac 1 -f f32le -");
    decoded.samples.resize(bytes.size() / sizeof(float));
    std::memcpy(decoded.samples.data(), bytes.data(), decoded.samples.size() * sizeof(float));
    // The time of the first decoded block of samples (the first line).
    const std::string first =
        Run("ffprobe -v error -select_streams a -show_entries frame=pts_time -of csv=p=0 " + Quoted(file));
    if (!first.empty()) decoded.first_seconds = std::atof(first.c_str());
    return decoded;
}

// GStreamer's decoding, as its players take the file (qtdemux follows the
// edit list): the sound by its running time, the time a player plays it at.
Decoded DecodeWithGStreamer(const std::filesystem::path& file) {
    Decoded decoded;
    gst_init(nullptr, nullptr);
    const std::string description =
        "filesrc name=file ! qtdemux name=demux demux.audio_0 ! queue ! decodebin ! audioconvert ! audioresample ! "
        "audio/x-raw,format=F32LE,layout=interleaved,channels=1,rate=" +
        std::to_string(kRate) + " ! appsink name=sink sync=false";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline) {
        ADD_FAILURE() << (error ? error->message : "no pipeline");
        if (error) g_error_free(error);
        return decoded;
    }
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    g_object_set(source, "location", file.c_str(), nullptr);
    gst_object_unref(source);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 20 * GST_SECOND)) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (decoded.first_seconds < 0) {
            const GstSegment* segment = gst_sample_get_segment(sample);
            const guint64 running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
            decoded.first_seconds = static_cast<double>(running) / GST_SECOND;
        }
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto* data = reinterpret_cast<const float*>(map.data);
            decoded.samples.insert(decoded.samples.end(), data, data + map.size / sizeof(float));
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return decoded;
}

// Where a tone that should start at `expected` seconds is first heard: the
// first sample within 0.2 s of it that reaches half the tone's peak.
double OnsetNear(const std::vector<float>& sound, double expected) {
    const auto index = [&](double seconds) {
        return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(0.0, seconds) * kRate), 0, sound.size());
    };
    const std::size_t from = index(expected - 0.2), to = index(expected + 0.2);
    float peak = 0;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(sound[i]));
    if (peak < 0.05f) return -1;
    for (std::size_t i = from; i < to; ++i)
        if (std::abs(sound[i]) >= peak / 2) return static_cast<double>(i) / kRate;
    return -1;
}

// A 16-bit mono wave file: silence with a 1 kHz tone of kBurstSeconds at each
// of `starts` (seconds), starting at full strength.
void WriteBursts(const std::filesystem::path& path, double seconds, const std::vector<double>& starts,
                 int rate = 44100) {
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::int16_t> pcm(samples, 0);
    for (double start : starts)
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kBurstSeconds * rate); ++i) {
            const std::uint32_t at = static_cast<std::uint32_t>(std::llround(start * rate)) + i;
            if (at < samples) pcm[at] = static_cast<std::int16_t>(16000 * std::cos(2 * M_PI * 1000.0 * i / rate));
        }
    std::string bytes;
    const auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bytes += "RIFF";
    put(36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate * 2), 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(samples * 2, 4);
    for (std::int16_t s : pcm) put(static_cast<std::uint16_t>(s), 2);
    WriteBytes(path, bytes);
}

struct Timing {
    const char* name;
    bool track;  // the story's one audio track, else a sound per frame
    int fps;
    int sound_rate;  // the wave files' rate
};

class SoundTiming : public ::testing::TestWithParam<Timing> {
protected:
    TempFolder app;
    TempFolder out;
};

// Three frames of 1, 2 and 1 seconds, each with a short tone that starts
// with it: each tone is heard within 10 ms of where the show plan starts its
// frame, the sound lasts as long as the pictures to within one AAC block
// (1024 samples), and its first sample is at the first picture.
TEST_P(SoundTiming, EachToneStartsWithItsFrameAndTheSoundSpansThePictures) {
    const Timing& timing = GetParam();
    StoryOnDisk story(app.path(), "Timing", 3);
    const char* durations[] = {".5", "1.5", ".7"};  // shown 1 s, 2 s and 1 s
    for (int n = 1; n <= 3; ++n) {
        story.Frame(n).Duration = durations[n - 1];
        story.Background(n, QColor(40 * n, 80, 120));
    }
    const show::ShowPlan show = show::PlanShow(story.story, show::MeasureOfScreen(kWidth, kHeight), 0);
    std::vector<double> starts;
    for (const show::ShowFrame& frame : show.frames) starts.push_back(frame.start_ms / 1000.0);
    if (timing.track) {
        story.story.AudioPerFrame = false;
        story.story.FeatureAudioFile = "Track.wav";
        WriteBursts(story.Sounds("Track.wav"), show.final_page_ms / 1000.0, starts, timing.sound_rate);
    } else {
        for (int n = 1; n <= 3; ++n) {
            story.Frame(n).HasSound = 1;
            story.Frame(n).SoundFile = "Tone" + std::to_string(n) + ".wav";
            WriteBursts(story.Sounds(story.Frame(n).SoundFile), 0.5, {0.0}, timing.sound_rate);
        }
    }
    story.Save();
    ExportSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.fps = timing.fps;
    const std::filesystem::path target = out / "timing.mp4";
    const auto plan = video_export::PlanExport(story.story, story.Folder().string(), settings);
    ASSERT_EQ(video_export::ExportVideo(plan, target.string()).outcome, ExportOutcome::Done);
    const double video_seconds = show.final_page_ms / 1000.0;
    ASSERT_EQ(AllPictures(target, kWidth, kHeight).size(),
              static_cast<std::size_t>(show.final_page_ms * timing.fps / 1000));

    const std::pair<const char*, Decoded> decoders[] = {{"ffmpeg", DecodeWithFfmpeg(target)},
                                                        {"GStreamer", DecodeWithGStreamer(target)}};
    for (const auto& [decoder, sound] : decoders) {
        SCOPED_TRACE(decoder);
        EXPECT_NEAR(sound.first_seconds, 0.0, 0.5 / kRate);
        EXPECT_NEAR(static_cast<double>(sound.samples.size()), video_seconds * kRate, 1024)
            << "samples decoded; the pictures last " << video_seconds << " s";
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const double onset = OnsetNear(sound.samples, starts[i]);
            EXPECT_NEAR(onset, starts[i], kOnsetTolerance)
                << "frame " << i + 1 << "'s tone, due at " << starts[i] << " s, heard at " << onset << " s";
        }
        // Silence between the tones: nothing is heard where none plays.
        const double quiet_from = starts[1] + kBurstSeconds + 0.05;
        for (std::size_t i = static_cast<std::size_t>(quiet_from * kRate);
             i < static_cast<std::size_t>((starts[2] - 0.05) * kRate) && i < sound.samples.size(); ++i)
            ASSERT_LT(std::abs(sound.samples[i]), 0.02f) << "at " << static_cast<double>(i) / kRate << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundTiming,
                         ::testing::Values(Timing{"FrameSounds", false, 25, 44100},
                                           Timing{"FrameSoundsAt48k", false, 30, 48000},
                                           Timing{"AudioTrack", true, 30, 22050}),
                         [](const ::testing::TestParamInfo<Timing>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane::testing
