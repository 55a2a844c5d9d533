#include "PlayerPaths.h"

#include "FolderLayout.h"
#include "Paths.h"

namespace lorvane::player {

namespace {

// A file in the test folder (proofplay) or in the disc's media folder (autorun).
std::string MediaFile(const PlayerStart& start, const std::string& name) {
    if (!StaysInFolder(name)) return {};
    if (start.CdMode) return ResolvePath(DiscMediaPath(name), start.AppFolder);
    return ResolvePath(start.TestFolder + name);
}

// A picture named from the frame's PictureFolder in proofplay.
std::string PictureFile(const PlayerStart& start, const FrameRecord& frame, const std::string& name) {
    if (!StaysInFolder(name)) return {};
    if (start.CdMode) return ResolvePath(DiscMediaPath(name), start.AppFolder);
    return ResolvePath(frame.PictureFolder + name, start.AppFolder);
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
