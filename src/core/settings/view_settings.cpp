#include "core/settings/view_settings.h"

#include "core/files/files.h"
#include "core/text/lines.h"

namespace dedid::settings {
namespace {

std::string viewSettingsPath(std::string_view settingsDirectory) {
    return std::string(settingsDirectory) + std::string(kViewSettingsName);
}

void readFlag(std::string_view line, bool& flag) {
    if (line == "1")
        flag = true;
    else if (line == "0")
        flag = false;
}

} // namespace

ViewSettings loadViewSettings(std::string_view bytes) {
    ViewSettings settings;
    readFlag(text::takeLine(bytes), settings.statusBar);
    return settings;
}

std::string saveViewSettings(const ViewSettings& settings) {
    return std::string(settings.statusBar ? "1" : "0") + "\r\n";
}

ViewSettings readViewSettingsFile(std::string_view settingsDirectory) {
    const files::ReadResult read = files::readFile(
        viewSettingsPath(settingsDirectory), files::kSettingsCap, files::Links::AsKernelWould);
    return read.status.ok() ? loadViewSettings(read.bytes) : ViewSettings{};
}

bool writeViewSettingsFile(std::string_view settingsDirectory, const ViewSettings& settings) {
    return files::writeFileAtomic(viewSettingsPath(settingsDirectory), saveViewSettings(settings),
                                  files::Links::Refuse)
        .ok();
}

} // namespace dedid::settings
