/*
 * Turns the settings record into the lines of its two files and back, and decides whether a file
 * on disk may be read or replaced. A read gets the bytes, tests the shape of a per-document file
 * and only then fills the record through one FieldReader. A write first runs that same read on a
 * scratch record, then builds all the lines before the file is replaced. Loading and saving walk
 * the fields in the same order and skip the same one, which keeps each line matched to its field.
 */
#include "core/settings/document_file.h"

#include "core/files/files.h"
#include "core/text/lines.h"

#include <cerrno>

namespace dedid::settings {
namespace {

// A skipped field takes up no line, so in the per-document file MenuVisible, index 6, stands on
// the sixth line.
bool holds(DocumentFile file, std::size_t index) {
    return file == DocumentFile::Exchange || index != DocumentSettings::kTextColorIndex;
}

} // namespace

std::string exchangeFilePath(std::string_view settingsDirectory) {
    return std::string(settingsDirectory) + std::string(kExchangeFileName);
}

std::size_t documentFileLines(DocumentFile file) {
    return file == DocumentFile::Exchange ? DocumentSettings::kCount : DocumentSettings::kCount - 1;
}

void loadDocumentSettings(std::string_view bytes, DocumentSettings& record, DocumentFile file,
                          const DocumentReadLimits& limits) {
    FieldReader reader{std::string(bytes)};
    auto fields = record.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (holds(file, i))
            reader.read(fields[i], limits[i]);
    }
}

std::string saveDocumentSettings(DocumentSettings& record, DocumentFile file) {
    FieldWriter writer;
    auto fields = record.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!holds(file, i))
            continue;
        // The writer ends a line only where the field's text holds '\n', so without this two
        // fields could run together on one line. The caller's record keeps the added line ends.
        EnsureLineEnd(fields[i]);
        writer.write(fields[i]);
    }
    return writer.bytes();
}

bool looksLikeDocumentSettings(std::string_view bytes, DocumentFile file) {
    // Longer than any line this program or its forerunner writes, the motto's included.
    constexpr std::size_t kLongestLine = SettingsField::kMottoCapacity - 1;
    // Width, height, left, top, colour, menus and frame: what the window writes as numbers.
    constexpr std::size_t kNumberLines = 7;
    std::size_t lines = 0;
    // Empty bytes skip the loop and pass, so an empty file may be read and replaced.
    while (!bytes.empty()) {
        const std::string_view line = text::takeLine(bytes);
        if (++lines > documentFileLines(file) || line.size() > kLongestLine)
            return false;
        for (char c : line) {
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                return false;
        }
        if (lines <= kNumberLines) {
            const std::size_t first = line.find_first_not_of(" \t");
            std::string_view number = first == std::string_view::npos ? "" : line.substr(first);
            if (number.starts_with('-') || number.starts_with('+'))
                number.remove_prefix(1);
            // Only the first character after blanks and one sign is tested: "12abc" and a blank
            // line pass, a lone "-" does not.
            if (first != std::string_view::npos &&
                (number.empty() || number[0] < '0' || number[0] > '9'))
                return false;
        }
    }
    return true;
}

SettingsFileUse readDocumentSettingsFile(const std::string& path, DocumentSettings& record,
                                         DocumentFile file, const DocumentReadLimits& limits) {
    // Never read through a link, which is never written through: what is read back is what the
    // program wrote.
    const files::ReadResult read = files::readFile(path, files::kSettingsCap, files::Links::Refuse);
    // A missing file is kept apart because it must come out as Failed, which lets a write create
    // it; any other read failure beside a document counts as Foreign and stops the write.
    const bool missing = read.status.failure == files::Failure::Open && read.status.error == ENOENT;
    // The exchange file lives in the program's own folder; a per-document one beside documents,
    // among other people's files.
    if (file == DocumentFile::PerDocument && !missing &&
        (!read.status.ok() || !looksLikeDocumentSettings(read.bytes, file)))
        return SettingsFileUse::Foreign;
    if (!read.status.ok())
        return SettingsFileUse::Failed;
    loadDocumentSettings(read.bytes, record, file, limits);
    return SettingsFileUse::Done;
}

SettingsFileUse writeDocumentSettingsFile(const std::string& path, DocumentSettings& record,
                                          DocumentFile file) {
    // What is there now decides, not what was there when the document was opened.
    DocumentSettings unused;
    if (readDocumentSettingsFile(path, unused, file) == SettingsFileUse::Foreign)
        return SettingsFileUse::Foreign;
    return files::writeFileAtomic(path, saveDocumentSettings(record, file), files::Links::Refuse)
                   .ok()
               ? SettingsFileUse::Done
               : SettingsFileUse::Failed;
}

void setMissingDocumentDefaults(DocumentSettings& record) {
    record.BackColor = "16777215";
    record.MenuVisible = "1";
    record.BorderStyle = "2";
    record.SaverStart = "0";
    record.Motto = "もんぱす DedidErezar";
}

std::int32_t saverDelaySeconds(const DocumentSettings& record) {
    // "10" gives 600, while "40000000" gives 2400000000, which comes back as -1894967296.
    const auto minutes = static_cast<std::uint32_t>(FieldValue(record.SaverStart));
    return static_cast<std::int32_t>(minutes * 60u);
}

} // namespace dedid::settings
