// The frame pages the editor writes into a story's burn folder for the disc.
// Background-only and still-image pages come from the shared builders (the
// same bytes the test player writes); the video page is the editor's own.
#pragma once

#include <string>

#include "FramePagePass.h"
#include "FramePages.h"
#include "Services.h"
#include "StoryModel.h"

namespace lorvane {

// The editor's video page: a media-player object for every video file (".swf"
// included), background and video named from the disc's root ("\lorvane\").
// Line 5 holds the registered sign; WriteFramePage stores it as the single
// Windows-1252 byte 0xAE.
FramePage BuildVideoPage(const FrameRecord& frame, const ScreenMetrics& screen);

// The frame pages of the disc, with the editor's video page, written to
// burn_folder & "wtpFrame<N>.HTML" by WriteFramePages. burn_folder is a
// program path ending in "\". The pass ends at the first page that cannot be
// written (folder missing, no write access, a text Windows-1252 cannot hold).
FramePagePass BuildAllFramePages(const StoryDocument& story, const std::string& burn_folder,
                                 const ScreenMetrics& screen);

}  // namespace lorvane
