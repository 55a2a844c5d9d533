// Photos as phones and cameras store them, picked into a story: the preview
// shows them upright, as their EXIF orientation says, and a front picture's
// natural size is its upright size.
#include <gtest/gtest.h>

#include "OpenStoryFixture.h"
#include "OrientedPhoto.h"

namespace lorvane::testing {
namespace {

class PickedPhoto : public ::testing::TestWithParam<int> {};

TEST_P(PickedPhoto, AsFrontPictureShowsUprightAtItsUprightSize) {
    const int orientation = GetParam();
    OpenStoryWindow editor;  // 96 dpi: 15 twips a pixel
    StoryDocument story = StoryOf("Trip", 2);
    story.frame(2).Kind = 2;
    editor.Open(story);
    editor.Select(2);
    WriteOrientedPhoto(editor.Mine("IMG_0001.JPG"), MarkedPicture(160, 80), orientation);

    editor.dialogs.QueueFile(editor.Mine("IMG_0001.JPG").string());
    editor.ui->Command11->click();

    ASSERT_TRUE(editor.dialogs.messages().empty());
    EXPECT_EQ(editor.Frame(2).PictureWidth, 160 * 15);
    EXPECT_EQ(editor.Frame(2).PictureHeight, 80 * 15);
    EXPECT_EQ(editor.ui->Image2->size(), QSize(160, 80));
    EXPECT_TRUE(ShowsMarkedPictureUpright(editor.ui->Image2->grab().toImage()));
    // Shown again after another frame, still upright.
    editor.Select(1);
    editor.Select(2);
    EXPECT_TRUE(ShowsMarkedPictureUpright(editor.ui->Image2->grab().toImage()));
}

TEST_P(PickedPhoto, AsBackgroundShowsUprightInThePreview) {
    const int orientation = GetParam();
    OpenStoryWindow editor;
    editor.Open(StoryOf("Trip", 1));
    WriteOrientedPhoto(editor.Mine("IMG_0002.JPG"), MarkedPicture(160, 80), orientation);

    editor.dialogs.QueueFile(editor.Mine("IMG_0002.JPG").string());
    editor.ui->Command1->click();

    ASSERT_TRUE(editor.dialogs.messages().empty());
    EXPECT_TRUE(ShowsMarkedPictureUpright(editor.ui->Image1->grab().toImage()));
}

INSTANTIATE_TEST_SUITE_P(ExifOrientations, PickedPhoto, ::testing::Range(1, 9));

}  // namespace
}  // namespace lorvane::testing
