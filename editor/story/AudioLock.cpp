/*
 * Backs the audio group's lock: a fixed list of the parts the lock disables, the view those parts
 * take with the lock on or off, and the editor's toggle of its session flag.
 */
#include "AudioLock.h"

#include "StoryEditor.h"

namespace lorvane {

const std::vector<AudioGroupPart>& AudioGroupLockedParts() {
    static const std::vector<AudioGroupPart> parts = {
        AudioGroupPart::OneTrackOption,     AudioGroupPart::PerFrameOption,   AudioGroupPart::TrackPicker,
        AudioGroupPart::TrackBox,           AudioGroupPart::FillingFramesBox, AudioGroupPart::PlannedFramesBox,
        AudioGroupPart::RunningTimeBox,     AudioGroupPart::EstimateButton,   AudioGroupPart::FrameSecondsList,
        AudioGroupPart::ClipMinutesList,    AudioGroupPart::ClipSecondsList,  AudioGroupPart::PlayTrackButton,
        AudioGroupPart::FrameDurationLabel, AudioGroupPart::MinutesLabel,     AudioGroupPart::SecondsLabel,
    };
    return parts;
}

// Both fields follow the lock together: locked gives {false, false}, so the parts are disabled and
// the lines hidden; unlocked gives {true, true}.
AudioGroupLockView AudioGroupUnderLock(bool locked) { return {!locked, !locked}; }

Changes StoryEditor::ToggleAudioLock() {
    // Only the flag flips; the returned AudioLock change tells the caller to show the group again
    // under the new state.
    audio_locked_ = !audio_locked_;
    return Changes::AudioLock;
}

}  // namespace lorvane
