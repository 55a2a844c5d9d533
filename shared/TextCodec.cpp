#include "TextCodec.h"

#include <array>
#include <cstdint>

namespace lorvane {

namespace {

// Unicode code points of the bytes 0x80 to 0x9F.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t ByteToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

std::optional<unsigned char> CodePointToByte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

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

// Decodes one UTF-8 character at text[i]; advances i. Returns nullopt when invalid.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07;
    } else {
        ++i;
        return std::nullopt;
    }
    if (i + extra >= text.size()) {
        i = text.size();
        return std::nullopt;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) {
            i += k;
            return std::nullopt;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    return cp;
}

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

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text, std::string* bad_character) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const auto cp = NextCodePoint(text, i);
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
    auto refuse = [](char32_t cp, const std::string& where) {
        TextFit fit;
        fit.fits = false;
        AppendUtf8(fit.character, cp);
        fit.reason = "The text cannot hold " + Describe(cp) + where + ".";
        return fit;
    };
    if (!text.empty() && text.front() == ' ') return refuse(' ', " at its start");
    if (!text.empty() && text.front() == '"') return refuse('"', " at its start");
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const auto cp = NextCodePoint(text, i);
        if (!cp) {
            TextFit fit;
            fit.fits = false;
            fit.character = std::string(text.substr(start, i - start));
            fit.reason = "The text holds bytes that are not valid characters.";
            return fit;
        }
        if (*cp == ',' || *cp < 0x20 || *cp == 0x7F || (*cp >= 0x80 && *cp < 0xA0))
            return refuse(*cp, "");
        if (!CodePointToByte(*cp)) {
            TextFit fit = refuse(*cp, "");
            fit.reason = "The text cannot hold " + Describe(*cp) +
                         ": the story file keeps only Western European characters (Windows-1252).";
            return fit;
        }
    }
    return {};
}

}  // namespace lorvane
