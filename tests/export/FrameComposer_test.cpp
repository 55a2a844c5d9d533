// The show's frame composition, which the player and the video export share: the player's
// window shows a drawn frame exactly as the composer paints it, and a video's
// place is where the frame page puts the media-player object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <filesystem>

#include "AutoRun.h"
#include "ExportFixture.h"
#include "FrameComposer.h"
#include "FramePages.h"
#include "PageContent.h"
#include "PlayerLayout.h"
#include "ScriptedServices.h"
#include "UprightPicture.h"

namespace lorvane::player {
namespace {

using lorvane::testing::TempFolder;
using lorvane::testing::WritePicture;
using lorvane::testing::WriteSolidPicture;

// Opens the player window on a fixed 640 x 480 screen at 96 dpi and compares its grabbed picture
// with PaintDrawnFrame's output, pixel by pixel.
TEST(FrameComposer, ThePlayersWindowShowsADrawnFrameAsTheComposerPaintsIt) {
    TempFolder app;
    const PlayerStart start = MakePlayerStart(false, app.str());
    const std::filesystem::path media = app / "DigitalStoriesTest";
    // A background stored on its side with an EXIF orientation, and a front picture.
    QImage stored(120, 60, QImage::Format_RGB32);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) stored.setPixel(x, y, qRgb(2 * x, 4 * y, x < 60 ? 200 : 30));
    WritePicture(media / BackgroundName(1), stored, 6);
    WriteSolidPicture(media / "Front.jpg", 50, 30, QColor(20, 180, 90));

    StoryDocument story;
    story.FrameCount = 1;
    story.frame(1) = NewFrame(1);
    FrameRecord& frame = story.frame(1);
    frame.Kind = 2;
    frame.PictureFile = "Front.jpg";
    // Positions and sizes are in twips.
    frame.PictureWidth = 2250;
    frame.PictureHeight = 1125;
    frame.PictureScale = 80;
    frame.ItemLeft = 3000;
    frame.ItemTop = 1800;
    ReplaceMediaFolders(story, start);

    FixedScreen screen(96, 640, 480);
    ScriptedDialogs dialogs;
    RecordingSound sound;
    ManualClock clock;
    RecordingStarter starter;
    PlayerTrace trace{std::string()};
    FramePictures pictures(false);
    AutoRun window(start, story, GetScreenMetrics(screen), PlayerServices{dialogs, sound, clock, starter, trace},
                   pictures);
    window.Form_Load();
    window.show();
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);

    const ScreenMeasure measure = show::MeasureOfScreen(640, 480);
    const show::DrawnFrameLayout layout = show::LayOutDrawnFrame(story.frame(1), measure);
    // At 15 twips a pixel, 3000 and 1800 twips are 200 and 120 pixels. 2250 x 1125 twips are 150 x
    // 75 pixels, and 150 × 80 / 55 = 218.2 and 75 × 80 / 55 = 109.1 become 218 and 109.
    EXPECT_EQ(layout.front, QRect(200, 120, 218, 109));  // 3000, 1800 twips; 2250 x 1125 at 80 / 55
    QImage painted(640, 480, QImage::Format_RGB32);
    {
        QPainter painter(&painted);
        show::PaintDrawnFrame(
            painter, painted.size(), layout,
            show::DecodeUpright((media / BackgroundName(1)).string(), layout.background.size(), show::DecodeFit::Exact),
            show::DecodeUpright((media / "Front.jpg").string(), layout.front.size(), show::DecodeFit::Exact));
    }
    ASSERT_EQ(shown.size(), painted.size());
    // Everything but the strip of small buttons in the top left corner.
    const QRect buttons = window.Command4->geometry().united(window.Command5->geometry());
    int differing = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!buttons.contains(x, y) && shown.pixel(x, y) != painted.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
    // Upright: the stored picture's left half (blue) is on top.
    EXPECT_GT(qBlue(painted.pixel(320, 100)), 150);
    EXPECT_LT(qBlue(painted.pixel(320, 400)), 80);
}

struct Screen {
    int width, height, dpi;
};

class VideoPlace : public ::testing::TestWithParam<Screen> {};

TEST_P(VideoPlace, IsWhereTheFramePageSetsTheMediaPlayerObjectInTheView) {
    const Screen s = GetParam();
    FrameRecord frame = NewFrame(3);
    frame.Kind = 1;
    frame.VideoFile = "clip.wmv";
    // Sizes as the story holds them: text with spaces, and a fraction.
    frame.VideoWidth = " 480 ";
    frame.VideoHeight = "360.5";
    frame.ItemLeft = -150;
    frame.ItemTop = 2010;
    const FixedScreen screen(s.dpi, s.width, s.height);
    const ScreenMeasure measure = GetScreenMetrics(screen);

    const show::VideoFrameLayout layout = show::LayOutVideoFrame(frame, measure);
    // The view's place is worked out in twips, then turned into pixels with the same measure.
    const show::VideoPlacement view =
        show::VideoViewPlace(s.width, s.height, measure.TwipsPerPixelX, measure.TwipsPerPixelY);
    const PixelRect view_px = ToPixels(view.rect, measure.TwipsPerPixelX, measure.TwipsPerPixelY);
    EXPECT_EQ(layout.view, QRect(view_px.left, view_px.top, view_px.width, view_px.height));
    // The view is centred only on screens wider than 1024 pixels.
    EXPECT_EQ(layout.centred, s.width > 1024);

    std::string page;
    // The player's page lines, joined with CRLF, are read back to find the media-player object.
    for (const std::string& line : BuildPlayerVideoPage(frame, "/opt/lorvane", screen)) page += line + "\r\n";
    const FramePageContent content = ReadFramePage(page);
    ASSERT_TRUE(content.object.has_value());
    // The video's rectangle is the object's size, placed at the view's corner moved by the
    // object's hspace and vspace.
    EXPECT_EQ(layout.video,
              QRect(layout.view.left() + content.object->hspace, layout.view.top() + content.object->vspace,
                    content.object->width, content.object->height));
}

// 1024 x 768 sits on the centring edge and stays uncentred; 1280 x 1024 at 120 dpi changes the
// twips per pixel.
INSTANTIATE_TEST_SUITE_P(Screens, VideoPlace,
                         ::testing::Values(Screen{800, 600, 96}, Screen{1024, 768, 96}, Screen{1920, 1080, 96},
                                           Screen{1280, 1024, 120}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "at" +
                                    std::to_string(info.param.dpi);
                         });

}  // namespace
}  // namespace lorvane::player
