// Reads a disc image back as a machine that mounts it would see it: through
// the Rock Ridge names and modes, through the Joliet names (as Windows does)
// or through the plain ISO 9660 names, plus the volume name written in the
// primary volume descriptor.
#pragma once

#include <libisofs/libisofs.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

namespace lorvane::testing {

enum class IsoView { RockRidge, Joliet, Plain };

struct IsoEntry {
    unsigned mode = 0;  // file type and permission bits
    std::string bytes;  // a file's content; empty for folders
};

struct IsoListing {
    bool ok = false;
    std::string error;
    std::map<std::string, IsoEntry> entries;  // path from the root; folders end in "/"
};

namespace iso_detail {

inline void Init() {
    static std::once_flag once;
    std::call_once(once, [] {
        iso_init();
        char queue[] = "NEVER", print[] = "NEVER", id[] = "test";
        iso_set_msgs_severities(queue, print, id);
    });
}

inline std::string Content(IsoFile* file) {
    std::string bytes;
    IsoStream* stream = iso_file_get_stream(file);
    if (stream == nullptr || iso_stream_open(stream) < 0) return "<unreadable>";
    char buffer[65536];
    for (;;) {
        const int n = iso_stream_read(stream, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    iso_stream_close(stream);
    return bytes;
}

inline void Walk(IsoDir* dir, const std::string& prefix, std::map<std::string, IsoEntry>& out) {
    IsoDirIter* iter = nullptr;
    if (iso_dir_get_children(dir, &iter) != 1) return;
    IsoNode* node = nullptr;
    while (iso_dir_iter_next(iter, &node) == 1) {
        const std::string name = prefix + iso_node_get_name(node);
        IsoEntry entry;
        entry.mode = static_cast<unsigned>(iso_node_get_mode(node));
        if (iso_node_get_type(node) == LIBISO_DIR) {
            out[name + "/"] = entry;
            Walk(reinterpret_cast<IsoDir*>(node), name + "/", out);
        } else {
            if (iso_node_get_type(node) == LIBISO_FILE) entry.bytes = Content(reinterpret_cast<IsoFile*>(node));
            out[name] = entry;
        }
    }
    iso_dir_iter_free(iter);
}

}  // namespace iso_detail

inline IsoListing ReadIso(const std::string& image_file, IsoView view) {
    iso_detail::Init();
    IsoListing listing;
    IsoDataSource* source = nullptr;
    IsoReadOpts* options = nullptr;
    IsoImage* image = nullptr;
    int rc = iso_data_source_new_from_file(image_file.c_str(), &source);
    if (rc >= 0) rc = iso_read_opts_new(&options, 0);
    if (rc >= 0) {
        iso_read_opts_set_no_rockridge(options, view != IsoView::RockRidge);
        iso_read_opts_set_no_joliet(options, view != IsoView::Joliet);
        iso_read_opts_set_preferjoliet(options, view == IsoView::Joliet);
        rc = iso_image_new("read", &image);
    }
    if (rc >= 0) rc = iso_image_import(image, source, options, nullptr);
    if (rc >= 0) {
        iso_detail::Walk(iso_image_get_root(image), "", listing.entries);
        listing.ok = true;
    } else {
        listing.error = iso_error_to_msg(rc);
    }
    if (image != nullptr) iso_image_unref(image);
    if (options != nullptr) iso_read_opts_free(options);
    if (source != nullptr) iso_data_source_unref(source);
    return listing;
}

// The volume identifier of the primary volume descriptor (sector 16, bytes
// 40 to 71), without its padding blanks.
inline std::string PrimaryVolumeId(const std::string& image_file) {
    std::ifstream file(image_file, std::ios::binary);
    std::string sector(2048, '\0');
    file.seekg(16 * 2048);
    if (!file.read(sector.data(), static_cast<std::streamsize>(sector.size()))) return "<no descriptor>";
    if (sector.compare(1, 5, "CD001") != 0 || sector[0] != 1) return "<not a primary volume descriptor>";
    std::string id = sector.substr(40, 32);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    return id;
}

}  // namespace lorvane::testing
