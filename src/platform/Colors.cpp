/*
 * Converts colours between QColor, a packed 32-bit value and the document model's Rgb, with eight
 * bits a channel and alpha dropped.
 */
#include "platform/Colors.h"

namespace dedid::platform {

QColor colorFromValue(std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    // 0x00FF8000 gives red 0, green 128 and blue 255; the top byte is ignored.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

std::int32_t valueFromColor(const QColor& color) {
    // The top byte stays zero, so the result is never negative.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(color.red()) |
                                     (static_cast<std::uint32_t>(color.green()) << 8) |
                                     (static_cast<std::uint32_t>(color.blue()) << 16));
}

QColor colorFromRgb(const rtf::Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

rtf::Rgb rgbFromColor(const QColor& color) {
    return {static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
            static_cast<std::uint8_t>(color.blue())};
}

} // namespace dedid::platform
