/*
 * Checks how numbers from story text are read, written and bounded. Leading-number reading keeps
 * the first number of a text in its shortest form. Writing drops a leading zero and pads with
 * blanks. Strict parsing takes only a whole number with blanks around it. Clamping turns any
 * double into an int within given bounds. Page text lets only a number reach a page. The table
 * tests print each case through PrintTo, so the parameter shown for a case is its input.
 */
#include "Numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace lorvane {
namespace {

// text is the input; stored is what NormalizeNumericText must give back for it.
struct LeadingCase {
    const char* text;
    const char* stored;
};

// Quoted, so that the empty case and the blank-led "  480" still show as inputs of their own.
void PrintTo(const LeadingCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class LeadingNumberTest : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumberTest, StoresTheLeadingNumberInShortestForm) {
    EXPECT_EQ(NormalizeNumericText(GetParam().text), GetParam().stored);
}

// Reading stops at the first character that cannot continue a number: "3:24" gives 3, and "5e"
// with no exponent digits gives 5. "0.5" loses its leading zero as ".5", and "1e3" is written out
// as 1000. Texts with no digits at all ("", "abc", ".", "-") give "0".
INSTANTIATE_TEST_SUITE_P(Table, LeadingNumberTest,
                         ::testing::Values(LeadingCase{"12 s", "12"}, LeadingCase{"3:24", "3"}, LeadingCase{"", "0"},
                                           LeadingCase{"7.50", "7.5"}, LeadingCase{"0.5", ".5"},
                                           LeadingCase{"007", "7"}, LeadingCase{"  480", "480"},
                                           LeadingCase{"abc", "0"}, LeadingCase{"-0.25x", "-.25"},
                                           LeadingCase{"1e3", "1000"}, LeadingCase{"2.", "2"}, LeadingCase{".", "0"},
                                           LeadingCase{"-", "0"}, LeadingCase{"5e", "5"}));

// Only exact halves are ties: 2.5 and -2.5 go down to 2 and -2, while 3.5 and 37.5 go up to 4 and
// 38. 2.4999 just rounds.
TEST(RoundHalfEvenTest, TiesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(37.5), 38);
    EXPECT_EQ(RoundHalfEven(2.4999), 2);
}

// 0.1 + 0.2 is not exactly .3 as a double, yet it is written ".3". FormatPadded puts a blank where
// a minus sign would go and one after, so 4 and -1 are both three characters wide.
TEST(FormatTest, NumberAndPaddedForms) {
    EXPECT_EQ(FormatNumber(480), "480");
    EXPECT_EQ(FormatNumber(-20), "-20");
    EXPECT_EQ(FormatNumber(0.5), ".5");
    EXPECT_EQ(FormatNumber(-0.5), "-.5");
    EXPECT_EQ(FormatNumber(2.5), "2.5");
    EXPECT_EQ(FormatNumber(-0.0), "0");
    EXPECT_EQ(FormatNumber(0.1 + 0.2), ".3");
    EXPECT_EQ(FormatPadded(0), " 0 ");
    EXPECT_EQ(FormatPadded(4), " 4 ");
    EXPECT_EQ(FormatPadded(-1), "-1 ");
    EXPECT_EQ(FormatPadded(-32768), "-32768 ");
}

// Anything beyond a number and blanks is refused, and so is "1e999", which is too large for a
// double.
TEST(ParseNumberTest, AcceptsBlanksAroundAndRefusesAnythingElse) {
    EXPECT_EQ(ParseNumber(" 2 "), 2.0);
    EXPECT_EQ(ParseNumber("-1 "), -1.0);
    EXPECT_EQ(ParseNumber(".5"), 0.5);
    EXPECT_FALSE(ParseNumber(""));
    EXPECT_FALSE(ParseNumber("abc"));
    EXPECT_FALSE(ParseNumber("5x"));
    EXPECT_FALSE(ParseNumber("1e999"));
}

// Numbers from a file become ints without undefined behaviour, whatever
// their size: cut toward zero and held within the bounds.
struct ClampCase {
    double value;
    int expected;
};
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.value; }
class ClampedIntTest : public ::testing::TestWithParam<ClampCase> {};

// The bounds here are those of a 16-bit signed int.
TEST_P(ClampedIntTest, HoldsEveryDoubleWithinTheBounds) {
    EXPECT_EQ(ClampedInt(GetParam().value, -32768, 32767), GetParam().expected);
}

// Cutting is toward zero: -20.9 gives -20 and 32767.5 gives 32767. 1e19 and 4294967296, past the
// int range itself, still clamp to 32767. NaN gives 0.
INSTANTIATE_TEST_SUITE_P(Table, ClampedIntTest,
                         ::testing::Values(ClampCase{480, 480}, ClampCase{-20.9, -20}, ClampCase{20.9, 20},
                                           ClampCase{32767, 32767}, ClampCase{32767.5, 32767},
                                           ClampCase{-32768.5, -32768}, ClampCase{1e300, 32767},
                                           ClampCase{-1e300, -32768}, ClampCase{1e19, 32767},
                                           ClampCase{4294967296.0, 32767},
                                           ClampCase{std::numeric_limits<double>::infinity(), 32767},
                                           ClampCase{-std::numeric_limits<double>::infinity(), -32768},
                                           ClampCase{std::numeric_limits<double>::quiet_NaN(), 0}, ClampCase{-0.0, 0}));

// Values just past int's own limits clamp without overflow. NaN gives 1 here, the low bound, where
// 0 lies outside the bounds.
TEST(ClampedIntTest, TheWholeIntRange) {
    constexpr int low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    EXPECT_EQ(ClampedInt(1e300, low, high), high);
    EXPECT_EQ(ClampedInt(-1e300, low, high), low);
    EXPECT_EQ(ClampedInt(2147483647.9, low, high), high);
    EXPECT_EQ(ClampedInt(-2147483648.9, low, high), low);
    EXPECT_EQ(ClampedInt(std::numeric_limits<double>::quiet_NaN(), 1, 5), 1);
}

// A typed numeric field as a page holds it: the stored text when it is one
// number, else the number the leading-number rule reads; never markup.
struct PageNumberCase {
    const char* text;
    const char* in_page;
};
void PrintTo(const PageNumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
class PageNumberTextTest : public ::testing::TestWithParam<PageNumberCase> {};

TEST_P(PageNumberTextTest, IsANumberAndBlanksOnly) {
    const std::string in_page = PageNumberText(GetParam().text);
    EXPECT_EQ(in_page, GetParam().in_page);
    // Whatever the input, the result holds nothing but number characters and blanks.
    EXPECT_EQ(in_page.find_first_not_of(" 0123456789+-.eE"), std::string::npos) << in_page;
}

// A text that is one number with blanks is kept as stored (" 480 "). Otherwise only the leading
// number survives: the injected quote and tag after 480 are dropped, and "7.50 px" becomes 7.5.
INSTANTIATE_TEST_SUITE_P(Table, PageNumberTextTest,
                         ::testing::Values(PageNumberCase{"480", "480"}, PageNumberCase{" 480 ", " 480 "},
                                           PageNumberCase{"  360", "  360"}, PageNumberCase{"2.5", "2.5"},
                                           PageNumberCase{"0", "0"}, PageNumberCase{"1e300", "1e300"},
                                           PageNumberCase{"480\"><img src=\"/etc/hostname\">", "480"},
                                           PageNumberCase{"320 onload=alert(1)", "320"},
                                           PageNumberCase{"<script>", "0"}, PageNumberCase{"wide", "0"},
                                           PageNumberCase{"", "0"}, PageNumberCase{"640&nbsp;", "640"},
                                           PageNumberCase{"7.50 px", "7.5"}));

}  // namespace
}  // namespace lorvane
