// Windows-1252, the 8-bit code page of the story file and the frame pages.
// Inside the programs text is UTF-8; it is converted only at the file boundary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

// Every byte has a character (the five unassigned bytes map to C1 controls).
std::string Cp1252ToUtf8(std::string_view bytes);

// Empty optional when the text holds a character Windows-1252 has no byte for
// (or is not valid UTF-8); *bad_character then receives that character.
std::optional<std::string> Utf8ToCp1252(std::string_view text, std::string* bad_character = nullptr);

// Why a text cannot be stored as one story-file item unchanged.
struct TextFit {
    bool fits = true;
    std::string character;  // the offending character, as UTF-8 (empty when it fits)
    std::string reason;     // a sentence for the user, naming the character
};

// The one check for every text the user types or picks that goes into the
// story file: no comma, no line break or other control character, no blank
// or double quote at the start, and only characters of Windows-1252.
TextFit FitsStoryFile(std::string_view text);

}  // namespace lorvane
