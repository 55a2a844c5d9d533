/*
 * Builds the fixed background file names of a frame and a new frame's defaults, and cuts a
 * background's stem by UTF-8 characters.
 */
#include "StoryModel.h"

#include <cstdio>

namespace lorvane {

namespace {
std::string ThreeDigits(int frame) {
    char buffer[16];
    // Zero-padded to at least three digits: 7 gives "007" and 1000 gives "1000".
    std::snprintf(buffer, sizeof buffer, "%03d", frame);
    return buffer;
}
}  // namespace

// Frame 7 gives "V007BG1024.jpg".
std::string BackgroundName(int frame) { return BackgroundFileOfStem("V" + ThreeDigits(frame) + "BG"); }

std::string Background800Name(int frame) { return Background800FileOfStem("V" + ThreeDigits(frame) + "BG"); }

std::string BackgroundStem(std::string_view background_file) {
    // A character of UTF-8 is its first byte and the continuation bytes (10xxxxxx) after it.
    std::size_t end = 0;
    // Each pass takes one lead byte and the continuation bytes after it. "Fußball.jpg" stops after
    // byte 7, since ß takes two bytes.
    for (int characters = 0; end < background_file.size() && characters < 6; ++characters) {
        ++end;
        while (end < background_file.size() && (static_cast<unsigned char>(background_file[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(background_file.substr(0, end));
}

std::string BackgroundFileOfStem(std::string_view stem) { return std::string(stem) + "1024.jpg"; }

std::string Background800FileOfStem(std::string_view stem) { return std::string(stem) + "800.jpg"; }

std::string PagedBackgroundFile(std::string_view background_file) {
    return BackgroundFileOfStem(BackgroundStem(background_file));
}

// Only Name and BackgroundFile depend on the frame; every other field keeps its default.
FrameRecord NewFrame(int frame) {
    FrameRecord record;
    record.Name = "Frame Number " + std::to_string(frame);
    record.BackgroundFile = BackgroundName(frame);
    return record;
}

}  // namespace lorvane
