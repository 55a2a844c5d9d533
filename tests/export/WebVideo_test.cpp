// A video converted for web browsers, looked at through ffprobe and on disk:
// H.264 (High profile, yuv420p, even size at most 1920 x 1080, the source's
// shape and picture rate), AAC when the source has sound, the index before
// the pictures, as long as the source; and what a failed conversion says and
// leaves behind.
#include "WebVideo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ExportFixture.h"
#include "TempFolder.h"

namespace lorvane::video_export {
namespace {

using testing::Probe;
using testing::Quoted;
using testing::ReadBytes;
using testing::TempFolder;
using testing::TopLevelBoxes;
using testing::WriteBytes;
namespace fs = std::filesystem;

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// How many pictures ffprobe decodes from a file's video stream.
int PictureCount(const fs::path& file) {
    return std::atoi(testing::Run("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                  "stream=nb_read_frames -of csv=p=0 " +
                                  Quoted(file))
                         .c_str());
}

struct StockCase {
    std::string name;
    std::string file;
};

void PrintTo(const StockCase& c, std::ostream* os) { *os << c.name; }

class StockVideo : public ::testing::TestWithParam<StockCase> {};

TEST_P(StockVideo, BecomesAnMp4FileThatBrowsersPlay) {
    TempFolder folder;
    const fs::path source = fs::path(LORVANE_STOCK_VIDEOS) / GetParam().file;
    ASSERT_TRUE(fs::is_regular_file(source)) << source;
    const fs::path target = folder.path() / (GetParam().file + ".mp4");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> told;
    const Outcome converted =
        ConvertVideoForWeb(source.string(), target.string(),
                           [&](std::uint64_t at, std::uint64_t length) { told.emplace_back(at, length); });
    ASSERT_TRUE(converted.ok()) << converted.message();
    EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{target.filename().string()});

    const auto made = Probe(target);
    const auto original = Probe(source);
    ASSERT_TRUE(made.has("video"));
    const auto& video = made.streams.at("video");
    EXPECT_EQ(video.codec, "h264");
    EXPECT_EQ(video.profile, "High");
    EXPECT_EQ(video.pixel_format, "yuv420p");
    EXPECT_EQ(video.width, 320);
    EXPECT_EQ(video.height, 240);
    EXPECT_EQ(video.frame_rate, original.streams.at("video").frame_rate);
    // As many pictures as the source, within one, and as long as they last.
    const int pictures = PictureCount(source);
    EXPECT_GT(pictures, 0);
    EXPECT_NEAR(PictureCount(target), pictures, 1);
    EXPECT_NEAR(video.duration, pictures / 25.0, 0.041);
    ASSERT_TRUE(made.has("audio"));
    EXPECT_EQ(made.streams.at("audio").codec, "aac");
    EXPECT_NE(made.format.find("mp4"), std::string::npos) << made.format;
    // The index (moov) lies before the pictures (mdat), so a browser plays the file while it reads it.
    const std::vector<std::string> boxes = TopLevelBoxes(target);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(moov, boxes.end());
    ASSERT_NE(mdat, boxes.end());
    EXPECT_LT(moov, mdat);
    EXPECT_EQ(std::find(boxes.begin(), boxes.end(), "?"), boxes.end());
    // Progress only goes forward and ends at the length it told.
    ASSERT_FALSE(told.empty());
    for (std::size_t i = 1; i < told.size(); ++i) EXPECT_GE(told[i].first, told[i - 1].first);
    EXPECT_GT(told.back().second, 2'000'000'000u);
    EXPECT_EQ(told.back().first, told.back().second);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StockVideo,
                         ::testing::Values(StockCase{"Avi", "Countdown.avi"}, StockCase{"Mpeg", "Drift.mpg"},
                                           StockCase{"Wmv", "Lights.wmv"}),
                         [](const ::testing::TestParamInfo<StockCase>& info) { return info.param.name; });

// A silent video of an odd size whose pixels are not square: even sides, the
// shown shape, and no sound stream.
TEST(WebVideoTest, ASilentVideoOfAnOddSizeKeepsItsShownShapeOnEvenSides) {
    TempFolder folder;
    const fs::path source = folder.path() / "Odd.avi";
    testing::Run("ffmpeg -v error -y -f lavfi -i testsrc=s=333x201:r=15:d=2,format=yuv444p -vf setsar=2/1 -c:v ffv1 " +
                 Quoted(source) + " 2>&1");
    ASSERT_TRUE(fs::is_regular_file(source));
    const fs::path target = folder.path() / "Odd.avi.mp4";
    const Outcome converted = ConvertVideoForWeb(source.string(), target.string());
    ASSERT_TRUE(converted.ok()) << converted.message();
    const auto made = Probe(target);
    ASSERT_TRUE(made.has("video"));
    EXPECT_FALSE(made.has("audio"));
    const WebPictureSize expected = WebPictureSizeOf(333, 201, 2, 1);
    EXPECT_EQ(expected, (WebPictureSize{666, 202}));
    EXPECT_EQ(made.streams.at("video").width, expected.width);
    EXPECT_EQ(made.streams.at("video").height, expected.height);
    EXPECT_EQ(made.streams.at("video").frame_rate, "15/1");
}

struct SizeCase {
    int width, height, par_n, par_d;
    WebPictureSize expected;
};

TEST(WebVideoTest, PictureSizesFitFullHdWithTheirShapeOnEvenSides) {
    const std::vector<SizeCase> cases = {
        {320, 240, 1, 1, {320, 240}},     {1920, 1080, 1, 1, {1920, 1080}}, {3840, 2160, 1, 1, {1920, 1080}},
        {2000, 2000, 1, 1, {1080, 1080}}, {4000, 1000, 1, 1, {1920, 480}},  {721, 481, 1, 1, {722, 482}},
        {720, 576, 16, 15, {768, 576}},   {720, 480, 8, 9, {640, 480}},     {1, 1, 1, 1, {2, 2}},
        {1440, 1080, 4, 3, {1920, 1080}}, {0, 240, 1, 1, {0, 0}},           {320, 240, 0, 1, {320, 240}},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(WebPictureSizeOf(c.width, c.height, c.par_n, c.par_d), c.expected)
            << c.width << "x" << c.height << " " << c.par_n << ":" << c.par_d;
}

struct FailureCase {
    std::string name;
    std::string file;
    std::string bytes;  // empty: a sound of one second; "-": no file; "|": a pipe
    std::string why;    // a part of the message
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class NoVideo : public ::testing::TestWithParam<FailureCase> {};

// What is not a video is told with its name; the target folder is left as
// it was (an earlier copy stays, and no temporary file is left).
TEST_P(NoVideo, IsToldByNameAndLeavesNoFile) {
    TempFolder folder;
    const fs::path source = folder.path() / "in" / GetParam().file;
    if (GetParam().bytes.empty()) testing::WriteTone(source, 1.0);
    else if (GetParam().bytes == "|") {
        fs::create_directories(source.parent_path());
        ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
    } else if (GetParam().bytes != "-") {
        WriteBytes(source, GetParam().bytes);
    }
    fs::create_directories(folder.path() / "web");
    const fs::path target = folder.path() / "web" / (GetParam().file + ".mp4");
    WriteBytes(target, "an earlier copy");
    const Outcome converted = ConvertVideoForWeb(source.string(), target.string());
    ASSERT_FALSE(converted.ok());
    EXPECT_NE(converted.message().find("\"" + source.string() + "\" cannot be converted for web browsers."),
              std::string::npos)
        << converted.message();
    EXPECT_NE(converted.message().find(GetParam().why), std::string::npos) << converted.message();
    EXPECT_EQ(NamesIn(folder.path() / "web"), std::set<std::string>{target.filename().string()});
    EXPECT_EQ(ReadBytes(target), "an earlier copy");
}

INSTANTIATE_TEST_SUITE_P(Cases, NoVideo,
                         ::testing::Values(FailureCase{"Garbage", "Broken.avi", std::string(200000, 'x'),
                                                       "does not read as a video"},
                                           FailureCase{"OnlySound", "Tone.avi", "", "no pictures"},
                                           FailureCase{"Missing", "Gone.wmv", "-", "missing"},
                                           // A pipe is not opened: reading one could wait for ever.
                                           FailureCase{"Pipe", "Pipe.mpg", "|", "no file"}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lorvane::video_export
