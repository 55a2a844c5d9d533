// Start-up of a player that carries its own libraries (the folder "runtime"
// beside `autorun` on a disc, laid out by tools/bundle_runtime.sh). Free of
// any toolkit: it runs before Qt and GStreamer exist.
//
// `autorun` is linked with the search path $ORIGIN/runtime/lib, so the
// dynamic loader takes Qt, GStreamer and the rest from that folder. What the
// loader cannot know is where their plug-ins are: PrepareDiscEnvironment
// points Qt at runtime/plugins and GStreamer at runtime/gstreamer-1.0 (and
// nowhere else), keeps GStreamer's plug-in registry in a writable folder of
// the user's outside the disc, and keeps GLib from loading the machine's own
// modules into the player.
//
// The runtime folder ships GStreamer's registry of its plug-ins
// (gstreamer-registry.<arch>.bin), made when the folder was laid out with the
// plug-in folder named by a path of kRegistryPathLength bytes. At start the
// player writes a copy with its own plug-in folder, padded to the same
// length, in that path's place, into the user's folder, and tells GStreamer
// to use it as it is: no start loads every plug-in to learn what it holds; a
// plug-in is loaded when a story needs one of its elements. Without a shipped
// registry (or a folder of the user's) GStreamer scans the plug-ins into the
// user's registry as before.
//
// The player may be started through the ELF loader
// (`/lib64/ld-linux-x86-64.so.2 ./autorun`, which runs a file without an
// execute bit); the kernel then names the loader as the running program, so
// the program's folder is taken from the file that is mapped as the program
// (ProgramFolder).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UserFolders.h"

namespace lorvane::disc {

// Call first in main, before any Qt or GStreamer object exists. Does nothing
// unless the program's libraries were loaded from <program folder>/runtime/lib,
// so that a player without that folder (or one not linked to it) keeps using
// the machine's own libraries and plug-ins. When the machine's C++ run-time is
// newer than the carried one, the program starts itself again once, with the
// same arguments, so that the machine's takes the carried one's place (the
// machine's graphics drivers may need it).
void PrepareDiscEnvironment(char** argv);

// The folder of the running program (absolute, links resolved), also when it
// was started through the ELF loader. Empty when it cannot be told.
std::string ProgramFolder();

// The environment that the machine gave the player, for programs that the
// player starts: every variable that PrepareDiscEnvironment set or removed is
// back as it was. Each entry is "NAME=value". Empty when the machine gave
// the player none: a program started with it then gets none either, never
// the settings made here for the carried libraries.
std::vector<std::string> HostEnvironment();

// ---- the parts, for tests -----------------------------------------------

// One change to the environment: set to the value, or removed when empty.
struct EnvChange {
    std::string name;
    std::optional<std::string> value;
};

// The variables and their values for a runtime folder (an absolute path with
// no ':' in it) and a GStreamer registry file. With shipped_registry the
// registry file is the relocated copy of the folder's own registry: GStreamer
// finds its plug-ins by the padded path that the copy names and does not
// check them again.
std::vector<EnvChange> DiscEnvironmentChanges(const std::string& runtime_folder, const std::string& registry_file,
                                              bool shipped_registry = false);

// The length in bytes of the plug-in folder's path in a shipped registry
// (tools/bundle_runtime.sh lays it out with the same length).
constexpr std::size_t kRegistryPathLength = 1024;

// runtime_folder + "/" + slashes + "gstreamer-1.0", kRegistryPathLength bytes
// long (the same folder); empty when the folder's path is too long for that.
std::string PaddedPluginFolder(const std::string& runtime_folder);

// The bytes of a shipped registry with its plug-in folder's padded path
// replaced, wherever it occurs, by plugin_folder (as long). Empty when the
// registry names no plug-in by such a path or the lengths differ.
std::string RelocatedRegistry(const std::string& shipped, const std::string& plugin_folder);

// True when the path names a folder (want_folder) or a regular file, not a
// link, of this user's that the group and others cannot write.
bool OwnedAndClosed(const std::string& path, bool want_folder);

// True for a folder that only this user can write: made (0700, with its
// parents) when missing, refused when it is not OwnedAndClosed.
bool PrivateFolder(const std::string& path);

// 16 hex digits of a hash of the bytes: names a file kept for one folder.
std::string PathKey(const std::string& bytes);

// The user's copy of the GStreamer registry for one runtime folder, in the
// user's private folder: one file for each runtime folder and runtime ID, so
// that players of two discs never use each other's.
std::string DiscRegistryFile(const std::string& user_folder, const std::string& runtime_folder);

// True when Qt, GStreamer and path lists take the path as it is: valid UTF-8
// with no control character and no ':'.
bool IsPlainPath(const std::string& path);

// The folder itself when its path is plain; else a link to it named
// <user_folder>/<name>-<PathKey(folder)>, made or replaced. Empty when
// neither can be had.
std::string PlainPathTo(const std::string& folder, const std::string& user_folder, const std::string& name);
// The same in this user's private folder (the registry folder, else a
// folder of the user's in /tmp).
std::string PlainPathTo(const std::string& folder, const std::string& name);

// The folder for the GStreamer registry (and the kept copy of the player): the
// user's cache folder + "/lorvane", empty when the user has none.
std::string RegistryFolder(const UserFolders& user);
// The same for this process's environment and user.
std::string RegistryFolder();

// The highest N of the GLIBCXX_3.4.N versions that a C++ run-time library
// defines; -1 when the file cannot be read or names none.
int CxxRuntimeLevel(const std::string& library_file);

// True when both files are ELF objects of the same class and machine.
bool SameElfKind(const std::string& a, const std::string& b);

// The machine's C++ run-time (libstdc++.so.6) found in the given folders, in
// order, that is of the same kind as and newer than the carried one; empty
// when there is none.
std::string NewerMachineCxxRuntime(const std::string& carried, const std::vector<std::string>& folders);

}  // namespace lorvane::disc
