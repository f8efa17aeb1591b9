/*
 * Finds the folder for settings and derives settings file names from document names.
 * SearchEnvironment::fromProcess takes a snapshot of the process's surroundings, and
 * settingsDirectory works from that snapshot and the file system alone. The functions that take a
 * document path only cut text and never touch the disk.
 */
#include "core/paths/paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace dedid::paths {
namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string dir) {
    // The empty test comes first because back() on an empty string is undefined.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

} // namespace

SearchEnvironment SearchEnvironment::fromProcess() {
    SearchEnvironment env;
    std::error_code ec;
    // On failure the path is empty, and settingsDirectory then skips the current directory.
    env.currentDir = fs::current_path(ec).string();
    if (const char* p = std::getenv("PATH"))
        env.pathVariable = p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        env.xdgConfigHome = x;
    env.home = homeDirectory();
    return env;
}

std::optional<std::string> homeDirectory() {
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    if (const passwd* account = getpwuid(getuid()); account && account->pw_dir && *account->pw_dir)
        return account->pw_dir;
    return std::nullopt;
}

std::string settingsDirectory(const SearchEnvironment& env) {
    auto holdsWinCom = [](const std::string& dir) {
        std::error_code ec;
        return fs::is_regular_file(fs::path(dir) / "win.com", ec);
    };
    if (!env.currentDir.empty() && holdsWinCom(env.currentDir))
        return withSlash(env.currentDir);
    std::string_view rest = env.pathVariable;
    while (!rest.empty()) {
        std::size_t colon = rest.find(':');
        std::string entry(rest.substr(0, colon));
        // An empty rest ends the loop; "/usr/bin::bin" gives "/usr/bin", an empty entry that is
        // skipped, then "bin".
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (!entry.empty() && holdsWinCom(entry)) {
            std::error_code ec;
            // A relative PATH entry is made absolute so that the result still holds after a change
            // of directory.
            return withSlash(fs::absolute(entry, ec).string());
        }
    }
    std::string base;
    if (env.xdgConfigHome && fs::path(*env.xdgConfigHome).is_absolute())
        base = *env.xdgConfigHome;
    else if (env.home)
        base = *env.home + "/.config";
    else
        base = env.currentDir;
    std::string dir = withSlash(base) + "dedid-erezar/";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

std::string_view fileName(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string settingsFilePath(std::string_view documentPath) {
    std::string_view name = fileName(documentPath);
    std::size_t dot = name.rfind('.');
    // For "/a.b/notes.txt" this is 14 - 9 + 5 = 10, which keeps "/a.b/notes".
    std::size_t keep =
        documentPath.size() - name.size() + (dot == std::string_view::npos ? name.size() : dot);
    return std::string(documentPath.substr(0, keep)) + ".mpe";
}

} // namespace dedid::paths
