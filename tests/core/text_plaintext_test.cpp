#include "core/files/files.h"
#include "core/text/codepage.h"
#include "core/text/plaintext.h"

#include <gtest/gtest.h>

#include <string>

namespace dedid::text {

void PrintTo(const TextFormat& f, std::ostream* os) {
    *os << encodingName(f) << (f.byteOrderMark ? " with BOM" : "") << ", line end "
        << static_cast<int>(f.lineEnd);
}

namespace {

const char* kText = "日本語のテキスト①ソ\nsecond line 𠮷\n";

TEST(TextFiles, EachEncodingDecodesAndEncodesBackToTheSameBytes) {
    const struct {
        const char* file;
        const char* text;
        TextFormat format;
    } cases[] = {
        {"utf8-lf.txt", kText, {Encoding::Utf8, false, LineEnd::Lf}},
        {"utf8-bom-crlf.txt", kText, {Encoding::Utf8, true, LineEnd::CrLf}},
        {"utf8-cr.txt", kText, {Encoding::Utf8, false, LineEnd::Cr}},
        {"utf16le-bom-crlf.txt", kText, {Encoding::Utf16LE, true, LineEnd::CrLf}},
        {"utf16be-bom-lf.txt", kText, {Encoding::Utf16BE, true, LineEnd::Lf}},
        {"cp932-crlf.txt",
         "日本語のテキスト①ソ\nｶﾀｶﾅ 表\n",
         {Encoding::Legacy, false, LineEnd::CrLf, "CP932"}},
        {"eucjp-lf.txt",
         "いろはにほへと　ちりぬるを\n漢字とカタカナ、ひらがなの文です。\n",
         {Encoding::Legacy, false, LineEnd::Lf, "EUC-JP"}},
        {"iso2022jp-crlf.txt",
         "吾輩は猫である。名前はまだ無い。\nどこで生れたかとんと見当がつかぬ。\n",
         {Encoding::Legacy, false, LineEnd::CrLf, "ISO-2022-JP"}},
        {"utf16le-crlf.txt", "テキスト ABC\n二行目\n", {Encoding::Utf16LE, false, LineEnd::CrLf}},
        {"utf16be-lf.txt", "テキスト ABC\n二行目\n", {Encoding::Utf16BE, false, LineEnd::Lf}},
        {"latin1-lf.txt",
         "Où est la bibliothèque ? Ça dépend, répondit-il.\n"
         "Die Straße führt über die Brücke nach Köln.\n",
         {Encoding::Legacy, false, LineEnd::Lf, "CP1252"}},
        {"cp1252-crlf.txt",
         "“Quotes” – and œuvre, €5\n",
         {Encoding::Legacy, false, LineEnd::CrLf, "CP1252"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const files::ReadResult file =
            files::readFile(std::string(DEDID_FIXTURES_DIR) + "/text/" + c.file,
                            files::kDocumentCap, files::Links::AsKernelWould);
        ASSERT_TRUE(file.status.ok());
        DecodedText decoded = decodeText(file.bytes);
        EXPECT_EQ(decoded.utf8, c.text);
        EXPECT_EQ(decoded.format, c.format);
        EXPECT_FALSE(decoded.lossy);
        EncodedText encoded = encodeText(decoded.utf8, decoded.format);
        EXPECT_EQ(encoded.bytes, file.bytes);
        EXPECT_FALSE(encoded.fellBackToUtf8);
        EXPECT_EQ(encoded.format, c.format);
    }
}

TEST(TextFiles, DecodingEdgeCases) {
    const TextFormat cp932{Encoding::Legacy, false, LineEnd::Lf, "CP932"};
    const TextFormat cp1252{Encoding::Legacy, false, LineEnd::Lf, "CP1252"};
    const struct {
        std::string bytes;
        std::string text;
        TextFormat format;
        bool lossy = false;
    } cases[] = {
        {"", "", {}},
        {"abc", "abc", {}},
        {"\xEF\xBB\xBF", "", {Encoding::Utf8, true, LineEnd::Lf}},
        // The first line end found is the one remembered; every kind becomes '\n'.
        {"a\r\nb\nc\rd", "a\nb\nc\nd", {Encoding::Utf8, false, LineEnd::CrLf}},
        {"a\nb\r\n", "a\nb\n", {Encoding::Utf8, false, LineEnd::Lf}},
        {"a\r\r\n", "a\n\n", {Encoding::Utf8, false, LineEnd::Cr}},
        // Not UTF-8, and short: Japanese wherever the bytes read as Japanese text.
        {"\x83\x5c", "ソ", cp932},
        {"\x93\xfa\x96\x7b", "日本", cp932},
        {"\xc6\xfc\xcb\xdc", "日本", {Encoding::Legacy, false, LineEnd::Lf, "EUC-JP"}},
        {"\xb6\xc0\xb6\xc5", "ｶﾀｶﾅ", cp932},
        {"\xa4\xa2\xad\xa1\xad\xea", "あ①㈱", {Encoding::Legacy, false, LineEnd::Lf, "EUC-JP-MS"}},
        // An overlong form is not UTF-8 (and is half-width katakana in CP932).
        {"\xC0\xAF", "ﾀｯ", cp932},
        {"a\x82", "a‚", cp1252},
        // Bytes that no encoding read without loss become U+FFFD, and the result says so.
        {"\xEF\xBB\xBF\x61\xFF", "a\uFFFD", {Encoding::Utf8, true, LineEnd::Lf}, true},
        // After a UTF-8 mark, a value past U+10FFFF is no character either.
        {"\xEF\xBB\xBF\x61\xF4\x90\x80\x80",
         "a\uFFFD\uFFFD\uFFFD\uFFFD",
         {Encoding::Utf8, true, LineEnd::Lf},
         true},
        {"\x1B$B$\"~~\x1B(B",
         "あ\uFFFD~",
         {Encoding::Legacy, false, LineEnd::Lf, "ISO-2022-JP-3"},
         true},
        // UTF-16: an odd last byte and a lone surrogate are no characters.
        {std::string("\xFF\xFE\x41\x00\x42", 5), "A\uFFFD", {Encoding::Utf16LE, true}, true},
        {std::string("\xFE\xFF\xD8\x3D\x00\x41", 6), "\uFFFDA", {Encoding::Utf16BE, true}, true},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "😀", {Encoding::Utf16LE, true}},
        // Without a mark, NUL bytes on one side make UTF-16; a NUL character does not.
        {std::string("a\0\n\0", 4), "a\n", {Encoding::Utf16LE, false}},
        {std::string("\0a\0\n", 4), "a\n", {Encoding::Utf16BE, false}},
        {std::string("a\0\0\0", 4), std::string("a\0\0\0", 4), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        DecodedText decoded = decodeText(c.bytes);
        EXPECT_EQ(decoded.utf8, c.text);
        EXPECT_EQ(decoded.format, c.format);
        EXPECT_EQ(decoded.lossy, c.lossy);
    }
}

// Short Western texts: whichever Western code page the detector names, never a Japanese
// reading, and the same bytes on saving.
TEST(TextFiles, WesternLettersAreNotTakenForJapanese) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        // CP932 would take these for a half-width katakana beside Latin letters, or for
        // characters of its private-use area.
        {"\xC9"
         "cole",
         "École"},
        {"K\xF6ln", "Köln"},
        {"\xFF\xFF\x41", "ÿÿA"},
        {"\xC0 la carte", "À la carte"},
        // Bytes CP1252 has no character for.
        {"caf\xE9 \x81", "café \u0081"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        DecodedText decoded = decodeText(c.bytes);
        EXPECT_EQ(decoded.utf8, c.text);
        EXPECT_EQ(decoded.format.encoding, Encoding::Legacy);
        EXPECT_FALSE(decoded.lossy);
        EXPECT_EQ(encodeText(decoded.utf8, decoded.format).bytes, c.bytes);
    }
}

// The detector sees a stretch of a long file, from its first byte that is not ASCII.
TEST(TextFiles, ALongAsciiHeadDoesNotHideTheEncoding) {
    const std::string russian = "Привет, как дела? Это русский текст.\n";
    const auto cp1251 = fromUtf8(russian, "CP1251");
    ASSERT_TRUE(cp1251);
    const std::string head(400 << 10, 'a');
    const DecodedText decoded = decodeText(head + "\n" + *cp1251 + *cp1251);
    EXPECT_EQ(decoded.format.charset, "WINDOWS-1251");
    EXPECT_EQ(decoded.utf8, head + "\n" + russian + russian);
}

// Chinese and Korean text, whose characters EUC-JP would read as kanji, stays in the charset
// the detector names.
TEST(TextFiles, ChineseAndKoreanAreNotTakenForJapanese) {
    const struct {
        const char* text;
        const char* charset;
        const char* named;
    } cases[] = {
        {"한국어 텍스트입니다. 오늘은 날씨가 좋습니다.\n", "EUC-KR", "UHC"},
        {"中文文本，你好世界。今天天气很好。\n", "GB18030", "GB18030"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset);
        const auto bytes = fromUtf8(c.text, c.charset);
        ASSERT_TRUE(bytes);
        const DecodedText decoded = decodeText(*bytes);
        EXPECT_EQ(decoded.utf8, c.text);
        EXPECT_EQ(decoded.format.charset, c.named);
    }
}

TEST(TextFiles, ANewDocumentIsSavedAsUtf8WithLf) {
    EXPECT_EQ(TextFormat{}, (TextFormat{Encoding::Utf8, false, LineEnd::Lf}));
    EncodedText e = encodeText("a\nb", TextFormat{});
    EXPECT_EQ(e.bytes, "a\nb");
    EXPECT_FALSE(e.fellBackToUtf8);
}

// Each byte that starts no valid sequence is saved as U+FFFD, among runs of ASCII and of
// East Asian characters that are checked many bytes at a time.
TEST(TextFiles, BytesThatAreNoUtf8AreSavedAsReplacementCharacters) {
    const std::string bad = "\xEF\xBF\xBD";
    const struct {
        std::string text;
        std::string saved;
    } cases[] = {
        {"abcdefgh\xFFijk", "abcdefgh" + bad + "ijk"},
        {"\xE3\x81\x82\xE9\xBE\xA0\xEF\xBF\xBD", "\xE3\x81\x82\xE9\xBE\xA0\xEF\xBF\xBD"},
        {"\xE0\x80\x80", bad + bad + bad}, // an overlong form
        {"\xE0\xA0\x80", "\xE0\xA0\x80"},  // U+0800
        {"\xED\xA0\x80"
         "abcdefgh",
         bad + bad + bad + "abcdefgh"},             // a surrogate
        {"\xED\x9F\xBF", "\xED\x9F\xBF"},           // U+D7FF
        {"abcdefg\xE3\x81", "abcdefg" + bad + bad}, // cut off
        {"\xE3\x41\x42", bad + "AB"},
        {"\xE3\x81\xC3\xA9", bad + bad + "\xC3\xA9"},
        {"\xF4\x90\x80\x80", bad + bad + bad + bad}, // past U+10FFFF
        {"\xF0\x9F\x98\x80\x80", "\xF0\x9F\x98\x80" + bad},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodeText(c.text, TextFormat{}).bytes, c.saved) << c.text;
}

TEST(TextFiles, CharactersCp932CannotHoldMakeTheFileUtf8) {
    const TextFormat cp932{Encoding::Legacy, false, LineEnd::CrLf, "CP932"};
    const struct {
        const char* text;
        bool fallsBack;
    } cases[] = {
        {"日本①ｱ\\~", false},
        {"café", true},
        {"😀", true},
        {"한국", true},
        // iconv would give CP932's look-alike for these; they would not read back as themselves.
        {"¥", true},
        {"‖", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EncodedText e = encodeText(std::string(c.text) + "\n", cp932);
        EXPECT_EQ(e.fellBackToUtf8, c.fallsBack);
        if (c.fallsBack) {
            EXPECT_EQ(e.bytes, std::string(c.text) + "\r\n");
            EXPECT_EQ(e.format, (TextFormat{Encoding::Utf8, false, LineEnd::CrLf}));
        }
        DecodedText back = decodeText(e.bytes);
        EXPECT_EQ(back.utf8, std::string(c.text) + "\n");
    }
}

// A file without a mark is known by its bytes alone: what a save writes must read back as the
// same text, or the save writes UTF-8 instead.
TEST(TextFiles, WhatASaveWritesReadsBackAsTheSameText) {
    const struct {
        const char* why;
        std::string text;
        TextFormat format;
        TextFormat written;
    } cases[] = {
        {"CP1252 bytes that read as CP932 katakana",
         "¶À¶Å",
         {Encoding::Legacy, false, LineEnd::Lf, "CP1252"},
         {Encoding::Utf8, false, LineEnd::Lf}},
        {"UTF-16 without a mark whose last ASCII character was deleted",
         "日本",
         {Encoding::Utf16LE, false, LineEnd::Lf},
         {Encoding::Utf8, false, LineEnd::Lf}},
        {"UTF-8 with NULs that would read as UTF-16",
         std::string("a\0b\0", 4),
         {Encoding::Utf8, false, LineEnd::Lf},
         {Encoding::Utf8, true, LineEnd::Lf}},
        {"EUC-JP holds no U+FFFD, and the UTF-8 instead has NULs",
         std::string("\uFFFD\uFFFDa\0b\0", 10),
         {Encoding::Legacy, false, LineEnd::Lf, "EUC-JP"},
         {Encoding::Utf8, true, LineEnd::Lf}},
        {"CP1252 that reads back as itself, whichever Western code page it is then taken for",
         "café",
         {Encoding::Legacy, false, LineEnd::Lf, "CP1252"},
         {Encoding::Legacy, false, LineEnd::Lf, "CP1252"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const EncodedText e = encodeText(c.text, c.format);
        EXPECT_EQ(e.format, c.written);
        EXPECT_EQ(e.fellBackToUtf8, c.written != c.format);
        EXPECT_EQ(decodeText(e.bytes).utf8, c.text);
    }
}

// A large text is written a piece at a time, wherever the pieces are cut: the opening and the
// pieces make the very bytes encodeText makes of the whole.
TEST(TextFiles, PiecesMakeWhatTheWholeTextMakes) {
    const std::string texts[] = {"", "\n", "a\nb", "\n\n日本\nx😀\n", "end\n"};
    for (LineEnd lineEnd : {LineEnd::Lf, LineEnd::CrLf, LineEnd::Cr}) {
        for (bool bom : {false, true}) {
            const TextFormat format{Encoding::Utf8, bom, lineEnd};
            for (const std::string& text : texts) {
                ASSERT_TRUE(encodesInPieces(format, false));
                const std::string whole = encodeText(text, format).bytes;
                // Cut at every byte that starts a character, the first cut empty.
                for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                    if (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                        continue;
                    SCOPED_TRACE(testing::Message() << text << " cut at " << cut << ", "
                                                    << static_cast<int>(lineEnd) << bom);
                    std::string pieces(encodedOpening(format));
                    appendEncodedPiece(pieces, std::string_view(text).substr(0, cut), lineEnd);
                    appendEncodedPiece(pieces, std::string_view(text).substr(cut), lineEnd);
                    EXPECT_EQ(pieces, whole);
                }
            }
        }
    }
    // Only UTF-8 is its text's own bytes, and a NUL or ESC asks for the whole text, which decides
    // on the mark.
    for (const TextFormat& other : {TextFormat{Encoding::Utf16LE, true, LineEnd::Lf},
                                    TextFormat{Encoding::Utf16BE, false, LineEnd::CrLf},
                                    TextFormat{Encoding::Legacy, false, LineEnd::CrLf, "CP932"}})
        EXPECT_FALSE(encodesInPieces(other, false));
    EXPECT_FALSE(encodesInPieces(TextFormat{}, true));
}

TEST(TextFiles, UnicodeEncodingsHoldEverything) {
    for (Encoding enc : {Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE}) {
        for (bool bom : {false, true}) {
            const TextFormat f{enc, bom, LineEnd::Lf};
            EncodedText e = encodeText("é😀中\n", f);
            EXPECT_FALSE(e.fellBackToUtf8);
            EXPECT_EQ(e.format, f);
        }
    }
    EXPECT_EQ(encodeText("A😀", {Encoding::Utf16BE, false, LineEnd::Lf}).bytes,
              std::string("\x00\x41\xD8\x3D\xDE\x00", 6));
}

TEST(TextCodePages, NamesOfTheCodePagesDocumentsUse) {
    const struct {
        int codePage;
        const char* charset;
    } cases[] = {
        {932, "CP932"},   {1252, "CP1252"},        {949, "CP949"},    {10000, "MACINTOSH"},
        {10001, "CP932"}, {10007, "MAC-CYRILLIC"}, {20932, "EUC-JP"}, {28592, "ISO-8859-2"},
        {65001, "UTF-8"}, {1361, "CP1361"},        {437, "CP437"},    {874, "CP874"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(codePageCharset(c.codePage), c.charset);
    }
    for (int unknown : {0, -1, 99999, 10005}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(codePageCharset(unknown), std::nullopt);
    }
}

TEST(TextCodePages, ConverterIsLenientOnlyWhenAskedTo) {
    Converter cp932("UTF-8", "CP932");
    ASSERT_TRUE(cp932.valid());
    EXPECT_EQ(cp932.convert("\x87\x40\x87\x8a"), "①㈱");
    EXPECT_EQ(cp932.convert("\x82"), std::nullopt);
    std::string out = "x";
    cp932.appendLenient(out, "\x82\xa0\x82\x20\x83\x5c\xff");
    EXPECT_EQ(out, "xあ\uFFFD ソ\uFFFD");
    // The converter is usable again after a failure.
    EXPECT_EQ(cp932.convert("\x82\xa0"), "あ");
    EXPECT_FALSE(Converter("UTF-8", "NO-SUCH-CHARSET").valid());
    std::string big;
    cp932.appendLenient(big, std::string(100000, '\xa6'));
    EXPECT_EQ(big.size(), 300000u);
}

TEST(TextCodePages, Utf8OfCodePoints) {
    const struct {
        char32_t cp;
        const char* utf8;
    } cases[] = {{0x41, "A"},     {0xE9, "é"},        {0x65E5, "日"},
                 {0x20BB7, "𠮷"}, {0xD800, "\uFFFD"}, {0x110000, "\uFFFD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.cp));
        std::string out;
        appendUtf8(out, c.cp);
        EXPECT_EQ(out, c.utf8);
    }
}

} // namespace
} // namespace dedid::text
