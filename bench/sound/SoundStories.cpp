/*
 * Builds the test stories on disk and plays them. PrepareStory writes synthetic WAV files (steady
 * tones, one-second bursts, random bytes), uses ffmpeg to make a background picture and a video
 * clip, copies the player and its assets, and writes the story file. PlayStory starts the trace
 * watcher, then the recorder, then the player, waits for a "final " trace line, and stops them in
 * the reverse order. FrameTime and SoundLineTime read times back from the collected trace lines.
 */
#include "SoundStories.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "EditorFramePages.h"
#include "FramePages.h"
#include "ScriptedServices.h"
#include "StoryFile.h"

namespace lorvane::soundbench {

namespace fs = std::filesystem;

namespace {

constexpr int kWaveRate = 48000;

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lowest byte first; e.g. Little(0x0102, 2) gives the bytes 0x02, 0x01.
std::string Little(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// 16-bit mono PCM at kWaveRate.
std::string Wave(const std::vector<float>& samples) {
    std::string data;
    // Casting through int16_t to uint16_t keeps the two's complement bits of negative samples;
    // e.g. -0.5 becomes -16383, that is 0xC001, written as 0x01, 0xC0.
    for (float s : samples) data += Little(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767)), 2);
    // The RIFF size is the data plus 36, because the 44-byte header minus the 8 bytes of "RIFF"
    // and this size field leaves 36. Mono 16-bit audio gives a byte rate of kWaveRate * 2 and a
    // block align of 2.
    return "RIFF" + Little(36 + data.size(), 4) + "WAVE" + "fmt " + Little(16, 4) + Little(1, 2) + Little(1, 2) +
           Little(kWaveRate, 4) + Little(kWaveRate * 2, 4) + Little(2, 2) + Little(16, 2) + "data" +
           Little(data.size(), 4) + data;
}

// A tone at half of full scale that starts at full strength on its first sample.
std::string Tone(double freq_hz, double seconds) {
    // E.g. 3.0 s gives 144000 samples.
    std::vector<float> samples(static_cast<std::size_t>(seconds * kWaveRate));
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<float>(0.5 * std::sin(2 * M_PI * freq_hz * n / kWaveRate));
    return Wave(samples);
}

// Bursts of 40 ms at every whole second.
std::string Bursts(double freq_hz, double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kWaveRate), 0.0f);
    for (std::size_t n = 0; n < samples.size(); ++n)
        if (n % kWaveRate < kWaveRate / 25)
            samples[n] = static_cast<float>(0.5 * std::sin(2 * M_PI * freq_hz * n / kWaveRate));
    return Wave(samples);
}

std::string Run(const std::vector<std::string>& argv) {
    Child child;
    if (!child.Start(argv, {})) return "cannot start " + argv[0];
    // Polls every 20 ms and gives up after about 120 s. On return the Child destructor stops the
    // program. The exit status is never looked at, so callers check that the expected output file
    // exists.
    for (int waited = 0; child.Running(); waited += 20) {
        if (waited > 120'000) return argv[0] + " did not finish";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

}  // namespace

std::string PrepareStory(const std::string& root, StoryCase which, Player player, const PlayerPrograms& programs,
                         std::string& program, int tone_frames) {
    // The autorun layout puts everything in a "disc" subfolder with the media in "lorvane". The
    // proofplay layout puts its media in "DigitalStoriesTest" directly under root.
    const bool disc = player == Player::Autorun;
    const fs::path folder = disc ? fs::path(root) / "disc" : fs::path(root);
    const fs::path media = disc ? folder / "lorvane" : folder / "DigitalStoriesTest";
    fs::create_directories(media);
    std::error_code ec;
    program = (folder / (disc ? "autorun" : "proofplay")).string();
    fs::copy_file(disc ? programs.autorun : programs.proofplay, program, fs::copy_options::overwrite_existing, ec);
    if (ec) return "cannot copy the player to " + program + ": " + ec.message();
    if (disc) {
        fs::create_directory_symlink(programs.runtime_folder, folder / "runtime", ec);
        fs::copy_file(fs::path(programs.assets_folder) / "fwcd.html", folder / "fw.html", ec);
    } else {
        fs::copy_file(fs::path(programs.assets_folder) / "FW.HTML", media / "FW.HTML", ec);
        fs::copy_file(fs::path(programs.assets_folder) / "end.jpg", media / "end.jpg", ec);
    }
    const fs::path background = fs::path(root) / "background.jpg";
    // One 1024x768 frame of a solid colour from the lavfi color source.
    if (std::string error = Run({"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                 "color=c=0x306090:s=1024x768:d=1", "-frames:v", "1", background.string()});
        !error.empty())
        return error;
    if (!fs::exists(background)) return "ffmpeg made no picture " + background.string();

    StoryDocument story;
    // Clamping keeps kTonePitches[n - 1] in range; e.g. 7 becomes 4 and 0 becomes 1.
    tone_frames = std::clamp(tone_frames, 1, kToneCount);
    // Odd has five frames: four sound frames plus the video frame.
    story.FrameCount = which == StoryCase::Odd ? 5 : which == StoryCase::Tones ? tone_frames : 4;
    for (int n = 1; n <= story.FrameCount; ++n) {
        story.frame(n) = NewFrame(n);
        story.frame(n).Duration = "1";
        // Every frame gets its own copy of the same background.
        fs::copy_file(background, media / BackgroundName(n), fs::copy_options::overwrite_existing, ec);
    }
    auto sound = [&](int n, const std::string& name) {
        story.frame(n).HasSound = 1;
        story.frame(n).SoundFile = name;
    };
    switch (which) {
        case StoryCase::Tones:
            for (int n = 1; n <= tone_frames; ++n) {
                const std::string name = "Tone" + std::to_string(n) + ".wav";
                // Each tone lasts 3 s, longer than the 2 s a frame stays shown (kFrameShownMs).
                WriteFile(media / name, Tone(kTonePitches[n - 1], 3.0));
                sound(n, name);
            }
            break;
        case StoryCase::Track:
            story.AudioPerFrame = false;
            story.FeatureAudioFile = "Track.wav";
            // One 25 s track serves the whole story instead of a sound per frame.
            WriteFile(media / "Track.wav", Bursts(kBurstPitch, 25.0));
            break;
        case StoryCase::Odd: {
            WriteFile(media / "Tone1.wav", Tone(kTonePitches[0], 3.0));
            // Tone4.wav carries kTonePitches[2], 1400 Hz.
            WriteFile(media / "Tone4.wav", Tone(kTonePitches[2], 3.0));
            // A fixed seed makes the 32000 bytes the same on every run; they have no RIFF header.
            std::mt19937 random(24);
            std::string garbage(32000, '\0');
            for (char& c : garbage) c = static_cast<char>(random());
            WriteFile(media / "Garbage.wav", garbage);
            sound(1, "Tone1.wav");
            sound(2, "Garbage.wav");
            // Missing.wav is never written.
            sound(3, "Missing.wav");
            sound(4, "Tone4.wav");
            const fs::path clip = media / "Clip.avi";
            // Makes a 2 s 320x240 test pattern with a kVideoPitch sine, stored as mpeg4 video with
            // 16-bit PCM audio in an AVI file.
            if (std::string error =
                    Run({"ffmpeg",     "-hide_banner",
                         "-loglevel",  "error",
                         "-nostdin",   "-y",
                         "-f",         "lavfi",
                         "-i",         "testsrc2=s=320x240:r=25:d=2",
                         "-f",         "lavfi",
                         "-i",         "sine=f=" + std::to_string(static_cast<int>(kVideoPitch)) + ":r=48000:d=2",
                         "-map",       "0:v",
                         "-map",       "1:a",
                         "-t",         "2",
                         "-pix_fmt",   "yuv420p",
                         "-c:v",       "mpeg4",
                         "-q:v",       "5",
                         "-c:a",       "pcm_s16le",
                         "-f",         "avi",
                         clip.string()});
                !error.empty())
                return error;
            if (!fs::exists(clip)) return "ffmpeg made no video " + clip.string();
            FrameRecord& video = story.frame(5);
            video.Kind = 1;
            video.VideoFile = "Clip.avi";
            video.VideoWidth = "320";
            video.VideoHeight = "240";
            video.Duration = "2";
            // Only the disc layout gets a page file for frame 5, built for a fixed 1024x768
            // screen.
            if (disc) {
                const FixedScreen screen(96, 1024, 768);
                const Outcome written =
                    WriteFramePage(BuildVideoPage(video, screen), (folder / FramePageName(5)).string());
                if (!written.ok()) return written.message();
            }
            break;
        }
    }
    const StoryFileBytes bytes = WriteStoryFile(story);
    if (!bytes.outcome.ok()) return bytes.outcome.message();
    // The story file sits in the disc folder for autorun and in the media folder for proofplay.
    WriteFile(disc ? folder / "swtp.ini" : media / "swtp.ini", bytes.bytes);
    return {};
}

PlayedRun PlayStory(const SoundSession& session, Recorder& recorder, const std::string& program,
                    const std::string& trace_file, const Environment& more, int timeout_ms) {
    PlayedRun run;
    std::error_code ec;
    // Removing the old trace means the watcher sees only this run's lines; ec absorbs the error
    // when no file exists.
    fs::remove(trace_file, ec);
    TraceWatcher watcher;
    // The watcher and recorder start before the player so that its first lines and sounds are
    // caught.
    if (run.error = watcher.Start(trace_file); !run.error.empty()) return run;
    if (run.error = recorder.Start(session); !run.error.empty()) return run;
    Environment env = session.PlayerEnvironment();
    env.push_back({"LORVANE_PLAYER_TRACE", trace_file});
    // The caller's extra entries come after the session's entries and the trace path.
    env.insert(env.end(), more.begin(), more.end());
    Child player;
    if (!player.Start({program}, env, fs::path(trace_file).parent_path() / "player.log")) {
        run.error = "cannot start " + program;
        return run;
    }
    const double deadline = NowMs() + timeout_ms;
    // Waits until the deadline passes, the player exits, or a "final " line appears.
    while (NowMs() < deadline && player.Running() && !watcher.Has("final "))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run.reached_final = watcher.Has("final ");
    // This is checked before Stop, so it tells an early exit apart from a timeout.
    if (!player.Running() && !run.reached_final) run.error = program + " ended before its final page";
    player.Stop();
    recorder.Stop();
    watcher.Stop();
    run.lines = watcher.Lines();
    // True if any line carries the player's own stamp.
    for (const TraceLine& line : run.lines) run.stamped = run.stamped || line.stamped;
    // A timeout error is set only when no earlier error was recorded.
    if (run.error.empty() && !run.reached_final) run.error = program + " did not reach its final page in time";
    return run;
}

double FrameTime(const std::vector<TraceLine>& lines, int frame) {
    // The trailing space keeps "frame 1 " from matching "frame 12".
    const TraceLine* line = FindLine(lines, "frame " + std::to_string(frame) + " ");
    return line ? line->time_ms : -1;
}

double SoundLineTime(const std::vector<TraceLine>& lines, int frame) {
    // The sound starts just before its frame's line: the last "sound" line before it.
    double time = -1;
    for (const TraceLine& line : lines) {
        // Each other frame line resets the time, so only a sound line between the previous frame
        // line and this frame's line counts. E.g. with "frame 1", "sound a", "frame 2", frame 2
        // gives the time of "sound a" and frame 1 gives -1.
        if (line.text.rfind("frame " + std::to_string(frame) + " ", 0) == 0) return time;
        if (line.text.rfind("frame ", 0) == 0) time = -1;
        if (line.text.rfind("sound ", 0) == 0) time = line.time_ms;
    }
    // Also -1 when this frame's line never appears.
    return -1;
}

}  // namespace lorvane::soundbench
