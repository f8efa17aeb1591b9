#pragma once
// Document text from its three spellings in RTF: bytes in a code page (plain or as \'hh), \uN
// with its fallback, and symbol-font glyphs, decoded into UTF-8.

#include "core/rtf/tokenizer.h"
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
    void addCodePoint(std::string& out, char32_t codePoint, int codePage);
    // Word writes symbol-font glyphs as U+F020..U+F0FF.
    static constexpr bool isGlyphCodePoint(char32_t cp) { return cp >= 0xF020 && cp <= 0xF0FF; }

    // Decodes the bytes held into `out`, or drops them when `out` is null.
    void flushBytes(std::string* out);
    // Also ends a high surrogate that no low one followed.
    void flush(std::string* out);
    void dropSurrogate() { highSurrogate_ = 0; }

    // The fallback of a \uN: the next `count` bytes, \'hh, control words or binary runs.
    void startFallback(int count) { fallbackLeft_ = count; }
    void endFallback() { fallbackLeft_ = 0; }
    // Takes what the fallback still covers off the token; true when nothing of it is left.
    bool skipFallback(Token& token) { return fallbackLeft_ > 0 && skipFallbackPart(token); }

private:
    bool skipFallbackPart(Token& token);
    void endSurrogate(std::string& out);
    void decodeInto(std::string& out, std::string_view bytes, int codePage);
    text::Converter& converter(int codePage);

    int documentCodePage_ = 1252;
    std::string pendingBytes_;
    int pendingCodePage_ = 0;
    char32_t highSurrogate_ = 0;
    int fallbackLeft_ = 0;
    std::unordered_map<int, std::unique_ptr<text::Converter>> converters_;
};

} // namespace dedid::rtf::reading
