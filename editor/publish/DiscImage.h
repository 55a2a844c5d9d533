// The disc image that Prep CD writes beside the burn folder: an ISO 9660 file
// system with Rock Ridge (POSIX names, modes and times, so that `autorun`
// keeps its execute bit) and Joliet (long names for Windows), whose root is
// the burn folder. Made in this process through libisofs; no other program is
// started. Toolkit-free.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Outcome.h"

namespace lorvane {

// Called while the image is written: bytes of the image written so far and
// its whole size; done never decreases and ends equal to total.
using ImageProgressCallback = std::function<void(std::uint64_t bytes_done, std::uint64_t bytes_total)>;

// The image's volume name for a title: its letters in capitals, its digits,
// and "_" for every run of other characters (the only characters ISO 9660
// allows there), without "_" at either end, at most 32 characters; "LORVANE"
// when nothing of the title is left.
std::string DiscVolumeId(const std::string& title);

// The host path of the image for a story: StoryFolder/<Title>.iso, beside
// the burn folder.
std::string DiscImagePath(const std::string& app_folder, const std::string& title);

// One file or folder of the tree an image is made of.
struct DiscTreeEntry {
    std::string path;        // below the folder, "/" between its parts
    std::string name;        // its last part
    std::size_t folder = 0;  // the folder that holds it: an index into DiscTree::folders()
    bool is_folder = false;
    struct stat seen {};  // as the walk found it (not following a link)
};

// The files and folders below a folder as an image takes them, each folder
// before what it holds and a folder's entries in name order. Only regular
// files and folders are taken: a symbolic link, a pipe, a device or a socket
// anywhere below refuses the whole tree with its host path. Nothing is
// followed: every folder is opened with no link followed and stays open, so
// that its files are later opened in the very folder that was listed.
class DiscTree {
public:
    DiscTree() = default;
    ~DiscTree();
    DiscTree(DiscTree&& other) noexcept;
    DiscTree& operator=(DiscTree&& other) noexcept;
    DiscTree(const DiscTree&) = delete;
    DiscTree& operator=(const DiscTree&) = delete;

    const std::vector<DiscTreeEntry>& entries() const { return entries_; }
    // The open folders: [0] the folder itself, then one for each folder entry.
    const std::vector<int>& folders() const { return folders_; }
    const Outcome& outcome() const { return outcome_; }

    friend DiscTree ListDiscTree(const std::string& host_folder);

private:
    std::vector<DiscTreeEntry> entries_;
    std::vector<int> folders_;
    Outcome outcome_;
};

DiscTree ListDiscTree(const std::string& host_folder);

// Writes the tree below host_folder (ListDiscTree: no link is followed, and
// a link is refused) as the root of an image at host_image_file. Each file is
// opened in its listed folder with no link followed, and checked when read:
// a file that changed (size, time or file) while the image was made fails
// the image with its host path. The image is written under a temporary name
// "<image file>.saving-XXXXXX" in the same folder, locked while written, and
// takes the final name only when complete, so that a failure leaves an
// earlier image there as it was and no partial file behind. A failure says
// why the image could not be written.
Outcome WriteDiscImage(const std::string& host_folder, const std::string& host_image_file, const std::string& volume_id,
                       const ImageProgressCallback& progress);

// Removes what an image writer that was stopped part way left beside
// host_image_file ("<image file>.saving-XXXXXX", ".saving-XXXXXX" where that
// name was too long, and the "<image file>.part" of earlier versions), when
// it is older than this program and no running program holds it locked.
void RemoveImageLeftovers(const std::string& host_image_file);

// What the user is told when the image could not be written while the burn
// folder is complete, and when the burn folder is not complete so that no
// image was written.
std::string DiscImageFailedMessage(const std::string& host_image_file, const std::string& reason,
                                   const std::string& host_burn_folder);
std::string DiscImageNotMadeLine(const std::string& host_image_file);

}  // namespace lorvane
