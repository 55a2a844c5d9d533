/*
 * Turns a picked media file into what the story records, and checks the file before it is used. It
 * builds a name the story file and the frame pages can hold, compares a front picture's size in
 * twips with the 16-bit limit, and judges from the header alone whether a file is a playable RIFF
 * wave. The other functions only assemble the texts the user is shown. Nothing here keeps state:
 * StoryFileName leans on FitsStoryFile for what a story-file text may hold, and the picture check
 * uses the twips per pixel that the caller passes in.
 */
#include "MediaImport.h"

#include <cstdint>
#include <fstream>

#include "Numbers.h"
#include "TextCodec.h"

namespace lorvane {

std::string StoryFileName(std::string_view picked_name) {
    // "*" and "?" would make the copy a pattern, "\\" a folder in the
    // programs' paths, and '"', "<", ">" and "&" would break the frame pages
    // that name the file: a recorded name holds none of them.
    constexpr std::string_view kNotInNames = "*?\\\"<>&";
    const std::string name(picked_name);
    // A name that already fits and holds none of the excluded characters is kept byte for byte, so
    // such a pick is recorded under its own name.
    if (FitsStoryFile(name).outcome.ok() && name.find_first_of(kNotInNames) == std::string::npos) return name;

    // Every character that cannot stand inside a story-file text becomes "_".
    std::string cleaned;
    std::string_view rest = picked_name;
    while (!rest.empty()) {
        // A length of 0 marks a byte that starts no valid UTF-8 sequence: only that one byte
        // becomes "_", and the scan resumes at the next byte.
        const std::size_t length = Utf8SequenceLength(rest);
        if (length == 0) {
            cleaned += '_';
            rest.remove_prefix(1);
            continue;
        }
        const std::string character(rest.substr(0, length));
        // Every excluded character is a single byte, so a multibyte character is judged only by
        // FitsStoryFile. The "_" in front tests the character as it would stand inside a text
        // rather than at its start. For example, "a*b.jpg" becomes "a_b.jpg".
        const bool plain = character.size() > 1 || kNotInNames.find(character) == std::string_view::npos;
        cleaned += plain && FitsStoryFile("_" + character).outcome.ok() ? character : "_";
        rest.remove_prefix(length);
    }
    // A text may not start with a blank or a double quote.
    const std::size_t start = cleaned.find_first_not_of(" \"");
    // Erases the leading run of blanks and double quotes; if nothing else is left, the whole text
    // is erased.
    cleaned.erase(0, start == std::string::npos ? cleaned.size() : start);
    // The "_" in front keeps the result non-empty and stops it starting with a dot: ".hidden.jpg"
    // gives "_.hidden.jpg".
    if (cleaned.empty() || cleaned.front() == '.') cleaned.insert(0, "_");
    return cleaned;
}

std::string CopyFailedMessage(const std::string& what, const std::string& host_target, const std::string& problem_path,
                              const std::string& reason) {
    return "The " + what + " could not be copied into the Memory as \"" + host_target + "\" (" + problem_path + ": " +
           reason + ").";
}

std::int32_t PixelsAsTwips(int pixels, double twips_per_pixel) {
    // Ties go to the even number: at 1.5 twips per pixel, 3 pixels (4.5 twips) give 4, and 5
    // pixels (7.5 twips) give 8.
    return static_cast<std::int32_t>(RoundHalfEven(pixels * twips_per_pixel));
}

int LargestPicturePixels(double twips_per_pixel) {
    // Starts one above the truncated quotient and steps down, because rounding can let one more
    // pixel still fit. At 15 twips per pixel, 32767 / 15 truncates to 2184, so 2185 is tried first
    // (32775 twips, too many) and 2184 (32760 twips) is returned.
    int pixels = static_cast<int>(kLargestPictureTwips / twips_per_pixel) + 1;
    while (pixels > 0 && PixelsAsTwips(pixels, twips_per_pixel) > kLargestPictureTwips) --pixels;
    return pixels;
}

PictureSizeCheck CheckPictureSize(const std::string& name, int width_pixels, int height_pixels,
                                  double twips_per_pixel_x, double twips_per_pixel_y) {
    // Both sizes are filled in even when the check fails, and either axis over the limit fails it.
    // The message gives each axis its own largest pixel count, since twips per pixel may differ
    // between x and y.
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

namespace {

std::uint32_t Little32(const unsigned char* bytes) {
    // bytes[3] is widened to 32 bits before its shift, because a byte of 0x80 or more shifted 24
    // places would not fit in int; the three lower shifts stay within int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::uint16_t Little16(const unsigned char* bytes) { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }

}  // namespace

Outcome CheckWaveFile(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    if (!in) return Outcome::Failure("it cannot be opened");
    in.seekg(0, std::ios::end);
    const std::uint64_t size = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    unsigned char riff[12];
    // Only the "RIFF" and "WAVE" tags are checked; the RIFF length field between them is not read.
    // A failed read of a zero-byte file is reported as an empty file.
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff) || std::string(riff, riff + 4) != "RIFF" ||
        std::string(riff + 8, riff + 12) != "WAVE")
        return Outcome::Failure(size == 0 ? "it is empty" : "it is no RIFF wave file");
    bool has_format = false;
    // Chunks follow one another, each padded to an even length.
    for (std::uint64_t at = 12; at + 8 <= size;) {
        unsigned char head[8];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) break;
        const std::string id(head, head + 4);
        const std::uint32_t length = Little32(head + 4);
        if (id == "fmt ") {
            unsigned char format[16];
            // Only the first 16 bytes of a longer format chunk are read, and the step at the end
            // of the loop skips the rest. The offsets are: tag 0, channels 2, rate 4, bits per
            // sample 14.
            if (length < sizeof format || !in.read(reinterpret_cast<char*>(format), sizeof format))
                return Outcome::Failure("its format is cut short");
            const std::uint16_t tag = Little16(format);
            const std::uint16_t channels = Little16(format + 2);
            const std::uint32_t rate = Little32(format + 4);
            const std::uint16_t bits = Little16(format + 14);
            const bool known_tag = tag == 1 || tag == 3 || tag == 0xFFFE;
            // Together these limits leave 8, 16, 24 or 32 bits per sample.
            if (!known_tag || channels < 1 || channels > 8 || rate < 1000 || rate > 384000 || bits < 8 || bits > 32 ||
                bits % 8 != 0)
                return Outcome::Failure("its sound format is not one the players play");
            has_format = true;
        } else if (id == "data") {
            // The first data chunk decides the result. Success needs a format chunk earlier in the
            // walk, a non-zero length, and at least one byte after its header; chunks after it are
            // never read.
            if (!has_format) return Outcome::Failure("its samples come before their format");
            if (length == 0 || at + 8 >= size) return Outcome::Failure("it holds no sound");
            return {};
        }
        // Odd lengths carry one pad byte: a 27-byte chunk at offset 36 puts the next header at 36
        // + 8 + 27 + 1 = 72.
        at += 8 + static_cast<std::uint64_t>(length) + (length & 1);
    }
    return Outcome::Failure(has_format ? "it holds no sound" : "it has no sound format");
}

std::string UnreadableMediaMessage(const std::string& host_path, const std::string& what, const std::string& why,
                                   const std::string& keeps) {
    // keeps follows the closing dot directly, so it must bring its own leading blank.
    return "The file \"" + host_path + "\" cannot be read as a " + what + " (" + why + ")." + keeps;
}

}  // namespace lorvane
