#pragma once
// Whole-file reads and writes on a file system shared with other users and programs. Only
// regular files are read, never with a blocking open and never past a cap; a write replaces its
// file atomically. Nothing here throws: each call says what failed, with the errno and the path,
// and the caller decides whether and how the user hears of it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dedid::files {

enum class Failure : std::uint8_t {
    None,
    Open,           // the file could not be opened for reading, or a link on the way read
    NotRegularFile, // a folder, FIFO, device or socket, which is never opened
    TooLarge,       // longer than the caller's cap
    Read,           // reading failed part way
    Link,           // a symbolic link that is not followed (see Links)
    ReadOnly,       // the file to be replaced may not be written
    Write,          // the new content could not be put beside the file in full (or the folder
                    // could not be opened)
    Replace,        // the new content could not take the old file's place
};

struct Status {
    Failure failure = Failure::None;
    int error = 0;    // the errno behind the failure, 0 when there is none (TooLarge)
    std::string path; // the path as the caller gave it

    bool ok() const { return failure == Failure::None; }
};

struct ReadResult {
    std::string bytes; // empty unless the read succeeded
    Status status;
};

// What becomes of a symbolic link met on the way to the file.
enum class Links : std::uint8_t {
    // Settings files: a link is never followed (Failure::Link), so a link someone planted under
    // a settings file's name never makes the program read or change another file.
    Refuse,
    // Documents: a link is followed only where the kernel's rule for sticky world-writable
    // folders (fs.protected_symlinks) would follow it: the folder holding the link is not both
    // sticky and world-writable, or the link belongs to the user or to the folder's owner. The
    // rule is applied here whatever the system's setting, because a write replaces the link's
    // target by renaming, which the kernel's check never sees.
    AsKernelWould,
};

// Documents longer than this are refused: the editor holds a document several times over while
// it lays it out, and a file this large is no text anyone edits here.
inline constexpr std::size_t kDocumentCap = std::size_t{64} << 20;
// Every settings file is a few hundred bytes; anything much longer is not one of them.
inline constexpr std::size_t kSettingsCap = std::size_t{64} << 10;

// The whole content of the regular file at `path`, at most `cap` bytes (a longer file fails
// with TooLarge and is not read).
ReadResult readFile(const std::string& path, std::size_t cap, Links links);

struct MapResult;

// A file's content as mapFile gives it: mapped into memory, or read where it cannot be mapped.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view bytes() const { return mapped_ ? std::string_view(mapped_, size_) : read_; }

private:
    friend MapResult mapFile(const std::string& path, std::size_t cap, Links links);

    const char* mapped_ = nullptr;
    std::size_t size_ = 0;
    std::string read_;
};

struct MapResult {
    MappedFile file; // empty unless the map succeeded
    Status status;
};

// As readFile, but the content is mapped into memory, every page at once, and not copied: for
// a large file read once by a process that can end when the file is cut short under it, as a
// page of the mapping past the file's new end raises SIGBUS when it is touched. The editor,
// which must outlive any file, reads with readFile. A file that cannot be mapped, or that tells
// no size (those of /proc), is read as readFile reads it.
MapResult mapFile(const std::string& path, std::size_t cap, Links links);

// Replaces the regular file at `path` (or creates it) with `bytes`, so that whatever happens the
// file is either the old one whole or the new one whole: a temporary file in the same folder,
// flushed, renamed over the old one, and the folder flushed. The old file's permissions, and its
// owner and group where the user may give them, are kept; a read-only file is never replaced.
// On failure the old file is as it was and no temporary is left. Temporaries of earlier writes
// to the same file that were cut short (the program killed part way) are removed first when they
// are provably abandoned: the user's own, older than this process and locked by no one.
Status writeFileAtomic(const std::string& path, std::string_view bytes, Links links);

// Content made while it is written, so that a file of many megabytes is never held whole in
// memory: `make` hands the bytes to `put` a piece at a time, in order. `put` returns false once
// the write has failed; `make` should then stop. Should `make` throw, the old file is as it was,
// no temporary is left, and the exception goes on to the caller.
using Put = std::function<bool(std::string_view)>;
using Make = std::function<void(const Put& put)>;
// As above, the content being what `make` puts.
Status writeFileAtomic(const std::string& path, const Make& make, Links links);

// The name of the temporary file a write to a file named `name` uses, its six random characters
// still "XXXXXX". It always fits the file system's 255-byte limit on names.
std::string temporaryName(std::string_view name);

} // namespace dedid::files
