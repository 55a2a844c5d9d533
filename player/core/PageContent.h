// Reads a frame page as this system writes it (the player's and the editor's
// templates) into what the page view shows: the background over the whole
// view, a front picture, and the media-player or Flash object at its place.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Outcome.h"

namespace lorvane::player {

struct PagePicture {
    std::string source;  // as written in the page
    int width = 0, height = 0;
    bool sized = false;  // width and height were given
    int hspace = 0, vspace = 0;
};

enum class PageObjectType { MediaPlayer = 1, Flash };

struct PageObject {
    PageObjectType type = PageObjectType::MediaPlayer;
    std::string source;  // the media player's FileName, or the Flash movie
    int width = 0, height = 0;
    int hspace = 0, vspace = 0;
    int line_breaks_before = 0;  // <BR> in the front layer before the object
};

struct FramePageContent {
    // A page with a background layer (a div at z-index 0 holding a picture).
    // Anything else is shown as rich text.
    bool is_frame_page = false;
    std::string background;  // the background picture's source
    std::optional<PagePicture> front;
    std::optional<PageObject> object;
};

// The largest page the players read: a frame page is eleven short lines.
constexpr std::size_t kMaxPageBytes = 64 * 1024;

struct PageFile {
    std::optional<std::string> bytes;  // the whole page; none when it is missing or refused
    Outcome outcome;                   // fails, saying why, when a page that is there is not shown
};

// Reads a page file (a frame page or a final page) of at most kMaxPageBytes.
// A missing page has no bytes and no failure (nothing is told); a larger
// one, or a folder, device or pipe in its place, is refused unread with a
// message.
PageFile ReadPageFile(const std::string& host_path);

// bytes: the page file as written (Windows-1252).
FramePageContent ReadFramePage(std::string_view bytes);

// The host path a source of a page names: "file:" addresses and absolute
// paths as they are, a path that begins with "\" from the drive root,
// anything else from the page's own folder; letter case does not matter.
std::string PageSourcePath(const std::string& source, const std::string& page_folder, const std::string& drive_root);

// The file a page may show for a source: PageSourcePath's host path when the
// source keeps to the media-name rule (StaysInFolder) and the path lies in
// the page's own folder or below it (the test folder, or the disc's root);
// "" otherwise, and the view shows what it would for a missing file.
std::string PageFilePath(const std::string& source, const std::string& page_folder, const std::string& drive_root);

// The folder a page lies in: its path up to the last "/" ("." for a bare name).
std::string PageFolderOf(const std::string& page_path);

// The video file the frame page at page_path plays (PageFilePath of its
// media-player object), or "" when it has none (no page, no object, a Flash
// object, or a source the page may not show).
std::string PageVideoPath(const std::string& page_path, const std::string& drive_root);

}  // namespace lorvane::player
