/*
 * Parses the export's size and rate options, and turns a story plus its show plan into an
 * ExportPlan: frames with their picture ranges and files, and sounds with their sample ranges.
 * PlanExport turns each millisecond time of the show plan into a picture number first, and each
 * sample position from a picture number, so sounds begin and end on picture edges. All file
 * lookups go through one Planner, which records each unusable name in the plan's missing list as
 * it resolves it. MediaOf and DescribeMissing work on a finished plan: the first lists its files
 * once each, the second words missing ones for the user.
 */
#include "ExportPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

#include "Beneath.h"
#include "FolderLayout.h"
#include "Paths.h"
#include "ShowPlan.h"
#include "ShowRules.h"

namespace lorvane::video_export {

namespace {

bool IsFile(const std::string& host_path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(host_path, ec);
}

// Accepts only digits, with an optional leading minus, filling the whole text. A leading plus,
// spaces, trailing letters, an empty string or a value beyond int all give nothing.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

class Planner {
public:
    Planner(const std::string& story_folder, ExportPlan& plan) : folder_(story_folder), plan_(plan) {}

    // A file of the story folder's part folder, found beneath it without
    // regard to letter case; empty when the name is refused.
    std::string Needed(int frame, const char* what, std::string_view subfolder, const std::string& name) {
        const std::string part = ResolvePath(JoinPath(folder_, std::string(subfolder)));
        const BeneathPath found = ResolveBeneath(part, name);
        // A refused name is recorded with no path and with the refusal as its reason. It yields an
        // empty path, so the frame shows nothing in that place.
        if (!found.outcome) {
            plan_.missing.push_back({frame, what, {}, name, found.outcome.message()});
            return {};
        }
        // A name that resolves to no regular file is recorded as missing with its path, yet the
        // path is still returned; the plan carries it while the missing list names it.
        if (!IsFile(found.host_path)) plan_.missing.push_back({frame, what, found.host_path, name, {}});
        return found.host_path;
    }

private:
    std::string folder_;
    ExportPlan& plan_;
};

}  // namespace

std::vector<std::string> OfferedSizes() { return {"1920x1080", "1280x720"}; }

std::optional<ExportSettings> ParseSize(std::string_view text, ExportSettings settings) {
    // The first x or X splits the text, and everything after it must be one whole number, so
    // "12x34x5" fails on its height.
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = WholeNumber(text.substr(0, x));
    const auto height = WholeNumber(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    if (*width < 16 || *height < 16 || *width > 7680 || *height > 4320 || *width % 2 || *height % 2)
        return std::nullopt;
    settings.width = *width;
    settings.height = *height;
    return settings;
}

std::optional<int> ParseFps(std::string_view text) {
    const auto fps = WholeNumber(text);
    if (!fps || *fps < 1 || *fps > 120) return std::nullopt;
    return fps;
}

// Rounds to the nearest picture: 2.5 s at 30 fps is picture 75, and 0.05 s at 25 fps is 1.25,
// which gives picture 1.
std::int64_t PictureAt(double seconds, int fps) { return std::llround(seconds * fps); }

// Adding half the divisor rounds picture × 48000 / fps to the nearest sample, halves up. Picture 1
// at 7 fps gives (96000 + 7) / 14 = 6857, where the exact value is 6857.14; picture 75 at 30 fps
// gives exactly 120000.
std::int64_t SampleOfPicture(std::int64_t picture, int fps) {
    // Whole at every rate that divides 48000; rounded to the nearest sample otherwise.
    return (picture * kAudioRate * 2 + fps) / (2 * static_cast<std::int64_t>(fps));
}

ExportPlan PlanExport(const StoryDocument& story, const std::string& story_folder, const ExportSettings& settings) {
    ExportPlan plan;
    plan.settings = settings;
    Planner planner(story_folder, plan);
    // The players' plan; the video starts with frame 1, and so does the story's track.
    const show::ShowPlan show =
        show::PlanShow(story, show::MeasureOfScreen(settings.width, settings.height), /*track_lead_ms=*/0);
    // Each time becomes a picture number on its own, and a frame's length is the difference of its
    // rounded edges rather than its rounded length. A frame that starts at the millisecond where
    // another ends therefore starts on the very picture where the other stops.
    const auto picture_at_ms = [&](std::int64_t ms) {
        return PictureAt(static_cast<double>(ms) / 1000.0, settings.fps);
    };

    for (const show::ShowFrame& shown : show.frames) {
        const int n = shown.number;
        PlannedFrame frame;
        frame.number = n;
        frame.kind = shown.kind;
        frame.record = story.frame(n);
        frame.seconds = static_cast<double>(shown.end_ms - shown.start_ms) / 1000.0;
        frame.first_picture = picture_at_ms(shown.start_ms);
        frame.pictures = picture_at_ms(shown.end_ms) - frame.first_picture;

        if (!shown.background.empty())
            frame.background = planner.Needed(n, "background", layout::kPictures, shown.background);
        if (!shown.front_picture.empty())
            frame.front = planner.Needed(n, "picture", layout::kPictures, shown.front_picture);
        if (!shown.video.empty()) frame.video = planner.Needed(n, "video", layout::kVideos, shown.video);
        // A frame of a Kind no page stands for names nothing: the player's view stays empty.
        plan.frames.push_back(std::move(frame));
    }
    // The sound's length comes from the rounded picture count, so sound and pictures end together:
    // 300 pictures at 30 fps give 480000 samples.
    plan.total_pictures = picture_at_ms(show.final_page_ms);
    plan.total_samples = SampleOfPicture(plan.total_pictures, settings.fps);

    // The sounds as the show starts them, each cut where the next begins (a
    // sound that names no file is silence that still cuts the one before),
    // the last one by the video's end.
    for (const show::ShowSound& sound : show.sounds) {
        if (sound.file.empty()) continue;
        // A start before zero is moved to the first picture. The start and the cut are each
        // rounded to a picture before they become samples, and an end past the video is cut to
        // total_samples.
        const std::int64_t start =
            SampleOfPicture(picture_at_ms(std::max<std::int64_t>(sound.start_ms, 0)), settings.fps);
        const std::int64_t end =
            sound.cut_ms ? SampleOfPicture(picture_at_ms(*sound.cut_ms), settings.fps) : plan.total_samples;
        const char* what = sound.frame == 0 ? "audio track" : "sound";
        plan.sounds.push_back({sound.frame, planner.Needed(sound.frame, what, layout::kAudio, sound.file), start,
                               std::min(end, plan.total_samples)});
    }
    // A sound cut before it starts (two at the same picture) plays nothing.
    std::erase_if(plan.sounds, [](const PlannedSound& s) { return s.end_sample <= s.start_sample; });

    // A video frame counts only when it shows in at least one picture, so a frame of no pictures
    // does not by itself give the video a sound stream.
    bool video_frame = false;
    for (const PlannedFrame& frame : plan.frames)
        if (!frame.video.empty() && frame.pictures > 0) video_frame = true;
    plan.has_audio = !plan.sounds.empty() || video_frame;
    return plan;
}

std::vector<MissingMedia> MediaOf(const ExportPlan& plan) {
    std::vector<MissingMedia> media;
    // The set keeps the first entry for each host path. Frames are walked before sounds, so a path
    // used by both is listed with its frame's kind.
    std::set<std::string> listed;
    const auto add = [&](int frame, const char* what, const std::string& path) {
        if (!path.empty() && listed.insert(path).second) media.push_back({frame, what, path, FileNameOf(path), {}});
    };
    for (const PlannedFrame& frame : plan.frames) {
        // Frames shown in no picture are skipped; their files are listed only if a later frame or
        // a sound uses them.
        if (frame.pictures == 0) continue;
        add(frame.number, "background", frame.background);
        add(frame.number, "picture", frame.front);
        add(frame.number, "video", frame.video);
    }
    for (const PlannedSound& sound : plan.sounds)
        add(sound.frame, sound.frame == 0 ? "audio track" : "sound", sound.path);
    return media;
}

std::string DescribeMissing(const std::vector<MissingMedia>& missing) {
    std::string text;
    for (const MissingMedia& m : missing) {
        if (!text.empty()) text += '\n';
        // Frame 0 is the story's audio track and is worded without a frame number. A refused name
        // has no path, so its name is quoted as the story gives it.
        text += m.frame == 0 ? std::string("the story's ") : "frame " + std::to_string(m.frame) + ": the ";
        if (m.path.empty()) {
            text += m.what + " \"" + m.name + "\"";
        } else {
            text += m.what + " \"" + FileNameOf(m.path) + "\" (" + m.path + ")";
        }
        if (!m.reason.empty()) text += ": " + m.reason;
    }
    return text;
}

}  // namespace lorvane::video_export
