#include "core/text/detect.h"

#include "core/text/codepage.h"

#include <memory>
#include <uchardet.h>

namespace dedid::text {
namespace {

bool isHalfWidthKatakana(char32_t c) {
    return c >= 0xFF61 && c <= 0xFF9F;
}
bool isAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What one character adds to the score; nothing when Japanese text would not hold it. The
// symbols are those of the JIS rows of symbols, Greek, Cyrillic and box drawing.
std::optional<int> characterScore(char32_t c) {
    if (c < 0x80)
        return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f' ? std::optional(0)
                                                                             : std::nullopt;
    if ((c >= 0x3041 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF))
        return 2; // kana
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FFFF))
        return 1; // kanji
    switch (c) {
    case 0xA2:
    case 0xA3:
    case 0xA7:
    case 0xA8:
    case 0xAC:
    case 0xB0:
    case 0xB1:
    case 0xB4:
    case 0xB6:
    case 0xD7:
    case 0xF7:
        return 0;
    default:
        break;
    }
    if ((c >= 0x0391 && c <= 0x03C9) || (c >= 0x0401 && c <= 0x0451) ||
        (c >= 0x2010 && c <= 0x2312) || (c >= 0x2460 && c <= 0x24FF) ||
        (c >= 0x2500 && c <= 0x266F) || (c >= 0x3000 && c <= 0x303F) ||
        (c >= 0x3200 && c <= 0x33FF) || (c >= 0xFF01 && c <= 0xFFEF))
        return 0;
    return std::nullopt;
}

} // namespace

std::optional<std::string> guessCharset(std::string_view bytes) {
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(),
                                                                         uchardet_delete);
    // A stretch of the text tells as much as the whole of a long file, which would take the
    // detector seconds: the stretch from the first byte that is not ASCII.
    constexpr std::size_t kSample = 256 << 10;
    std::size_t from = 0;
    while (from < bytes.size() && static_cast<unsigned char>(bytes[from]) < 0x80)
        ++from;
    const std::string_view sample = bytes.substr(from < kSample ? 0 : from, kSample);
    if (!detector || uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0)
        return std::nullopt;
    uchardet_data_end(detector.get());
    std::string name = uchardet_get_charset(detector.get());
    // The Windows code pages are supersets of what the detector names: a Shift_JIS file from
    // Windows has NEC and IBM characters, and a "Latin-1" file with bytes 0x80 to 0x9F has the
    // typographic quotes and dashes of CP1252 there, never control characters.
    if (name == "SHIFT_JIS")
        name = "CP932";
    else if (name == "ISO-8859-1" || name == "WINDOWS-1252")
        name = "CP1252";
    if (name.empty() || name == "ASCII" || name.starts_with("UTF-") ||
        !Converter("UTF-8", name.c_str()).valid())
        return std::nullopt;
    return name;
}

std::optional<int> japaneseScore(std::string_view utf8) {
    int score = 0;
    // A half-width katakana is weighed with its neighbours: in Japanese text they come in
    // runs, where a Western letter read in CP932 gives one alone between Latin letters.
    char32_t before = 0;
    char32_t current = 0;
    bool haveCurrent = false;
    auto weigh = [&](char32_t after) -> bool {
        if (!isHalfWidthKatakana(current)) {
            auto s = characterScore(current);
            score += s.value_or(0);
            return s.has_value();
        }
        if (isAsciiLetter(before) || isAsciiLetter(after))
            return false;
        score += isHalfWidthKatakana(before) || isHalfWidthKatakana(after) ? 1 : -1;
        return true;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t next = nextCodePoint(utf8, i);
        if (haveCurrent && !weigh(next))
            return std::nullopt;
        before = haveCurrent ? current : 0;
        current = next;
        haveCurrent = true;
    }
    if (haveCurrent && !weigh(0))
        return std::nullopt;
    return score;
}

} // namespace dedid::text
