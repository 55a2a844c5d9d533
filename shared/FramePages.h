// Frame pages: the 11-line HTML page of one frame, as the players and the
// editor write them. The background-only and still-image pages are shared by
// both: for the same frame and screen they are the same bytes.
#pragma once

#include <array>
#include <string>

#include "Outcome.h"
#include "Services.h"
#include "StoryModel.h"

namespace lorvane {

using FramePage = std::array<std::string, 11>;

// Fixed addresses and texts that stand in the pages.
extern const char* const kSiteTitle;
extern const char* const kFlashDownloadAddress;
extern const char* const kFlashPluginPage;
extern const char* const kMediaPlayerDownloadAddress;
extern const char* const kMediaPlayerPage;
extern const char* const kSampleVideoAddress;

// Kind 0: the background over the whole page.
FramePage BuildBackgroundPage(const FrameRecord& frame, const ScreenMetrics& screen);
// Kind 2: the background and the front picture at its natural size and place.
FramePage BuildStillImagePage(const FrameRecord& frame, const ScreenMetrics& screen);
// Kind 1 as the test player writes it: media-player or Flash form by the
// video's ending. app_folder is the player's folder as a host path.
FramePage BuildPlayerVideoPage(const FrameRecord& frame, const std::string& app_folder, const ScreenMetrics& screen);

// An attribute value as a page holds it, quotes included: in double quotes,
// or in single quotes when it holds a double quote (the players' page reader
// takes both). A value holding both kinds of quote cannot be held
// (PageCanHold); WriteFramePages refuses such a name before it builds a page.
std::string QuotedValue(const std::string& value);
bool PageCanHold(const std::string& value);

// The page file's name for frame n: "wtpFrame" + n + ".HTML".
std::string FramePageName(int frame);

// Writes the 11 lines, each ended by CR LF, in Windows-1252, replacing the
// file whole (a link in its place is replaced, never followed). Fails when a
// line holds a character Windows-1252 lacks (nothing is written then) or the
// file cannot be written; the message says which.
Outcome WriteFramePage(const FramePage& page, const std::string& host_path);

}  // namespace lorvane
