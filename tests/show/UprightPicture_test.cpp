// Pictures decoded upright at the size they are shown, for every renderer.
#include <gtest/gtest.h>

#include "OrientedPhoto.h"
#include "PictureBomb.h"
#include "TempFolder.h"
#include "UprightPicture.h"

namespace lorvane::show {
namespace {

using lorvane::testing::MarkedPicture;
using lorvane::testing::ShowsMarkedPictureUpright;
using lorvane::testing::TempFolder;
using lorvane::testing::WriteOrientedPhoto;

class Orientation : public ::testing::TestWithParam<int> {};

TEST_P(Orientation, IsTurnedUprightInEveryFit) {
    TempFolder folder;
    const std::string photo = (folder / "photo.jpg").string();
    WriteOrientedPhoto(photo, MarkedPicture(160, 80), GetParam());

    EXPECT_EQ(UprightPictureSize(photo), QSize(160, 80));
    const QImage exact = DecodeUpright(photo, QSize(80, 40), DecodeFit::Exact);
    EXPECT_EQ(exact.size(), QSize(80, 40));
    EXPECT_TRUE(ShowsMarkedPictureUpright(exact));
    const QImage shrunk = DecodeUpright(photo, QSize(40, 20), DecodeFit::ShrinkOnly);
    EXPECT_EQ(shrunk.size(), QSize(40, 20));
    EXPECT_TRUE(ShowsMarkedPictureUpright(shrunk));
}

INSTANTIATE_TEST_SUITE_P(Exif, Orientation, ::testing::Range(1, 9));

TEST(DecodeUpright, ExactStretchesToTheSizeAskedAndShrinkOnlyKeepsTheNaturalSize) {
    TempFolder folder;
    const std::string photo = (folder / "small.jpg").string();
    WriteOrientedPhoto(photo, MarkedPicture(64, 32), 1);
    const QImage exact = DecodeUpright(photo, QSize(300, 100), DecodeFit::Exact);
    EXPECT_EQ(exact.size(), QSize(300, 100));
    // A painter copies it without converting.
    EXPECT_EQ(exact.format(), QImage::Format_RGB32);
    EXPECT_EQ(DecodeUpright(photo, QSize(300, 100), DecodeFit::ShrinkOnly).size(), QSize(64, 32));
}

TEST(DecodeUpright, GivesNothingForAMissingFileOrATextNamedJpg) {
    TempFolder folder;
    const std::string text = (folder / "notes.jpg").string();
    lorvane::testing::WriteBytes(folder / "notes.jpg", "not a picture");
    for (const std::string& path : {(folder / "missing.jpg").string(), text}) {
        EXPECT_TRUE(DecodeUpright(path, QSize(100, 100), DecodeFit::Exact).isNull()) << path;
        EXPECT_TRUE(DecodeUpright(path, QSize(100, 100), DecodeFit::ShrinkOnly).isNull()) << path;
        EXPECT_FALSE(UprightPictureSize(path).isValid()) << path;
    }
    EXPECT_TRUE(DecodeUpright("", QSize(10, 10), DecodeFit::Exact).isNull());
}

// A 30000x30000 progressive JPEG of a few hundred bytes would take some
// gigabytes and many seconds to decode at any size: it is refused by its
// header, unread, in every fit; its header still says what it claims.
TEST(DecodeUpright, RefusesAPictureWhoseHeaderClaimsTooManyPixels) {
    TempFolder folder;
    const std::string bomb = (folder / "bomb.jpg").string();
    lorvane::testing::WritePictureBomb(bomb);
    ASSERT_EQ(UprightPictureSize(bomb), QSize(30000, 30000));
    EXPECT_TRUE(TooLargeToShow(UprightPictureSize(bomb)));
    EXPECT_TRUE(DecodeUpright(bomb, QSize(1024, 768), DecodeFit::Exact).isNull());
    EXPECT_TRUE(DecodeUpright(bomb, QSize(536, 402), DecodeFit::ShrinkOnly).isNull());
    // The largest photos cameras make are shown.
    EXPECT_FALSE(TooLargeToShow(QSize(12000, 9000)));
}

}  // namespace
}  // namespace lorvane::show
