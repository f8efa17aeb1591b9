#pragma once
// What tells one state of a file from another without reading it, so that a save can notice
// that another program changed or removed the file since the editor last read or wrote it.

#include <cstdint>
#include <optional>
#include <string>

namespace dedid::files {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0; // a file saved by renaming a new one over it has another inode
    std::int64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a path names (through a symbolic link); nothing when there is none.
std::optional<FileStamp> fileStamp(const std::string& path);

} // namespace dedid::files
