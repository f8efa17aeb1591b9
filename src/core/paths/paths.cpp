#include "core/paths/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dedid::paths {
namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string errorText(const std::string& path, const char* what, int err) {
    return path + " " + what + " (" + std::strerror(err) + ")";
}

// The file that a write to `path` really changes: a symbolic link is followed to its target.
std::string resolveTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        std::error_code ec;
        fs::path link = fs::read_symlink(target, ec);
        if (ec)
            break;
        target =
            link.is_absolute() ? link.string() : (fs::path(target).parent_path() / link).string();
    }
    return target;
}

} // namespace

SearchEnvironment SearchEnvironment::fromProcess() {
    SearchEnvironment env;
    std::error_code ec;
    env.currentDir = fs::current_path(ec).string();
    if (const char* p = std::getenv("PATH"))
        env.pathVariable = p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        env.xdgConfigHome = x;
    if (const char* h = std::getenv("HOME"); h && *h)
        env.home = h;
    return env;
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
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (!entry.empty() && holdsWinCom(entry)) {
            std::error_code ec;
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
    std::size_t keep =
        documentPath.size() - name.size() + (dot == std::string_view::npos ? name.size() : dot);
    return std::string(documentPath.substr(0, keep)) + ".mpe";
}

std::optional<std::string> readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    if (st.st_size > 0)
        data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

std::string readFileOrThrow(const std::string& path) {
    errno = 0;
    if (auto data = readFile(path))
        return *data;
    int err = errno ? errno : EISDIR;
    throw FileError(errorText(path, "を開けません", err));
}

namespace {

void writeAll(int fd, std::string_view bytes, const std::function<void(int)>& fail) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// A device or a pipe cannot be replaced by renaming a file over it (and must not be): it is
// written in place.
void writeInPlace(const std::string& path, const std::string& target, std::string_view bytes) {
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(errorText(path, "を作成できません", errno));
    auto fail = [&](int err) {
        ::close(fd);
        throw FileError(errorText(path, "を作成できません", err));
    };
    writeAll(fd, bytes, fail);
    if (::close(fd) != 0)
        throw FileError(errorText(path, "を作成できません", errno));
}

} // namespace

void writeFileAtomic(const std::string& path, std::string_view bytes) {
    const std::string target = resolveTarget(path);
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        if (S_ISDIR(old.st_mode))
            throw FileError(errorText(path, "を作成できません", EISDIR));
        writeInPlace(path, target, bytes);
        return;
    }
    std::string dir = fs::path(target).parent_path().string();
    if (dir.empty())
        dir = ".";
    std::string tmpl = withSlash(dir) + "." + std::string(fileName(target)) + ".XXXXXX";
    std::string tmp = tmpl;
    int fd = mkstemp(tmp.data());
    if (fd < 0)
        throw FileError(errorText(path, "を作成できません", errno));
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw FileError(errorText(path, "を作成できません", err));
    };
    if (exists) {
        // A read-only file stays read-only, even to root: the rename would otherwise replace it.
        if ((old.st_mode & 0222) == 0)
            fail(EACCES);
        if (access(target.c_str(), W_OK) != 0)
            fail(errno);
        fchmod(fd, old.st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    writeAll(fd, bytes, fail);
    if (fsync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw FileError(errorText(path, "を作成できません", err));
    }
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw FileError(errorText(path, "を作成できません", err));
    }
}

bool tryWriteFileAtomic(const std::string& path, std::string_view bytes) noexcept {
    try {
        writeFileAtomic(path, bytes);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace dedid::paths
