#include "core/files/files.h"

#include "core/paths/paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace dedid::files {
namespace {

constexpr std::string_view kTemporaryMark = ".dedid-";
constexpr std::string_view kRandomPlaceholder = "XXXXXX";
constexpr int kMostLinkHops = 40; // the kernel's own limit

// Temporaries left by a run that was killed are older than this; those of a run still going
// are not. The coarse clock is the one file times are taken from, so a file made after this
// moment never looks older.
const timespec kProcessStart = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}();

Status failed(const std::string& path, Failure failure, int error) {
    return Status{failure, error, path};
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The descriptor is closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The kernel's protected_symlinks rule for one link in the folder `folder`.
bool kernelWouldFollow(const struct stat& link, const struct stat& folder) {
    if (link.st_uid == geteuid())
        return true;
    constexpr mode_t stickyAndOpen = S_ISVTX | S_IWOTH;
    if ((folder.st_mode & stickyAndOpen) != stickyAndOpen)
        return true;
    return folder.st_uid == link.st_uid;
}

struct Resolved {
    std::string target; // the path the file really has: no symbolic link at its end
    Status status;
};

// Follows the symbolic links at the end of `path` as far as `links` allows.
Resolved resolve(const std::string& path, Links links) {
    Resolved r{path, {Failure::None, 0, path}};
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (lstat(r.target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return r;
        if (links == Links::Refuse || hops == kMostLinkHops) {
            r.status = failed(path, Failure::Link, ELOOP);
            return r;
        }
        const std::string folder = folderOf(r.target);
        struct stat folderSt {};
        if (stat(folder.c_str(), &folderSt) != 0) {
            r.status = failed(path, Failure::Open, errno);
            return r;
        }
        if (!kernelWouldFollow(st, folderSt)) {
            r.status = failed(path, Failure::Link, EACCES);
            return r;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = readlink(r.target.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
            r.status = failed(path, Failure::Open, n < 0 ? errno : ENAMETOOLONG);
            return r;
        }
        link.resize(static_cast<std::size_t>(n));
        r.target = link.starts_with('/') ? link : folder + "/" + link;
    }
}

// The errno a kind of file that is never opened stands for.
int notRegularError(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : 0;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool isRandomPart(std::string_view part) {
    if (part.size() != kRandomPlaceholder.size())
        return false;
    for (char c : part) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum)
            return false;
    }
    return true;
}

bool olderThanProcess(const struct stat& st) {
    if (st.st_mtim.tv_sec != kProcessStart.tv_sec)
        return st.st_mtim.tv_sec < kProcessStart.tv_sec;
    return st.st_mtim.tv_nsec < kProcessStart.tv_nsec;
}

// A temporary may be removed only when it is provably abandoned: a writer holds a lock on its
// temporary from creation to rename, so a lock taken here means no writer is left.
void removeIfAbandoned(int folder, const char* name) {
    Descriptor fd(openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0)
        return;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || !olderThanProcess(st))
        return;
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // The name must still be the file that was checked.
    struct stat now {};
    if (fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
        now.st_ino == st.st_ino)
        unlinkat(folder, name, 0);
}

void removeAbandonedTemporaries(int folder, std::string_view name) {
    const std::string pattern = temporaryName(name);
    const std::string_view prefix =
        std::string_view(pattern).substr(0, pattern.size() - kRandomPlaceholder.size());
    const int listing = dup(folder);
    if (listing < 0)
        return;
    DIR* dir = fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName.starts_with(prefix) && isRandomPart(entryName.substr(prefix.size())))
            removeIfAbandoned(folder, entry->d_name);
    }
    closedir(dir);
}

// Creates the temporary beside the file, with permissions no wider than the file's will be.
int createTemporary(int folder, std::string_view name, mode_t mode, std::string& created) {
    static constexpr std::string_view alphabet =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string pattern = temporaryName(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kRandomPlaceholder.size()];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return -1;
        created = pattern;
        const std::size_t at = created.size() - kRandomPlaceholder.size();
        for (std::size_t i = 0; i < sizeof random; ++i)
            created[at + i] = alphabet[random[i] % alphabet.size()];
        const int fd = openat(folder, created.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Straight into `bytes`, the whole file in one read where the kernel allows: the bytes are
// copied once, from the page cache. The room for one byte more than `size` shows, without
// another allocation, whether the file grew while it was read. `bytes` is left empty on failure.
Status readToEnd(int fd, std::size_t size, std::size_t cap, const std::string& path,
                 std::string& bytes) {
    std::string data(std::min(size, cap) + 1, '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == data.size())
            data.resize(std::min(cap, data.size() * 2) + 1);
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(path, Failure::Read, errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
        if (done > cap)
            return failed(path, Failure::TooLarge, 0);
    }
    data.resize(done);
    bytes = std::move(data);
    return {Failure::None, 0, path};
}

// Opens the regular file at `path` for reading, its status in `st`; -1, with `status` saying
// why, when it is no regular file, longer than `cap`, or cannot be opened.
int openToRead(const std::string& path, std::size_t cap, Links links, struct stat& st,
               Status& status) {
    const Resolved resolved = resolve(path, links);
    if (!resolved.status.ok()) {
        status = resolved.status;
        return -1;
    }
    status.path = path;
    // The kind of file is known before it is opened: opening a FIFO waits for a writer, and
    // opening a device may do anything.
    if (lstat(resolved.target.c_str(), &st) != 0) {
        status = failed(path, Failure::Open, errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        status = failed(path, Failure::NotRegularFile, notRegularError(st.st_mode));
        return -1;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > cap) {
        status = failed(path, Failure::TooLarge, 0);
        return -1;
    }
    // Should the name have been swapped since, the open still neither blocks nor follows.
    const int fd =
        ::open(resolved.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        status = failed(path, Failure::Open, errno);
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        status = failed(path, Failure::NotRegularFile, notRegularError(st.st_mode));
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string temporaryName(std::string_view name) {
    const std::size_t room = NAME_MAX - 1 - kTemporaryMark.size() - kRandomPlaceholder.size();
    std::size_t keep = std::min(name.size(), room);
    // A cut never falls inside a UTF-8 character.
    while (keep < name.size() && keep > 0 &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    std::string tmp = ".";
    tmp += name.substr(0, keep);
    tmp += kTemporaryMark;
    tmp += kRandomPlaceholder;
    return tmp;
}

ReadResult readFile(const std::string& path, std::size_t cap, Links links) {
    ReadResult r;
    struct stat st {};
    const Descriptor fd(openToRead(path, cap, links, st, r.status));
    if (fd.get() >= 0)
        r.status = readToEnd(fd.get(), static_cast<std::size_t>(st.st_size), cap, path, r.bytes);
    return r;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : mapped_(std::exchange(other.mapped_, nullptr)), size_(std::exchange(other.size_, 0)),
      read_(std::move(other.read_)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    std::swap(mapped_, other.mapped_);
    std::swap(size_, other.size_);
    std::swap(read_, other.read_);
    return *this;
}

MappedFile::~MappedFile() {
    if (mapped_)
        munmap(const_cast<char*>(mapped_), size_);
}

MapResult mapFile(const std::string& path, std::size_t cap, Links links) {
    MapResult r;
    struct stat st {};
    const Descriptor fd(openToRead(path, cap, links, st, r.status));
    if (fd.get() < 0)
        return r;
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size > 0) {
        // Every page at once: no fault for each page as it is first read.
        void* at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
        if (at != MAP_FAILED) {
            r.file.mapped_ = static_cast<const char*>(at);
            r.file.size_ = size;
            return r;
        }
    }
    r.status = readToEnd(fd.get(), size, cap, path, r.file.read_);
    return r;
}

Status writeFileAtomic(const std::string& path, std::string_view bytes, Links links) {
    return writeFileAtomic(
        path, [bytes](const Put& put) { put(bytes); }, links);
}

Status writeFileAtomic(const std::string& path, const Make& make, Links links) {
    const Resolved resolved = resolve(path, links);
    if (!resolved.status.ok())
        return resolved.status;
    const std::string& target = resolved.target;
    struct stat old {};
    const bool exists = lstat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return failed(path, Failure::Write, errno);
    if (exists) {
        // A device or a FIFO cannot be replaced by a file, and a write into it could block.
        if (!S_ISREG(old.st_mode))
            return failed(path, Failure::NotRegularFile, notRegularError(old.st_mode));
        // A read-only file stays read-only, even to root: the rename would otherwise replace it.
        if ((old.st_mode & 0222) == 0)
            return failed(path, Failure::ReadOnly, EACCES);
        if (access(target.c_str(), W_OK) != 0)
            return failed(path, Failure::ReadOnly, errno);
    }
    const std::string_view name = paths::fileName(target);
    Descriptor folder(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return failed(path, Failure::Write, errno);
    removeAbandonedTemporaries(folder.get(), name);

    std::string tmp;
    Descriptor fd(createTemporary(folder.get(), name, exists ? old.st_mode & 0666 : 0666, tmp));
    if (fd.get() < 0)
        return failed(path, Failure::Write, errno);
    auto fail = [&](Failure failure, int error) {
        unlinkat(folder.get(), tmp.c_str(), 0);
        return failed(path, failure, error);
    };
    // Held until the rename, so that no other save takes this temporary for abandoned.
    flock(fd.get(), LOCK_EX | LOCK_NB);
    // Only root may give the file back to its owner, and a user only a group of their own;
    // where that is refused the file becomes the user's, as any editor's save makes it.
    if (exists && fchown(fd.get(), old.st_uid, old.st_gid) != 0)
        std::ignore = fchown(fd.get(), static_cast<uid_t>(-1), old.st_gid);
    bool written = true;
    int writeError = 0;
    try {
        make([&](std::string_view piece) {
            if (written && !writeAll(fd.get(), piece)) {
                written = false;
                writeError = errno;
            }
            return written;
        });
    } catch (...) {
        unlinkat(folder.get(), tmp.c_str(), 0);
        throw;
    }
    if (!written)
        return fail(Failure::Write, writeError);
    // After fchown, which takes away the set-user and set-group bits.
    if (exists && fchmod(fd.get(), old.st_mode & 07777) != 0)
        return fail(Failure::Write, errno);
    if (fsync(fd.get()) != 0)
        return fail(Failure::Write, errno);
    if (renameat(folder.get(), tmp.c_str(), folder.get(), std::string(name).c_str()) != 0)
        return fail(Failure::Replace, errno);
    // The rename itself lasts only once the folder is on disk. The file has been replaced by now,
    // so a failure here is no failure of the save.
    std::ignore = fsync(folder.get());
    return {Failure::None, 0, path};
}

} // namespace dedid::files
