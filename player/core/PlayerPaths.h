// Where the player finds each file, by build. Every result is a host path,
// found without regard to letter case; a path that begins with "\" starts at
// the disc root (AppFolder in autorun). A media name from the story is looked
// up beneath its folder (see ResolveBeneath): one that leaves the folder or
// passes a link gives "", as a missing file.
#pragma once

#include <string>

#include "PlayerStart.h"
#include "StoryModel.h"

namespace lorvane::player {

// The page of a video frame: TestFolder's wtpFrame<N>.html in proofplay,
// "\wtpFrame<N>.html" in autorun.
std::string VideoPagePath(const PlayerStart& start, int frame);

// The background picture: PictureFolder + BackgroundFile in proofplay,
// "\lorvane\" + BackgroundFile in autorun.
std::string BackgroundPicturePath(const PlayerStart& start, const FrameRecord& frame);

// The front picture: PictureFolder + PictureFile, or "\lorvane\" + PictureFile.
std::string FrontPicturePath(const PlayerStart& start, const FrameRecord& frame);

// A frame's sound: TestFolder + SoundFile, or the disc's lorvane folder + SoundFile.
std::string FrameSoundPath(const PlayerStart& start, const FrameRecord& frame);

// The story's one audio track, from the same folders as the frame sounds.
std::string FeatureAudioPath(const PlayerStart& start, const StoryDocument& story);

// The final page: TestFolder's FW.HTML in proofplay, "\FW.html" in autorun.
std::string FinalPagePath(const PlayerStart& start);

// The program to run at the end, as one host path: a path that begins with
// "\" starts at the disc root; a bare name is left as it is.
std::string EndProgramPath(const PlayerStart& start, const std::string& program);

}  // namespace lorvane::player
