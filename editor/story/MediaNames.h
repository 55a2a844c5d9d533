// The names under which media enter a story folder so that no copy replaces
// a file that some version of the story still names: the story in memory,
// the story file last saved, or a step of the undo history. Plain data on
// the core library; the story editor names the versions of its story.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "FolderLayout.h"
#include "OpenStoryFolders.h"
#include "StoryModel.h"

namespace lorvane {

// Names compared without regard to letter case, as the programs match files.
std::string NameKey(std::string_view name);

// The names some version of the story uses in one of its folders, as keys.
using NamesInUse = std::set<std::string>;

// The first free background stem "V001BG" to "V999BG": one that no frame of
// any version of the story finds its background by (stems_in_use holds the
// keys of BackgroundStem of every BackgroundFile) and whose "1024.jpg" and
// "800.jpg" files are not on disk (on_disk tells for a file name). When every
// stem is on disk, the first one no version uses; nothing when all are used.
std::string FreeBackgroundStem(const NamesInUse& stems_in_use, const std::function<bool(const std::string&)>& on_disk);

// "photo.jpg" as its variant number n (2 on): "photo_2.jpg"; a name without
// an ending gets the number at its end.
std::string VariantName(std::string_view name, int n);

// The name a picked file is copied under: name itself when no version of the
// story uses that name, or when its file already holds the picked bytes;
// otherwise the first variant that is neither used nor on disk, or that
// already holds the same bytes.
// same_bytes tells whether the file of that name in the story's folder holds
// exactly the picked file's bytes (false when there is no such file).
std::string FreeMediaName(const std::string& name, const NamesInUse& in_use,
                          const std::function<bool(const std::string&)>& on_disk,
                          const std::function<bool(const std::string&)>& same_bytes);

// True when two host files hold the same bytes.
bool SameFileBytes(const std::string& host_a, const std::string& host_b);

// ---- the names of new media in the open story ----

// Calls its argument with every version of the story whose files stay: the
// story in memory, each step of the undo history, the story as last saved.
using StoryVersions = std::function<void(const std::function<void(const StoryDocument&)>&)>;

// The keys of the names the versions use in one folder of the story; for the
// pictures also each background's paged name and its "800.jpg" file.
NamesInUse MediaNamesInUse(const StoryVersions& versions, StoryPart part);
// The keys of the background stems (BackgroundStem) the versions use.
NamesInUse BackgroundStemsInUse(const StoryVersions& versions);
// The stem a new background gets (FreeBackgroundStem), with the files on disk
// in the story's pictures folder found without regard to letter case.
std::string NewBackgroundStem(const StoryVersions& versions, const OpenStoryFolders& folders);
// The name under which a picked file (host path) enters a folder of the story
// (FreeMediaName), with the files there found without regard to letter case.
std::string NewMediaName(const StoryVersions& versions, const OpenStoryFolders& folders, StoryPart part,
                         const std::string& name, const std::string& picked);

}  // namespace lorvane
