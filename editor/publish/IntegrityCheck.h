// The check that runs before a story is saved and test-played: it looks only
// at the names in memory, never at the disk.
#pragma once

#include <cstdint>

#include "Services.h"
#include "StoryModel.h"

namespace lorvane {

// Walks frames 1 to FrameCount and stops at the first frame that lacks the
// file name its kind needs ("" or exactly "none" count as missing), telling
// the user in a message; returns that frame's number. A video frame longer
// than 300 seconds and a frame of an unknown kind only get a notice. When
// every frame passed and one audio track is selected without a file, says so
// and returns 1. A name the players would read for a frame (its background,
// its video or front picture by its kind, its sound when it has one) that
// leads out of the Memory's folders (see StaysInFolder) counts as missing:
// the check says so and returns that frame's number; an audio track named so
// gives 1. Otherwise returns 0. Every message has an OK button only.
//
// A Duration is read by the leading-number rule of the typed numeric fields
// (the value SAVE would store): "400 sec" counts as 400, a text without a
// leading number as 0.
std::int16_t VerifyMemoryIntegrity(const StoryDocument& story, bool one_audio_track_selected, Dialogs& dialogs);

}  // namespace lorvane
