// Stories and media for the video export's tests, made at run time, and a
// look at an exported file through ffprobe and ffmpeg: what any player
// decodes from it, independent of the code that wrote it.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "OrientedPhoto.h"
#include "StoryFile.h"
#include "StoryModel.h"
#include "TempFolder.h"

namespace lorvane::testing {

// ---- media ----

inline void WriteSolidPicture(const std::filesystem::path& path, int width, int height, QColor color) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    WritePicture(path, picture);
}

// A 16-bit mono wave file of a sine tone.
inline void WriteTone(const std::filesystem::path& path, double seconds, double frequency = 440, int rate = 22050) {
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::string bytes;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&](std::uint16_t v) {
        for (int i = 0; i < 2; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bytes += "RIFF";
    put32(36 + samples * 2);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * 2));
    put16(2);
    put16(16);
    bytes += "data";
    put32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * frequency * i / rate))));
    WriteBytes(path, bytes);
}

// Runs a command through the shell; its standard output, and its status.
inline std::string Run(const std::string& command, int* status = nullptr) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[65536];
        std::size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        const int rc = pclose(pipe);
        if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    } else if (status) {
        *status = -1;
    }
    return out;
}

inline std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A video (MJPEG in AVI, with a 440 Hz tone when sound is asked) that shows
// each colour for one second, at 25 pictures a second.
inline void WriteColourVideo(const std::filesystem::path& path, const std::vector<std::string>& colours, bool sound,
                             int width = 160, int height = 120) {
    std::filesystem::create_directories(path.parent_path());
    const std::string seconds = std::to_string(colours.size());
    std::string graph;
    for (std::size_t i = 0; i < colours.size(); ++i)
        graph += "color=c=" + colours[i] + ":s=" + std::to_string(width) + "x" + std::to_string(height) +
                 ":r=25:d=1[v" + std::to_string(i) + "];";
    for (std::size_t i = 0; i < colours.size(); ++i) graph += "[v" + std::to_string(i) + "]";
    graph += "concat=n=" + seconds + ":v=1:a=0[out]";
    std::string command = "ffmpeg -v error -y";
    if (sound) command += " -f lavfi -i sine=f=440:r=22050:d=" + seconds;
    command += " -filter_complex '" + graph + "' -map '[out]'";
    if (sound) command += " -map 0:a -c:a pcm_s16le";
    command += " -c:v mjpeg -q:v 3 -pix_fmt yuvj420p " + Quoted(path) + " 2>&1";
    Run(command);
}

// ---- stories ----

// A story below an install folder: its folders, its story file and the copy.
class StoryOnDisk {
public:
    StoryOnDisk(const std::filesystem::path& app, std::string title, int frames) : app_(app) {
        story.Title = std::move(title);
        story.FrameCount = static_cast<std::int16_t>(frames);
        for (int n = 1; n <= frames; ++n) story.frame(n) = NewFrame(n);
    }

    FrameRecord& Frame(int n) { return story.frame(n); }
    std::filesystem::path Folder() const { return app_ / "DigitalStories" / story.Title; }
    std::filesystem::path CopyFile() const { return app_ / "DigitalStories" / (story.Title + ".vbk"); }
    std::filesystem::path Pictures(const std::string& name) const { return Folder() / "swtpinst" / name; }
    std::filesystem::path Videos(const std::string& name) const { return Folder() / "videos" / name; }
    std::filesystem::path Sounds(const std::string& name) const { return Folder() / "Audio" / name; }

    // A background of one colour for frame n.
    void Background(int n, QColor colour, int width = 64, int height = 48) {
        WriteSolidPicture(Pictures(story.frame(n).BackgroundFile), width, height, colour);
    }

    void Save() const {
        for (const char* sub : {"swtpinst", "videos", "Audio"}) std::filesystem::create_directories(Folder() / sub);
        const StoryFileBytes file = WriteStoryFile(story);
        WriteBytes(Folder() / "swtpinst" / "swtp.ini", file.bytes);
        WriteBytes(CopyFile(), file.bytes);
    }

    StoryDocument story;

private:
    std::filesystem::path app_;
};

// ---- what a player decodes from the exported file ----

struct StreamInfo {
    std::string codec;
    double duration = 0;
    int width = 0, height = 0;
    std::string frame_rate;
    int channels = 0;
    std::string profile;
    std::string pixel_format;
};

struct FileInfo {
    std::map<std::string, StreamInfo> streams;  // by type: "video", "audio"
    std::string format;
    bool has(const std::string& type) const { return streams.count(type) != 0; }
};

inline FileInfo Probe(const std::filesystem::path& file) {
    const std::string out =
        Run("ffprobe -v error -show_entries "
            "stream=codec_type,codec_name,duration,width,height,r_frame_rate,channels,profile,pix_fmt:"
            "format=format_name -of json " +
            Quoted(file));
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    FileInfo info;
    info.format = root["format"].toObject()["format_name"].toString().toStdString();
    for (const QJsonValue& value : root["streams"].toArray()) {
        const QJsonObject s = value.toObject();
        StreamInfo stream;
        stream.codec = s["codec_name"].toString().toStdString();
        stream.duration = s["duration"].toString().toDouble();
        stream.width = s["width"].toInt();
        stream.height = s["height"].toInt();
        stream.frame_rate = s["r_frame_rate"].toString().toStdString();
        stream.channels = s["channels"].toInt();
        stream.profile = s["profile"].toString().toStdString();
        stream.pixel_format = s["pix_fmt"].toString().toStdString();
        info.streams[s["codec_type"].toString().toStdString()] = stream;
    }
    return info;
}

// The boxes at the top level of an MP4 file, in the order they lie on disk
// ("ftyp", "moov", "mdat", ...); empty when the file cannot be read, and
// ending in "?" where a box's size does not fit the file.
inline std::vector<std::string> TopLevelBoxes(const std::filesystem::path& file) {
    const std::string bytes = ReadBytes(file);
    std::vector<std::string> boxes;
    std::uint64_t at = 0;
    while (at + 8 <= bytes.size()) {
        auto byte = [&](std::uint64_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])); };
        std::uint64_t size = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 0; i < 8; ++i) size = size << 8 | byte(at + 8 + i);
        } else if (size == 0) {
            size = bytes.size() - at;
        }
        boxes.push_back(bytes.substr(at + 4, 4));
        if (size < 8 || at + size > bytes.size()) {
            boxes.push_back("?");
            break;
        }
        at += size;
    }
    return boxes;
}

// The picture a player shows `seconds` into the file, decoded by ffmpeg.
inline QImage PictureAt(const std::filesystem::path& file, double seconds, int width, int height) {
    char at[32];
    std::snprintf(at, sizeof at, "%.4f", seconds);
    const std::string rgb = Run("ffmpeg -v error -ss " + std::string(at) + " -i " + Quoted(file) +
                                " -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    if (rgb.size() != static_cast<std::size_t>(width) * height * 3) return {};
    return QImage(reinterpret_cast<const uchar*>(rgb.data()), width, height, width * 3, QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}

// Every picture of the file in order, as ffmpeg decodes them.
inline std::vector<QImage> AllPictures(const std::filesystem::path& file, int width, int height) {
    const std::string rgb = Run("ffmpeg -v error -i " + Quoted(file) + " -f rawvideo -pix_fmt rgb24 -");
    const auto bytes = static_cast<std::size_t>(width) * height * 3;
    std::vector<QImage> pictures;
    for (std::size_t at = 0; at + bytes <= rgb.size(); at += bytes)
        pictures.push_back(
            QImage(reinterpret_cast<const uchar*>(rgb.data() + at), width, height, width * 3, QImage::Format_RGB888)
                .convertToFormat(QImage::Format_RGB32));
    return pictures;
}

// The SSIM (ffmpeg's ssim filter, all planes) of the file's picture number
// `picture` against its picture number `other` (counted from 0); -1 when it
// cannot be measured.
inline double SsimBetween(const std::filesystem::path& file, std::int64_t picture, std::int64_t other) {
    const auto pick = [](std::int64_t n) { return "select=eq(n\\," + std::to_string(n) + "),setpts=0"; };
    const std::string out =
        Run("ffmpeg -hide_banner -nostats -i " + Quoted(file) + " -i " + Quoted(file) + " -lavfi '[0:v]" +
            pick(picture) + "[a];[1:v]" + pick(other) + "[b];[a][b]ssim' -f null - 2>&1");
    const auto all = out.rfind("All:");
    return all == std::string::npos ? -1 : std::atof(out.c_str() + all + 4);
}

// The file's sound as ffmpeg decodes it: mono, 8000 samples a second.
constexpr int kProbeRate = 8000;
inline std::vector<float> SoundOf(const std::filesystem::path& file) {
    const std::string bytes =
        Run("ffmpeg -v error -i " + Quoted(file) + " -vn -ac 1 -ar " + std::to_string(kProbeRate) + " -f f32le -");
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// The loudness (root mean square) of the sound between two times.
inline double Loudness(const std::vector<float>& sound, double from_seconds, double to_seconds) {
    const auto from = static_cast<std::size_t>(std::max(0.0, from_seconds) * kProbeRate);
    const auto to = std::min(sound.size(), static_cast<std::size_t>(to_seconds * kProbeRate));
    if (to <= from) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += sound[i] * sound[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// The mean colour of a square of pixels around a point.
inline QColor MeanColour(const QImage& image, QPoint centre, int radius = 3) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            if (!image.rect().contains(x, y)) continue;
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    if (n == 0) return {};
    return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

// Colours equal within what encoding changes.
inline bool Near(QColor a, QColor b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

inline std::string Describe(QColor c) {
    return "rgb(" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue()) + ")";
}

}  // namespace lorvane::testing
