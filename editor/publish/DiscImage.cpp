#include "DiscImage.h"

#include <dirent.h>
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
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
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

// A listed file as the image reads it. libisofs' own streams open a file by
// its path when the image is written; this one opens it in its listed
// folder with no link followed and checks that it is the file listed, still
// as it was, when it is closed.
struct ImageFiles {
    const DiscTree* tree = nullptr;
    std::string host_folder;
    std::mutex mutex;
    std::vector<std::string> problems;  // "\"<path>\": <reason>", in the order met

    std::string HostPath(const DiscTreeEntry& entry) const { return host_folder + "/" + entry.path; }
    void Problem(const DiscTreeEntry& entry, const std::string& reason) {
        const std::lock_guard<std::mutex> lock(mutex);
        problems.push_back("\"" + HostPath(entry) + "\": " + reason);
    }
};

struct FileStreamData {
    ImageFiles* files;
    std::size_t entry;
    int fd = -1;
    std::uint64_t bytes_read = 0;
    const DiscTreeEntry& listed() const { return files->tree->entries()[entry]; }
};

// The layout of libisofs' struct iso_stream, whose member named "class"
// C++ cannot name (libisofs.h asks for a copy of the structure).
struct StreamRecord {
    IsoStreamIface* iface;
    int refcount;
    void* data;
};

FileStreamData& DataOf(IsoStream* stream) {
    return *static_cast<FileStreamData*>(reinterpret_cast<StreamRecord*>(stream)->data);
}

const char* const kChanged = "the file changed while the disc image was made";

bool SameAsListed(const struct stat& now, const struct stat& listed) {
    return now.st_dev == listed.st_dev && now.st_ino == listed.st_ino && now.st_size == listed.st_size &&
           now.st_mtim.tv_sec == listed.st_mtim.tv_sec && now.st_mtim.tv_nsec == listed.st_mtim.tv_nsec;
}

int StreamOpen(IsoStream* stream) {
    FileStreamData& data = DataOf(stream);
    if (data.fd >= 0) return ISO_FILE_ALREADY_OPENED;
    const DiscTreeEntry& listed = data.listed();
    const int fd = ::openat(data.files->tree->folders()[listed.folder], listed.name.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The walk found a file there: one that is gone or now a link changed.
        data.files->Problem(listed, errno == ELOOP || errno == ENOENT ? kChanged : std::strerror(errno));
        return ISO_FILE_ERROR;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || !SameAsListed(now, listed.seen)) {
        ::close(fd);
        data.files->Problem(listed, kChanged);
        return ISO_FILE_ERROR;
    }
    data.fd = fd;
    data.bytes_read = 0;
    return 1;
}

int StreamClose(IsoStream* stream) {
    FileStreamData& data = DataOf(stream);
    if (data.fd < 0) return ISO_FILE_NOT_OPENED;
    struct stat now {};
    const bool same = ::fstat(data.fd, &now) == 0 && SameAsListed(now, data.listed().seen) &&
                      data.bytes_read == static_cast<std::uint64_t>(data.listed().seen.st_size);
    ::close(data.fd);
    data.fd = -1;
    if (!same) data.files->Problem(data.listed(), kChanged);
    return 1;
}

off_t StreamSize(IsoStream* stream) { return DataOf(stream).listed().seen.st_size; }

int StreamRead(IsoStream* stream, void* buffer, std::size_t count) {
    FileStreamData& data = DataOf(stream);
    if (data.fd < 0) return ISO_FILE_NOT_OPENED;
    // Whole requests only: a short one is the end of the file.
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(data.fd, static_cast<char*>(buffer) + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            data.files->Problem(data.listed(), std::strerror(errno));
            return ISO_FILE_READ_ERROR;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    data.bytes_read += got;
    return static_cast<int>(got);
}

int StreamRepeatable(IsoStream*) { return 1; }

void StreamId(IsoStream* stream, unsigned int* fs_id, dev_t* dev_id, ino_t* ino_id) {
    const struct stat& seen = DataOf(stream).listed().seen;
    *fs_id = 0;
    *dev_id = seen.st_dev;
    *ino_id = seen.st_ino;
}

void StreamFree(IsoStream* stream) {
    FileStreamData* data = &DataOf(stream);
    if (data->fd >= 0) ::close(data->fd);
    delete data;
}

int StreamUpdateSize(IsoStream*) { return 1; }

IsoStream* StreamInput(IsoStream*, int) { return nullptr; }

// Hard links of one file are one file on the disc.
int StreamCompare(IsoStream* a, IsoStream* b) {
    const struct stat& x = DataOf(a).listed().seen;
    const struct stat& y = DataOf(b).listed().seen;
    if (x.st_dev != y.st_dev) return x.st_dev < y.st_dev ? -1 : 1;
    if (x.st_ino != y.st_ino) return x.st_ino < y.st_ino ? -1 : 1;
    return 0;
}

IsoStreamIface kFileStreamClass = {3,           {'u', 's', 'e', 'r'}, StreamOpen, StreamClose, StreamSize,
                                   StreamRead,  StreamRepeatable,     StreamId,   StreamFree,  StreamUpdateSize,
                                   StreamInput, StreamCompare,        nullptr};

IsoStream* NewFileStream(ImageFiles& files, std::size_t entry) {
    auto* record = static_cast<StreamRecord*>(std::malloc(sizeof(StreamRecord)));  // libisofs frees it
    if (record == nullptr) return nullptr;
    record->iface = &kFileStreamClass;
    record->refcount = 1;
    record->data = new FileStreamData{&files, entry};
    return reinterpret_cast<IsoStream*>(record);
}

void SetTimesAndMode(IsoNode* node, const struct stat& seen) {
    iso_node_set_permissions(node, seen.st_mode & 07777);
    iso_node_set_mtime(node, seen.st_mtim.tv_sec);
    iso_node_set_atime(node, seen.st_atim.tv_sec);
    iso_node_set_ctime(node, seen.st_ctim.tv_sec);
}

// Puts the listed tree into the image's root; the files are read through
// file streams when the image is written.
Outcome AddTree(IsoImage* image, ImageFiles& files) {
    const DiscTree& tree = *files.tree;
    std::vector<IsoDir*> dirs = {iso_image_get_root(image)};
    for (std::size_t i = 0; i < tree.entries().size(); ++i) {
        const DiscTreeEntry& entry = tree.entries()[i];
        IsoDir* parent = dirs[entry.folder];
        int rc = 0;
        IsoNode* node = nullptr;
        if (entry.is_folder) {
            IsoDir* dir = nullptr;
            rc = iso_tree_add_new_dir(parent, entry.name.c_str(), &dir);
            dirs.push_back(dir);
            node = reinterpret_cast<IsoNode*>(dir);
        } else {
            IsoStream* stream = NewFileStream(files, i);
            if (stream == nullptr) return Outcome::Failure(LibraryReason(ISO_OUT_OF_MEM));
            IsoFile* file = nullptr;
            rc = iso_image_add_new_file(image, parent, entry.name.c_str(), stream, &file);
            if (rc < 0) iso_stream_unref(stream);
            node = reinterpret_cast<IsoNode*>(file);
        }
        if (rc < 0) return Outcome::Failure("\"" + files.HostPath(entry) + "\": " + LibraryReason(rc));
        SetTimesAndMode(node, entry.seen);
    }
    return {};
}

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

void RemoveImageLeftovers(const std::string& host_image_file) {
    const std::filesystem::path image(host_image_file);
    const std::string folder = image.parent_path().string();
    const auto made_before = ProgramStartTime();
    RemoveSavingLeftovers(folder, image.filename().string(), made_before);
    RemoveSavingLeftovers(folder, "", made_before);
    RemoveStaleFile(host_image_file + ".part", made_before);
}

std::string DiscImageFailedMessage(const std::string& host_image_file, const std::string& reason,
                                   const std::string& host_burn_folder) {
    return "The CD files in \"" + host_burn_folder + "\" are complete, but the disc image \"" + host_image_file +
           "\" could not be written: " + reason;
}

std::string DiscImageNotMadeLine(const std::string& host_image_file) {
    return "The disc image \"" + host_image_file + "\" was not made.";
}

DiscTree::~DiscTree() {
    for (const int fd : folders_) ::close(fd);
}

DiscTree::DiscTree(DiscTree&& other) noexcept
    : entries_(std::move(other.entries_)),
      folders_(std::exchange(other.folders_, {})),
      outcome_(std::move(other.outcome_)) {}

DiscTree& DiscTree::operator=(DiscTree&& other) noexcept {
    if (this != &other) {
        for (const int fd : folders_) ::close(fd);
        entries_ = std::move(other.entries_);
        folders_ = std::exchange(other.folders_, {});
        outcome_ = std::move(other.outcome_);
    }
    return *this;
}

DiscTree ListDiscTree(const std::string& host_folder) {
    DiscTree tree;
    const auto refuse = [&](const std::string& path, const std::string& reason) {
        tree.outcome_ = Outcome::Failure("\"" + path + "\": " + reason);
        return std::move(tree);
    };
    const int root = ::open(host_folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0) {
        const int error = errno;
        struct stat seen {};
        const bool link = ::lstat(host_folder.c_str(), &seen) == 0 && S_ISLNK(seen.st_mode);
        return refuse(host_folder, link               ? std::string("a symbolic link, which a disc does not carry")
                                   : error == ENOENT  ? std::string("missing")
                                   : error == ENOTDIR ? std::string("not a folder")
                                                      : std::strerror(error));
    }
    tree.folders_.push_back(root);
    std::vector<std::string> folder_paths = {""};  // below host_folder, for each open folder
    for (std::size_t f = 0; f < tree.folders_.size(); ++f) {
        const std::string host_path = folder_paths[f].empty() ? host_folder : host_folder + "/" + folder_paths[f];
        const int listing = ::openat(tree.folders_[f], ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (entries == nullptr) {
            const int error = errno;
            if (listing >= 0) ::close(listing);
            return refuse(host_path, std::strerror(error));
        }
        std::vector<std::string> names;
        errno = 0;
        while (const dirent* entry = ::readdir(entries)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        const int read_error = errno;
        ::closedir(entries);
        if (read_error != 0) return refuse(host_path, std::strerror(read_error));
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            DiscTreeEntry entry;
            entry.name = name;
            entry.path = folder_paths[f].empty() ? name : folder_paths[f] + "/" + name;
            entry.folder = f;
            const std::string entry_host_path = host_folder + "/" + entry.path;
            if (::fstatat(tree.folders_[f], name.c_str(), &entry.seen, AT_SYMLINK_NOFOLLOW) != 0)
                return refuse(entry_host_path, std::strerror(errno));
            if (S_ISLNK(entry.seen.st_mode))
                return refuse(entry_host_path, "a symbolic link, which a disc does not carry");
            if (S_ISDIR(entry.seen.st_mode)) {
                const int folder =
                    ::openat(tree.folders_[f], name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (folder < 0) return refuse(entry_host_path, std::strerror(errno));
                tree.folders_.push_back(folder);
                folder_paths.push_back(entry.path);
                struct stat opened {};
                if (::fstat(folder, &opened) != 0 || opened.st_ino != entry.seen.st_ino ||
                    opened.st_dev != entry.seen.st_dev)
                    return refuse(entry_host_path, kChanged);
                entry.is_folder = true;
            } else if (!S_ISREG(entry.seen.st_mode)) {
                return refuse(entry_host_path, "not a file or folder, which a disc does not carry");
            }
            tree.entries_.push_back(std::move(entry));
        }
    }
    return tree;
}

Outcome WriteDiscImage(const std::string& host_folder, const std::string& host_image_file, const std::string& volume_id,
                       const ImageProgressCallback& progress) {
    if (!LibraryReady()) {
        return Outcome::Failure("the disc image library could not be started");
    }
    const std::lock_guard<std::mutex> lock(ImageMutex());
    TakeLibraryMessages();

    // The tree as listed, its files read through file streams; no link is
    // followed, and no ACLs or extended attributes travel. The job (and the
    // library's writer, which reads the files) ends before the tree closes.
    const DiscTree tree = ListDiscTree(host_folder);
    if (!tree.outcome()) return tree.outcome();
    ImageFiles files;
    files.tree = &tree;
    files.host_folder = host_folder;
    ImageJob job;
    if (const int rc = iso_image_new(volume_id.c_str(), &job.image_); rc < 0) {
        return Outcome::Failure(LibraryReason(rc));
    }
    iso_image_set_ignore_aclea(job.image_, 3);
    iso_image_set_application_id(job.image_, "LORVANE");
    if (Outcome added = AddTree(job.image_, files); !added) return added;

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

    ReplaceOptions options;
    options.keep_read_only = false;
    ReplacingFile file(host_image_file, options);
    const auto write_failed = [&] { return "\"" + host_image_file + "\": " + std::strerror(file.error()); };
    if (!file.Open()) {
        job.cancel_ = true;
        return Outcome::Failure(write_failed());
    }
    // A file that changed or could not be read is told before anything else
    // that went wrong; at the end, once the library has closed the last file.
    const auto files_problem = [&](bool at_end) -> std::optional<Outcome> {
        for (int i = 0; at_end && i < 500 && iso_image_generator_is_running(job.image_) == 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::lock_guard<std::mutex> lock(files.mutex);
        if (files.problems.empty()) return std::nullopt;
        return Outcome::Failure(files.problems.front());
    };
    const auto fail = [&](const std::string& reason) {
        file.Discard();
        job.cancel_ = true;
        if (std::optional<Outcome> problem = files_problem(false)) return *problem;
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
            return fail(write_failed());
        done += static_cast<std::uint64_t>(n);
        if (progress && done - reported >= kProgressStep && done < total) {
            progress(done, total);
            reported = done;
        }
    }
    if (done != total) return fail(LibraryReason(ISO_WRITE_ERROR));
    if (std::optional<Outcome> problem = files_problem(true)) return fail(problem->message());
    if (!file.Finish()) {
        return Outcome::Failure(write_failed());
    }
    if (!file.Commit()) {
        return Outcome::Failure("\"" + host_image_file + "\": " + std::strerror(file.error()));
    }
    if (progress) progress(total, total);
    return {};
}

}  // namespace lorvane
