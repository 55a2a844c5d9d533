// The frame pages the editor writes into a story's burn folder for the disc.
// Background-only and still-image pages come from the shared builders (the
// same bytes the test player writes); the video page is the editor's own.
#pragma once

#include <string>

#include "FramePages.h"
#include "Services.h"
#include "StoryModel.h"

namespace lorvane {

// The editor's video page: a media-player object for every video file (".swf"
// included), background and video named from the disc's root ("\lorvane\").
// Line 5 holds the registered sign; WriteFramePage stores it as the single
// Windows-1252 byte 0xAE.
FramePage BuildVideoPage(const FrameRecord& frame, const ScreenMetrics& screen);

struct FramePagePass {
    int pages_written = 0;
    int stopped_at_frame = 0;  // the frame whose page could not be written; 0 when the pass ran to its end
    std::string failed_path;   // that page's host path
    std::string reason;        // why it could not be written
};

// For frames 1 to FrameCount in order: kind 0 the background-only page, kind 1
// the editor's video page, kind 2 the still-image page, each written to
// burn_folder & "wtpFrame<N>.HTML"; any other kind gets no page. burn_folder is
// a program path ending in "\". The pass ends at the first page that cannot be
// written (folder missing, no write access, a text Windows-1252 cannot hold):
// the frames after it get no page.
FramePagePass BuildAllFramePages(const StoryDocument& story, const std::string& burn_folder,
                                 const ScreenMetrics& screen);

}  // namespace lorvane
