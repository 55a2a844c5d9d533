// A machine's own copy of a disc's player and its runtime folder, so that
// later starts read the libraries from the machine and only the story from
// the medium (a CD drive delivers some 7 MB a second; the libraries a start
// maps are some 45 MB of it).
//
// The runtime folder names itself in runtime/ID: 32 hex digits of a hash of
// the player and every carried file, written when the folder is laid out
// (tools/bundle_runtime.sh). After a disc's show has reached its final page,
// the player copies itself ("autorun") and its runtime folder into
// <cache>/runtime-<ID> (<cache> is $XDG_CACHE_HOME/lorvane or
// ~/.cache/lorvane, as for the registry, and only a folder of the user's that
// no one else can write): one copy for every disc made by the same build.
// The copy is made under another name and renamed when whole, so the folder
// of that name is always complete; its file "SIZES" lists every other file in
// it with its size, one "<bytes> <path below the copy>" a line. The disc's
// launcher autorun.sh starts the copy, with the disc's folder in
// LORVANE_DISC, only when it holds the same ID and is whole (KeptCopyIsWhole,
// which autorun.sh checks the same way); the copied player then plays the
// story of that folder. A copy that is not whole is made again. Besides a new
// copy, only the copy of another build last started stays: a machine keeps at
// most two.
//
// Toolkit-free: used before Qt exists and from a worker thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace lorvane::disc {

// The ID in <folder>/runtime/ID: its first line when that is 32 lowercase hex
// digits, else empty.
std::string RuntimeId(const std::string& folder);

// <cache_folder>/runtime-<id>.
std::string KeptRuntimeFolder(const std::string& cache_folder, const std::string& id);

// The name of the list of a copy's files and their sizes.
constexpr const char* kKeptSizesName = "SIZES";

// The files and sizes that a SIZES text lists, by path; nothing when a line is
// not "<decimal bytes> <path>", a path is absolute, empty, has a "." or ".."
// part or a NUL byte, or is listed twice.
std::optional<std::map<std::string, std::uint64_t>> ParseKeptSizes(const std::string& text);

// True when kept_folder is a whole copy for the ID: its runtime/ID names it,
// the folder and everything in it is OwnedAndClosed (a folder or file of this
// user's that the group and others cannot write), and its files are those
// SIZES lists, with those sizes.
bool KeptCopyIsWhole(const std::string& kept_folder, const std::string& id);

enum class KeepResult {
    Kept,         // the copy was made
    AlreadyKept,  // the machine has it whole, or another player is making it
    NoRuntime,    // the folder holds no player with a runtime ID
    NoRoom,       // the copy would leave the cache's file system too full
    Failed,       // a copy or a folder could not be made, or the cache folder is
                  // not the user's own; nothing is left
    Stopped,      // stop was set; nothing is left
};

// "kept", "already kept", "no runtime", "no room", "failed", "stopped".
const char* KeepResultName(KeepResult result);

// Copies <program_folder>/autorun (made runnable) and
// <program_folder>/runtime into KeptRuntimeFolder(cache_folder, ID), with
// their SIZES, unless a whole copy is there (one that is not whole is
// replaced). cache_folder must be a PrivateFolder. Leaves at least keep_free
// bytes free on the cache's file system. Checks stop between files.
KeepResult KeepRuntime(const std::string& program_folder, const std::string& cache_folder,
                       const std::atomic<bool>& stop, std::uint64_t keep_free = 512ull << 20);

// The story folder for a player started from program_folder: the folder that
// disc (the value of LORVANE_DISC) names when the player is the kept copy
// (program_folder is KeptRuntimeFolder(cache_folder, its runtime ID)) and
// that folder holds a runtime with the same ID, an absolute path;
// program_folder otherwise (a disc's own player plays its own disc).
std::string StoryFolderOf(const std::string& program_folder, const std::optional<std::string>& disc,
                          const std::string& cache_folder);

}  // namespace lorvane::disc
