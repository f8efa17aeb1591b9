#pragma once
// Which kind of script a character belongs to, as word processors decide which of a run's two
// formats (the regular one and the East Asian one) it takes.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
    // Five characters a step: the leading bytes at 0, 3, 6, 9 and 12 of sixteen, each from
    // 0xE3 to 0xE9.
    const __m128i first = _mm_set1_epi8(static_cast<char>(0xE3));
    const __m128i span = _mm_set1_epi8(0xE9 - 0xE3);
    while (utf8.size() - i >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf8.data() + i));
        const __m128i fromFirst = _mm_sub_epi8(bytes, first);
        const __m128i inRange = _mm_cmpeq_epi8(_mm_min_epu8(fromFirst, span), fromFirst);
        constexpr int leads = 1 << 0 | 1 << 3 | 1 << 6 | 1 << 9 | 1 << 12;
        if ((_mm_movemask_epi8(inRange) & leads) != leads)
            break;
        i += 15;
    }
#endif
    while (utf8.size() - i >= 3 && static_cast<unsigned char>(utf8[i]) >= 0xE3 &&
           static_cast<unsigned char>(utf8[i]) <= 0xE9)
        i += 3;
    return i;
}

} // namespace dedid::text
