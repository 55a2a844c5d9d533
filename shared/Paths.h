// Paths as the programs build them ("\" separators, any letter case) and the
// host paths they name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "TextCodec.h"  // EqualsIgnoringCase, EndsWithIgnoringCase

namespace lorvane {

// Maps a program path to a host path. "\" and "/" both separate; each component
// is matched against the existing entries, the exact name first, then without
// regard to letter case; a component that does not exist keeps the case given.
// A path that starts with a single "\" starts at drive_root (the folder of the
// running player on a disc; empty means the file-system root). A leading
// "file:" or "file://" is dropped; such a file address may be percent-encoded
// (see PercentEncodedFileAddress), which is decoded when the literal path
// names nothing.
std::string ResolvePath(std::string_view program_path, const std::string& drive_root = {});

// "file://" and the host path with every byte outside printable ASCII, and
// the blank, "%", '"', "'", "<", ">" and "&", percent-encoded: an address of
// the path that any 8-bit page can carry and ResolvePath reads back.
std::string PercentEncodedFileAddress(std::string_view host_path);

// text with every byte for which plain(byte) is false written as "%" and two
// upper-case hexadecimal digits.
std::string PercentEncoded(std::string_view text, bool (*plain)(unsigned char byte));

// The rule for a media name taken from a story file or a page (a file name,
// or a path below the folder it is looked up in): it stays in that folder
// only when it has no ".." component (between "\" or "/") and no NUL byte.
// A name that breaks the rule is treated as missing: no file is read for it.
bool StaysInFolder(std::string_view name);

// The parts of a path between its "\\" and "/" separators, empty ones left out.
std::vector<std::string> Components(std::string_view path);

// The file name of a path: everything after its last "\" (or "/").
std::string FileNameOf(std::string_view path);

// Joins a host folder and a program-relative tail: JoinPath("/opt/app", "\\DigitalStories\\").
std::string JoinPath(const std::string& folder, std::string_view tail);

// True when name matches the pattern ("*" and "?"), letter case ignored.
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace lorvane
