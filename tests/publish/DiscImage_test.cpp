// The disc image writer: the image read back as a machine would mount it.
#include "DiscImage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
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
// long name, a folder, a file with a name only Rock Ridge and Joliet keep.
void MakeDiscFolder(const fs::path& root) {
    // The count of 14 takes every byte of the joined literal, including the escaped first byte;
    // the Rock Ridge test builds its expected bytes the same way, so both sides agree on length.
    WriteBytes(root / "autorun", std::string("\x7f"
                                             "ELF a program",
                                             14));
    // Mode 0755 has execute bits; the Rock Ridge listing expects 0555 for this file. Write bits
    // are dropped and execute bits are kept.
    fs::permissions(root / "autorun", fs::perms(0755));
    WriteBytes(root / "autorun.sh", "#!/bin/sh\nexit 0\n");
    // Without execute bits, this script is expected back as 0444. A name ending in .sh does not
    // earn execute on the disc; only the source mode does.
    fs::permissions(root / "autorun.sh", fs::perms(0644));
    // The CRLF ending must come back byte for byte, so any line-ending translation by the writer
    // would fail the listing comparison.
    WriteBytes(root / "swtp.ini", "story\r\n");
    WriteBytes(root / "lorvane" / kLongName, "a picture");
    // At 300000 bytes this file spans many 2048-byte sectors, so its bytes are checked across
    // sector boundaries and not only within one block.
    WriteBytes(root / "lorvane/Countdown.avi", std::string(300000, 'v'));
    // The nested path makes runtime/ and runtime/lib/ appear as folder entries, and its several
    // dots give a name that plain ISO 9660 names cannot hold as it stands.
    WriteBytes(root / "runtime/lib/libsmall.so.6.4.2", "library");
    fs::permissions(root / "runtime/lib/libsmall.so.6.4.2", fs::perms(0755));
}

// The names in a folder that a stopped image writer would leave: its
// temporary files.
std::vector<std::string> Leftovers(const fs::path& folder) {
    // Names are matched by substring anywhere in the filename, so both "Summer.iso.part" and
    // ".saving-Zz9yX8" count. Callers compare the result only against an empty vector, so its
    // unsorted order does not matter.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".saving-") != std::string::npos || name.find(".part") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

TEST(DiscImageTest, RockRidgeKeepsTheTreeNamesExecuteBitsAndBytes) {
    TempFolder scratch;
    MakeDiscFolder(scratch / "BurnFolder");
    const std::string image = (scratch / "Summer.iso").string();
    // The empty braces pass no progress callback; "SUMMER" is given directly as the volume name.
    const Outcome written = WriteDiscImage((scratch / "BurnFolder").string(), image, "SUMMER", {});
    ASSERT_TRUE(written.ok()) << written.message();

    const IsoListing disc = ReadIso(image, IsoView::RockRidge);
    ASSERT_TRUE(disc.ok) << disc.error;
    // A map keyed by path sorts the entries, so the order the reader reports does not matter here.
    // Folders carry a trailing slash and empty bytes.
    std::map<std::string, std::pair<unsigned, std::string>> seen;
    for (const auto& [name, entry] : disc.entries) seen[name] = {entry.mode, entry.bytes};
    // Every entry loses its write bits and gains read for all: 0755 becomes 0555, 0644 becomes
    // 0444, and folders become 0555. The 300000-byte video and the long name must match exactly.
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
    // A vector is compared here, so order counts. The expected names are in byte order of the full
    // path; for example, "lorvane/Countdown.avi" comes before "lorvane/The evening…" because 'C'
    // sorts before 'T'.
    EXPECT_EQ(names, (std::vector<std::string>{"autorun", "autorun.sh", "lorvane/", "lorvane/Countdown.avi",
                                               std::string("lorvane/") + kLongName, "runtime/", "runtime/lib/",
                                               "runtime/lib/libsmall.so.6.4.2", "swtp.ini"}));
    // Without either extension the plain names are there too, one per file.
    const IsoListing plain = ReadIso(image, IsoView::Plain);
    ASSERT_TRUE(plain.ok) << plain.error;
    // Only the counts are compared, because plain names are shortened forms. One plain entry per
    // Joliet entry shows that no file is missing from the plain tree.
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

// The volume name is uppercased, with each run of other characters turned into one underscore, and
// leading or trailing underscores are trimmed. For example, "My trip, 2024!" becomes
// "MY_TRIP_2024". The result is cut to 32 characters: the Crete title cuts to "..._12_", and the
// trailing underscore is then dropped. The Ü produces nothing at all. A title with no letters
// falls back to "LORVANE".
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
    // The host file name keeps its comma, space and exclamation mark. Only the volume name inside
    // the image is restricted.
    const std::string image = (scratch / "My trip, 2024!.iso").string();
    ASSERT_TRUE(WriteDiscImage((scratch / "BurnFolder").string(), image, DiscVolumeId("My trip, 2024!"), {}).ok());
    // The title's volume name must reach the primary volume descriptor unchanged by the writer.
    EXPECT_EQ(PrimaryVolumeId(image), "MY_TRIP_2024");
}

TEST(DiscImageTest, TheImageLiesBesideTheBurnFolderNamedForTheTitle) {
    // The image is named for the title and placed under DigitalStories/<title>/ below the
    // application folder.
    EXPECT_EQ(DiscImagePath("/opt/app", "Summer"), "/opt/app/DigitalStories/Summer/Summer.iso");
}

TEST(DiscImageTest, ProgressRisesToTheImageSize) {
    TempFolder scratch;
    MakeDiscFolder(scratch / "BurnFolder");
    // Adding 5 MB makes the write long enough to report several steps between the first and the
    // last call.
    WriteBytes(scratch / "BurnFolder/lorvane/Lights.wmv", std::string(5u << 20, 'w'));
    const std::string image = (scratch / "Summer.iso").string();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
    ASSERT_TRUE(WriteDiscImage((scratch / "BurnFolder").string(), image, "SUMMER",
                               [&](std::uint64_t done, std::uint64_t total) { seen.emplace_back(done, total); })
                    .ok());
    ASSERT_GE(seen.size(), 3u);  // the start, steps along the way, the end
    const std::uint64_t size = fs::file_size(image);
    // The total is known from the very first call, with zero done, and equals the final file size.
    EXPECT_EQ(seen.front(), std::make_pair(std::uint64_t{0}, size));
    EXPECT_EQ(seen.back(), std::make_pair(size, size));
    // The done count never goes down, and the total stays the same on every call.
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
    // rfind with position 0 tests for a prefix: the message must begin with the quoted folder path
    // followed by ": ". The system's reason follows that prefix.
    EXPECT_EQ(written.message().rfind("\"" + (scratch / "BurnFolder").string() + "\": ", 0), 0u) << written.message();
    EXPECT_FALSE(fs::exists(image));
    // A failure before writing leaves no temporary files beside the image.
    EXPECT_EQ(Leftovers(scratch.path()), std::vector<std::string>{});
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
    // A 3 MB video cannot fit on the 1 MB disk mounted below, so the full case runs out of space
    // part way through.
    WriteBytes(scratch / "BurnFolder/lorvane/Lights.wmv", std::string(3u << 20, 'w'));
    SmallDisk disk;
    // Mount returns an empty string on success and a reason otherwise. The test is skipped where
    // no small disk can be mounted.
    if (const std::string why = disk.Mount(scratch / "story", 1u << 20); !why.empty()) GTEST_SKIP() << why;
    const fs::path image = scratch / "story/Summer.iso";
    // The earlier image is written before the disk is made read-only, so it exists and must
    // survive either failure unchanged.
    WriteBytes(image, "the image of an earlier run");
    if (GetParam().read_only) {
        ASSERT_EQ(disk.MakeReadOnly(), "");
    }
    const Outcome written = WriteDiscImage((scratch / "BurnFolder").string(), image.string(), "SUMMER", {});
    EXPECT_FALSE(written.ok());
    // The reason is the system's text for running out of space or for a read-only file system,
    // after the quoted image path.
    EXPECT_EQ(written.message(), "\"" + image.string() + "\": " + GetParam().reason);
    EXPECT_EQ(testing::ReadBytes(image), "the image of an earlier run");
    EXPECT_EQ(Leftovers(scratch / "story"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageOnADisk,
                         ::testing::Values(DiskCase{"full", false, "No space left on device"},
                                           DiskCase{"read-only", true, "Read-only file system"}),
                         [](const ::testing::TestParamInfo<DiskCase>& info) {
                             // Test names are built from the flag, because the "what" texts
                             // contain a hyphen, which gtest does not allow in parameter names.
                             return info.param.read_only ? std::string("ReadOnly") : std::string("Full");
                         });

// ---- what the burn folder may hold ----

// The folder itself a link: refused as a link, and what it leads to is not read.
TEST(DiscImageTest, AFolderThatIsALinkIsRefused) {
    TempFolder scratch;
    MakeDiscFolder(scratch / "elsewhere");
    // BurnFolder is a link to a complete disc folder, and the message names the link path, not its
    // target.
    fs::create_directory_symlink(scratch / "elsewhere", scratch / "BurnFolder");
    const std::string image = (scratch / "Summer.iso").string();
    const Outcome written = WriteDiscImage((scratch / "BurnFolder").string(), image, "SUMMER", {});
    EXPECT_EQ(written.message(),
              "\"" + (scratch / "BurnFolder").string() + "\": a symbolic link, which a disc does not carry");
    EXPECT_FALSE(fs::exists(image));
}

// Entries that no disc carries, anywhere below the folder: the image is not
// made, and the message names the entry. Nothing outside the folder is read.
struct OddEntryCase {
    const char* what;
    const char* entry;  // below the folder
    // make receives the entry's full path and the folder outside the burn folder, and creates the
    // odd entry there.
    std::function<void(const fs::path& entry, const fs::path& outside)> make;
    const char* reason;
};
void PrintTo(const OddEntryCase& c, std::ostream* os) { *os << c.what; }
class OddEntries : public ::testing::TestWithParam<OddEntryCase> {};

constexpr const char* kLinkReason = "a symbolic link, which a disc does not carry";

TEST_P(OddEntries, AreRefusedWithTheirPathAndNoImageIsMade) {
    const OddEntryCase& c = GetParam();
    TempFolder scratch;
    MakeDiscFolder(scratch / "BurnFolder");
    const fs::path outside = scratch / "outside";
    // These files lie outside the burn folder. Any one of them reaching the image would mean a
    // link was followed.
    WriteBytes(outside / "private.txt", "the user's secret");
    fs::permissions(outside / "private.txt", fs::perms(0600));
    WriteBytes(outside / "folder/letter.txt", "another secret");
    const fs::path entry = scratch / "BurnFolder" / c.entry;
    // Parent folders are made first, so make only has to create the last entry; for example,
    // "extra/private.txt" needs extra/ to exist.
    fs::create_directories(entry.parent_path());
    c.make(entry, outside);
    const std::string image = (scratch / "Summer.iso").string();
    const Outcome written = WriteDiscImage((scratch / "BurnFolder").string(), image, "SUMMER", {});
    EXPECT_FALSE(written.ok());
    // The message names the offending entry by its full path, not the burn folder.
    EXPECT_EQ(written.message(), "\"" + entry.string() + "\": " + c.reason);
    EXPECT_FALSE(fs::exists(image));
    EXPECT_EQ(Leftovers(scratch.path()), std::vector<std::string>{});
}

// Every symbolic link is refused, whether it points outside, inside, or nowhere. A pipe gets its
// own reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, OddEntries,
    ::testing::Values(
        OddEntryCase{"a link to a private file outside", "extra/private.txt",
                     [](const fs::path& e, const fs::path& o) { fs::create_symlink(o / "private.txt", e); },
                     kLinkReason},
        OddEntryCase{"a link to a folder outside", "lorvane/more",
                     [](const fs::path& e, const fs::path& o) { fs::create_directory_symlink(o / "folder", e); },
                     kLinkReason},
        OddEntryCase{"a link at the root", "swtp2.ini",
                     [](const fs::path& e, const fs::path& o) { fs::create_symlink(o / "private.txt", e); },
                     kLinkReason},
        OddEntryCase{"a link to a file inside", "runtime/lib/libsmall.so.6",
                     [](const fs::path& e, const fs::path&) { fs::create_symlink("libsmall.so.6.4.2", e); },
                     kLinkReason},
        OddEntryCase{"a dangling link", "lorvane/gone.jpg",
                     [](const fs::path& e, const fs::path& o) { fs::create_symlink(o / "gone.jpg", e); }, kLinkReason},
        OddEntryCase{"a pipe", "lorvane/pipe",
                     [](const fs::path& e, const fs::path&) { ASSERT_EQ(::mkfifo(e.c_str(), 0644), 0); },
                     "not a file or folder, which a disc does not carry"}),
    [](const ::testing::TestParamInfo<OddEntryCase>& info) {
        // Only letters and digits are kept, because gtest names allow no spaces: "a dangling link"
        // becomes "adanglinglink".
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// ---- files that change while the image is made ----

// The image is made after the files were listed; a file that changes before
// it is read (the first progress call comes before the library reads past
// its first 2 MB, and the file read last lies behind 16 MB of another) makes
// the image fail with its name, and nothing is kept.
struct ChangeCase {
    const char* what;
    std::function<void(const fs::path& file)> change;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }
class ChangingFiles : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangingFiles, FailTheImageWithTheirName) {
    TempFolder scratch;
    MakeDiscFolder(scratch / "BurnFolder");
    // The 16 MB file is read before the last file, so the change made at the first progress call
    // lands before that file is read.
    WriteBytes(scratch / "BurnFolder/lorvane/Big.wmv", std::string(16u << 20, 'b'));
    const fs::path last = scratch / "BurnFolder/wtpFrame9.HTML";
    WriteBytes(last, std::string(1u << 20, 'p'));
    const fs::path image = scratch / "Summer.iso";
    WriteBytes(image, "the image of an earlier run");
    // The flag makes the change happen once, at the first progress call. Later calls do nothing.
    bool changed = false;
    const Outcome written =
        WriteDiscImage((scratch / "BurnFolder").string(), image.string(), "SUMMER", [&](std::uint64_t, std::uint64_t) {
            if (!changed) GetParam().change(last);
            changed = true;
        });
    EXPECT_FALSE(written.ok());
    // The message names the changed file, not the image, and no earlier image or temporary file is
    // lost or left.
    EXPECT_EQ(written.message(), "\"" + last.string() + "\": the file changed while the disc image was made");
    EXPECT_EQ(testing::ReadBytes(image), "the image of an earlier run");
    EXPECT_EQ(Leftovers(scratch.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangingFiles,
                         ::testing::Values(ChangeCase{"Shrinks", [](const fs::path& f) { fs::resize_file(f, 1000); }},
                                           ChangeCase{"Grows",
                                                      [](const fs::path& f) { fs::resize_file(f, (1u << 20) + 5000); }},
                                           ChangeCase{"IsRewrittenAtItsSize",
                                                      [](const fs::path& f) {
                                                          // The size stays the same and only the modification
                                                          // time moves back an hour, so a check on size alone
                                                          // would not catch this case.
                                                          fs::last_write_time(
                                                              f, fs::last_write_time(f) - std::chrono::hours(1));
                                                      }},
                                           ChangeCase{"IsReplaced",
                                                      [](const fs::path& f) {
                                                          // The replacement has the same size and the same
                                                          // bytes, placed by rename, so only the file itself
                                                          // differs from what was listed.
                                                          WriteBytes(f.string() + ".new", std::string(1u << 20, 'p'));
                                                          fs::rename(f.string() + ".new", f);
                                                      }},
                                           ChangeCase{"BecomesALink",
                                                      [](const fs::path& f) {
                                                          fs::remove(f);
                                                          fs::create_symlink("/etc/hostname", f);
                                                      }}),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.what); });

// ---- what a stopped writer left ----

// Beside the image: the temporary files of an earlier program that was
// stopped are removed; one made since this program started, one that a
// running program holds locked, a link, and the files of others stay.
TEST(DiscImageTest, LeftoversOfAStoppedWriterAreRemovedButNotThoseInUse) {
    TempFolder scratch;
    const fs::path image = scratch / "Summer.iso";
    // Each stale file is 4096 bytes with its modification time set an hour back, which makes it
    // older than this program's start.
    const auto stale = [&](const std::string& name) {
        WriteBytes(scratch / name, std::string(4096, 'x'));
        fs::last_write_time(scratch / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    stale("Summer.iso.part");
    stale("Summer.iso.saving-a1B2c3");
    stale(".saving-Zz9yX8");
    stale("Summer.iso.saving-LOCKED");
    // This file is not backdated, so it counts as made since this program started and must stay.
    WriteBytes(scratch / "Summer.iso.saving-recent", "being written by another run");
    // The prefix belongs to another file's name, not to Summer.iso, so this leftover must stay.
    stale("notes.txt.saving-q1w2e3");
    stale("Summer.iso");
    fs::create_symlink(scratch / "notes.txt.saving-q1w2e3", scratch / "Summer.iso.saving-linked");
    // flock locks an open file, so a lock taken by the cleaner on its own open of this file
    // conflicts even within this same process.
    const int held = ::open((scratch / "Summer.iso.saving-LOCKED").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    RemoveImageLeftovers(image.string());
    ::close(held);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only "Summer.iso.part", "Summer.iso.saving-a1B2c3" and ".saving-Zz9yX8" are removed. The
    // image itself, the locked, recent and linked files, and the other name's leftover all remain.
    EXPECT_EQ(names, (std::vector<std::string>{"Summer.iso", "Summer.iso.saving-LOCKED", "Summer.iso.saving-linked",
                                               "Summer.iso.saving-recent", "notes.txt.saving-q1w2e3"}));
}

// While the image is written its temporary file is locked, so that another
// program's cleaning leaves it alone.
TEST(DiscImageTest, TheTemporaryImageIsLockedWhileWritten) {
    TempFolder scratch;
    MakeDiscFolder(scratch / "BurnFolder");
    // The 4 MB file keeps the write going long enough for a progress call to arrive while the
    // temporary file exists.
    WriteBytes(scratch / "BurnFolder/lorvane/Big.wmv", std::string(4u << 20, 'b'));
    const fs::path image = scratch / "Summer.iso";
    std::vector<std::string> seen;
    ASSERT_TRUE(
        WriteDiscImage((scratch / "BurnFolder").string(), image.string(), "SUMMER", [&](std::uint64_t, std::uint64_t) {
            // Only the first call looks; the later calls return at once.
            if (!seen.empty()) return;
            seen = Leftovers(scratch.path());
            for (const std::string& name : seen) {
                const int fd = ::open((scratch / name).c_str(), O_RDONLY | O_CLOEXEC);
                // A non-blocking exclusive lock from a fresh open must fail, because the writer
                // holds its own lock on the temporary file.
                EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), -1) << name;
                ::close(fd);
            }
        }).ok());
    // Exactly one temporary file exists during the write, and its name is the image name followed
    // by ".saving-".
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind("Summer.iso.saving-", 0), 0u) << seen[0];
    // After a successful write, the temporary file is gone.
    EXPECT_EQ(Leftovers(scratch.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace lorvane
