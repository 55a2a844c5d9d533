/*
 * Checks a story's file names in memory before save and test play, and tells the user of each
 * problem through dialogs. VerifyMemoryIntegrity walks the frames in order and decodes each
 * frame's kind. It checks the name that kind needs, then passes every name the players read to
 * OutsideName. The first frame that fails ends the walk, and its number is returned. Unknown kinds
 * and long videos only produce a notice and the walk goes on. The feature audio name is checked
 * only after every frame has passed.
 */
#include "IntegrityCheck.h"

#include <algorithm>
#include <string>

#include "Numbers.h"
#include "Paths.h"
#include "ShowRules.h"

namespace lorvane {

namespace {

// Five minutes: a Duration of exactly 300 passes, and 301 gets the notice.
constexpr double kLongestVideoSeconds = 300;

// A name missing for the check: one that names no file to every renderer.
bool IsMissing(const std::string& name) { return show::NamesNoFile(name); }

// "Frame " and the number with one leading blank: "Frame  3 is ...".
std::string AboutFrame(int frame, const std::string& ending) { return "Frame  " + std::to_string(frame) + ending; }

// A name as a message shows it: a NUL byte as "\0".
std::string Shown(const std::string& name) {
    // Example: the three bytes a, NUL, b become the four characters a\0b, so the byte stays
    // visible in the message.
    std::string shown;
    for (char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

// The message for the first name of a frame that leads out of the Memory's
// folders (see StaysInFolder), or "" when every name the players would
// read for the frame stays in.
std::string OutsideName(const FrameRecord& frame, int n) {
    // Named holds a reference to the frame's string, which is valid for this whole call. read says
    // whether the players use that name for this frame's kind.
    struct Named {
        bool read;
        const std::string& name;
        const char* what;
    };
    const bool video = IsKind(frame.Kind, FrameKind::Video);
    // The order sets which name is reported first: a video frame with both background and video
    // outside is told about its background.
    const Named names[] = {
        {true, frame.BackgroundFile, "background"},
        {video, frame.VideoFile, "Video"},
        {IsKind(frame.Kind, FrameKind::StillImage), frame.PictureFile, "Front Picture"},
        {!video && frame.HasSound == 1, frame.SoundFile, "sound"},
    };
    // Only names that are read get checked; for example, a video frame's sound name is never
    // looked at.
    for (const Named& named : names)
        if (named.read && !StaysInFolder(named.name))
            return AboutFrame(n, std::string(" names the ") + named.what + " file \"" + Shown(named.name) +
                                     "\", which is outside the Memory's folders.  Please select the file again.");
    return {};
}

}  // namespace

std::int16_t VerifyMemoryIntegrity(const StoryDocument& story, bool one_audio_track_selected, Dialogs& dialogs) {
    std::int16_t result = 0;
    // The count is clamped to kMaxFrames so the walk never asks for a frame beyond what the story
    // holds; a FrameCount of 0 or less skips the loop.
    const int frame_count = std::min<int>(story.FrameCount, kMaxFrames);
    for (int n = 1; n <= frame_count; ++n) {
        const FrameRecord& frame = story.frame(n);
        const std::optional<FrameKind> kind = KindOf(frame.Kind);
        // An unknown kind gets a notice, and continue also skips the outside-name check for that
        // frame.
        if (!kind) {
            dialogs.Message(AboutFrame(n, " is not any type.  Please select one."));
            continue;
        }
        switch (*kind) {
            case FrameKind::Background:
                if (IsMissing(frame.BackgroundFile)) {
                    dialogs.Message(AboutFrame(n, " is missing the background file name"));
                    return static_cast<std::int16_t>(n);
                }
                break;
            case FrameKind::Video:
                if (IsMissing(frame.VideoFile)) {
                    dialogs.Message(AboutFrame(n, " is missing the Video file name"));
                    return static_cast<std::int16_t>(n);
                }
                // LeadingNumber reads the typed field: "400 sec" gives 400, which is over 300, so
                // a notice is shown; the frame is not refused.
                if (LeadingNumber(frame.Duration) > kLongestVideoSeconds)
                    dialogs.Message(AboutFrame(n, " is longer than 5 minutes.  Show this message again?"));
                break;
            case FrameKind::StillImage:
                if (IsMissing(frame.PictureFile)) {
                    dialogs.Message(AboutFrame(n, " is missing the Front Picture file name"));
                    return static_cast<std::int16_t>(n);
                }
                break;
        }
        // This runs after the kind check, so a frame whose needed name is missing is reported as
        // missing, not as outside.
        if (const std::string outside = OutsideName(frame, n); !outside.empty()) {
            dialogs.Message(outside);
            return static_cast<std::int16_t>(n);
        }
    }
    // Reached only when every frame passed. An empty audio name gets the missing message; a
    // non-empty one must stay in the Memory's folders.
    if (one_audio_track_selected && story.FeatureAudioFile.empty()) {
        dialogs.Message(
            "You have one audio track for the memory but have not selected the file.  Please select your audio file "
            "or turn this option off.");
        result = 1;
    } else if (one_audio_track_selected && !StaysInFolder(story.FeatureAudioFile)) {
        dialogs.Message("The audio track's file name \"" + Shown(story.FeatureAudioFile) +
                        "\" is outside the Memory's folders.  Please select your audio file again.");
        result = 1;
    }
    // Here the result is 0 or 1; a frame number comes only from the early returns above.
    return result;
}

}  // namespace lorvane
