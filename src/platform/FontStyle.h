#pragma once
// How a run of text is styled beyond its face, size and colour: what the editor's selection
// reports and the font dialog offers.

#include <cstdint>

namespace dedid::platform {

// Members of a style set, one bit each.
enum FontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

enum class Pitch { Default = 0, Variable = 1, Fixed = 2 };

} // namespace dedid::platform
