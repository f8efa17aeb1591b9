#pragma once
// The startup configuration file "DedidErezar.Cnf" in the settings directory: the six
// StartupSettings fields, one per line in record order, CR LF. Shared by the main window and the
// startup settings dialog, which read some lines with different limits.

#include "core/settings/fields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dedid::settings {

inline constexpr std::string_view kStartupConfigName = "DedidErezar.Cnf";

// The most bytes each line is read with, its line end included, in field order.
using StartupReadLimits = std::array<std::size_t, StartupSettings::kCount>;
// The main window's limits.
inline constexpr StartupReadLimits kStartupReadLimits{9, 9, 9, 9, 9, 9};
// The startup settings dialog's: it reads the face index with 29.
inline constexpr StartupReadLimits kStartupDialogReadLimits{9, 9, 9, 9, 9, 29};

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

// The face chosen in the startup settings dialog, kept beside the startup configuration in a
// file of its own. The face index of the configuration counts in the face list of the machine it
// was chosen on, whose order changes with the fonts installed; the name says which face that
// index meant. It stands only while the configuration still holds the same index: a program that
// knows nothing of this file (an older one, or the program this one comes from) rewrites the
// index and so leaves the name behind. The configuration itself keeps its six lines.
inline constexpr std::string_view kChosenFaceName = "DedidErezar.Fce";
// Face names are at most 31 bytes; the name line has room for a longer one, cut whole.
inline constexpr std::size_t kChosenFaceNameCapacity = 64;

struct ChosenFace {
    std::int32_t index = -1; // the configuration's face index when the face was chosen
    std::string name;
};

std::string chosenFacePath(std::string_view settingsDirectory);
// Two lines, the index and the name, CR LF. None when the file is missing or holds no name.
std::optional<ChosenFace> readChosenFace(std::string_view settingsDirectory);
bool writeChosenFace(std::string_view settingsDirectory, const ChosenFace& face);

} // namespace dedid::settings
