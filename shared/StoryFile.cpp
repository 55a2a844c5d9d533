/*
 * Writes a StoryDocument as story-file bytes and reads such bytes back, both in one fixed order.
 * The order is a separator and eight header items, then a separator and nineteen items for each
 * frame. Writer collects the lines and keeps only the first failure. Reader splits the bytes into
 * UTF-8 lines; ItemReader turns those lines into items and throws ParseError, which ReadStoryFile
 * catches to record the line while keeping what was read. WriteFilesReplacing puts the same bytes
 * into several files in two phases, first writing temporaries and then renaming.
 */
#include "StoryFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "BoundedFile.h"
#include "FileOps.h"
#include "Numbers.h"
#include "TextCodec.h"

namespace lorvane {

namespace {

// ReadStoryFile reads both separator lines without checking their text.
const char* const kHeaderSeparator = "======================";
const char* const kFrameSeparator = "----------------------";

// ---- writing ----

class Writer {
public:
    // what names the item for the reason of a refusal; frame is its frame
    // number, 0 for an item of the header. The name is put together only
    // when the text is refused.
    void Text(const std::string& value, const char* what, int frame = 0) {
        // After the first failure, later texts are skipped.
        if (!ok_) return;
        auto item = [&] { return std::string(what) + (frame > 0 ? " of frame " + std::to_string(frame) : ""); };
        // There are two checks: FitsStoryFile first, then the conversion. For the conversion, bad
        // receives the text that Windows-1252 cannot hold.
        const TextFit fit = FitsStoryFile(value);
        if (!fit.outcome) {
            Fail(item() + " \"" + value + "\" cannot be stored: " + fit.outcome.message());
            return;
        }
        std::string bad;
        const auto bytes = Utf8ToCp1252(value, &bad);
        if (!bytes) {
            Fail(item() + " holds \"" + bad + "\", which Windows-1252 cannot hold.");
            return;
        }
        Line(*bytes);
    }
    void Number(double value) { Line(FormatNumber(value)); }
    // A numeric text the user typed is stored as a number line through LeadingNumber, not as the
    // text itself.
    void NumericText(const std::string& value) { Number(LeadingNumber(value)); }
    void Padded(int value) { Line(FormatPadded(value)); }
    void Truth(bool value) { Line(value ? "True" : "False"); }
    void Line(const std::string& bytes) {
        out_ += bytes;
        out_ += "\r\n";
    }
    void Fail(std::string reason) {
        // Only the first reason is kept; later calls just leave ok_ false.
        if (ok_) reason_ = std::move(reason);
        ok_ = false;
    }
    // Gives the bytes only when nothing failed; otherwise bytes stays empty and outcome carries
    // the first reason.
    StoryFileBytes Result() {
        StoryFileBytes result;
        if (ok_) result.bytes = std::move(out_);
        else result.outcome = Outcome::Failure(reason_);
        return result;
    }

private:
    std::string out_;
    std::string reason_;
    bool ok_ = true;
};

// ---- reading ----

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // The next line (without its line end); false at the end of the bytes.
    bool Next(std::string& line) {
        if (pos_ >= bytes_.size()) return false;
        // Splits at "\n" and drops one "\r" before it, so both CR LF and LF alone work. A last
        // line without a line end is still returned, and bytes that end in "\n" give no extra
        // empty line.
        std::size_t end = bytes_.find('\n', pos_);
        std::string_view raw = end == std::string_view::npos ? bytes_.substr(pos_) : bytes_.substr(pos_, end - pos_);
        pos_ = end == std::string_view::npos ? bytes_.size() : end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // Conversion happens before any item is parsed, so every item is UTF-8.
        line = Cp1252ToUtf8(raw);
        ++line_number_;
        return true;
    }
    int line_number() const { return line_number_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    int line_number_ = 0;
};

// A quoted item runs to the next quote, or to the line end when no quote follows, and may hold
// commas; an unquoted one ends at its first comma. So " \"a,b\"" gives a,b and "x, y" gives x.
std::string TextItem(std::string_view line) {
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (!line.empty() && line.front() == '"') {
        line.remove_prefix(1);
        const std::size_t close = line.find('"');
        return std::string(close == std::string_view::npos ? line : line.substr(0, close));
    }
    const std::size_t comma = line.find(',');
    return std::string(comma == std::string_view::npos ? line : line.substr(0, comma));
}

struct ParseError {
    int line;
    std::string reason;
};

class ItemReader {
public:
    explicit ItemReader(std::string_view bytes) : reader_(bytes) {}

    std::string Raw(const std::string& what) {
        std::string line;
        if (!reader_.Next(line))
            throw ParseError{reader_.line_number() + 1,
                             "the file ends at line " + std::to_string(reader_.line_number()) + " before " + what +
                                 " (line " + std::to_string(reader_.line_number() + 1) + ")"};
        return line;
    }
    std::string Text(const std::string& what) { return TextItem(Raw(what)); }
    double Number(const std::string& what) {
        const std::string line = Raw(what);
        const auto value = ParseNumber(line);
        if (!value)
            throw ParseError{reader_.line_number(), Where() + what + " should be a number, found \"" + line + "\""};
        return *value;
    }
    std::int16_t Integer16(const std::string& what) {
        // The value is rounded through RoundHalfEven before the range check, so one that rounds to
        // 32768 is refused rather than wrapped.
        const double value = RoundHalfEven(Number(what));
        if (value < -32768.0 || value > 32767.0)
            throw ParseError{
                reader_.line_number(),
                Where() + what + " should be a whole number from -32768 to 32767, found " + FormatNumber(value)};
        return static_cast<std::int16_t>(value);
    }
    std::string Where() const { return "line " + std::to_string(reader_.line_number()) + ": "; }
    int line_number() const { return reader_.line_number(); }

private:
    Reader reader_;
};

}  // namespace

StoryFileBytes WriteStoryFile(const StoryDocument& story, StoryFileForm form) {
    Writer w;
    // These writes follow exactly the order in which ReadStoryFile reads. Changing one side
    // without the other shifts every later item.
    w.Line(kHeaderSeparator);
    w.Number(story.FrameCount);
    w.Truth(story.AudioPerFrame);
    w.Text(story.FeatureAudioFile, "The audio track's file name");
    w.Padded(story.ClipMinutesIndex);
    w.Padded(story.ClipSecondsIndex);
    w.Padded(story.FrameSecondsIndex);
    w.Truth(story.RunAtEnd);
    w.Text(story.RunAtEndProgram, "The program to run at the end");
    // Frames above kMaxFrames are never written. A FrameCount below 1 writes no frame, though the
    // header still states it.
    const int count = std::min<int>(story.FrameCount, kMaxFrames);
    for (int n = 1; n <= count; ++n) {
        const FrameRecord& f = story.frame(n);
        w.Line(kFrameSeparator);
        // Both forms are read back by Integer16.
        if (form == StoryFileForm::New) w.Number(f.Kind);
        else w.Padded(f.Kind);
        w.Text(f.Name, "The name", n);
        w.Text(f.VideoFolder, "The video folder", n);
        w.Text(f.VideoFile, "The video file name", n);
        w.NumericText(f.VideoWidth);
        w.NumericText(f.VideoHeight);
        w.NumericText(f.Duration);
        w.NumericText(f.Reserved);
        w.Text(f.PictureFolder, "The picture folder", n);
        w.Text(f.BackgroundFile, "The background file name", n);
        w.Text(f.PictureFile, "The picture file name", n);
        w.Number(f.PictureState);
        w.Number(f.PictureScale);
        w.Number(f.PictureWidth);
        w.Number(f.PictureHeight);
        w.Number(f.ItemLeft);
        w.Number(f.ItemTop);
        w.Number(f.HasSound);
        w.Text(f.SoundFile, "The sound file name", n);
    }
    return w.Result();
}

namespace {

std::string TooLargeReason(std::uint64_t size) {
    return "the file is " + std::to_string(size) + " bytes long; a story file holds at most " +
           std::to_string(kMaxStoryFileBytes) + " bytes (" + BoundText(kMaxStoryFileBytes) + ")";
}

}  // namespace

StoryFileRead ReadStoryFile(std::string_view bytes) {
    StoryFileRead result;
    if (bytes.size() > kMaxStoryFileBytes) {
        result.outcome = Outcome::Failure(TooLargeReason(bytes.size()));
        return result;
    }
    StoryDocument& story = result.story;
    ItemReader in(bytes);
    // The first ParseError ends the read; result keeps the header items and the whole frames read
    // up to then.
    try {
        in.Raw("the separator line");
        const std::int16_t count = in.Integer16("the number of frames");
        // A count outside 1 to kMaxFrames stops the read before any frame.
        if (count < 1 || count > kMaxFrames)
            throw ParseError{in.line_number(),
                             in.Where() + "the number of frames should be 1 to 100, found " + std::to_string(count)};
        story.FrameCount = count;
        // Only the exact text True gives true; "true" or anything else gives false.
        story.AudioPerFrame = in.Text("the audio choice") == "True";
        story.FeatureAudioFile = in.Text("the audio track's file name");
        story.ClipMinutesIndex = in.Integer16("the clip minutes");
        story.ClipSecondsIndex = in.Integer16("the clip seconds");
        story.FrameSecondsIndex = in.Integer16("the frame duration");
        story.RunAtEnd = in.Text("the run-at-end choice") == "True";
        story.RunAtEndProgram = in.Text("the program to run at the end");
        for (int n = 1; n <= count; ++n) {
            // Each frame is filled in a local record and stored only after all nineteen items were
            // read. So frames_read counts whole frames, and a frame cut short leaves its slot
            // untouched.
            FrameRecord f;
            const std::string of = " of frame " + std::to_string(n);
            in.Raw("the separator" + of);
            f.Kind = in.Integer16("Kind" + of);
            f.Name = in.Text("Name" + of);
            f.VideoFolder = in.Text("VideoFolder" + of);
            f.VideoFile = in.Text("VideoFile" + of);
            f.VideoWidth = in.Text("VideoWidth" + of);
            f.VideoHeight = in.Text("VideoHeight" + of);
            f.Duration = in.Text("Duration" + of);
            f.Reserved = in.Text("Reserved" + of);
            f.PictureFolder = in.Text("PictureFolder" + of);
            f.BackgroundFile = in.Text("BackgroundFile" + of);
            f.PictureFile = in.Text("PictureFile" + of);
            f.PictureState = in.Integer16("PictureState" + of);
            f.PictureScale = in.Integer16("PictureScale" + of);
            f.PictureWidth = in.Integer16("PictureWidth" + of);
            f.PictureHeight = in.Integer16("PictureHeight" + of);
            f.ItemLeft = in.Integer16("ItemLeft" + of);
            f.ItemTop = in.Integer16("ItemTop" + of);
            f.HasSound = in.Integer16("HasSound" + of);
            f.SoundFile = in.Text("SoundFile" + of);
            story.frame(n) = std::move(f);
            result.frames_read = n;
        }
    } catch (const ParseError& error) {
        result.line = error.line;
        result.outcome = Outcome::Failure(error.reason);
    }
    return result;
}

StoryFileRead LoadStoryFile(const std::string& host_path) {
    const BoundedRead file = ReadFileWithin(host_path, kMaxStoryFileBytes);
    StoryFileRead result;
    switch (file.status) {
        case BoundedReadStatus::Read: return ReadStoryFile(file.bytes);
        case BoundedReadStatus::CannotOpen:
            result.outcome =
                Outcome::Failure("the file cannot be opened (" + std::string(std::strerror(file.error)) + ")");
            break;
        case BoundedReadStatus::NotAFile:
            result.outcome = Outcome::Failure("it is a folder, a device or a pipe, not a file");
            break;
        case BoundedReadStatus::TooLarge: result.outcome = Outcome::Failure(TooLargeReason(file.size)); break;
        case BoundedReadStatus::CannotRead:
            result.outcome =
                Outcome::Failure("the file cannot be read (" + std::string(std::strerror(file.error)) + ")");
            break;
    }
    return result;
}

SaveResult WriteFilesReplacing(const std::string& bytes, const std::string* host_paths, int count) {
    SaveResult result;
    // Each ReplacingFile is held by pointer, so the reference below stays valid while the vector
    // grows, and each one lives until all renames are done.
    std::vector<std::unique_ptr<ReplacingFile>> files;
    for (int i = 0; i < count; ++i) {
        files.push_back(std::make_unique<ReplacingFile>(host_paths[i]));
        ReplacingFile& file = *files.back();
        // Open, Write and Finish run in turn, each only when the step before succeeded.
        Outcome written = file.Open();
        if (written) written = file.Write(bytes);
        if (written) written = file.Finish();
        if (!written) {
            // Every temporary file goes with its ReplacingFile.
            result.failed_path = host_paths[i];
            result.outcome = std::move(written);
            return result;
        }
    }
    // Reached only when every temporary file was finished. Renames go in path order and stop at
    // the first failure, so replaced counts the files from the first on. With count 0, nothing is
    // done and the outcome is success.
    for (int i = 0; i < count; ++i) {
        Outcome renamed = files[static_cast<std::size_t>(i)]->Commit();
        if (!renamed) {
            result.failed_path = host_paths[i];
            result.outcome = std::move(renamed);
            break;
        }
        ++result.replaced;
    }
    return result;
}

}  // namespace lorvane
