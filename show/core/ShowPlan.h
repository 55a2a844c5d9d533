// The show plan of a story: what every renderer shows, and when, as plain
// data that can be printed, compared and written out. Times count from the
// moment frame 1 shows, as the players count them with their one-second
// tick; places are pixels of a screen of a given size. Files are named as
// the story names them: each renderer finds them in its own folders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ScreenLayout.h"
#include "StoryModel.h"

namespace lorvane::show {

struct ShowFrame {
    int number = 0;         // the story's frame number
    std::int16_t kind = 0;  // the frame's Kind
    bool drawn = false;     // IsDrawnKind(kind): painted; otherwise shown as a page
    std::int64_t start_ms = 0;
    std::int64_t end_ms = 0;  // when the next frame or the final page shows
    // Names of the files the frame shows; empty when it shows none.
    std::string background;         // a drawn frame's BackgroundFile; a video page's background (stem + "1024.jpg")
    std::string front_picture;      // a still-image frame's PictureFile
    std::string video;              // a video frame's VideoFile; played from start_ms, cut at end_ms
    bool flash = false;             // the video frame names a Flash movie: its page shows the background alone
    DrawnFramePlaces drawn_places;  // a drawn frame's places
    VideoFramePlaces video_places;  // a page frame's places
    bool operator==(const ShowFrame&) const = default;
};

// A sound the show starts: a frame's own sound, or the story's one audio
// track. A new sound ends the one playing; a sound that names no file starts
// silence (and so still ends the one before it).
struct ShowSound {
    int frame = 0;                       // the frame that starts it; 0 for the story's audio track
    std::string file;                    // empty: silence
    std::int64_t start_ms = 0;           // the track starts before frame 1 by the player's wait
    std::optional<std::int64_t> cut_ms;  // where the next sound ends it; none: it plays to its end
    bool operator==(const ShowSound&) const = default;
};

struct ShowPlan {
    ScreenMeasure screen;
    std::vector<ShowFrame> frames;  // frames 1 to FrameCount, in order
    std::vector<ShowSound> sounds;  // in the order they start
    std::int64_t final_page_ms = 0;
    PixelRect final_page;
    bool operator==(const ShowPlan&) const = default;
};

// The plan of a story on a screen. track_lead_ms is how long the player waits
// after starting the story's audio track before frame 1 shows (5000 ms on a
// disc, 0 in the test player). Each frame stays TicksShown(its limit) ticks.
ShowPlan PlanShow(const StoryDocument& story, const ScreenMeasure& screen, std::int64_t track_lead_ms);

// The plan as text, one line per frame and per sound and one for the final
// page, for tests and for reading.
std::string PrintShowPlan(const ShowPlan& plan);

}  // namespace lorvane::show
