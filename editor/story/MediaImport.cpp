#include "MediaImport.h"

#include "Numbers.h"
#include "TextCodec.h"

namespace lorvane {

std::string StoryFileName(std::string_view picked_name) {
    // "*" and "?" would make the copy a pattern, "\\" a folder in the
    // programs' paths, and '"', "<", ">" and "&" would break the frame pages
    // that name the file: a recorded name holds none of them.
    constexpr std::string_view kNotInNames = "*?\\\"<>&";
    const std::string name(picked_name);
    if (FitsStoryFile(name).outcome.ok() && name.find_first_of(kNotInNames) == std::string::npos) return name;

    // Every character that cannot stand inside a story-file text becomes "_".
    std::string cleaned;
    std::string_view rest = picked_name;
    while (!rest.empty()) {
        const std::size_t length = Utf8SequenceLength(rest);
        if (length == 0) {
            cleaned += '_';
            rest.remove_prefix(1);
            continue;
        }
        const std::string character(rest.substr(0, length));
        const bool plain = character.size() > 1 || kNotInNames.find(character) == std::string_view::npos;
        cleaned += plain && FitsStoryFile("_" + character).outcome.ok() ? character : "_";
        rest.remove_prefix(length);
    }
    // A text may not start with a blank or a double quote.
    const std::size_t start = cleaned.find_first_not_of(" \"");
    cleaned.erase(0, start == std::string::npos ? cleaned.size() : start);
    if (cleaned.empty() || cleaned.front() == '.') cleaned.insert(0, "_");
    return cleaned;
}

std::string CopyFailedMessage(const std::string& what, const std::string& host_target, const std::string& problem_path,
                              const std::string& reason) {
    return "The " + what + " could not be copied into the Memory as \"" + host_target + "\" (" + problem_path + ": " +
           reason + ").";
}

std::int32_t PixelsAsTwips(int pixels, double twips_per_pixel) {
    return static_cast<std::int32_t>(RoundHalfEven(pixels * twips_per_pixel));
}

int LargestPicturePixels(double twips_per_pixel) {
    int pixels = static_cast<int>(kLargestPictureTwips / twips_per_pixel) + 1;
    while (pixels > 0 && PixelsAsTwips(pixels, twips_per_pixel) > kLargestPictureTwips) --pixels;
    return pixels;
}

PictureSizeCheck CheckPictureSize(const std::string& name, int width_pixels, int height_pixels,
                                  double twips_per_pixel_x, double twips_per_pixel_y) {
    PictureSizeCheck check;
    check.width_twips = PixelsAsTwips(width_pixels, twips_per_pixel_x);
    check.height_twips = PixelsAsTwips(height_pixels, twips_per_pixel_y);
    if (check.width_twips > kLargestPictureTwips || check.height_twips > kLargestPictureTwips) {
        check.outcome =
            Outcome::Failure("The picture \"" + name + "\" is too large: it is " + std::to_string(width_pixels) +
                             " x " + std::to_string(height_pixels) + " pixels (" + std::to_string(check.width_twips) +
                             " x " + std::to_string(check.height_twips) + " twips). The largest front picture is " +
                             std::to_string(LargestPicturePixels(twips_per_pixel_x)) + " x " +
                             std::to_string(LargestPicturePixels(twips_per_pixel_y)) + " pixels (" +
                             std::to_string(kLargestPictureTwips) +
                             " twips each way) on this screen. The frame keeps its previous picture.");
    }
    return check;
}

}  // namespace lorvane
