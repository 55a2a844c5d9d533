#include "PlayerPaths.h"

#include "Beneath.h"
#include "FolderLayout.h"
#include "Paths.h"

namespace lorvane::player {

namespace {

// A media name looked up beneath its folder: a name that leaves the folder
// or passes a link gives "", as a missing file.
std::string Beneath(const std::string& host_folder, const std::string& name) {
    if (name.empty()) return {};
    return ResolveBeneath(host_folder, name).host_path;
}

// The disc's media folder (autorun).
std::string DiscMediaFolder(const PlayerStart& start) {
    return ResolvePath("\\" + std::string(layout::kDiscMedia), start.AppFolder);
}

// A file in the test folder (proofplay) or in the disc's media folder (autorun).
std::string MediaFile(const PlayerStart& start, const std::string& name) {
    if (start.CdMode) return Beneath(DiscMediaFolder(start), name);
    return Beneath(ResolvePath(start.TestFolder), name);
}

// A picture named from the frame's PictureFolder (below the drive root) in proofplay.
std::string PictureFile(const PlayerStart& start, const FrameRecord& frame, const std::string& name) {
    if (start.CdMode) return Beneath(DiscMediaFolder(start), name);
    if (!StaysInFolder(frame.PictureFolder)) return {};
    return Beneath(ResolvePath(frame.PictureFolder, start.AppFolder), name);
}

}  // namespace

std::string VideoPagePath(const PlayerStart& start, int frame) {
    const std::string name = "wtpFrame" + std::to_string(frame) + ".html";
    if (start.CdMode) return ResolvePath("\\" + name, start.AppFolder);
    return ResolvePath(start.TestFolder + name);
}

std::string BackgroundPicturePath(const PlayerStart& start, const FrameRecord& frame) {
    return PictureFile(start, frame, frame.BackgroundFile);
}

std::string FrontPicturePath(const PlayerStart& start, const FrameRecord& frame) {
    return PictureFile(start, frame, frame.PictureFile);
}

std::string FrameSoundPath(const PlayerStart& start, const FrameRecord& frame) {
    return MediaFile(start, frame.SoundFile);
}

std::string FeatureAudioPath(const PlayerStart& start, const StoryDocument& story) {
    return MediaFile(start, story.FeatureAudioFile);
}

std::string FinalPagePath(const PlayerStart& start) {
    if (start.CdMode) return ResolvePath("\\FW.html", start.AppFolder);
    return ResolvePath(start.TestFolder + "FW.HTML");
}

std::string EndProgramPath(const PlayerStart& start, const std::string& program) {
    if (program.empty()) return {};
    if (program.front() == '\\') return ResolvePath(program, start.AppFolder);
    if (program.find_first_of("\\/") == std::string::npos) return program;
    return ResolvePath(program, start.AppFolder);
}

}  // namespace lorvane::player
