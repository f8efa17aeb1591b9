#pragma once
// Recovery copies of unsaved work. A running editor keeps at most one: the content of its
// modified document, beside a small description of it (which document, rich or plain, when,
// and which process keeps it), in a folder of the user's state directory. What an editor left
// there when it died is offered back at the next start; a copy whose editor still runs is
// never taken by another one.

#include "core/files/files.h"
#include "core/files/stamp.h"
#include "core/text/plaintext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dedid::recovery {

// A process, told apart from a later one that was given the same number.
struct Process {
    long pid = 0;
    std::uint64_t startTicks = 0; // when it started, in clock ticks after boot
    std::string bootId;           // which boot of the machine

    static Process current();
    bool operator==(const Process&) const = default;
};

// Whether `process` is still running: the same process, not a later one with its number.
bool isRunning(const Process& process);

enum class Kind {
    Rich,  // the copy is RTF
    Plain, // the copy is UTF-8 text with LF line ends
};

struct Copy {
    std::string id;           // the base name of its two files
    std::string documentPath; // absolute; empty for a document that has no file yet
    Kind kind = Kind::Rich;
    std::int64_t savedAt = 0; // seconds since the epoch
    Process owner;
    // The document's file as the editor last read or wrote it, so that a save after the copy is
    // restored still notices a change another program made since; nothing when there was none.
    std::optional<files::FileStamp> fileStamp;
    // How a plain document's text file was written, which saving keeps.
    text::TextFormat textFormat;
    // The encoding in which some of the file's bytes did not decode; empty when all did.
    std::string lossyEncoding;

    bool operator==(const Copy&) const = default;
};

// A name for a new copy of `owner`'s, unlike any other editor's.
std::string newCopyId(const Process& owner);

// The description file's text, and back; nothing when `text` is not a description or `id`
// could not be a copy's. What only saving needs (the file's stamp and text format) falls back
// to the defaults when it cannot be read, so that no copy is lost for it.
std::string formatDescription(const Copy& copy);
std::optional<Copy> parseDescription(std::string_view id, std::string_view text);

// Where the copies live.
struct StateEnvironment {
    std::optional<std::string> xdgStateHome;
    std::optional<std::string> home;

    static StateEnvironment fromProcess();
};

// $XDG_STATE_HOME/dedid-erezar/ when that is an absolute path, else
// <home>/.local/state/dedid-erezar/. Ends in '/'; created on the first write, not here. Empty
// when there is neither.
std::string recoveryDirectory(const StateEnvironment& env);

// The copies in one folder. Writes replace files atomically, so a copy is always either the old
// one or the new one whole. No symbolic link in the folder is followed.
class Folder {
public:
    explicit Folder(std::string directory); // ends in '/'
    const std::string& directory() const { return directory_; }

    // The file holding the content: <id>.rtf or <id>.txt.
    std::string contentPath(const Copy& copy) const;
    std::string descriptionPath(std::string_view id) const;

    // The content first, then the description, then a content file of the other kind that an
    // earlier write left: at every moment the description names a whole content file. The
    // folder is made (private to the user) when it is missing.
    files::Status write(const Copy& copy, std::string_view content) const;
    files::ReadResult readContent(const Copy& copy) const;
    // Both files, of either kind; a missing one is no error.
    void remove(std::string_view id) const;

    // The copies whose editor no longer runs and whose content is there, newest first.
    std::vector<Copy> abandoned() const;
    // Makes `by` the keeper of an abandoned copy, when it is still abandoned. Under a lock on
    // the folder, so that of two editors started together only one takes it. Nothing when the
    // copy is gone or another process has taken it.
    std::optional<Copy> claim(const Copy& copy, const Process& by) const;

private:
    std::string directory_;
};

} // namespace dedid::recovery
