// Start-up: the story file each build reads, the folder replacement, and the
// message for a story file that cannot be played.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlayerStart.h"
#include "ScriptedServices.h"
#include "StoryFile.h"
#include "TempFolder.h"

namespace lorvane::player {
namespace {

using lorvane::testing::TempFolder;
using lorvane::testing::WriteBytes;

// The stored folders point to an old Windows path so the load tests can see them replaced. The
// other settings are checked to come through loading unchanged.
StoryDocument TwoFrameStory() {
    StoryDocument story;
    story.FrameCount = 2;
    story.AudioPerFrame = false;
    story.FeatureAudioFile = "Rise.wav";
    story.RunAtEnd = true;
    story.RunAtEndProgram = "\\setup\\start";
    for (int n = 1; n <= 2; ++n) {
        story.frame(n) = NewFrame(n);
        story.frame(n).VideoFolder = "C:\\Stories\\Old\\videos\\";
        story.frame(n).PictureFolder = "C:\\Stories\\Old\\";
    }
    story.frame(2).Kind = 2;
    story.frame(2).PictureFile = "Rings.jpg";
    return story;
}

// Uses EXPECT rather than ASSERT because the function returns a value. A failed write is reported
// and its bytes are still returned.
std::string StoryBytes(const StoryDocument& story) {
    const StoryFileBytes bytes = WriteStoryFile(story);
    EXPECT_TRUE(bytes.outcome.ok()) << bytes.outcome.message();
    return bytes.bytes;
}

// The trailing slash on the app folder is dropped, and the test folder is DigitalStoriesTest under
// it with a closing slash. DriveLetter and DriveName hold the folder's first one and two
// characters, here / and /o.
TEST(PlayerStart, RecordsTheFoldersOfTheRunningPlayer) {
    const PlayerStart start = MakePlayerStart(false, "/opt/Apps/Stories/");
    EXPECT_FALSE(start.CdMode);
    EXPECT_EQ(start.AppFolder, "/opt/Apps/Stories");
    EXPECT_EQ(start.TestFolder, "/opt/Apps/Stories/DigitalStoriesTest/");
    EXPECT_EQ(start.DriveLetter, "/");
    EXPECT_EQ(start.DriveName, "/o");
}

// Proofplay reads swtp.ini from the test folder. Every frame's video and picture folder becomes
// that folder with a closing slash, whatever the file stored.
TEST(PlayerStart, ProofplayReadsTheTestFolderAndPointsEveryFrameThere) {
    TempFolder app;
    WriteBytes(app / "DigitalStoriesTest" / "swtp.ini", StoryBytes(TwoFrameStory()));
    const PlayerStart start = MakePlayerStart(false, app.str());
    const LoadedStory loaded = LoadConfiguration(start);
    ASSERT_TRUE(loaded.outcome.ok()) << loaded.outcome.message();
    EXPECT_EQ(loaded.path, app.str() + "/DigitalStoriesTest/swtp.ini");
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(loaded.story.frame(n).VideoFolder, app.str() + "/DigitalStoriesTest/");
        EXPECT_EQ(loaded.story.frame(n).PictureFolder, app.str() + "/DigitalStoriesTest/");
    }
    EXPECT_FALSE(loaded.story.AudioPerFrame);
    EXPECT_EQ(loaded.story.FeatureAudioFile, "Rise.wav");
    EXPECT_TRUE(loaded.story.RunAtEnd);
    EXPECT_EQ(loaded.story.RunAtEndProgram, "\\setup\\start");
    EXPECT_EQ(loaded.story.frame(2).PictureFile, "Rings.jpg");
}

// Autorun reads the story at the disc root, found whatever its letter case, and never the copy in
// DigitalStoriesTest, which is not a valid story. Its frames get the bare folder \.
TEST(PlayerStart, AutorunReadsTheDiscRootAndPointsEveryFrameAtIt) {
    TempFolder disc;
    WriteBytes(disc / "SWTP.INI", StoryBytes(TwoFrameStory()));  // any letter case
    WriteBytes(disc / "DigitalStoriesTest" / "swtp.ini", "not this one");
    const PlayerStart start = MakePlayerStart(true, disc.str());
    const LoadedStory loaded = LoadConfiguration(start);
    ASSERT_TRUE(loaded.outcome.ok()) << loaded.outcome.message();
    EXPECT_EQ(loaded.path, disc.str() + "/SWTP.INI");
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(loaded.story.frame(n).VideoFolder, "\\");
        EXPECT_EQ(loaded.story.frame(n).PictureFolder, "\\");
    }
}

// Replacement covers slots 0 to FrameCount, so frame 0 changes too, while frame 3, past the count
// of 2, keeps its value.
TEST(PlayerStart, ReplacementLeavesTheUnusedSlotsAlone) {
    StoryDocument story = TwoFrameStory();
    story.frame(3).PictureFolder = "untouched";
    ReplaceMediaFolders(story, MakePlayerStart(true, "/media/disc"));
    EXPECT_EQ(story.frame(2).PictureFolder, "\\");
    EXPECT_EQ(story.frame(3).PictureFolder, "untouched");
    EXPECT_EQ(story.frame(0).PictureFolder, "\\");
}

struct BadFileCase {
    std::string name;
    std::string bytes;  // empty: no file at all
    std::string problem;
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BadStoryFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadStoryFile, GivesOneMessageNamingTheFileAndTheProblem) {
    const BadFileCase& c = GetParam();
    TempFolder app;
    std::filesystem::create_directories(app / "DigitalStoriesTest");
    if (!c.bytes.empty()) WriteBytes(app / "DigitalStoriesTest" / "swtp.ini", c.bytes);
    const LoadedStory loaded = LoadConfiguration(MakePlayerStart(false, app.str()));
    EXPECT_FALSE(loaded.outcome.ok());
    EXPECT_EQ(loaded.outcome.message(), "Lorvane Player cannot play the story file \"" + app.str() +
                                            "/DigitalStoriesTest/swtp.ini\": " + c.problem + ".");
}

std::string CutShort() {
    const std::string bytes = StoryBytes(TwoFrameStory());
    std::size_t pos = 0;
    for (int line = 0; line < 35; ++line) pos = bytes.find('\n', pos) + 1;
    return bytes.substr(0, pos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadStoryFile,
    ::testing::Values(
        BadFileCase{"missing", "", "the file cannot be opened (No such file or directory)"},
        BadFileCase{"cut short", CutShort(), "the file ends at line 35 before VideoHeight of frame 2 (line 36)"},
        BadFileCase{"no frames", "======================\r\n0\r\n",
                    "line 2: the number of frames should be 1 to 100, found 0"},
        BadFileCase{"101 frames", "======================\r\n101\r\n",
                    "line 2: the number of frames should be 1 to 100, found 101"},
        BadFileCase{"larger than 4 MB", StoryBytes(TwoFrameStory()) + std::string(4 * 1024 * 1024, '\n'),
                    "the file is " + std::to_string(StoryBytes(TwoFrameStory()).size() + 4 * 1024 * 1024) +
                        " bytes long; a story file holds at most 4194304 bytes (4 MB)"},
        BadFileCase{"garbage", "\x89PNG\r\n\x1a\n\0\0",
                    "line 2: the number of frames should be a number, found \"\x1a\""}));

// Proofplay shows its splash for 1 s and starts feature audio at once; autorun shows its splash
// for 5 s and waits 5 s.
TEST(PlayerStart, SplashAndAudioWaitByBuild) {
    EXPECT_EQ(SplashMilliseconds(false), 1000);
    EXPECT_EQ(SplashMilliseconds(true), 5000);
    EXPECT_EQ(FeatureAudioWaitMilliseconds(false), 0);
    EXPECT_EQ(FeatureAudioWaitMilliseconds(true), 5000);
}

}  // namespace
}  // namespace lorvane::player

namespace lorvane::player {
namespace {

// The expected 12 twips per pixel in each direction equals 1440 twips to an inch divided by 120.
// The screen's pixel sizes come back as given.
TEST(GetScreenMetrics, MeasuresTwipsPerPixelAndTheScreen) {
    FixedScreen screen(120, 1280, 1024);
    const ScreenMeasure m = GetScreenMetrics(screen);
    EXPECT_EQ(m.TwipsPerPixelX, 12);
    EXPECT_EQ(m.TwipsPerPixelY, 12);
    EXPECT_EQ(m.ScreenWidthPixels, 1280);
    EXPECT_EQ(m.ScreenHeightPixels, 1024);
}

}  // namespace
}  // namespace lorvane::player
