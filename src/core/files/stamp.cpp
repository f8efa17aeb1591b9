/*
 * Builds a file's stamp from a single stat call, which follows symbolic links; when that call
 * fails, for whatever reason, the caller gets no stamp.
 */
#include "core/files/stamp.h"

#include <sys/stat.h>

namespace dedid::files {

std::optional<FileStamp> fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::int64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec),
                     static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

} // namespace dedid::files
