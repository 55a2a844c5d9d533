// The edit of an MP4 file's sound track, on small files built here box by
// box as a muxer lays them out: the bytes that change on disk, and the files
// it leaves as they were.
#include "Mp4SoundEdit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace lorvane::video_export {
namespace {

using lorvane::testing::ReadBytes;
using lorvane::testing::TempFolder;
using lorvane::testing::WriteBytes;

std::string Be(std::uint64_t value, int width) {
    std::string bytes(static_cast<std::size_t>(width), '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    return bytes;
}

std::string Box(const std::string& type, const std::string& body) { return Be(8 + body.size(), 4) + type + body; }

// A full box of version 0 or 1: the times 32 or 64 bits wide.
std::string Full(const std::string& type, int version, const std::string& body) {
    return Box(type, Be(static_cast<std::uint64_t>(version) << 24, 4) + body);
}

std::string Mvhd(int version, std::uint32_t timescale, std::uint64_t duration) {
    const int w = version == 1 ? 8 : 4;
    return Full("mvhd", version, Be(0, w) + Be(0, w) + Be(timescale, 4) + Be(duration, w) + std::string(80, '\0'));
}

std::string Tkhd(int version, std::uint64_t duration) {
    const int w = version == 1 ? 8 : 4;
    return Full("tkhd", version, Be(0, w) + Be(0, w) + Be(1, 4) + Be(0, 4) + Be(duration, w) + std::string(60, '\0'));
}

std::string Mdhd(std::uint32_t timescale, std::uint64_t duration) {
    return Full("mdhd", 0, Be(0, 4) + Be(0, 4) + Be(timescale, 4) + Be(duration, 4) + Be(0, 4));
}

struct Edit {
    std::uint64_t duration;
    std::int64_t media_time;
};
std::string Elst(int version, const std::vector<Edit>& edits) {
    const int w = version == 1 ? 8 : 4;
    std::string body = Be(edits.size(), 4);
    for (const Edit& e : edits)
        body += Be(e.duration, w) + Be(static_cast<std::uint64_t>(e.media_time), w) + Be(0x10000, 4);
    return Full("elst", version, body);
}

std::string Trak(const char* handler, std::uint64_t tkhd_duration, std::uint32_t media_timescale,
                 const std::string& edts, int version = 0) {
    const std::string hdlr = Full("hdlr", 0, Be(0, 4) + handler + std::string(12, '\0') + "name" + '\0');
    return Box("trak", Tkhd(version, tkhd_duration) + edts +
                           Box("mdia", Mdhd(media_timescale, 0) + hdlr + Box("minf", Box("stbl", ""))));
}

// ftyp, moov (movie at 2500 a second: video 10000 = 4 s, sound 10053), mdat.
struct Mp4 {
    int version = 0;
    std::string sound_edts = Box("edts", Elst(0, {{10053, 0}}));
    const char* sound_handler = "soun";
    bool second_sound = false;

    std::string Bytes() const {
        std::string moov = Mvhd(version, 2500, 10053) +
                           Trak("vide", 10000, 12800, Box("edts", Elst(version, {{10000, 1024}})), version) +
                           Trak(sound_handler, 10053, 48000, sound_edts, version);
        if (second_sound) moov += Trak("soun", 10053, 48000, sound_edts, version);
        return Box("ftyp", "isom" + Be(0, 4)) + Box("moov", moov) + Box("mdat", std::string(64, 'x'));
    }
};

std::uint64_t Field(const std::string& bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Where a box of the given type begins after `from` (its size field).
std::size_t Find(const std::string& bytes, const std::string& type, std::size_t from = 0) {
    return bytes.find(type, from) - 4;
}

class SoundEdit : public ::testing::TestWithParam<int> {
protected:
    TempFolder folder;
    std::string path = (folder / "video.mp4").string();
};

// 4 s of sound at 48000 a second after 1024 priming samples: the sound
// track's one edit plays 10000 (4 s at 2500) from its sample 1024, the track
// lasts as long, and so does the movie. The video's own edit and the size of
// the file stay as they were.
TEST_P(SoundEdit, SkipsThePrimingAndEndsWithThePictures) {
    const int version = GetParam();
    Mp4 mp4;
    mp4.version = version;
    mp4.sound_edts = Box("edts", Elst(version, {{10053, 0}}));
    const std::string before = mp4.Bytes();
    WriteBytes(path, before);
    ASSERT_TRUE(SetSoundEdit(path, 1024, 4 * 48000, 48000));

    const std::string after = ReadBytes(path);
    ASSERT_EQ(after.size(), before.size());
    const int w = version == 1 ? 8 : 4;
    const std::size_t video_elst = Find(after, "elst");
    const std::size_t sound_elst = Find(after, "elst", video_elst + 8);
    EXPECT_EQ(Field(after, video_elst + 16, w), 10000u);
    EXPECT_EQ(Field(after, video_elst + 16 + w, w), 1024u);
    EXPECT_EQ(Field(after, sound_elst + 16, w), 10000u);            // segment duration, movie time
    EXPECT_EQ(Field(after, sound_elst + 16 + w, w), 1024u);         // media time, the track's samples
    EXPECT_EQ(Field(after, sound_elst + 16 + 2 * w, 4), 0x10000u);  // rate 1
    const std::size_t sound_tkhd = Find(after, "tkhd", Find(after, "tkhd") + 8);
    EXPECT_EQ(Field(after, sound_tkhd + 12 + 2 * w + 8, w), 10000u);
    const std::size_t mvhd = Find(after, "mvhd");
    EXPECT_EQ(Field(after, mvhd + 12 + 2 * w + 4, w), 10000u);
    // Everything else as it was: the changed bytes lie in those three fields.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
    EXPECT_LE(changed, 4u * static_cast<std::size_t>(w));
}

INSTANTIATE_TEST_SUITE_P(Versions, SoundEdit, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
    return info.param == 1 ? std::string("Times64") : std::string("Times32");
});

struct Refused {
    const char* name;
    std::string bytes;
    const char* reason;
};

// A file whose sound track has no single edit to set is left as it was, and the failure says why.
TEST(SoundEditRefused, LeavesTheFileAsItWasAndSaysWhy) {
    Mp4 no_sound;
    no_sound.sound_handler = "text";
    Mp4 two_sounds;
    two_sounds.second_sound = true;
    Mp4 no_edits;
    no_edits.sound_edts = "";
    Mp4 gap;
    gap.sound_edts = Box("edts", Elst(0, {{100, -1}, {10053, 0}}));
    const Refused cases[] = {
        {"not an MP4", std::string(100, 'x'), "no index"},
        {"no index", Box("ftyp", "isom") + Box("mdat", "xx"), "no index"},
        {"no sound track", no_sound.Bytes(), "no sound track"},
        {"two sound tracks", two_sounds.Bytes(), "more than one sound track"},
        {"no edit list", no_edits.Bytes(), "no edit list"},
        {"an empty edit first", gap.Bytes(), "not a single edit"},
    };
    TempFolder folder;
    for (const Refused& c : cases) {
        const std::string path = (folder / "video.mp4").string();
        WriteBytes(path, c.bytes);
        const Outcome outcome = SetSoundEdit(path, 1024, 48000, 48000);
        EXPECT_FALSE(outcome) << c.name;
        EXPECT_NE(outcome.message().find(c.reason), std::string::npos) << c.name << ": " << outcome.message();
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.name;
    }
    const Outcome missing = SetSoundEdit((folder / "none.mp4").string(), 1024, 48000, 48000);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.message().find("No such file"), std::string::npos) << missing.message();
}

}  // namespace
}  // namespace lorvane::video_export
