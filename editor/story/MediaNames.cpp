/*
 * Chooses names for media copied into a story's folders so that no copy overwrites a file some
 * version of the story still names. The versions callback is walked to gather the case-folded
 * names, or background stems, in use. FreeBackgroundStem and FreeMediaName then test candidates
 * against that set and against callbacks that look at the disk. NewBackgroundStem and NewMediaName
 * bind those callbacks to OpenStoryFolders and to a byte-for-byte comparison with the picked file.
 */
#include "MediaNames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace lorvane {

std::string NameKey(std::string_view name) {
    std::string key(name);
    // The cast keeps bytes above 0x7F in the range toupper accepts. Under the default C locale
    // only ASCII letters change, so "photo.JPG" and "PHOTO.jpg" give one key.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

std::string FreeBackgroundStem(const NamesInUse& stems_in_use, const std::function<bool(const std::string&)>& on_disk) {
    auto stem_of = [](int n) {
        char stem[8];
        // Eight bytes hold "V999BG" and its terminator, so every n from 1 to 999 fits.
        std::snprintf(stem, sizeof stem, "V%03dBG", n);
        return std::string(stem);
    };
    for (int n = 1; n <= 999; ++n) {
        const std::string stem = stem_of(n);
        if (stems_in_use.count(NameKey(stem))) continue;
        // For example, with V001BG in use and a file of V002BG on disk, V003BG is chosen.
        if (on_disk(BackgroundFileOfStem(stem)) || on_disk(Background800FileOfStem(stem))) continue;
        return stem;
    }
    // Every stem has files on disk: one that no version of the story uses may be replaced.
    for (int n = 1; n <= 999; ++n)
        if (!stems_in_use.count(NameKey(stem_of(n)))) return stem_of(n);
    // An empty result means all 999 stems are in use.
    return {};
}

std::string VariantName(std::string_view name, int n) {
    const std::size_t dot = name.rfind('.');
    const std::string number = "_" + std::to_string(n);
    // With no dot, or only a leading dot, the number goes at the end: "README" gives "README_2"
    // and ".hidden" gives ".hidden_2". The last dot counts, so "a.tar.gz" gives "a.tar_2.gz".
    if (dot == std::string_view::npos || dot == 0) return std::string(name) + number;
    return std::string(name.substr(0, dot)) + number + std::string(name.substr(dot));
}

std::string FreeMediaName(const std::string& name, const NamesInUse& in_use,
                          const std::function<bool(const std::string&)>& on_disk,
                          const std::function<bool(const std::string&)>& same_bytes) {
    // A file no version names may be replaced, as the pickers always did.
    if (!in_use.count(NameKey(name)) || (on_disk(name) && same_bytes(name))) return name;
    for (int n = 2;; ++n) {
        const std::string candidate = VariantName(name, n);
        // A variant is taken only when it is free on disk or holds these bytes already.
        if (!on_disk(candidate) && !in_use.count(NameKey(candidate))) return candidate;
        if (on_disk(candidate) && same_bytes(candidate)) return candidate;
    }
}

bool SameFileBytes(const std::string& host_a, const std::string& host_b) {
    std::error_code ec_a, ec_b;
    const auto size_a = std::filesystem::file_size(host_a, ec_a);
    const auto size_b = std::filesystem::file_size(host_b, ec_b);
    // Differing sizes, or either size unreadable, answer false without reading; two empty files
    // compare equal.
    if (ec_a || ec_b || size_a != size_b) return false;
    std::ifstream a(host_a, std::ios::binary), b(host_b, std::ios::binary);
    if (!a || !b) return false;
    char buffer_a[65536], buffer_b[65536];
    // A short read at the end sets failbit and ends the loop after that last block has been
    // compared.
    while (a && b) {
        a.read(buffer_a, sizeof buffer_a);
        b.read(buffer_b, sizeof buffer_b);
        if (a.gcount() != b.gcount()) return false;
        if (std::char_traits<char>::compare(buffer_a, buffer_b, static_cast<std::size_t>(a.gcount())) != 0)
            return false;
    }
    return true;
}

// ---- the names of new media in the open story ----

namespace {

template <typename Each>
void ForFrames(const StoryDocument& story, Each each) {
    // A negative count gives no calls, and a count above kMaxFrames stops at kMaxFrames; frames
    // are numbered from 1.
    const int count = std::clamp<int>(story.FrameCount, 0, kMaxFrames);
    for (int n = 1; n <= count; ++n) each(story.frame(n));
}

}  // namespace

NamesInUse MediaNamesInUse(const StoryVersions& versions, StoryPart part) {
    NamesInUse names;
    // Names from every version go into one set, so a name that any version uses counts as in use.
    versions([&](const StoryDocument& story) {
        // The feature sound belongs to the story, not to a frame, so it is added once for each
        // version.
        if (part == StoryPart::Audio) names.insert(NameKey(story.FeatureAudioFile));
        ForFrames(story, [&](const FrameRecord& frame) {
            switch (part) {
                case StoryPart::Pictures:
                    names.insert(NameKey(frame.BackgroundFile));
                    // A background also counts under its paged name and its stem's "800.jpg" file,
                    // so a new picture of either name gets a variant instead.
                    names.insert(NameKey(PagedBackgroundFile(frame.BackgroundFile)));
                    names.insert(NameKey(Background800FileOfStem(BackgroundStem(frame.BackgroundFile))));
                    names.insert(NameKey(frame.PictureFile));
                    break;
                case StoryPart::Videos: names.insert(NameKey(frame.VideoFile)); break;
                case StoryPart::Audio: names.insert(NameKey(frame.SoundFile)); break;
                // Any other part collects no frame names.
                default: break;
            }
        });
    });
    return names;
}

NamesInUse BackgroundStemsInUse(const StoryVersions& versions) {
    NamesInUse stems;
    versions([&](const StoryDocument& story) {
        ForFrames(story,
                  [&](const FrameRecord& frame) { stems.insert(NameKey(BackgroundStem(frame.BackgroundFile))); });
    });
    return stems;
}

std::string NewBackgroundStem(const StoryVersions& versions, const OpenStoryFolders& folders) {
    return FreeBackgroundStem(BackgroundStemsInUse(versions), [&folders](const std::string& name) {
        // Disk lookups go through OpenStoryFolders::File, which resolves the name beneath the
        // pictures folder.
        return IsRegularFile(folders.File(StoryPart::Pictures, name));
    });
}

std::string NewMediaName(const StoryVersions& versions, const OpenStoryFolders& folders, StoryPart part,
                         const std::string& name, const std::string& picked) {
    auto host = [&](const std::string& candidate) { return folders.File(part, candidate); };
    return FreeMediaName(
        name, MediaNamesInUse(versions, part),
        [&](const std::string& candidate) { return IsRegularFile(host(candidate)); },
        [&](const std::string& candidate) { return SameFileBytes(host(candidate), picked); });
}

}  // namespace lorvane
