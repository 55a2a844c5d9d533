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
#include "ShowRules.h"

namespace lorvane::video_export {

namespace {

bool Names(const std::string& file) { return !show::NamesNoFile(file); }

bool IsFile(const std::string& host_path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(host_path, ec);
}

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
        if (!found.outcome) {
            plan_.missing.push_back({frame, what, {}, name, found.outcome.message()});
            return {};
        }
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

std::int64_t PictureAt(double seconds, int fps) { return std::llround(seconds * fps); }

std::int64_t SampleOfPicture(std::int64_t picture, int fps) {
    // Whole at every rate that divides 48000; rounded to the nearest sample otherwise.
    return (picture * kAudioRate * 2 + fps) / (2 * static_cast<std::int64_t>(fps));
}

ExportPlan PlanExport(const StoryDocument& story, const std::string& story_folder, const ExportSettings& settings) {
    ExportPlan plan;
    plan.settings = settings;
    Planner planner(story_folder, plan);
    const int count = std::clamp<int>(story.FrameCount, 0, kMaxFrames);

    double elapsed = 0;
    for (int n = 1; n <= count; ++n) {
        const FrameRecord& f = story.frame(n);
        PlannedFrame frame;
        frame.number = n;
        frame.kind = f.Kind;
        frame.record = f;
        const double seconds = show::FrameLimitSeconds(f.Duration);
        frame.seconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
        frame.first_picture = PictureAt(elapsed, settings.fps);
        elapsed += frame.seconds;
        frame.pictures = PictureAt(elapsed, settings.fps) - frame.first_picture;

        if (frame.drawn()) {
            // The player draws these from PictureFolder + BackgroundFile and PictureFile.
            if (Names(f.BackgroundFile))
                frame.background = planner.Needed(n, "background", layout::kPictures, f.BackgroundFile);
            if (IsKind(f.Kind, FrameKind::StillImage) && Names(f.PictureFile))
                frame.front = planner.Needed(n, "picture", layout::kPictures, f.PictureFile);
        } else if (IsKind(f.Kind, FrameKind::Video)) {
            // The video page's background is named by the first six characters
            // of BackgroundFile and "1024.jpg"; a Flash movie shows the background alone.
            if (Names(f.BackgroundFile))
                frame.background =
                    planner.Needed(n, "background", layout::kPictures, PagedBackgroundFile(f.BackgroundFile));
            if (Names(f.VideoFile) && !show::IsFlashMovie(f.VideoFile))
                frame.video = planner.Needed(n, "video", layout::kVideos, f.VideoFile);
        }
        // A frame of any other kind has no page: the player's view stays empty.
        plan.frames.push_back(std::move(frame));
    }
    plan.total_pictures = PictureAt(elapsed, settings.fps);
    plan.total_samples = SampleOfPicture(plan.total_pictures, settings.fps);

    // The sounds in the order they start; each is cut where the next begins.
    if (!story.AudioPerFrame && Names(story.FeatureAudioFile))
        plan.sounds.push_back({0, planner.Needed(0, "audio track", layout::kAudio, story.FeatureAudioFile), 0, 0});
    for (const PlannedFrame& frame : plan.frames) {
        const FrameRecord& f = story.frame(frame.number);
        if (!frame.drawn() || f.HasSound != 1 || frame.pictures == 0 || !Names(f.SoundFile)) continue;
        plan.sounds.push_back({frame.number, planner.Needed(frame.number, "sound", layout::kAudio, f.SoundFile),
                               SampleOfPicture(frame.first_picture, settings.fps), 0});
    }
    for (std::size_t i = 0; i < plan.sounds.size(); ++i)
        plan.sounds[i].end_sample = i + 1 < plan.sounds.size() ? plan.sounds[i + 1].start_sample : plan.total_samples;
    // A sound cut before it starts (two at the same picture) plays nothing.
    std::erase_if(plan.sounds, [](const PlannedSound& s) { return s.end_sample <= s.start_sample; });

    bool video_frame = false;
    for (const PlannedFrame& frame : plan.frames)
        if (!frame.video.empty() && frame.pictures > 0) video_frame = true;
    plan.has_audio = !plan.sounds.empty() || video_frame;
    return plan;
}

std::vector<MissingMedia> MediaOf(const ExportPlan& plan) {
    std::vector<MissingMedia> media;
    std::set<std::string> listed;
    const auto add = [&](int frame, const char* what, const std::string& path) {
        if (!path.empty() && listed.insert(path).second) media.push_back({frame, what, path, FileNameOf(path), {}});
    };
    for (const PlannedFrame& frame : plan.frames) {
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
