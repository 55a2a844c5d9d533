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
// ~/.cache/lorvane, as for the registry): one copy for every disc made by the
// same build. The copy is made under another name and renamed when whole, so
// the folder of that name is always complete. The disc's launcher autorun.sh
// starts the copy, with the disc's folder in LORVANE_DISC, when it holds the
// same ID; the copied player then plays the story of that folder. Besides a
// new copy, only the copy of another build last started stays: a machine
// keeps at most two.
//
// Toolkit-free: used before Qt exists and from a worker thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lorvane::disc {

// The ID in <folder>/runtime/ID: its first line when that is 32 lowercase hex
// digits, else empty.
std::string RuntimeId(const std::string& folder);

// <cache_folder>/runtime-<id>.
std::string KeptRuntimeFolder(const std::string& cache_folder, const std::string& id);

enum class KeepResult {
    Kept,         // the copy was made
    AlreadyKept,  // the machine has it, or another player is making it
    NoRuntime,    // the folder holds no player with a runtime ID
    NoRoom,       // the copy would leave the cache's file system too full
    Failed,       // a copy or a folder could not be made; nothing is left
    Stopped,      // stop was set; nothing is left
};

// "kept", "already kept", "no runtime", "no room", "failed", "stopped".
const char* KeepResultName(KeepResult result);

// Copies <program_folder>/autorun (made runnable) and
// <program_folder>/runtime into KeptRuntimeFolder(cache_folder, ID) unless a
// folder of that name is there. Leaves at least keep_free bytes free on the
// cache's file system. Checks stop between files.
KeepResult KeepRuntime(const std::string& program_folder, const std::string& cache_folder,
                       const std::atomic<bool>& stop, std::uint64_t keep_free = 512ull << 20);

// The story folder for a player started from program_folder: the folder that
// disc (the value of LORVANE_DISC) names when the player is a kept copy
// (program_folder holds a runtime ID) and that folder holds a runtime with the
// same ID, an absolute path; program_folder otherwise.
std::string StoryFolderOf(const std::string& program_folder, const std::optional<std::string>& disc);

}  // namespace lorvane::disc
