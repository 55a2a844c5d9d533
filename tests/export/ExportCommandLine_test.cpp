// The export's command line: its arguments, and the story a title or a copy
// file names.
#include "ExportCommandLine.h"

#include <gtest/gtest.h>

#include "StoryFile.h"
#include "TempFolder.h"

namespace lorvane::video_export {
namespace {

using lorvane::testing::TempFolder;
using lorvane::testing::WriteBytes;

// One command line and how it should be read: the size and rate when it is accepted, or a part of
// the message when it is refused.
struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program's name
    bool ok;
    int width, height, fps;
    const char* message;  // a part of the message when refused
};

class ExportArguments : public ::testing::TestWithParam<ArgumentsCase> {};

// Every refusal must also carry the usage text, so the user sees how to call the export.
TEST_P(ExportArguments, AreReadOrRefusedWithTheUsage) {
    const ArgumentsCase& c = GetParam();
    // The program's own name goes first, so each case lists only what a user types after it.
    std::vector<std::string> arguments{"lorvane"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ExportRequest request = ReadExportArguments(arguments);
    EXPECT_EQ(request.outcome.ok(), c.ok) << request.outcome.message();
    if (!c.ok) {
        EXPECT_NE(request.outcome.message().find(c.message), std::string::npos) << request.outcome.message();
        EXPECT_NE(request.outcome.message().find(kExportUsage), std::string::npos);
        return;
    }
    // Word 0 of each case is "--export", so the story and the target are its second and third
    // words, whether the story is a title or a .vbk path.
    EXPECT_EQ(request.story, c.arguments[1]);
    EXPECT_EQ(request.target, c.arguments[2]);
    EXPECT_EQ(request.settings.width, c.width);
    EXPECT_EQ(request.settings.height, c.height);
    EXPECT_EQ(request.settings.fps, c.fps);
}

// Without options the size is 1920x1080 at 30 pictures a second, and options may come in any order
// after the target. A width of 1281 is refused while 1280 is read, and a rate of 0 is refused as
// no frame rate.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExportArguments,
    ::testing::Values(
        ArgumentsCase{"Defaults", {"--export", "Beach day", "beach.mp4"}, true, 1920, 1080, 30, ""},
        ArgumentsCase{"Size", {"--export", "Beach day", "b.mp4", "--size", "1280x720"}, true, 1280, 720, 30, ""},
        ArgumentsCase{"SizeAndRate",
                      {"--export", "x.vbk", "b.mp4", "--fps", "25", "--size", "1280x720"},
                      true,
                      1280,
                      720,
                      25,
                      ""},
        ArgumentsCase{"NoTarget", {"--export", "Beach day"}, false, 0, 0, 0, "needs a story and a video file"},
        ArgumentsCase{"EmptyTitle", {"--export", "", "b.mp4"}, false, 0, 0, 0, "title is empty"},
        ArgumentsCase{"OddSize", {"--export", "t", "b.mp4", "--size", "1281x720"}, false, 0, 0, 0, "is no size"},
        ArgumentsCase{"NoRate", {"--export", "t", "b.mp4", "--fps"}, false, 0, 0, 0, "--fps needs a value"},
        ArgumentsCase{"BadRate", {"--export", "t", "b.mp4", "--fps", "0"}, false, 0, 0, 0, "is no frame rate"},
        ArgumentsCase{"Unknown", {"--export", "t", "b.mp4", "--quality", "9"}, false, 0, 0, 0, "unknown option"}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

// Only the word right after the program's name counts; "--export" later on the line does not ask
// for an export.
TEST(ExportArguments, OnlyAFirstArgumentOfExportAsksForAnExport) {
    EXPECT_TRUE(AsksForExport({"lorvane", "--export"}));
    EXPECT_FALSE(AsksForExport({"lorvane"}));
    EXPECT_FALSE(AsksForExport({"lorvane", "story", "--export"}));
}

// Builds a temporary install folder that holds one story twice: as its folder's swtp.ini and as a
// copy file beside the story folders.
class StoryLookup : public ::testing::Test {
protected:
    void Make(const std::string& folder_name, const std::string& copy_name) {
        StoryDocument story;
        story.FrameCount = 2;
        for (int n = 1; n <= 2; ++n) story.frame(n) = NewFrame(n);
        // The duration of "7" on frame 2 tells the story that is read back apart from a fresh
        // default one.
        story.frame(2).Duration = "7";
        const std::string bytes = WriteStoryFile(story).bytes;
        WriteBytes(app / "DigitalStories" / folder_name / "swtpinst" / "swtp.ini", bytes);
        WriteBytes(app / "DigitalStories" / copy_name, bytes);
    }
    TempFolder app;
};

// A title matches in any letter case, and a copy file's path leads to the folder of the same name
// beside it, so all four names find the "Beach Day" folder.
TEST_F(StoryLookup, ATitleOrACopyFileNamesTheStoryFolderBesideIt) {
    Make("Beach Day", "Beach Day.vbk");
    for (const std::string& named :
         {std::string("Beach Day"), std::string("beach day"), (app / "DigitalStories" / "Beach Day.vbk").string(),
          (app / "DigitalStories" / "BEACH DAY.VBK").string()}) {
        const StoryToExport found = FindStoryToExport(app.str(), named);
        ASSERT_TRUE(found.outcome.ok()) << named << ": " << found.outcome.message();
        // The folder given back keeps its spelling on disk, not the spelling the user asked for.
        EXPECT_EQ(found.folder, (app / "DigitalStories" / "Beach Day").string());
        EXPECT_EQ(found.story.FrameCount, 2);
        EXPECT_EQ(found.story.frame(2).Duration, "7");
    }
}

// Each failure names its cause in the message: a title with no folder, a copy file that does not
// exist, a title that climbs out of DigitalStories, and a swtp.ini whose content cannot be read.
TEST_F(StoryLookup, AMissingOrUnreadableStoryIsNamed) {
    StoryToExport found = FindStoryToExport(app.str(), "Nowhere");
    EXPECT_FALSE(found.outcome.ok());
    EXPECT_NE(found.outcome.message().find("there is no story \"Nowhere\""), std::string::npos)
        << found.outcome.message();

    // This path lies outside DigitalStories and does not exist; the message speaks of a missing
    // story file, not a missing title.
    found = FindStoryToExport(app.str(), (app / "Elsewhere.vbk").string());
    EXPECT_FALSE(found.outcome.ok());
    EXPECT_NE(found.outcome.message().find("there is no story file"), std::string::npos) << found.outcome.message();

    // A title that holds ".." is refused as a title, so the lookup cannot leave DigitalStories.
    found = FindStoryToExport(app.str(), "../outside");
    EXPECT_FALSE(found.outcome.ok());
    EXPECT_NE(found.outcome.message().find("cannot be the title of a story"), std::string::npos)
        << found.outcome.message();

    // Here the folder and its file exist, so only reading the content can fail.
    WriteBytes(app / "DigitalStories" / "Broken" / "swtpinst" / "swtp.ini", "======================\r\n0\r\n");
    found = FindStoryToExport(app.str(), "Broken");
    EXPECT_FALSE(found.outcome.ok());
    EXPECT_NE(found.outcome.message().find("cannot be read"), std::string::npos) << found.outcome.message();
}

}  // namespace
}  // namespace lorvane::video_export
