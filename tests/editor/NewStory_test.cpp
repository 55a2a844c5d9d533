// The steps of NEW and OPEN without a window: the title check, the
// frame-count answer, the first story, the story's folders and the title of
// a picked copy file.
#include "NewStory.h"

#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>

#include "StoryFile.h"
#include "TempFolder.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// ---- the title ----

struct TitleCase {
    const char* what;
    std::string title;
    bool ok;
    // A fragment of the expected message, not the whole text.
    std::string named;  // what the message must name
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.what; }

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, IsOneSafeFolderName) {
    const TitleCase& c = GetParam();
    const Outcome check = CheckTitle(c.title);
    EXPECT_EQ(check.ok(), c.ok);
    if (c.ok) {
        EXPECT_EQ(check.message(), "");
    } else {
        // A refusal must name its reason and also ask for another title.
        EXPECT_NE(check.message().find(c.named), std::string::npos) << check.message();
        EXPECT_NE(check.message().find("Please enter another title."), std::string::npos) << check.message();
    }
}

// Length is counted in bytes of UTF-8: 251 "a" pass, 252 fail, and 126 two-byte letters (252
// bytes) fail as well. A leading blank and inner dots are allowed. A trailing blank or dot is
// refused, as are "." and "..".
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTest,
    ::testing::Values(
        TitleCase{"plain", "Beach day", true, ""}, TitleCase{"accents and a comma", "Caf\xC3\xA9, 1998", true, ""},
        TitleCase{"a blank at the start", " Trip", true, ""}, TitleCase{"dots inside", "v1.2 trip", true, ""},
        TitleCase{"a backslash", "a\\b", false, "\"\\\""}, TitleCase{"a slash", "../../etc", false, "\"/\""},
        TitleCase{"dot", ".", false, "\".\""}, TitleCase{"dot dot", "..", false, "\"..\""},
        TitleCase{"a tab", "a\tb", false, "control character"},
        TitleCase{"a line break", "a\nb", false, "control character"},
        TitleCase{"a C1 control",
                  "a\xC2\x85"
                  "b",
                  false, "control character"},
        TitleCase{"a colon", "Trip: day 1", false, "\":\""}, TitleCase{"a question mark", "Why?", false, "\"?\""},
        TitleCase{"an asterisk", "a*b", false, "\"*\""}, TitleCase{"a double quote", "\"Best\" day", false, "\"\"\""},
        TitleCase{"a bar", "a|b", false, "\"|\""}, TitleCase{"angle brackets", "<b>", false, "\"<\""},
        TitleCase{"outside Windows-1252", "Snow \xE2\x98\x83", false, "\xE2\x98\x83"},
        TitleCase{"ends in a blank", "Trip ", false, "ends in a blank"},
        TitleCase{"only blanks", "   ", false, "ends in a blank"},
        TitleCase{"ends in a dot", "Trip.", false, "ends in a dot"},
        TitleCase{"251 letters, the longest", std::string(251, 'a'), true, ""},
        TitleCase{"252 letters", std::string(252, 'a'), false, "too long"},
        TitleCase{"126 accented letters, 252 bytes",
                  [] {
                      std::string t;
                      // Each pass appends one two-byte letter, so 126 passes give 252 bytes.
                      for (int i = 0; i < 126; ++i) t += "\xC3\xA9";
                      return t;
                  }(),
                  false, "too long"}));

// NEW takes a title only when every file named from it fits in a file name,
// the temporary ones too (titles of 247 to 251 letters were taken and then
// gave no disc image); OPEN still opens the stories whose titles were made
// longer elsewhere.
struct NewTitleCase {
    const char* what;
    std::string title;
    bool ok;
};
void PrintTo(const NewTitleCase& c, std::ostream* os) { *os << c.what; }
class NewTitleTest : public ::testing::TestWithParam<NewTitleCase> {};

TEST_P(NewTitleTest, FitsEveryFileNamedFromIt) {
    const NewTitleCase& c = GetParam();
    // CheckNewTitle adds the stricter length rule for NEW on top of CheckTitle: 233 bytes pass and
    // 234 fail. With 117 two-byte letters that is 234 bytes, so it fails too.
    const Outcome check = CheckNewTitle(c.title);
    EXPECT_EQ(check.ok(), c.ok);
    if (c.ok) {
        EXPECT_EQ(check.message(), "");
    } else {
        EXPECT_EQ(check.message(),
                  "This title cannot be the name of the Memory's folder: it is too long for the names of the Memory's "
                  "files (at most 233 letters, fewer with accents). Please enter another title.");
    }
    // Every case passes the plain check, so any refusal here comes from the length rule alone, and
    // OPEN would still accept these titles.
    EXPECT_TRUE(CheckTitle(c.title).ok());
}

INSTANTIATE_TEST_SUITE_P(Titles, NewTitleTest,
                         ::testing::Values(NewTitleCase{"plain", "Beach day", true},
                                           NewTitleCase{"233 letters", std::string(233, 'a'), true},
                                           NewTitleCase{"234 letters", std::string(234, 'a'), false},
                                           NewTitleCase{"247 letters", std::string(247, 'a'), false},
                                           NewTitleCase{"251 letters", std::string(251, 'a'), false},
                                           NewTitleCase{"117 accented letters, 234 bytes",
                                                        [] {
                                                            std::string t;
                                                            for (int i = 0; i < 117; ++i) t += "\xC3\xA9";
                                                            return t;
                                                        }(),
                                                        false}),
                         [](const ::testing::TestParamInfo<NewTitleCase>& info) {
                             // Only letters and digits are kept, so "233 letters" becomes
                             // "233letters". Descriptions must stay unique after this stripping.
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST(NewTitle, OtherwiseRefusedTitlesSayWhyAsBefore) {
    // A title that CheckTitle already refuses gets CheckTitle's own outcome, so 252 letters still
    // reads "too long" rather than the 233-letter message.
    EXPECT_EQ(CheckNewTitle("Trip: day 1"), CheckTitle("Trip: day 1"));
    EXPECT_EQ(CheckNewTitle(std::string(252, 'a')), CheckTitle(std::string(252, 'a')));
}

// ---- the frame count ----

struct CountCase {
    std::string answer;
    // 0 is a marker: no count is expected back.
    int frames;  // 0: the prompt comes again
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << "\"" << c.answer << "\""; }

class FrameCountTest : public ::testing::TestWithParam<CountCase> {};

// The answer is trimmed of blanks and must be a whole number from 1 to 100. "7.0" counts as 7,
// while "2.5", "7 frames", 0 and 101 are refused.
TEST_P(FrameCountTest, AcceptsWholeNumbersFromOneToAHundred) {
    const CountCase& c = GetParam();
    const std::optional<int> frames = FrameCountAnswer(c.answer);
    if (c.frames == 0) {
        EXPECT_FALSE(frames.has_value());
    } else {
        ASSERT_TRUE(frames.has_value());
        EXPECT_EQ(*frames, c.frames);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, FrameCountTest,
                         ::testing::Values(CountCase{"1", 1}, CountCase{" 7 ", 7}, CountCase{"100", 100},
                                           CountCase{"7.0", 7}, CountCase{"0", 0}, CountCase{"101", 0},
                                           CountCase{"-5", 0}, CountCase{"abc", 0}, CountCase{"2.5", 0},
                                           CountCase{"7 frames", 0}, CountCase{"   ", 0}, CountCase{"", 0}));

// ---- the first story ----

TEST(FirstStory, CarriesTheAudioSettingsAndMakesDefaultFrames) {
    StoryDocument settings;
    settings.Title = "Trip";
    settings.AudioPerFrame = false;
    settings.FeatureAudioFile = "song.wav";
    settings.ClipMinutesIndex = 3;
    settings.ClipSecondsIndex = 15;
    settings.FrameSecondsIndex = 9;
    settings.RunAtEnd = true;
    settings.RunAtEndProgram = "\\setup.exe";
    // Nine frames and an old frame name are set here, to show that the first story ignores them.
    settings.FrameCount = 9;
    settings.frame(2).Name = "Old";

    // The count 3 passed in decides the frames, not the settings' 9.
    const StoryDocument story = FirstStory(settings, 3);

    EXPECT_EQ(story.Title, "Trip");
    EXPECT_EQ(story.FrameCount, 3);
    EXPECT_FALSE(story.AudioPerFrame);
    EXPECT_EQ(story.FeatureAudioFile, "song.wav");
    EXPECT_EQ(story.ClipMinutesIndex, 3);
    EXPECT_EQ(story.ClipSecondsIndex, 15);
    EXPECT_EQ(story.FrameSecondsIndex, 9);
    // The run-at-end choice and its program are not carried over, while the audio and index
    // settings are.
    EXPECT_FALSE(story.RunAtEnd);
    EXPECT_EQ(story.RunAtEndProgram, "");
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(story.frame(n), NewFrame(n));
    // Frames 1 to 3 are fresh frames, and slot 0 stays an empty record.
    EXPECT_EQ(story.frame(0), FrameRecord{});
}

TEST(FirstStory, IsWrittenWithBareKindLines) {
    StoryDocument settings;
    settings.Title = "Trip";
    // StoryFileForm::New picks the form in which a new story is first written.
    const StoryFileBytes file = WriteStoryFile(FirstStory(settings, 3), StoryFileForm::New);
    ASSERT_TRUE(file.outcome.ok());
    const std::string header = "======================\r\n3\r\nTrue\r\n\r\n 0 \r\n 0 \r\n 4 \r\nFalse\r\n\r\n";
    // The start of the file is compared byte for byte, lines ending in "\r\n".
    EXPECT_EQ(file.bytes.substr(0, header.size()), header);
    // Frame 3's block may sit anywhere in the file; only its presence is checked.
    EXPECT_NE(
        file.bytes.find("----------------------\r\n0\r\nFrame Number 3\r\n\\\r\nnone\r\n480\r\n360\r\n5\r\n6\r\n"
                        "\\\r\nV003BG1024.jpg\r\nnone\r\n1\r\n100\r\n100\r\n100\r\n100\r\n100\r\n0\r\nnosound\r\n"),
        std::string::npos);
}

// ---- folders and the copy file's title ----

TEST(StoryFolders, TheSixFoldersInTheirOrder) {
    // Each folder ends in a backslash and hangs under the given root. Parents come before their
    // children, e.g. BurnFolder before BurnFolder\lorvane, so they can be made in this order.
    EXPECT_EQ(StoryFolders("/app", "Trip"),
              (std::vector<std::string>{"/app\\DigitalStories\\Trip\\", "/app\\DigitalStories\\Trip\\videos\\",
                                        "/app\\DigitalStories\\Trip\\swtpinst\\", "/app\\DigitalStories\\Trip\\Audio\\",
                                        "/app\\DigitalStories\\Trip\\BurnFolder\\",
                                        "/app\\DigitalStories\\Trip\\BurnFolder\\lorvane\\"}));
}

TEST(StoryFolders, AreMadeAndFoundWithoutRegardToLetterCase) {
    TempFolder app;
    fs::create_directories(app / "DigitalStories");
    EXPECT_FALSE(StoryFolderExists(app.str(), "Trip"));
    MakeStoryFolders(app.str(), "Trip");
    for (const char* folder :
         {"Trip", "Trip/videos", "Trip/swtpinst", "Trip/Audio", "Trip/BurnFolder", "Trip/BurnFolder/lorvane"})
        EXPECT_TRUE(fs::is_directory(app / "DigitalStories" / folder)) << folder;
    // "TRIP" finds the folder made as "Trip": letter case is ignored.
    EXPECT_TRUE(StoryFolderExists(app.str(), "TRIP"));
    // A partly deleted story gets its folders again; what is there stays.
    fs::remove_all(app / "DigitalStories/Trip/BurnFolder");
    WriteBytes(app / "DigitalStories/Trip/swtpinst/swtp.ini", "kept");
    // The title is given in lower case, yet the missing folders are made inside the existing
    // "Trip" folder, and the file already in swtpinst is left alone.
    MakeStoryFolders(app.str(), "trip");
    EXPECT_TRUE(fs::is_directory(app / "DigitalStories/Trip/BurnFolder/lorvane"));
    EXPECT_EQ(ReadBytes(app / "DigitalStories/Trip/swtpinst/swtp.ini"), "kept");
}

TEST(StoryFolders, AFileOfTheTitlesNameIsNoStoryFolder) {
    TempFolder app;
    WriteBytes(app / "DigitalStories/Trip", "a file");
    // Only a folder counts as a story folder; a file of the same name does not.
    EXPECT_FALSE(StoryFolderExists(app.str(), "Trip"));
}

TEST(TitleOfCopyFile, IsTheNameWithoutItsLastFourCharacters) {
    // The last four characters are dropped whatever their letters, so ".VBK" goes too.
    EXPECT_EQ(TitleOfCopyFile("Beach day.vbk"), "Beach day");
    EXPECT_EQ(TitleOfCopyFile("Trip.VBK"), "Trip");
    // A name of four characters or fewer gives an empty title, not a failure.
    EXPECT_EQ(TitleOfCopyFile(".vbk"), "");
    EXPECT_EQ(TitleOfCopyFile("ab"), "");
}

TEST(Messages, NameTheFileAndTheReason) {
    const std::string unreadable = UnreadableStoryMessage("/app/DigitalStories/T/swtpinst/swtp.ini", "line 3: bad");
    // Paths are quoted in double quotes, and the reason is included unchanged.
    EXPECT_NE(unreadable.find("\"/app/DigitalStories/T/swtpinst/swtp.ini\""), std::string::npos);
    EXPECT_NE(unreadable.find("line 3: bad"), std::string::npos);
    const std::string unwritten = UnwrittenStoryMessage("/x/swtp.ini", "the file is read-only");
    EXPECT_NE(unwritten.find("\"/x/swtp.ini\""), std::string::npos);
    EXPECT_NE(unwritten.find("the file is read-only"), std::string::npos);
    // The replace question names the title in quotes.
    EXPECT_NE(ReplaceStoryQuestion("Trip").find("\"Trip\""), std::string::npos);
}

}  // namespace
}  // namespace lorvane::testing
