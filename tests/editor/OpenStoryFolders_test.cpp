// The open story's folders, resolved once, and the files in them found
// without regard to letter case.
#include "OpenStoryFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// On disk the folders and files use other letter cases than the layout's spellings, which the next
// test shows, and the title is asked for as "TRIP". Resolve must still return every existing path
// as it is spelled on disk, so the story folder comes back as "Trip" and the copy as "trip.VBK".
TEST(OpenStoryFolders, FindsTheFoldersInTheirLetterCaseOnDisk) {
    TempFolder app;
    fs::create_directories(app.path() / "digitalstories/Trip/SWTPINST");
    fs::create_directories(app.path() / "digitalstories/Trip/Videos");
    WriteBytes(app.path() / "digitalstories/Trip/SWTPINST/SWTP.INI", "story");
    WriteBytes(app.path() / "digitalstories/trip.VBK", "story");
    const OpenStoryFolders folders = OpenStoryFolders::Resolve(app.str(), "TRIP");
    EXPECT_EQ(folders.stories, (app.path() / "digitalstories").string());
    EXPECT_EQ(folders.story, (app.path() / "digitalstories/Trip").string());
    EXPECT_EQ(folders.story_file, (app.path() / "digitalstories/Trip/SWTPINST/SWTP.INI").string());
    EXPECT_EQ(folders.story_copy, (app.path() / "digitalstories/trip.VBK").string());
    EXPECT_EQ(folders.pictures, (app.path() / "digitalstories/Trip/SWTPINST").string());
    EXPECT_EQ(folders.videos, (app.path() / "digitalstories/Trip/Videos").string());
    // A folder not on disk keeps the name the layout gives it.
    EXPECT_EQ(folders.audio, (app.path() / "digitalstories/Trip/Audio").string());
}

// With nothing below the install folder, Resolve falls back to the layout's own spellings, so
// these are the paths a new story's files are written to.
TEST(OpenStoryFolders, ANewStorysFilesKeepTheNamesTheLayoutGives) {
    TempFolder app;
    const OpenStoryFolders folders = OpenStoryFolders::Resolve(app.str(), "Trip");
    EXPECT_EQ(folders.story_file, (app.path() / "DigitalStories/Trip/swtpinst/swtp.ini").string());
    EXPECT_EQ(folders.story_copy, (app.path() / "DigitalStories/Trip.vbk").string());
}

// File matches a name against the resolved folder of a part without regard to case, so "photo.jpg"
// returns the on-disk "Photo.JPG". A name with no match, even in a part whose folder is missing,
// comes back joined to that folder unchanged.
TEST(OpenStoryFolders, FindsAFileWithoutRegardToLetterCaseAndKeepsAMissingOnesName) {
    TempFolder app;
    WriteBytes(app.path() / "DigitalStories/Trip/swtpinst/Photo.JPG", "picture");
    const OpenStoryFolders folders = OpenStoryFolders::Resolve(app.str(), "Trip");
    EXPECT_EQ(folders.File(StoryPart::Pictures, "photo.jpg"),
              (app.path() / "DigitalStories/Trip/swtpinst/Photo.JPG").string());
    EXPECT_EQ(folders.File(StoryPart::Pictures, "New.jpg"),
              (app.path() / "DigitalStories/Trip/swtpinst/New.jpg").string());
    EXPECT_EQ(folders.File(StoryPart::Audio, "song.wav"), (app.path() / "DigitalStories/Trip/Audio/song.wav").string());
}

// The copy must overwrite the existing "SONG.wav" in place and keep that spelling. It must not add
// a second file whose name differs only in letter case.
TEST(OpenStoryFolders, CopiesIntoAFolderOverTheFileOfThatNameInAnyLetterCase) {
    TempFolder app;
    WriteBytes(app.path() / "DigitalStories/Trip/Audio/SONG.wav", "old");
    WriteBytes(app.path() / "mine/song.wav", "new");
    const OpenStoryFolders folders = OpenStoryFolders::Resolve(app.str(), "Trip");
    EXPECT_TRUE(folders.CopyInto((app.path() / "mine/song.wav").string(), StoryPart::Audio, "song.wav").outcome().ok());
    EXPECT_EQ(ReadBytes(app.path() / "DigitalStories/Trip/Audio/SONG.wav"), "new");
    EXPECT_FALSE(fs::exists(app.path() / "DigitalStories/Trip/Audio/song.wav"));
}

// Names from a story made elsewhere never lead out of the story's folders.
TEST(OpenStoryFolders, ANameLeadingOutOfItsFolderOrThroughALinkNamesNoFile) {
    TempFolder app;
    WriteBytes(app.path() / "outside/secret.jpg", "secret");
    fs::create_directories(app.path() / "DigitalStories/Trip/swtpinst");
    fs::create_symlink(app.path() / "outside/secret.jpg", app.path() / "DigitalStories/Trip/swtpinst/linked.jpg");
    fs::create_symlink(app.path() / "outside", app.path() / "DigitalStories/Trip/swtpinst/away");
    const OpenStoryFolders folders = OpenStoryFolders::Resolve(app.str(), "Trip");
    // Both backslash and slash separators are tried. Each of the four names must give the empty
    // string rather than a path: two climb out with "..", one is a link to a file, and one passes
    // through a link to a folder.
    for (const char* name :
         {"..\\..\\..\\outside\\secret.jpg", "../../../outside/secret.jpg", "linked.jpg", "away\\secret.jpg"})
        EXPECT_EQ(folders.File(StoryPart::Pictures, name), "") << name;
}

}  // namespace
}  // namespace lorvane::testing
