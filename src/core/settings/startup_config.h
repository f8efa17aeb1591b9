#pragma once
// The startup configuration file "DedidErezar.Cnf" in the settings directory: the six
// StartupSettings fields, one per line in record order, CR LF. Shared by the main window and the
// startup settings dialog, which read some lines with different limits.

#include "core/settings/fields.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace dedid::settings {

inline constexpr std::string_view kStartupConfigName = "DedidErezar.Cnf";

// The most bytes each line is read with, its line end included, in field order.
using StartupReadLimits = std::array<std::size_t, StartupSettings::kCount>;
// The main window's limits; the startup settings dialog reads the face index with 29.
inline constexpr StartupReadLimits kStartupReadLimits{9, 9, 9, 9, 9, 9};

// `settingsDirectory` ends in '/'.
std::string startupConfigPath(std::string_view settingsDirectory);

// What a missing file stands for: "300", "168", "16777215", "9", "0", "34", without line ends.
void setStartupDefaults(StartupSettings& record);

// Reads the first six lines into the record. Lines past the sixth are never read; a field for
// which no line is left keeps its content.
void loadStartupConfig(std::string_view bytes, StartupSettings& record,
                       const StartupReadLimits& limits = kStartupReadLimits);

// Gives every field its line end, in order, and returns the six lines.
std::string saveStartupConfig(StartupSettings& record);

// The same through the file in `settingsDirectory`. A missing file leaves the record as it was
// and gives false. A file that is there but is not read (not a regular file, longer than
// files::kSettingsCap, a link the kernel's rule would not follow) leaves the record as it was
// too, and gives true, so that the defaults never replace it. Writing replaces the file atomically,
// never through a symbolic link, and gives false when it fails. Neither is ever reported.
bool readStartupConfigFile(std::string_view settingsDirectory, StartupSettings& record,
                           const StartupReadLimits& limits = kStartupReadLimits);
bool writeStartupConfigFile(std::string_view settingsDirectory, StartupSettings& record);

} // namespace dedid::settings
