/*
 * Checks the story file writer and reader against the text layout they share: nine header lines,
 * then twenty lines per frame, each ended by CR LF. Stories are built with NewStory, written with
 * WriteStoryFile and split with Lines so that single lines can be compared. The reading tests
 * build files by hand with OneFrameFileWithName. They then compare the parsed story or, for broken
 * input, the one-based line and the reason ReadStoryFile reports. LoadStoryFile and
 * WriteFilesReplacing run on real files in a TempFolder, covering the 4 MB limit, a folder in a
 * file's place, and a save that must leave the old files whole when one target cannot be written.
 */
#include "StoryFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "TempFolder.h"

namespace lorvane {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Frames are numbered from 1, so frame(n) is filled for 1..frames with NewFrame(n)'s defaults.
// Expected texts such as "Frame Number 3" and "V003BG1024.jpg" come from those defaults.
StoryDocument NewStory(int frames) {
    StoryDocument story;
    story.FrameCount = static_cast<std::int16_t>(frames);
    for (int n = 1; n <= frames; ++n) story.frame(n) = NewFrame(n);
    return story;
}

// Splits written bytes at each CR LF into lines without their ends. A trailing piece with no CR LF
// marks the test failed and is left out, so a short count also shows up below. Empty input gives
// no lines.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line must end in CR LF";
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Nine header lines plus twenty per frame: 29 lines for one frame, 69 for three and 2009 for 100
// frames.
TEST(StoryFileWriteTest, LineCountsFollowTheFrameCount) {
    for (int frames : {1, 3, 100}) {
        const StoryFileBytes file = WriteStoryFile(NewStory(frames));
        ASSERT_TRUE(file.outcome.ok()) << file.outcome.message();
        EXPECT_EQ(Lines(file.bytes).size(), static_cast<std::size_t>(9 + 20 * frames));
    }
}

// Frame n's block starts at index 9 + 20 × (n − 1), and its Kind is the next line. So indexes 10,
// 30 and 50 hold the Kinds of frames 1 to 3, index 51 holds frame 3's Name and index 59 its
// picture file. The Save form pads Kind with a blank on each side, and the New form writes it
// bare.
TEST(StoryFileWriteTest, NewAndSaveFormsOfAThreeFrameStory) {
    StoryDocument story = NewStory(3);
    story.frame(2).Kind = 2;
    const auto saved = Lines(WriteStoryFile(story, StoryFileForm::Save).bytes);
    const auto created = Lines(WriteStoryFile(story, StoryFileForm::New).bytes);
    // Header in order: separator, frame count, AudioPerFrame as True or False, the feature sound
    // file (empty here), three padded index lines (ClipMinutesIndex first, FrameSecondsIndex
    // last), the RunAtEnd flag and the program path (empty here).
    const std::vector<std::string> header = {
        "======================", "3", "True", "", " 0 ", " 0 ", " 4 ", "False", ""};
    EXPECT_EQ(std::vector<std::string>(saved.begin(), saved.begin() + 9), header);
    // Frame 1's whole block: separator, padded Kind, Name and seventeen item lines. Here 480 and
    // 360 are its video width and height and 5 its duration, as ValueForms shows by changing them.
    const std::vector<std::string> frame1 = {"----------------------",
                                             " 0 ",
                                             "Frame Number 1",
                                             "\\",
                                             "none",
                                             "480",
                                             "360",
                                             "5",
                                             "6",
                                             "\\",
                                             "V001BG1024.jpg",
                                             "none",
                                             "1",
                                             "100",
                                             "100",
                                             "100",
                                             "100",
                                             "100",
                                             "0",
                                             "nosound"};
    EXPECT_EQ(std::vector<std::string>(saved.begin() + 9, saved.begin() + 29), frame1);
    // Frame 2's Kind, set to 2 above, in the padded Save form.
    EXPECT_EQ(saved[30], " 2 ");
    // The same Kind lines in the New form carry no blanks: frame 1 gives "0" and frame 2 gives
    // "2".
    EXPECT_EQ(created[10], "0");
    EXPECT_EQ(created[30], "2");
    EXPECT_EQ(created[50], "0");
    EXPECT_EQ(created[51], "Frame Number 3");
    EXPECT_EQ(created[59], "V003BG1024.jpg");
}

// One frame, with header lines at indexes 0 to 8 and frame lines from 9. A negative index is
// written with only a trailing blank ("-1 "), and text items keep their blanks and backslashes.
// Number-like text items are written as the number they begin with.
TEST(StoryFileWriteTest, ValueForms) {
    StoryDocument story = NewStory(1);
    story.ClipMinutesIndex = -1;
    story.RunAtEnd = true;
    story.RunAtEndProgram = "\\example path\\setup.exe";
    story.AudioPerFrame = false;
    story.FeatureAudioFile = "song.wav";
    FrameRecord& f = story.frame(1);
    f.Duration = "0.50";
    f.VideoWidth = "007";
    f.VideoHeight = "12 s";
    f.Reserved = "";
    f.ItemLeft = -20;
    f.Name = "Caf\u00e9 \u00ae";
    const StoryFileBytes file = WriteStoryFile(story);
    ASSERT_TRUE(file.outcome.ok());
    const auto lines = Lines(file.bytes);
    EXPECT_EQ(lines[2], "False");
    EXPECT_EQ(lines[3], "song.wav");
    EXPECT_EQ(lines[4], "-1 ");
    EXPECT_EQ(lines[7], "True");
    EXPECT_EQ(lines[8], "\\example path\\setup.exe");
    EXPECT_EQ(lines[11], "Caf\xe9 \xae");  // Windows-1252 bytes
    // "007" loses its leading zeros, and "12 s" keeps only the number it starts with.
    EXPECT_EQ(lines[14], "7");
    EXPECT_EQ(lines[15], "12");
    // "0.50" is written with neither a leading nor a trailing zero.
    EXPECT_EQ(lines[16], ".5");
    // An empty Reserved item is written as 0.
    EXPECT_EQ(lines[17], "0");
    // ItemLeft, the seventeenth line of the frame block, is written bare, unlike the padded Kind.
    EXPECT_EQ(lines[25], "-20");
}

// A comma would end an unquoted item when read back, so the Name could not return intact. The
// whole write fails, the message names the frame, and no bytes are produced.
TEST(StoryFileWriteTest, RefusesTextThatWouldNotComeBackIntact) {
    StoryDocument story = NewStory(2);
    story.frame(2).Name = "one, two";
    StoryFileBytes file = WriteStoryFile(story);
    EXPECT_FALSE(file.outcome.ok());
    EXPECT_NE(file.outcome.message().find("frame 2"), std::string::npos) << file.outcome.message();
    EXPECT_TRUE(file.bytes.empty());
    // Characters Windows-1252 cannot hold are refused the same way.
    story.frame(2).Name = "\u65e5\u672c";
    EXPECT_FALSE(WriteStoryFile(story).outcome.ok());
}

// Uses all 100 frames, 16-bit extremes, non-ASCII file names and both Duration forms. Writing what
// was read must repeat the first bytes exactly, so every value the writer emits must parse back to
// the same stored form.
TEST(StoryFileRoundTripTest, SaveReadSaveGivesTheSameBytes) {
    StoryDocument story = NewStory(100);
    story.AudioPerFrame = false;
    story.FeatureAudioFile = "theme.wav";
    story.ClipMinutesIndex = 3;
    story.ClipSecondsIndex = 59;
    story.FrameSecondsIndex = -1;
    story.RunAtEnd = true;
    story.RunAtEndProgram = "\\tools\\setup.exe";
    for (int n = 1; n <= 100; ++n) {
        FrameRecord& f = story.frame(n);
        f.Kind = static_cast<std::int16_t>(n % 3);
        f.Duration = n % 2 ? "2.5" : "12";
        // For n = 7 this gives -32768 + 7 = -32761, checked after reading; ItemTop is the largest
        // 16-bit value.
        f.ItemLeft = static_cast<std::int16_t>(-32768 + n);
        f.ItemTop = 32767;
        f.PictureFile = "p\u00e9" + std::to_string(n) + ".jpg";
        f.HasSound = 1;
        f.SoundFile = "s.wav";
    }
    const StoryFileBytes first = WriteStoryFile(story);
    ASSERT_TRUE(first.outcome.ok()) << first.outcome.message();
    const StoryFileRead read = ReadStoryFile(first.bytes);
    ASSERT_TRUE(read.outcome.ok()) << read.outcome.message();
    EXPECT_EQ(read.frames_read, 100);
    StoryDocument back = read.story;
    // 7 % 3 = 1.
    EXPECT_EQ(back.frame(7).Kind, 1);
    EXPECT_EQ(back.frame(7).ItemLeft, -32761);
    EXPECT_EQ(back.FrameSecondsIndex, -1);
    EXPECT_EQ(back.RunAtEndProgram, "\\tools\\setup.exe");
    const StoryFileBytes second = WriteStoryFile(back);
    EXPECT_EQ(second.bytes, first.bytes);
}

// One row of the Name-line reading table; name labels the test.
struct ReadCase {
    const char* name;
    const char* line;  // the frame's Name line as stored
    const char* read;  // what the reader gives
};

// Lets gtest print a row by its name instead of its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class TextItemTest : public ::testing::TestWithParam<ReadCase> {};

// Builds a 29-line, one-frame file: count 1, AudioPerFrame True, FrameSecondsIndex " 4 ", RunAtEnd
// False, then a block with Kind " 2 ", the given Name line and the seventeen items of a
// NewFrame(1) block. eol lets a test use LF in place of CR LF.
std::string OneFrameFileWithName(const std::string& name_line, const std::string& eol = "\r\n") {
    std::string bytes = "======================" + eol + "1" + eol + "True" + eol + eol + " 0 " + eol + " 0 " + eol +
                        " 4 " + eol + "False" + eol + eol + "----------------------" + eol + " 2 " + eol;
    bytes += name_line + eol;
    for (const char* item : {"\\", "none", "480", "360", "5", "6", "\\", "V001BG1024.jpg", "none", "1", "100", "100",
                             "100", "100", "100", "0", "nosound"})
        bytes += std::string(item) + eol;
    return bytes;
}

TEST_P(TextItemTest, ReadingRules) {
    const StoryFileRead read = ReadStoryFile(OneFrameFileWithName(GetParam().line));
    ASSERT_TRUE(read.outcome.ok()) << read.outcome.message();
    EXPECT_EQ(read.story.frame(1).Name, GetParam().read);
}

// A text item loses its leading blanks but keeps its trailing ones, and an unquoted item ends at
// its first comma. A quoted item runs to the closing quote, commas included, and the rest is
// dropped; an unclosed quote runs to the line's end. Byte 0xE9 is read as Windows-1252 and comes
// back as é in UTF-8.
INSTANTIATE_TEST_SUITE_P(Table, TextItemTest,
                         ::testing::Values(ReadCase{"plain", "Frame Number 3", "Frame Number 3"},
                                           ReadCase{"leading_blanks", "   Intro", "Intro"},
                                           ReadCase{"trailing_blanks_kept", "Intro  ", "Intro  "},
                                           ReadCase{"comma_ends", "one, two", "one"},
                                           ReadCase{"quoted", "\"a, b\" rest", "a, b"},
                                           ReadCase{"unclosed_quote", "\"open", "open"}, ReadCase{"empty", "", ""},
                                           ReadCase{"high_byte", "Caf\xe9", "Caf\u00e9"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The padded numbers " 2 " and " 4 " are read in spite of their blanks.
TEST(StoryFileReadTest, NumbersWithBlanksAndHeaderRules) {
    std::string bytes = OneFrameFileWithName("x");
    const StoryFileRead read = ReadStoryFile(bytes);
    ASSERT_TRUE(read.outcome.ok());
    EXPECT_EQ(read.story.frame(1).Kind, 2);
    EXPECT_EQ(read.story.FrameSecondsIndex, 4);
    EXPECT_TRUE(read.story.AudioPerFrame);
    EXPECT_FALSE(read.story.RunAtEnd);
}

// The file has LF ends and its last LF is removed, so "nosound" ends the file with no line end.
// Reading it as SoundFile shows that last line is kept.
TEST(StoryFileReadTest, AcceptsLfLineEndsAndAMissingFinalLineEnd) {
    std::string bytes = OneFrameFileWithName("Intro", "\n");
    bytes.pop_back();
    const StoryFileRead read = ReadStoryFile(bytes);
    ASSERT_TRUE(read.outcome.ok()) << read.outcome.message();
    EXPECT_EQ(read.story.frame(1).SoundFile, "nosound");
}

// Only the exact text True is true, so "true" gives false. An index of 2.5 rounds half to even, to
// 2. Each find hits the first match: "True" first occurs at AudioPerFrame, and only RunAtEnd reads
// "False".
TEST(StoryFileReadTest, TruthValuesAreExactAndIndexesRoundToEven) {
    std::string bytes = OneFrameFileWithName("x");
    bytes.replace(bytes.find("True"), 4, "true");
    bytes.replace(bytes.find(" 4 "), 3, "2.5");
    bytes.replace(bytes.find("False"), 5, "True");
    const StoryFileRead read = ReadStoryFile(bytes);
    ASSERT_TRUE(read.outcome.ok()) << read.outcome.message();
    EXPECT_FALSE(read.story.AudioPerFrame);
    EXPECT_EQ(read.story.FrameSecondsIndex, 2);
    EXPECT_TRUE(read.story.RunAtEnd);
}

// The first 22 bytes are the separator text without its line end, so separators are skipped
// unread. Lines after frame 1's block are never parsed, commas and all.
TEST(StoryFileReadTest, IgnoresSeparatorTextAndLinesAfterTheLastFrame) {
    std::string bytes = OneFrameFileWithName("x");
    bytes.replace(0, 22, "anything at all");
    bytes += "extra line\r\nmore, garbage\r\n";
    EXPECT_TRUE(ReadStoryFile(bytes).outcome.ok());
}

// A broken file, the one-based line the reader must blame, and a piece of its reason.
struct BrokenCase {
    const char* name;
    std::string bytes;
    int line;
    const char* words;  // a part of the reason
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenFileTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFileTest, RefusedWithTheLineAndWhatWasExpected) {
    const StoryFileRead read = ReadStoryFile(GetParam().bytes);
    EXPECT_FALSE(read.outcome.ok());
    EXPECT_EQ(read.line, GetParam().line) << read.outcome.message();
    EXPECT_NE(read.outcome.message().find(GetParam().words), std::string::npos) << read.outcome.message();
}

// what must occur in bytes: when find gives npos, std::string::replace throws std::out_of_range.
std::string Replaced(std::string bytes, const std::string& what, const std::string& with) {
    return bytes.replace(bytes.find(what), what.size(), with);
}

const std::string kGood = OneFrameFileWithName("x");

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenFileTest,
    ::testing::Values(BrokenCase{"empty", "", 1, "ends"}, BrokenCase{"cut_in_header", kGood.substr(0, 30), 4, "ends"},
                      BrokenCase{"cut_in_frame", kGood.substr(0, kGood.size() - 10), 29, "SoundFile of frame 1"},
                      BrokenCase{"count_not_a_number", Replaced(kGood, "\r\n1\r\n", "\r\nabc\r\n"), 2, "number"},
                      BrokenCase{"count_zero", Replaced(kGood, "\r\n1\r\n", "\r\n0\r\n"), 2, "1 to 100"},
                      BrokenCase{"count_101", Replaced(kGood, "\r\n1\r\n", "\r\n101\r\n"), 2, "1 to 100"},
                      BrokenCase{"count_overflow", Replaced(kGood, "\r\n1\r\n", "\r\n40000\r\n"), 2, "-32768"},
                      BrokenCase{"kind_text", Replaced(kGood, " 2 ", "two"), 11, "Kind of frame 1"},
                      BrokenCase{"index_text", Replaced(kGood, " 4 ", "four"), 7, "frame duration"},
                      BrokenCase{"more_frames_than_blocks", Replaced(kGood, "\r\n1\r\n", "\r\n2\r\n"), 30, "frame 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoryFileLoadTest, MissingFileIsRefusedWithAReason) {
    const StoryFileRead read = LoadStoryFile("/nonexistent/folder/swtp.ini");
    EXPECT_FALSE(read.outcome.ok());
    EXPECT_NE(read.outcome.message().find("cannot be opened"), std::string::npos);
}

// A story file is at most 4 MB: a larger one is refused unread, however
// good its frames, and so is anything that is not a regular file.
std::string PaddedTo(std::size_t size) {
    // size must be at least the three-frame story's length, because size - bytes.size() is
    // unsigned.
    std::string bytes = WriteStoryFile(NewStory(3)).bytes;
    bytes += std::string(size - bytes.size(), 'x');  // lines after the last frame are ignored
    return bytes;
}

// Exactly kMaxStoryFileBytes is still accepted, and the padding after frame 3 leaves the count at
// 3.
TEST(StoryFileLoadTest, AFileOfTheLargestSizeIsRead) {
    TempFolder dir;
    WriteBytes(dir / "swtp.ini", PaddedTo(kMaxStoryFileBytes));
    const StoryFileRead read = LoadStoryFile((dir / "swtp.ini").string());
    EXPECT_TRUE(read.outcome.ok()) << read.outcome.message();
    EXPECT_EQ(read.story.FrameCount, 3);
}

// The limit is 4 × 1024 × 1024 = 4194304 bytes. One byte over and three times the limit are both
// refused with the actual size in the reason. ReadStoryFile gives the same message for bytes in
// memory.
TEST(StoryFileLoadTest, ALargerFileIsRefusedWithItsSize) {
    EXPECT_EQ(kMaxStoryFileBytes, 4u * 1024 * 1024);
    TempFolder dir;
    for (const std::size_t size : {kMaxStoryFileBytes + 1, 3 * kMaxStoryFileBytes}) {
        WriteBytes(dir / "swtp.ini", PaddedTo(size));
        const StoryFileRead read = LoadStoryFile((dir / "swtp.ini").string());
        EXPECT_FALSE(read.outcome.ok());
        EXPECT_EQ(read.outcome.message(), "the file is " + std::to_string(size) +
                                              " bytes long; a story file holds at most 4194304 bytes (4 MB)");
        const StoryFileRead from_bytes = ReadStoryFile(PaddedTo(size));
        EXPECT_FALSE(from_bytes.outcome.ok());
        EXPECT_EQ(from_bytes.outcome.message(), read.outcome.message());
    }
}

// A folder at the story's path is refused by its kind, with a fixed message.
TEST(StoryFileLoadTest, AFolderInItsPlaceIsRefused) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "swtp.ini");
    const StoryFileRead read = LoadStoryFile((dir / "swtp.ini").string());
    EXPECT_FALSE(read.outcome.ok());
    EXPECT_EQ(read.outcome.message(), "it is a folder, a device or a pipe, not a file");
}

// Both paths receive the same bytes; 2 is the number of entries in paths.
TEST(WriteFilesReplacingTest, WritesBothCopiesByteIdentical) {
    TempFolder dir;
    const std::string paths[2] = {(dir / "swtp.ini").string(), (dir / "Trip.vbk").string()};
    const std::string bytes = WriteStoryFile(NewStory(2)).bytes;
    ASSERT_TRUE(WriteFilesReplacing(bytes, paths, 2).outcome.ok());
    EXPECT_EQ(ReadBytes(paths[0]), bytes);
    EXPECT_EQ(ReadBytes(paths[1]), bytes);
}

TEST(WriteFilesReplacingTest, AFailingSaveLeavesBothOldFilesWhole) {
    TempFolder dir;
    // paths[0] lies in a subfolder that WriteBytes creates, so the listing at the end sees only
    // what the saves left there.
    const std::string paths[2] = {(dir / "swtpinst" / "swtp.ini").string(), (dir / "Trip.vbk").string()};
    WriteBytes(paths[0], "old ini\r\n");
    WriteBytes(paths[1], "old vbk\r\n");
    // The copy file is read-only: the save fails as a whole, before anything is replaced.
    ::chmod(paths[1].c_str(), 0444);
    const SaveResult result = WriteFilesReplacing("new\r\n", paths, 2);
    EXPECT_FALSE(result.outcome.ok());
    // failed_path names the target that could not be written.
    EXPECT_EQ(result.failed_path, paths[1]);
    EXPECT_EQ(ReadBytes(paths[0]), "old ini\r\n");
    EXPECT_EQ(ReadBytes(paths[1]), "old vbk\r\n");
    // The missing folder case: nothing is written and no temporary file remains.
    const std::string missing[1] = {(dir / "gone" / "swtp.ini").string()};
    EXPECT_FALSE(WriteFilesReplacing("x", missing, 1).outcome.ok());
    // After both failed saves, swtpinst still holds only swtp.ini, so no temporary file was left
    // beside it.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "swtpinst")) (void)e, ++entries;
    EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace lorvane
