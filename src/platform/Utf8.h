#pragma once
// The core holds text as UTF-8 bytes and files as bytes; Qt as QString and QByteArray.

#include <QByteArray>
#include <QString>
#include <string_view>

namespace dedid::platform {

inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string_view byteView(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace dedid::platform
