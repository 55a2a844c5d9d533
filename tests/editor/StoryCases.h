// The cases of reading and opening a story, one table per rule, for the
// story editor's tests (StoryEditorStory_test) and the window's
// (Form1Story_test, Form1Open_test).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"

namespace lorvane::testing {

// The story's audio settings as stored, and as the editor holds and shows
// them afterwards (-1: the list selects nothing).
struct ReadConfigurationCase {
    const char* what;
    bool audio_per_frame;
    std::string feature_audio;
    int minutes, seconds, frame_seconds;                    // as stored
    int shown_minutes, shown_seconds, shown_frame_seconds;  // afterwards
};
inline void PrintTo(const ReadConfigurationCase& c, std::ostream* os) { *os << c.what; }

inline const std::vector<ReadConfigurationCase> kReadConfigurations = {
    {"individual audio", true, "", 0, 0, 4, 0, 0, 4},
    {"one audio track", false, "song.wav", 3, 15, 9, 3, 15, 9},
    {"one track, no file yet", false, "", 59, 59, 59, 59, 59, 59},
    {"indexes that select nothing", true, "", -1, 60, 100, -1, -1, -1},
};

// A story opened after one with an end program: whether it runs one, the
// path it stores, and the path shown (an example when it has none).
struct EndProgramCase {
    const char* what;
    bool run_at_end;
    std::string program;
    std::string shown;
};
inline void PrintTo(const EndProgramCase& c, std::ostream* os) { *os << c.what; }

inline const std::vector<EndProgramCase> kEndPrograms = {
    {"with an end program", true, "\\tools\\setup.exe", "\\tools\\setup.exe"},
    {"without one", false, "\\old\\prog.exe", "\\example path\\setup.exe"},
    {"never had one", false, "", "\\example path\\setup.exe"},
};

}  // namespace lorvane::testing
