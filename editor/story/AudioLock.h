// The lock of the audio group (the story's audio settings and Estimate
// Frames): while it is on, none of the group's parts can be changed. It
// belongs to the editing session, not to the story: it is not saved, and it
// lasts until it is toggled again or the program ends. Plain data.
#pragma once

#include <vector>

namespace lorvane {

// The parts of the audio group the lock takes hold of, by role.
enum class AudioGroupPart {
    OneTrackOption = 1,  // "One audio track for entire feature"
    PerFrameOption,      // "Select individual audio for each frame"
    TrackPicker,         // Select Feature Audio
    TrackBox,            // the audio track's file name
    FillingFramesBox,    // the frames that fill the clip
    PlannedFramesBox,    // the planned frames
    RunningTimeBox,      // the running time of the planned frames
    EstimateButton,      // Estimate Frames
    FrameSecondsList,    // seconds per frame
    ClipMinutesList,     // the clip's minutes
    ClipSecondsList,     // the clip's seconds
    PlayTrackButton,     // plays the audio track
    FrameDurationLabel,  // "Frame Duration"
    MinutesLabel,        // "Min"
    SecondsLabel,        // "Sec"
};

// The parts the lock disables, every one of them enabled again on unlocking
// (the track's picker and box too, whichever audio option is chosen).
const std::vector<AudioGroupPart>& AudioGroupLockedParts();

// How the audio group is shown with the lock on or off.
struct AudioGroupLockView {
    bool parts_enabled = true;  // each of AudioGroupLockedParts()
    bool lines_shown = true;    // the group's dividing lines
};
AudioGroupLockView AudioGroupUnderLock(bool locked);

}  // namespace lorvane
