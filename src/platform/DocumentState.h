#pragma once
// The document apart from its view: where it lives and how its file is to be written. The editor
// holds it, since loading and saving both read and renew it, and the main window works on the
// same object, so that the two never disagree about the document they have.

#include "core/files/stamp.h"
#include "core/text/plaintext.h"

#include <QString>
#include <optional>

namespace dedid::platform {

struct DocumentState {
    // The full path, or the untitled document's name; the window changes it only together with
    // its caption.
    QString DocumentPath;
    QString LastFileName; // the name the Save As dialog starts with; empty at start
    // How the document's text file was written (UTF-8 and LF for one that never was): a save as
    // plain text writes it so again.
    text::TextFormat textFormat;
    // Off, saving writes rich text; on, plain text. Loading leaves it to the caller.
    bool plainTextMode = false;

    // The document's file as last read or written, so that a save notices another program's
    // change or removal of it before overwriting it.
    struct FileState {
        QString path;
        files::FileStamp stamp;
        QString lossyEncoding; // the text's bytes did not all decode in it; empty when they did
    };
    // None for a document never read or written, or whose file could not be stamped.
    std::optional<FileState> file;
};

} // namespace dedid::platform
