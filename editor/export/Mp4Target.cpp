#include "Mp4Target.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "Paths.h"

namespace lorvane::video_export {

namespace {

namespace fs = std::filesystem;

// The user's umask, read without changing it (umask() would, for every thread).
mode_t UserUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    return 022;
}

// The video file's mode: a file it replaces keeps its own; a new one gets
// what any new file of the user gets (read and write for all, less the umask).
unsigned ModeFor(const std::string& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
    return 0666 & ~UserUmask();
}

// The temporary files of an export to target_name in its folder:
// "<name>.saving-XXXXXX" (ReplacingFile's names) and the hidden
// ".<name>.XXXXXX.part" and ".<name>.XXXXXX.part.moov" of earlier versions,
// where name is target_name or any name ending in ".mp4"; and
// ".saving-XXXXXX", ReplacingFile's name beside a target whose name is too
// long for the other.
bool IsExportTemporary(const std::string& name, const std::string& target_name) {
    constexpr std::size_t kRandom = 6;
    const auto video = [&](const std::string& base) {
        return base == target_name || EndsWithIgnoringCase(base, ".mp4");
    };
    if (const std::optional<std::string> base = SavingLeftoverBase(name)) return base->empty() || video(*base);
    for (const std::string_view ending : {std::string_view(".part"), std::string_view(".part.moov")}) {
        if (name.size() < ending.size() + kRandom + 3 || name.front() != '.' || !name.ends_with(ending)) continue;
        const std::size_t dot = name.size() - ending.size() - kRandom - 1;
        if (name[dot] == '.' && video(name.substr(1, dot - 1))) return true;
    }
    return false;
}

// Removes the temporary files of exports that were killed from a folder:
// regular files older than this program's start that no running export holds
// locked (each holds a lock on its own while it writes them).
void RemoveStaleTemporaries(const fs::path& folder, const std::string& target_name) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (IsExportTemporary(it->path().filename().string(), target_name))
            RemoveStaleFile(it->path().string(), ProgramStartTime());
}

}  // namespace

std::string Unwritable(const std::string& target, const std::string& why) {
    std::string text = "Cannot write the video file \"" + target + "\": " + why;
    while (!text.empty() && text.back() == '.') text.pop_back();
    return text + ".";
}

Outcome TemporaryTarget::Make(const std::string& target) {
    std::error_code ec;
    const fs::path target_path(target);
    if (target_path.filename().empty() || fs::is_directory(target_path, ec)) {
        return Outcome::Failure("\"" + target + "\" is a folder, not a file name.");
    }
    const fs::path folder = target_path.parent_path().empty() ? fs::path(".") : target_path.parent_path();
    RemoveStaleTemporaries(folder, target_path.filename().string());
    // The muxer writes both by their names; a read-only file of the
    // target's name is replaced.
    ReplaceOptions options;
    options.mode = ModeFor(target);
    options.keep_read_only = false;
    file_ = std::make_unique<ReplacingFile>(target, options);
    side_ = std::make_unique<ReplacingFile>(target, options);
    for (ReplacingFile* file : {file_.get(), side_.get()})
        if (!file->Open()) return Outcome::Failure(Unwritable(target, std::strerror(file->error())));
    target_ = target;
    return {};
}

Outcome TemporaryTarget::Commit() {
    if (Outcome committed = file_->Commit(); !committed)
        return Outcome::Failure(Unwritable(target_, committed.message()));
    return {};
}

}  // namespace lorvane::video_export
