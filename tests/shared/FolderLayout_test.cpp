// The install folder's and a story folder's layout: every place, as the
// programs name it, and each name once.
#include "FolderLayout.h"

#include <gtest/gtest.h>

#include "Paths.h"

namespace lorvane::testing {
namespace {

TEST(FolderLayout, TheStoriesAndAStorysFiles) {
    EXPECT_EQ(StoriesFolderPath("/opt/lv"), "/opt/lv\\DigitalStories");
    EXPECT_EQ(StoryFolderPath("/opt/lv", "Beach day"), "/opt/lv\\DigitalStories\\Beach day");
    EXPECT_EQ(StoryFilePath("/opt/lv", "Beach day"), "/opt/lv\\DigitalStories\\Beach day\\swtpinst\\swtp.ini");
    EXPECT_EQ(StoryCopyPath("/opt/lv", "Beach day"), "/opt/lv\\DigitalStories\\Beach day.vbk");
}

struct PartCase {
    StoryPart part;
    const char* path;
};
// Quoted: a test's listed name that ended in "\" would run into the next
// one's when CTest discovers the tests.
void PrintTo(const PartCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }
class StoryParts : public ::testing::TestWithParam<PartCase> {};

TEST_P(StoryParts, EndInASeparator) { EXPECT_EQ(StoryPartPath("/opt/lv", "Trip", GetParam().part), GetParam().path); }

INSTANTIATE_TEST_SUITE_P(Folders, StoryParts,
                         ::testing::Values(PartCase{StoryPart::Pictures, "/opt/lv\\DigitalStories\\Trip\\swtpinst\\"},
                                           PartCase{StoryPart::Videos, "/opt/lv\\DigitalStories\\Trip\\videos\\"},
                                           PartCase{StoryPart::Audio, "/opt/lv\\DigitalStories\\Trip\\Audio\\"},
                                           PartCase{StoryPart::Burn, "/opt/lv\\DigitalStories\\Trip\\BurnFolder\\"},
                                           PartCase{StoryPart::DiscMedia,
                                                    "/opt/lv\\DigitalStories\\Trip\\BurnFolder\\lorvane\\"}));

TEST(FolderLayout, TheTestFolderTheLibrariesAndTheDiscsMedia) {
    EXPECT_EQ(TestFolderPath("/opt/lv"), "/opt/lv\\DigitalStoriesTest\\");
    EXPECT_EQ(LibraryPath("/opt/lv", Library::Backgrounds), "/opt/lv\\Elements\\Graphics\\Backgrounds\\");
    EXPECT_EQ(LibraryPath("/opt/lv", Library::Images), "/opt/lv\\Elements\\Graphics\\Images\\");
    EXPECT_EQ(LibraryPath("/opt/lv", Library::Videos), "/opt/lv\\Elements\\Videos\\");
    EXPECT_EQ(LibraryPath("/opt/lv", Library::Audio), "/opt/lv\\Elements\\Audio\\");
    EXPECT_EQ(DiscMediaPath("V001BG1024.jpg"), "\\lorvane\\V001BG1024.jpg");
}

// With no folder first, a place is the tail that JoinPath puts after a host folder.
TEST(FolderLayout, TailsJoinAHostFolder) {
    EXPECT_EQ(JoinPath("/opt/lv/", TestFolderPath({})), "/opt/lv/DigitalStoriesTest/");
    EXPECT_EQ(JoinPath("/opt/lv", StoryFolderPath({}, "Trip") + "\\BurnFolder"),
              "/opt/lv/DigitalStories/Trip/BurnFolder");
}

}  // namespace
}  // namespace lorvane::testing
