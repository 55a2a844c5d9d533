// The disc image writer: the image read back as a machine would mount it.
#include "DiscImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "IsoReader.h"
#include "SmallDisk.h"
#include "TempFolder.h"

namespace lorvane {
namespace {

using testing::IsoListing;
using testing::IsoView;
using testing::PrimaryVolumeId;
using testing::ReadIso;
using testing::SmallDisk;
using testing::TempFolder;
using testing::WriteBytes;
namespace fs = std::filesystem;

constexpr const char* kLongName =
    "The evening when the whole family came together at the lake house.jpg";  // 68 characters

// A disc's folder: a program with its execute bits, a script without, a
// long name, a folder, a file with a name only Rock Ridge and Joliet keep,
// and a link that the image carries as the file it points to.
void MakeDiscFolder(const fs::path& root) {
    WriteBytes(root / "autorun", std::string("\x7f"
                                             "ELF a program",
                                             14));
    fs::permissions(root / "autorun", fs::perms(0755));
    WriteBytes(root / "autorun.sh", "#!/bin/sh\nexit 0\n");
    fs::permissions(root / "autorun.sh", fs::perms(0644));
    WriteBytes(root / "swtp.ini", "story\r\n");
    WriteBytes(root / "lorvane" / kLongName, "a picture");
    WriteBytes(root / "lorvane/Countdown.avi", std::string(300000, 'v'));
    WriteBytes(root / "runtime/lib/libsmall.so.6.4.2", "library");
    fs::permissions(root / "runtime/lib/libsmall.so.6.4.2", fs::perms(0755));
    fs::create_symlink("libsmall.so.6.4.2", root / "runtime/lib/libsmall.so.6");
}

TEST(DiscImageTest, RockRidgeKeepsTheTreeNamesExecuteBitsAndBytesWithLinksAsFiles) {
    TempFolder scratch;
    MakeDiscFolder(scratch / "BurnFolder");
    const std::string image = (scratch / "Summer.iso").string();
    const Outcome written = WriteDiscImage((scratch / "BurnFolder").string(), image, "SUMMER", {});
    ASSERT_TRUE(written.ok()) << written.message();

    const IsoListing disc = ReadIso(image, IsoView::RockRidge);
    ASSERT_TRUE(disc.ok) << disc.error;
    std::map<std::string, std::pair<unsigned, std::string>> seen;
    for (const auto& [name, entry] : disc.entries) seen[name] = {entry.mode, entry.bytes};
    const std::map<std::string, std::pair<unsigned, std::string>> expected = {
        {"autorun",
         {S_IFREG | 0555, std::string("\x7f"
                                      "ELF a program",
                                      14)}},
        {"autorun.sh", {S_IFREG | 0444, "#!/bin/sh\nexit 0\n"}},
        {"lorvane/", {S_IFDIR | 0555, ""}},
        {"lorvane/Countdown.avi", {S_IFREG | 0444, std::string(300000, 'v')}},
        {std::string("lorvane/") + kLongName, {S_IFREG | 0444, "a picture"}},
        {"runtime/", {S_IFDIR | 0555, ""}},
        {"runtime/lib/", {S_IFDIR | 0555, ""}},
        {"runtime/lib/libsmall.so.6", {S_IFREG | 0555, "library"}},
        {"runtime/lib/libsmall.so.6.4.2", {S_IFREG | 0555, "library"}},
        {"swtp.ini", {S_IFREG | 0444, "story\r\n"}},
    };
    EXPECT_EQ(seen, expected);
}

TEST(DiscImageTest, JolietCarriesTheSameLongNamesForWindows) {
    TempFolder scratch;
    MakeDiscFolder(scratch / "BurnFolder");
    const std::string image = (scratch / "Summer.iso").string();
    ASSERT_TRUE(WriteDiscImage((scratch / "BurnFolder").string(), image, "SUMMER", {}).ok());

    const IsoListing joliet = ReadIso(image, IsoView::Joliet);
    ASSERT_TRUE(joliet.ok) << joliet.error;
    std::vector<std::string> names;
    for (const auto& [name, entry] : joliet.entries) names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"autorun", "autorun.sh", "lorvane/", "lorvane/Countdown.avi",
                                        std::string("lorvane/") + kLongName, "runtime/", "runtime/lib/",
                                        "runtime/lib/libsmall.so.6", "runtime/lib/libsmall.so.6.4.2", "swtp.ini"}));
    // Without either extension the plain names are there too, one per file.
    const IsoListing plain = ReadIso(image, IsoView::Plain);
    ASSERT_TRUE(plain.ok) << plain.error;
    EXPECT_EQ(plain.entries.size(), joliet.entries.size());
}

// The volume name from the title, as the primary volume descriptor carries it.
struct VolumeCase {
    const char* title;
    const char* volume_id;
};
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.title; }
class VolumeName : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeName, IsTheTitleInWhatIso9660Allows) { EXPECT_EQ(DiscVolumeId(GetParam().title), GetParam().volume_id); }

INSTANTIATE_TEST_SUITE_P(
    Titles, VolumeName,
    ::testing::Values(VolumeCase{"Summer", "SUMMER"}, VolumeCase{"My trip, 2024!", "MY_TRIP_2024"},
                      VolumeCase{"  __Grandma's 90th  ", "GRANDMA_S_90TH"},
                      VolumeCase{"\xc3\x9c"
                                 "ber den Wolken",
                                 "BER_DEN_WOLKEN"},
                      VolumeCase{"The whole family at the lake house in August", "THE_WHOLE_FAMILY_AT_THE_LAKE_HOU"},
                      VolumeCase{"Holidays in Crete and Rhodes 12 x", "HOLIDAYS_IN_CRETE_AND_RHODES_12"},
                      VolumeCase{"!!!", "LORVANE"}, VolumeCase{"", "LORVANE"}));

TEST(DiscImageTest, TheImageCarriesTheVolumeName) {
    TempFolder scratch;
    MakeDiscFolder(scratch / "BurnFolder");
    const std::string image = (scratch / "My trip, 2024!.iso").string();
    ASSERT_TRUE(WriteDiscImage((scratch / "BurnFolder").string(), image, DiscVolumeId("My trip, 2024!"), {}).ok());
    EXPECT_EQ(PrimaryVolumeId(image), "MY_TRIP_2024");
}

TEST(DiscImageTest, TheImageLiesBesideTheBurnFolderNamedForTheTitle) {
    EXPECT_EQ(DiscImagePath("/opt/app", "Summer"), "/opt/app/DigitalStories/Summer/Summer.iso");
}

TEST(DiscImageTest, ProgressRisesToTheImageSize) {
    TempFolder scratch;
    MakeDiscFolder(scratch / "BurnFolder");
    WriteBytes(scratch / "BurnFolder/lorvane/Lights.wmv", std::string(5u << 20, 'w'));
    const std::string image = (scratch / "Summer.iso").string();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
    ASSERT_TRUE(WriteDiscImage((scratch / "BurnFolder").string(), image, "SUMMER",
                               [&](std::uint64_t done, std::uint64_t total) { seen.emplace_back(done, total); })
                    .ok());
    ASSERT_GE(seen.size(), 3u);  // the start, steps along the way, the end
    const std::uint64_t size = fs::file_size(image);
    EXPECT_EQ(seen.front(), std::make_pair(std::uint64_t{0}, size));
    EXPECT_EQ(seen.back(), std::make_pair(size, size));
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_LE(seen[i - 1].first, seen[i].first);
        EXPECT_EQ(seen[i].second, size);
    }
}

TEST(DiscImageTest, AMissingFolderIsToldAndWritesNothing) {
    TempFolder scratch;
    const std::string image = (scratch / "Summer.iso").string();
    const Outcome written = WriteDiscImage((scratch / "BurnFolder").string(), image, "SUMMER", {});
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.message().rfind("\"" + (scratch / "BurnFolder").string() + "\": ", 0), 0u) << written.message();
    EXPECT_FALSE(fs::exists(image));
    EXPECT_FALSE(fs::exists(PartialImagePath(image)));
}

// A real disk that is full or read-only where the image goes: the image of
// an earlier run stays as it was, nothing half-written is left, and the
// reason names the file and the system's words.
struct DiskCase {
    const char* what;
    bool read_only;
    const char* reason;
};
void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.what; }
class ImageOnADisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(ImageOnADisk, KeepsTheEarlierImageAndSaysWhy) {
    TempFolder scratch;
    MakeDiscFolder(scratch / "BurnFolder");
    WriteBytes(scratch / "BurnFolder/lorvane/Lights.wmv", std::string(3u << 20, 'w'));
    SmallDisk disk;
    if (const std::string why = disk.Mount(scratch / "story", 1u << 20); !why.empty()) GTEST_SKIP() << why;
    const fs::path image = scratch / "story/Summer.iso";
    WriteBytes(image, "the image of an earlier run");
    if (GetParam().read_only) {
        ASSERT_EQ(disk.MakeReadOnly(), "");
    }
    const Outcome written = WriteDiscImage((scratch / "BurnFolder").string(), image.string(), "SUMMER", {});
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.message(), "\"" + PartialImagePath(image.string()) + "\": " + GetParam().reason);
    EXPECT_EQ(testing::ReadBytes(image), "the image of an earlier run");
    EXPECT_FALSE(fs::exists(PartialImagePath(image.string())));
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageOnADisk,
                         ::testing::Values(DiskCase{"full", false, "No space left on device"},
                                           DiskCase{"read-only", true, "Read-only file system"}),
                         [](const ::testing::TestParamInfo<DiskCase>& info) {
                             return info.param.read_only ? std::string("ReadOnly") : std::string("Full");
                         });

}  // namespace
}  // namespace lorvane
