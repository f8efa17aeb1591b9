#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dedid::paths {

// A file that could not be read or written; what() names the file and the reason, as the
// error box shows it.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a settings directory is looked for. Kept apart from the process so tests can point it
// anywhere.
struct SearchEnvironment {
    std::string currentDir;   // the current directory
    std::string pathVariable; // PATH, entries separated by ':'
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;

    static SearchEnvironment fromProcess();
};

// The directory holding a "win.com" (current directory first, then each PATH entry); otherwise
// the program's own folder under the XDG configuration directory, created on first use. Always
// ends in '/'.
std::string settingsDirectory(const SearchEnvironment& env);

// The part of `path` after its last '/'.
std::string_view fileName(std::string_view path);

// `documentPath` with the extension of its file name replaced by ".mpe" (appended when the file
// name has no '.'); a '.' in a directory name is never taken for one.
std::string settingsFilePath(std::string_view documentPath);

// Reads a whole file; nothing when it cannot be opened.
std::optional<std::string> readFile(const std::string& path);

// Reads a whole file, or throws FileError naming it.
std::string readFileOrThrow(const std::string& path);

// Writes `bytes` to `path` so that the file is either the old one or the new one whole: a
// temporary file beside it, flushed, then renamed over it. The old file's permissions are kept,
// and a symbolic link is written through to its target. Throws FileError when it fails; the old
// file is then untouched.
void writeFileAtomic(const std::string& path, std::string_view bytes);

// The same, for settings files, whose failures are never reported.
bool tryWriteFileAtomic(const std::string& path, std::string_view bytes) noexcept;

} // namespace dedid::paths
