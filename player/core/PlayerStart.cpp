/*
 * Builds the player's start record from the build mode and the program folder, and from that
 * record finds and loads the story. Loading points every frame's media folders at the disc root or
 * at the test folder. The file also turns screen metrics into a ScreenMeasure and gives each
 * build's splash and feature-audio waits.
 */
#include "PlayerStart.h"

#include "FolderLayout.h"
#include "Paths.h"

namespace lorvane::player {

PlayerStart MakePlayerStart(bool cd_mode, const std::string& app_folder) {
    PlayerStart start;
    start.CdMode = cd_mode;
    start.AppFolder = app_folder;
    // Trailing slashes and backslashes are removed, but one character is always kept: "D:\"
    // becomes "D:", giving DriveLetter "D" and DriveName "D:".
    while (start.AppFolder.size() > 1 && (start.AppFolder.back() == '/' || start.AppFolder.back() == '\\'))
        start.AppFolder.pop_back();
    start.DriveLetter = start.AppFolder.substr(0, 1);
    start.DriveName = start.AppFolder.substr(0, 2);
    start.TestFolder = JoinPath(start.AppFolder, TestFolderPath({}));
    return start;
}

std::string StoryFilePath(const PlayerStart& start) {
    // The story file at the disc's root, or in the test folder.
    const std::string name(layout::kStoryFile);
    if (start.CdMode) return ResolvePath("\\" + name, start.AppFolder);
    return ResolvePath(start.TestFolder + name);
}

void ReplaceMediaFolders(StoryDocument& story, const PlayerStart& start) {
    const std::string folder = start.CdMode ? std::string("\\") : start.TestFolder;
    // At most kMaxFrames frames are changed, and none when FrameCount is 0 or less.
    const int count = std::min<int>(story.FrameCount, kMaxFrames);
    for (int n = 1; n <= count; ++n) {
        story.frame(n).VideoFolder = folder;
        story.frame(n).PictureFolder = folder;
    }
}

LoadedStory LoadConfiguration(const PlayerStart& start) {
    LoadedStory loaded;
    loaded.path = StoryFilePath(start);
    StoryFileRead read = LoadStoryFile(loaded.path);
    // On failure the story stays default-made, and the message wraps the reader's reason.
    if (!read.outcome) {
        loaded.outcome = Outcome::Failure("Lorvane Player cannot play the story file \"" + loaded.path +
                                          "\": " + read.outcome.message() + ".");
        return loaded;
    }
    loaded.story = std::move(read.story);
    // The folders are replaced after loading, so any folders the file names are overwritten.
    ReplaceMediaFolders(loaded.story, start);
    return loaded;
}

ScreenMeasure GetScreenMetrics(const ScreenMetrics& screen) {
    ScreenMeasure measure;
    measure.TwipsPerPixelX = screen.TwipsPerPixelX();
    measure.TwipsPerPixelY = screen.TwipsPerPixelY();
    measure.ScreenHeightPixels = screen.HeightPixels() * measure.TwipsPerPixelY / measure.TwipsPerPixelY;
    measure.ScreenWidthPixels = screen.WidthPixels() * measure.TwipsPerPixelX / measure.TwipsPerPixelX;
    return measure;
}

// 5 seconds in autorun, 1 second in proofplay.
int SplashMilliseconds(bool cd_mode) { return cd_mode ? 5000 : 1000; }

int FeatureAudioWaitMilliseconds(bool cd_mode) { return cd_mode ? 5000 : 0; }

}  // namespace lorvane::player
