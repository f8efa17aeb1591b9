// Lists: read from the list tables and the older numbering words, numbered as word processors
// number them, and written back so that those read them as lists.

#include "core/rtf/list_numbering.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dedid::rtf {
namespace {

// Word's way: the list table, then the overrides that paragraphs name. The bullets are Symbol
// glyphs whose font comes after the level's text; the third list's style (circled numbers) is
// one the editor does not number; the fourth override starts the first list at 5.
const std::string kListTables =
    "{\\fonttbl{\\f0 Times;}{\\f3\\fcharset2 Symbol;}}"
    "{\\*\\listtable"
    "{\\list\\listtemplateid1"
    "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
    "\\fi-360\\li720}"
    "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'"
    "03;}"
    "\\fi-360\\li1440}"
    "{\\listname ;}\\listid10}"
    "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 "
    "?;}{\\levelnumbers;}\\f3\\fi-360\\li720}"
    "{\\listlevel\\levelnfc23{\\leveltext\\'01\\'b7;}\\f3\\fi-360\\li1080}\\listid20}"
    "{\\list{\\listlevel\\levelnfc18{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-400\\li400}"
    "\\listid30}}"
    "{\\*\\listoverridetable{\\listoverride\\listid10\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid20\\ls2}{\\listoverride\\listid30\\ls3}"
    "{\\listoverride\\listid10\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}"
    "\\ls4}}\n";

Document readWithLists(const std::string& body) {
    return read("{\\rtf1\\ansi\\deff0" + kListTables + body + "}");
}

std::vector<const Paragraph*> paragraphs(const Document& doc) {
    std::vector<const Paragraph*> out;
    forEachParagraph(doc.blocks, [&](const Paragraph& p) { out.push_back(&p); });
    return out;
}

std::string textOf(const Paragraph& p) {
    std::string out;
    for (const Inline& item : p.content)
        if (const auto* run = std::get_if<Run>(&item))
            out += run->text;
    return out;
}

ListLevel numbered(NumberStyle style, std::string prefix, std::string suffix, int left, int first) {
    ListLevel level;
    level.style = style;
    level.prefix = std::move(prefix);
    level.suffix = std::move(suffix);
    level.leftIndent = left;
    level.firstLineIndent = first;
    return level;
}

// A document of one list of one level: the level's style and the number style it declares,
// and the number a save writes for it, which reads back as the level was.
void expectOneLevel(const Document& doc, NumberStyle style, std::optional<int> declared,
                    const std::string& written) {
    ASSERT_EQ(doc.lists.size(), 1u);
    ASSERT_EQ(doc.lists[0].levels.size(), 1u);
    const ListLevel& level = doc.lists[0].levels[0];
    EXPECT_EQ(level.style, style);
    EXPECT_EQ(level.declaredStyle, declared);
    const std::string rtf = write(doc);
    EXPECT_NE(rtf.find("\\levelnfc" + written + "\\levelnfcn" + written), std::string::npos) << rtf;
    EXPECT_EQ(read(rtf).lists, doc.lists);
}

TEST(RtfLists, ReadsEveryLevelOfTheTableThroughItsOverrides) {
    const Document doc = readWithLists("\\pard x\\par");
    ASSERT_EQ(doc.lists.size(), 4u);
    const std::string parent(1, kFirstLevelNumber);
    EXPECT_EQ(doc.lists[0].levels,
              (std::vector<ListLevel>{
                  numbered(NumberStyle::Decimal, "", ".", 720, -360),
                  numbered(NumberStyle::LowerLetter, parent + ".", ")", 1440, -360)}));
    ListLevel bullet = numbered(NumberStyle::Bullet, "", "", 720, -360);
    bullet.bullet = "•";
    ListLevel byte = bullet;
    byte.leftIndent = 1080;
    EXPECT_EQ(doc.lists[1].levels, (std::vector<ListLevel>{bullet, byte}));
    ListLevel circled = numbered(NumberStyle::Other, "", ".", 400, -400);
    circled.declaredStyle = 18;
    EXPECT_EQ(doc.lists[2].levels, std::vector<ListLevel>{circled});
    ASSERT_EQ(doc.lists[3].levels.size(), 2u);
    EXPECT_EQ(doc.lists[3].levels[0].start, 5);
    EXPECT_EQ(doc.lists[3].levels[1], doc.lists[0].levels[1]);
}

// A level's text decides whether its items show a number; the number style it declares is
// kept where that text shows none, for the word processors that count by it.
TEST(RtfLists, ALevelKeepsTheNumberStyleItDeclares) {
    const struct {
        const char* level;
        NumberStyle style;
        const char* bullet;
        std::optional<int> declared;
        const char* written;
    } cases[] = {
        {"\\levelnfc0{\\leveltext\\'01\\u8226 ?;}", NumberStyle::Bullet, "•", 0, "0"},
        {"\\levelnfc23{\\leveltext\\'01\\u8226 ?;}", NumberStyle::Bullet, "•", {}, "23"},
        {"\\levelnfc255{\\leveltext\\'01-;}", NumberStyle::Bullet, "-", 255, "255"},
        {"\\levelnfc18{\\leveltext\\'01*;}", NumberStyle::Bullet, "*", 18, "18"},
        {"\\levelnfc18{\\leveltext\\'02\\'00.;}", NumberStyle::Other, "•", 18, "18"},
        {"\\levelnfc4{\\leveltext\\'02\\'00.;}", NumberStyle::LowerLetter, "•", {}, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const Document doc =
            read(std::string("{\\rtf1{\\*\\listtable{\\list{\\listlevel") + c.level +
                 "}\\listid1}}{\\*\\listoverridetable"
                 "{\\listoverride\\listid1\\ls1}}\\pard\\ls1 x\\par}");
        expectOneLevel(doc, c.style, c.declared, c.written);
        if (!doc.lists.empty() && !doc.lists[0].levels.empty()) {
            EXPECT_EQ(doc.lists[0].levels[0].bullet, c.bullet);
        }
    }
}

TEST(RtfLists, ParagraphsBecomeItemsAndTheirLabelsAreNotText) {
    struct Item {
        Item(std::string t, int l = -1, int v = 0, std::string b = {}, int left = 0, int first = 0)
            : text(std::move(t)), list(l), level(v), label(std::move(b)), leftIndent(left),
              firstLineIndent(first) {}
        std::string text;
        int list; // -1: no item
        int level;
        std::string label;
        int leftIndent;
        int firstLineIndent;
    };
    const struct {
        const char* name;
        const char* body;
        std::vector<Item> items;
    } cases[] = {
        {"numbered items take their level's indents",
         "\\pard\\ls1 {\\listtext 1.\\tab}one\\par {\\listtext 2.\\tab}two\\par",
         {{"one", 0, 0, "", 720, -360}, {"two", 0, 0, "", 720, -360}}},
        {"an item keeps its own indents",
         "\\pard\\li1000\\fi-200\\ls1\\ilvl1 {\\listtext a)\\tab}sub\\par",
         {{"sub", 0, 1, "", 1000, -200}}},
        {"a level past the list's last is its last",
         "\\pard\\ls2\\ilvl5 x\\par",
         {{"x", 1, 1, "", 1080, -360}}},
        {"a style the editor cannot number keeps its label",
         "\\pard\\ls3 {\\listtext \\u9312 ?.\\tab}circled\\par",
         {{"circled", 2, 0, "\u2460.", 400, -400}}},
        {"an override the table lacks leaves the label as text",
         "\\pard\\ls9 {\\listtext 1.\\tab}one\\par",
         {{"1.\tone"}}},
        {"\\pard ends the list",
         "\\pard\\ls1 one\\par\\pard two\\par",
         {{"one", 0, 0, "", 720, -360}, {"two"}}},
        {"a style's list",
         "{\\stylesheet{\\s5\\ls2 Bullet;}}\\pard\\s5 styled\\par",
         {{"styled", 1, 0, "", 720, -360}}},
        {"old bullets go on from paragraph to paragraph",
         "\\pard{\\pntext\\f3 \\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf3{\\pntxtb \\'b7}}a\\par"
         "{\\pntext\\f3 \\'b7\\tab}b\\par",
         {{"a", 4, 0}, {"b", 4, 0}}},
        {"old numbering starts again after a paragraph of none",
         "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}a\\par\\pard b\\par"
         "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}c\\par",
         {{"a", 4, 0}, {"b"}, {"c", 5, 0}}},
        {"an old continuation paragraph keeps the numbering going",
         "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}a\\par\\pard{\\*\\pn\\pnlvlcont}b\\par"
         "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}c\\par",
         {{"a", 4, 0}, {"b"}, {"c", 4, 0}}},
        {"old outline levels",
         "\\pard{\\*\\pn\\pnlvl1\\pnucrm}a\\par\\pard{\\*\\pn\\pnlvl2\\pnlcltr}b\\par",
         {{"a", 4, 0}, {"b", 4, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = readWithLists(c.body);
        const std::vector<const Paragraph*> got = paragraphs(doc);
        ASSERT_EQ(got.size(), c.items.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Item& want = c.items[i];
            const Paragraph& p = *got[i];
            EXPECT_EQ(textOf(p), want.text);
            if (want.list < 0) {
                EXPECT_FALSE(p.listItem) << c.name << ": " << want.text;
                continue;
            }
            EXPECT_EQ(p.listItem, (ListItem{want.list, want.level, want.label}))
                << c.name << ": " << want.text;
            if (want.list < 4) {
                EXPECT_EQ(p.leftIndent, want.leftIndent);
                EXPECT_EQ(p.firstLineIndent, want.firstLineIndent);
            }
        }
    }
}

// A label read inside a field that is kept whole is the field's, which gives it again where it
// is read back; in a field that stays text it is the paragraph's.
TEST(RtfLists, ALabelInAKeptFieldIsTheFields) {
    const struct {
        const char* name;
        const char* body;
        const char* text;
        const char* label; // of the item, or null for none
    } cases[] = {
        {"in a field's result",
         "\\pard{\\field{\\*\\fldinst X}{\\fldrslt{\\listtext 1.\\tab}r}}one\\par", "one", nullptr},
        {"in a field's own group", "\\pard{\\field\\listtext a}\\par", "", nullptr},
        {"of an item whose label the list shows",
         "\\pard\\ls3 {\\listtext \\u9312 ?.\\tab}{\\field{\\*\\fldinst X}{\\fldrslt{\\listtext "
         "\\u9313 ?.\\tab}r}}circled\\par",
         "circled", "\u2460."},
        {"in a link",
         "\\pard{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt{\\listtext 1.\\tab}x}}\\par",
         "1.\tx", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = readWithLists(c.body);
        const std::vector<const Paragraph*> got = paragraphs(doc);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(textOf(*got[0]), c.text);
        if (c.label)
            EXPECT_EQ(got[0]->listItem, (ListItem{2, 0, c.label}));
        else
            EXPECT_FALSE(got[0]->listItem);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A list table in a field is the field's, as a colour table there is: kept whole, the field
// gives it again where it is read back, beside the document's own lists.
TEST(RtfLists, AListTableInAFieldIsTheFields) {
    const struct {
        const char* name;
        std::string rtf;
        std::size_t lists; // the document's
    } cases[] = {
        {"outside every group", "{\\field\\listtable\\list\\listoverride}", 0},
        {"its words in another order", "{\\field\\listtable\\listoverride\\list}", 0},
        {"in the document, after its own",
         "{\\rtf1\\ansi" + kListTables +
             "{\\field\\listtable\\list\\listoverride{\\*\\fldinst "
             "X}{\\fldrslt r}}\\par}",
         4},
        {"the overrides in a field's group",
         "{\\rtf1\\ansi" + kListTables +
             "{\\field{\\*\\listoverridetable{\\listoverride\\listid10\\ls9}}{\\*\\fldinst X}"
             "{\\fldrslt r}}\\par}",
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        EXPECT_EQ(doc.lists.size(), c.lists);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A label's text, read as the paragraph's where no list has it, counts as content of its group,
// and keeps the faces that the writer gives text of its scripts: read back, a kept group after
// it does not give the label again, nor does its East Asian text take another face.
TEST(RtfLists, ALabelOfNoListReadsBackAsItWasRead) {
    const struct {
        const char* name;
        std::string rtf;
        std::string text;
    } cases[] = {
        {"a shape after its text", "{\\pntext\\}\\do", ""},
        {"a footnote after its text", "{\\rtf1{\\listtext x\\footnote y}z\\par}", "xz"},
        {"an unknown destination after its text", "{\\rtf1{\\listtext x\\*\\zz y}z\\par}", "xz"},
        {"East Asian text in an East Asian face of its own",
         "{\\pntext{\\fonttbl{\\f11\\fcharset128o}}\\dbch\\af11\\'ca}{3", "\uff8a3"},
        {"Latin text beside it",
         "{\\rtf1{\\fonttbl{\\f1\\fcharset128 M;}}{\\listtext\\dbch\\af1 a\\'82\\'a0}\\par}",
         "a\u3042"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        EXPECT_EQ(plainText(doc), c.text);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// The older words' texts before and after the number, each as long as a level's text may be,
// are cut so that the two and the number make one level's text, which a save writes whole.
TEST(RtfLists, OldNumberingTextsTogetherFitALevelsText) {
    const std::string longText(300, 'r');
    const struct {
        const char* name;
        std::string words;
    } cases[] = {
        {"before the number", "{\\pntxtb " + longText + "}"},
        {"before and after it", "{\\pntxtb " + longText + "}{\\pntxta " + longText + "}"},
        {"after it", "{\\pntxta " + longText + "}"},
        {"a bullet's", "\\pnlvlblt{\\pntxtb " + longText + "}{\\pntxta " + longText + "}"},
        {"of two bytes a character", "{\\pntxtb " + std::string(200, 'r') + "}{\\pntxta " +
                                         [] {
                                             std::string t;
                                             for (int i = 0; i < 100; ++i)
                                                 t += "\\u12354 ?";
                                             return t;
                                         }() +
                                         "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read("{\\rtf1{\\*\\pn" + c.words + "}a\\par}");
        ASSERT_EQ(doc.lists.size(), 1u);
        const ListLevel& level = doc.lists[0].levels.at(0);
        EXPECT_LE(level.style == NumberStyle::Bullet
                      ? level.bullet.size()
                      : level.prefix.size() + level.suffix.size() + 1,
                  255u);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A character beyond 16 bits comes as the two halves of a surrogate pair, each a \u of its own,
// which make one character of a level's text, as they do of the text.
TEST(RtfLists, ALevelsTextKeepsACharacterBeyondSixteenBits) {
    const std::string pair = "\\u-10179?\\u-8704?"; // U+1F600
    const struct {
        const char* name;
        std::string rtf;
        std::string prefix;
    } cases[] = {
        {"before the number",
         "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'03" + pair +
             "\\'00;}}\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}\\ls1 "
             "x\\par}",
         "\U0001F600"},
        {"twice, a text after the number",
         "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'06" + pair + pair +
             "\\'00.;}}\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}\\ls1 "
             "x\\par}",
         "\U0001F600\U0001F600"},
        {"of the older words", "{\\rtf1{\\*\\pn{\\pntxtb " + pair + "}}a\\par}", "\U0001F600"},
        {"of the older words, long",
         "{\\rtf1{\\*\\pn{\\pntxtb " + std::string(250, 'r') + pair + pair + "}}a\\par}",
         std::string(250, 'r') + "\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        ASSERT_EQ(doc.lists.size(), 1u);
        EXPECT_EQ(doc.lists[0].levels.at(0).prefix, c.prefix);
        EXPECT_EQ(doc.lists[0].levels.at(0).style, NumberStyle::Decimal);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// The ';' that ends a level's text is found where it stands, even where a symbol font reads
// the text's bytes as glyphs (Wingdings has none for ';'); a ';' of the text itself stays the
// text's.
TEST(RtfLists, ALevelsTextEndsAtItsOwnSemicolonInASymbolFont) {
    const struct {
        const char* name;
        std::string rtf;
        std::string prefix;
    } cases[] = {
        {"the older words' text, \\deff a symbol font",
         "{\\deff\\fonttbl\\f\\fcharset2Wingdings}{{{\\field}\\pn{\\pntxtb;", ";"},
        {"in a document, the older words",
         "{\\rtf1\\deff0{\\fonttbl{\\f0\\fcharset2 Wingdings;}}{\\*\\k}{\\*\\pn{\\pntxtb "
         ";}}a\\par}",
         "\uFFFD"},
        {"a level's text in a symbol font, a ';' of its own",
         "{\\rtf1\\deff0{\\fonttbl{\\f0\\fcharset2 Wingdings;}}{\\*\\listtable{\\list{\\listlevel"
         "\\levelnfc0{\\leveltext\\'02\\u59 ?\\'00;}}\\listid5}}"
         "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}\\ls1 x\\par}",
         ";"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(c.rtf);
        ASSERT_EQ(doc.lists.size(), 1u);
        EXPECT_EQ(doc.lists[0].levels.at(0).prefix, c.prefix);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// A level's text begins with its length, which no code page decodes, and its places of no level
// are control characters, which no text shows.
TEST(RtfLists, ALevelsTextIsReadWhateverItsBytes) {
    const struct {
        const char* name;
        const char* levelText;
        const char* prefix;
        const char* suffix;
    } cases[] = {
        {"a length past 0x7F, a lead byte in CP932", "\\'83ab\\'00.;", "ab", "."},
        {"a place of no level", "\\'03\\'0c\\'00.;", "", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = read(
            std::string("{\\rtf1\\ansi\\ansicpg932{\\*\\listtable{\\list{\\listlevel\\levelnfc0"
                        "{\\leveltext") +
            c.levelText +
            "}}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
            "\\pard\\ls1 x\\par}");
        ASSERT_EQ(doc.lists.size(), 1u);
        ASSERT_FALSE(doc.lists[0].levels.empty());
        EXPECT_EQ(doc.lists[0].levels[0].prefix, c.prefix);
        EXPECT_EQ(doc.lists[0].levels[0].suffix, c.suffix);
        const std::string written = write(doc);
        EXPECT_EQ(read(written), withDefaults(doc)) << written;
    }
}

// OpenOffice numbers its overrides from 0, where Word starts at 1.
TEST(RtfLists, AnOverrideNumberedZeroIsAList) {
    const Document doc = read(
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls0}}"
        "\\pard\\ls0 {\\listtext 1.\\tab}one\\par\\pard two\\par}");
    const std::vector<const Paragraph*> got = paragraphs(doc);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->listItem, (ListItem{0, 0, {}}));
    EXPECT_EQ(textOf(*got[0]), "one");
    EXPECT_FALSE(got[1]->listItem);
}

TEST(RtfLists, OldNumberingKeepsItsStyleAndText) {
    const Document doc =
        readWithLists("\\pard{\\*\\pn\\pnlvlbody\\pnlcrm\\pnstart3{\\pntxtb (}{\\pntxta )}}a\\par"
                      "\\pard{\\*\\pn\\pnlvlblt\\pnf3{\\pntxtb \\'b7}}b\\par");
    ASSERT_EQ(doc.lists.size(), 6u);
    ListLevel roman = numbered(NumberStyle::LowerRoman, "(", ")", 0, 0);
    roman.start = 3;
    EXPECT_EQ(doc.lists[4].levels, std::vector<ListLevel>{roman});
    ListLevel bullet;
    bullet.bullet = "•";
    EXPECT_EQ(doc.lists[5].levels, std::vector<ListLevel>{bullet});
}

// The older words name the same styles as a level's \levelnfc, which a save writes: the
// Japanese and other styles the editor does not number itself stay what they were.
TEST(RtfLists, OldNumberingStylesAreWrittenAsTheyCame) {
    const struct {
        const char* word;
        NumberStyle style;
        std::optional<int> declared;
        const char* written;
    } cases[] = {
        {"pndec", NumberStyle::Decimal, {}, "0"},
        {"pnucltr", NumberStyle::UpperLetter, {}, "3"},
        {"pnlcrm", NumberStyle::LowerRoman, {}, "2"},
        {"pnord", NumberStyle::Other, 5, "5"},
        {"pncard", NumberStyle::Other, 6, "6"},
        {"pndbnum", NumberStyle::Other, 10, "10"},
        {"pndbnumd", NumberStyle::Other, 11, "11"},
        {"pnaiu", NumberStyle::Other, 12, "12"},
        {"pniroha", NumberStyle::Other, 13, "13"},
        {"pncnum", NumberStyle::Other, 18, "18"},
        {"pnaiud", NumberStyle::Other, 20, "20"},
        {"pnirohad", NumberStyle::Other, 21, "21"},
        {"pnganada", NumberStyle::Other, 24, "24"},
        {"pnchosung", NumberStyle::Other, 25, "25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const Document doc = read(std::string("{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\") + c.word +
                                  "{\\pntxta .}}a\\par}");
        expectOneLevel(doc, c.style, c.declared, c.written);
    }
    // A bullet after a style is a bullet, with no number style of its own.
    const Document bullet = read("{\\rtf1\\pard{\\*\\pn\\pnaiu\\pnlvlblt{\\pntxtb -}}a\\par}");
    ASSERT_EQ(bullet.lists.size(), 1u);
    EXPECT_EQ(bullet.lists[0].levels.at(0).style, NumberStyle::Bullet);
    EXPECT_EQ(bullet.lists[0].levels.at(0).declaredStyle, std::nullopt);
}

// As mail programs write an item: its numbering, indents and text in a group that closes before
// the item's mark.
TEST(RtfLists, AnItemWhoseGroupClosesBeforeItsMarkIsAnItem) {
    const Document doc = read("{\\rtf1{\\htmlrtf{{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta.}}"
                              "\\li360\\fi-360{\\pntext 1.\\tab}item}\\htmlrtf\\par}after\\par}");
    const std::vector<const Paragraph*> got = paragraphs(doc);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->listItem, (ListItem{0, 0, {}}));
    EXPECT_EQ(textOf(*got[0]), "item");
    EXPECT_EQ(got[0]->leftIndent, 360);
    EXPECT_EQ(got[0]->firstLineIndent, -360);
    ASSERT_EQ(doc.lists.size(), 1u);
    EXPECT_EQ(doc.lists[0].levels,
              std::vector<ListLevel>{numbered(NumberStyle::Decimal, "", ".", 0, 0)});
    EXPECT_FALSE(got[1]->listItem);
    EXPECT_EQ(got[1]->leftIndent, 0);
}

TEST(RtfLists, ItemsAreNumberedAsWordProcessorsNumberThem) {
    ListLevel roman = numbered(NumberStyle::UpperRoman, "", "", 0, 0);
    roman.start = 4;
    const std::string parent(1, kFirstLevelNumber);
    ListLevel other = numbered(NumberStyle::Other, "", "", 0, 0);
    const std::vector<List> lists = {
        {{numbered(NumberStyle::Decimal, "", ".", 0, 0),
          numbered(NumberStyle::LowerLetter, parent + ".", ")", 0, 0), roman}},
        {{other}},
    };
    const struct {
        ListItem item;
        const char* label;
    } items[] = {
        {{0, 0, ""}, "1."},   {{0, 1, ""}, "1.a)"}, {{0, 1, ""}, "1.b)"}, {{1, 0, "①"}, "①"},
        {{0, 0, ""}, "2."},   {{0, 1, ""}, "2.a)"}, {{0, 2, ""}, "IV"},   {{0, 2, ""}, "V"},
        {{0, 1, ""}, "2.b)"}, {{0, 2, ""}, "IV"},   {{0, 0, ""}, "3."},   {{2, 0, ""}, ""},
        {{0, 9, ""}, ""},
    };
    ListNumbering numbering(lists);
    int i = 0;
    for (const auto& c : items) {
        SCOPED_TRACE("item " + std::to_string(i++));
        EXPECT_EQ(numbering.next(c.item), c.label);
    }

    const struct {
        NumberStyle style;
        int number;
        const char* text;
    } numbers[] = {
        {NumberStyle::UpperRoman, 1994, "MCMXCIV"}, {NumberStyle::LowerRoman, 4000, "4000"},
        {NumberStyle::LowerLetter, 28, "bb"},       {NumberStyle::UpperLetter, 26, "Z"},
        {NumberStyle::UpperLetter, 0, "0"},         {NumberStyle::Decimal, 12, "12"},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.number);
        EXPECT_EQ(numberText(n.style, n.number), n.text);
    }
}

// A document of every kind of list and item.
Document listDocument() {
    Document doc;
    ListLevel disc;
    disc.leftIndent = 720;
    disc.firstLineIndent = -360;
    ListLevel circle = disc;
    circle.bullet = "◦";
    circle.leftIndent = 1440;
    ListLevel empty;
    empty.bullet = "";
    doc.lists.push_back({{disc, circle, empty}});
    ListLevel from3 = numbered(NumberStyle::UpperLetter, "(", ")", 0, 0);
    from3.start = 3;
    const std::string parent(1, kFirstLevelNumber);
    doc.lists.push_back({{numbered(NumberStyle::Decimal, "第", "章", 400, -400),
                          numbered(NumberStyle::LowerRoman, parent + "-", ".", 800, -400), from3,
                          numbered(NumberStyle::LowerLetter, "", "", 0, 0),
                          numbered(NumberStyle::UpperRoman, "{", "}\\;", 0, 0)}});
    ListLevel kanji = numbered(NumberStyle::Other, "", "、", 0, 0);
    kanji.declaredStyle = 10;
    doc.lists.push_back({{kanji}});
    doc.lists.push_back({}); // no item names it
    const struct {
        int list;
        int level;
        const char* label;
        int left;
        int first;
    } items[] = {
        {0, 0, "", 720, -360}, {0, 1, "", 0, 0},   {0, 2, "", 0, 0},      {1, 0, "", 400, -400},
        {1, 1, "", 800, -400}, {1, 2, "", 0, 360}, {1, 3, "", 10, 0},     {1, 4, "", 0, 0},
        {2, 0, "一、", 0, 0},  {2, 0, "", 0, 0},   {1, 0, "", 400, -400},
    };
    for (const auto& i : items) {
        Paragraph p;
        p.listItem = ListItem{i.list, i.level, i.label};
        p.leftIndent = i.left;
        p.firstLineIndent = i.first;
        appendText(p, "item", {});
        doc.blocks.emplace_back(p);
    }
    doc.blocks.emplace_back(Paragraph{}); // no item
    return doc;
}

TEST(RtfLists, WrittenListsReadBackAsTheyWere) {
    const Document doc = listDocument();
    const std::string rtf = write(doc);
    EXPECT_EQ(read(rtf), withDefaults(doc)) << rtf;
    // What readers without lists show: the labels, counted.
    for (const char* label : {"{\\listtext \\u8226?\\tab}", "{\\listtext (C)\\tab}",
                              "{\\listtext \\uc2\\u31532\\'91\\'e6"})
        EXPECT_NE(rtf.find(label), std::string::npos) << label << " in " << rtf;
    EXPECT_NE(rtf.find("\\ls2\\ilvl1"), std::string::npos);
    const Document fragment = readFragment(writeFragment(doc));
    EXPECT_EQ(fragment.lists, doc.lists);
    EXPECT_EQ(fragment.blocks, withDefaults(doc).blocks);
}

} // namespace
} // namespace dedid::rtf
