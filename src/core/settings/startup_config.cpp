#include "core/settings/startup_config.h"

#include "core/files/files.h"

#include <cerrno>

namespace dedid::settings {

std::string startupConfigPath(std::string_view settingsDirectory) {
    return std::string(settingsDirectory) + std::string(kStartupConfigName);
}

void setStartupDefaults(StartupSettings& record) {
    record.Width = "300";
    record.Height = "168";
    record.BackColor = "16777215";
    record.FontSize = "9";
    record.TextColor = "0";
    record.FontIndex = "34";
}

void loadStartupConfig(std::string_view bytes, StartupSettings& record,
                       const StartupReadLimits& limits) {
    FieldReader reader{std::string(bytes)};
    auto fields = record.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        reader.read(fields[i], limits[i]);
}

std::string saveStartupConfig(StartupSettings& record) {
    FieldWriter writer;
    for (SettingsField& field : record.fields()) {
        EnsureLineEnd(field);
        writer.write(field);
    }
    return writer.bytes();
}

bool readStartupConfigFile(std::string_view settingsDirectory, StartupSettings& record,
                           const StartupReadLimits& limits) {
    // Read through a link of the user's own (one kept with their other configuration files),
    // though never written through one.
    const files::ReadResult read = files::readFile(
        startupConfigPath(settingsDirectory), files::kSettingsCap, files::Links::AsKernelWould);
    // A file there that cannot be read as one (too long, not a regular file) is found all the
    // same: it is not replaced by the defaults.
    if (read.status.failure == files::Failure::Open && read.status.error == ENOENT)
        return false;
    // An empty file holds no setting at all: it stands for a missing one, and is written anew.
    if (read.status.ok() && read.bytes.empty())
        return false;
    loadStartupConfig(read.bytes, record, limits);
    return true;
}

bool writeStartupConfigFile(std::string_view settingsDirectory, StartupSettings& record) {
    return files::writeFileAtomic(startupConfigPath(settingsDirectory), saveStartupConfig(record),
                                  files::Links::Refuse)
        .ok();
}

} // namespace dedid::settings

namespace dedid::settings {

std::string chosenFacePath(std::string_view settingsDirectory) {
    return std::string(settingsDirectory) + std::string(kChosenFaceName);
}

std::optional<ChosenFace> readChosenFace(std::string_view settingsDirectory) {
    const files::ReadResult read = files::readFile(
        chosenFacePath(settingsDirectory), files::kSettingsCap, files::Links::AsKernelWould);
    if (!read.status.ok())
        return std::nullopt;
    FieldReader reader{read.bytes};
    SettingsField index;
    SettingsField name(kChosenFaceNameCapacity);
    if (!reader.read(index, index.capacity()) || !reader.read(name, name.capacity()))
        return std::nullopt;
    const std::optional<std::int32_t> number = LeadingNumber(index.text());
    if (!number || name.value().empty())
        return std::nullopt;
    return ChosenFace{*number, std::string(name.value())};
}

bool writeChosenFace(std::string_view settingsDirectory, const ChosenFace& face) {
    SettingsField index;
    index.setNumber(face.index);
    SettingsField name(kChosenFaceNameCapacity, face.name);
    EnsureLineEnd(index);
    EnsureLineEnd(name);
    FieldWriter writer;
    writer.write(index);
    writer.write(name);
    return files::writeFileAtomic(chosenFacePath(settingsDirectory), writer.bytes(),
                                  files::Links::Refuse)
        .ok();
}

} // namespace dedid::settings
