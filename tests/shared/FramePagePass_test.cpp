// The one frame-page pass: a page per frame by its Kind, the video page from
// the program's own builder, and an end at the first page that cannot be written.
#include "FramePagePass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "ScriptedServices.h"
#include "TempFolder.h"

namespace lorvane {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

StoryDocument StoryOfKinds(const std::vector<std::int16_t>& kinds) {
    StoryDocument story;
    story.Title = "Trip";
    story.FrameCount = static_cast<std::int16_t>(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        story.frame(n) = NewFrame(n);
        story.frame(n).Kind = kinds[i];
        story.frame(n).VideoFile = "clip" + std::to_string(n) + ".wmv";
    }
    return story;
}

// A video page that names its frame's video, so that the test sees whose it is.
FramePage MarkedVideoPage(const FrameRecord& frame) {
    FramePage page;
    page.fill("");
    page[0] = "video page of " + frame.VideoFile;
    return page;
}

std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(FramePagePassTest, TakesTheVideoPageFromTheBuilderAndSkipsUnknownKinds) {
    TempFolder dir;
    const FixedScreen screen(96);
    int built = 0;
    const FramePagePass pass =
        WriteFramePages(StoryOfKinds({0, 1, 7, 2, 1}), dir.str() + "\\", screen, [&built](const FrameRecord& frame) {
            ++built;
            return MarkedVideoPage(frame);
        });
    EXPECT_TRUE(pass.outcome.ok()) << pass.outcome.message();
    EXPECT_EQ(pass.pages_written, 4);
    EXPECT_EQ(pass.stopped_at_frame, 0);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(Names(dir.path()),
              (std::set<std::string>{"wtpFrame1.HTML", "wtpFrame2.HTML", "wtpFrame4.HTML", "wtpFrame5.HTML"}));
    EXPECT_EQ(ReadBytes(dir / "wtpFrame2.HTML").substr(0, 26), "video page of clip2.wmv\r\n\r");
    EXPECT_EQ(ReadBytes(dir / "wtpFrame5.HTML").substr(0, 23), "video page of clip5.wmv");
}

TEST(FramePagePassTest, EndsAtTheFirstPageThatCannotBeWritten) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "wtpFrame2.HTML");  // a folder where the page goes
    const FixedScreen screen(96);
    const FramePagePass pass = WriteFramePages(StoryOfKinds({0, 1, 0}), dir.str() + "\\", screen, MarkedVideoPage);
    EXPECT_FALSE(pass.outcome.ok());
    EXPECT_EQ(pass.outcome.message(), "Is a directory");
    EXPECT_EQ(pass.pages_written, 1);
    EXPECT_EQ(pass.stopped_at_frame, 2);
    EXPECT_EQ(pass.failed_path, (dir / "wtpFrame2.HTML").string());
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"wtpFrame1.HTML", "wtpFrame2.HTML"}));
}

}  // namespace
}  // namespace lorvane
