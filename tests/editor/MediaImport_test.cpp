// What the media pickers offer and record, without a window: the dialog's
// title, filter and start folder, the names picked files get in the story, and
// the size check of a front picture.
#include "MediaImport.h"

#include <gtest/gtest.h>

#include "StoryEditorFixture.h"
#include "StoryFile.h"
#include "TextCodec.h"

namespace lorvane::testing {
namespace {

// ---- the open-file dialog as the user meets it ----

// Add Pictures opens the dialog for several files, titled "Open", on the
// backgrounds library, offering pictures only; a cancel adds no frame. (The
// dialogs of the single pickers: StoryEditorMedia_test and Form1Media_test.)
TEST(PickerFilters, AddPicturesOffersPicturesFromTheBackgroundsUnderTheTitleOpen) {
    // The pickers need an open story, so a two-frame story is opened first.
    Editing e;
    e.Open(StoryOf("Trip", 2));
    // An empty list of files is queued as the dialog's answer, which stands for the user
    // cancelling.
    e.dialogs.QueueFiles({});
    EXPECT_TRUE(e.editor.PickPicturesToAdd().empty());
    ASSERT_EQ(e.dialogs.shown().size(), 1u);
    EXPECT_EQ(e.dialogs.shown()[0].kind, "open files");
    // The dialog text joins title, filter and start folder with "|". The filter itself also holds
    // a "|" between its description and its pattern.
    EXPECT_EQ(e.dialogs.shown()[0].text,
              "Open|All Files (*.jpg)|*.jpg|" + (e.app / "Elements/Graphics/Backgrounds").string());
    // The frame count is still 2 after the cancel.
    EXPECT_EQ(e.editor.story().FrameCount, 2);
}

struct NameCase {
    const char* what;
    std::string picked;
    std::string recorded;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class PickedNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PickedNames, TheRecordedNameFitsTheStoryFileAndReadsBackUnchanged) {
    const NameCase& c = GetParam();
    // StoryFileName turns a picked name into the one stored in the story, and FitsStoryFile must
    // then accept it.
    const std::string recorded = StoryFileName(c.picked);
    EXPECT_EQ(recorded, c.recorded);
    EXPECT_TRUE(FitsStoryFile(recorded).outcome.ok()) << FitsStoryFile(recorded).outcome.message();

    StoryDocument story;
    // The count is set before frame(1) is filled, so the writer has exactly one frame to write.
    story.FrameCount = 1;
    story.frame(1) = NewFrame(1);
    // The same name goes into all four name fields, so each field's round trip through
    // WriteStoryFile and ReadStoryFile is checked.
    story.frame(1).PictureFile = recorded;
    story.frame(1).VideoFile = recorded;
    story.frame(1).SoundFile = recorded;
    story.FeatureAudioFile = recorded;
    const StoryFileBytes bytes = WriteStoryFile(story);
    ASSERT_TRUE(bytes.outcome.ok()) << bytes.outcome.message();
    const StoryFileRead read = ReadStoryFile(bytes.bytes);
    ASSERT_TRUE(read.outcome.ok()) << read.outcome.message();
    EXPECT_EQ(read.story.frame(1).PictureFile, recorded);
    EXPECT_EQ(read.story.frame(1).VideoFile, recorded);
    EXPECT_EQ(read.story.frame(1).SoundFile, recorded);
    EXPECT_EQ(read.story.FeatureAudioFile, recorded);
}

// Leading blanks are dropped, but a blank behind a replaced character stays: "  \" \"x.wav" gives
// "_ _x.wav". Replacement counts characters, not bytes: four Cyrillic letters give four "_", one
// emoji gives one. Each invalid byte gives its own "_". Cases are named by index, since their
// descriptions hold characters a test name cannot.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickedNames,
    ::testing::Values(NameCase{"a plain name is kept", "photo.jpg", "photo.jpg"},
                      NameCase{"letter case is kept", "PHOTO.JPG", "PHOTO.JPG"},
                      NameCase{"Western European letters are kept", "Café à la mer €.jpg", "Café à la mer €.jpg"},
                      NameCase{"blanks inside are kept, quotes become _", "my \"best\" shot.jpg", "my _best_ shot.jpg"},
                      NameCase{"a comma becomes _", "Sun, sea.avi", "Sun_ sea.avi"},
                      NameCase{"a leading blank is dropped", " photo.jpg", "photo.jpg"},
                      NameCase{"a leading quote becomes _", "\"quoted\" clip.wmv", "_quoted_ clip.wmv"},
                      NameCase{"leading blanks are dropped", "  \" \"x.wav", "_ _x.wav"},
                      NameCase{"markup characters become _", "<Tom> & Jerry.jpg", "_Tom_ _ Jerry.jpg"},
                      NameCase{"letters outside Windows-1252 become _", "фото.jpg", "____.jpg"},
                      NameCase{"a character beyond 16 bits becomes one _", "sun😀.jpg", "sun_.jpg"},
                      NameCase{"a control character becomes _", "tab\there.wav", "tab_here.wav"},
                      NameCase{"bytes that are no UTF-8 become _",
                               "a\xFF\xFE"
                               "b.jpg",
                               "a__b.jpg"},
                      NameCase{"nothing left before the extension", " .jpg", "_.jpg"},
                      NameCase{"a comma at the start", ", .avi", "_ .avi"},
                      NameCase{"pattern characters become _", "best*of?.jpg", "best_of_.jpg"},
                      NameCase{"a backslash becomes _", "a\\b.wav", "a_b.wav"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return "case" + std::to_string(info.index); });

// ---- the size of a front picture ----

struct LargestCase {
    int dpi;
    int largest_pixels;
};
void PrintTo(const LargestCase& c, std::ostream* os) { *os << c.dpi << " dots per inch"; }
class LargestPicture : public ::testing::TestWithParam<LargestCase> {};

// Twips per pixel is 1440/dpi, which is 15 at 96 dpi. 32767 / 15 = 2184.47, so 2184 pixels (32760
// twips) fit and 2185 pixels (32775) do not. The test checks the limit from both sides.
TEST_P(LargestPicture, TheMostPixelsWhoseTwipsFitSixteenBits) {
    const double twips_per_pixel = 1440.0 / GetParam().dpi;
    const int largest = LargestPicturePixels(twips_per_pixel);
    EXPECT_EQ(largest, GetParam().largest_pixels);
    EXPECT_LE(PixelsAsTwips(largest, twips_per_pixel), 32767);
    EXPECT_GT(PixelsAsTwips(largest + 1, twips_per_pixel), 32767);
}

INSTANTIATE_TEST_SUITE_P(Screens, LargestPicture,
                         ::testing::Values(LargestCase{96, 2184}, LargestCase{120, 2730}, LargestCase{144, 3276},
                                           LargestCase{72, 1638}, LargestCase{110, 2503}));

// The twips are held in 32 bits, so sizes past the 16-bit limit, such as 32775, can still be
// expected.
struct SizeCase {
    int dpi;
    int width, height;
    bool fits;
    std::int32_t width_twips, height_twips;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << " x " << c.height << " at " << c.dpi; }
class PictureSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PictureSize, FitsTheSixteenBitFieldsOrIsRefusedWithItsSize) {
    const SizeCase& c = GetParam();
    const double twips_per_pixel = 1440.0 / c.dpi;
    // Horizontal and vertical twips per pixel are passed separately; these cases use the same
    // value for both.
    const PictureSizeCheck check = CheckPictureSize("big.jpg", c.width, c.height, twips_per_pixel, twips_per_pixel);
    EXPECT_EQ(check.outcome.ok(), c.fits);
    EXPECT_EQ(check.width_twips, c.width_twips);
    EXPECT_EQ(check.height_twips, c.height_twips);
    // The message is empty exactly when the picture fits. The twips are reported either way.
    EXPECT_EQ(check.outcome.message().empty(), c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureSize,
    ::testing::Values(SizeCase{96, 320, 240, true, 4800, 3600}, SizeCase{96, 2184, 2184, true, 32760, 32760},
                      SizeCase{96, 2185, 100, false, 32775, 1500}, SizeCase{96, 100, 2185, false, 1500, 32775},
                      SizeCase{120, 2730, 2730, true, 32760, 32760}, SizeCase{120, 2731, 2000, false, 32772, 24000}));

TEST(PictureSize, TheMessageGivesTheSizeAndTheLargestThatFits) {
    // The largest size in the message comes from the 15 twips per pixel passed in, so it reads
    // 2184, and 3000 * 15 gives the 45000 twips shown.
    const PictureSizeCheck check = CheckPictureSize("Panorama.jpg", 3000, 2000, 15, 15);
    EXPECT_EQ(check.outcome.message(),
              "The picture \"Panorama.jpg\" is too large: it is 3000 x 2000 pixels (45000 x 30000 twips). The largest "
              "front picture is 2184 x 2184 pixels (32767 twips each way) on this screen. The frame keeps its "
              "previous picture.");
}

}  // namespace
}  // namespace lorvane::testing
