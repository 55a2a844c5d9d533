// The cases of the front picture's placement rules, one table per rule, for
// the story editor's tests (StoryEditorPlacement_test) and the window's
// (Form1Placement_test).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"

namespace lorvane::testing {

// A picture at the edge of the 16-bit range nudged twice further: it stays.
enum class Direction { Right, Left, Down, Up };
struct NudgeEdgeCase {
    const char* what;
    std::int16_t left, top;
    Direction direction;
    std::int16_t stored_left, stored_top;
};
inline void PrintTo(const NudgeEdgeCase& c, std::ostream* os) { *os << c.what; }

inline const std::vector<NudgeEdgeCase> kNudgeEdges = {
    {"right", 32767, 0, Direction::Right, 32767, 0},
    {"left", -32768, 0, Direction::Left, -32768, 0},
    {"down", 0, 32767, Direction::Down, 0, 32767},
    {"up", 0, -32768, Direction::Up, 0, -32768},
};

// The size read-out of a picture of 125 x 101 pixels at a scale: natural
// width and height, percent, shown width and height (Text5, Text6, Text9,
// Text12, Text13), pixels rounded with ties to even.
struct ReadoutCase {
    const char* what;
    int dpi;
    int percent;
    std::vector<int> boxes;
};
inline void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.what; }

inline const std::vector<ReadoutCase> kReadouts = {
    {"half at 96 dpi", 96, 50, {125, 101, 50, 62, 50}},
    {"half at 120 dpi", 120, 50, {125, 101, 50, 62, 50}},
    {"3 percent at 96 dpi", 96, 3, {125, 101, 3, 4, 3}},
    {"double at 120 dpi", 120, 200, {125, 101, 200, 250, 202}},
};

}  // namespace lorvane::testing
