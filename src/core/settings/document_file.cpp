#include "core/settings/document_file.h"

#include "core/paths/paths.h"

namespace dedid::settings {
namespace {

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
        EnsureLineEnd(fields[i]);
        writer.write(fields[i]);
    }
    return writer.bytes();
}

bool readDocumentSettingsFile(const std::string& path, DocumentSettings& record, DocumentFile file,
                              const DocumentReadLimits& limits) {
    const auto bytes = paths::readFile(path);
    if (!bytes)
        return false;
    loadDocumentSettings(*bytes, record, file, limits);
    return true;
}

bool writeDocumentSettingsFile(const std::string& path, DocumentSettings& record,
                               DocumentFile file) {
    return paths::tryWriteFileAtomic(path, saveDocumentSettings(record, file));
}

void setMissingDocumentDefaults(DocumentSettings& record) {
    record.BackColor = "16777215";
    record.MenuVisible = "1";
    record.BorderStyle = "2";
    record.SaverStart = "0";
    record.Motto = "もんぱす DedidErezar";
}

std::int32_t saverDelaySeconds(const DocumentSettings& record) {
    const auto minutes = static_cast<std::uint32_t>(FieldValue(record.SaverStart));
    return static_cast<std::int32_t>(minutes * 60u);
}

} // namespace dedid::settings
