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

std::string BackgroundStem(std::string_view background_file) {
    // A character of UTF-8 is its first byte and the continuation bytes (10xxxxxx) after it.
    std::size_t end = 0;
    for (int characters = 0; end < background_file.size() && characters < 6; ++characters) {
        ++end;
        while (end < background_file.size() && (static_cast<unsigned char>(background_file[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(background_file.substr(0, end));
}

FrameRecord NewFrame(int frame) {
    FrameRecord record;
    record.Name = "Frame Number " + std::to_string(frame);
    record.BackgroundFile = BackgroundName(frame);
    return record;
}

}  // namespace lorvane
