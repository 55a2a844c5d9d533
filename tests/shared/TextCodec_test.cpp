#include "TextCodec.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

TEST(TextCodecTest, RoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const auto back = Utf8ToCp1252(Cp1252ToUtf8(all));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
}

TEST(TextCodecTest, MapsTheHighCharacters) {
    EXPECT_EQ(*Utf8ToCp1252("\u20ac \u00ae \u00e9"), "\x80 \xae \xe9");
    EXPECT_EQ(Cp1252ToUtf8("\x93quoted\x94"), "\u201cquoted\u201d");
}

TEST(TextCodecTest, RefusesWhatWindows1252CannotHold) {
    std::string bad;
    EXPECT_FALSE(Utf8ToCp1252("Stra\u00dfe \u65e5\u672c", &bad));
    EXPECT_EQ(bad, "\u65e5");
    EXPECT_FALSE(Utf8ToCp1252("\xff\xfe"));
}

struct FitCase {
    const char* text;
    bool fits;
    const char* character;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class FitsStoryFileTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitsStoryFileTest, NamesTheCharacterThatWouldNotComeBack) {
    const TextFit fit = FitsStoryFile(GetParam().text);
    EXPECT_EQ(fit.fits, GetParam().fits) << GetParam().text;
    EXPECT_EQ(fit.character, GetParam().character);
    if (!fit.fits) {
        EXPECT_FALSE(fit.reason.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FitsStoryFileTest,
    ::testing::Values(FitCase{"Beach day", true, ""}, FitCase{"", true, ""},
                      FitCase{"Caf\u00e9 \u20ac5", true, ""}, FitCase{"trailing blank ", true, ""},
                      FitCase{"say \"hi\"", true, ""}, FitCase{"one, two", false, ","},
                      FitCase{" lead", false, " "}, FitCase{"\"quoted", false, "\""},
                      FitCase{"two\nlines", false, "\n"}, FitCase{"cr\r", false, "\r"},
                      FitCase{"tab\there", false, "\t"}, FitCase{"\u65e5\u672c", false, "\u65e5"}));

}  // namespace
}  // namespace lorvane
