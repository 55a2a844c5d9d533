/*
 * Checks the Windows-1252 and UTF-8 conversions and the text helpers the story file relies on.
 * Cp1252ToUtf8 and Utf8ToCp1252 must round-trip every byte value. Utf8ToCp1252 and FitsStoryFile
 * must report the first character they refuse. DecodeUtf8 and Utf8SequenceLength are checked
 * against a table of valid and malformed sequences, including how far the decoder moves for each.
 * The rest covers counting characters rather than bytes, ASCII-only letter case and trimming
 * blanks.
 */
#include "TextCodec.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

// All 256 byte values, including any with no assigned character, must come back unchanged after a
// trip through UTF-8.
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
    // ß fits Windows-1252 but 日 does not; bad receives the first refused character in UTF-8.
    EXPECT_FALSE(Utf8ToCp1252("Stra\u00dfe \u65e5\u672c", &bad));
    EXPECT_EQ(bad, "\u65e5");
    // Input that is not valid UTF-8 is refused too.
    EXPECT_FALSE(Utf8ToCp1252("\xff\xfe"));
}

struct FitCase {
    const char* text;
    bool fits;
    const char* character;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class FitsStoryFileTest : public ::testing::TestWithParam<FitCase> {};

// character is empty when the text fits and otherwise holds the refused character in UTF-8. A
// refusal must also carry a message.
TEST_P(FitsStoryFileTest, NamesTheCharacterThatWouldNotComeBack) {
    const TextFit fit = FitsStoryFile(GetParam().text);
    EXPECT_EQ(fit.outcome.ok(), GetParam().fits) << GetParam().text;
    EXPECT_EQ(fit.character, GetParam().character);
    if (!fit.outcome) {
        EXPECT_FALSE(fit.outcome.message().empty());
    }
}

// A comma would end the item when read back, a leading blank would be trimmed and a leading quote
// would open a quoted item. Trailing blanks and inner quotes return intact. Line ends, tabs and
// characters outside Windows-1252 are refused.
INSTANTIATE_TEST_SUITE_P(Table, FitsStoryFileTest,
                         ::testing::Values(FitCase{"Beach day", true, ""}, FitCase{"", true, ""},
                                           FitCase{"Caf\u00e9 \u20ac5", true, ""}, FitCase{"trailing blank ", true, ""},
                                           FitCase{"say \"hi\"", true, ""}, FitCase{"one, two", false, ","},
                                           FitCase{" lead", false, " "}, FitCase{"\"quoted", false, "\""},
                                           FitCase{"two\nlines", false, "\n"}, FitCase{"cr\r", false, "\r"},
                                           FitCase{"tab\there", false, "\t"},
                                           FitCase{"\u65e5\u672c", false, "\u65e5"}));

// ---- the one UTF-8 decoder ----

struct DecodeCase {
    const char* what;
    std::string bytes;
    std::optional<char32_t> decoded;
    std::size_t moved;  // how far the decoder moved
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }
class DecodeUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

// Utf8SequenceLength gives the decoder's step for a valid sequence and 0 for any invalid one.
TEST_P(DecodeUtf8Test, TakesValidSequencesOnly) {
    const DecodeCase& c = GetParam();
    std::size_t i = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, i), c.decoded);
    EXPECT_EQ(i, c.moved);
    EXPECT_EQ(Utf8SequenceLength(c.bytes), c.decoded ? c.moved : 0u);
}

// An invalid sequence still moves past the bytes that belong to it. Overlong forms, surrogates and
// values above U+10FFFF skip their full length, while a stray or non-lead byte skips 1. A sequence
// cut short by the end skips what is there. A lead byte followed by a non-continuation skips only
// the lead, so "A" is read next.
INSTANTIATE_TEST_SUITE_P(Sequences, DecodeUtf8Test,
                         ::testing::Values(DecodeCase{"ASCII", "A", U'A', 1},
                                           DecodeCase{"two bytes", "\xC3\xA9", U'\u00e9', 2},
                                           DecodeCase{"three bytes", "\xE2\x82\xAC", U'\u20ac', 3},
                                           DecodeCase{"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
                                           DecodeCase{"the largest", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
                                           DecodeCase{"overlong slash in two", "\xC0\xAF", std::nullopt, 2},
                                           DecodeCase{"overlong A in two", "\xC1\x81", std::nullopt, 2},
                                           DecodeCase{"overlong in three", "\xE0\x80\xAF", std::nullopt, 3},
                                           DecodeCase{"overlong in four", "\xF0\x80\x80\xAF", std::nullopt, 4},
                                           DecodeCase{"a surrogate", "\xED\xA0\x80", std::nullopt, 3},
                                           DecodeCase{"beyond U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 4},
                                           DecodeCase{"a stray continuation",
                                                      "\x80"
                                                      "A",
                                                      std::nullopt, 1},
                                           DecodeCase{"no lead of UTF-8",
                                                      "\xFF"
                                                      "A",
                                                      std::nullopt, 1},
                                           DecodeCase{"cut short", "\xE2\x82", std::nullopt, 2},
                                           DecodeCase{"a broken continuation",
                                                      "\xE2"
                                                      "A"
                                                      "\xAC",
                                                      std::nullopt, 1}),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                             // Names rows by index, because the descriptions contain blanks, which
                             // gtest does not allow in test names.
                             return "case" + std::to_string(info.index);
                         });

// The story file, the names of picked files and the checks of typed text all
// refuse an overlong form: it never becomes the character it spells.
TEST(TextCodecTest, OverlongFormsAreRefusedEverywhere) {
    std::string bad;
    // bad receives the two overlong bytes as given, not the letter they spell.
    EXPECT_FALSE(Utf8ToCp1252("Trip \xC1\x81", &bad));
    EXPECT_EQ(bad, "\xC1\x81");
    EXPECT_FALSE(
        Utf8ToCp1252("a\xC0\xAF"
                     "b"));
    const TextFit fit = FitsStoryFile("x\xE0\x80\xAFy");
    EXPECT_FALSE(fit.outcome.ok());
    EXPECT_EQ(fit.character, "\xE0\x80\xAF");
}

TEST(TextCodecTest, FirstCharactersCountsCharactersNotBytes) {
    EXPECT_EQ(FirstCharacters("V001BG1024.jpg", 6), "V001BG");
    // é and € take two and three bytes but count as one character each, so the six characters are
    // é, t, é, blank, € and blank.
    EXPECT_EQ(FirstCharacters("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC 5", 6), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC ");
    EXPECT_EQ(FirstCharacters("abc", 6), "abc");
    // Each byte that starts no valid sequence counts as one character: the two invalid bytes plus
    // "abcd" make six.
    EXPECT_EQ(FirstCharacters("\xFF\xFE"
                              "abcdef",
                              6),
              "\xFF\xFE"
              "abcd");
}

TEST(TextCodecTest, LetterCaseAndBlanks) {
    // Only ASCII letters are lowered; the two bytes of É pass through unchanged.
    EXPECT_EQ(LowerAscii("Beach DAY \xC3\x89"), "beach day \xC3\x89");
    EXPECT_TRUE(EqualsIgnoringCase("SWTPINST", "swtpinst"));
    EXPECT_FALSE(EqualsIgnoringCase("Audio", "Audios"));
    EXPECT_TRUE(EndsWithIgnoringCase("bell.WaV", "WAV"));
    // A suffix longer than the text never matches.
    EXPECT_FALSE(EndsWithIgnoringCase("av", "WAV"));
    EXPECT_EQ(TrimBlanks("  480 "), "480");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimBlanks("\t7"), "\t7");  // only blanks
}

}  // namespace
}  // namespace lorvane
