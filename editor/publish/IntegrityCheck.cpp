#include "IntegrityCheck.h"

#include <algorithm>
#include <string>

#include "Numbers.h"

namespace lorvane {

namespace {

constexpr double kLongestVideoSeconds = 300;

bool IsMissing(const std::string& name) { return name.empty() || name == "none"; }

// "Frame " and the number with one leading blank: "Frame  3 is ...".
std::string AboutFrame(int frame, const char* ending) { return "Frame  " + std::to_string(frame) + ending; }

}  // namespace

std::int16_t VerifyMemoryIntegrity(const StoryDocument& story, bool one_audio_track_selected, Dialogs& dialogs) {
    std::int16_t result = 0;
    const int frame_count = std::min<int>(story.FrameCount, kMaxFrames);
    for (int n = 1; n <= frame_count; ++n) {
        const FrameRecord& frame = story.frame(n);
        const std::optional<FrameKind> kind = KindOf(frame.Kind);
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
    }
    if (one_audio_track_selected && story.FeatureAudioFile.empty()) {
        dialogs.Message(
            "You have one audio track for the memory but have not selected the file.  Please select your audio file "
            "or turn this option off.");
        result = 1;
    }
    return result;
}

}  // namespace lorvane
