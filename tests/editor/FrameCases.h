// The cases of a frame's own rules, one table per rule, for the story
// editor's tests (StoryEditorFrames_test) and the window's (Form1Audio_test,
// Form1Frames_test).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "StoryModel.h"

namespace lorvane::testing {

// Text typed into the frame's time (Text3) or video size (Text1, Text2): the
// frame keeps its leading number in its shortest form.
enum class Box { Time, Width, Height };
struct NumericCase {
    const char* what;
    Box box;
    std::string typed;
    std::string stored;
};
inline void PrintTo(const NumericCase& c, std::ostream* os) { *os << c.what << ": \"" << c.typed << "\""; }

inline const std::vector<NumericCase> kNumericTexts = {
    {"time with a unit", Box::Time, "12 s", "12"},
    {"time in minutes and seconds", Box::Time, "3:24", "3"},
    {"time empty", Box::Time, "", "0"},
    {"time with a trailing zero", Box::Time, "7.50", "7.5"},
    {"time below one", Box::Time, "0.5", ".5"},
    {"time after blanks", Box::Time, "  20", "20"},
    {"time without a number", Box::Time, "seconds", "0"},
    {"width with a unit", Box::Width, "640px", "640"},
    {"width with an exponent", Box::Width, "2.5e2", "250"},
    {"height below zero", Box::Height, "-20", "-20"},
    {"height with a zero fraction", Box::Height, "360.0", "360"},
};

// The kind chosen for a frame (Option1 to Option3) and the Kind it stores.
struct KindOptionCase {
    const char* what;
    FrameKind kind;
    const char* option;
    std::int16_t stored;
};
inline void PrintTo(const KindOptionCase& c, std::ostream* os) { *os << c.what; }

inline const std::vector<KindOptionCase> kKindOptions = {
    {"video", FrameKind::Video, "Option1", 1},
    {"still image", FrameKind::StillImage, "Option2", 2},
    {"background only", FrameKind::Background, "Option3", 0},
};

}  // namespace lorvane::testing
