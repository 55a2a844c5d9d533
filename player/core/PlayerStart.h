// The player's start-up: which build it is, where it runs, the story file it
// reads and the folder replacement that points every frame at the player's
// media.
#pragma once

#include <string>

#include "Outcome.h"
#include "ScreenLayout.h"
#include "Services.h"
#include "StoryFile.h"
#include "StoryModel.h"

namespace lorvane::player {

// What start-up records once and keeps for the whole run.
struct PlayerStart {
    bool CdMode = false;
    // The folder of the running player as a host path, without a trailing
    // separator. With CdMode on it is the root of the disc: every path that
    // begins with "\" starts here.
    std::string AppFolder;
    // The first character and the first two characters of AppFolder. On this
    // platform the drive root is AppFolder itself; these are kept for the
    // texts that name them.
    std::string DriveLetter;
    std::string DriveName;
    // AppFolder + "/DigitalStoriesTest/": the folder proofplay plays from.
    std::string TestFolder;
};

PlayerStart MakePlayerStart(bool cd_mode, const std::string& app_folder);

// The story file each build reads, as a host path found without regard to
// letter case: "\swtp.ini" at the disc root in autorun, TestFolder + "swtp.ini"
// in proofplay.
std::string StoryFilePath(const PlayerStart& start);

// Replaces VideoFolder and PictureFolder of frames 1 to FrameCount: "\" in
// autorun, TestFolder in proofplay. What the file held plays no part.
void ReplaceMediaFolders(StoryDocument& story, const PlayerStart& start);

struct LoadedStory {
    StoryDocument story;  // the story with its folders replaced (when read)
    std::string path;     // the file that was read
    Outcome outcome;      // fails with the message for the viewer: names the file and the problem
};

// LoadConfiguration: the story file of this build through the one story-file
// reader, then the folder replacement.
LoadedStory LoadConfiguration(const PlayerStart& start);

// GetScreenMetrics: what playback needs of the screen.
using show::ScreenMeasure;
ScreenMeasure GetScreenMetrics(const ScreenMetrics& screen);

// How long the splash window stays: 5000 ms in autorun, 1000 ms in proofplay.
int SplashMilliseconds(bool cd_mode);

// How long after the story's audio track starts its first frame shows:
// 5000 ms in autorun, none in proofplay.
int FeatureAudioWaitMilliseconds(bool cd_mode);

// How long before a sound must be heard it is handed to the sound output, so
// that it is opened and decoded in time: the audio track and frame 1's sound
// are started this long before their moment, and frame 1 shows after it.
inline constexpr int kSoundPrepareMilliseconds = 400;

}  // namespace lorvane::player
