/*
 * Reads and writes the decimal numbers of story files, text boxes and pages. NumberPrefixLength is
 * the one scanner behind them. LeadingNumber takes whatever number starts the text, ParseNumber
 * accepts the text only when the number covers all of it, and FormatNumber prints the shortest
 * form. PageNumberText and NormalizeNumericText combine these.
 */
#include "Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TextCodec.h"

namespace lorvane {

double RoundHalfEven(double value) {
    // NaN and infinities are returned unchanged.
    if (!std::isfinite(value)) return value;
    return std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest decimal number at the start of text (0 when none).
std::size_t NumberPrefixLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    // An exponent is taken only with at least one digit: "1e+5" has length 4, while "1e" and "1e+"
    // stop at length 1.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t exponent_digits = 0;
        while (j < text.size() && IsDigit(text[j])) ++j, ++exponent_digits;
        if (exponent_digits > 0) i = j;
    }
    return i;
}

double ToDouble(std::string_view number) {
    // strtod needs a null-terminated string, which a string_view need not be.
    std::string copy(number);
    return std::strtod(copy.c_str(), nullptr);
}

}  // namespace

double LeadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    const std::size_t length = NumberPrefixLength(text);
    if (length == 0) return 0.0;
    const double value = ToDouble(text.substr(0, length));
    // An overflowing number such as "1e999" reads as infinity and gives 0.
    return std::isfinite(value) ? value : 0.0;
}

int ClampedInt(double value, int low, int high) {
    // NaN becomes 0 pulled into the range, so low when 0 lies below it and high when 0 lies above
    // it.
    if (std::isnan(value)) return std::clamp(0, low, high);
    if (value <= static_cast<double>(low)) return low;
    if (value >= static_cast<double>(high)) return high;
    // Values strictly between the bounds fit in int, so the cast is defined and cuts toward zero:
    // 3.9 gives 3, -3.9 gives -3.
    return static_cast<int>(value);
}

std::optional<double> ParseNumber(std::string_view text) {
    text = TrimBlanks(text);
    const std::size_t length = NumberPrefixLength(text);
    // The scanned number must cover the whole trimmed text: "12" passes, while "12px" and "1e"
    // fail.
    if (length == 0 || length != text.size()) return std::nullopt;
    const double value = ToDouble(text);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string FormatNumber(double value) {
    if (!std::isfinite(value)) value = 0.0;
    if (value == 0.0) return "0";  // also turns -0 into 0
    char buffer[64];
    // %.15G gives at most 15 significant digits without trailing zeros: 7.50 gives "7.5", and 1e20
    // gives "1E+20".
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::string text = buffer;
    // No digit 0 in front of the point of a value below 1.
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    return text;
}

std::string FormatPadded(int value) {
    // Negating as long long keeps the smallest int from overflowing: -2147483648 gives
    // "-2147483648 ".
    const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    return (value < 0 ? "-" : " ") + digits + " ";
}

std::string PageNumberText(std::string_view text) {
    if (ParseNumber(text)) return std::string(text);
    return FormatNumber(LeadingNumber(text));
}

std::string NormalizeNumericText(std::string_view text) { return FormatNumber(LeadingNumber(text)); }

}  // namespace lorvane
