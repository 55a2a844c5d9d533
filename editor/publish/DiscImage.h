// The disc image that Prep CD writes beside the burn folder: an ISO 9660 file
// system with Rock Ridge (POSIX names, modes and times, so that `autorun`
// keeps its execute bit) and Joliet (long names for Windows), whose root is
// the burn folder. Made in this process through libisofs; no other program is
// started. Toolkit-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Outcome.h"

namespace lorvane {

// Called while the image is written: bytes of the image written so far and
// its whole size; done never decreases and ends equal to total.
using ImageProgressCallback = std::function<void(std::uint64_t bytes_done, std::uint64_t bytes_total)>;

// The image's volume name for a title: its letters in capitals, its digits,
// and "_" for every run of other characters (the only characters ISO 9660
// allows there), without "_" at either end, at most 32 characters; "LORVANE"
// when nothing of the title is left.
std::string DiscVolumeId(const std::string& title);

// The host path of the image for a story: StoryFolder/<Title>.iso, beside
// the burn folder.
std::string DiscImagePath(const std::string& app_folder, const std::string& title);

// Writes the tree below host_folder (links are written as the files they
// point to) as the root of an image at host_image_file. The image is written
// under a temporary name in the same folder and takes the final name only
// when complete, so that a failure leaves an earlier image there as it was
// and no partial file behind. A failure says why the image could not be written.
Outcome WriteDiscImage(const std::string& host_folder, const std::string& host_image_file, const std::string& volume_id,
                       const ImageProgressCallback& progress);

// The temporary name the image is written under: "<image file>.part".
std::string PartialImagePath(const std::string& host_image_file);

// What the user is told when the image could not be written while the burn
// folder is complete, and when the burn folder is not complete so that no
// image was written.
std::string DiscImageFailedMessage(const std::string& host_image_file, const std::string& reason,
                                   const std::string& host_burn_folder);
std::string DiscImageNotMadeLine(const std::string& host_image_file);

}  // namespace lorvane
