// The cases of the story's audio rules, one table per rule, for the story
// editor's tests (StoryEditorAudio_test) and the window's (Form1Audio_test).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"

namespace lorvane::testing {

// Estimate Frames: the clip's length and the seconds a frame shows, chosen by
// the lists' indexes (-1: nothing chosen), and the frames planned; the frames
// that fill the clip and the running time of the planned frames.
struct EstimateCase {
    const char* what;
    int minutes, seconds, frame_seconds_index;
    std::string planned;
    std::string frames, running_time;
};
inline void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.what; }

inline const std::vector<EstimateCase> kEstimates = {
    {"3 minutes at 5 seconds", 3, 0, 4, "36", "36", "03:00"},
    {"100 seconds at 7", 1, 40, 6, "", "14", "00:00"},
    {"59:59 at 1 second", 59, 59, 0, "", "3599", "00:00"},
    {"an empty clip", 0, 0, 4, "10", "0", "00:50"},
    {"12.5 frames at 3 seconds", 0, 0, 2, "12.5", "0", "00:38"},
    {"61 frames at 60 seconds", 0, 0, 59, "61", "0", "01:00"},
    {"1000 frames at 60 seconds", 0, 0, 59, "1000", "0", "40:00"},
    {"a negative count", 0, 30, 4, "-3", "6", "00:00"},
    {"no frame duration chosen", 2, 0, -1, "10", "", "00:00"},
};

// Playing the story's audio track when there is none to play.
struct NoTrackCase {
    const char* what;
    bool one_track;  // one track for the story, not a sound per frame
    std::string track;
};
inline void PrintTo(const NoTrackCase& c, std::ostream* os) { *os << c.what; }

inline const std::vector<NoTrackCase> kNoTracks = {
    {"sound per frame", false, "song.wav"},
    {"one track, none chosen", true, ""},
};

}  // namespace lorvane::testing
