// proofplay's page pass: one frame page per frame into the test folder.
#pragma once

#include <string>

#include "PlayerStart.h"
#include "Services.h"
#include "StoryModel.h"

namespace lorvane::player {

struct PagePassResult {
    bool ok = true;
    int pages_written = 0;
    std::string failed_path;  // the page that could not be written; the pass ended there
    std::string reason;       // why it could not be written
};

// BuildAllFramePages: for frames 1 to FrameCount, Kind 0 the background page,
// Kind 1 the player's video page, Kind 2 the still-image page, each written to
// TestFolder + "wtpFrame<N>.HTML"; any other Kind gets no page. The pass ends
// at the first page that cannot be written.
PagePassResult BuildAllFramePages(const StoryDocument& story, const PlayerStart& start, const ScreenMetrics& screen);

// The one message for a pass that ended early.
std::string PagePassMessage(const PagePassResult& result);

}  // namespace lorvane::player
