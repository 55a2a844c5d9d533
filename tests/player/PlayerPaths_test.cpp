// Where each build finds the page, pictures, sounds, final page and end program.
#include <gtest/gtest.h>

#include "PlayerPaths.h"
#include "TempFolder.h"

namespace lorvane::player {
namespace {

using lorvane::testing::TempFolder;
using lorvane::testing::WriteBytes;

// One row of the path table: the lookup to call, the build (true for autorun, false for proofplay)
// and the path the lookup should return, relative to the temporary app folder.
struct PathCase {
    std::string what;
    bool cd_mode;
    std::string expected_tail;  // below the app folder
};

// Names each generated test by lookup and build, such as "page in autorun", so a failing row can
// be identified.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.what << (c.cd_mode ? " in autorun" : " in proofplay"); }

class PlayerPathTable : public ::testing::TestWithParam<PathCase> {};

// The files exist in other letter cases than the programs name them.
TEST_P(PlayerPathTable, FindsTheFileOfItsBuild) {
    const PathCase& c = GetParam();
    TempFolder app;
    // Both builds' files are written side by side, each in a letter case that differs from the
    // name the story or lookup uses. A row passes only if its lookup matches names regardless of
    // case and picks its own build's folder: DigitalStoriesTest for proofplay, or the app folder
    // and Lorvane for autorun.
    for (const char* file :
         {"DigitalStoriesTest/WTPFRAME3.HTML", "DigitalStoriesTest/v003bg1024.JPG", "DigitalStoriesTest/rings.jpg",
          "DigitalStoriesTest/Chime.wav", "DigitalStoriesTest/Rise.wav", "DigitalStoriesTest/FW.HTML", "wtpFrame3.HTML",
          "Lorvane/V003BG1024.jpg", "Lorvane/Rings.jpg", "Lorvane/chime.WAV", "Lorvane/Rise.wav", "fw.html",
          "Setup/Start"})
        WriteBytes(app / file, "x");
    const PlayerStart start = MakePlayerStart(c.cd_mode, app.str());
    StoryDocument story;
    story.FrameCount = 3;
    story.FeatureAudioFile = "Rise.wav";
    FrameRecord& frame = story.frame(3);
    frame = NewFrame(3);
    frame.PictureFile = "Rings.jpg";
    frame.SoundFile = "Chime.wav";
    // The lookups below join the folders held in the story and frame with the file names, so the
    // folders are replaced with this build's before any lookup runs.
    ReplaceMediaFolders(story, start);

    std::string path;
    if (c.what == "page") path = VideoPagePath(start, 3);
    else if (c.what == "background") path = BackgroundPicturePath(start, frame);
    else if (c.what == "front picture") path = FrontPicturePath(start, frame);
    else if (c.what == "frame sound") path = FrameSoundPath(start, frame);
    else if (c.what == "feature audio") path = FeatureAudioPath(start, story);
    else if (c.what == "final page") path = FinalPagePath(start);
    else if (c.what == "end program") path = EndProgramPath(start, "\\setup\\start");
    EXPECT_EQ(path, app.str() + "/" + c.expected_tail);
}

// Thirteen rows: each of the six page and media lookups once per build, and the end program for
// autorun only.
INSTANTIATE_TEST_SUITE_P(Table, PlayerPathTable,
                         ::testing::Values(PathCase{"page", false, "DigitalStoriesTest/WTPFRAME3.HTML"},
                                           PathCase{"page", true, "wtpFrame3.HTML"},
                                           PathCase{"background", false, "DigitalStoriesTest/v003bg1024.JPG"},
                                           PathCase{"background", true, "Lorvane/V003BG1024.jpg"},
                                           PathCase{"front picture", false, "DigitalStoriesTest/rings.jpg"},
                                           PathCase{"front picture", true, "Lorvane/Rings.jpg"},
                                           PathCase{"frame sound", false, "DigitalStoriesTest/Chime.wav"},
                                           PathCase{"frame sound", true, "Lorvane/chime.WAV"},
                                           PathCase{"feature audio", false, "DigitalStoriesTest/Rise.wav"},
                                           PathCase{"feature audio", true, "Lorvane/Rise.wav"},
                                           PathCase{"final page", false, "DigitalStoriesTest/FW.HTML"},
                                           PathCase{"final page", true, "fw.html"},
                                           PathCase{"end program", true, "Setup/Start"}));

// Nothing exists on the disc, so the path is built from the autorun media folder spelled lorvane
// and the sound name exactly as stored, not left empty.
TEST(PlayerPaths, AMissingFileKeepsTheNameTheProgramGave) {
    TempFolder disc;
    const PlayerStart start = MakePlayerStart(true, disc.str());
    FrameRecord frame = NewFrame(1);
    frame.SoundFile = "nosound";
    EXPECT_EQ(FrameSoundPath(start, frame), disc.str() + "/lorvane/nosound");
}

// A media name from the story that leads out of its folder names no file,
// also when a file of that name exists where it leads.
struct OutsideCase {
    std::string what;
    std::string name;
};
void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.what << " \"" << c.name << '"'; }
// Every name is tried in both builds; the bool is the cd_mode passed to MakePlayerStart.
class OutsideNames : public ::testing::TestWithParam<std::tuple<OutsideCase, bool>> {};

TEST_P(OutsideNames, AreMissing) {
    const auto& [c, cd_mode] = GetParam();
    TempFolder root;
    // The app folder is root/disc, so root's secret files lie two levels above either media folder
    // and disc's own copies one level above. The x.jpg files lie inside the media folders.
    const std::string app = (root / "disc").string();
    for (const char* file : {"secret.jpg", "secret.wav", "disc/secret.jpg", "disc/secret.wav",
                             "disc/DigitalStoriesTest/x.jpg", "disc/lorvane/x.jpg"})
        WriteBytes(root / file, "outside");
    // Links in the media folders, to a file and to a folder outside them.
    for (const char* folder : {"disc/DigitalStoriesTest", "disc/lorvane"}) {
        // away.jpg links to a file outside its folder. out links to root, so out/secret.jpg
        // reaches root's secret.jpg through a name that stays inside the folder until the link is
        // followed.
        std::filesystem::create_symlink(root / "secret.jpg", root / folder / "away.jpg");
        std::filesystem::create_symlink(root.path(), root / folder / "out");
    }
    const PlayerStart start = MakePlayerStart(cd_mode, app);
    StoryDocument story;
    story.FrameCount = 1;
    FrameRecord& frame = story.frame(1);
    frame = NewFrame(1);
    std::string path;
    if (c.what == "background") frame.BackgroundFile = c.name;
    if (c.what == "front picture") frame.PictureFile = c.name;
    if (c.what == "frame sound") frame.SoundFile = c.name;
    if (c.what == "feature audio") story.FeatureAudioFile = c.name;
    ReplaceMediaFolders(story, start);
    if (c.what == "background") path = BackgroundPicturePath(start, frame);
    if (c.what == "front picture") path = FrontPicturePath(start, frame);
    if (c.what == "frame sound") path = FrameSoundPath(start, frame);
    if (c.what == "feature audio") path = FeatureAudioPath(start, story);
    // An empty path means no file, even though each of these names leads to a file that exists.
    EXPECT_EQ(path, "");
}

// Eleven names in two builds make 22 tests. The names mix both slash kinds and climb one or two
// levels, also after first descending into sub. The two strings built with an explicit length keep
// an embedded NUL byte, so looking up only the part before it (x.jpg or secret.wav) must not find
// a file either.
INSTANTIATE_TEST_SUITE_P(
    Table, OutsideNames,
    ::testing::Combine(::testing::Values(OutsideCase{"background", "..\\secret.jpg"},
                                         OutsideCase{"background", "..\\..\\secret.jpg"},
                                         OutsideCase{"front picture", "../../secret.jpg"},
                                         OutsideCase{"front picture", "sub\\..\\..\\secret.jpg"},
                                         OutsideCase{"frame sound", "..\\secret.wav"},
                                         OutsideCase{"frame sound", std::string("x.jpg\0../secret.wav", 20)},
                                         OutsideCase{"feature audio", "../../secret.wav"},
                                         OutsideCase{"feature audio", std::string("secret.wav\0", 11)},
                                         OutsideCase{"background", "away.jpg"},
                                         OutsideCase{"front picture", "out\\secret.jpg"},
                                         OutsideCase{"frame sound", "out/secret.wav"}),
                       ::testing::Bool()));

// Leading or doubled dots inside a name do not climb out. ..rings..JPG stays in the autorun media
// folder and matches ..Rings..jpg there regardless of case.
TEST(PlayerPaths, NamesWithDotsThatStayInTheirFolderAreFound) {
    TempFolder app;
    WriteBytes(app / "lorvane" / "..Rings..jpg", "x");
    const PlayerStart start = MakePlayerStart(true, app.str());
    FrameRecord frame = NewFrame(1);
    frame.PictureFile = "..rings..JPG";
    EXPECT_EQ(FrontPicturePath(start, frame), app.str() + "/lorvane/..Rings..jpg");
}

// A name without the leading backslash of a disc path comes back unchanged, whether a bare command
// or an absolute path, and an empty name stays empty.
TEST(PlayerPaths, AnEndProgramOutsideTheDiscIsTakenAsStored) {
    const PlayerStart start = MakePlayerStart(true, "/media/disc");
    EXPECT_EQ(EndProgramPath(start, "xdg-open"), "xdg-open");
    EXPECT_EQ(EndProgramPath(start, "/usr/bin/true"), "/usr/bin/true");
    EXPECT_EQ(EndProgramPath(start, ""), "");
}

}  // namespace
}  // namespace lorvane::player

#include "PlayerEnd.h"

namespace lorvane::player {
namespace {

// An empty program_tail means no program is expected, and an empty message means no message is
// expected.
struct CloseCase {
    std::string name;
    bool cd_mode, run_at_end;
    std::string program_tail, message;  // program below the disc root, or empty
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
class CloseTable : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseTable, StartsOrTellsOrNothing) {
    const CloseCase& c = GetParam();
    StoryDocument story;
    story.RunAtEnd = c.run_at_end;
    story.RunAtEndProgram = "\\Setup\\start";
    const CloseAction action = DecideClose(MakePlayerStart(c.cd_mode, "/media/disc"), story);
    // With an empty tail the whole expected path is empty, not the bare disc root.
    EXPECT_EQ(action.program_to_start, c.program_tail.empty() ? "" : "/media/disc/" + c.program_tail);
    EXPECT_EQ(action.message, c.message);
}

// Autorun with RunAtEnd starts \Setup\start resolved under the disc, keeping its case since no
// such file exists. Proofplay starts nothing and names the program in its message instead. Without
// RunAtEnd neither build does anything.
INSTANTIATE_TEST_SUITE_P(Table, CloseTable,
                         ::testing::Values(CloseCase{"autorun, run at end", true, true, "Setup/start", ""},
                                           CloseCase{"autorun, nothing to run", true, false, "", ""},
                                           CloseCase{"proofplay, run at end", false, true, "",
                                                     "Set to run \\Setup\\start"},
                                           CloseCase{"proofplay, nothing to run", false, false, "", ""}));

}  // namespace
}  // namespace lorvane::player
