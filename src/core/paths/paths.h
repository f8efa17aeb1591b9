#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dedid::paths {

// Where a settings directory is looked for. Kept apart from the process so tests can point it
// anywhere.
struct SearchEnvironment {
    std::string currentDir;   // the current directory
    std::string pathVariable; // PATH, entries separated by ':'
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home; // HOME, else the account's home in the password database

    static SearchEnvironment fromProcess();
};

// HOME, else the account's home in the password database.
std::optional<std::string> homeDirectory();

// The directory holding a "win.com" (current directory first, then each PATH entry); otherwise
// the program's own folder under the XDG configuration directory, created on first use. Always
// ends in '/'.
std::string settingsDirectory(const SearchEnvironment& env);

// The part of `path` after its last '/'.
std::string_view fileName(std::string_view path);

// `documentPath` with the extension of its file name replaced by ".mpe" (appended when the file
// name has no '.'); a '.' in a directory name is never taken for one.
std::string settingsFilePath(std::string_view documentPath);

} // namespace dedid::paths
