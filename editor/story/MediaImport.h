// What the pickers of a frame's media and of the story's sounds offer and
// what they record: the filters and start folders of the open-file dialog,
// the name under which a picked file enters the story, and the size check of
// a front picture. Plain data on the core library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "FolderLayout.h"
#include "Outcome.h"

namespace lorvane {

// The message of a picker used before a story is open.
inline constexpr std::string_view kOpenOrCreateFirst = "Please Open or Create a project first";

// The open-file dialog's title and filters ("description|patterns").
inline constexpr std::string_view kOpenTitle = "Open";
inline constexpr std::string_view kPictureFilter = "All Files (*.jpg)|*.jpg";
// All four video kinds, .mpg and .mpeg both.
inline constexpr std::string_view kVideoFilter =
    "All Files (*.avi; *.swf; *.mpg; *.mpeg; *.wmv)|*.avi; *.swf; *.mpg; *.mpeg; *.wmv";
inline constexpr std::string_view kSoundFilter = "All Files (*.wav)|*.wav";
// The filter of the open-file dialog for a stock library's files: pictures
// for the backgrounds and images, videos, or sounds.
constexpr std::string_view PickerFilter(Library library) {
    switch (library) {
        case Library::Videos: return kVideoFilter;
        case Library::Audio: return kSoundFilter;
        case Library::Backgrounds:
        case Library::Images: break;
    }
    return kPictureFilter;
}

// The name under which a picked file is copied into the story and recorded in
// it: the file's own name when the story file can hold it unchanged, else a
// cleaned name that it can: every character the story file cannot hold (a
// comma, a control character, a character outside Windows-1252, bytes that
// are no UTF-8) becomes "_", and so do "*", "?" and "\\", which the
// programs' paths would take for a pattern or a folder, and '"', "<", ">" and
// "&", which would break the frame pages that name the file; blanks and double quotes at the start are
// dropped, and a name left empty or starting with "." gets a "_" in front.
std::string StoryFileName(std::string_view picked_name);

// A picked file that could not be copied into the story: what (for example
// "background"), the copy's host path, and the problem the copy reported
// (the host path concerned and why).
std::string CopyFailedMessage(const std::string& what, const std::string& host_target, const std::string& problem_path,
                              const std::string& reason);

// ---- the size of a front picture ----

// The story keeps a front picture's natural size in twips in 16-bit fields.
inline constexpr std::int32_t kLargestPictureTwips = 32767;

// Pixels as whole twips (ties to the even number).
std::int32_t PixelsAsTwips(int pixels, double twips_per_pixel);
// The most pixels whose twips still fit the 16-bit fields.
int LargestPicturePixels(double twips_per_pixel);

struct PictureSizeCheck {
    std::int32_t width_twips = 0;
    std::int32_t height_twips = 0;
    Outcome outcome;  // fails with what the user is told when it does not fit
};
// Whether a picture of width x height pixels can be recorded as a front picture
// on a screen with the given twips per pixel.
PictureSizeCheck CheckPictureSize(const std::string& name, int width_pixels, int height_pixels,
                                  double twips_per_pixel_x, double twips_per_pixel_y);

// ---- what a picked file holds ----

// Whether the file at host_path is a wave sound the players can play: a
// RIFF "WAVE" file with a "fmt " chunk of PCM or float samples (1 to 8
// channels, 8 to 32 bits, 1000 to 384000 a second) and a "data" chunk that
// holds samples. Only the header is read. Fails with what is wrong.
Outcome CheckWaveFile(const std::string& host_path);

// What the user is told of a picked file that is not what its name says:
// "The file "<path>" cannot be read as a <what> (<why>).<keeps>".
std::string UnreadableMediaMessage(const std::string& host_path, const std::string& what, const std::string& why,
                                   const std::string& keeps);

}  // namespace lorvane
