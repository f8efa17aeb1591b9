#pragma once
// The core holds text as UTF-8 bytes; Qt as QString.

#include <QString>
#include <string_view>

namespace dedid::platform {

inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace dedid::platform
