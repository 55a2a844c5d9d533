// The pass that writes a story's frame pages: one page per frame, by its Kind.
// The players and the editor differ only in the video page they write.
#pragma once

#include <functional>
#include <string>

#include "FramePages.h"
#include "Outcome.h"
#include "Services.h"
#include "StoryModel.h"

namespace lorvane {

// The Kind 1 page of a frame, as one program writes it.
using VideoPageBuilder = std::function<FramePage(const FrameRecord& frame)>;

struct FramePagePass {
    int pages_written = 0;
    int stopped_at_frame = 0;  // the frame whose page could not be written; 0 when the pass ran to its end
    std::string failed_path;   // that page's host path
    Outcome outcome;           // why that page could not be written
};

// For frames 1 to FrameCount in order: Kind 0 the background-only page, Kind 1
// video_page's page, Kind 2 the still-image page, each written to folder &
// "wtpFrame<N>.HTML" (folder a program path ending in "\"); any other Kind
// gets no page. A page that would name a file whose name holds both kinds
// of quote (PageCanHold) is not written. The pass ends at the first page that
// cannot be written: the frames after it get no page.
FramePagePass WriteFramePages(const StoryDocument& story, const std::string& folder, const ScreenMetrics& screen,
                              const VideoPageBuilder& video_page);

}  // namespace lorvane
