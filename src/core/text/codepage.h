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

// Appends UTF-8 with every byte that starts no valid sequence (a stray continuation byte, a cut
// or overlong sequence, a surrogate, a value past U+10FFFF) replaced by U+FFFD.
void appendRepairedUtf8(std::string& out, std::string_view bytes);

// Length of the longest prefix of `utf8` of at most `maxBytes` bytes that ends on a character
// boundary, so that a cut never leaves half a character behind.
std::size_t utf8Prefix(std::string_view utf8, std::size_t maxBytes);

// A line from a settings file: UTF-8 as it stands, otherwise read as CP932.
std::string legacyLineToUtf8(std::string_view bytes);

// Decodes the code point of valid UTF-8 that starts at `i` and moves `i` past it; a sequence
// cut off by the end of `utf8` gives what its bytes hold.
char32_t nextCodePoint(std::string_view utf8, std::size_t& i);

// Writes the UTF-8 form of a code point (U+FFFD for a surrogate or a value past U+10FFFF) to
// `out`, which has room for four bytes, and gives its length. Inline: the RTF reader writes
// most East Asian text a character at a time.
inline std::size_t encodeUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = 0xFFFD;
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// Appends the UTF-8 form of a code point, as encodeUtf8 writes it.
inline void appendUtf8(std::string& out, char32_t cp) {
    char bytes[4];
    out.append(bytes, encodeUtf8(cp, bytes));
}

// The iconv name of a Windows or Mac code page number as documents give it (932, 1252, 10001,
// 20932, 65001, ...); nothing when iconv has no table for it.
std::optional<std::string> codePageCharset(int codePage);

// One iconv conversion kept open for many calls: opening one costs far more than converting a
// short piece of text, and a document converts thousands of pieces.
class Converter {
public:
    Converter(const char* toCharset, const char* fromCharset);
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // False when iconv does not know one of the charsets.
    bool valid() const { return handle_ != nullptr; }

    // The whole input converted, or nothing when a byte sequence is invalid in the source
    // charset or a character has no place in the target one.
    std::optional<std::string> convert(std::string_view in);

    // Converts to UTF-8 (the converter must target UTF-8) and appends to `out`; a byte that
    // does not decode becomes U+FFFD and the conversion goes on after it.
    void appendLenient(std::string& out, std::string_view in);

private:
    void* handle_ = nullptr;
};

} // namespace dedid::text
