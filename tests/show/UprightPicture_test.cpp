// Pictures decoded upright at the size they are shown, for every renderer.
#include <gtest/gtest.h>

#include "OrientedPhoto.h"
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

}  // namespace
}  // namespace lorvane::show
