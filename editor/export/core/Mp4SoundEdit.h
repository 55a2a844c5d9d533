// The edit of an MP4 file's sound track: which of its samples a player plays.
// An AAC encoder puts priming samples before the sound it was given; the
// track's edit list skips them (media_time), as an MP4 muxer of a whole
// encoder chain writes it, and ends the sound where the pictures end.
#pragma once

#include <cstdint>
#include <string>

#include "Outcome.h"

namespace lorvane::video_export {

// Sets, in place, the one edit of the MP4 file's sound track (its single
// "soun" track) to play `length` samples from sample `skip` on (both at
// `rate` samples a second), and the track's and the movie's durations to
// match. Nothing else in the file changes, nor its size. Fails, saying why,
// when the file cannot be read or written, or has no such track with a
// one-entry edit list ("elst") to change.
Outcome SetSoundEdit(const std::string& host_path, std::int64_t skip, std::int64_t length, int rate);

}  // namespace lorvane::video_export
