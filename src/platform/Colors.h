#pragma once
// Colours are stored as the platform's colour value: red in the lowest byte, then green, blue.

#include "core/rtf/document.h"

#include <QColor>
#include <cstdint>

namespace dedid::platform {

QColor colorFromValue(std::int32_t value);
std::int32_t valueFromColor(const QColor& color);

// The document model's colours.
QColor colorFromRgb(const rtf::Rgb& rgb);
rtf::Rgb rgbFromColor(const QColor& color);

} // namespace dedid::platform
