#pragma once
// The model's twips and Qt's device-independent pixels, at 96 to the inch: 15 twips each.

#include <QtGlobal>

namespace dedid::platform {

inline constexpr double kTwipsPerPixel = 15.0; // 1440 twips and 96 pixels to the inch

inline double pixels(int twips) {
    return twips / kTwipsPerPixel;
}

inline int twips(double pixels) {
    return qRound(pixels * kTwipsPerPixel);
}

} // namespace dedid::platform
