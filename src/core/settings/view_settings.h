#pragma once
// The editor's own view settings, which the specified files have no line for, in a file of their
// own in the settings directory, "DedidErezarView.Cnf": one flag per line ("1" or "0"), CR LF.
// Line 1: the status bar is shown.

#include <string>
#include <string_view>

namespace dedid::settings {

inline constexpr std::string_view kViewSettingsName = "DedidErezarView.Cnf";

struct ViewSettings {
    bool statusBar = false; // off, so that the window is as specified until it is asked for
    bool operator==(const ViewSettings&) const = default;
};

// Lines that are missing or say anything but "1" and "0" keep the defaults.
ViewSettings loadViewSettings(std::string_view bytes);
std::string saveViewSettings(const ViewSettings& settings);

// Through the file in `settingsDirectory` (ending in '/'): a file that is missing or cannot be
// read gives the defaults; writing replaces it atomically, never through a symbolic link, and
// gives false when it fails. Neither is ever reported.
ViewSettings readViewSettingsFile(std::string_view settingsDirectory);
bool writeViewSettingsFile(std::string_view settingsDirectory, const ViewSettings& settings);

} // namespace dedid::settings
