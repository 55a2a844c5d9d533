// The story held in memory: its title, its settings and its table of frames.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FolderLayout.h"  // StoryFolderPath and the other places of a story

namespace lorvane {

// The values of a frame's Kind field. A story file written by other means may
// hold any other 16-bit value; the field itself stays a plain integer.
enum class FrameKind : std::int16_t {
    Background = 0,  // background picture only
    Video = 1,       // a video in front of the background
    StillImage = 2,  // a still picture in front of the background
};

// A Kind field's value as a kind: nothing for a value no kind has.
constexpr std::optional<FrameKind> KindOf(std::int16_t kind) {
    switch (kind) {
        case 0: return FrameKind::Background;
        case 1: return FrameKind::Video;
        case 2: return FrameKind::StillImage;
        default: return std::nullopt;
    }
}
// The Kind field's value of a kind.
constexpr std::int16_t KindValue(FrameKind kind) { return static_cast<std::int16_t>(kind); }
// True when a Kind field holds that kind.
constexpr bool IsKind(std::int16_t kind, FrameKind of) { return KindOf(kind) == of; }

constexpr int kMaxFrames = 100;

// One frame, with its nineteen fields in the order in which the story file
// stores them. The three size/time fields the user types are numeric text.
struct FrameRecord {
    std::int16_t Kind = 0;
    std::string Name;
    std::string VideoFolder = "\\";
    std::string VideoFile = "none";
    std::string VideoWidth = "480";
    std::string VideoHeight = "360";
    std::string Duration = "5";
    std::string Reserved = "6";
    std::string PictureFolder = "\\";
    std::string BackgroundFile;
    std::string PictureFile = "none";
    std::int16_t PictureState = 1;
    std::int16_t PictureScale = 100;
    std::int16_t PictureWidth = 100;
    std::int16_t PictureHeight = 100;
    std::int16_t ItemLeft = 100;
    std::int16_t ItemTop = 100;
    std::int16_t HasSound = 0;
    std::string SoundFile = "nosound";

    bool operator==(const FrameRecord&) const = default;
};

// The background copy name of frame n: "V" + n in three digits + "BG1024.jpg".
std::string BackgroundName(int frame);
// The second background copy that picking a background also writes.
std::string Background800Name(int frame);

// What the players and the editor find a frame's background by: the first six
// characters (not bytes) of its BackgroundFile, all of it when shorter:
// "V001BG" of "V001BG1024.jpg", "Fußbal" of "Fußball.jpg". Every page names
// its background as this stem + "1024.jpg".
std::string BackgroundStem(std::string_view background_file);

// The two files of a background stem: stem + "1024.jpg", the one frames and
// pages name, and stem + "800.jpg", the second copy.
std::string BackgroundFileOfStem(std::string_view stem);
std::string Background800FileOfStem(std::string_view stem);
// The background file the pages name for a frame's BackgroundFile:
// BackgroundFileOfStem(BackgroundStem(background_file)).
std::string PagedBackgroundFile(std::string_view background_file);

// A frame as a new story creates it (frame numbers 1 to 100).
FrameRecord NewFrame(int frame);

struct StoryDocument {
    std::string Title;
    std::int16_t FrameCount = 0;
    bool AudioPerFrame = true;
    std::string FeatureAudioFile;
    std::int16_t ClipMinutesIndex = 0;
    std::int16_t ClipSecondsIndex = 0;
    std::int16_t FrameSecondsIndex = 4;
    bool RunAtEnd = false;
    std::string RunAtEndProgram;
    // Slots 0 to 100; frame n lives in slot n and slot 0 is never used.
    std::array<FrameRecord, kMaxFrames + 1> Frames{};

    FrameRecord& frame(int n) { return Frames.at(static_cast<std::size_t>(n)); }
    const FrameRecord& frame(int n) const { return Frames.at(static_cast<std::size_t>(n)); }

    bool operator==(const StoryDocument&) const = default;
};

}  // namespace lorvane
