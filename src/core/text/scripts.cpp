#include "core/text/scripts.h"

#include "core/text/codepage.h"

namespace dedid::text {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// In increasing order.
constexpr Range kEastAsian[] = {
    {0x1100, 0x11FF},   // Hangul Jamo
    {0x2E80, 0x2FDF},   // CJK radicals, Kangxi radicals
    {0x2FF0, 0x303F},   // ideographic description, CJK symbols and punctuation
    {0x3040, 0x31FF},   // kana, bopomofo, Hangul compatibility Jamo, kanbun, katakana extension
    {0x3200, 0x4DBF},   // enclosed CJK, CJK compatibility, extension A
    {0x4E00, 0x9FFF},   // CJK unified ideographs
    {0xA000, 0xA4CF},   // Yi
    {0xA960, 0xA97F},   // Hangul Jamo extended A
    {0xAC00, 0xD7FF},   // Hangul syllables, Jamo extended B
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFE30, 0xFE4F},   // CJK compatibility forms
    {0xFF00, 0xFFEF},   // half-width and full-width forms
    {0x1B000, 0x1B16F}, // kana supplement and extensions
    {0x20000, 0x3FFFF}, // supplementary ideographic planes
};

} // namespace

Script scriptOf(char32_t cp) {
    if (cp < 0x1100)
        return cp == ' ' || cp == '\t' || cp == 0xA0 ? Script::Neutral : Script::Latin;
    if (cp == 0x2028)
        return Script::Neutral;
    for (const Range& r : kEastAsian) {
        if (cp < r.first)
            return Script::Latin;
        if (cp <= r.last)
            return Script::EastAsian;
    }
    return Script::Latin;
}

Script nextScriptOfRest(std::string_view utf8, std::size_t& i) {
    return scriptOf(nextCodePoint(utf8, i));
}

} // namespace dedid::text
