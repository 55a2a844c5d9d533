// The story file (swtp.ini and its ".vbk" copy): the one format that crosses
// from the editor to the players. Windows-1252, one item per line, CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Outcome.h"
#include "StoryModel.h"

namespace lorvane {

// NEW writes Kind as a bare "0"; SAVE writes it as a padded integer (" 2 ").
enum class StoryFileForm { Save, New };

struct StoryFileBytes {
    std::string bytes;  // the file's content, Windows-1252 with CR LF; empty when it could not be written
    Outcome outcome;    // why it could not be written (a text that does not fit)
};

// Writes the header and frames 1 to FrameCount of the story.
StoryFileBytes WriteStoryFile(const StoryDocument& story, StoryFileForm form = StoryFileForm::Save);

struct StoryFileRead {
    // What was read, also when reading stopped at a problem: the header items
    // and frames 1 to frames_read. Title is never set by the reader.
    StoryDocument story;
    int frames_read = 0;
    int line = 0;     // the line the problem was found on (1-based), 0 when read whole
    Outcome outcome;  // e.g. "line 12: Kind of frame 1 should be a whole number, found \"x\""
};

// The largest story file the programs read: 100 frames of the longest items
// a user can type stay far below it.
constexpr std::size_t kMaxStoryFileBytes = 4 * 1024 * 1024;

// Reads a story file's bytes by the reading rules: number items may have blanks
// around them; a text item loses its leading blanks, ends at its first comma,
// and when it starts with a double quote is what stands between the quotes.
// Lines may end in CR LF or LF alone. Never throws; lines after the last frame
// block are ignored. FrameCount must be 1 to 100. More than
// kMaxStoryFileBytes are refused unread.
StoryFileRead ReadStoryFile(std::string_view bytes);

// Opens and reads the story file at a host path (see ResolvePath). A file
// larger than kMaxStoryFileBytes, and anything but a regular file (a folder,
// a device, a pipe), is refused without reading it.
StoryFileRead LoadStoryFile(const std::string& host_path);

struct SaveResult {
    int replaced = 0;         // how many of the files, from the first on, hold the new bytes
    std::string failed_path;  // the file that could not be written
    Outcome outcome;          // why it could not be
};

// Writes the same bytes to every path. Every file is first written to a
// temporary file in its own folder; only when all of them were written are
// they renamed over the old files, in order, and the folders synced. When a
// temporary file cannot be written, no file is replaced; when a rename fails,
// the files before it hold the new bytes and it and the later ones keep their
// old content. No temporary file is left behind.
SaveResult WriteFilesReplacing(const std::string& bytes, const std::string* host_paths, int count);

}  // namespace lorvane
