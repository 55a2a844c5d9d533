/*
 * Tests StoryDiffersFromSavedFile, which tells whether the story in memory differs from the
 * swtp.ini in the story's swtpinst folder. The fixture starts with the two matching. Each case
 * changes the story or the file, or neither, and states the answer expected.
 */
#include "StoryChanges.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "PublishFixture.h"

namespace lorvane {
namespace {

using testing::PublishFixture;
using testing::WriteBytes;

// change may be empty, as in JustSaved, and is then skipped. differs is the answer
// StoryDiffersFromSavedFile must give.
struct ChangeCase {
    std::string name;
    std::function<void(PublishFixture&)> change;
    bool differs;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class StoryDiffersTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(StoryDiffersTest, ComparesWithTheSavedStoryFile) {
    PublishFixture f;  // the story in memory is what swtp.ini holds
    // Checked first because calling an empty std::function throws std::bad_function_call.
    if (GetParam().change) GetParam().change(f);
    EXPECT_EQ(StoryDiffersFromSavedFile(f.document(), f.app_folder()), GetParam().differs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoryDiffersTest,
    ::testing::Values(
        ChangeCase{"JustSaved", {}, false},
        ChangeCase{"FrameChanged", [](PublishFixture& f) { f.document().frame(2).Duration = "9"; }, true},
        ChangeCase{"SettingChanged", [](PublishFixture& f) { f.document().AudioPerFrame = false; }, true},
        ChangeCase{"SameNumberOtherText", [](PublishFixture& f) { f.document().frame(2).Duration = "5.0"; }, false},
        ChangeCase{"AsNewWroteIt",
                   [](PublishFixture& f) {
                       // Every frame is reset to its new state, and the file is rewritten in the
                       // New form, so the file and memory match even though the file was not
                       // written in the usual form.
                       for (int n = 1; n <= 3; ++n) f.document().frame(n) = NewFrame(n);
                       WriteBytes(f.story() / "swtpinst/swtp.ini",
                                  WriteStoryFile(f.document(), StoryFileForm::New).bytes);
                   },
                   false},
        ChangeCase{"NeverSaved",
                   [](PublishFixture& f) { std::filesystem::remove(f.story() / "swtpinst/swtp.ini"); }, true},
        ChangeCase{"FoundWithoutRegardToCase",
                   [](PublishFixture& f) {
                       // The folder renamed to upper case must still be found, and the story read
                       // from it still matches.
                       std::filesystem::rename(f.story() / "swtpinst", f.story() / "SWTPINST");
                   },
                   false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lorvane
