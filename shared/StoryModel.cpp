#include "StoryModel.h"

#include <cstdio>

namespace lorvane {

namespace {
std::string ThreeDigits(int frame) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03d", frame);
    return buffer;
}
}  // namespace

std::string BackgroundName(int frame) { return "V" + ThreeDigits(frame) + "BG1024.jpg"; }

std::string Background800Name(int frame) { return "V" + ThreeDigits(frame) + "BG800.jpg"; }

FrameRecord NewFrame(int frame) {
    FrameRecord record;
    record.Name = "Frame Number " + std::to_string(frame);
    record.BackgroundFile = BackgroundName(frame);
    return record;
}

}  // namespace lorvane
