#pragma once
// Telling which legacy charset the bytes of a text file are in, for files that carry no
// byte-order mark and are not UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace dedid::text {

// The charset a maintained detector (uchardet) takes the bytes to be in, by the name iconv
// reads it with ("CP932" for Shift_JIS, "CP1252" for Latin-1 and Windows Western); nothing when
// it has no answer that iconv could read.
std::optional<std::string> guessCharset(std::string_view bytes);

// How much `utf8` reads like Japanese text: nothing when it holds a character that Japanese
// text would not (a control, a private-use character, a letter of a Western code page), else
// more for more kana and kanji. A wrong reading of Japanese bytes, or a Japanese reading of
// Western bytes, rarely gets past the first test and scores low when it does.
std::optional<int> japaneseScore(std::string_view utf8);

} // namespace dedid::text
