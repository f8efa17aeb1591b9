#pragma once
// Document text from its three spellings in RTF: bytes in a code page (plain or as \'hh), \uN
// (whose fallback the tokenizer skips), and symbol-font glyphs, decoded into UTF-8.

#include "core/text/codepage.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dedid::rtf::reading {

// Code pages of their own for the symbol fonts whose glyphs are read as characters.
inline constexpr int kSymbolCodePage = -2;
inline constexpr int kWingdingsCodePage = -3;

class TextDecoder {
public:
    int documentCodePage() const { return documentCodePage_; }
    void setDocumentCodePage(int codePage) { documentCodePage_ = codePage; }

    // Bytes in `codePage` are held until something that is not a byte comes, so that a
    // double-byte character split over two \'hh decodes whole.
    void addBytes(std::string& out, std::string_view bytes, int codePage);
    // `codePage` matters only for the code points of symbol-font glyphs.
    void addCodePoint(std::string& out, char32_t codePoint, int codePage) {
        // Most characters are plain, and no half of a pair is waiting for them.
        if (!highSurrogate_ && isPlainCodePoint(codePoint))
            text::appendUtf8(out, codePoint);
        else
            addOtherCodePoint(out, codePoint, codePage);
    }
    // A character that is none of a surrogate, a control or a glyph, which after no high
    // surrogate goes into the text as it is.
    static constexpr bool isPlainCodePoint(char32_t cp) { return cp >= 0x20 && cp < 0xD800; }
    // Word writes symbol-font glyphs as U+F020..U+F0FF.
    static constexpr bool isGlyphCodePoint(char32_t cp) { return cp >= 0xF020 && cp <= 0xF0FF; }

    // Decodes the bytes held into `out`, or drops them when `out` is null.
    void flushBytes(std::string* out) {
        if (!pendingBytes_.empty())
            flushPendingBytes(out);
    }
    // Also ends a high surrogate that no low one followed.
    void flush(std::string* out);
    void dropSurrogate() { highSurrogate_ = 0; }
    // Whether no byte and no half of a pair is held.
    bool holdsNothing() const { return pendingBytes_.empty() && !highSurrogate_; }

private:
    void addOtherCodePoint(std::string& out, char32_t codePoint, int codePage);
    void flushPendingBytes(std::string* out);
    void endSurrogate(std::string& out);
    void decodeInto(std::string& out, std::string_view bytes, int codePage);
    text::Converter& converter(int codePage);

    int documentCodePage_ = 1252;
    std::string pendingBytes_;
    int pendingCodePage_ = 0;
    char32_t highSurrogate_ = 0;
    std::unordered_map<int, std::unique_ptr<text::Converter>> converters_;
};

} // namespace dedid::rtf::reading
