#pragma once
// Conversions between UTF-8 and the legacy code pages that documents and settings files
// carried over from the Japanese platform use (glibc iconv underneath).

#include <optional>
#include <string>
#include <string_view>

namespace dedid::text {

// Converts bytes in `charset` (an iconv name such as "CP932") to UTF-8. Returns nothing when the
// charset is unknown or the bytes are not valid in it.
std::optional<std::string> toUtf8(std::string_view bytes, const char* charset);

// Converts UTF-8 to `charset`. Returns nothing when a character cannot be represented.
std::optional<std::string> fromUtf8(std::string_view utf8, const char* charset);

bool isValidUtf8(std::string_view bytes);

// Length of the longest prefix of `utf8` of at most `maxBytes` bytes that ends on a character
// boundary, so that a cut never leaves half a character behind.
std::size_t utf8Prefix(std::string_view utf8, std::size_t maxBytes);

// A line from a settings file: UTF-8 as it stands, otherwise read as CP932.
std::string legacyLineToUtf8(std::string_view bytes);

} // namespace dedid::text
