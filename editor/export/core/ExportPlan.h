// The plan of a story's video: which frame is shown in which pictures of the
// video, the files each needs from the story folder, and when each sound
// starts and is cut. Plain data, worked out without any toolkit; the export
// pipeline (VideoExport.h) carries it out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ShowRules.h"
#include "StoryModel.h"

namespace lorvane::video_export {

// The video's picture size and rate. The defaults are what the user gets.
struct ExportSettings {
    int width = 1920;
    int height = 1080;
    int fps = 30;
    bool operator==(const ExportSettings&) const = default;
};

// The x264 preset the pictures are encoded with, and the constant-quality
// factor (CRF) of the web page's videos; the video export quantizes its
// pictures at fixed steps instead (see VideoExport.cpp).
inline constexpr const char* kSpeedPreset = "veryfast";
inline constexpr int kQualityFactor = 20;

// The sizes the editor offers, the default first: "1920x1080", "1280x720".
std::vector<std::string> OfferedSizes();

// "1280x720" -> 1280 x 720. Even sizes from 16 x 16 to 7680 x 4320 only (the
// encoder's colour planes are halved); anything else gives nothing.
std::optional<ExportSettings> ParseSize(std::string_view text, ExportSettings settings = {});
// A whole frame rate from 1 to 120.
std::optional<int> ParseFps(std::string_view text);

// The sound's sample rate and channels in the video.
constexpr int kAudioRate = 48000;
constexpr int kAudioChannels = 2;

// What one story frame shows, and in which pictures of the video.
struct PlannedFrame {
    int number = 0;                  // the story's frame number
    std::int16_t kind = 0;           // the frame's Kind: drawn (IsDrawnKind) or shown as a video page
    double seconds = 0;              // how long it shows: whole ticks of the players, as the show plan says
    std::int64_t first_picture = 0;  // the video's picture in which it begins
    std::int64_t pictures = 0;       // how many pictures show it; 0 for a frame of no time
    // Host paths of what it shows; empty when it names nothing.
    std::string background;
    std::string front;   // a still-image frame's picture
    std::string video;   // a video frame's video; never a Flash movie, which nothing here plays
    FrameRecord record;  // the frame as the story holds it: places and sizes
    bool drawn() const { return show::IsDrawnKind(kind); }
};

// A sound of the story: a frame's own wave sound or the story's one audio
// track. It starts with its frame (the track with the first picture) and
// plays until its file ends, until the next sound starts (also one that names
// no file: silence), or until the video ends, whichever comes first: one
// sound at a time, as the show plan has the players play them.
struct PlannedSound {
    int frame = 0;  // the frame whose sound it is; 0 for the story's track
    std::string path;
    std::int64_t start_sample = 0;  // at kAudioRate
    std::int64_t end_sample = 0;
};

// A file the story names that is not in the story folder, or that the
// export cannot use: a name refused (it leads out of its folder, or through
// a link), or a file that does not read as what its name says.
struct MissingMedia {
    int frame = 0;       // 0 for the story's track
    std::string what;    // "background", "picture", "video", "sound", "audio track"
    std::string path;    // the host path looked for; empty for a refused name
    std::string name;    // the name as the story gives it
    std::string reason;  // empty for a missing file; else why it cannot be used
};

struct ExportPlan {
    ExportSettings settings;
    std::vector<PlannedFrame> frames;  // frames 1 to FrameCount, in order
    std::int64_t total_pictures = 0;
    std::int64_t total_samples = 0;  // the sound's length: the video's, at kAudioRate
    std::vector<PlannedSound> sounds;
    // The video has a sound stream: the story has a sound or a video frame
    // (whose video may bring its own).
    bool has_audio = false;
    std::vector<MissingMedia> missing;

    double seconds() const { return settings.fps > 0 ? static_cast<double>(total_pictures) / settings.fps : 0; }
};

// The first picture of a frame that begins `seconds` into the video.
std::int64_t PictureAt(double seconds, int fps);
// The first sound sample of a picture.
std::int64_t SampleOfPicture(std::int64_t picture, int fps);

// The plan of a story whose folder is story_folder (a host path: the folder
// that holds swtpinst, videos and Audio). Each frame begins and ends where the
// show plan (show::PlanShow) has it begin and end in the players, counted from
// frame 1: a frame shows until the first tick after its Duration (a 5 s frame
// 6 s, one of no time 1 s), and its sound starts with it. The files are those
// the show plan names. Each file is looked up beneath its part folder without regard
// to letter case (ResolveBeneath): a name that leads out of it or through a
// link is refused, and counts as missing, as the players take it.
ExportPlan PlanExport(const StoryDocument& story, const std::string& story_folder, const ExportSettings& settings);

// The files a plan shows, each once with the first frame that shows it:
// backgrounds and pictures, videos, sounds and the track ("what" and "path" set).
std::vector<MissingMedia> MediaOf(const ExportPlan& plan);

// One line per file, for the user: `frame 3: the video "clip.avi" (/path)`,
// with ": <reason>" after it when it has one; a refused name:
// `frame 1: the background "..\x.jpg": the name leads out of its folder`.
std::string DescribeMissing(const std::vector<MissingMedia>& missing);

}  // namespace lorvane::video_export
