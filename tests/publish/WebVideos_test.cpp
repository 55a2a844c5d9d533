// Prep CD converting the story's videos for web browsers with the editor's
// own converter: what lands in lorvane/web and in the disc image, what a
// second run leaves alone, what it makes again, what it removes, and a video
// that cannot be converted told without spoiling the disc.
#include "WebVideos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "DiscImage.h"
#include "ExportFixture.h"
#include "IsoReader.h"
#include "PrepCd.h"
#include "PublishFixture.h"
#include "ScriptedServices.h"
#include "WebVideo.h"

namespace lorvane {
namespace {

using testing::IsoListing;
using testing::IsoView;
using testing::PublishFixture;
using testing::ReadBytes;
using testing::ReadIso;
using testing::TopLevelBoxes;
using testing::WriteBytes;
namespace fs = std::filesystem;

// The stock video clips that the build provides.
const fs::path kStock = LORVANE_STOCK_VIDEOS;

// The fixture's story with a video frame of each kind (frames 1 to 3:
// Drift.mpg, Countdown.avi, Lights.wmv, the stock clips) and a Flash movie
// (frame 4), which is not converted.
class WebVideos : public ::testing::Test {
protected:
    // Frame 4 is added as a new frame, and all four frames become videos. Frame 4 gets a
    // background file of its own.
    void SetUp() override {
        StoryDocument& story = f.document();
        story.FrameCount = 4;
        story.frame(4) = NewFrame(4);
        const char* videos[] = {"Drift.mpg", "Countdown.avi", "Lights.wmv", "Intro.swf"};
        for (int n = 1; n <= 4; ++n) {
            story.frame(n).Kind = 1;
            story.frame(n).VideoFile = videos[n - 1];
        }
        WriteBytes(f.story() / "swtpinst" / BackgroundName(4), "background 4");
        for (const char* name : {"Drift.mpg", "Countdown.avi", "Lights.wmv"})
            fs::copy_file(kStock / name, Video(name), fs::copy_options::overwrite_existing);
        WriteBytes(Video("Intro.swf"), "a flash movie");
        // A runtime folder, so that Prep CD's disc is complete.
        WriteBytes(f.app() / "runtime/CONTENTS.txt", "what the disc's runtime holds");
    }

    // What one Prep CD run returned and reported.
    struct Run {
        PrepCdResult result;
        std::vector<std::string> converted;  // the sources converted, by name
        std::vector<std::string> captions;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    };

    // Runs Prep CD with the real converter, first recording each source's file name so a test can
    // see which videos were converted. Every call works on the same burn folder, so a second call
    // finds the first call's copies and stamps.
    Run PrepCd() {
        Run run;
        const WebVideoConverter convert = [&](const std::string& source, const std::string& target,
                                              const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
            run.converted.push_back(fs::path(source).filename().string());
            return video_export::ConvertVideoForWeb(source, target, progress);
        };
        run.result = RunPrepCdSteps(
            f.document(), f.app_folder(), FixedScreen(96), [&](const std::string& c) { run.captions.push_back(c); },
            [&](std::uint64_t done, std::uint64_t total) { run.progress.emplace_back(done, total); }, convert);
        return run;
    }

    fs::path Video(const std::string& name) const { return f.story() / "Videos" / name; }
    fs::path Web() const { return f.burn() / "lorvane/web"; }
    // Every name directly in the web folder, folders included. It is used only when the folder
    // exists.
    std::set<std::string> WebNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Web())) names.insert(entry.path().filename().string());
        return names;
    }
    // Where the disc image for the story titled Trip is written.
    fs::path Image() const { return DiscImagePath(f.app_folder(), "Trip"); }

    PublishFixture f;
};

// Each converted video leaves its .mp4 copy and a .stamp beside it. The Flash movie leaves
// neither.
const std::set<std::string> kAllCopies = {"Countdown.avi.mp4",   "Countdown.avi.mp4.stamp", "Drift.mpg.mp4",
                                          "Drift.mpg.mp4.stamp", "Lights.wmv.mp4",          "Lights.wmv.mp4.stamp"};

// What a file on disk is, to tell whether a run wrote it again.
struct FileMark {
    ino_t inode;
    std::int64_t changed_ns;
    std::string bytes;
    bool operator==(const FileMark&) const = default;
};

FileMark MarkOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    // Seconds times 1,000,000,000 plus the nanoseconds: for example 2 s and 5 ns give 2000000005.
    return {st.st_ino, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec, ReadBytes(file)};
}

std::map<std::string, FileMark> Marks(const fs::path& folder) {
    std::map<std::string, FileMark> marks;
    for (const auto& entry : fs::directory_iterator(folder)) marks[entry.path().filename().string()] = MarkOf(entry);
    return marks;
}

// Conversion follows frame order and asks only for the three convertible videos.
TEST_F(WebVideos, EachVideoIsConvertedOnceIntoTheWebFolderAndTheDiscImage) {
    const Run run = PrepCd();
    ASSERT_TRUE(run.result.outcome.ok()) << run.result.outcome.message();
    EXPECT_EQ(run.converted, (std::vector<std::string>{"Drift.mpg", "Countdown.avi", "Lights.wmv"}));
    EXPECT_EQ(WebNames(), kAllCopies);
    EXPECT_EQ(run.captions,
              (std::vector<std::string>{"Creating Autorun Script", "Gathering Audio Clips", "Gathering Pictures",
                                        "Creating Configuration", "Gathering  Videos",
                                        "Converting videos for web browsers", "Creating Frames"}));
    for (const char* name : {"Drift.mpg", "Countdown.avi", "Lights.wmv"}) {
        const fs::path copy = Web() / WebVideoName(name);
        const testing::FileInfo info = testing::Probe(copy);
        ASSERT_TRUE(info.has("video") && info.has("audio")) << name;
        EXPECT_EQ(info.streams.at("video").codec, "h264") << name;
        EXPECT_EQ(info.streams.at("video").pixel_format, "yuv420p") << name;
        EXPECT_EQ(info.streams.at("audio").codec, "aac") << name;
        const std::vector<std::string> boxes = TopLevelBoxes(copy);
        // The moov box must come before mdat, so the index precedes the media data in each copy.
        EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat")) << name;
    }
    // The disc image holds the web folder, byte for byte.
    const IsoListing disc = ReadIso(Image().string(), IsoView::RockRidge);
    ASSERT_TRUE(disc.ok) << disc.error;
    EXPECT_TRUE(disc.entries.contains("lorvane/web/"));
    for (const std::string& name : kAllCopies) {
        ASSERT_TRUE(disc.entries.contains("lorvane/web/" + name)) << name;
        EXPECT_EQ(disc.entries.at("lorvane/web/" + name).bytes, ReadBytes(Web() / name)) << name;
    }
    // One run of the bar over everything, forward only, to its end.
    ASSERT_FALSE(run.progress.empty());
    for (std::size_t i = 1; i < run.progress.size(); ++i) {
        EXPECT_GE(run.progress[i].first, run.progress[i - 1].first);
        EXPECT_EQ(run.progress[i].second, run.progress[0].second);
    }
    EXPECT_EQ(run.progress.back().first, run.progress.back().second);
}

// The second run converts nothing, and each copy and stamp keeps its inode, time and bytes. The
// disc image is still made.
TEST_F(WebVideos, ASecondRunWithTheSameVideosConvertsNothingAndKeepsTheCopies) {
    ASSERT_TRUE(PrepCd().result.outcome.ok());
    const auto before = Marks(Web());
    ASSERT_EQ(before.size(), kAllCopies.size());
    const Run again = PrepCd();
    ASSERT_TRUE(again.result.outcome.ok()) << again.result.outcome.message();
    EXPECT_TRUE(again.converted.empty());
    EXPECT_EQ(Marks(Web()), before);
    EXPECT_FALSE(again.result.image_path.empty());
}

// new_bytes replaces the video's content. Otherwise only its time of last change moves.
struct ChangeCase {
    std::string name;
    bool new_bytes;  // else the same bytes with another time of last change
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// The WebVideos fixture, run once for each ChangeCase.
class AChangedVideo : public WebVideos, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(AChangedVideo, IsConvertedAgainAndOnlyIt) {
    ASSERT_TRUE(PrepCd().result.outcome.ok());
    const auto before = Marks(Web());
    if (GetParam().new_bytes) {
        // Countdown.avi now holds the bytes of Lights.wmv under its old name.
        fs::copy_file(kStock / "Lights.wmv", Video("Countdown.avi"), fs::copy_options::overwrite_existing);
    } else {
        // Access time first, then modification time. The bytes stay the same and the modification
        // time is set one microsecond past a whole second, so the time alone must trigger
        // conversion.
        const struct timeval times[2] = {{1'700'000'000, 0}, {1'700'000'000, 1}};
        ASSERT_EQ(::utimes(Video("Countdown.avi").c_str(), times), 0);
    }
    const Run again = PrepCd();
    ASSERT_TRUE(again.result.outcome.ok()) << again.result.outcome.message();
    EXPECT_EQ(again.converted, std::vector<std::string>{"Countdown.avi"});
    const auto after = Marks(Web());
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, mark] : before) {
        // Countdown.avi's copy and stamp must both be remade, and the other four files must stay
        // untouched.
        const bool remade = name.starts_with("Countdown.avi.mp4");
        EXPECT_EQ(after.at(name) == mark, !remade) << name;
    }
    // The new content is really converted, not just stamped.
    if (GetParam().new_bytes) EXPECT_EQ(testing::Probe(Web() / "Countdown.avi.mp4").streams.at("video").codec, "h264");
}

INSTANTIATE_TEST_SUITE_P(Changes, AChangedVideo,
                         ::testing::Values(ChangeCase{"NewBytes", true}, ChangeCase{"NewTime", false}),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// Frame 2 is no longer a video, so Countdown.avi's copy and stamp go. So do copies and stamps
// named after videos the story never had. A hand-made .mp4 without a source's extension, a text
// file and a folder stay.
TEST_F(WebVideos, TheCopiesOfVideosTheStoryNoLongerHasGoAndNothingElse) {
    ASSERT_TRUE(PrepCd().result.outcome.ok());
    f.document().frame(2).Kind = 0;  // Countdown.avi is no longer shown
    WriteBytes(Web() / "Old.avi.mp4", "a copy of a video removed long ago");
    WriteBytes(Web() / "Gone.mpg.mp4.stamp", "its stamp");
    WriteBytes(Web() / "Extra.mp4", "a file put here by hand");
    WriteBytes(Web() / "notes.txt", "notes");
    fs::create_directories(Web() / "poster");
    const Run again = PrepCd();
    ASSERT_TRUE(again.result.outcome.ok()) << again.result.outcome.message();
    EXPECT_TRUE(again.converted.empty());
    EXPECT_EQ(WebNames(), (std::set<std::string>{"Drift.mpg.mp4", "Drift.mpg.mp4.stamp", "Lights.wmv.mp4",
                                                 "Lights.wmv.mp4.stamp", "Extra.mp4", "notes.txt", "poster"}));
}

// A video that reads as none: its problem is told by name, an earlier copy of
// it goes, and the disc with its image is made all the same.
TEST_F(WebVideos, AVideoThatCannotBeConvertedIsToldAndTheDiscIsStillMade) {
    ASSERT_TRUE(PrepCd().result.outcome.ok());
    // 200000 bytes of x, which do not read as a video.
    WriteBytes(Video("Countdown.avi"), std::string(200000, 'x'));
    const Run run = PrepCd();
    const std::string source = Video("Countdown.avi").string();
    // The one problem names this source. The message built from the problems becomes the outcome's
    // message, while the disc's own problems stay empty.
    ASSERT_EQ(run.result.web_problems.size(), 1u);
    EXPECT_EQ(run.result.web_problems[0].path, source);
    const std::string& message = run.result.outcome.message();
    EXPECT_EQ(message, WebVideoProblemsMessage(run.result.web_problems));
    EXPECT_NE(message.find("\"" + source + "\" cannot be converted for web browsers. It does not read as a video"),
              std::string::npos)
        << message;
    EXPECT_TRUE(run.result.problems.empty());
    EXPECT_FALSE(run.result.completion_caption.empty());
    EXPECT_EQ(run.result.image_path, Image().string());
    // The earlier copy and stamp of the unconvertible video are removed. The other copies stay.
    EXPECT_EQ(WebNames(), (std::set<std::string>{"Drift.mpg.mp4", "Drift.mpg.mp4.stamp", "Lights.wmv.mp4",
                                                 "Lights.wmv.mp4.stamp"}));
    for (const char* file : {"autorun", "autorun.sh", ".autorun", "AUTORUN.INF", "wtpFrame2.HTML"})
        EXPECT_TRUE(fs::is_regular_file(f.burn() / file)) << file;
    // The source itself still goes onto the disc unchanged, for autorun to play.
    EXPECT_EQ(ReadBytes(f.burn() / "lorvane/Countdown.avi"), std::string(200000, 'x'));
    const IsoListing disc = ReadIso(Image().string(), IsoView::RockRidge);
    ASSERT_TRUE(disc.ok) << disc.error;
    EXPECT_TRUE(disc.entries.contains("autorun"));
    EXPECT_TRUE(disc.entries.contains("lorvane/web/Drift.mpg.mp4"));
    // The image holds the disc and the remaining copies, but no copy of the failed video.
    EXPECT_FALSE(disc.entries.contains("lorvane/web/Countdown.avi.mp4"));
}

TEST_F(WebVideos, AStoryWithoutVideosGetsNoWebFolder) {
    // With no frame of Kind 1, nothing is converted, no web folder is made, and its caption is not
    // shown.
    for (int n = 1; n <= 4; ++n) f.document().frame(n).Kind = 0;
    const Run run = PrepCd();
    ASSERT_TRUE(run.result.outcome.ok()) << run.result.outcome.message();
    EXPECT_TRUE(run.converted.empty());
    EXPECT_FALSE(fs::exists(Web()));
    EXPECT_EQ(std::count(run.captions.begin(), run.captions.end(), "Converting videos for web browsers"), 0);
}

// A link in the web folder's place is removed, never followed.
TEST_F(WebVideos, ALinkInPlaceOfTheWebFolderIsReplacedByAFolder) {
    // A file in the link's target, which must keep its bytes.
    WriteBytes(f.root() / "elsewhere/Drift.mpg.mp4", "not ours");
    fs::create_directories(f.burn() / "lorvane");
    // The web folder's place holds a link to elsewhere before the run.
    fs::create_directory_symlink(f.root() / "elsewhere", Web());
    const Run run = PrepCd();
    ASSERT_TRUE(run.result.outcome.ok()) << run.result.outcome.message();
    // The link is replaced by a real folder holding every copy, and the file it pointed to is left
    // alone.
    EXPECT_FALSE(fs::is_symlink(Web()));
    EXPECT_EQ(WebNames(), kAllCopies);
    EXPECT_EQ(ReadBytes(f.root() / "elsewhere/Drift.mpg.mp4"), "not ours");
}

}  // namespace
}  // namespace lorvane
