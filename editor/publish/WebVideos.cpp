#include "WebVideos.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "Beneath.h"
#include "BoundedFile.h"
#include "FolderLayout.h"
#include "Paths.h"
#include "PublishPaths.h"
#include "ShowRules.h"

namespace lorvane {

namespace {

namespace fs = std::filesystem;

// A conversion takes about as long as copying a hundred times the video's
// bytes (some 2 MB of a video a second against 200 MB of copies on a
// two-core machine), so that the bar moves as fast through both.
constexpr std::uint64_t kWorkPerByte = 100;

// What a stamp holds: the source's size and time of last change (to the
// nanosecond), then the copy's size. Empty when the file cannot be read.
std::string SourceStamp(const std::string& source) {
    struct stat from {};
    if (::stat(source.c_str(), &from) != 0) return {};
    return "source size " + std::to_string(from.st_size) + "\nsource changed " + std::to_string(from.st_mtim.tv_sec) +
           "." + std::to_string(1000000000LL + from.st_mtim.tv_nsec).substr(1) + "\n";
}

std::string StampText(const std::string& source, const std::string& target) {
    const std::string made_from = SourceStamp(source);
    struct stat copy {};
    if (made_from.empty() || ::lstat(target.c_str(), &copy) != 0 || !S_ISREG(copy.st_mode)) return {};
    return made_from + "copy size " + std::to_string(copy.st_size) + "\n";
}

bool UpToDate(const WebVideo& video, const std::string& stamp) {
    const std::string expected = StampText(video.source, video.target);
    if (expected.empty()) return false;
    const BoundedRead read = ReadFileWithin(stamp, 4096);
    return read.status == BoundedReadStatus::Read && read.bytes == expected;
}

// The names of the web folder that Prep CD makes: a browser copy of a video
// ("<name>.<ending>.mp4" for a video ending the editor takes, or any
// "<name>.mp4" with a stamp beside it) and a stamp.
bool OwnName(const fs::path& folder, const std::string& name) {
    constexpr std::string_view kStamp = ".stamp";
    if (EndsWithIgnoringCase(name, ".mp4.stamp")) return true;
    if (!name.ends_with(".mp4")) return false;
    const std::string video = name.substr(0, name.size() - 4);
    for (const char* ending : {".avi", ".mpg", ".mpeg", ".wmv"})
        if (EndsWithIgnoringCase(video, ending)) return true;
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(folder / (name + std::string(kStamp)), ec));
}

void RemoveFileOrLink(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!ec && (fs::is_regular_file(status) || fs::is_symlink(status))) fs::remove(path, ec);
}

}  // namespace

WebVideoPlan PlanWebVideos(const StoryDocument& story, const std::string& app_folder) {
    WebVideoPlan plan;
    plan.folder = ResolvePath(MediaFolderPath(app_folder, story.Title)) + "/" + kWebVideoFolder;
    const std::string videos = ResolvePath(StoryPartPath(app_folder, story.Title, StoryPart::Videos));
    std::set<std::string> seen;
    for (int n = 1; n <= std::min<int>(story.FrameCount, kMaxFrames); ++n) {
        const FrameRecord& frame = story.frame(n);
        const std::string& name = frame.VideoFile;
        if (!IsKind(frame.Kind, FrameKind::Video) || show::NamesNoFile(name) || show::IsFlashMovie(name)) continue;
        if (name.find_first_of("\\/") != std::string::npos || !seen.insert(name).second) continue;
        WebVideo video;
        video.video = name;
        video.target = plan.folder + "/" + WebVideoName(name);
        if (const BeneathPath found = ResolveBeneath(videos, name); found.outcome) video.source = found.host_path;
        std::error_code ec;
        if (!video.source.empty() && fs::is_regular_file(video.source, ec))
            video.size = fs::file_size(video.source, ec);
        video.up_to_date = !video.source.empty() && UpToDate(video, plan.folder + "/" + WebVideoStampName(name));
        if (!video.up_to_date) plan.work += std::max<std::uint64_t>(video.size, 1) * kWorkPerByte;
        plan.videos.push_back(std::move(video));
    }
    return plan;
}

std::vector<FileProblem> MakeWebVideos(const WebVideoPlan& plan, const WebVideoConverter& convert,
                                       const ProgressCallback& progress) {
    std::vector<FileProblem> problems;
    const fs::path folder(plan.folder);
    std::error_code ec;
    if (fs::is_symlink(folder, ec)) fs::remove(folder, ec);  // the link only
    // A story without videos gets no web folder; one that is there is cleared of copies.
    if (plan.videos.empty() && !fs::is_directory(fs::symlink_status(folder, ec))) return {};
    MakeFolder(plan.folder);
    if (!fs::is_directory(fs::symlink_status(folder, ec))) {
        if (progress) progress(plan.work, plan.work);
        if (plan.videos.empty()) return {};
        return {{plan.folder, "\"" + plan.folder + "\" is not a folder, so no video was converted for web browsers."}};
    }
    RemoveSavingLeftovers(plan.folder, "*", ProgramStartTime());
    std::set<std::string> wanted;
    for (const WebVideo& video : plan.videos) {
        wanted.insert(WebVideoName(video.video));
        wanted.insert(WebVideoStampName(video.video));
    }
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!wanted.contains(name) && OwnName(folder, name)) RemoveFileOrLink(it->path().string());
    }

    std::uint64_t done = 0;
    for (const WebVideo& video : plan.videos) {
        if (video.up_to_date) continue;
        const std::uint64_t work = std::max<std::uint64_t>(video.size, 1) * kWorkPerByte;
        const std::string stamp = plan.folder + "/" + WebVideoStampName(video.video);
        RemoveFileOrLink(stamp);
        const std::string made_from = SourceStamp(video.source);
        const Outcome converted =
            video.source.empty()
                ? Outcome::Failure("\"" + video.video +
                                   "\" cannot be converted for web browsers. It is not a file of the story's videos "
                                   "folder.")
                : convert(video.source, video.target, [&](std::uint64_t at, std::uint64_t length) {
                      if (progress && length > 0) progress(done + std::min(at, length) * work / length, plan.work);
                  });
        if (!converted) {
            RemoveFileOrLink(video.target);
            problems.push_back({video.source.empty() ? video.video : video.source, converted.message()});
        } else if (const std::string text = StampText(video.source, video.target);
                   text.empty() || !text.starts_with(made_from)) {
            // The source changed while it was converted: no stamp, so the next Prep CD converts it again.
        } else if (const Outcome stamped = WriteFileWhole(stamp, text); !stamped) {
            problems.push_back({stamp, "\"" + stamp + "\" cannot be written: " + stamped.message()});
        }
        done += work;
        if (progress) progress(done, plan.work);
    }
    return problems;
}

std::string WebVideoProblemsMessage(const std::vector<FileProblem>& problems) {
    constexpr std::size_t kShown = 10;
    std::string text =
        "The disc plays these videos, but they could not be converted for web browsers, so Play.html cannot "
        "show them:\n";
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) text += "\n" + problems[i].reason;
    if (problems.size() > kShown) text += "\nand " + std::to_string(problems.size() - kShown) + " more";
    return text;
}

}  // namespace lorvane
