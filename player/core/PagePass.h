// proofplay's page pass: one frame page per frame into the test folder.
#pragma once

#include <string>

#include "FramePagePass.h"
#include "PlayerStart.h"
#include "Services.h"
#include "StoryModel.h"

namespace lorvane::player {

// BuildAllFramePages: for frames 1 to FrameCount, Kind 0 the background page,
// Kind 1 the player's video page, Kind 2 the still-image page, each written to
// TestFolder + "wtpFrame<N>.HTML" by WriteFramePages; any other Kind gets no
// page. The pass ends at the first page that cannot be written.
FramePagePass BuildAllFramePages(const StoryDocument& story, const PlayerStart& start, const ScreenMetrics& screen);

// The one message for a pass that ended early.
std::string PagePassMessage(const FramePagePass& result);

}  // namespace lorvane::player
