#pragma once
// Colours are stored as the platform's colour value: red in the lowest byte, then green, blue.

#include <QColor>
#include <cstdint>

namespace dedid::platform {

QColor colorFromValue(std::int32_t value);
std::int32_t valueFromColor(const QColor& color);

} // namespace dedid::platform
