/*
 * Turns the character set number a font carries into the code page its text is read in. The
 * readable rows are spread at compile time into an array of 256 entries, so a lookup is one range
 * check and one index. The two range tests for Mac numbers are used together by
 * FontTable::codePage(), where a Mac document's own code page wins over the table.
 */
#include "core/rtf/reading/charsets.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace dedid::rtf::reading {
namespace {

struct Charset {
    int number;
    int codePage;
    std::string_view name;
};

constexpr Charset kCharsets[] = {
    {0, 1252, "ANSI (Western European)"},
    {77, 10000, "Mac Roman"},
    {78, 10001, "Mac Japanese"},
    {79, 10003, "Mac Korean"},
    {80, 10008, "Mac Simplified Chinese"},
    {81, 10002, "Mac Traditional Chinese"},
    {83, 10005, "Mac Hebrew"},
    {84, 10004, "Mac Arabic"},
    {85, 10006, "Mac Greek"},
    {86, 10081, "Mac Turkish"},
    {87, 10021, "Mac Thai"},
    {88, 10029, "Mac Central European"},
    {89, 10007, "Mac Cyrillic"},
    {128, 932, "Shift JIS (Japanese)"},
    {129, 949, "Hangul (Korean)"},
    {130, 1361, "Johab (Korean)"},
    {134, 936, "GB2312 (Simplified Chinese)"},
    {136, 950, "Big5 (Traditional Chinese)"},
    {161, 1253, "Greek"},
    {162, 1254, "Turkish"},
    {163, 1258, "Vietnamese"},
    {177, 1255, "Hebrew"},
    {178, 1256, "Arabic"},
    {186, 1257, "Baltic"},
    {204, 1251, "Cyrillic"},
    {222, 874, "Thai"},
    {238, 1250, "Central European"},
    {254, 437, "PC 437 (DOS United States)"},
    {255, 850, "OEM (DOS Western European)"},
};

// Looked up for every piece of text, so by index rather than by search.
constexpr std::array<std::uint16_t, 256> kCodePageByCharset = [] {
    // Starts as all zeros, so a number with no row, such as 2, gives 0 without needing an entry.
    std::array<std::uint16_t, 256> table{};
    for (const Charset& c : kCharsets)
        table[static_cast<std::size_t>(c.number)] = static_cast<std::uint16_t>(c.codePage);
    return table;
}();

} // namespace

int charsetCodePage(int charset) {
    // Checked before the cast: a font that states no character set holds -1, which as an unsigned
    // index would be far past the end.
    if (charset < 0 || charset >= static_cast<int>(kCodePageByCharset.size()))
        return 0;
    return kCodePageByCharset[static_cast<std::size_t>(charset)];
}

bool isMacCodePage(int codePage) {
    return codePage >= 10000 && codePage < 10100;
}

// Both ends are exclusive, so 78 to 89 pass. 77, Mac Roman, does not, and keeps code page 10000
// from the table.
bool isMacScriptCharset(int charset) {
    return charset > 77 && charset < 90;
}

} // namespace dedid::rtf::reading
