#include "core/rtf/reading/text_decoder.h"

#include "core/rtf/reading/glyphs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dedid::rtf::reading {
namespace {

constexpr int kUtf8CodePage = 65001;

// Whether every byte is ASCII and none a control character: eight bytes at a time, where a byte
// below 0x20 borrows into its high bit and a byte from 0x80 has it set.
bool printableAscii(std::string_view bytes) {
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    constexpr std::uint64_t spaces = 0x2020202020202020u;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen at a time where the processor can: taken as signed, a byte from 0x80 is below 0x20
    // too.
    const __m128i space = _mm_set1_epi8(0x20);
    for (; bytes.size() - i >= 16; i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        if (_mm_movemask_epi8(_mm_cmplt_epi8(sixteen, space)) != 0)
            return false;
    }
#endif
    for (; bytes.size() - i >= 8; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, bytes.data() + i, sizeof eight);
        if (((eight - spaces) | eight) & highBits)
            return false;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) < 0x20 ||
            static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

void TextDecoder::endSurrogate(std::string& out) {
    if (highSurrogate_) {
        // A high surrogate not followed by a low one is no character.
        text::appendUtf8(out, 0xFFFD);
        highSurrogate_ = 0;
    }
}

void TextDecoder::addBytes(std::string& out, std::string_view bytes, int codePage) {
    endSurrogate(out);
    if (!pendingBytes_.empty() && pendingCodePage_ != codePage)
        flushBytes(&out);
    // The common case: ASCII with nothing held. Control characters are not text.
    if (pendingBytes_.empty() && codePage > 0 && printableAscii(bytes)) {
        out.append(bytes);
        return;
    }
    pendingCodePage_ = codePage;
    pendingBytes_.append(bytes);
}

void TextDecoder::addOtherCodePoint(std::string& out, char32_t cp, int codePage) {
    if (cp >= 0xDC00 && cp <= 0xDFFF && highSurrogate_) {
        cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00);
        highSurrogate_ = 0;
    }
    endSurrogate(out);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        highSurrogate_ = cp;
        return;
    }
    if (cp < 0x20 && cp != '\t')
        return;
    if (isGlyphCodePoint(cp)) {
        if (codePage == kSymbolCodePage)
            cp = symbolGlyph(cp - 0xF000);
        else if (codePage == kWingdingsCodePage)
            cp = wingdingsGlyph(cp - 0xF000);
    }
    text::appendUtf8(out, cp);
}

void TextDecoder::flushPendingBytes(std::string* out) {
    if (out)
        decodeInto(*out, pendingBytes_, pendingCodePage_);
    pendingBytes_.clear();
}

void TextDecoder::flush(std::string* out) {
    flushBytes(out);
    if (out)
        endSurrogate(*out);
    highSurrogate_ = 0;
}

text::Converter& TextDecoder::converter(int codePage) {
    auto& converter = converters_[codePage];
    if (!converter) {
        auto charset = text::codePageCharset(codePage);
        converter =
            std::make_unique<text::Converter>("UTF-8", charset ? charset->c_str() : "CP1252");
    }
    return *converter;
}

void TextDecoder::decodeInto(std::string& out, std::string_view bytes, int codePage) {
    std::size_t start = out.size();
    if (codePage == kSymbolCodePage || codePage == kWingdingsCodePage) {
        for (char c : bytes) {
            auto b = static_cast<unsigned char>(c);
            text::appendUtf8(out, codePage == kSymbolCodePage ? symbolGlyph(b) : wingdingsGlyph(b));
        }
    } else if (codePage == kUtf8CodePage) {
        // iconv lets values past U+10FFFF through, which no later step could write.
        text::appendRepairedUtf8(out, bytes);
    } else if (bytes.size() == 1 && codePage != documentCodePage_ &&
               !converter(codePage).convert(bytes)) {
        // A lone byte that the font's double-byte code page has no character for: the writer
        // gave the font the wrong character set, and the document's code page is meant.
        converter(documentCodePage_).appendLenient(out, bytes);
    } else {
        converter(codePage).appendLenient(out, bytes);
    }
    // Control characters from \'hh are not text; keep tabs only.
    auto end =
        std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; });
    out.erase(end, out.end());
}

} // namespace dedid::rtf::reading
