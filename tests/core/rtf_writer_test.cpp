#include "core/rtf/reader.h"
#include "core/rtf/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace dedid::rtf {
namespace {

Paragraph paragraphOf(std::initializer_list<Inline> content) {
    Paragraph p;
    p.content = content;
    return p;
}

CharFormat faceAndSize(std::string face, int size) {
    CharFormat f;
    f.face = std::move(face);
    f.sizeHalfPoints = size;
    return f;
}

// Every feature of the model at least once.
Document richDocument() {
    Document doc;
    CharFormat bold = faceAndSize("ＭＳ Ｐゴシック", 24);
    bold.bold = true;
    CharFormat all = faceAndSize("Arial", 21);
    all.italic = all.underline = all.strikeOut = true;
    all.color = Rgb{255, 0, 0};
    all.background = Rgb{0, 255, 0};
    all.vertical = VerticalAlignment::Superscript;
    CharFormat sub;
    sub.vertical = VerticalAlignment::Subscript;
    sub.color = Rgb{0, 0, 0};
    CharFormat unicodeFace = faceAndSize("Noto Serif Ελληνικά", 20);

    Paragraph first =
        paragraphOf({rtf::Run{"日本語 ソ表\\{}", bold}, rtf::Run{"plain ", {}},
                     rtf::Run{"é€😀\t\u2028\u00A0\u2011\u00AD", all}, rtf::Run{"H2O 123 x", sub}});
    first.alignment = Alignment::Center;
    first.leftIndent = 720;
    first.rightIndent = 360;
    first.firstLineIndent = -240;
    first.spaceBefore = 120;
    first.spaceAfter = 60;
    first.tabStops = {{1440, TabKind::Left},
                      {2880, TabKind::Center},
                      {4320, TabKind::Right},
                      {5760, TabKind::Decimal}};
    doc.blocks.push_back(first);
    doc.blocks.push_back(Paragraph{}); // an empty line
    Picture png{PictureKind::Png, std::string("\x89PNG\r\n\x1a\n\0\x01", 10), 10, 20, 150, 300};
    Picture jpeg{PictureKind::Jpeg, "\xff\xd8\xff\xe0{}\\", 0, 0, 0, 0};
    Paragraph pictures = paragraphOf({rtf::Run{"a", unicodeFace}, png, jpeg, rtf::Run{"①㈱ｱ", {}}});
    pictures.alignment = Alignment::Justify;
    doc.blocks.push_back(pictures);
    Paragraph right = paragraphOf({rtf::Run{"right", {}}});
    right.alignment = Alignment::Right;
    doc.blocks.push_back(right);
    return doc;
}

TEST(RtfWriter, ReadingWhatItWroteGivesTheDocumentBack) {
    const Document doc = richDocument();
    EXPECT_EQ(read(write(doc)), withDefaults(doc));
    EXPECT_EQ(read(write(Document{})), withDefaults(Document{}));
    Document oneEmpty;
    oneEmpty.blocks.emplace_back();
    EXPECT_EQ(read(write(oneEmpty)), withDefaults(oneEmpty));
}

TEST(RtfWriter, OutputIsSevenBitWithTheJapaneseHeader) {
    const std::string rtf = write(richDocument());
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg932"));
    for (char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
    EXPECT_NE(rtf.find("{\\fonttbl"), std::string::npos);
    EXPECT_NE(rtf.find("{\\colortbl;"), std::string::npos);
}

TEST(RtfWriter, CharactersOutsideAsciiCarryTheirCp932Bytes) {
    const struct {
        const char* text;
        const char* rtf;
    } cases[] = {
        {"日", "\\uc2\\u26085\\'93\\'fa"},
        {"ソ", "\\uc2\\u12477\\'83\\'5c"},
        {"鬱", "\\uc2\\u-25807\\'9f\\'54"},
        {"①", "\\uc2\\u9312\\'87\\'40"},
        {"ｱ", "\\u-143\\'b1"},
        {"é", "\\u233?"},
        {"😀", "\\u-10179?\\u-8704?"},
        {"a\\b{c}", "a\\\\b\\{c\\}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Document doc;
        // Built in place: moved in from a temporary, GCC 12 warns of it as uninitialised.
        doc.blocks.emplace_back(std::in_place_type<Paragraph>, paragraphOf({rtf::Run{c.text, {}}}));
        const std::string rtf = write(doc);
        EXPECT_NE(rtf.find(c.rtf), std::string::npos) << c.text << "\n" << rtf;
        EXPECT_EQ(read(rtf), withDefaults(doc));
    }
}

TEST(RtfWriter, FaceNamesAreWrittenInCp932WhereItHasThem) {
    Document doc;
    doc.blocks.emplace_back(std::in_place_type<Paragraph>,
                            paragraphOf({rtf::Run{"x", faceAndSize("ＭＳ 明朝", 20)}}));
    const std::string rtf = write(doc);
    EXPECT_NE(rtf.find("\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;"),
              std::string::npos)
        << rtf;
}

// Text read in a symbol font is the characters its glyphs show. Written back in the document's
// own entry for the font, whose bytes are glyph numbers, it must read as those characters again,
// whichever way it came: as glyph bytes, as Unicode, or as Word's glyph code points.
TEST(RtfWriter, TextInASymbolFontComesBackAsItWasRead) {
    const struct {
        const char* body;
        const char* text;
    } cases[] = {
        {"{\\f1 \\u96 ?}", "`"},
        {"{\\f1 \\u97 ?b}", "aβ"},
        {"{\\f1 a\\'b7}", "α•"},
        {"{\\f1 \\u-4000 ?}", "‾"},
        {"{\\f1 \\u8734 ?\\u1234 ?\\u-10179?\\u-8704?}", "∞Ӓ😀"},
        {"{\\f1 \\\\\\{\\}\\u92 ?\\u123 ?\\u125 ?}", "∴{}\\{}"},
        {"{\\f1 \\u26085 ?x\\tab y}", "日ξ\tψ"},
        {"{\\f2 l\\u108 ?}", "●l"},
        {"{\\f3 \\u96 ?`}", "``"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The header keeps the document's own font table, symbol fonts and all.
        const Document doc =
            read(std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}"
                             "{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset2 Wingdings;}"
                             "{\\f3\\fcharset2 Marlett;}}{\\header {\\f1 a}}") +
                 c.body + "\\par}");
        ASSERT_EQ(doc.fonts.size(), 4u);
        EXPECT_EQ(plainText(doc), c.text);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// Text that was not read in a symbol font, written where a reader takes its bytes in one: after
// \dbch, whose font the East Asian face alone may be, or in the list table, under a \deff that
// names one (which the document gave only after a list's words, or in a table out of its place).
TEST(RtfWriter, TextNotReadInASymbolFontComesBackAsItWasRead) {
    const std::string fonts = "{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}"
                              "{\\f2\\fcharset2 Wingdings;}}{\\*\\k}";
    const struct {
        const char* name;
        std::string rtf;
        std::string text;
    } cases[] = {
        {"East Asian face alone", "{\\rtf1" + fonts + "\\dbch\\af1\\ltrch f\\par}", "f"},
        {"beside a face", "{\\rtf1" + fonts + "\\f0\\dbch\\af1\\loch f\\par}", "f"},
        {"beside a face, Wingdings", "{\\rtf1" + fonts + "\\f0\\dbch\\af2\\loch J\\par}", "J"},
        {"a table out of its place",
         "{{\\fonttbl{\\f1\\fcharset2Symbol}}{\\*\\p}\\dbch\\af1\\ltrch1f", "f"},
        {"a list's text, \\deff in a table out of its place",
         "{\\info}{\\pn{\\pntxtb b}}{l\\fonttbl\\f3\\fcharset2Symbol\\deff3", "l"},
        {"a list's text, \\deff after it", "{\\pn{\\pntxtb b}}{\\rtf1\\deff1" + fonts + "x\\par}",
         "ξ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        EXPECT_EQ(plainText(doc), c.text);
        for (const List& list : doc.lists)
            for (const ListLevel& level : list.levels)
                EXPECT_EQ(level.prefix, "b");
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A face is read in the code page its font states, which may be other than its character
// set's, and a face the table names twice is written in the entry that is no symbol font's:
// read back, the face and its text are what they were.
TEST(RtfWriter, FacesAndTheirTextComeBackWhateverTheirEntriesSay) {
    const struct {
        const char* name;
        std::string rtf;
        std::string face; // of the table's first entry
        std::string text;
    } cases[] = {
        {"a Japanese font of another code page",
         "{\\ansicpg932\\fonttbl\\f\\'a9\\fswiss\\fcharset128\\cpg65001", "\uff69", ""},
        {"a Japanese font of another code page, its text",
         "{\\rtf1\\ansicpg932{\\fonttbl{\\f1\\fswiss\\fcharset128\\cpg1252 \\'e9;}}\\f1 x\\par}",
         "\u00e9", "x"},
        {"a Japanese font in CP932 itself",
         "{\\rtf1{\\fonttbl{\\f1\\fswiss\\fcharset128\\cpg932 \\'82\\'a0;}}\\f1 x\\par}", "\u3042",
         "x"},
        {"a face named twice, its text in the other entry",
         "{{\\fonttbl{\\f\\fprq\\fcharset2Symbol\\f14Symbol}}\\f14\\u61623", "Symbol", "\uf0b7"},
        {"a face named twice, kept groups",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}{\\f1 Symbol;}}{\\*\\k}\\f1\\u61623 ?\\f0 "
         "a\\par}",
         "Symbol", "\uf0b7\u03b1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        EXPECT_EQ(plainText(doc), c.text);
        ASSERT_FALSE(doc.fonts.empty());
        EXPECT_EQ(doc.fonts.front().face, c.face);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A font's family, pitch, \\panose and \\falt, which a word processor falls back on where it
// lacks the face, are written back as the table gave them, whether or not the document keeps
// groups that name its fonts; the faces the writer adds itself state none.
TEST(RtfWriter, FontsKeepWhatStandsInForAMissingFace) {
    const std::string fonts =
        "{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2"
        "{\\*\\panose 02040604050505020304}Century;}"
        "{\\f1\\fmodern\\fcharset128\\fprq1 MS Gothic{\\*\\falt \\'82\\'6c\\'82\\'72 "
        "\\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e};}"
        "{\\f8\\fnil{\\*\\falt Other Face}Plain Alt;}"
        "{\\f2\\fswiss Arial;}{\\f3\\fscript\\fprq0 Brush;}"
        "{\\f4\\fdecor Jokerman;}{\\f5\\ftech\\fcharset2 Symbol;}"
        "{\\f6\\fbidi\\fcharset178 Arabic;}{\\f7\\fnil Plain;}}";
    const std::string text =
        "{\\f0 a}{\\f1 b}{\\f2 c}{\\f3 d}{\\f4 e}{\\f5 f}{\\f6 g}{\\f7 h}{\\f8 i}";
    const struct {
        const char* entry; // as written, up to the face
        TableFont font;
    } entries[] = {
        {"\\froman\\fcharset0\\fprq2{\\*\\panose 02040604050505020304}\\uc0",
         {0, "Century", 0, 0, FontFamily::Roman, 2, "02040604050505020304", ""}},
        {"\\fmodern\\fcharset128\\fprq1 MS Gothic{\\*\\falt \\'82\\'6c\\'82\\'72 "
         "\\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e};",
         {1, "MS Gothic", 128, 0, FontFamily::Modern, 1, "", "ＭＳ ゴシック"}},
        {"\\fnil\\cpg1252 \\uc0",
         {8, "Plain Alt", -1, 1252, FontFamily::Nil, -1, "", "Other Face"}},
        {"\\fswiss\\cpg1252 ", {2, "Arial", -1, 1252, FontFamily::Swiss, -1, "", ""}},
        {"\\fscript\\fprq0\\cpg1252 ", {3, "Brush", -1, 1252, FontFamily::Script, 0, "", ""}},
        {"\\fdecor\\cpg1252 ", {4, "Jokerman", -1, 1252, FontFamily::Decor, -1, "", ""}},
        {"\\ftech\\fcharset2 ", {5, "Symbol", 2, 0, FontFamily::Tech, -1, "", ""}},
        {"\\fbidi\\fcharset178 ", {6, "Arabic", 178, 0, FontFamily::Bidi, -1, "", ""}},
    };
    const struct {
        const char* name;
        std::string rtf;
    } cases[] = {
        {"with kept groups",
         "{\\rtf1\\ansi\\deff0" + fonts + text + "{\\*\\footnote \\pard\\plain n\\par}\\par}"},
        {"without", "{\\rtf1\\ansi\\deff0" + fonts + text + "\\par}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        const std::string written = write(doc);
        for (const auto& e : entries) {
            SCOPED_TRACE(e.font.face);
            const auto f =
                std::find_if(doc.fonts.begin(), doc.fonts.end(),
                             [&](const TableFont& t) { return t.index == e.font.index; });
            ASSERT_NE(f, doc.fonts.end());
            EXPECT_EQ(*f, e.font);
            EXPECT_NE(written.find("{\\f" + std::to_string(e.font.index) + e.entry),
                      std::string::npos)
                << written;
        }
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
    // A face the editor adds, and one whose entry states nothing to fall back on.
    Document doc = read("{\\rtf1\\ansi" + fonts + text + "\\par}");
    doc.blocks.push_back(paragraphOf({rtf::Run{"i", faceAndSize("Added", 20)}}));
    const std::string written = write(doc);
    EXPECT_NE(written.find("\\fnil\\fcharset128 Plain;"), std::string::npos) << written;
    EXPECT_NE(written.find("\\fnil\\fcharset128 Added;"), std::string::npos) << written;
    EXPECT_EQ(read(written), withDefaults(doc)) << written;
}

// The styles that stand before the text are written back with the groups the document keeps:
// their numbers, bases, words and names, a name's double-byte characters as bytes both; what
// else their sheet held is not.
TEST(RtfWriter, TheStylesOfADocumentThatKeepsGroupsAreWrittenWithTheirNames) {
    const Document doc = read("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f1\\fcharset128 G;}}"
                              "{\\stylesheet{\\s15\\b\\f1\\sbasedon0{\\*\\unknown u}\\snext15 "
                              "\\'8c\\'a9\\'8f\\'6f\\'82\\'b5;}{\\*\\ts11\\tsrowd Table;}}"
                              "{\\field{\\*\\fldinst PAGE}{\\fldrslt\\s15 1}}\\par}");
    const std::string written = write(doc);
    EXPECT_NE(
        written.find("{\\stylesheet{\\s15\\sbasedon0\\b\\f1 \\'8c\\'a9\\'8f\\'6f\\'82\\'b5;}}"),
        std::string::npos)
        << written;
    EXPECT_EQ(read(written), withDefaults(doc)) << written;
}

// A document that keeps groups keeps its \\deff, which the text of a note returns to with \\plain;
// the editor's face is named by every run instead. Text without a face comes back without one,
// whether the defaults give it one or not.
TEST(RtfWriter, TheDocumentsDefaultFontStaysThatOfItsKeptGroups) {
    const std::string fonts = "{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}{\\f2;}}";
    const std::string note = "{\\*\\footnote \\pard\\plain n\\par}";
    const struct {
        const char* name;
        std::string rtf;
        std::string editorFace;  // the defaults' face, as the editor gives it; empty for none
        std::optional<int> deff; // what the saved file states
    } cases[] = {
        {"in the editor", "{\\rtf1\\ansi\\deff1" + fonts + "{\\f0 a}b" + note + "\\par\\par}",
         "ＭＳ 明朝", 1},
        {"converted", "{\\rtf1\\ansi\\deff1" + fonts + "{\\f0 a}b" + note + "\\par\\par}", "", 1},
        {"a font that is not there",
         "{\\rtf1\\ansi\\deff1" + fonts + "{\\f9 a}{\\f9\\b\\par}b" + note + "}", "", 1},
        {"a font without a name", "{\\rtf1\\ansi\\deff1" + fonts + "{\\f2 a}b" + note + "\\par}",
         "", 1},
        {"a \\deff that is not there",
         "{\\rtf1\\ansi\\deff7" + fonts + "a{\\f1 b}" + note + "\\par}", "", 7},
        {"no \\deff", "{\\rtf1\\ansi" + fonts + "a{\\f1 b}" + note + "\\par}", "", std::nullopt},
        {"no \\deff in the editor", "{\\rtf1\\ansi" + fonts + "a{\\f1 b}" + note + "\\par}",
         "ＭＳ 明朝", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc = read(c.rtf);
        doc.defaults.face = c.editorFace;
        const std::string written = write(doc);
        const Document back = read(written);
        // The editor's face joins the document's table.
        if (c.editorFace.empty()) {
            EXPECT_EQ(back, withDefaults(doc)) << written;
        } else if (c.deff) {
            EXPECT_EQ(back.blocks, withDefaults(doc).blocks) << written;
        }
        if (c.deff) {
            EXPECT_EQ(back.defaultFont, c.deff) << written;
        } else if (!c.editorFace.empty()) {
            // The editor's face is the default where the document named none.
            ASSERT_TRUE(back.defaultFont) << written;
            const auto f =
                std::find_if(back.fonts.begin(), back.fonts.end(),
                             [&](const TableFont& t) { return t.index == *back.defaultFont; });
            ASSERT_NE(f, back.fonts.end()) << written;
            EXPECT_EQ(f->face, c.editorFace);
        }
    }
}

// What other programs would otherwise take from their own defaults: the editor's face for both
// scripts under \deff, its size and colour, on each run and at the document's level (where the
// paragraph marks take them), and Japanese as the language of Japanese text.
TEST(RtfWriter, StatesTheDefaultsAndTheLanguageOfTheText) {
    Document doc;
    doc.defaults = {"ＭＳ Ｐゴシック", 18, Rgb{0, 0, 255}};
    doc.blocks.push_back(paragraphOf({rtf::Run{"hello ", {}}, rtf::Run{"日本語", {}}}));
    doc.blocks.push_back(paragraphOf({rtf::Run{"big", faceAndSize("Arial", 40)}}));
    doc.blocks.emplace_back();
    const std::string rtf = write(doc);
    const struct {
        const char* what;
        const char* words;
    } expected[] = {
        {"default font", "\\ansicpg932\\deff0\\deflang1033\\deflangfe1041\n"},
        {"its face, CP932", "{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'82\\'6f"},
        {"a new document's page", "}\n\\paperw11906\\paperh16838\\margl1701"},
        {"document level", "\n\\f0\\dbch\\af0\\fs18\\cf1\\langfe1041\\langfenp1041\n"},
        {"latin run", "{\\f0\\dbch\\af0\\fs18\\cf1 hello }"},
        {"japanese run", "{\\f0\\dbch\\af0\\fs18\\cf1\\lang1041\\langfe1041\\langfenp1041 \\uc2"},
        {"own face and size", "{\\f1\\dbch\\af1\\fs40\\cf1 big}"},
        {"empty paragraph", "\n\\pard\\par\n}"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.what);
        EXPECT_NE(rtf.find(e.words), std::string::npos) << rtf;
    }

    Document read = rtf::read(rtf);
    EXPECT_EQ(read, withDefaults(doc));
    // Read back, the defaults stand in every run of their own.
    const auto& firstRun = std::get<rtf::Run>(std::get<rtf::Paragraph>(read.blocks[0]).content[0]);
    EXPECT_EQ(firstRun.format.face, "ＭＳ Ｐゴシック");
    EXPECT_EQ(firstRun.format.sizeHalfPoints, 18);
    EXPECT_EQ(firstRun.format.color, (Rgb{0, 0, 255}));
}

// A paragraph's mark sets how high its last line is in other programs: it takes the format of
// the paragraph's last text, as word processors write it, and not the document's.
TEST(RtfWriter, AParagraphMarkTakesTheFormatOfItsLastText) {
    CharFormat linked;
    linked.bold = true;
    linked.link = "http://a.example/";
    CharFormat hidden = faceAndSize("", 30);
    hidden.hidden = true;
    Table table;
    table.rows.emplace_back().cells.emplace_back().blocks.push_back(
        paragraphOf({rtf::Run{"cell", faceAndSize("", 30)}}));
    const struct {
        const char* name;
        Block block;
        const char* mark; // what the mark is written as
    } cases[] = {
        {"its last run's",
         paragraphOf(
             {rtf::Run{"a", faceAndSize("Arial", 40)}, rtf::Run{"b", faceAndSize("Arial", 24)}}),
         "b}{\\f1\\dbch\\af1\\fs24\\cf1\\par}"},
        {"the defaults", paragraphOf({rtf::Run{"a", {}}}), "a}\\par\n"},
        {"without the link", paragraphOf({rtf::Run{"a", linked}}),
         "}}{\\f0\\dbch\\af0\\fs18\\b\\cf1\\par}"},
        {"never hidden", paragraphOf({rtf::Run{"a", hidden}}),
         "a}{\\f0\\dbch\\af0\\fs30\\cf1\\par}"},
        {"past a picture",
         paragraphOf(
             {rtf::Run{"a", faceAndSize("", 30)}, Picture{PictureKind::Png, "png", 1, 1, 15, 15}}),
         "\n}{\\f0\\dbch\\af0\\fs30\\cf1\\par}"},
        {"a cell's", table, "cell}{\\f0\\dbch\\af0\\fs30\\cf1\\cell}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        doc.defaults = {"ＭＳ Ｐゴシック", 18, Rgb{0, 0, 255}};
        doc.blocks.push_back(c.block);
        const std::string rtf = write(doc);
        EXPECT_NE(rtf.find(c.mark), std::string::npos) << rtf;
        EXPECT_EQ(read(rtf), withDefaults(doc)) << rtf;
    }
}

// A word processor gives text the faces of both scripts (LibreOffice its paragraph style's),
// and other programs show the run's style in them; a run's text is in the face of its script
// and the other one stays, written after \\f or \\dbch\\af.
TEST(RtfWriter, TheFaceOfTheScriptATextHoldsNoneOfStays) {
    const std::string fonts = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}{\\f1 FreeSans;}}";
    struct Faces {
        std::string face, eastAsian, latin;
    };
    const struct {
        const char* name;
        std::string rtf;
        std::vector<Faces> runs;
        const char* written; // the words of the first run
    } cases[] = {
        {"latin text",
         fonts + "\\f0\\dbch\\af1 abc\\par}",
         {{"Liberation Serif", "FreeSans", ""}},
         "\\f0\\dbch\\af1\\fs24 abc}"},
        {"east asian text",
         fonts + "\\f0\\dbch\\af1 \\u26085?\\par}",
         {{"FreeSans", "", "Liberation Serif"}},
         "\\f0\\dbch\\af1\\fs24\\lang1041"},
        {"both scripts",
         fonts + "\\f0\\dbch\\af1 abc \\u26085?\\par}",
         {{"Liberation Serif", "FreeSans", ""}, {"FreeSans", "", "Liberation Serif"}},
         "\\f0\\dbch\\af1\\fs24 abc }"},
        {"spaces alone",
         fonts + "\\f0\\dbch\\af1 \\~\\par}",
         {{"Liberation Serif", "FreeSans", ""}},
         "\\f0\\dbch\\af1\\fs24 \\~}"},
        {"the same face",
         fonts + "\\f1\\dbch\\af1 abc\\par}",
         {{"FreeSans", "", ""}},
         "\\f0\\dbch\\af0\\fs24 abc}"},
        {"a face the table lacks",
         fonts + "\\f0\\dbch\\af7 abc \\u26085?\\par}",
         {{"Liberation Serif", "", ""}},
         "\\f0\\dbch\\af0\\fs24\\lang1041"},
        {"no face of its own",
         fonts + "\\f9\\dbch\\af1 abc\\par}",
         {{"", "FreeSans", ""}},
         "{\\dbch\\af0\\fs24 abc}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        ASSERT_EQ(doc.blocks.size(), 1u);
        const auto& content = std::get<Paragraph>(doc.blocks[0]).content;
        ASSERT_EQ(content.size(), c.runs.size());
        for (std::size_t i = 0; i < content.size(); ++i) {
            const CharFormat& f = std::get<rtf::Run>(content[i]).format;
            EXPECT_EQ(f.face, c.runs[i].face) << i;
            EXPECT_EQ(f.eastAsianFace, c.runs[i].eastAsian) << i;
            EXPECT_EQ(f.latinFace, c.runs[i].latin) << i;
        }
        const std::string rtf = write(doc);
        EXPECT_NE(rtf.find(c.written), std::string::npos) << rtf;
        EXPECT_EQ(read(rtf), withDefaults(doc)) << rtf;
    }

    // Text of the other script put in such a run, as typing does, is in the run's face, which
    // the save names for both.
    CharFormat latin = faceAndSize("Arial", 24);
    latin.eastAsianFace = "FreeSans";
    CharFormat eastAsian = faceAndSize("FreeSans", 24);
    eastAsian.latinFace = "Arial";
    Document doc;
    doc.blocks.push_back(
        paragraphOf({rtf::Run{"a日本", latin}, rtf::Run{" | ", {}}, rtf::Run{"日本a", eastAsian}}));
    const std::string rtf = write(doc);
    EXPECT_NE(rtf.find("{\\f0\\dbch\\af0\\fs24\\lang1041"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\f1\\dbch\\af1\\fs24\\lang1041"), std::string::npos) << rtf;
    EXPECT_EQ(read(rtf), withDefaults(doc)) << rtf;
}

// Documents made of random pieces of every kind, so that the writer meets combinations
// nobody thought to list.
class RandomDocuments {
public:
    explicit RandomDocuments(unsigned seed) : rng_(seed) {}

    Document next() {
        Document doc;
        if (pick(2)) {
            doc.defaults.face = kFaces[pick(4)];
            if (pick(2))
                doc.defaults.sizeHalfPoints = 8 + pick(60);
            if (pick(2))
                doc.defaults.color = Rgb{3, static_cast<std::uint8_t>(pick(256)), 4};
        }
        const int lists = pick(3);
        for (int i = 0; i < lists; ++i) {
            List& list = lists_.emplace_back();
            const int levels = 1 + pick(4);
            for (int k = 0; k < levels; ++k) {
                ListLevel& level = list.levels.emplace_back();
                level.style = static_cast<NumberStyle>(pick(7));
                const int others[] = {10, 18, 22, 47};
                const char* bullets[] = {"•", "◦", "", "-", "→"};
                const char* texts[] = {"", ".", ")", "(", "第", "\\{", "\x10."};
                if (level.style == NumberStyle::Other)
                    level.declaredStyle = others[pick(4)];
                if (level.style == NumberStyle::Bullet) {
                    level.bullet = bullets[pick(5)];
                    // Declared as decimal or as no number, with no number in its text
                    const std::optional<int> declared[] = {std::nullopt, 0, 255};
                    level.declaredStyle = declared[pick(3)];
                } else {
                    // A number of a level above, never of its own
                    level.prefix = texts[pick(k > 0 ? 7 : 6)];
                    level.suffix = texts[pick(6)];
                }
                level.start = pick(3) * 5;
                level.leftIndent = pick(3) * 360;
                level.firstLineIndent = pick(3) * -180;
            }
        }
        doc.blocks = blocks(0, pick(5), false);
        doc.lists = std::move(lists_);
        lists_.clear();
        return doc;
    }

private:
    static constexpr const char* kFaces[] = {"", "Arial", "ＭＳ 明朝", "Times New Roman"};

    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    // `count` blocks at a depth of tables, ending with a paragraph where `inCell`.
    std::vector<Block> blocks(int depth, int count, bool inCell) {
        std::vector<Block> out;
        for (int i = 0; i < count; ++i) {
            const bool afterTable = !out.empty() && std::holds_alternative<Table>(out.back());
            if (depth < 3 && !afterTable && pick(6) == 0)
                out.emplace_back(table(depth + 1));
            else
                out.emplace_back(paragraph());
        }
        if (inCell && (out.empty() || std::holds_alternative<Table>(out.back())))
            out.emplace_back(paragraph());
        return out;
    }

    Table table(int depth) {
        Table t;
        const int rows = 1 + pick(3);
        for (int r = 0; r < rows; ++r) {
            Row& row = t.rows.emplace_back();
            row.leftOffset = pick(3) * -108;
            row.gap = pick(2) * 108;
            row.alignment = static_cast<RowAlignment>(pick(3));
            const int cells = 1 + pick(3);
            int boundary = row.leftOffset;
            for (int c = 0; c < cells; ++c) {
                Cell& cell = row.cells.emplace_back();
                boundary += 500 + pick(3000);
                cell.rightBoundary = boundary;
                cell.horizontalMerge = static_cast<CellMerge>(pick(3));
                cell.verticalMerge = static_cast<CellMerge>(pick(3));
                cell.verticalAlignment = static_cast<CellAlignment>(pick(3));
                for (std::optional<Border>* side :
                     {&cell.top, &cell.left, &cell.bottom, &cell.right})
                    if (pick(2))
                        *side = Border{static_cast<BorderStyle>(pick(4)), pick(3) * 10,
                                       pick(2) ? std::optional<Rgb>() : Rgb{9, 8, 7}};
                if (pick(3) == 0)
                    cell.shading = Rgb{static_cast<std::uint8_t>(pick(256)), 200, 100};
                cell.blocks = blocks(depth, pick(3), true);
            }
        }
        return t;
    }

    Paragraph paragraph() {
        const char* pieces[] = {"a", " ", "日本", "ソ", "\\",     "{",   "}", "\t", "\u2028", "é",
                                "😀", "1", "①",    "ｶ",  "\u00A0", "x y", "-", ";",  "?"};
        Paragraph p;
        p.alignment = static_cast<Alignment>(pick(4));
        p.leftIndent = pick(3) * 360;
        p.firstLineIndent = pick(3) * -120;
        if (!lists_.empty() && pick(2)) {
            const int list = pick(static_cast<int>(lists_.size()));
            const List& chosen = lists_[static_cast<std::size_t>(list)];
            const int level = pick(static_cast<int>(chosen.levels.size()));
            const char* labels[] = {"①", "一、", "イ", "x{y}"};
            p.listItem = ListItem{list, level, {}};
            if (chosen.levels[static_cast<std::size_t>(level)].style == NumberStyle::Other)
                p.listItem->label = labels[pick(4)];
        }
        const std::optional<LineHeight> heights[] = {
            std::nullopt, LineHeight{LineHeightRule::Multiple, 360},
            LineHeight{LineHeightRule::Multiple, 276}, LineHeight{LineHeightRule::AtLeast, 300},
            LineHeight{LineHeightRule::Exactly, 400}};
        p.lineHeight = heights[pick(5)];
        p.pageBreakBefore = pick(4) == 0;
        int items = pick(6);
        for (int k = 0; k < items; ++k) {
            if (pick(8) == 0) {
                p.content.emplace_back(Picture{pick(2) ? PictureKind::Png : PictureKind::Jpeg,
                                               std::string(static_cast<std::size_t>(pick(40) + 1),
                                                           static_cast<char>(pick(256))),
                                               pick(100), pick(100), pick(3000), pick(3000)});
                continue;
            }
            CharFormat f;
            f.face = kFaces[pick(4)];
            if (pick(3) == 0)
                f.eastAsianFace = kFaces[pick(4)];
            if (pick(3) == 0)
                f.latinFace = kFaces[pick(4)];
            if (pick(2))
                f.sizeHalfPoints = 8 + pick(60);
            f.bold = pick(2);
            f.italic = pick(2);
            f.underline = pick(2);
            if (pick(3) == 0)
                f.color = Rgb{static_cast<std::uint8_t>(pick(256)), 0, 9};
            if (pick(3) == 0)
                f.background = Rgb{1, static_cast<std::uint8_t>(pick(256)), 2};
            f.vertical = static_cast<VerticalAlignment>(pick(3));
            const char* links[] = {
                "", "", "", "http://a.example/?q=1&r=日本", "#mark", "http://b.example/\\\"{x}\""};
            f.link = links[pick(6)];
            std::string text;
            int n = 1 + pick(4);
            for (int t = 0; t < n; ++t)
                text += pieces[pick(static_cast<int>(std::size(pieces)))];
            appendText(p, text, f);
        }
        return p;
    }

    std::mt19937 rng_;
    std::vector<List> lists_; // of the document being made
};

TEST(RtfWriter, RandomDocumentsComeBackWhole) {
    RandomDocuments random(20240601);
    for (int i = 0; i < 500; ++i) {
        const Document doc = random.next();
        const std::string rtf = write(doc);
        ASSERT_EQ(read(rtf), withDefaults(doc)) << rtf;
        if (!doc.blocks.empty()) {
            const std::string fragment = writeFragment(doc);
            ASSERT_EQ(readFragment(fragment).blocks, withDefaults(doc).blocks) << fragment;
        }
    }
}

// A large document is written to its file in two parts: together they are what write makes,
// the header holding every table and the body the text from its first paragraph on.
TEST(RtfWriter, ItsTwoPartsAreTheWholeDocument) {
    RandomDocuments random(20261220);
    std::vector<Document> docs = {richDocument(), Document{}};
    for (int i = 0; i < 50; ++i)
        docs.push_back(random.next());
    for (const Document& doc : docs) {
        const WrittenParts parts = writeParts(doc);
        const std::string whole = write(doc);
        ASSERT_EQ(parts.header + parts.body, whole);
        EXPECT_TRUE(parts.header.starts_with("{\\rtf1")) << parts.header;
        EXPECT_NE(parts.header.find("{\\fonttbl"), std::string::npos) << parts.header;
        EXPECT_TRUE(parts.body.ends_with("}\n")) << parts.body;
    }
}

TEST(RtfWriter, AFragmentEndsWithoutAParagraphMark) {
    const struct {
        const char* name;
        std::vector<std::string> paragraphs;
        int marks;
    } cases[] = {
        {"inside one paragraph", {"word"}, 0},
        {"across a break", {"end", "start"}, 1},
        {"through a break", {"end", ""}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        for (const std::string& text : c.paragraphs)
            doc.blocks.push_back(paragraphOf({rtf::Run{text, {}}}));
        if (std::get<rtf::Paragraph>(doc.blocks.back()).content.size() == 1 &&
            c.paragraphs.back().empty())
            std::get<rtf::Paragraph>(doc.blocks.back()).content.clear();
        const std::string rtf = writeFragment(doc);
        int marks = 0;
        for (std::size_t at = rtf.find("\\par"); at != std::string::npos;
             at = rtf.find("\\par", at + 1))
            marks += rtf.compare(at, 5, "\\pard") != 0;
        EXPECT_EQ(marks, c.marks) << c.name << ": " << rtf;
        EXPECT_EQ(readFragment(rtf).blocks, withDefaults(doc).blocks);
    }
}

} // namespace
} // namespace dedid::rtf
