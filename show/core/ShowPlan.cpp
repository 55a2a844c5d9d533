/*
 * Lays a story out as a timeline: its frames end to end in milliseconds, each with its files and
 * pixel places, plus a list of sounds, each cut where the next one starts. PrintShowPlan renders
 * that plan as text, one line per frame and per sound, then the final page.
 */
#include "ShowPlan.h"

#include <algorithm>
#include <sstream>

#include "ShowRules.h"

namespace lorvane::show {

namespace {

// Names that NamesNoFile flags become empty, which Shown prints as "-".
std::string NamedFile(const std::string& name) { return NamesNoFile(name) ? std::string() : name; }

std::string Shown(const std::string& name) { return name.empty() ? std::string("-") : "\"" + name + "\""; }

std::string Shown(const PixelRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

}  // namespace

ShowPlan PlanShow(const StoryDocument& story, const ScreenMeasure& screen, std::int64_t track_lead_ms) {
    ShowPlan plan;
    plan.screen = screen;
    // A negative FrameCount gives no frames and a final page at 0 ms.
    const int count = std::clamp<int>(story.FrameCount, 0, kMaxFrames);

    // A single track (frame 0) starts track_lead_ms before the first frame: a lead of 500 starts
    // it at -500.
    if (!story.AudioPerFrame) plan.sounds.push_back({0, NamedFile(story.FeatureAudioFile), -track_lead_ms, {}});

    std::int64_t now_ms = 0;
    for (int n = 1; n <= count; ++n) {
        const FrameRecord& f = story.frame(n);
        ShowFrame frame;
        frame.number = n;
        frame.kind = f.Kind;
        frame.drawn = IsDrawnKind(f.Kind);
        frame.start_ms = now_ms;
        // Each frame ends where the next one starts, so there are no gaps.
        now_ms += TicksShown(FrameLimitSeconds(f.Duration)) * kTickMilliseconds;
        frame.end_ms = now_ms;
        if (frame.drawn) {
            frame.background = NamedFile(f.BackgroundFile);
            if (IsKind(f.Kind, FrameKind::StillImage)) frame.front_picture = NamedFile(f.PictureFile);
            frame.drawn_places = PlaceDrawnFrame(f, screen);
            // Only HasSound equal to 1 adds a sound.
            if (f.HasSound == 1) plan.sounds.push_back({n, NamedFile(f.SoundFile), frame.start_ms, {}});
        } else {
            frame.video_places = PlaceVideoFrame(f, screen);
            // Other non-drawn kinds get only the view's places, with no files.
            if (IsKind(f.Kind, FrameKind::Video)) {
                // The video page names its background by the stem of BackgroundFile.
                if (!NamesNoFile(f.BackgroundFile)) frame.background = PagedBackgroundFile(f.BackgroundFile);
                frame.flash = IsFlashMovie(f.VideoFile);
                // A Flash movie leaves video empty.
                if (!frame.flash) frame.video = NamedFile(f.VideoFile);
            }
        }
        plan.frames.push_back(std::move(frame));
    }
    plan.final_page_ms = now_ms;
    plan.final_page = PlaceFinalPage(screen);
    // Sounds are added in ascending start order, so each is cut at the next one's start and the
    // last stays uncut. A track at -500 followed by frame 3's sound at 4000 cuts the track at
    // 4000.
    for (std::size_t i = 0; i + 1 < plan.sounds.size(); ++i) plan.sounds[i].cut_ms = plan.sounds[i + 1].start_ms;
    return plan;
}

std::string PrintShowPlan(const ShowPlan& plan) {
    std::ostringstream out;
    out << "screen " << plan.screen.ScreenWidthPixels << "x" << plan.screen.ScreenHeightPixels << " at "
        << plan.screen.TwipsPerPixelX << " twips a pixel\n";
    for (const ShowFrame& f : plan.frames) {
        out << "frame " << f.number << " kind " << f.kind << " " << f.start_ms << "-" << f.end_ms << " ms";
        if (f.drawn) {
            out << " background " << Shown(f.background) << " at " << Shown(f.drawn_places.background);
            if (IsKind(f.kind, FrameKind::StillImage))
                out << " front " << Shown(f.front_picture) << " at " << Shown(f.drawn_places.front);
        } else {
            out << " page at " << Shown(f.video_places.view) << (f.video_places.centred ? " centred" : "");
            if (IsKind(f.kind, FrameKind::Video)) {
                out << " background " << Shown(f.background);
                // The parentheses keep the ternary's string from binding to the operator<< chain.
                out << (f.flash ? " flash" : " video " + Shown(f.video)) << " at " << Shown(f.video_places.video);
            }
        }
        out << "\n";
    }
    for (const ShowSound& s : plan.sounds) {
        out << (s.frame == 0 ? std::string("track") : "sound of frame " + std::to_string(s.frame)) << " "
            << Shown(s.file) << " from " << s.start_ms << " ms";
        // cut_ms is printed only when set, so the last sound shows no cut.
        if (s.cut_ms) out << " cut at " << *s.cut_ms << " ms";
        out << "\n";
    }
    out << "final page " << plan.final_page_ms << " ms at " << Shown(plan.final_page) << "\n";
    return out.str();
}

}  // namespace lorvane::show
