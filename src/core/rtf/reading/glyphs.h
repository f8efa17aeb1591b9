#pragma once
// Symbol fonts (\fcharset2) give glyph numbers, not characters of any code page. The two fonts
// whose glyphs documents use most, for Greek letters, maths and list bullets, are read as the
// characters they show.

namespace dedid::rtf::reading {

// The character a glyph of the Symbol font shows; U+FFFD where it shows none. Word also
// writes these glyphs as U+F020..U+F0FF.
char32_t symbolGlyph(unsigned byte);

// The character a Wingdings glyph shows, for the glyphs that Word offers as list bullets;
// U+FFFD for the others.
char32_t wingdingsGlyph(unsigned byte);

} // namespace dedid::rtf::reading
