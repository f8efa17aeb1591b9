#include "core/settings/view_settings.h"

#include "core/files/files.h"

namespace dedid::settings {
namespace {

std::string viewSettingsPath(std::string_view settingsDirectory) {
    return std::string(settingsDirectory) + std::string(kViewSettingsName);
}

// The first line of `bytes` from `at`, without its line end; `at` moves past it.
std::string_view nextLine(std::string_view bytes, std::size_t& at) {
    const std::size_t start = std::min(at, bytes.size());
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos)
        end = bytes.size();
    at = end + 1;
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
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
    std::size_t at = 0;
    readFlag(nextLine(bytes, at), settings.statusBar);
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
