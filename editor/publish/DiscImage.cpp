#include "DiscImage.h"

#include <fcntl.h>
// Without libburn, libisofs declares the image stream (struct burn_source) itself.
#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "FileOps.h"
#include "FolderLayout.h"
#include "Paths.h"

namespace lorvane {

namespace {

constexpr std::size_t kVolumeIdLength = 32;  // ISO 9660's volume identifier field
constexpr std::size_t kChunk = 32 * 2048;    // bytes read from the image stream at a time
constexpr std::uint64_t kProgressStep = 1u << 20;

// libisofs keeps its state in the process: set up once, never torn down (the
// editor may write several images), with its messages queued for us rather
// than printed.
bool LibraryReady() {
    static const bool ready = [] {
        if (iso_init() < 0) return false;
        char queue[] = "SORRY", print[] = "NEVER", id[] = "lorvane";
        iso_set_msgs_severities(queue, print, id);
        return true;
    }();
    return ready;
}

// The library's queue is one for the process; images are written one at a time.
std::mutex& ImageMutex() {
    static std::mutex mutex;
    return mutex;
}

// The first message of severity SORRY or worse that libisofs queued since the
// last call, or empty; the queue is emptied.
std::string TakeLibraryMessages() {
    std::string first;
    char severity_min[] = "SORRY";
    for (;;) {
        int code = 0, image_id = 0;
        char text[ISO_MSGS_MESSAGE_LEN] = {};
        char severity[80] = {};
        if (iso_obtain_msgs(severity_min, &code, &image_id, text, severity) <= 0) break;
        if (first.empty()) first = text;
    }
    return first;
}

std::string LibraryReason(int code) {
    const std::string queued = TakeLibraryMessages();
    if (!queued.empty()) return queued;
    const char* text = iso_error_to_msg(code);
    return text != nullptr ? text : "the disc image could not be made";
}

// The image, its options and its stream, released in the order libisofs needs.
class ImageJob {
public:
    ~ImageJob() {
        if (source_ != nullptr) {
            if (cancel_) {
                source_->cancel(source_);
                // The generator thread ends on its own after a cancel.
                for (int i = 0; i < 500 && iso_image_generator_is_running(image_) == 1; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            source_->free_data(source_);
            std::free(source_);
        }
        if (options_ != nullptr) iso_write_opts_free(options_);
        if (image_ != nullptr) iso_image_unref(image_);
        TakeLibraryMessages();
    }

    IsoImage* image_ = nullptr;
    IsoWriteOpts* options_ = nullptr;
    burn_source* source_ = nullptr;
    bool cancel_ = false;
};

// What a disc's files may do for everyone: folders and programs (any execute
// bit) readable and runnable, every other file readable, nothing writable.
void MakeReadOnlyForAll(IsoDir* dir) {
    IsoDirIter* iter = nullptr;
    if (iso_dir_get_children(dir, &iter) != 1) return;
    IsoNode* node = nullptr;
    while (iso_dir_iter_next(iter, &node) == 1) {
        const mode_t mode = iso_node_get_permissions(node);
        const bool dir_node = iso_node_get_type(node) == LIBISO_DIR;
        iso_node_set_permissions(node, (dir_node || (mode & 0111) != 0) ? 0555 : 0444);
        if (dir_node) MakeReadOnlyForAll(reinterpret_cast<IsoDir*>(node));
    }
    iso_dir_iter_free(iter);
}

}  // namespace

std::string DiscVolumeId(const std::string& title) {
    std::string id;
    bool gap = false;
    for (const char c : title) {
        const bool digit = c >= '0' && c <= '9';
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        if (digit || upper || lower) {
            if (gap && !id.empty()) id += '_';
            gap = false;
            id += lower ? static_cast<char>(c - 'a' + 'A') : c;
        } else {
            gap = true;
        }
    }
    if (id.size() > kVolumeIdLength) id.resize(kVolumeIdLength);
    while (!id.empty() && id.back() == '_') id.pop_back();
    return id.empty() ? std::string("LORVANE") : id;
}

std::string DiscImagePath(const std::string& app_folder, const std::string& title) {
    return ResolvePath(StoryFolderPath(app_folder, title)) + "/" + title + ".iso";
}

std::string PartialImagePath(const std::string& host_image_file) { return host_image_file + ".part"; }

std::string DiscImageFailedMessage(const std::string& host_image_file, const std::string& reason,
                                   const std::string& host_burn_folder) {
    return "The CD files in \"" + host_burn_folder + "\" are complete, but the disc image \"" + host_image_file +
           "\" could not be written: " + reason;
}

std::string DiscImageNotMadeLine(const std::string& host_image_file) {
    return "The disc image \"" + host_image_file + "\" was not made.";
}

Outcome WriteDiscImage(const std::string& host_folder, const std::string& host_image_file, const std::string& volume_id,
                       const ImageProgressCallback& progress) {
    if (!LibraryReady()) {
        return Outcome::Failure("the disc image library could not be started");
    }
    const std::lock_guard<std::mutex> lock(ImageMutex());
    TakeLibraryMessages();

    ImageJob job;
    if (const int rc = iso_image_new(volume_id.c_str(), &job.image_); rc < 0) {
        return Outcome::Failure(LibraryReason(rc));
    }
    // Links become the files they point to (FAT and Windows know no links),
    // every name is kept, and no ACLs or extended attributes travel.
    iso_tree_set_follow_symlinks(job.image_, 1);
    iso_tree_set_ignore_hidden(job.image_, 0);
    iso_tree_set_ignore_special(job.image_, 1);
    iso_image_set_ignore_aclea(job.image_, 3);
    iso_image_set_application_id(job.image_, "LORVANE");
    if (const int rc = iso_tree_add_dir_rec(job.image_, iso_image_get_root(job.image_), host_folder.c_str()); rc < 0) {
        return Outcome::Failure("\"" + host_folder + "\": " + LibraryReason(rc));
    }
    // A file that could not be taken in is left out by the library: that
    // image would not be the disc.
    if (const std::string skipped = TakeLibraryMessages(); !skipped.empty()) {
        return Outcome::Failure(skipped);
    }

    // Rock Ridge with the execute bits kept for everyone and every file
    // readable (owner and group neutral), Joliet with long names, ISO level 3
    // so that no file is too large.
    MakeReadOnlyForAll(iso_image_get_root(job.image_));
    if (const int rc = iso_write_opts_new(&job.options_, 1); rc < 0) {
        return Outcome::Failure(LibraryReason(rc));
    }
    iso_write_opts_set_iso_level(job.options_, 3);
    iso_write_opts_set_rockridge(job.options_, 1);
    iso_write_opts_set_joliet(job.options_, 1);
    iso_write_opts_set_joliet_longer_paths(job.options_, 1);
    iso_write_opts_set_joliet_long_names(job.options_, 1);
    iso_write_opts_set_replace_mode(job.options_, 0, 0, 1, 1);
    iso_write_opts_set_always_gmt(job.options_, 1);
    if (const int rc = iso_image_create_burn_source(job.image_, job.options_, &job.source_); rc < 0) {
        job.source_ = nullptr;
        return Outcome::Failure(LibraryReason(rc));
    }

    const std::string partial = PartialImagePath(host_image_file);
    ReplaceOptions options;
    options.keep_read_only = false;
    options.temp_pattern = partial;
    ReplacingFile file(host_image_file, options);
    const auto partial_failed = [&] { return "\"" + partial + "\": " + std::strerror(file.error()); };
    if (!file.Open()) {
        job.cancel_ = true;
        return Outcome::Failure(partial_failed());
    }
    const auto fail = [&](const std::string& reason) {
        file.Discard();
        job.cancel_ = true;
        return Outcome::Failure(reason);
    };

    const std::uint64_t total = static_cast<std::uint64_t>(job.source_->get_size(job.source_));
    std::vector<unsigned char> buffer(kChunk);
    std::uint64_t done = 0, reported = 0;
    if (progress) progress(0, total);
    for (;;) {
        // The stream gives whole requests only: the last one asks for what is left.
        const std::uint64_t want = std::min<std::uint64_t>(buffer.size(), total - done);
        if (want == 0) break;
        const int n = job.source_->read_xt(job.source_, buffer.data(), static_cast<int>(want));
        if (n == 0) break;
        if (n < 0) return fail(LibraryReason(ISO_WRITE_ERROR));
        if (!file.Write(std::string_view(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n))))
            return fail(partial_failed());
        done += static_cast<std::uint64_t>(n);
        if (progress && done - reported >= kProgressStep && done < total) {
            progress(done, total);
            reported = done;
        }
    }
    if (done != total) return fail(LibraryReason(ISO_WRITE_ERROR));
    if (!file.Finish()) {
        return Outcome::Failure(partial_failed());
    }
    if (!file.Commit()) {
        return Outcome::Failure("\"" + host_image_file + "\": " + std::strerror(file.error()));
    }
    if (progress) progress(total, total);
    return {};
}

}  // namespace lorvane
