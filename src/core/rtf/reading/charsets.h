#pragma once
// The Windows character sets of \fcharset and the code pages that hold them.

namespace dedid::rtf::reading {

// The character set of the symbol fonts: glyph numbers, not characters of any code page.
inline constexpr int kSymbolCharset = 2;

// The code page of a character set; 0 for one the table does not know, and for 1 (default),
// which means the document's code page.
int charsetCodePage(int charset);

bool isMacCodePage(int codePage);

// Cocoa numbers the Mac character sets by script, so that some numbers mean another script in
// Word (79 is traditional Chinese there, Korean for Word).
bool isMacScriptCharset(int charset);

} // namespace dedid::rtf::reading
