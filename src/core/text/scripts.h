#pragma once
// Which kind of script a character belongs to, as word processors decide which of a run's two
// formats (the regular one and the East Asian one) it takes.

#include <cstddef>
#include <string_view>

namespace dedid::text {

enum class Script { Latin, EastAsian, Neutral };

// Han, kana, Hangul, bopomofo, Yi, the CJK symbols and punctuation, and the full-width forms
// are EastAsian; spaces are Neutral (they take the script of the text before them); the rest
// is Latin.
Script scriptOf(char32_t codePoint);

// The script of the character of valid UTF-8 at `i`, moving `i` past it. Inline for ASCII and
// for U+3000..U+9FFF (kana and the common ideographs), which are most of what documents hold.
Script nextScriptOfRest(std::string_view utf8, std::size_t& i);
inline Script nextScript(std::string_view utf8, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
        ++i;
        return lead == ' ' || lead == '\t' ? Script::Neutral : Script::Latin;
    }
    if (lead >= 0xE3 && lead <= 0xE9 && i + 3 <= utf8.size()) {
        i += 3;
        return Script::EastAsian;
    }
    return nextScriptOfRest(utf8, i);
}

// How many bytes from the start of `utf8` are characters of U+3000..U+9FFF, all EastAsian: a
// run of East Asian text is passed over at a test a character.
inline std::size_t commonEastAsianPrefix(std::string_view utf8) {
    std::size_t i = 0;
    while (utf8.size() - i >= 3 && static_cast<unsigned char>(utf8[i]) >= 0xE3 &&
           static_cast<unsigned char>(utf8[i]) <= 0xE9)
        i += 3;
    return i;
}

} // namespace dedid::text
