/*
 * Rewrites, in place, the edit list of the one sound track in an MP4 file so that the track plays
 * a chosen stretch of its samples, and sets the track's and the movie's durations to match.
 * SetSoundEdit walks the top-level boxes to find moov and reads all of it into memory. It parses
 * it with BoxesIn, Child, Version, Times and TrackDuration, overwrites fixed-width fields with
 * Put, and writes the whole index back at the same offset. Only existing fields change and no box
 * grows or shrinks, so the rest of the file and its offsets stay as they were. File does the
 * positioned reads and writes, and SystemFailure words errno for the caller.
 */
#include "Mp4SoundEdit.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace lorvane::video_export {

namespace {

// The index of a long video is a few megabytes; one this large is no MP4 of ours.
constexpr std::uint64_t kLargestIndex = 256ull << 20;

// Reads width bytes as one big-endian unsigned number, the byte order of MP4 fields. There is no
// bounds check here; callers check box lengths first.
std::uint64_t Get(const std::string& bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Writes the low width bytes of value in big-endian order, last byte first. Higher bytes are
// dropped, which is why callers check Fits before writing.
void Put(std::string& bytes, std::size_t at, int width, std::uint64_t value) {
    for (int i = width - 1; i >= 0; --i, value >>= 8) bytes[at + i] = static_cast<char>(value & 0xFF);
}

struct Box {
    std::string type;
    std::size_t at = 0;    // where the box begins
    std::size_t body = 0;  // where its contents begin
    std::size_t end = 0;
};

// The boxes in bytes [from, to); nothing when one does not fit.
std::vector<Box> BoxesIn(const std::string& bytes, std::size_t from, std::size_t to) {
    std::vector<Box> boxes;
    // Each box starts with a 32-bit size and a four-letter type. A size of 1 means a 64-bit size
    // follows, making the header 16 bytes, and 0 means the box runs to the end of the range.
    for (std::size_t at = from; at + 8 <= to;) {
        std::uint64_t size = Get(bytes, at, 4);
        std::size_t header = 8;
        if (size == 1 && at + 16 <= to) {
            size = Get(bytes, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = to - at;
        }
        // One box smaller than its header, or reaching past the range, empties the whole list, so
        // later lookups in a damaged range find nothing rather than part of it.
        if (size < header || size > to - at) return {};
        boxes.push_back({bytes.substr(at + 4, 4), at, at + header, at + static_cast<std::size_t>(size)});
        at += static_cast<std::size_t>(size);
    }
    return boxes;
}

std::optional<Box> Child(const std::string& bytes, const Box& parent, const char* type) {
    for (const Box& box : BoxesIn(bytes, parent.body, parent.end))
        if (box.type == type) return box;
    return std::nullopt;
}

// A full box's version (0: 32-bit times, 1: 64-bit), when its body holds `v0` or `v1` bytes.
std::optional<int> Version(const std::string& bytes, const Box& box, std::size_t v0, std::size_t v1) {
    // The first body byte is the version; v0 and v1 are the least body lengths for each version,
    // so the field reads that follow stay inside the box.
    if (box.end - box.body < 1) return std::nullopt;
    const int version = static_cast<unsigned char>(bytes[box.body]);
    if (version > 1 || box.end - box.body < (version == 1 ? v1 : v0)) return std::nullopt;
    return version;
}

// The timescale and where the duration lies in an "mvhd" or "mdhd".
struct TimeFields {
    std::uint64_t timescale = 0;
    std::size_t duration_at = 0;
    int width = 4;
};
// Both headers start with four bytes of version and flags, then creation and modification times of
// 4 or 8 bytes each. That puts the timescale at 12 or 20 and the duration right after it, with
// least bodies of 20 and 32 bytes.
std::optional<TimeFields> Times(const std::string& bytes, const Box& box) {
    const auto version = Version(bytes, box, 20, 32);
    if (!version) return std::nullopt;
    const std::size_t timescale_at = box.body + (*version == 1 ? 20 : 12);
    TimeFields fields{Get(bytes, timescale_at, 4), timescale_at + 4, *version == 1 ? 8 : 4};
    if (fields.timescale == 0) return std::nullopt;
    return fields;
}

// Where a "tkhd" holds the track's duration.
std::optional<std::pair<std::size_t, int>> TrackDuration(const std::string& bytes, const Box& tkhd) {
    // In tkhd the two times are followed by a 4-byte track ID and four reserved bytes, which puts
    // the duration at 20 in version 0 and at 28 in version 1.
    const auto version = Version(bytes, tkhd, 24, 36);
    if (!version) return std::nullopt;
    return std::pair<std::size_t, int>{tkhd.body + (*version == 1 ? 28 : 20), *version == 1 ? 8 : 4};
}

// A 4-byte field holds values up to 0xFFFFFFFF; an 8-byte field takes any 64-bit value.
bool Fits(std::uint64_t value, int width) { return width == 8 || value <= 0xFFFFFFFFull; }

class File {
public:
    // O_NOFOLLOW makes the open fail when the path's last part is a symbolic link.
    explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC)) {}
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool open() const { return fd_ >= 0; }

    // Loops until every byte has arrived and retries reads cut short by a signal. A read of 0
    // bytes at the end of the file fails and leaves errno as the caller set it.
    bool Read(std::uint64_t at, std::size_t size, std::string& out) {
        out.assign(size, '\0');
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pread(fd_, out.data() + done, size - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool Write(std::uint64_t at, const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_ = -1;
};

// Callers set errno to 0 before reading, so a short file with no system error is worded as ending
// early rather than with an old error.
Outcome SystemFailure(const char* what) {
    const int error = errno;
    return Outcome::Failure(std::string(what) + ": " + (error ? std::strerror(error) : "the file ends early"));
}

}  // namespace

Outcome SetSoundEdit(const std::string& host_path, std::int64_t skip, std::int64_t length, int rate) {
    // skip and length count samples at rate; both must be zero or more, and the rate must be
    // positive.
    if (skip < 0 || length < 0 || rate <= 0) return Outcome::Failure("the sound's edit is out of range");
    File file(host_path);
    if (!file.open()) return SystemFailure("the file cannot be opened");

    // The index ("moov") among the file's top-level boxes.
    std::uint64_t at = 0;
    std::uint64_t moov_size = 0;
    std::string header;
    // Steps through the top-level boxes by their sizes. It reads 16 bytes so that a 64-bit size
    // can be read, or 8 bytes when less of the file is left.
    for (;;) {
        errno = 0;
        if (!file.Read(at, 16, header) && !file.Read(at, 8, header))
            return Outcome::Failure("the file holds no index (moov)");
        std::uint64_t size = Get(header, 0, 4);
        if (size == 1 && header.size() == 16) size = Get(header, 8, 8);
        if (size < 8) return Outcome::Failure("the file's boxes do not read as MP4");
        if (header.compare(4, 4, "moov") == 0) {
            moov_size = size;
            break;
        }
        at += size;
    }
    if (moov_size > kLargestIndex) return Outcome::Failure("the file's index (moov) is too large");
    std::string moov;
    errno = 0;
    if (!file.Read(at, static_cast<std::size_t>(moov_size), moov)) return SystemFailure("the index cannot be read");
    // Parsed on its own, the index must come out as exactly one box, which confirms the size read
    // from its header.
    const std::vector<Box> top = BoxesIn(moov, 0, moov.size());
    if (top.size() != 1) return Outcome::Failure("the file's index (moov) does not read as MP4");

    std::optional<TimeFields> movie;
    std::vector<Box> tracks;
    for (const Box& box : BoxesIn(moov, top[0].body, top[0].end)) {
        if (box.type == "mvhd") movie = Times(moov, box);
        if (box.type == "trak") tracks.push_back(box);
    }
    if (!movie) return Outcome::Failure("the file's index has no movie header");

    std::optional<Box> sound;
    for (const Box& trak : tracks) {
        const auto mdia = Child(moov, trak, "mdia");
        const auto hdlr = mdia ? Child(moov, *mdia, "hdlr") : std::nullopt;
        // In hdlr the handler type follows four bytes of version and flags and four pre-defined
        // bytes. "soun" marks a sound track, and a second one is refused rather than picked
        // between.
        if (hdlr && hdlr->end - hdlr->body >= 12 && moov.compare(hdlr->body + 8, 4, "soun") == 0) {
            if (sound) return Outcome::Failure("the file has more than one sound track");
            sound = trak;
        }
    }
    if (!sound) return Outcome::Failure("the file has no sound track");
    const auto tkhd = Child(moov, *sound, "tkhd");
    const auto mdia = Child(moov, *sound, "mdia");
    const auto mdhd = mdia ? Child(moov, *mdia, "mdhd") : std::nullopt;
    const auto media = mdhd ? Times(moov, *mdhd) : std::nullopt;
    const auto edts = Child(moov, *sound, "edts");
    const auto elst = edts ? Child(moov, *edts, "elst") : std::nullopt;
    const auto track_duration = tkhd ? TrackDuration(moov, *tkhd) : std::nullopt;
    if (!track_duration || !media) return Outcome::Failure("the sound track's headers do not read as MP4");
    if (!elst) return Outcome::Failure("the sound track has no edit list");
    // An elst body holds version and flags, then an entry count that must be 1, then the entry:
    // segment duration and media time of 4 or 8 bytes each plus a 4-byte rate, 12 or 20 bytes in
    // all.
    const auto list_version = Version(moov, *elst, 8, 8);
    if (!list_version || Get(moov, elst->body + 4, 4) != 1 ||
        elst->end - elst->body < 8 + static_cast<std::size_t>(*list_version == 1 ? 20 : 12))
        return Outcome::Failure("the sound track's edit list is not a single edit");

    // The edit: its length in the movie's time, where it starts in the track's own.
    const int width = *list_version == 1 ? 8 : 4;
    // Samples are turned into each timescale with rounding to nearest. Length 96000 at rate 48000
    // with a movie timescale of 1000 gives (96000000 + 24000) / 48000 = 2000, and skip 1024 with a
    // media timescale of 48000 stays 1024.
    const auto r = static_cast<std::uint64_t>(rate);
    const std::uint64_t duration = (static_cast<std::uint64_t>(length) * movie->timescale + r / 2) / r;
    const std::uint64_t media_start = (static_cast<std::uint64_t>(skip) * media->timescale + r / 2) / r;
    // The edit list's media time is a signed field, so the start is kept within a positive 32-bit
    // value in either version. The duration must fit both the edit's field and the tkhd's.
    if (!Fits(duration, width) || media_start > 0x7FFFFFFFull || !Fits(duration, track_duration->second))
        return Outcome::Failure("the sound is too long for the file's edit list");
    const std::size_t entry = elst->body + 8;
    Put(moov, entry, width, duration);
    Put(moov, entry + width, width, media_start);
    // The tkhd duration is counted in the movie's timescale, as the edit's length is, so the same
    // value goes into both.
    Put(moov, track_duration->first, track_duration->second, duration);

    // The movie lasts as long as its longest track.
    std::uint64_t longest = 0;
    // This is computed after the sound track's new duration is written, so a shortened sound also
    // shortens the movie when it was the longest track.
    for (const Box& trak : tracks) {
        const auto header = Child(moov, trak, "tkhd");
        const auto field = header ? TrackDuration(moov, *header) : std::nullopt;
        if (field) longest = std::max(longest, Get(moov, field->first, field->second));
    }
    if (!Fits(longest, movie->width)) return Outcome::Failure("the sound is too long for the file's movie header");
    Put(moov, movie->duration_at, movie->width, longest);

    errno = 0;
    // The index is written back over itself at its own size, so nothing after it moves.
    if (!file.Write(at, moov)) return SystemFailure("the index cannot be written");
    return {};
}

}  // namespace lorvane::video_export
