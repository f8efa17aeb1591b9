#include "core/files/files.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace dedid::rtf {
namespace {

// A document with the font and colour tables that the snippets below refer to.
Document readBody(const std::string& body) {
    return read("{\\rtf1\\ansi\\ansicpg932\\deff0"
                "{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}"
                "{\\f1\\fswiss\\fcharset0 Arial;}}"
                "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n" +
                body + "}");
}

std::vector<rtf::Run> runs(const Document& doc) {
    std::vector<rtf::Run> out;
    forEachParagraph(doc.blocks, [&](const Paragraph& p) {
        for (const Inline& item : p.content)
            if (const auto* r = std::get_if<rtf::Run>(&item))
                out.push_back(*r);
    });
    return out;
}

TEST(RtfJapanese, EveryEncodingOfJapaneseDecodes) {
    const struct {
        const char* file;
        const char* text;
    } cases[] = {
        {"ja-shift-jis-pairs.rtf", "日本語の文"},
        // Trail bytes that are \ { } in ASCII: as \'hh, and as the escaped ASCII character.
        {"ja-trail-bytes.rtf", "ソボマ表"},
        {"ja-trail-bytes-literal.rtf", "ソボマァ"},
        // The font's character set wins over the document's code page, and \cpg over both.
        {"ja-font-charset-in-1252.rtf", "こんにちは café"},
        {"ja-cpg.rtf", "日本"},
        {"ja-uc1.rtf", "日本"},
        {"ja-uc2.rtf", "日本"},
        {"ja-uc0.rtf", "日本"},
        {"ja-negative-u.rtf", "鬱Ａ"},
        {"ja-surrogate-pair.rtf", "𠮷野家"},
        {"ja-dbch-hich-loch.rtf", "あabcい"},
        {"ja-mac-10001.rtf", "あソ"},
        {"ja-nec-extension.rtf", "①㈱ⅰ纊"},
        {"ja-half-width-kana.rtf", "ｱｲｳﾞ"},
        {"ja-upr.rtf", "日本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const files::ReadResult file =
            files::readFile(std::string(DEDID_FIXTURES_DIR) + "/rtf/" + c.file, files::kDocumentCap,
                            files::Links::AsKernelWould);
        ASSERT_TRUE(file.status.ok());
        EXPECT_EQ(plainText(read(file.bytes)), c.text);
    }
}

TEST(RtfJapanese, FontNamesDecodeByTheirOwnCharacterSet) {
    auto r = runs(readBody("\\f0 x\\f1 y\\par"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].format.face, "ＭＳ 明朝");
    EXPECT_EQ(r[1].format.face, "Arial");
}

TEST(RtfJapanese, AssociatedFontWordsGiveTheFormatOfEastAsianText) {
    const std::string mincho = "ＭＳ 明朝";
    struct Expected {
        std::string text, face;
        int size; // in half points
        bool bold;
    };
    const struct {
        const char* name;
        const char* body;
        std::vector<Expected> runs;
    } cases[] = {
        {"as LibreOffice writes them",
         "{\\rtlch\\af1\\afs20 \\ltrch\\hich\\af1\\loch\\fs24\\f1\\dbch\\afs32\\ab\\af0\\dbch "
         "\\u26085\\'3f\\u26412\\'3f x}",
         {{.text = "日本 ", .face = mincho, .size = 32, .bold = true},
          {.text = "x", .face = "Arial", .size = 24, .bold = false}}},
        {"as Word writes them",
         "\\fs21\\loch\\af1\\hich\\af1\\dbch\\f0 \\'82\\'a0\\loch\\f1 a",
         {{.text = "あ", .face = mincho, .size = 21, .bold = false},
          {.text = "a", .face = "Arial", .size = 21, .bold = false}}},
        {"the complex-script words leave it alone",
         "\\f1\\fs24\\rtlch\\ab\\af0\\afs40\\ltrch \\u26085\\'3fa",
         {{.text = "日a", .face = "Arial", .size = 24, .bold = false}}},
        {"plain ends them",
         "\\f1\\dbch\\af0\\ab\\plain\\f1 \\u26085\\'3f",
         {{.text = "日", .face = "Arial", .size = 24, .bold = false}}},
        {"each stretch of a run in its script's format",
         "{\\dbch\\afs32 \\u26085\\'3f\\u65313\\'3fa \\u26412\\'3f}",
         {{.text = "日Ａ", .face = mincho, .size = 32, .bold = false},
          {.text = "a ", .face = mincho, .size = 24, .bold = false},
          {.text = "本", .face = mincho, .size = 32, .bold = false}}},
        {"its bytes decode in its font's code page",
         "\\f1\\dbch\\af0 \\'82\\'a0",
         {{.text = "あ", .face = mincho, .size = 24, .bold = false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<rtf::Run> got = runs(readBody(std::string(c.body) + "\\par"));
        EXPECT_EQ(got.size(), c.runs.size());
        for (std::size_t i = 0; i < std::min(got.size(), c.runs.size()); ++i) {
            const Expected& want = c.runs[i];
            SCOPED_TRACE(want.text);
            EXPECT_EQ(got[i].text, want.text);
            EXPECT_EQ(got[i].format.face, want.face);
            EXPECT_EQ(got[i].format.sizeHalfPoints.value_or(0), want.size);
            EXPECT_EQ(got[i].format.bold, want.bold);
        }
    }
}

// East Asian text is passed over several characters at a time: the stretch ends where other
// text begins, whatever its length and whatever East Asian character comes last.
TEST(RtfJapanese, AStretchOfEastAsianTextOfAnyLengthEndsWhereOtherTextBegins) {
    for (const char* last : {"", "\\u65313\\'3f"}) { // nothing, or a full-width Ａ
        for (int n = 0; n <= 40; ++n) {
            std::string body = "{\\dbch\\afs32 ";
            std::string eastAsian;
            for (int i = 0; i < n; ++i) {
                body += "\\u26085\\'3f";
                eastAsian += "日";
            }
            body += last;
            eastAsian += *last ? "Ａ" : "";
            SCOPED_TRACE(body);
            const std::vector<rtf::Run> got = runs(readBody(body + "a}\\par"));
            const std::size_t stretches = eastAsian.empty() ? 1 : 2;
            ASSERT_EQ(got.size(), stretches);
            if (stretches == 2) {
                EXPECT_EQ(got[0].text, eastAsian);
                EXPECT_EQ(got[0].format.sizeHalfPoints, 32);
            }
            EXPECT_EQ(got.back().text, "a");
            EXPECT_EQ(got.back().format.sizeHalfPoints, 24);
        }
    }
}

TEST(RtfCodePages, BytesDecodeByTheDocumentCodePage) {
    const struct {
        const char* header;
        const char* bytes;
        const char* text;
    } cases[] = {
        {"\\ansi", "caf\\'e9 \\'93x\\'94", "café “x”"},
        {"\\ansi\\ansicpg1250", "\\'b3\\'f3d\\'9f", "łódź"},
        {"\\ansi\\ansicpg1251", "\\'c6\\'e8\\'e7\\'ed\\'fc", "Жизнь"},
        {"\\ansi\\ansicpg1253", "\\'c1\\'e8\\'DE\\'ed\\'e1", "Αθήνα"},
        {"\\ansi\\ansicpg1255", "\\'f9\\'ec\\'e5\\'ed", "שלום"},
        {"\\ansi\\ansicpg874", "\\'ca\\'c7\\'d1\\'ca\\'b4\\'d5", "สวัสดี"},
        {"\\ansi\\ansicpg949", "\\'c7\\'d1\\'b1\\'db", "한글"},
        {"\\ansi\\ansicpg936", "\\'d6\\'d0\\'ce\\'c4", "中文"},
        {"\\ansi\\ansicpg950", "\\'a4\\'a4\\'a4\\'e5", "中文"},
        {"\\mac", "caf\\'8e", "café"},
        {"\\pc", "caf\\'82", "café"},
        {"\\ansi\\ansicpg65001", "caf\\'c3\\'a9", "café"},
        // Bytes that are no UTF-8 are no characters: a value past U+10FFFF, an encoded
        // surrogate, a cut sequence.
        {"\\ansi\\ansicpg65001", "a\\'f4\\'90\\'80\\'80b\\'ed\\'a0\\'80c\\'e3\\'81",
         "a\uFFFD\uFFFD\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFDc\uFFFD\uFFFD"},
        // A code page iconv does not know leaves the document in 1252.
        {"\\ansi\\ansicpg99999", "caf\\'e9", "café"},
    };
    for (const auto& c : cases) {
        const std::string rtf = std::string("{\\rtf1") + c.header + " " + c.bytes + "\\par}";
        SCOPED_TRACE(rtf);
        EXPECT_EQ(plainText(read(rtf)), c.text);
    }
}

// Text is taken eight bytes at a time where it is plain ASCII: a byte that is not, at any place
// of a long text, is still decoded or left out.
TEST(RtfCodePages, ABytePastAsciiOrAControlAnywhereInALongText) {
    const struct {
        char byte;
        const char* text;
    } bytes[] = {{'\xe9', "é"}, {'\x01', ""}, {'\x1f', ""}, {'\t', "\t"}, {'\x7f', "\x7f"}};
    const std::string plain = "abcdefghijklmnopq";
    for (const auto& b : bytes)
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            SCOPED_TRACE(testing::Message() << int(b.byte) << " at " << at);
            const std::string text = plain.substr(0, at) + b.byte + plain.substr(at);
            EXPECT_EQ(plainText(read("{\\rtf1\\ansi " + text + "\\par}")),
                      plain.substr(0, at) + b.text + plain.substr(at));
        }
}

TEST(RtfCodePages, BytesNoCharacterOfTheFontCodePageFallBackToTheDocument) {
    // LibreOffice gives list-bullet fonts \fcharset128 while writing 1252 bytes in them.
    Document doc = read("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f3\\fnil\\fcharset128 OpenSymbol;}}"
                        "{\\f3 \\'96}\\tab x\\par}");
    EXPECT_EQ(plainText(doc), "–\tx");
}

TEST(RtfCodePages, SymbolFontsGiveTheCharactersTheyShow) {
    Document doc = read("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset2 Symbol;}"
                        "{\\f1\\fnil\\fcharset2 Wingdings;}}"
                        "{\\f0 a\\'b7\\'bc}{\\f1 \\'a7}{\\f0\\u-3913?}\\par}");
    EXPECT_EQ(plainText(doc), "α•…▪•");
}

TEST(RtfReader, CharacterFormats) {
    auto format = [](auto set) {
        CharFormat f;
        f.face = "ＭＳ 明朝";  // the \deff0 font
        f.sizeHalfPoints = 24; // RTF's own, where no \fs says
        set(f);
        return f;
    };
    const struct {
        const char* body;
        CharFormat expected;
    } cases[] = {
        {"\\b x", format([](CharFormat& f) { f.bold = true; })},
        {"\\b\\b0 x", format([](CharFormat&) {})},
        {"\\i x", format([](CharFormat& f) { f.italic = true; })},
        {"\\ul x", format([](CharFormat& f) { f.underline = true; })},
        {"\\uldb x", format([](CharFormat& f) { f.underline = true; })},
        {"\\ulwave x", format([](CharFormat& f) { f.underline = true; })},
        {"\\ulthdashdd x", format([](CharFormat& f) { f.underline = true; })},
        {"\\ul\\ulnone x", format([](CharFormat&) {})},
        {"\\strike x", format([](CharFormat& f) { f.strikeOut = true; })},
        {"\\striked1 x", format([](CharFormat& f) { f.strikeOut = true; })},
        {"\\fs36 x", format([](CharFormat& f) { f.sizeHalfPoints = 36; })},
        {"\\f1 x", format([](CharFormat& f) { f.face = "Arial"; })},
        {"\\cf1 x", format([](CharFormat& f) {
             f.color = Rgb{255, 0, 0};
         })},
        // Entry 0 is "auto": no colour of its own.
        {"\\cf0 x", format([](CharFormat&) {})},
        {"\\highlight2 x", format([](CharFormat& f) {
             f.background = Rgb{0, 0, 255};
         })},
        {"\\cb1 x", format([](CharFormat& f) {
             f.background = Rgb{255, 0, 0};
         })},
        {"\\chcbpat2 x", format([](CharFormat& f) {
             f.background = Rgb{0, 0, 255};
         })},
        {"\\cf7 x", format([](CharFormat&) {})},
        {"\\super x", format([](CharFormat& f) { f.vertical = VerticalAlignment::Superscript; })},
        {"\\sub x", format([](CharFormat& f) { f.vertical = VerticalAlignment::Subscript; })},
        {"\\super\\nosupersub x", format([](CharFormat&) {})},
        {"\\up6 x", format([](CharFormat& f) { f.vertical = VerticalAlignment::Superscript; })},
        {"\\dn6 x", format([](CharFormat& f) { f.vertical = VerticalAlignment::Subscript; })},
        {"\\b\\i\\f1\\fs20\\plain x", format([](CharFormat&) {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto r = runs(readBody(std::string("{") + c.body + "}\\par"));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].format, c.expected);
    }
}

TEST(RtfReader, GroupsRestoreTheFormatAroundThem) {
    auto r = runs(readBody("a{\\b b{\\i c}d}e\\par"));
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].text, "a");
    EXPECT_FALSE(r[0].format.bold);
    EXPECT_TRUE(r[2].format.bold && r[2].format.italic);
    EXPECT_TRUE(r[3].format.bold && !r[3].format.italic);
    EXPECT_EQ(r[4].text, "e");
    EXPECT_FALSE(r[4].format.bold);
}

TEST(RtfReader, ParagraphFormats) {
    Document doc = readBody("\\pard\\qc\\li720\\ri360\\fi-240\\sb120\\sa60\\tx1440\\tqr\\tx5000"
                            "\\tqc\\tx3000\\tqdec\\tx4000\\tb\\tx6000 a\\par "
                            "b\\par\\pard\\qj c\\par\\pard\\qr d\\par\\pard\\qd e\\par");
    ASSERT_EQ(doc.blocks.size(), 5u);
    const Paragraph& p = std::get<rtf::Paragraph>(doc.blocks[0]);
    EXPECT_EQ(p.alignment, Alignment::Center);
    EXPECT_EQ(p.leftIndent, 720);
    EXPECT_EQ(p.rightIndent, 360);
    EXPECT_EQ(p.firstLineIndent, -240);
    EXPECT_EQ(p.spaceBefore, 120);
    EXPECT_EQ(p.spaceAfter, 60);
    const std::vector<TabStop> tabs = {{1440, TabKind::Left},
                                       {3000, TabKind::Center},
                                       {4000, TabKind::Decimal},
                                       {5000, TabKind::Right},
                                       {6000, TabKind::Left}};
    EXPECT_EQ(p.tabStops, tabs);
    // Paragraph formats last until \pard.
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[1]).alignment, Alignment::Center);
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[1]).tabStops, tabs);
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[2]).alignment, Alignment::Justify);
    EXPECT_TRUE(std::get<rtf::Paragraph>(doc.blocks[2]).tabStops.empty());
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[3]).alignment, Alignment::Right);
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[4]).alignment, Alignment::Justify);
}

// A group that formats a paragraph and holds its text may close before the paragraph's mark:
// the paragraph keeps that format, and the paragraphs after it take the one outside again.
TEST(RtfReader, AGroupThatHeldAParagraphsTextFormatsItToItsMark) {
    const struct {
        const char* body;
        const char* paragraphs; // text, alignment and left indent of each
    } cases[] = {
        {"\\pard{\\qc a}\\par b\\par", "a C0|b L0"},
        {"\\pard{\\qc a} b\\par c\\par", "a b C0|c L0"},
        {"\\pard{\\qc a}{\\qr b}\\par", "ab R0"},
        // Words after the group go on for the paragraphs after it, as words do.
        {"\\pard{\\qc\\li720 a}\\qr\\par b\\par", "a R720|b R0"},
        {"\\pard{\\qc a}\\pard\\par b\\par", "a L0|b L0"},
        {"\\pard{\\li720 a\\par b}\\par c\\par", "a L720|b L720|c L0"},
        {"\\pard{{\\li720 a}}\\par b\\par", "a L720|b L0"},
        // A group without text formats nothing after it.
        {"\\pard{{\\qc}a}\\par", "a L0"},
        {"\\pard a{\\qc\\par}b\\par", "a C0|b L0"},
        {"\\pard\\li360 a\\par{\\pard\\qc b}\\par c\\par", "a L360|b C0|c L360"},
        {"\\pard{\\qc a}", "a C0"},
        {"\\trowd\\cellx2000\\pard\\intbl{\\qr a}\\cell\\row\\pard b\\par", "a R0|b L0"},
        // A field kept whole keeps its words, which format nothing outside it; a link's
        // result is text of the paragraph.
        {"\\pard a{\\field\\qc\\li720 b}\\par", "a L0"},
        {"\\pard a{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt\\qc b}}\\par", "ab C0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const Document doc = readBody(c.body);
        std::string got;
        forEachParagraph(doc.blocks, [&](const Paragraph& p) {
            if (!got.empty())
                got += '|';
            for (const Inline& item : p.content)
                if (const auto* r = std::get_if<rtf::Run>(&item))
                    got += r->text;
            got += p.alignment == Alignment::Center  ? " C"
                   : p.alignment == Alignment::Right ? " R"
                                                     : " L";
            got += std::to_string(p.leftIndent);
        });
        EXPECT_EQ(got, c.paragraphs);
    }
}

TEST(RtfReader, LineHeightsSpacingAndPageBreaks) {
    using Height = std::optional<LineHeight>;
    const struct {
        const char* body;
        Height height;
        int spaceBefore;
        int spaceAfter;
        bool pageBreakBefore;
    } cases[] = {
        {"\\sl360\\slmult1 a", LineHeight{LineHeightRule::Multiple, 360}, 0, 0, false},
        {"\\sl276\\slmult1 a", LineHeight{LineHeightRule::Multiple, 276}, 0, 0, false},
        {"\\sl300\\slmult0 a", LineHeight{LineHeightRule::AtLeast, 300}, 0, 0, false},
        {"\\sl300 a", LineHeight{LineHeightRule::AtLeast, 300}, 0, 0, false},
        {"\\sl-320\\slmult0 a", LineHeight{LineHeightRule::Exactly, 320}, 0, 0, false},
        {"\\sl240\\slmult1 a", std::nullopt, 0, 0, false}, // single spacing
        {"\\sl0 a", std::nullopt, 0, 0, false},
        {"\\sb100\\sbauto1\\sa50\\saauto1 a", std::nullopt, 280, 280, false},
        {"\\sb100\\sbauto0\\sa50\\saauto0 a", std::nullopt, 100, 50, false},
        {"\\sbauto1\\saauto1\\sb0\\sa0 a", std::nullopt, 280, 280, false}, // as Word writes it
        {"\\saauto1\\saauto0\\sa50 a", std::nullopt, 0, 50, false},
        {"\\pagebb a", std::nullopt, 0, 0, true},
        {"\\pagebb\\pagebb0 a", std::nullopt, 0, 0, false},
        {"\\page a", std::nullopt, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Document doc = readBody(std::string(c.body) + "\\par");
        ASSERT_EQ(doc.blocks.size(), 1u);
        const Paragraph& p = std::get<rtf::Paragraph>(doc.blocks[0]);
        EXPECT_EQ(p.lineHeight, c.height);
        EXPECT_EQ(p.spaceBefore, c.spaceBefore);
        EXPECT_EQ(p.spaceAfter, c.spaceAfter);
        EXPECT_EQ(p.pageBreakBefore, c.pageBreakBefore);
    }
    // A page break inside a paragraph ends it, and the paragraph after starts the page;
    // \pard ends \pagebb.
    Document doc = readBody("a\\page b\\par\\pagebb c\\par\\pard d\\par");
    ASSERT_EQ(doc.blocks.size(), 4u);
    EXPECT_FALSE(std::get<rtf::Paragraph>(doc.blocks[0]).pageBreakBefore);
    EXPECT_TRUE(std::get<rtf::Paragraph>(doc.blocks[1]).pageBreakBefore);
    EXPECT_TRUE(std::get<rtf::Paragraph>(doc.blocks[2]).pageBreakBefore);
    EXPECT_FALSE(std::get<rtf::Paragraph>(doc.blocks[3]).pageBreakBefore);
}

TEST(RtfReader, StylesGiveTheFormatsTheyDefine) {
    Document doc = readBody("{\\stylesheet{\\s0 Normal;}{\\s1\\sb240\\qc\\b\\fs32 heading 1;}"
                            "{\\s2\\i\\sbasedon1 heading 2;}{\\*\\cs10\\additive\\ul Emphasis;}"
                            "{\\s3\\sbasedon3\\qr loop;}}"
                            "\\pard\\plain\\s1 A\\par\\pard\\plain\\s2 B\\par"
                            "\\pard\\plain\\s1\\ql\\b0 C\\par\\pard\\plain x{\\cs10 y}\\par"
                            "\\pard\\plain\\s3\\s9 D\\par");
    ASSERT_EQ(doc.blocks.size(), 5u);
    const auto firstRun = [&](std::size_t i) {
        return std::get<rtf::Run>(std::get<rtf::Paragraph>(doc.blocks[i]).content.at(0));
    };
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[0]).alignment, Alignment::Center);
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[0]).spaceBefore, 240);
    EXPECT_TRUE(firstRun(0).format.bold);
    EXPECT_EQ(firstRun(0).format.sizeHalfPoints, 32);
    // A style takes its base's formats first.
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[1]).alignment, Alignment::Center);
    EXPECT_TRUE(firstRun(1).format.bold);
    EXPECT_TRUE(firstRun(1).format.italic);
    // The text's own formats come after its style's.
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[2]).alignment, Alignment::Left);
    EXPECT_FALSE(firstRun(2).format.bold);
    const auto& styled = std::get<rtf::Paragraph>(doc.blocks[3]).content;
    ASSERT_EQ(styled.size(), 2u);
    EXPECT_FALSE(std::get<rtf::Run>(styled[0]).format.underline);
    EXPECT_TRUE(std::get<rtf::Run>(styled[1]).format.underline);
    // A style based on itself, and one that is not defined, change nothing more.
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[4]).alignment, Alignment::Right);
}

// A style applied to the same format as before gives the same format, and applied to another
// gives that one's with the style's over it.
TEST(RtfReader, AStyleAppliedAgainAddsItsFormatsToTheFormatBeforeIt) {
    Document doc = readBody("{\\stylesheet{\\s1\\b\\tx720 Bold;}}"
                            "\\pard\\plain\\s1 A\\par\\pard\\plain\\s1 B\\par"
                            "\\pard\\plain\\i\\li100\\tx360\\s1 C\\par\\pard\\plain\\s1 D\\par"
                            "\\pard\\plain\\i\\li100\\tx360\\s1 E\\par");
    const struct {
        bool italic;
        int leftIndent;
        std::size_t tabs;
    } want[] = {{false, 0, 1}, {false, 0, 1}, {true, 100, 2}, {false, 0, 1}, {true, 100, 2}};
    ASSERT_EQ(doc.blocks.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        const auto& p = std::get<rtf::Paragraph>(doc.blocks[i]);
        const auto& run = std::get<rtf::Run>(p.content.at(0));
        EXPECT_TRUE(run.format.bold);
        EXPECT_EQ(run.format.italic, want[i].italic);
        EXPECT_EQ(p.leftIndent, want[i].leftIndent);
        EXPECT_EQ(p.tabStops.size(), want[i].tabs);
    }
}

TEST(RtfReader, ALastParagraphWithoutAMarkKeepsItsFormat) {
    Document doc = read("{\\rtf1\\ansi a\\par\\pard\\qc\\li720 b}");
    ASSERT_EQ(doc.blocks.size(), 2u);
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[1]).alignment, Alignment::Center);
    EXPECT_EQ(std::get<rtf::Paragraph>(doc.blocks[1]).leftIndent, 720);
}

TEST(RtfReader, ParagraphMarksAndBreaks) {
    const struct {
        const char* body;
        std::size_t blocks;
        const char* text;
    } cases[] = {
        {"", 0, ""},
        {"a", 1, "a"},
        {"a\\par", 1, "a"},
        {"a\\par b", 2, "a\nb"},
        {"a\\par\\par", 2, "a\n"},
        {"\\par", 1, ""},
        {"a\\\nb", 2, "a\nb"}, // a backslash before a line end is \par
        {"a\r\nb\n", 1, "ab"}, // line ends themselves are nothing
        {"a\\page b\\par", 2, "a\nb"},
        {"a\\par\\page b\\par", 2, "a\nb"},
        {"a\\sect\\sectd b\\par", 2, "a\nb"},
        {"a\\line b\\par", 1, "a\nb"},
        // A table is one block; as text, its rows are lines of cells separated by tabs.
        {"\\intbl a\\cell b\\cell\\row\\intbl c\\cell d\\cell\\row", 1, "a\tb\nc\td"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Document doc = readBody(c.body);
        EXPECT_EQ(doc.blocks.size(), c.blocks);
        EXPECT_EQ(plainText(doc), c.text);
    }
}

TEST(RtfReader, SpecialCharacters) {
    const struct {
        const char* body;
        const char* text;
    } cases[] = {
        {"a\\tab b", "a\tb"},
        {"a\\line b", "a\u2028b"},
        {"a\\~b", "a\u00A0b"},
        {"a\\_b", "a\u2011b"},
        {"a\\-b", "a\u00ADb"},
        {"\\emdash\\endash\\bullet", "—–•"},
        {"\\lquote x\\rquote  \\ldblquote y\\rdblquote", "‘x’ “y”"},
        {"\\emspace\\enspace\\qmspace", "\u2003\u2002\u2005"},
        {"\\\\ \\{ \\}", "\\ { }"},
        {"a\\'00b\\'07c", "abc"}, // control characters are not text
        {"a\tb", "a\tb"},         // a literal tab is a tab
        {"\\u20013\\'3f x", "中 x"},
        {"\\uc0\\u20013 \\u22269 x", "中国x"},
        {"\\uc2\\u20013\\'92\\'86x", "中x"},
        // A control word in the fallback counts as one character, and so do a symbol, a byte of
        // \bin and a \' with one digit; a line end and a \' with none count for nothing.
        {"\\u8220\\ldblquote x", "“x"},
        {"\\uc2\\u20013\\~\\bin2 ??x", "中x"},
        {"\\uc2\\u20013 a\r\nbc", "中c"},
        {"\\uc2\\u20013\\'\\'3fxy", "中y"},
        {"\\u20013\\'3x", "中x"},
        {"\\uc2\\u20013\\\nab", "中b"},
        // A group's end ends a fallback that is not through.
        {"{\\uc3\\u20013 a}b", "中b"},
        // A lone surrogate is not a character.
        {"\\u-10174?x", "\uFFFDx"},
        {"\\u65?\\u20013?", "A中"},
        // A pair split by a change of the fallback count, as LibreOffice writes characters past
        // U+FFFF.
        {"\\uc0 \\u55362\\uc1 \\u57271\\'3fx", "𠮷x"},
        {"\\uc1\\u-10179?\\uc0\\u-8701 x", "😃x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Document doc = readBody(std::string(c.body) + "\\par");
        ASSERT_EQ(doc.blocks.size(), 1u);
        ASSERT_FALSE(std::get<rtf::Paragraph>(doc.blocks[0]).content.empty());
        EXPECT_EQ(std::get<rtf::Run>(std::get<rtf::Paragraph>(doc.blocks[0]).content[0]).text,
                  c.text);
    }
}

// East Asian text is mostly one \uN after another, each with a one-byte fallback: such runs
// are read whole, whatever the length of each number, the space after it, or a character in
// them that is no plain one.
TEST(RtfReader, RunsOfUnicodeCharacters) {
    const struct {
        std::string body;
        std::string text;
    } cases[] = {
        {"\\u20013\\'3f\\u22269\\'3f\\u8220\\'3f\\u65\\'3f\\u1234\\'3F\\u20013\\'3f x",
         "中国“AӒ中 x"},
        {"\\u20013\\'3f\\u22269 \\'3f\\u20013\\'3f\\u22269\\'3fx", "中国中国x"},
        {"\\u20013\\'3f\\u-10179\\'3f\\u-8701\\'3f\\u20013\\'3f\\u65374\\'3fx", "中😃中～x"},
        {"\\u20013\\'3f\\u0022269\\'3f\\u12345678\\'3f\\u20013\\'3fx", "中国\uFFFD中x"},
        {"{\\uc2\\u20013\\'3f\\'3f\\u22269\\'3f\\'3f\\u20013\\'3f\\'3f}x", "中国中x"},
        {"\\u20013\\'3f\\u22269\\'3", "中国"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Document doc = readBody(c.body + "\\par");
        ASSERT_EQ(doc.blocks.size(), 1u);
        EXPECT_EQ(rtf::plainText(doc), c.text);
    }
    // Longer than the reader gathers at a time.
    std::string body;
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        body += i % 3 == 0 ? "\\u22269\\'3f" : "\\u20013\\'3f";
        text += i % 3 == 0 ? "国" : "中";
    }
    EXPECT_EQ(rtf::plainText(readBody(body + "x\\par")), text + "x");
}

TEST(RtfReader, KeepsTheTextAroundWhatItLeavesOut) {
    const struct {
        const char* body;
        const char* text;
    } cases[] = {
        {"a{\\*\\unknowndest {b} c}d", "ad"},
        {"a{\\*\\generator Word;}d", "ad"},
        {"a{\\info{\\title T}{\\author A}}d", "ad"},
        {"a{\\stylesheet{\\s0 Normal;}{\\s1 Heading;}}d", "ad"},
        {"a{\\header h}{\\footer f}d", "ad"},
        {"a{\\footnote n}d", "ad"},
        {"a{\\v hidden}d", "ad"},
        {"a{\\*\\bkmkstart b}{\\*\\bkmkend b}d", "ad"},
        {"a{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}d", "alinkd"},
        {"a{\\field{\\fldinst PAGE}{\\fldrslt 3}}d", "a3d"},
        // A nested table's text is there once; its stand-in for older readers is not. The outer
        // cell ends with the empty paragraph its mark ends.
        {"\\intbl\\itap2 a\\nestcell{\\*\\nesttableprops\\nestrow}{\\nonesttables "
         "a\\par}\\itap1\\cell\\row\\pard",
         "a\n\n"},
        {"a{\\field{\\*\\fldinst HYPERLINK x}{\\*\\fldrslt r}}d", "ard"},
        {"{\\listtext\\f1 1.\\tab}item", "1.\titem"},
        // The label of an item of a list is the list's to show.
        {"{\\pntext\\f1 \\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb \\'b7}}item", "item"},
        {"a{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102{\\x}}{\\result r}}d", "ad"},
        {"a{\\*\\themedata 504b\\bin4 {}}}}d", "ad"},
        {"a{\\pict\\wmetafile8 0102}d", "ad"},
        {"a\\unknownword7 d", "ad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Document doc = readBody(std::string(c.body) + "\\par");
        EXPECT_EQ(plainText(doc), c.text);
    }
}

TEST(RtfReader, PicturesPngAndJpeg) {
    const std::string png = "\x89PNG\r\n\x1a\n";
    Document doc = readBody("a{\\pict\\pngblip\\picw10\\pich20\\picwgoal150\\pichgoal300"
                            "\\picscalex50\\picscaley200 89504e47\n0d0a1a0a}"
                            "{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv y}}}\\jpegblip"
                            "\\bin3 \xff\xd8\xff}}{\\nonshppict{\\pict\\wmetafile8 0102}}"
                            "{\\pict\\emfblip 0102}b\\par");
    ASSERT_EQ(doc.blocks.size(), 1u);
    const auto& content = std::get<rtf::Paragraph>(doc.blocks[0]).content;
    ASSERT_EQ(content.size(), 5u);
    const auto* first = std::get_if<Picture>(&content[1]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, PictureKind::Png);
    EXPECT_EQ(first->data, png);
    EXPECT_EQ(first->widthPixels, 10);
    EXPECT_EQ(first->heightPixels, 20);
    EXPECT_EQ(first->widthTwips, 75);
    EXPECT_EQ(first->heightTwips, 600);
    const auto* second = std::get_if<Picture>(&content[2]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, PictureKind::Jpeg);
    EXPECT_EQ(second->data, "\xff\xd8\xff");
    // Another type is kept as it came, the stand-in for old readers is not.
    EXPECT_TRUE(std::get<KeptGroup>(content[3]).rtf.ends_with("{\\pict\\emfblip 0102}}"));
    EXPECT_EQ(std::get<rtf::Run>(content[4]).text, "b");
}

TEST(RtfReader, PicturesOfDrawingShapesAreKeptAndTheirPropertiesNot) {
    Document doc = readBody("a{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 75}}"
                            "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 8950}}}}"
                            "{\\shprslt{\\pict\\wmetafile8 0102}}}b\\par");
    ASSERT_EQ(doc.blocks.size(), 1u);
    const auto& content = std::get<rtf::Paragraph>(doc.blocks[0]).content;
    ASSERT_EQ(content.size(), 3u);
    EXPECT_EQ(std::get<rtf::Run>(content[0]).text, "a");
    ASSERT_TRUE(std::holds_alternative<Picture>(content[1]));
    EXPECT_EQ(std::get<Picture>(content[1]).data, "\x89\x50");
    EXPECT_EQ(std::get<rtf::Run>(content[2]).text, "b");
}

TEST(RtfReader, AShapeShowsItsOwnPictureOnceAtItsSize) {
    // As LibreOffice writes a picture in a frame: the fill repeats it, tagged by another type.
    Document doc = readBody("{\\shp{\\*\\shpinst\\shpleft100\\shptop0\\shpright1540\\shpbottom720"
                            "{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip ffd8ffe0}}}"
                            "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw2\\pich1 ffd8ffe1}}}"
                            "{\\sp{\\sn shapeType}{\\sv 75}}}}x\\par");
    ASSERT_EQ(doc.blocks.size(), 1u);
    const auto& content = std::get<rtf::Paragraph>(doc.blocks[0]).content;
    ASSERT_EQ(content.size(), 2u);
    const auto* picture = std::get_if<Picture>(&content[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->data, "\xff\xd8\xff\xe1");
    EXPECT_EQ(picture->kind, PictureKind::Jpeg); // the bytes say what it is
    EXPECT_EQ(picture->widthTwips, 1440);
    EXPECT_EQ(picture->heightTwips, 720);
    EXPECT_EQ(std::get<rtf::Run>(content[1]).text, "x");
}

TEST(RtfReader, HyperlinkFieldsKeepTheirTargetOnTheirText) {
    const struct {
        const char* field;
        const char* link; // of the field's text, "" for none
    } cases[] = {
        {"{\\field{\\*\\fldinst {HYPERLINK \"http://a.example/x?y=1\"}}{\\fldrslt {\\ul site}}}",
         "http://a.example/x?y=1"},
        {"{\\field{\\*\\fldinst HYPERLINK \"http://b.example\" \\\\o \"a tip\"}{\\fldrslt site}}",
         "http://b.example"},
        {"{\\field{\\*\\fldinst HYPERLINK \\\\l \"chapter2\"}{\\fldrslt site}}", "#chapter2"},
        {"{\\field{\\*\\fldinst  hyperlink http://c.example }{\\fldrslt site}}",
         "http://c.example"},
        {"{\\field{\\*\\fldinst HYPERLINK \"http://d.example/\\\\\"q\\\\\"\"}{\\fldrslt site}}",
         "http://d.example/\"q\""},
        {"{\\field{\\*\\fldinst PAGE}{\\fldrslt site}}", ""},
        {"{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt site}}", ""},
        // A switch's character beyond ASCII is no part of the target.
        {"{\\field{\\*\\fldinst HYPERLINK \\\\\\u207? u}{\\fldrslt site}}", "u"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const std::vector<rtf::Run> r = runs(readBody(std::string("a ") + c.field + " b\\par"));
        std::string linked, linkedText;
        for (const rtf::Run& run : r)
            if (!run.format.link.empty()) {
                linked += run.format.link;
                linkedText += run.text;
            }
        EXPECT_EQ(linked, c.link);
        EXPECT_EQ(linkedText, *c.link ? "site" : "");
    }
}

TEST(RtfReader, FontAndColourTablesInTheirOtherForms) {
    // Entries without groups, a colour table without the auto entry, spaces before ';'.
    Document doc = read("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica ;\\f1\\froman Times;}"
                        "{\\colortbl\\red1\\green2\\blue3;;}\\f1\\cf0 x\\cf1 y\\par}");
    auto r = runs(doc);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].format.face, "Times");
    EXPECT_EQ(r[0].format.color, (Rgb{1, 2, 3}));
    EXPECT_EQ(r[1].format.color, std::nullopt);
}

TEST(RtfReader, WithoutDeffTextHasNoFaceOfItsOwn) {
    auto r = runs(read("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}x\\par}"));
    ASSERT_EQ(r.size(), 1u);
    CharFormat none;
    none.sizeHalfPoints = 24;
    EXPECT_EQ(r[0].format, none);
}

TEST(RtfReader, NeighbouringRunsOfOneFormatMerge) {
    Document doc = readBody("{a}{b}\\b0 c{\\*\\rsidtbl y}d\\par");
    ASSERT_EQ(std::get<rtf::Paragraph>(doc.blocks[0]).content.size(), 1u);
    EXPECT_EQ(std::get<rtf::Run>(std::get<rtf::Paragraph>(doc.blocks[0]).content[0]).text, "abcd");
}

// Formats are told apart by what they say, not by where their texts came from: two fonts of
// one face, or two links to one target, format one run; another face or target, two.
TEST(RtfReader, RunsMergeByTheTextOfTheirFacesAndLinks) {
    const std::string header = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Arial;}{\\f2 Arial "
                               "Black;}}";
    const auto link = [](const char* target, const char* text) {
        return std::string("{\\field{\\*\\fldinst HYPERLINK \"") + target + "\"}{\\fldrslt " +
               text + "}}";
    };
    const struct {
        std::string body;
        std::vector<std::string> runs;
    } cases[] = {
        {"{\\f0 a}{\\f1 b}", {"ab"}},
        {"{\\f0 a}{\\f2 b}{\\f1 c}", {"a", "b", "c"}},
        {link("http://a/", "x") + link("http://a/", "y"), {"xy"}},
        {link("http://a/", "x") + link("http://b/", "y"), {"x", "y"}},
        {"{\\f0 a}\\f1 b{\\f0\\dbch\\af1 c}", {"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const Document doc = read(header + c.body + "\\par}");
        ASSERT_EQ(doc.blocks.size(), 1u);
        std::vector<std::string> runs;
        for (const rtf::Inline& item : std::get<rtf::Paragraph>(doc.blocks[0]).content)
            runs.push_back(std::get<rtf::Run>(item).text);
        EXPECT_EQ(runs, c.runs);
    }
}

// What the editor cannot show stays where it stood, as the group it came as, with the text it
// shows; reading what the writer wrote gives it back unchanged.
TEST(RtfReader, KeepsWhatItCannotShowWhereItStood) {
    const struct {
        const char* name;
        const char* group;
        KeptKind kind;
        const char* shown;
        int width, height;
    } cases[] = {
        {"header", "{\\header \\pard\\qc\\f1 page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}",
         KeptKind::HeaderFooter, "", 0, 0},
        {"first-page footer", "{\\footerf \\pard foot\\par}", KeptKind::HeaderFooter, "", 0, 0},
        {"footnote", "{\\footnote \\pard\\plain {\\super\\chftn} note \\'93\\'fa\\par}",
         KeptKind::Note, "", 0, 0},
        {"endnote", "{\\footnote\\ftnalt \\pard end\\par}", KeptKind::Note, "", 0, 0},
        {"text box",
         "{\\shp{\\*\\shpinst\\shpleft0\\shpright2000{\\sp{\\sn shapeType}{\\sv 202}}"
         "{\\shptxt \\pard box text\\par}}}",
         KeptKind::Shape, "", 0, 0},
        // The box's text is the shape's alone, also where the shape shows a picture of its own.
        {"picture frame with a text box",
         "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2490\\shpbottom2055{\\sp{\\sn shapeType}"
         "{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 8950}}}{\\shptxt \\pard box "
         "{\\object\\objemb\\objw2490\\objh2055{\\*\\objdata 0102}{\\result r}}\\par}}"
         "{\\shprslt{\\*\\do\\dptxbx{\\dptxbxtext \\pard box\\par}}}}",
         KeptKind::Shape, "", 2490, 2055},
        {"object", "{\\object\\objemb\\objw2000\\objh1000{\\*\\objdata 0102}{\\result r}}",
         KeptKind::Object, "", 2000, 1000},
        {"metafile", "{\\pict\\wmetafile8\\picw100\\pich50\\picwgoal1440\\pichgoal720 0102}",
         KeptKind::Picture, "", 1440, 720},
        // The properties left out before the type take nothing of the group's own.
        {"metafile after its properties",
         "{\\pict{\\*\\picprop{\\sp{\\sn shapeType}{\\sv 75}}}\\picwgoal1440\\pichgoal720"
         "\\emfblip{\\*\\blipuid 1c0f} 0102}",
         KeptKind::Picture, "", 1440, 720},
        {"page field", "{\\field{\\*\\fldinst { PAGE }}{\\fldrslt {\\b 3}}}", KeptKind::Field, "3",
         0, 0},
        // Its words after its text are its own, not the font around it.
        {"field that changes its font at its end", "{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}\\f1}",
         KeptKind::Field, "3", 0, 0},
        {"ruby",
         "{\\field{\\*\\fldinst EQ \\\\* jc2 \\\\o\\\\ad(\\\\s\\\\up 9(\\'82\\'a9\\'82\\'f1),"
         "\\'8a\\'bf\\'8e\\'9a)}{\\fldrslt }}",
         KeptKind::Field, "漢字", 0, 0},
        // A picture that the field's own group is goes with it.
        {"field that is a picture's group", "{\\field\\pict\\pngblip 8950}", KeptKind::Field, "", 0,
         0},
        {"unknown destination", "{\\*\\unknowndest {b} c}", KeptKind::Other, "", 0, 0},
        {"index entry", "{\\xe {\\v entry}}", KeptKind::Other, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = readBody(std::string("\\f0 a") + c.group + "d\\par");
        ASSERT_EQ(doc.blocks.size(), 1u);
        const auto& content = std::get<rtf::Paragraph>(doc.blocks[0]).content;
        ASSERT_EQ(content.size(), 3u);
        const auto* kept = std::get_if<KeptGroup>(&content[1]);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->kind, c.kind);
        // Inside a group that names the font around it, for the text without one of its own.
        EXPECT_EQ(kept->rtf, std::string("{\\f0") + c.group + "}");
        EXPECT_EQ(kept->shownText, c.shown);
        EXPECT_EQ(kept->widthTwips, c.width);
        EXPECT_EQ(kept->heightTwips, c.height);
        EXPECT_EQ(plainText(doc), std::string("a") + c.shown + "d");
        const std::string written = write(doc);
        EXPECT_NE(written.find(kept->rtf), std::string::npos) << written;
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A shape's placeholder is as large as the box its own words give, not one that words outside
// it, or an earlier shape's, gave.
TEST(RtfReader, AShapesBoxIsItsOwn) {
    const struct {
        const char* name;
        const char* before;
    } cases[] = {
        {"after a shape's instructions outside a shape",
         "{\\*\\shpinst\\shpright1000\\shpbottom500}"},
        {"after a shape with a box", "{\\shp{\\*\\shpinst\\shpright1000\\shpbottom500}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(std::string("{\\rtf1 ") + c.before + "x{\\shp}\\par}");
        ASSERT_EQ(doc.blocks.size(), 1u);
        const auto& content = std::get<rtf::Paragraph>(doc.blocks[0]).content;
        const auto* kept = std::get_if<KeptGroup>(&content.back());
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->widthTwips, 0);
        EXPECT_EQ(kept->heightTwips, 0);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A field's bytes are kept as they came, and written back they are read in the document's font
// table, code page and default font: one that comes after them, or inside the field, changes
// nothing, or the field would show other text once saved.
TEST(RtfReader, TablesAfterBytesKeptAsTheyCameChangeNothing) {
    const struct {
        const char* name;
        const char* rtf;
        const char* shown; // the field's text
    } cases[] = {
        {"a code page", "{\\rtf1\\ansi{\\field\\'96}{\\ansicpg932 x}\\par}", "–"},
        {"a font table in the field",
         "{\\rtf1\\ansi{\\field{\\'8b }\\f0\\fonttbl\\f0\\fcharset128}}", "‹ "},
        {"a font table after the field",
         "{\\rtf1\\ansi{\\field\\f0 \\'8b\\'41}{\\fonttbl{\\f0\\fcharset128 A;}}\\par}", "‹A"},
        {"a default font",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 A;}}{\\field\\plain \\'8b\\'41}\\deff0\\par}",
         "‹A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        ASSERT_EQ(doc.blocks.size(), 1u);
        const auto& content = std::get<rtf::Paragraph>(doc.blocks[0]).content;
        ASSERT_FALSE(content.empty());
        const auto* kept = std::get_if<KeptGroup>(&content[0]);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->shownText, c.shown);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// An empty paragraph has nothing but its mark, whose format makes its line as high in the
// editor and in other programs as in the original; a paragraph with text keeps none of its own.
TEST(RtfReader, AnEmptyParagraphKeepsItsMarksFormat) {
    const struct {
        const char* name;
        const char* body;
        const char* face; // of the second paragraph's mark, the empty one's
        std::optional<int> size;
        bool bold;
    } cases[] = {
        {"in a group of its own", "\\fs32 a\\par{\\f1\\fs20\\par}b\\par", "Arial", 20, false},
        {"in the format that stands", "\\f1\\fs32 a\\par\\b\\par b\\par", "Arial", 32, true},
        {"not the link it ends",
         "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt \\f1 a\\par\\par}}b\\par", "Arial", 24,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = readBody(c.body);
        ASSERT_EQ(doc.blocks.size(), 3u);
        EXPECT_EQ(std::get<Paragraph>(doc.blocks[0]).markFormat, CharFormat{});
        CharFormat mark;
        mark.face = c.face;
        mark.sizeHalfPoints = c.size;
        mark.bold = c.bold;
        EXPECT_EQ(std::get<Paragraph>(doc.blocks[1]).markFormat, mark);
        EXPECT_EQ(read(write(doc)), withDefaults(doc));
    }
}

// Marks on the text that show nothing are no content to keep: kept, each would stand in the
// text as a marker, one in every paragraph LibreOffice writes.
TEST(RtfReader, MarksThatShowNothingLeaveNoMarker) {
    const struct {
        const char* name;
        const char* body;
    } cases[] = {
        {"LibreOffice's hyphenation", "a{\\*\\hyphen2\\hyphlead2\\hyphtrail2\\hyphmax0}d\\par"},
        {"a smart tag", "{\\*\\xmlopen\\xmlns1{\\factoidname date}}a{\\*\\xmlclose}d\\par"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = readBody(c.body);
        ASSERT_EQ(doc.blocks.size(), 1u);
        const auto& content = std::get<rtf::Paragraph>(doc.blocks[0]).content;
        ASSERT_EQ(content.size(), 1u);
        EXPECT_EQ(std::get<rtf::Run>(content[0]).text, "ad");
    }
}

// A kept group's bytes mean what the code page of the document they came in says; written back
// under the writer's own code page, a Western document's footer or field would read as other
// characters.
TEST(RtfReader, KeptGroupsReadTheSameInTheCodePageTheyCameIn) {
    const struct {
        const char* name;
        const char* rtf;
    } cases[] = {
        {"\\ansicpg1252",
         "{\\rtf1\\ansi\\ansicpg1252{\\field{\\*\\fldinst PAGE}{\\fldrslt \\'e9}}\\par}"},
        {"no code page, a raw byte", "{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt \xe9}}\\par}"},
        {"\\mac", "{\\rtf1\\mac{\\field{\\*\\fldinst PAGE}{\\fldrslt \\'8e}}\\par}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        ASSERT_EQ(doc.blocks.size(), 1u);
        EXPECT_EQ(plainText(doc), "é");
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A kept group that the end of the file cuts off inside a token is closed before that token: a
// closing brace after a lone backslash, or inside \bin data, would not close it.
TEST(RtfReader, KeptGroupsCutOffInsideATokenCloseBeforeIt) {
    for (const char* rtf :
         {"{\\rtf1 a{\\tc\\", "{\\rtf1 a{\\tc x\\bin9 ab", "{\\rtf1 a{\\tc\\'e"}) {
        SCOPED_TRACE(rtf);
        const Document doc = read(rtf);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A destination the reader does not know inside a field that begins the document belongs to
// the field, not to the document's header, where writing it back would give it twice.
TEST(RtfReader, UnknownDestinationInAFieldAtTheStartStaysWithTheField) {
    const Document doc = read("{\\rtf1{\\field{\\*\\fldinsv{PAGE}}{\\fldrslt 3}}\\par}");
    EXPECT_EQ(doc.headerGroups, "");
    EXPECT_EQ(plainText(doc), "3");
    const std::string written = write(doc);
    EXPECT_EQ(read(written), withDefaults(doc)) << written;
}

// Where the field does not stay one, an unknown destination inside it at the start goes with
// the header, where reading the written document puts it.
TEST(RtfReader, UnknownDestinationAtTheStartOfAFieldThatIsNoneGoesWithTheHeader) {
    const struct {
        const char* name;
        std::string rtf;
        std::string header;
        std::string text;
    } cases[] = {
        {"cut off", "eee{\\field {\\*\\fld", "{\\*\\fld}", ""},
        {"cut off, in a font",
         "{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}}{\\field{\\fldrslt{\\*\\a x}{\\*\\zz y}t",
         "{\\*\\a x}{\\*\\zz y}", "t"},
        {"cut off, in a size", "{\\rtf1{\\plain\\fs40{\\field{\\*\\fldx{y}}{\\fldrslt{\\ul t",
         "{\\*\\fldx{y}}", "t"},
        {"cut off, in a font and a size",
         "{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}}\\fs21{\\field{\\fldrslt{\\*\\a x}t", "{\\*\\a x}",
         "t"},
        {"a link", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt{\\*\\a x}link}}\\par}",
         "{\\*\\a x}", "link"},
        {"cut off, in a table's first cell", "{\\field{\\*\\l}\\cell", "{\\*\\l}", ""},
        {"cut off, after words that format its text", "{\\field{\\f\\b2 \\ql\\*\\a",
         "{\\f\\b2 \\ql\\*\\a}", ""},
        {"cut off, starred twice", "{\\field{\\*\\*\\e", "{\\*\\*\\e}", ""},
        {"cut off, after a symbol of a byte past ASCII", "{\\field{\\\x80\\*\\a", "{\\\x80\\*\\a}",
         ""},
        {"cut off, after an index entry's symbol", "{\\field{\\|\\*\\a", "{\\|\\*\\a}", ""},
        {"cut off, after a symbol, with text", "{\\field{\\:\\*\\a x}", "{\\:\\*\\a x}", ""},
        {"a link, after a word the reader does not know",
         "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt{\\qq\\*\\a x}link}}\\par}",
         "{\\qq\\*\\a x}", "link"},
        {"cut off, after a style's word", "{\\shp{\\s\\*\\t", "{\\s\\*\\t}", ""},
        {"cut off, after a list's word", "{\\shp{\\list\\*\\g", "{\\list\\*\\g}", ""},
        // In a shape's instructions, a border's word makes the group late, as it does in the text.
        {"cut off, after a border's word in a shape's instructions", "{\\shpinst{\\brdrt\\*\\u", "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        EXPECT_EQ(doc.headerGroups, c.header);
        EXPECT_EQ(plainText(doc), c.text);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// Outside the document's group (\rtf missing, or closed already), what a group's words do to
// the paragraph the next group outside every other may undo: a note's mark there is kept without
// its group's words, which, written back inside the document, would format the paragraph. A
// mark in a group of its own inside the document keeps them.
TEST(RtfReader, ANoteMarkOutsideTheDocumentsGroupKeepsNoneOfItsWords) {
    const struct {
        const char* name;
        std::string rtf;
        std::string mark; // the mark as kept
    } cases[] = {
        {"line height, another group after it", "{\\sl1\\chftn}{", "{\\chftn}"},
        {"alignment", "{\\qc\\chftn}{", "{\\chftn}"},
        {"indent, an endnote's mark", "{\\li100\\chatn}{", "{\\chatn}"},
        {"after a document that closed", "{\\rtf1 x\\par}{\\sl1\\chftn}{", "{\\chftn}"},
        {"a size, kept around it", "{\\fs40\\sl1\\chftn}{", "{\\fs40{\\chftn}}"},
        {"in a group of its own", "{{\\sl2\\chftn}}{", "{\\chftn}"},
        {"in a group of its own, text after it", "{{\\sl-1\\chftn}r}\n{", "{\\chftn}"},
        {"its own group inside the document", "{\\rtf1 {\\sl1\\chftn}}", "{\\sl1\\chftn}"},
        // Nor in a field's own group, which is the field's.
        {"a field's group cut off", "{\\rtf{\\field\\chftn", "{\\chftn}"},
        {"after a default font, in a field cut off", "{\\rtf1\\field{\\deff\\chftn{", "{\\chftn}"},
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
        EXPECT_EQ(kept, c.mark);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A field kept whole keeps the older numbering words of its own group, as it keeps its other
// words: written back inside it, they number no paragraph, so they do not where it was read
// either, wherever the field stands.
TEST(RtfReader, AFieldKeptWholeNumbersNoParagraph) {
    const struct {
        const char* name;
        std::string rtf;
    } cases[] = {
        {"outside every group", "{\\field\\pn}"},
        {"in the document", "{\\rtf1{\\field\\pn\\pnlvlblt}x\\par}"},
        {"with its text before", "{\\rtf1 a{\\field\\pn{\\pntxtb x}}b\\par}"},
        {"with a result", "{\\rtf1{\\field\\pn\\pnlvlbody{\\*\\fldinst X}{\\fldrslt r}}\\par}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        forEachParagraph(doc.blocks,
                         [&](const Paragraph& p) { EXPECT_FALSE(p.listItem.has_value()); });
        EXPECT_TRUE(doc.lists.empty());
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A character in a group of a table (an escaped brace or backslash, a symbol's word, \u) is
// content of the group, as its text is: a header's word after it comes too late to make the
// group the header's, which written there would give the character as text.
TEST(RtfReader, AHeaderWordAfterACharacterInATablesGroupIsLeftOut) {
    const struct {
        const char* name;
        std::string rtf;
        std::string header;
    } cases[] = {
        {"a backslash, in the font table", "{\\fonttbl{\\\\\\ftnsep", ""},
        {"a brace", "{\\fonttbl{\\{\\info", ""},
        {"a symbol's word", "{\\fonttbl{\\emdash\\ftnsep x}}", ""},
        {"a \\u", "{\\fonttbl{\\u8212 ?\\ftnsep x}}", ""},
        {"a non-breaking space", "{\\fonttbl{\\~\\info x}}", ""},
        {"in the colour table", "{\\colortbl{\\\\\\ftnsep", ""},
        {"in the style sheet", "{\\stylesheet{\\\\\\info x}}", ""},
        {"no character before it", "{\\rtf1{\\fonttbl{\\f0 A;}{\\info{\\title T}}}x\\par}",
         "{\\info{\\title T}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        EXPECT_EQ(doc.headerGroups, c.header);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A page's word or a mark is content of the groups open wherever it stands, even where it
// does nothing (in a table's group, or a page word after the text began): a header's word after
// it comes too late to make the group the header's, where it would be read as the page's or end
// a paragraph. So does one after a word that makes the group another's (a destination's, a
// row's), as the group would be read where it is written back.
TEST(RtfReader, AHeaderWordAfterAPageWordAMarkOrAnotherGroupsWordIsLeftOut) {
    const struct {
        const char* name;
        std::string rtf;
    } cases[] = {
        {"a page word after the text began", "{r{\\aenddoc\\docvar"},
        {"a page word, in the document", "{\\rtf1 x{\\margl100\\info y}\\par}"},
        {"a page word in the font table", "{\\fonttbl{\\margl100\\info x}}"},
        {"a section's mark in the font table", "{\\fonttbl{\\sect\\revtbl"},
        {"a paragraph's mark in the font table", "{\\fonttbl{\\par\\info x}}"},
        {"a font's alternative", "{\\fonttbl{\\falt\\ftnsep x}}"},
        {"a font's panose", "{\\fonttbl{\\panose\\docvar}}"},
        {"a font table in the font table", "{\\fonttbl{\\fonttbl\\info x}}"},
        {"a font table in a field", "{\\field{\\fonttbl\\ftnsep"},
        {"a border's word in a field's instruction", "{\\fldinst{\\brdrl\\userprops}}"},
        {"a border's width in the list table", "{\\listtable{\\brdrw\\ftnsep}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        EXPECT_EQ(doc.headerGroups, "");
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// What a field holds of the document's own (a group of its header, a page word, a colour
// table), and the count of fallback bytes that its result was read in, go with the field where
// it is kept whole and stay the document's where it stays text: read back, nothing is given
// twice or read otherwise.
TEST(RtfReader, AFieldHoldsWhatIsTheDocumentsOnce) {
    const struct {
        const char* name;
        std::string rtf;
        std::string header;
        std::string text;
        std::size_t keptFields;
    } cases[] = {
        {"a header's group in a field kept whole",
         "{\\rtf1{\\field{\\*\\fldinst X}{\\fldrslt{\\info{\\title T}}r}}\\par}", "", "r", 1},
        {"a header's group in a link",
         "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt{\\ftnsep s}r}}\\par}",
         "{\\ftnsep s}", "r", 0},
        {"a page word", "{\\rtf1{\\field{\\*\\fldinst X}{\\fldrslt\\paperw5000 r}}\\par}", "", "r",
         0},
        {"a colour table after the document's",
         "{\\rtf1{\\colortbl}{\\field\\colortbl;\\red9;}\\par}", "", "", 1},
        {"a result read in \\uc0",
         "{\\rtf1\\uc0{\\field{\\*\\fldinst X}{\\fldrslt\\u21512 r}}\\par}", "", "\u5408r", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        EXPECT_EQ(doc.headerGroups, c.header);
        EXPECT_EQ(plainText(doc), c.text);
        std::size_t keptFields = 0;
        forEachParagraph(doc.blocks, [&](const Paragraph& p) {
            for (const Inline& item : p.content)
                if (const auto* kept = std::get_if<KeptGroup>(&item))
                    keptFields += kept->kind == KeptKind::Field ? 1 : 0;
        });
        EXPECT_EQ(keptFields, c.keptFields);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A word of the document's own in a group kept inside a field, which the field makes the reader
// pass over, would count where the group is written back outside a field that did not stay one
// (a link, one cut off): the group is left out, and the document keeps its code page and font.
TEST(RtfReader, AGroupWithADocumentsWordInAFieldIsLeftOut) {
    const struct {
        const char* name;
        const char* rtf;
    } cases[] = {
        {"a character set in a link",
         "{\\rtf1 x{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt y{\\pc\\*\\d}}}\\par}"},
        {"a code page in a link",
         "{\\rtf1 x{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt y{\\ansicpg932\\*\\d}}}\\par}"},
        {"a default font in a link",
         "{\\rtf1 x{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt y{\\deff1\\*\\d}}}\\par}"},
        {"a note in a field cut off", "{\\rtf1 x{\\field{\\pc\\footnote n}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        EXPECT_EQ(plainText(doc).find_first_not_of("xy"), std::string::npos);
        forEachParagraph(doc.blocks, [](const Paragraph& p) {
            for (const Inline& item : p.content)
                EXPECT_FALSE(std::holds_alternative<KeptGroup>(item));
        });
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A kept field's result after \dbch is in the East Asian font's code page, whether the table
// has that font or not, and reads back so where the field is written back.
TEST(RtfReader, AKeptFieldAfterAnEastAsianFontReadsBackInIt) {
    const struct {
        const char* name;
        const char* rtf;
    } cases[] = {
        {"a font of the table", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss Arial;}"
                                "{\\f1\\fnil\\fcharset128 G;}}\\f0\\dbch\\af1 "
                                "{\\field{\\*\\fldinst PAGE}{\\fldrslt \\'82\\'a0}}\\par}"},
        {"a font the table lacks", "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fswiss\\fcharset0 "
                                   "Arial;}}\\f0\\dbch\\af5 "
                                   "{\\field{\\*\\fldinst PAGE}{\\fldrslt \\'82\\'a0}}\\par}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        EXPECT_EQ(plainText(doc), "\u3042");
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A kept field's result in a style that gives it its font (one of a code page, a symbol font)
// shows that font's characters, and reads back so: the styles before the text stay with the
// document, where its style sheet stands in its group or outside it.
TEST(RtfReader, AKeptFieldInAStylesFontReadsBackInIt) {
    const std::string fonts = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset128 MS Gothic;}"
                              "{\\f3\\fnil\\fcharset2 Symbol;}}";
    const std::string styles =
        "{\\stylesheet{\\s0 Normal;}{\\s1\\f1 J;}{\\*\\cs2\\f1 JC;}{\\*\\cs3\\f3 Sym;}}\n";
    const auto field = [](const char* result) {
        return std::string("{\\field{\\*\\fldinst PAGE}{\\fldrslt ") + result + "}}";
    };
    const struct {
        const char* name;
        std::string rtf;
        const char* text;
    } cases[] = {
        {"a paragraph style",
         "{\\rtf1\\ansi\\deff0" + fonts + styles + field("\\s1 \\'82\\'a0") + "\\par}", "\u3042"},
        {"a character style",
         "{\\rtf1\\ansi\\deff0" + fonts + styles + field("\\cs2 \\'82\\'a0") + "\\par}", "\u3042"},
        {"a symbol font's style",
         "{\\rtf1\\ansi\\deff0" + fonts + styles + field("\\cs3 a") + "\\par}", "\u03b1"},
        {"groups outside a document's", fonts + styles + field("\\cs3 a"), "\u03b1"},
        // As none where it is written back, one that no writer makes names no styles.
        {"a style sheet after the text began",
         "{\\rtf1\\ansi\\deff0" + fonts + "x" + styles + field("\\cs3 a") + "\\par}", "xa"},
        {"a style sheet in a link",
         "{\\rtf1\\ansi\\deff0" + fonts + "{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt " +
             styles + "}}" + field("\\cs3 a") + "\\par}",
         "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        EXPECT_EQ(plainText(doc), c.text);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A destination word after text in its group does not make the group one: the text stays once.
TEST(RtfReader, DestinationWordAfterTextInItsGroupKeepsNothingTwice) {
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1{t\\xe entry}u\\par}", "tu"},
        {"{\\rtf1{t\\*\\unknown x}u\\par}", "tu"},
        {"{\\rtf1{t\\info x}u\\par}", "tu"},
        {"{\\rtf1 t{\\par\\xe x}u}", "t\nu"},
        {"{\\rtf1 t{{\\footnote n}\\xe x}u\\par}", "tu"},
        {"{\\rtf1{\\cols2\\info x}u\\par}", "u"},
        {"{\\rtf1{{\\*\\unknown}\\userprops x}u\\par}", "u"},
        {"{\\rtf1{\\fonttbl{f\\info x}}u\\par}", "u"},
        {"{\\rtf1{\\colortbl;\\red1;}{\\*\\k}{\\cf1 u}{\\colortbl;}\\par}", "u"},
        {"{e\\shp}", "e"},
        {"{\\fonttbl\\}\\f\\*\\u}", ""},
        {"{\\rtf1{\\fonttbl{\\f0 A;}\\footnote n}{\\colortbl;\\info x}u\\par}", "u"},
        {"{\\rtf1{t\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}u\\par}", "tu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        const Document doc = read(c.rtf);
        EXPECT_EQ(plainText(doc), c.text);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A link's result, and a field whose result runs over paragraphs, stay text of the document;
// a shape's picture is shown as a picture; a cut-off group is closed.
TEST(RtfReader, FieldsAndShapesThatStayText) {
    Document link =
        readBody("a{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}d\\par");
    ASSERT_EQ(runs(link).size(), 3u);
    EXPECT_EQ(runs(link)[1].format.link, "http://x");
    EXPECT_EQ(plainText(link), "alinkd");
    Document toc = readBody("{\\field{\\*\\fldinst TOC}{\\fldrslt one\\par two}}\\par");
    EXPECT_EQ(plainText(toc), "one\ntwo");
    // The structure of a nested table means nothing outside it: written back alone, it stops
    // LibreOffice from opening the file.
    Document nested = readBody("a{\\*\\nesttableprops\\trowd\\cellx100\\nestrow}d\\par");
    EXPECT_EQ(runs(nested).size(), 1u);
    Document cut = read("{\\rtf1 a{\\footnote note");
    ASSERT_EQ(cut.blocks.size(), 1u);
    const auto& kept = std::get<KeptGroup>(std::get<rtf::Paragraph>(cut.blocks[0]).content.back());
    EXPECT_EQ(kept.rtf, "{\\footnote note}");
}

// Hidden text is kept as text that says it is hidden, and written back hidden.
TEST(RtfReader, HiddenTextIsKeptAsHidden) {
    const Document doc = readBody("a{\\v hidden}d\\par");
    const auto r = runs(doc);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].text, "hidden");
    EXPECT_TRUE(r[1].format.hidden);
    EXPECT_FALSE(r[0].format.hidden);
    EXPECT_EQ(plainText(doc), "ad");
    const std::string written = write(doc);
    EXPECT_NE(written.find("\\v hidden}"), std::string::npos) << written;
    EXPECT_EQ(read(written), withDefaults(doc));
}

// Tracked changes keep their words, in one order, and the revision table its authors, so that a
// word processor shows the changes as it did; the editor shows the text as it stands.
TEST(RtfReader, TrackedChangesAreKeptAsTheyCame) {
    const std::string table = "{\\*\\revtbl{Unknown;}{A. Writer;}}";
    const struct {
        const char* body;
        std::vector<std::string> revisions; // of the runs, in order
    } cases[] = {
        {"a{\\revised\\revauth1\\revdttm1722184426 new}b\\par",
         {"", "\\revised\\revauth1\\revdttm1722184426", ""}},
        {"{\\revdttm-5\\revauth1\\revised x}", {"\\revised\\revauth1\\revdttm-5"}},
        {"{\\deleted\\revauthdel1\\revdttmdel7 gone}", {"\\deleted\\revauthdel1\\revdttmdel7"}},
        {"\\revised\\revauth1 x\\revised0 y\\revised\\plain z\\par",
         {"\\revised\\revauth1", "\\revauth1", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const Document doc = readBody(table + c.body);
        EXPECT_EQ(doc.headerGroups, table);
        std::vector<std::string> revisions;
        for (const rtf::Run& r : runs(doc))
            revisions.push_back(r.format.revision);
        EXPECT_EQ(revisions, c.revisions);
        const std::string written = write(doc);
        EXPECT_NE(written.find(table), std::string::npos) << written;
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// The paper, margins and first section come back as they came; the header's own groups too,
// while the decided set of bookkeeping is left out. A document that states no paper stays so.
TEST(RtfReader, PageSetUpAndHeaderGroupsAreKeptAsTheyCame) {
    const std::string header = "{\\info{\\title T}{\\author A}}{\\*\\ftnsep \\chftnsep}";
    const std::string page = "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1418"
                             "\\margb1134\\gutter0\\landscape\\facingp\\titlepg\\sectd"
                             "\\sbknone\\cols2\\colsx425\\headery851";
    const Document doc = read("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}" + header +
                              "{\\*\\generator Word;}{\\*\\rsidtbl \\rsid1}{\\*\\themedata 504b}" +
                              page + "\\sectrsid99 \\pard text\\sect\\sectd\\cols1 more\\par}");
    ASSERT_TRUE(doc.pageSetup);
    EXPECT_EQ(doc.pageSetup->words, page);
    EXPECT_EQ(doc.headerGroups, header);
    EXPECT_EQ(plainText(doc), "text\nmore");
    const std::string written = write(doc);
    EXPECT_NE(written.find(header), std::string::npos) << written;
    EXPECT_NE(written.find(page), std::string::npos) << written;
    EXPECT_EQ(written.find("generator"), std::string::npos) << written;
    EXPECT_EQ(read(written), withDefaults(doc));

    const Document letter = read("{\\rtf1 text\\par}");
    ASSERT_TRUE(letter.pageSetup);
    EXPECT_EQ(letter.pageSetup->words, "");
    EXPECT_EQ(write(letter).find("\\paperw"), std::string::npos);
    // Headers and footers may stand before the first section's words.
    const Document headed =
        read("{\\rtf1 {\\header H}{\\footer F}\\sectd\\margtsxn2000 text\\par}");
    ASSERT_TRUE(headed.pageSetup);
    EXPECT_EQ(headed.pageSetup->words, "\\sectd\\margtsxn2000");
    EXPECT_EQ(read(write(headed)), withDefaults(headed));
    // So may the spaces some writers put between the header's groups.
    const Document spaced = read("{\\rtf1 {\\fonttbl{\\f0 Arial;}} {\\*\\revtbl{Unknown;}} "
                                 "\\margl1800 \\sectd\\marglsxn1800 text\\par}");
    ASSERT_TRUE(spaced.pageSetup);
    EXPECT_EQ(spaced.pageSetup->words, "\\margl1800\\sectd\\marglsxn1800");
    // One made in the editor is on A4.
    EXPECT_NE(write(fromPlainText("new")).find("\\paperw11906\\paperh16838"), std::string::npos);
}

// Each section's break stays on the paragraph it ends, with the next section's words as they came
// (a later section's headers are the kept groups at its start), and is written back where it was.
TEST(RtfReader, SectionBreaksKeepTheirPlaceAndWords) {
    struct Section {
        std::size_t paragraph;
        std::string words;
    };
    const struct {
        const char* name;
        std::string body;
        std::string text;
        std::vector<Section> sections;
        std::string written; // a part of what is written
    } cases[] = {
        {"words of the next section",
         "a\\sect\\sectd\\pgwsxn5000\\titlepg b\\par",
         "a\nb",
         {{0, "\\sectd\\pgwsxn5000\\titlepg"}},
         "a}\\sect\\sectd\\pgwsxn5000\\titlepg\n"},
        {"after a mark, a paragraph of its own",
         "a\\par\\sect b\\par",
         "a\n\nb",
         {{1, ""}},
         "\\pard\\sect\n"},
        {"two in a row",
         "a\\sect\\sectd\\sect\\sectd\\cols2 b\\par",
         "a\n\nb",
         {{0, "\\sectd"}, {1, "\\sectd\\cols2"}},
         "\\sect\\sectd\\cols2\n"},
        {"a later section's header",
         "a\\sect\\sectd\\titlepg{\\headerf F}{\\header H}b\\par",
         "a\nb",
         {{0, "\\sectd\\titlepg"}},
         "\\sect\\sectd\\titlepg\n\\pard{\\headerf F}{\\header H}"},
        {"words after the section's text",
         "a\\sect b\\pgnrestart\\par",
         "a\nb",
         {{0, "\\pgnrestart"}},
         "\\sect\\pgnrestart\n"},
        {"at the end", "a\\sect}", "a", {{0, ""}}, "a}\\sect\n"},
        {"a page border, not the paragraph's",
         "a\\sect\\sectd\\pgbrdrt\\brdrdash\\brdrw20\\brsp567\\brdrcf1 \\pard\\brdrb\\brdrs b\\par",
         "a\nb",
         {{0, "\\sectd\\pgbrdrt\\brdrdash\\brdrw20\\brsp567\\brdrcf1"}},
         "\\sect\\sectd\\pgbrdrt\\brdrdash\\brdrw20\\brsp567\\brdrcf1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read("{\\rtf1\\ansi\\paperw12000 " + c.body + "}");
        EXPECT_EQ(plainText(doc), c.text);
        ASSERT_TRUE(doc.pageSetup);
        EXPECT_EQ(doc.pageSetup->words, "\\paperw12000");
        std::vector<Section> found;
        for (std::size_t i = 0; i < doc.blocks.size(); ++i)
            if (const auto& p = std::get<Paragraph>(doc.blocks[i]); p.sectionAfter)
                found.push_back({i, p.sectionAfter->words});
        ASSERT_EQ(found.size(), c.sections.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].paragraph, c.sections[i].paragraph);
            EXPECT_EQ(found[i].words, c.sections[i].words);
        }
        const std::string written = write(doc);
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        EXPECT_EQ(read(written), withDefaults(doc));
    }
}

// A note's reference mark in the text is kept with the words of its group that format it, and
// joins the note that follows it; written back, both read the same.
TEST(RtfReader, NoteReferenceMarksAreKeptAsTheyCame) {
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> kept; // the kept groups, in order
        std::string text;
    } cases[] = {
        {"a note inside the mark's group",
         "a{\\cs15\\super \\chftn {\\footnote \\pard {\\cs15\\super \\chftn } n\\par}} b\\par",
         {"{\\cs15\\super \\chftn }{\\footnote \\pard {\\cs15\\super \\chftn } n\\par}"},
         "a b"},
        {"a note after the mark's group",
         "a{\\super\\chftn}{\\footnote n}b\\par",
         {"{\\super\\chftn}{\\footnote n}"},
         "ab"},
        {"a mark alone", "a\\chftn b\\par", {"{\\chftn}"}, "ab"},
        {"text after the mark in its group",
         "a{\\super\\chftn x}\\par",
         {"{\\super\\chftn }"},
         "ax"},
        {"a note apart from the mark",
         "{\\chftn}\\tab{\\footnote n}\\par",
         {"{\\chftn}", "{\\footnote n}"},
         "\t"},
        {"a comment, its initials and author before its mark",
         "a{\\cs15 {\\*\\atnid MM}{\\*\\atnauthor M. M.}\\chatn {\\*\\annotation{\\*\\atnref 1}"
         "\\pard {\\chatn } c\\par}}b\\par",
         {"{\\*\\atnid MM}{\\*\\atnauthor M. M.}{\\chatn}{\\*\\annotation{\\*\\atnref 1}\\pard "
          "{\\chatn } c\\par}"},
         "ab"},
        {"comments one after another",
         "{\\*\\atnid A}\\chatn{\\*\\annotation x}{\\*\\atnid B}\\chatn{\\*\\annotation y}\\par",
         {"{\\*\\atnid A}{\\chatn}{\\*\\annotation x}",
          "{\\*\\atnid B}{\\chatn}{\\*\\annotation y}"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read("{\\rtf1\\ansi " + c.body + "}");
        std::vector<std::string> kept;
        forEachParagraph(doc.blocks, [&](const Paragraph& p) {
            for (const Inline& item : p.content)
                if (const auto* k = std::get_if<KeptGroup>(&item)) {
                    EXPECT_EQ(k->kind, KeptKind::Note);
                    kept.push_back(k->rtf);
                }
        });
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(plainText(doc), c.text);
        EXPECT_EQ(read(write(doc)), withDefaults(doc));
    }
}

// Word processors number a note's mark in the text's font and size where the mark's own group
// states neither: the ones around it are kept with it, and a save writes them.
TEST(RtfReader, NoteReferenceMarksKeepTheFontAndSizeAroundThem) {
    const std::string fonts = "{\\fonttbl{\\f0 Century;}{\\f1 MS Mincho;}}";
    const struct {
        const char* name;
        std::string body;
        std::string mark; // the mark as kept
    } cases[] = {
        {"a font and a size", fonts + "\\f1\\fs21 a{\\super\\chftn}{\\footnote n}b\\par",
         "{\\f1\\fs21{\\super\\chftn}}"},
        {"a size alone", "\\fs21 a\\chftn{\\footnote n}\\par", "{\\fs21{\\chftn}}"},
        {"a font of no entry", fonts + "\\f7\\fs18 a{\\super\\chftn}{\\footnote n}\\par",
         "{\\fs18{\\super\\chftn}}"},
        {"the mark's own size", fonts + "\\fs21 a{\\fs16\\super\\chftn}{\\footnote n}\\par",
         "{\\f0\\fs16{\\fs16\\super\\chftn}}"},
        {"RTF's own size", "a{\\super\\chftn}{\\footnote n}\\par", "{\\super\\chftn}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read("{\\rtf1\\ansi\\deff0" + c.body + "}");
        std::string kept;
        forEachParagraph(doc.blocks, [&](const Paragraph& p) {
            for (const Inline& item : p.content)
                if (const auto* k = std::get_if<KeptGroup>(&item))
                    kept += k->rtf;
        });
        EXPECT_TRUE(kept.starts_with(c.mark)) << kept;
        const std::string written = write(doc);
        EXPECT_NE(written.find(c.mark), std::string::npos) << written;
        EXPECT_EQ(read(written), withDefaults(doc));
    }
}

} // namespace
} // namespace dedid::rtf
