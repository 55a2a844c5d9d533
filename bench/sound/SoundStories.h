// The stories the sound measurements play, laid out for proofplay (an install
// folder with its test folder) or autorun (a disc folder with the runtime
// folder beside it), and one played run of a story against a SoundSession:
// the player's trace with its times and the recording of what it played.
#pragma once

#include <string>
#include <vector>

#include "SoundMeasure.h"

namespace lorvane::soundbench {

enum class Player { Proofplay, Autorun };
enum class StoryCase {
    Tones,  // frames of 1 s (four unless told), each with its own 3 s tone (kTonePitches)
    Track,  // four frames of 1 s and one audio track of kBurstPitch bursts at every whole second
    Odd,  // tones of 600 and 1400 Hz round a garbage .wav and a missing .wav, then a 2 s video with a kVideoPitch tone
};

// Whole cycles in a 5 ms window and two window bins apart: no pitch leaks into another's level.
constexpr double kTonePitches[] = {600, 1000, 1400, 1800};
constexpr double kBurstPitch = 1000;
constexpr double kVideoPitch = 2200;
constexpr int kToneCount = 4;
// A frame of Duration 1 shows until the clock's tick after its second: 2 s.
constexpr int kFrameShownMs = 2000;

struct PlayerPrograms {
    std::string proofplay;
    std::string autorun;
    std::string runtime_folder;  // autorun's runtime/, linked beside the disc's autorun
    std::string assets_folder;   // FW.HTML, fwcd.html, end.jpg
};

// Lays out the story in root (a fresh folder) for the player and sets the
// program to start; tone_frames (1 to kToneCount) shortens the Tones story.
// An empty string, or what went wrong.
std::string PrepareStory(const std::string& root, StoryCase story, Player player, const PlayerPrograms& programs,
                         std::string& program, int tone_frames = kToneCount);

struct PlayedRun {
    std::string error;
    bool reached_final = false;
    bool stamped = false;  // the player stamped its own trace lines
    std::vector<TraceLine> lines;
};

// Plays the program once into the session's sink, recording it, until its
// final page (then ends it) or timeout_ms. The trace goes to trace_file.
PlayedRun PlayStory(const SoundSession& session, Recorder& recorder, const std::string& program,
                    const std::string& trace_file, const Environment& more, int timeout_ms);

// The time of the line "frame <n> kind ..." (or the next "sound" line when sound is true), or -1.
double FrameTime(const std::vector<TraceLine>& lines, int frame);
double SoundLineTime(const std::vector<TraceLine>& lines, int frame);

}  // namespace lorvane::soundbench
