/*
 * Converts text between the UTF-8 used inside the programs and the Windows-1252 bytes of the
 * files, and checks whether a text may be stored in the story file. DecodeUtf8 is the one decoder.
 * Utf8SequenceLength, FirstCharacters, Utf8ToCp1252 and FitsStoryFile all step through text with
 * it, always starting each step at the index it left behind. ByteToCodePoint and CodePointToByte
 * map between bytes and code points through the 32-entry table for bytes 0x80 to 0x9F. AppendUtf8
 * writes a code point back out as UTF-8.
 */
#include "TextCodec.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace lorvane {

namespace {

// Unicode code points of the bytes 0x80 to 0x9F.
constexpr std::array<char32_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only bytes 0x80 to 0x9F go through the table; every other byte is its own code point.
char32_t ByteToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

// This is the inverse of ByteToCodePoint: the two identity ranges map straight back, and anything
// else needs a linear search of the 32 table entries, so a code point the table does not hold
// yields nothing.
std::optional<unsigned char> CodePointToByte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// The sequence length is chosen by range. For example, 0xE9 is below 0x800, so it becomes
// 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9. No range check is made; callers pass
// decoded or table values.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Separators and blanks are named in words so that a user message stays readable; every other
// character is shown quoted, as UTF-8.
std::string Describe(char32_t cp) {
    switch (cp) {
        case ',': return "a comma";
        case '\r':
        case '\n': return "a line break";
        case '\t': return "a tab";
        case ' ': return "a blank";
        case '"': return "a double quote";
        default: break;
    }
    std::string text = "\"";
    AppendUtf8(text, cp);
    return text + "\"";
}

}  // namespace

// Precondition: i < text.size(), since text[i] is read unchecked. Utf8SequenceLength checks for
// empty text, and the loops check i before calling.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t smallest = 0;  // the smallest character that needs this many bytes
    // The lead byte fixes the length and its payload bits. smallest lets the check after the loop
    // reject overlong forms; for example, E0 80 80 yields 0, which is below 0x800.
    if (lead >= 0xC0 && lead <= 0xDF) length = 2, cp = lead & 0x1F, smallest = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, cp = lead & 0x0F, smallest = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF7) length = 4, cp = lead & 0x07, smallest = 0x10000;
    else {
        // Bytes 0x80 to 0xBF and 0xF8 to 0xFF land here. Consuming one byte keeps each caller's
        // loop moving.
        ++i;  // a continuation byte without a lead, or no lead byte of UTF-8
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // For a cut-off sequence such as "\xE2\x82", i jumps to the end, which ends the caller's
        // loop.
        if (i + k >= text.size()) {
            i = text.size();
            return std::nullopt;
        }
        const auto c = static_cast<unsigned char>(text[i + k]);
        // i stops at the non-continuation byte, so that byte is decoded next as its own start;
        // "\xC3A" gives nothing, then 'A'.
        if ((c & 0xC0) != 0x80) {
            i += k;
            return std::nullopt;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // i moves past the whole sequence even when its value is rejected below, so callers report
    // that span as one bad character. For example, F7 BF BF BF builds 0x1FFFFF, which is beyond
    // 0x10FFFF.
    i += length;
    if (cp < smallest || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
    return cp;
}

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t i = 0;
    // Returns 0 for an invalid sequence even though DecodeUtf8 moved i.
    return DecodeUtf8(text, i) ? i : 0;
}

std::string FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < count; ++characters)
        end += std::max<std::size_t>(1, Utf8SequenceLength(text.substr(end)));
    return std::string(text.substr(0, end));
}

// Only A to Z change, so bytes of multi-byte UTF-8 sequences pass through untouched.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = LowerAscii(c);
    return lower;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    // The size check comes first so that text.size() - ending.size() cannot wrap around.
    return text.size() >= ending.size() && EqualsIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

// Only ' ' is trimmed, not tabs. The result views the caller's storage, which must outlive it.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    // The reserve is only a lower bound, since bytes of 0x80 and above become two or three UTF-8
    // bytes.
    out.reserve(bytes.size());
    for (char c : bytes) AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

// Stops at the first failure and discards what was built. For "a\xFF", *bad_character receives
// "\xFF", the bytes DecodeUtf8 consumed.
std::optional<std::string> Utf8ToCp1252(std::string_view text, std::string* bad_character) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const auto cp = DecodeUtf8(text, i);
        const auto byte = cp ? CodePointToByte(*cp) : std::nullopt;
        if (!byte) {
            if (bad_character) *bad_character = std::string(text.substr(start, i - start));
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

TextFit FitsStoryFile(std::string_view text) {
    // Builds a failing TextFit whose character is cp as UTF-8; for example, refuse(' ', " at its
    // start") gives "The text cannot hold a blank at its start."
    auto refuse = [](char32_t cp, const std::string& where) {
        TextFit fit;
        AppendUtf8(fit.character, cp);
        fit.outcome = Outcome::Failure("The text cannot hold " + Describe(cp) + where + ".");
        return fit;
    };
    // The start checks run before any decoding, so a leading blank is reported even if later bytes
    // are invalid. Empty text passes and returns a default TextFit.
    if (!text.empty() && text.front() == ' ') return refuse(' ', " at its start");
    if (!text.empty() && text.front() == '"') return refuse('"', " at its start");
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const auto cp = DecodeUtf8(text, i);
        if (!cp) {
            TextFit fit;
            fit.character = std::string(text.substr(start, i - start));
            fit.outcome = Outcome::Failure("The text holds bytes that are not valid characters.");
            return fit;
        }
        // Rejects the comma, controls below 0x20 (tab and line breaks included), 0x7F and code
        // points 0x80 to 0x9F. This runs before the code-page check, so these get the plain
        // message even where CodePointToByte has a byte for them.
        if (*cp == ',' || *cp < 0x20 || *cp == 0x7F || (*cp >= 0x80 && *cp < 0xA0)) return refuse(*cp, "");
        if (!CodePointToByte(*cp)) {
            // Keeps refuse's character but replaces its message with one naming the code page.
            TextFit fit = refuse(*cp, "");
            fit.outcome = Outcome::Failure("The text cannot hold " + Describe(*cp) +
                                           ": the story file keeps only Western European characters (Windows-1252).");
            return fit;
        }
    }
    return {};
}

}  // namespace lorvane
