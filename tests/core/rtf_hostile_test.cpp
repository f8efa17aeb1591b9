// Broken and hostile RTF: the reader gives what can be read, in bounded time and memory.

#include "core/rtf/reader.h"
#include "core/rtf/tokenizer.h"
#include "core/rtf/writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace dedid::rtf {
namespace {

std::string describe(std::string_view input) {
    Tokenizer tokens(input);
    std::string out;
    for (Token t = tokens.next(); t.kind != TokenKind::End; t = tokens.next()) {
        switch (t.kind) {
        case TokenKind::GroupOpen:
            out += "{ ";
            break;
        case TokenKind::GroupClose:
            out += "} ";
            break;
        case TokenKind::ControlWord:
            out += "\\" + std::string(t.text);
            if (t.hasParameter)
                out += "=" + std::to_string(t.parameter);
            out += ' ';
            break;
        case TokenKind::ControlSymbol:
            out += "sym:" + std::string(t.text) + ' ';
            break;
        case TokenKind::HexByte:
            out += "hex:" + std::to_string(t.byte) + ' ';
            break;
        case TokenKind::Text:
            out += "'" + std::string(t.text) + "' ";
            break;
        case TokenKind::Binary:
            out += "bin:" + std::to_string(t.text.size()) + ' ';
            break;
        case TokenKind::End:
            break;
        }
    }
    return out;
}

TEST(RtfTokenizer, TokensOfWellAndBadlyFormedInput) {
    const struct {
        const char* input;
        const char* tokens;
    } cases[] = {
        {"{\\b1 x}", "{ \\b=1 'x' } "},
        {"\\fs-24x", "\\fs=-24 'x' "},
        {"\\li-x", "\\li '-x' "},
        {"a\r\nb", "'a' 'b' "},
        {"\\'8", "hex:8 "},
        {"\\'zz", "'zz' "},
        {"\\'aF\\'Fa\\'`0\\'G/\\':", "hex:175 hex:250 '`0' 'G/' ':' "},
        {"\\'", ""},
        {"\\", ""},
        {"\\~\\*\\\\", "sym:~ sym:* sym:\\ "},
        {"\\\n", "\\par "},
        {"\\bin3 {}\\x", "bin:3 'x' "},
        {"\\bin99 ab", "bin:2 "},
        {"\\bin0 x", "\\bin=0 'x' "},
        {"\\bin-4 x", "\\bin=-4 'x' "},
        // Numbers saturate at 32 bits however many digits they have.
        {"\\u99999999999999999999 ", "\\u=2147483647 "},
        {"\\u-99999999999999999999 ", "\\u=-2147483648 "},
        {"\\u2147483648 ", "\\u=2147483647 "},
        {"\\u-2147483648 ", "\\u=-2147483648 "},
        // Numbers with more input after them than their digits, read a block at a time: each
        // length, leading zeros, and bytes after them that are no digits however they add up.
        {"\\f0\\fs24\\li-1440\\u12393\\'3fabcdefgh",
         "\\f=0 \\fs=24 \\li=-1440 \\u=12393 hex:63 'abcdefgh' "},
        {"\\u1234567 abcdefgh", "\\u=1234567 'abcdefgh' "},
        {"\\u12345678 abcdefgh", "\\u=12345678 'abcdefgh' "},
        {"\\u000000000065 abcdefgh", "\\u=65 'abcdefgh' "},
        {"\\u2147483648abcdefgh", "\\u=2147483647 'abcdefgh' "},
        {"\\li12\xfa\xfa\xfa\xfa\xfa\xfa", "\\li=12 '\xfa\xfa\xfa\xfa\xfa\xfa' "},
        {"\\li12/:\x30\x39\x30\x39\x30\x39", "\\li=12 '/:090909' "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(describe(c.input), c.tokens);
    }
}

TEST(RtfTokenizer, SkipGroupJumpsOverBinaryDataAndEscapes) {
    Tokenizer tokens("\\bin2 }}\\} {x} } after");
    tokens.skipGroup();
    Token t = tokens.next();
    EXPECT_EQ(t.kind, TokenKind::Text);
    EXPECT_EQ(t.text, " after");
}

// What hostile input may make the reader build: nothing bigger than a small multiple of it.
std::size_t modelSize(const Document& doc) {
    std::size_t size = 0;
    forEachParagraph(doc.blocks, [&](const Paragraph& p) {
        size += 1 + p.tabStops.size();
        for (const Inline& item : p.content) {
            if (const auto* r = std::get_if<rtf::Run>(&item))
                size += r->text.size() + r->format.face.size();
            else if (const auto* picture = std::get_if<Picture>(&item))
                size += picture->data.size();
        }
    });
    return size;
}

TEST(RtfHostile, BrokenFilesGiveWhatCanBeRead) {
    const struct {
        std::string input;
        const char* text;
    } cases[] = {
        {"", ""},
        {"{", ""},
        {"}", ""},
        {"{\\rtf1", ""},
        {"{\\rtf1 abc", "abc"},
        {"{\\rtf1 a{\\b b{\\i c", "abc"},
        {"{\\rtf1 a}}}}}", "a"},
        {"}}}{\\rtf1 a}", "a"},
        {"{\\rtf1 a\\'", "a"},
        {"{\\rtf1 a\\'8", "a"}, // one hex digit is a byte, here a control character
        {"{\\rtf1\\ansicpg932 a\\'82", "a\uFFFD"},
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 a\\u", "a"},
        {"{\\rtf1 a\\u-", "a"}, // \u0, and its fallback skipped
        {"{\\rtf1 a\\u55357", "a\uFFFD"},
        {"{\\rtf1 a\\uc99999999 \\u20013 bcd}", "a中"},
        {"{\\rtf1 a\\u99999999999 b}", "a\uFFFD"},
        {"{\\rtf1 a\\u-99999999999 b}", "a\uFFFD"},
        {"{\\rtf1 a\\bin99999999999 bc}", "a"},
        {"{\\rtf1 a{\\pict\\pngblip\\bin999999 ab", "a"},
        {"{\\rtf1 a{\\pict\\pngblip 8950f}b}", "ab"},
        {"{\\rtf1 a{\\*}b}", "ab"},
        {"{\\rtf1 a\\*b}", "ab"},
        {"{\\rtf1 \\ansicpg-1\\fs-99999999999999 a\\f99999999999 b\\cf-5 c\\highlight99 d}",
         "abcd"},
        // A destination word where no group was opened for it does not swallow the document.
        {"{\\rtf1 a\\info b}", "ab"},
        {"{\\rtf1 a\\par}\\par b", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Document doc = read(c.input);
        EXPECT_EQ(plainText(doc), c.text);
    }
}

TEST(RtfHostile, ParametersOutOfRangeAreClamped) {
    Document doc = read("{\\rtf1 \\fs99999999999999999999\\li99999999999\\fi-99999999999 x\\par}");
    ASSERT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[0]).leftIndent, 2147483647);
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[0]).firstLineIndent, -2147483647 - 1);
    EXPECT_EQ(std::get<rtf::Run>(std::get<rtf::Paragraph>(doc.blocks[0]).content[0])
                  .format.sizeHalfPoints,
              3276);
}

// A negative character set is none, which the font's entry is written back with.
TEST(RtfHostile, ANegativeCharacterSetIsNone) {
    const Document doc = read("{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset-6 F;}}\\f0 x\\par}");
    ASSERT_EQ(doc.fonts.size(), 1u);
    EXPECT_EQ(doc.fonts[0].charset, -1);
    const std::string written = write(doc);
    EXPECT_EQ(read(written), withDefaults(doc)) << written;
}

// Past the depth limit groups hold no state of their own, so that their text is kept without
// the reader's memory growing with them; a destination there is left out.
TEST(RtfHostile, DeepNestingKeepsItsTextAndTheRest) {
    const std::size_t n = 200000;
    const std::string deep = std::string(n, '{') + "deep" + std::string(n, '}');
    EXPECT_EQ(plainText(read("{\\rtf1 a" + deep + "b}")), "adeepb");
    // Never closed.
    EXPECT_EQ(plainText(read("{\\rtf1 a" + std::string(n, '{') + "b")), "ab");
    EXPECT_EQ(plainText(read("{\\rtf1 a" + std::string(n, '{') +
                             "{\\*\\htmltag <b>}b{\\footnote f}c" + std::string(n, '}') + "d}")),
              "abcd");
    // Their formats end where the deepest group with a state of its own ends.
    const std::string limit(kMaxGroupDepth - 1, '{');
    const Document bold =
        read("{\\rtf1 " + limit + "{{\\b x}y}" + std::string(kMaxGroupDepth - 1, '}') + "z\\par}");
    ASSERT_EQ(bold.blocks.size(), 1u);
    const auto& content = std::get<rtf::Paragraph>(bold.blocks[0]).content;
    ASSERT_EQ(content.size(), 2u);
    EXPECT_EQ(std::get<rtf::Run>(content[0]).text, "xy");
    EXPECT_TRUE(std::get<rtf::Run>(content[0]).format.bold);
    EXPECT_EQ(std::get<rtf::Run>(content[1]).text, "z");
    EXPECT_FALSE(std::get<rtf::Run>(content[1]).format.bold);
    // Nesting just inside the limit is read.
    const std::size_t inside = kMaxGroupDepth - 1;
    EXPECT_EQ(plainText(read("{\\rtf1 a" + std::string(inside, '{') + "b" +
                             std::string(inside, '}') + "}")),
              "ab");
}

TEST(RtfHostile, ThousandsOfFonts) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl";
    for (int i = 0; i < 20000; ++i)
        rtf += "{\\f" + std::to_string(i * 7) + "\\fcharset" + std::to_string(i % 256) + " F" +
               std::to_string(i) + ";}";
    rtf += "}\\f139993 x\\f2147483647 y\\par}";
    Document doc = read(rtf);
    ASSERT_EQ(doc.blocks.size(), 1u);
    ASSERT_EQ(std::get<rtf::Paragraph>(doc.blocks[0]).content.size(), 2u);
    EXPECT_EQ(std::get<rtf::Run>(std::get<rtf::Paragraph>(doc.blocks[0]).content[0]).format.face,
              "F19999");
    EXPECT_EQ(std::get<rtf::Run>(std::get<rtf::Paragraph>(doc.blocks[0]).content[1]).format.face,
              "");
}

// A font numbered past what word processors take still names the face of its text, but is none
// of the table the document keeps, which the writer gives back without it.
TEST(RtfHostile, AFontNumberedPastWhatWordProcessorsTakeIsNoneOfTheTable) {
    const Document doc =
        read("{\\rtf1{\\fonttbl{\\f0 A;}{\\f32767 B;}{\\f105040}}{\\info}\\f0 x\\par}");
    ASSERT_EQ(doc.fonts.size(), 1u);
    EXPECT_EQ(doc.fonts[0].face, "A");
    const std::string written = write(doc);
    EXPECT_EQ(read(written), withDefaults(doc)) << written;
}

// Text in such a font is in its face, which the writer names by a font of the table: a document
// that keeps its table has the font there, numbered after its last, as reading the written
// document gives it.
TEST(RtfHostile, AFaceOfTheTextNumberedPastWhatWordProcessorsTakeJoinsTheTable) {
    const struct {
        const char* name;
        std::string rtf;
        std::vector<std::pair<int, std::string>> fonts; // the table kept: numbers and faces
    } cases[] = {
        {"its text",
         "{\\rtf1{\\fonttbl{\\f0 A;}{\\f40000 B;}}{\\*\\k x}\\f40000 t\\par}",
         {{0, "A"}, {1, "B"}}},
        {"East Asian text",
         "{\\rtf1{\\fonttbl{\\f0 A;}{\\f32767\\fcharset128 B;}}{\\info}\\dbch\\af32767 t\\par}",
         {{0, "A"}, {1, "B"}}},
        {"two, in the order of their numbers",
         "{\\rtf1{\\fonttbl{\\f0 A;}{\\f50000 B;}{\\f40000 C;}{\\f60000 D;}}{\\*\\k x}"
         "\\f50000 t\\f40000 u\\f0 v\\par}",
         {{0, "A"}, {1, "C"}, {2, "B"}}},
        {"an empty paragraph's mark",
         "{\\rtf1{\\fonttbl{\\f3 A;}{\\f40000 B;}}{\\*\\k x}\\f40000\\par}",
         {{3, "A"}, {4, "B"}}},
        {"a face the table has below",
         "{\\rtf1{\\fonttbl{\\f0 B;}{\\f40000 B;}}{\\*\\k x}\\f40000 t\\par}",
         {{0, "B"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        std::vector<std::pair<int, std::string>> fonts;
        for (const TableFont& f : doc.fonts)
            fonts.emplace_back(f.index, f.face);
        EXPECT_EQ(fonts, c.fonts);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A kept group in the text of such a font is kept without it, as the written table has no
// entry of that number for it to name.
TEST(RtfHostile, AKeptGroupInAFontNumberedPastWhatWordProcessorsTakeNamesNone) {
    const struct {
        const char* name;
        std::string rtf;
        std::string kept;
    } cases[] = {
        {"a header, cut off", "{\\fonttbl\\f999999999}{\\f999999999{\\headerr", "{\\headerr}"},
        {"a note, a size around it",
         "{\\rtf1{\\fonttbl{\\f0 A;}{\\f40000 B;}}\\f40000\\fs30 t{\\footnote n}\\par}",
         "{\\fs30{\\footnote n}}"},
        {"a font below the limit", "{\\rtf1{\\fonttbl{\\f7 A;}}\\f7 t{\\footnote n}\\par}",
         "{\\f7{\\footnote n}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        std::string kept;
        forEachParagraph(doc.blocks, [&](const Paragraph& p) {
            for (const Inline& item : p.content)
                if (const auto* k = std::get_if<KeptGroup>(&item))
                    kept += k->rtf;
        });
        EXPECT_EQ(kept, c.kept);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

TEST(RtfHostile, TabStopsAreBounded) {
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 5000; ++i)
        rtf += "\\tx" + std::to_string(i);
    rtf += std::string(2000, '{') + "x" + std::string(2000, '}') + "\\par}";
    Document doc = read(rtf);
    ASSERT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[0]).tabStops.size(), kMaxTabStops);
}

// Each override is a list of its own: a long level named by many overrides must not make a
// document many times the file's size.
TEST(RtfHostile, ListOverridesAreBounded) {
    std::string rtf = "{\\rtf1{\\*\\listtable{\\list";
    for (int level = 0; level < 9; ++level)
        rtf += "{\\listlevel\\levelnfc0{\\leveltext\\'ff\\'00" + std::string(254, 'x') + ";}}";
    rtf += "\\listid1}}{\\*\\listoverridetable";
    for (int i = 1; i <= 20000; ++i)
        rtf += "{\\listoverride\\listid1\\ls" + std::to_string(i) + "}";
    rtf += "}\\pard\\ls2047 first\\par\\pard\\ls2048 past{\\pntext 1.}\\par}";
    const Document doc = read(rtf);
    EXPECT_EQ(doc.lists.size(), 2047u);
    ASSERT_EQ(doc.blocks.size(), 2u);
    EXPECT_TRUE(std::get<rtf::Paragraph>(doc.blocks[0]).listItem);
    EXPECT_FALSE(std::get<rtf::Paragraph>(doc.blocks[1]).listItem);
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[0]).leftIndent, 0);
}

TEST(RtfHostile, RandomBytesNeverBreakTheReader) {
    std::mt19937 rng(7);
    // Bytes of every value, and bytes drawn from RTF's own alphabet, which reach far more of
    // the reader.
    const std::string alphabet = "{}\\\\\\'*0123456789-abfinpqrtuvx ;\r\n\x82\xa0";
    const char* words[] = {"\\rtf1",     "\\pict", "\\bin", "\\u",    "\\uc",  "\\f",  "\\fonttbl",
                           "\\colortbl", "\\*",    "\\par", "\\cell", "\\upr", "\\ud", "\\'"};
    for (int round = 0; round < 600; ++round) {
        std::string input = round % 2 ? "{\\rtf1 " : "";
        std::size_t length = rng() % 3000;
        for (std::size_t i = 0; i < length; ++i) {
            switch (round % 3) {
            case 0:
                input += static_cast<char>(rng() % 256);
                break;
            case 1:
                input += alphabet[rng() % alphabet.size()];
                break;
            default:
                if (rng() % 3 == 0)
                    input += words[rng() % std::size(words)];
                else
                    input += alphabet[rng() % alphabet.size()];
            }
        }
        Document doc = read(input);
        ASSERT_LE(modelSize(doc), input.size() * 4 + 16) << round;
    }
}

} // namespace
} // namespace dedid::rtf
