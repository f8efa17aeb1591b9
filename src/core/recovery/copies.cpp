/*
 * Keeps recovery copies of documents in one folder, so that a copy whose process has ended can be
 * found and taken over. A copy is a content file and a key=value description that share an id; the
 * description records the owning process by pid, start time and boot id. Folder::write puts both
 * files in place, abandoned lists the copies whose owner no longer runs, claim gives one of them a
 * new owner under a lock, and remove deletes the files. formatDescription and parseDescription
 * must agree on every key, word and escape, as the description is all that one process tells
 * another.
 */
#include "core/recovery/copies.h"

#include "core/paths/paths.h"
#include "core/text/lines.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dedid::recovery {
namespace {

constexpr std::string_view kHeader = "DedidErezar recovery copy";
constexpr std::string_view kDescriptionExtension = ".info";
constexpr std::string_view kLockName = "lock";

// A description is a few short lines; anything longer is not one.
constexpr std::size_t kMaxDescriptionBytes = 64 * 1024;

// A missing, refused or overlong file gives the same empty text as an empty one; the callers here
// treat them all as "nothing known".
std::string readSmallFile(const std::string& path, std::size_t cap) {
    return files::readFile(path, cap, files::Links::Refuse).bytes;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The kernel ends the id with a line feed, which is cut so that the id compares equal to the one
// kept in a description. Empty when it cannot be read, which isRunning takes as a sign that /proc
// is not there.
std::string currentBootId() {
    return trimmed(readSmallFile("/proc/sys/kernel/random/boot_id", 256));
}

struct ProcStat {
    char state = 0;
    std::uint64_t startTicks = 0;
};

// /proc/PID/stat: "pid (name) state ppid ...", the name as the program gave it (spaces and
// parentheses included), the start time the 22nd field.
std::optional<ProcStat> procStat(long pid) {
    const std::string text =
        readSmallFile("/proc/" + std::to_string(pid) + "/stat", kMaxDescriptionBytes);
    // The last ')' ends the name, as the name may hold some itself: in "7 (a) b) S 1 ..." the
    // first one would make "b)" the state.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::string_view rest = std::string_view(text).substr(close + 1);
    ProcStat stat;
    // Field 3 is the first after the name, so counting starts there. A text that runs out before
    // field 22 gives no result rather than a start time of 0.
    for (int field = 3; field <= 22; ++field) {
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        // find gives npos when no space is left, and min turns that into the end of the text.
        const std::size_t end = std::min(rest.find(' '), rest.size());
        const std::string_view value = rest.substr(0, end);
        if (value.empty())
            return std::nullopt;
        if (field == 3)
            stat.state = value.front();
        if (field == 22 &&
            std::from_chars(value.data(), value.data() + value.size(), stat.startTicks).ec !=
                std::errc())
            return std::nullopt;
        rest.remove_prefix(end);
    }
    return stat;
}

// Keeps a value on one line of the description. The backslash is doubled as well, so that a path
// holding a real backslash followed by 'n' is not read back as a line feed.
std::string escaped(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Undoes escaped. A backslash at the very end or before a character escaped never puts there means
// the value is damaged, and gives nothing rather than a wrong path.
std::optional<std::string> unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        switch (value[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// The whole text must be the number: "12x", " 12", the empty text and a value too large for T all
// give nothing.
template <typename T> std::optional<T> number(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The description's word for each value.
template <typename E> struct Key {
    E value;
    std::string_view word;
};
constexpr Key<text::Encoding> kEncodingKeys[] = {{text::Encoding::Utf8, "utf-8"},
                                                 {text::Encoding::Utf16LE, "utf-16le"},
                                                 {text::Encoding::Utf16BE, "utf-16be"},
                                                 {text::Encoding::Legacy, "legacy"}};
constexpr Key<text::LineEnd> kLineEndKeys[] = {
    {text::LineEnd::CrLf, "crlf"}, {text::LineEnd::Lf, "lf"}, {text::LineEnd::Cr, "cr"}};

template <typename E, std::size_t N> std::string_view key(E value, const Key<E> (&keys)[N]) {
    for (const Key<E>& k : keys) {
        if (k.value == value)
            return k.word;
    }
    // A value outside the table is written as an empty word, which setByKey matches to nothing, so
    // the reader keeps its default.
    return {};
}

// Sets `value` to the one whose word is `text`; leaves it when there is none.
template <typename E, std::size_t N>
void setByKey(E& value, const Key<E> (&keys)[N], std::string_view text) {
    for (const Key<E>& k : keys) {
        if (k.word == text)
            value = k.value;
    }
}

// Reads the five numbers in the order formatDescription writes them. A missing one leaves an empty
// part, which number refuses.
std::optional<files::FileStamp> parseStamp(std::string_view text) {
    std::string_view parts[5];
    for (std::string_view& part : parts) {
        const std::size_t space = std::min(text.find(' '), text.size());
        part = text.substr(0, space);
        text.remove_prefix(std::min(space + 1, text.size()));
    }
    const auto device = number<std::uint64_t>(parts[0]), inode = number<std::uint64_t>(parts[1]);
    const auto size = number<std::int64_t>(parts[2]), sec = number<std::int64_t>(parts[3]),
               nsec = number<std::int64_t>(parts[4]);
    // Text left after the fifth number, such as the "6" of "1 2 3 4 5 6", makes the stamp
    // unreadable.
    if (!device || !inode || !size || !sec || !nsec || !text.empty())
        return std::nullopt;
    return files::FileStamp{*device, *inode, *size, *sec, *nsec};
}

// The id becomes part of a file name, so neither '/' nor '.' is let through: an id can't lead out
// of the folder. Whatever newCopyId comes to produce must stay within these characters and this
// length.
bool isCopyId(std::string_view id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '-';
    });
}

std::string_view extension(Kind kind) {
    return kind == Kind::Rich ? ".rtf" : ".txt";
}

// Each missing folder of `dir` is made private to the user, as the XDG base directories are.
files::Status makeDirectories(const std::string& dir) {
    // Starting at 1 skips the root's own slash. Only the parts before a slash are made, so `dir`
    // must end in '/' for its last folder to be created. EEXIST is the usual case for the upper
    // folders.
    for (std::size_t slash = dir.find('/', 1); slash != std::string::npos;
         slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return {files::Failure::Write, errno, part};
    }
    return {};
}

// The lines without which a description describes no copy.
struct RequiredLines {
    bool path = false, kind = false, saved = false, pid = false;
    bool all() const { return path && kind && saved && pid; }
};

// `into` keeps its old value when there is nothing to take, and the result tells the caller which
// it was.
template <typename T> bool take(std::optional<T> value, T& into) {
    if (!value)
        return false;
    into = std::move(*value);
    return true;
}

// How the document was stored: a value it cannot read leaves the default, never the copy.
void readFormatLine(Copy& copy, std::string_view key, std::string_view value) {
    if (key == "stamp")
        copy.fileStamp = parseStamp(value);
    else if (key == "encoding")
        setByKey(copy.textFormat.encoding, kEncodingKeys, value);
    else if (key == "charset")
        copy.textFormat.charset = unescaped(value).value_or(std::string());
    else if (key == "bom")
        copy.textFormat.byteOrderMark = value == "1";
    else if (key == "lineend")
        setByKey(copy.textFormat.lineEnd, kLineEndKeys, value);
    else if (key == "lossy")
        copy.lossyEncoding = unescaped(value).value_or(std::string());
}

// One "key=value" line; false when a value that must be read cannot be, which makes the file no
// description. A key of a later version is passed over.
bool readLine(Copy& copy, std::string_view key, std::string_view value, RequiredLines& seen) {
    // The keys handled here fail the whole description when their value is unreadable, since
    // without them the document or its owner would be wrong. "start" and "boot" may be absent,
    // though, as RequiredLines does not ask for them.
    if (key == "path") {
        seen.path = take(unescaped(value), copy.documentPath);
        return seen.path;
    }
    if (key == "kind") {
        if (value != "rich" && value != "plain")
            return false;
        copy.kind = value == "rich" ? Kind::Rich : Kind::Plain;
        seen.kind = true;
        return true;
    }
    if (key == "saved") {
        seen.saved = take(number<std::int64_t>(value), copy.savedAt);
        return seen.saved;
    }
    if (key == "pid") {
        seen.pid = take(number<long>(value), copy.owner.pid);
        return seen.pid;
    }
    if (key == "start")
        return take(number<std::uint64_t>(value), copy.owner.startTicks);
    if (key == "boot")
        return take(unescaped(value), copy.owner.bootId);
    readFormatLine(copy, key, value);
    return true;
}

} // namespace

Process Process::current() {
    Process p;
    p.pid = static_cast<long>(getpid());
    if (const auto stat = procStat(p.pid))
        p.startTicks = stat->startTicks;
    p.bootId = currentBootId();
    return p;
}

bool isRunning(const Process& process) {
    // To kill, 0 and negative numbers stand for groups of processes, so they must not reach it.
    if (process.pid <= 0)
        return false;
    const std::string boot = currentBootId();
    // Signal 0 sends nothing and only asks whether the process exists; EPERM means that it does
    // but belongs to another user.
    if (boot.empty()) {
        // No /proc to tell one process from a later one: the number alone.
        return ::kill(static_cast<pid_t>(process.pid), 0) == 0 || errno == EPERM;
    }
    // Pids start afresh with each boot, so an owner from another boot has ended whatever runs
    // under its number now.
    if (boot != process.bootId)
        return false;
    const auto stat = procStat(process.pid);
    // The start time tells the owner from a later process that was given the same pid. A zombie
    // ('Z') has ended and only waits for its parent, so its copies count as abandoned.
    return stat && stat->state != 'Z' && stat->startTicks == process.startTicks;
}

// Gives ids like "4242-1700000000000-0". The pid keeps processes apart, and the counter keeps
// apart two ids made within the same millisecond; it is atomic so that threads may call this
// together. Digits and '-' are all isCopyId needs to accept the result.
std::string newCopyId(const Process& owner) {
    static std::atomic<unsigned> counter{0};
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return std::to_string(owner.pid) + "-" + std::to_string(ms) + "-" + std::to_string(counter++);
}

// Writes the header, then one line for each key. Text that could hold a line break is escaped; the
// rest are numbers and fixed words. A new key can be added without harm to older readers, which
// pass over keys they don't know.
std::string formatDescription(const Copy& copy) {
    std::string out(kHeader);
    out += '\n';
    out += "path=" + escaped(copy.documentPath) + '\n';
    out += std::string("kind=") + (copy.kind == Kind::Rich ? "rich" : "plain") + '\n';
    out += "saved=" + std::to_string(copy.savedAt) + '\n';
    out += "pid=" + std::to_string(copy.owner.pid) + '\n';
    out += "start=" + std::to_string(copy.owner.startTicks) + '\n';
    out += "boot=" + escaped(copy.owner.bootId) + '\n';
    // Without a stamp the line is left out, and the reader's copy then has none either.
    if (const auto& st = copy.fileStamp)
        out += "stamp=" + std::to_string(st->device) + ' ' + std::to_string(st->inode) + ' ' +
               std::to_string(st->size) + ' ' + std::to_string(st->mtimeSeconds) + ' ' +
               std::to_string(st->mtimeNanoseconds) + '\n';
    const text::TextFormat& f = copy.textFormat;
    out += "encoding=" + std::string(key(f.encoding, kEncodingKeys)) + '\n';
    out += "charset=" + escaped(f.charset) + '\n';
    out += std::string("bom=") + (f.byteOrderMark ? "1" : "0") + '\n';
    out += "lineend=" + std::string(key(f.lineEnd, kLineEndKeys)) + '\n';
    out += "lossy=" + escaped(copy.lossyEncoding) + '\n';
    return out;
}

std::optional<Copy> parseDescription(std::string_view id, std::string_view text) {
    // The id comes from a file name and not from the text, so it is checked here before any path
    // is built from it.
    if (!isCopyId(id) || text::takeLine(text) != kHeader)
        return std::nullopt;
    Copy copy;
    copy.id = std::string(id);
    RequiredLines seen;
    while (!text.empty()) {
        const std::string_view line = text::takeLine(text);
        // The first '=' splits the line, so a value may hold more of them: "path=/a=b" gives the
        // path "/a=b".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue; // a line of a later version, skipped
        if (!readLine(copy, line.substr(0, eq), line.substr(eq + 1), seen))
            return std::nullopt;
    }
    if (!seen.all())
        return std::nullopt;
    return copy;
}

StateEnvironment StateEnvironment::fromProcess() {
    StateEnvironment env;
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x)
        env.xdgStateHome = x;
    env.home = paths::homeDirectory();
    return env;
}

std::string recoveryDirectory(const StateEnvironment& env) {
    std::string base;
    // A relative XDG_STATE_HOME is passed over, as the XDG specification asks. With no home
    // either, the result is empty and there is no place for copies.
    if (env.xdgStateHome && env.xdgStateHome->starts_with('/'))
        base = *env.xdgStateHome;
    else if (env.home)
        base = *env.home + "/.local/state";
    else
        return {};
    if (!base.ends_with('/'))
        base += '/';
    return base + "dedid-erezar/";
}

// The directory must end in '/', as recoveryDirectory returns it: file names are appended to it
// directly.
Folder::Folder(std::string directory) : directory_(std::move(directory)) {}

std::string Folder::contentPath(const Copy& copy) const {
    return directory_ + copy.id + std::string(extension(copy.kind));
}

std::string Folder::descriptionPath(std::string_view id) const {
    return directory_ + std::string(id) + std::string(kDescriptionExtension);
}

files::Status Folder::write(const Copy& copy, std::string_view content) const {
    // The content goes first, so that a process killed between the two writes doesn't leave a new
    // description naming a content file that was never made. The status returned is the first
    // failure in this order.
    for (const files::Status& step :
         {makeDirectories(directory_),
          files::writeFileAtomic(contentPath(copy), content, files::Links::Refuse),
          files::writeFileAtomic(descriptionPath(copy.id), formatDescription(copy),
                                 files::Links::Refuse)}) {
        if (!step.ok())
            return step;
    }
    // A document that changed its kind still has content under the other extension. It is removed
    // only after the new description is in place: going from rich to plain, the ".rtf" stays until
    // the ".info" names the ".txt". For most writes there is no such file and unlink simply fails.
    Copy other = copy;
    other.kind = copy.kind == Kind::Rich ? Kind::Plain : Kind::Rich;
    ::unlink(contentPath(other).c_str());
    return {};
}

files::ReadResult Folder::readContent(const Copy& copy) const {
    return files::readFile(contentPath(copy), files::kDocumentCap, files::Links::Refuse);
}

void Folder::remove(std::string_view id) const {
    // The content first: a description left alone names nothing and is cleared away when found.
    Copy copy;
    copy.id = std::string(id);
    // The id alone doesn't tell the kind, so both extensions are tried.
    for (Kind kind : {Kind::Rich, Kind::Plain}) {
        copy.kind = kind;
        ::unlink(contentPath(copy).c_str());
    }
    ::unlink(descriptionPath(id).c_str());
}

// Lists the copies whose owner has ended, newest first. Nothing is locked here, so another process
// may take a copy after it was listed; a caller must win it through claim before treating it as
// its own.
std::vector<Copy> Folder::abandoned() const {
    std::vector<Copy> found;
    DIR* dir = ::opendir(directory_.c_str());
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.ends_with(kDescriptionExtension))
            continue;
        const std::string_view id = name.substr(0, name.size() - kDescriptionExtension.size());
        const auto copy =
            parseDescription(id, readSmallFile(descriptionPath(id), kMaxDescriptionBytes));
        // A description that can't be read is passed over but left on disk; one with a running
        // owner belongs to a copy still in use.
        if (!copy || isRunning(copy->owner))
            continue;
        // lstat does not follow a link, in keeping with readContent, which refuses one. A
        // description without a regular content file has nothing to recover and is deleted.
        struct stat st {};
        if (lstat(contentPath(*copy).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            ::unlink(descriptionPath(id).c_str());
            continue;
        }
        found.push_back(*copy);
    }
    ::closedir(dir);
    std::stable_sort(found.begin(), found.end(),
                     [](const Copy& a, const Copy& b) { return a.savedAt > b.savedAt; });
    return found;
}

// Makes `by` the owner of an abandoned copy, or gives nothing when the lock, the description or
// the write fails, or when the copy has a running owner. The copy returned is the one read under
// the lock, not the caller's.
std::optional<Copy> Folder::claim(const Copy& copy, const Process& by) const {
    const std::string lockPath = directory_ + std::string(kLockName);
    // The lock file stays in the folder for good: if it were deleted, two processes could each
    // hold a lock on a different file of that name.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return std::nullopt;
    std::optional<Copy> claimed;
    if (::flock(fd, LOCK_EX) == 0) {
        // The description is read again under the lock, as the caller's copy may be out of date.
        // Of two processes claiming at once, the second waits, then finds the first as a running
        // owner and gets nothing.
        auto now = parseDescription(copy.id,
                                    readSmallFile(descriptionPath(copy.id), kMaxDescriptionBytes));
        if (now && !isRunning(now->owner)) {
            now->owner = by;
            if (files::writeFileAtomic(descriptionPath(copy.id), formatDescription(*now),
                                       files::Links::Refuse)
                    .ok())
                claimed = std::move(now);
        }
    }
    ::close(fd); // and with it the lock
    return claimed;
}

} // namespace dedid::recovery
