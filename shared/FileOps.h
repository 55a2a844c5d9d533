// File-system steps of the programs. Each one swallows its failures: a step
// that cannot be done is skipped in silence and the caller goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lorvane {

// Called while a copy runs with the bytes copied so far in this call; lets a
// window keep itself painted during long copies.
using CopyProgress = std::function<void(std::uint64_t bytes_done)>;

// The one copy helper. s is a program path to a file whose last component may
// be a pattern with "*" and "?" (letter case ignored; every matching file is
// copied); t is the target file, or a folder when it ends in "\" or "/" (each
// copy then keeps its own name). An existing target is replaced. Every
// failure (missing source or folder, read-only target, full disk) is swallowed.
// drive_root is passed to ResolvePath for paths that start with "\".
void CopyFile(const std::string& s, const std::string& t, const CopyProgress& progress = {},
              const std::string& drive_root = {});

// Copies a folder with everything below it into t (created as needed), each
// file through the same copy as CopyFile; failures are swallowed. A source
// that is missing copies nothing and creates nothing.
void CopyTree(const std::string& s, const std::string& t, const CopyProgress& progress = {});

// Total size in bytes of the files below a folder.
std::uint64_t SizeOfTree(const std::string& s);

// Deletes every file (not folders) that matches the pattern in the last
// component, read-only files included.
void DeleteFiles(const std::string& pattern_path);

// Deletes a folder with everything in it. Refuses the file-system root and
// paths with fewer than two components.
void DeleteFolder(const std::string& path);

// Creates one folder; a folder that exists or a missing parent is no error.
void MakeFolder(const std::string& path);

// Total size in bytes of the files a CopyFile(s, ...) call would copy.
std::uint64_t SizeOfMatches(const std::string& s);

}  // namespace lorvane
