#pragma once
// The DocumentSettings record in its two files, one field per line in record order, CR LF: the
// per-document settings file beside each document (".mpe", eighteen lines, without the text
// colour) and the exchange file "DedidErezar.tmp" in the settings directory (all nineteen), through
// which the document settings dialog receives and returns its settings.

#include "core/settings/fields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dedid::settings {

enum class DocumentFile {
    PerDocument, // eighteen lines
    Exchange,    // nineteen lines
};

inline constexpr std::string_view kExchangeFileName = "DedidErezar.tmp";

// The most bytes each field is read with, its line end included, indexed as
// DocumentSettings::fields(); a field the file does not hold has its limit unused.
using DocumentReadLimits = std::array<std::size_t, DocumentSettings::kCount>;
// The main window's limits.
inline constexpr DocumentReadLimits kDocumentReadLimits{9, 9, 9, 9, 9, 9, 9, 9,  9, 9,
                                                        9, 9, 9, 9, 9, 9, 9, 99, 9};
// The document settings dialog's: it reads the two colours with 19, room for any platform
// colour value.
inline constexpr DocumentReadLimits kDocumentDialogReadLimits{9, 9, 9, 9, 19, 19, 9, 9,  9, 9,
                                                              9, 9, 9, 9, 9,  9,  9, 99, 9};

// `settingsDirectory` ends in '/'.
std::string exchangeFilePath(std::string_view settingsDirectory);

// How many lines the file holds.
std::size_t documentFileLines(DocumentFile file);

// Reads the file's lines into the fields it holds. A field for which no line is left keeps its
// content; lines past the last field are never read.
void loadDocumentSettings(std::string_view bytes, DocumentSettings& record, DocumentFile file,
                          const DocumentReadLimits& limits = kDocumentReadLimits);

// Gives every field the file holds its line end and returns the file's lines. The main window
// calls EnsureDocumentLineEnds first, for the copy of the startup text colour.
std::string saveDocumentSettings(DocumentSettings& record, DocumentFile file);

// Whether `bytes` read as a settings file of that layout: no more lines than it holds, short
// text lines, and a number (or nothing) on each of the lines the main window writes as numbers.
// A file that does not is someone else's and is never read or replaced as a settings file.
bool looksLikeDocumentSettings(std::string_view bytes, DocumentFile file);

enum class SettingsFileUse : std::uint8_t {
    Done,    // read into the record, or written
    Failed,  // no file to read (the record is as it was), or the write failed; never reported
    Foreign, // a file under a per-document settings file's name that is no settings file, or a
             // symbolic link: left alone
};

// The same through a file at `path`, read up to files::kSettingsCap and never through a
// symbolic link; a write replaces the file atomically. Beside a document, only a file that reads
// as a settings file (or no file) is read or replaced.
SettingsFileUse readDocumentSettingsFile(const std::string& path, DocumentSettings& record,
                                         DocumentFile file,
                                         const DocumentReadLimits& limits = kDocumentReadLimits);
SettingsFileUse writeDocumentSettingsFile(const std::string& path, DocumentSettings& record,
                                          DocumentFile file);

// What a missing per-document settings file stands for: white background, menus shown, sizeable
// frame, saver off and the program's motto. The other fields keep what they hold.
void setMissingDocumentDefaults(DocumentSettings& record);

// The saver delay in seconds: SaverStart minutes times 60, in the 32-bit arithmetic of the
// platform (a hand-edited eight-digit value wraps round instead of overflowing).
std::int32_t saverDelaySeconds(const DocumentSettings& record);

} // namespace dedid::settings
