#include "core/text/plaintext.h"

#include "core/text/codepage.h"

namespace dedid::text {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";

LineEnd firstLineEnd(std::string_view utf8) {
    std::size_t at = utf8.find_first_of("\r\n");
    if (at == std::string_view::npos || utf8[at] == '\n')
        return LineEnd::Lf;
    return at + 1 < utf8.size() && utf8[at + 1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
}

// Whole stretches between carriage returns at a time: a large file goes through at the speed of
// a copy, and one with LF alone is not copied at all.
std::string toNewlines(std::string&& s) {
    std::size_t cr = s.find('\r');
    if (cr == std::string::npos)
        return std::move(s);
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    while (cr != std::string::npos) {
        out.append(s, from, cr - from);
        out += '\n';
        from = cr + (cr + 1 < s.size() && s[cr + 1] == '\n' ? 2 : 1);
        cr = s.find('\r', from);
    }
    out.append(s, from);
    return out;
}

std::string fromNewlines(std::string_view s, LineEnd lineEnd) {
    if (lineEnd == LineEnd::Lf)
        return std::string(s);
    const std::string_view end = lineEnd == LineEnd::CrLf ? "\r\n" : "\r";
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (char c : s) {
        if (c == '\n')
            out += end;
        else
            out += c;
    }
    return out;
}

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    auto unit = [&](std::size_t i) -> char32_t {
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, u); // a lone surrogate comes out as U+FFFD
    }
    if (i < bytes.size())
        appendUtf8(out, 0xFFFD);
    return out;
}

// Valid UTF-8 in; only characters past U+FFFF need surrogate pairs.
std::string encodeUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    out.reserve(utf8.size() * 2);
    auto put = [&](char32_t u) {
        char hi = static_cast<char>(u >> 8);
        char lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = nextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

} // namespace

DecodedText decodeText(std::string_view bytes) {
    DecodedText result;
    std::string utf8;
    if (bytes.starts_with(kUtf8Bom)) {
        result.format = {Encoding::Utf8, true};
        std::string_view body = bytes.substr(kUtf8Bom.size());
        appendRepairedUtf8(utf8, body);
    } else if (bytes.starts_with(kUtf16LEBom)) {
        result.format = {Encoding::Utf16LE, true};
        utf8 = decodeUtf16(bytes.substr(2), false);
    } else if (bytes.starts_with(kUtf16BEBom)) {
        result.format = {Encoding::Utf16BE, true};
        utf8 = decodeUtf16(bytes.substr(2), true);
    } else if (isValidUtf8(bytes)) {
        result.format = {Encoding::Utf8, false};
        utf8 = bytes;
    } else {
        result.format = {Encoding::Cp932, false};
        Converter cp932("UTF-8", "CP932");
        cp932.appendLenient(utf8, bytes);
    }
    result.format.lineEnd = firstLineEnd(utf8);
    result.utf8 = toNewlines(std::move(utf8));
    return result;
}

EncodedText encodeText(std::string_view utf8, const TextFormat& format) {
    EncodedText result;
    result.format = format;
    std::string text = fromNewlines(utf8, format.lineEnd);
    if (!isValidUtf8(text)) {
        // Stray bytes have no character for another encoding to hold; they become U+FFFD.
        std::string repaired;
        appendRepairedUtf8(repaired, text);
        text = std::move(repaired);
    }
    switch (format.encoding) {
    case Encoding::Utf8:
        result.bytes = format.byteOrderMark ? std::string(kUtf8Bom) + text : std::move(text);
        return result;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        bool big = format.encoding == Encoding::Utf16BE;
        result.bytes = format.byteOrderMark ? std::string(big ? kUtf16BEBom : kUtf16LEBom) : "";
        result.bytes += encodeUtf16(text, big);
        return result;
    }
    case Encoding::Cp932:
        // A character that iconv maps to a look-alike would not read back as itself, so the
        // bytes count only when they decode to the very same text.
        if (auto bytes = fromUtf8(text, "CP932"); bytes && toUtf8(*bytes, "CP932") == text) {
            result.bytes = std::move(*bytes);
            return result;
        }
        result.format = {Encoding::Utf8, false, format.lineEnd};
        result.fellBackToUtf8 = true;
        result.bytes = std::move(text);
        return result;
    }
    return result;
}

} // namespace dedid::text
