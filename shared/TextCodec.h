// The programs' text rules in one place: UTF-8 inside the programs, and
// Windows-1252, the 8-bit code page of the story file and the frame pages,
// converted only at the file boundary; the one UTF-8 decoder; and letter
// case and blanks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Outcome.h"

namespace lorvane {

// ---- UTF-8 ----

// The character whose UTF-8 sequence starts at text[i], and i moved past it.
// Nothing for bytes that are no valid UTF-8: a stray continuation byte, a
// sequence cut short, an overlong form (a character written in more bytes
// than it needs, such as 0xC0 0xAF for "/"), a surrogate (U+D800 to U+DFFF)
// or a number beyond U+10FFFF; i then stands after the bytes looked at.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& i);
// The length of the valid UTF-8 sequence at the start of text; 0 for none.
std::size_t Utf8SequenceLength(std::string_view text);
// The first count characters of a UTF-8 text, all of it when shorter; a byte
// that starts no valid sequence counts as one character.
std::string FirstCharacters(std::string_view text, std::size_t count);

// ---- letter case and blanks (ASCII letters; every other character stays) ----

char LowerAscii(char c);
std::string LowerAscii(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// True when text ends in ending, letter case ignored ("clip.Wmv" ends in "WMV").
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending);
// The text without the blanks (" ") at its start and end.
std::string_view TrimBlanks(std::string_view text);

// ---- Windows-1252 ----

// Every byte has a character (the five unassigned bytes map to C1 controls).
std::string Cp1252ToUtf8(std::string_view bytes);

// Empty optional when the text holds a character Windows-1252 has no byte for
// (or is not valid UTF-8); *bad_character then receives that character.
std::optional<std::string> Utf8ToCp1252(std::string_view text, std::string* bad_character = nullptr);

// Why a text cannot be stored as one story-file item unchanged.
struct TextFit {
    Outcome outcome;        // fails with a sentence for the user, naming the character
    std::string character;  // the offending character, as UTF-8 (empty when it fits)
};

// The one check for every text the user types or picks that goes into the
// story file: no comma, no line break or other control character, no blank
// or double quote at the start, and only characters of Windows-1252.
TextFit FitsStoryFile(std::string_view text);

}  // namespace lorvane
