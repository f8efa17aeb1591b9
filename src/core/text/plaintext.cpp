#include "core/text/plaintext.h"

#include "core/text/codepage.h"
#include "core/text/detect.h"

#include <algorithm>
#include <array>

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

std::string fromNewlines(std::string s, LineEnd lineEnd) {
    if (lineEnd == LineEnd::Lf)
        return s;
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    appendEncodedPiece(out, s, lineEnd);
    return out;
}

// Sets `lossy` when a unit or byte is no character (it becomes U+FFFD).
std::string decodeUtf16(std::string_view bytes, bool bigEndian, bool& lossy) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    auto unit = [&](std::size_t i) -> char32_t {
        const char32_t a = static_cast<unsigned char>(bytes[i]);
        const char32_t b = static_cast<unsigned char>(bytes[i + 1]);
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
        lossy |= u >= 0xD800 && u <= 0xDFFF;
        appendUtf8(out, u); // a lone surrogate comes out as U+FFFD
    }
    if (i < bytes.size()) {
        lossy = true;
        appendUtf8(out, 0xFFFD);
    }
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

struct Reading {
    TextFormat format;
    std::string utf8;
    bool lossy = false;
};

Reading legacy(std::string utf8, const std::string& charset, bool lossy = false) {
    return {{Encoding::Legacy, false, LineEnd::Lf, charset}, std::move(utf8), lossy};
}

std::optional<Reading> strictly(std::string_view bytes, const std::string& charset) {
    if (auto utf8 = toUtf8(bytes, charset.c_str()))
        return legacy(std::move(*utf8), charset);
    return std::nullopt;
}

// Text of any script in UTF-16 has a NUL byte in every ASCII character (line ends, spaces,
// digits), on the side of its byte order, where text in an 8-bit encoding has none at all. The
// byte order with more ASCII characters is taken, when its reading holds no NUL and no control
// character but the usual ones.
std::optional<Reading> utf16WithoutMark(std::string_view bytes) {
    if (bytes.size() % 2 != 0 || bytes.find('\0') == std::string_view::npos)
        return std::nullopt;
    std::size_t ascii[2] = {0, 0}; // little-endian, big-endian
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        ascii[0] += b == 0 && a != 0 && a < 0x80;
        ascii[1] += a == 0 && b != 0 && b < 0x80;
    }
    const bool bigEndian = ascii[1] > ascii[0];
    bool lossy = false;
    std::string utf8 = decodeUtf16(bytes, bigEndian, lossy);
    if (lossy)
        return std::nullopt;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' &&
            c != '\f')
            return std::nullopt;
    }
    return Reading{{bigEndian ? Encoding::Utf16BE : Encoding::Utf16LE, false}, std::move(utf8)};
}

// Seven-bit bytes with an escape that designates a Japanese character set.
std::optional<Reading> iso2022Jp(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    }
    if (bytes.find("\x1B$B") == std::string_view::npos &&
        bytes.find("\x1B$@") == std::string_view::npos &&
        bytes.find("\x1B(I") == std::string_view::npos)
        return std::nullopt;
    // The plain form first; the 2004 form adds half-width katakana and JIS X 0213.
    for (const char* charset : {"ISO-2022-JP", "ISO-2022-JP-3"}) {
        if (auto reading = strictly(bytes, charset))
            return reading;
    }
    std::string utf8;
    Converter("UTF-8", "ISO-2022-JP-3").appendLenient(utf8, bytes);
    return legacy(std::move(utf8), "ISO-2022-JP-3", true);
}

// Chinese and Korean charsets, whose two-byte characters EUC-JP and CP932 read as kanji too.
bool isOtherEastAsian(const std::string& charset) {
    return charset.starts_with("GB") || charset.starts_with("BIG5") || charset == "UHC" ||
           charset == "EUC-KR" || charset == "EUC-TW" || charset.starts_with("ISO-2022-KR") ||
           charset.starts_with("ISO-2022-CN") || charset.starts_with("HZ");
}

// Hiragana or katakana (U+3040 to U+30FF), which Japanese text has and Chinese or Korean text
// read as Japanese almost never does.
bool hasKana(std::string_view utf8) {
    for (std::string_view lead : {"\xE3\x81", "\xE3\x82", "\xE3\x83"}) {
        if (utf8.find(lead) != std::string_view::npos)
            return true;
    }
    return false;
}

bool isJapanese(const std::string& charset) {
    return charset == "CP932" || charset.starts_with("EUC-JP") ||
           charset.starts_with("ISO-2022-JP");
}

// Bytes that are not UTF-8 and have no mark. A detector's Japanese answer is taken as it
// stands; otherwise a Japanese encoding in which the bytes read as Japanese text comes before
// the detector's other answers, since short Japanese texts are often taken for Western ones.
Reading legacyReading(std::string_view bytes) {
    const std::optional<std::string> guess = guessCharset(bytes);
    const bool japaneseGuess = guess && isJapanese(*guess);
    if (japaneseGuess) {
        if (auto reading = strictly(bytes, *guess))
            return *reading;
    }
    // A Chinese or Korean answer gives way only to a reading with kana.
    const bool otherEastAsianGuess = guess && isOtherEastAsian(*guess);
    std::optional<Reading> best;
    int bestScore = 0;
    // EUC-JP-MS adds the NEC and IBM characters of Windows (circled numbers and the like) to
    // EUC-JP, and reads a few common ones as Windows does, so it comes only where EUC-JP fails.
    for (const char* charset : {"CP932", "EUC-JP", "EUC-JP-MS"}) {
        auto reading = strictly(bytes, charset);
        if (!reading || (otherEastAsianGuess && !hasKana(reading->utf8)))
            continue;
        if (auto score = japaneseScore(reading->utf8); score && *score > bestScore) {
            best = std::move(reading);
            bestScore = *score;
        }
    }
    if (best)
        return *best;
    if (japaneseGuess) {
        std::string utf8;
        Converter("UTF-8", guess->c_str()).appendLenient(utf8, bytes);
        return legacy(std::move(utf8), *guess, true);
    }
    if (guess) {
        if (auto reading = strictly(bytes, *guess))
            return *reading;
    }
    if (auto reading = strictly(bytes, "CP1252"))
        return *reading;
    // Every byte is a character in Latin-1.
    return *strictly(bytes, "ISO-8859-1");
}

Reading readWithoutMark(std::string_view bytes) {
    if (auto reading = utf16WithoutMark(bytes))
        return *reading;
    if (auto reading = iso2022Jp(bytes))
        return *reading;
    if (isValidUtf8(bytes))
        return {{}, std::string(bytes)};
    return legacyReading(bytes);
}

} // namespace

std::string encodingName(const TextFormat& format) {
    switch (format.encoding) {
    case Encoding::Utf8:
        return "UTF-8";
    case Encoding::Utf16LE:
        return "UTF-16LE";
    case Encoding::Utf16BE:
        return "UTF-16BE";
    case Encoding::Legacy:
        break;
    }
    if (format.charset == "CP932")
        return "Shift_JIS (CP932)";
    if (format.charset == "CP1252")
        return "Windows-1252 (Latin-1)";
    return format.charset;
}

DecodedText decodeText(std::string_view bytes) {
    Reading reading;
    if (bytes.starts_with(kUtf8Bom)) {
        reading.format = {Encoding::Utf8, true};
        std::string_view body = bytes.substr(kUtf8Bom.size());
        reading.lossy = !isValidUtf8(body);
        appendRepairedUtf8(reading.utf8, body);
    } else if (bytes.starts_with(kUtf16LEBom)) {
        reading.format = {Encoding::Utf16LE, true};
        reading.utf8 = decodeUtf16(bytes.substr(2), false, reading.lossy);
    } else if (bytes.starts_with(kUtf16BEBom)) {
        reading.format = {Encoding::Utf16BE, true};
        reading.utf8 = decodeUtf16(bytes.substr(2), true, reading.lossy);
    } else {
        reading = readWithoutMark(bytes);
    }
    DecodedText result;
    result.format = std::move(reading.format);
    result.format.lineEnd = firstLineEnd(reading.utf8);
    result.utf8 = toNewlines(std::move(reading.utf8));
    result.lossy = reading.lossy;
    return result;
}

namespace {

// Without a mark the next reading knows the encoding by the bytes alone, and iconv maps a few
// characters to look-alikes: bytes count only when they read back as the very same text in the
// same kind of encoding. (A legacy charset the detector then names otherwise, one Western code
// page for another, reads the same text from the same bytes.)
bool readsBackAs(std::string_view bytes, const std::string& text, const TextFormat& format) {
    const DecodedText again = decodeText(bytes);
    return !again.lossy && again.format.encoding == format.encoding &&
           again.format.byteOrderMark == format.byteOrderMark &&
           again.utf8 == toNewlines(std::string(text));
}

// UTF-8 without a mark is read as something else only where a NUL makes it look like UTF-16 or
// an escape like ISO-2022-JP; then it is written with the mark.
void putUtf8(EncodedText& result, std::string&& text) {
    if (!result.format.byteOrderMark &&
        (text.find('\0') != std::string::npos || text.find('\x1B') != std::string::npos) &&
        !readsBackAs(text, text, result.format)) {
        result.format.byteOrderMark = true;
        result.fellBackToUtf8 = true;
    }
    result.bytes = result.format.byteOrderMark ? std::string(kUtf8Bom) + text : std::move(text);
}

} // namespace

bool encodesInPieces(const TextFormat& format, bool holdsNulOrEscape) {
    return format.encoding == Encoding::Utf8 && !holdsNulOrEscape;
}

std::string_view encodedOpening(const TextFormat& format) {
    return format.encoding == Encoding::Utf8 && format.byteOrderMark ? kUtf8Bom
                                                                     : std::string_view();
}

// Whole lines at a time: a large text goes through at the speed of a copy.
void appendEncodedPiece(std::string& out, std::string_view utf8, LineEnd lineEnd) {
    if (lineEnd == LineEnd::Lf) {
        out += utf8;
        return;
    }
    const std::string_view end = lineEnd == LineEnd::CrLf ? "\r\n" : "\r";
    for (std::size_t from = 0; from < utf8.size();) {
        const std::size_t newline = std::min(utf8.find('\n', from), utf8.size());
        out.append(utf8, from, newline - from);
        if (newline == utf8.size())
            break;
        out += end;
        from = newline + 1;
    }
}

EncodedText encodeText(std::string utf8, const TextFormat& format) {
    EncodedText result;
    result.format = format;
    std::string text = fromNewlines(std::move(utf8), format.lineEnd);
    if (!isValidUtf8(text)) {
        // Stray bytes have no character for another encoding to hold; they become U+FFFD.
        std::string repaired;
        appendRepairedUtf8(repaired, text);
        text = std::move(repaired);
    }
    std::optional<std::string> bytes;
    switch (format.encoding) {
    case Encoding::Utf8:
        putUtf8(result, std::move(text));
        return result;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        bool big = format.encoding == Encoding::Utf16BE;
        bytes = format.byteOrderMark ? std::string(big ? kUtf16BEBom : kUtf16LEBom) : "";
        *bytes += encodeUtf16(text, big);
        break;
    }
    case Encoding::Legacy:
        bytes = fromUtf8(text, format.charset.c_str());
        break;
    }
    if (bytes && (format.byteOrderMark || readsBackAs(*bytes, text, format))) {
        result.bytes = std::move(*bytes);
        return result;
    }
    result.format = {Encoding::Utf8, false, format.lineEnd};
    result.fellBackToUtf8 = true;
    putUtf8(result, std::move(text));
    return result;
}

} // namespace dedid::text
