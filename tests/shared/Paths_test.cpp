/*
 * Checks the path helpers. ResolvePath maps backslash, mixed-case, drive-root and file-address
 * paths onto the real file system, alongside background file names, file-name and pattern
 * matching, percent-encoded addresses and StaysInFolder's judgement of names. Real files are made
 * in temporary folders so that resolution is tested against what is on disk.
 */
#include "Paths.h"

#include <gtest/gtest.h>

#include "StoryModel.h"
#include "TempFolder.h"

namespace lorvane {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

// The number is zero-padded to three digits. The 1024 and 800 names differ only in that suffix.
TEST(PathsTest, BackgroundNames) {
    EXPECT_EQ(BackgroundName(1), "V001BG1024.jpg");
    EXPECT_EQ(BackgroundName(12), "V012BG1024.jpg");
    EXPECT_EQ(BackgroundName(100), "V100BG1024.jpg");
    EXPECT_EQ(Background800Name(7), "V007BG800.jpg");
}

// Each existing component is matched ignoring case and replaced by its spelling on disk, with
// forward slashes. The trailing separator is dropped.
TEST(PathsTest, ResolvesBackslashPathsWithoutRegardToCase) {
    TempFolder app;
    WriteBytes(app / "DigitalStories/Trip/swtpinst/swtp.ini", "x");
    std::filesystem::create_directories(app / "DigitalStories/Trip/Audio");
    const std::string expected = (app / "DigitalStories/Trip/swtpinst/swtp.ini").string();
    EXPECT_EQ(ResolvePath(app.str() + "\\DigitalStories\\Trip\\SWTPINST\\swtp.ini"), expected);
    EXPECT_EQ(ResolvePath(app.str() + "\\digitalstories\\trip\\swtpinst\\SWTP.INI"), expected);
    EXPECT_EQ(ResolvePath(app.str() + "/DigitalStories/Trip/audio/a.wav"),
              (app / "DigitalStories/Trip/Audio/a.wav").string());
    // A part that does not exist keeps the case the program gave.
    EXPECT_EQ(ResolvePath(app.str() + "\\DigitalStories\\New\\BurnFolder\\lorvane\\"),
              (app / "DigitalStories/New/BurnFolder/lorvane").string());
}

// When two entries differ only by case, the one spelled exactly as asked wins over the
// case-insensitive match.
TEST(PathsTest, PrefersTheExactName) {
    TempFolder app;
    std::filesystem::create_directories(app / "audio");
    std::filesystem::create_directories(app / "Audio");
    EXPECT_EQ(ResolvePath(app.str() + "\\Audio"), (app / "Audio").string());
    EXPECT_EQ(ResolvePath(app.str() + "\\audio"), (app / "audio").string());
}

// The second argument is the root that "\" and "file:\" paths start from. Case is matched loosely
// under it, as elsewhere.
TEST(PathsTest, DriveRootAndFileAddresses) {
    TempFolder disc;
    WriteBytes(disc / "lorvane/V001BG1024.jpg", "x");
    const std::string picture = (disc / "lorvane/V001BG1024.jpg").string();
    EXPECT_EQ(ResolvePath("\\LORVANE\\v001bg1024.JPG", disc.str()), picture);
    EXPECT_EQ(ResolvePath("file:\\lorvane\\V001BG1024.jpg", disc.str()), picture);
    EXPECT_EQ(ResolvePath("file://" + disc.str() + "\\lorvane\\V001BG1024.jpg"), picture);
}

// Both backslash and forward-slash paths give their last part. A name with no separator comes back
// whole.
TEST(PathsTest, FileNameIsWhatFollowsTheLastBackslash) {
    EXPECT_EQ(FileNameOf("C:\\My Pictures\\beach.jpg"), "beach.jpg");
    EXPECT_EQ(FileNameOf("/home/me/clip.wmv"), "clip.wmv");
    EXPECT_EQ(FileNameOf("plain"), "plain");
}

// "*.*" also matches "README", which has no dot. "*.wav" rejects "clip.wave", so a pattern must
// match the whole name.
TEST(PathsTest, PatternsIgnoreLetterCase) {
    EXPECT_TRUE(MatchesPattern("SOUND.WAV", "*.wav"));
    EXPECT_TRUE(MatchesPattern("a.b.c", "*.*"));
    EXPECT_TRUE(MatchesPattern("README", "*.*"));
    EXPECT_TRUE(MatchesPattern("V001BG1024.jpg", "V???BG*.JPG"));
    EXPECT_FALSE(MatchesPattern("clip.wave", "*.wav"));
    EXPECT_FALSE(MatchesPattern("pic.bmp", "*.jpg"));
    EXPECT_TRUE(EndsWithIgnoringCase("clip.Wmv", "WMV"));
    EXPECT_FALSE(EndsWithIgnoringCase("nosound", "WAV"));
}

// The folder name mixes non-ASCII bytes, a percent sign followed by hex digits, and quote and
// markup characters.
TEST(PathsTest, PercentEncodedFileAddressesReadBackAndTheLiteralPathComesFirst) {
    testing::TempFolder dir;
    const std::string odd = "\xD0\x9F\xD1\x80\xD0\xB8 100%41 \"&<>'";
    testing::WriteBytes(dir / odd / "clip.wmv", "encoded");
    const std::string address = PercentEncodedFileAddress((dir / odd / "clip.wmv").string());
    // None of these characters appear raw in the encoded address.
    EXPECT_EQ(address.find_first_of(" \"&<>'\x80\xD0"), std::string::npos) << address;
    EXPECT_EQ(ResolvePath(address), (dir / odd / "clip.wmv").string());
    // A folder whose name looks encoded is found as it is.
    testing::WriteBytes(dir / "100%41" / "a.wav", "literal");
    EXPECT_EQ(ResolvePath("file://" + (dir / "100%41" / "a.wav").string()), (dir / "100%41" / "a.wav").string());
    // "%00" is never decoded into a NUL byte.
    EXPECT_EQ(ResolvePath("file:///tmp/x%00y"), "/tmp/x%00y");
}

// name is checked by StaysInFolder; stays is the expected answer.
struct NameCase {
    std::string name;
    bool stays;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
class StaysInFolderTable : public ::testing::TestWithParam<NameCase> {};

// Only a ".." component, split on either separator, or a NUL byte makes a name fail. Dots within a
// name ("..jpg", "...") and an empty name pass.
TEST_P(StaysInFolderTable, ByItsComponents) { EXPECT_EQ(StaysInFolder(GetParam().name), GetParam().stays); }

// The NUL cases are built with explicit lengths so that the byte is kept in the string. The file
// address fails on its ".." component.
INSTANTIATE_TEST_SUITE_P(Names, StaysInFolderTable,
                         ::testing::Values(NameCase{"V001BG1024.jpg", true},
                                           NameCase{"Fu\xC3\x9F"
                                                    "ball.jpg",
                                                    true},
                                           NameCase{"", true}, NameCase{"..jpg", true}, NameCase{"a..b.wav", true},
                                           NameCase{"...", true}, NameCase{".hidden.wav", true},
                                           NameCase{"sub\\clip.wmv", true}, NameCase{"..", false},
                                           NameCase{"..\\secret.jpg", false}, NameCase{"../secret.jpg", false},
                                           NameCase{"sub\\..\\..\\x.wav", false}, NameCase{"sub/../x.wav", false},
                                           NameCase{"x\\..", false}, NameCase{"file:///tmp/../etc/x", false},
                                           NameCase{std::string("clip.wmv\0.jpg", 14), false},
                                           NameCase{std::string(1, '\0'), false}));

}  // namespace
}  // namespace lorvane
