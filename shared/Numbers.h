// Number rules shared by the story file, the editor's text boxes and the pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// The leading-number rule of typed numeric text: blanks are skipped, the
// longest leading decimal number (sign, digits, one point, exponent) is
// taken and the rest ignored; text without a leading number gives 0.
double LeadingNumber(std::string_view text);

// A number read from a file as an int: its whole part (cut toward zero), held
// within low to high; a value that is no number gives 0. Defined for every
// double, 1e300 and infinities included.
int ClampedInt(double value, int low, int high);

// A whole story-file number item: blanks around it allowed, nothing else.
std::optional<double> ParseNumber(std::string_view text);

// The shortest decimal form: 480, 2.5, .5, -.25; never a thousands separator.
std::string FormatNumber(double value);

// A padded integer: " 4 " or "-1 " (the sign takes the place of the first blank).
std::string FormatPadded(int value);

// A typed numeric field as a page holds it: its text unchanged when that is
// one number with at most blanks around it (every value SAVE stores, so the
// pages keep their bytes), otherwise the number that the leading-number rule
// reads from it ("480<b>" -> "480", "wide" -> "0"). Never anything but a
// number and blanks: a hand-edited field cannot add markup to a page.
std::string PageNumberText(std::string_view text);

// Numeric text normalised by the leading-number rule ("7.50" -> "7.5", "" -> "0").
std::string NormalizeNumericText(std::string_view text);

}  // namespace lorvane
