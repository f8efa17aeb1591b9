#include "core/files/files.h"
#include "core/rtf/load.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace dedid::rtf {
namespace {

TEST(RtfLoad, ContentDecidesBetweenRichAndPlainText) {
    const struct {
        std::string bytes;
        bool plain;
        const char* text;
        text::TextFormat format;
    } cases[] = {
        {"{\\rtf1\\ansi a\\par b\\par}", false, "a\nb", {}},
        {"{\\rtf a}", false, "a", {}},
        // Not at the very start: plain text, whatever the file's name or the mode.
        {" {\\rtf1 a}", true, " {\\rtf1 a}", {}},
        {"\xEF\xBB\xBF{\\rtf1 a}", true, "{\\rtf1 a}", {text::Encoding::Utf8, true}},
        {"{\\RTF1 a}", true, "{\\RTF1 a}", {}},
        {"a\r\nb\r\n", true, "a\nb\n", {text::Encoding::Utf8, false, text::LineEnd::CrLf}},
        {"\x93\xfa\x96\x7b",
         true,
         "日本",
         {text::Encoding::Legacy, false, text::LineEnd::Lf, "CP932"}},
        {"", true, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        LoadedDocument loaded = loadDocument(c.bytes);
        EXPECT_EQ(loaded.plainText, c.plain);
        EXPECT_EQ(plainText(loaded.document), c.text);
        EXPECT_EQ(loaded.textFormat, c.format);
    }
}

TEST(RtfLoad, PlainTextHasOneParagraphPerLineAndNoFormat) {
    LoadedDocument loaded = loadDocument("a\n\nb\n");
    ASSERT_EQ(loaded.document.blocks.size(), 4u);
    EXPECT_TRUE(std::get<rtf::Paragraph>(loaded.document.blocks[1]).content.empty());
    EXPECT_TRUE(std::get<rtf::Paragraph>(loaded.document.blocks[3]).content.empty());
    EXPECT_EQ(std::get<rtf::Run>(std::get<rtf::Paragraph>(loaded.document.blocks[2]).content[0]),
              (rtf::Run{"b", {}}));
}

// Handed out in pieces, as a converter writes it, the text is the same as whole, wherever the
// pieces break: lines of a few megabytes make several pieces.
TEST(RtfLoad, PlainTextInPiecesJoinsToTheWholeText) {
    std::string lines;
    for (int i = 0; i < 3000; ++i)
        lines += std::string(1000, 'x') + '\n';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a table and a line break", "{\\rtf1 a\\par\\trowd\\cellx1000\\cellx2000\\intbl b\\cell c"
                                     "\\par d\\cell\\row\\pard g\\line h\\par}"},
        {"nothing", ""},
        {"empty lines", "\n\n"},
        {"megabytes of lines", lines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = loadDocument(c.bytes).document;
        std::string joined;
        plainText(doc, [&](std::string_view piece) { joined += piece; });
        EXPECT_EQ(joined, plainText(doc));
    }
}

// Text handed over while the file is read, which never holds the whole document, is the text
// of the document read whole, wherever a block ends: tables (nested, last, cut off), sections
// with words after their block went, groups that read() takes into the header, fields that the
// reader takes back, and plain text.
TEST(RtfLoad, TextHandedOverWhileReadingIsTheDocumentsText) {
    std::string paragraphs = "{\\rtf1 ";
    for (int i = 0; i < 3000; ++i)
        paragraphs += std::string(1000, 'x') + "\\par ";
    paragraphs += '}';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"paragraphs", "{\\rtf1 a\\par b\\par c}"},
        {"a table between paragraphs",
         "{\\rtf1 a\\par\\trowd\\cellx1000\\cellx2000\\intbl b\\cell c"
         "\\par d\\cell\\row\\pard g\\line h\\par}"},
        {"a table last", "{\\rtf1 a\\par\\trowd\\cellx1000\\intbl b\\cell\\row}"},
        {"a cut-off table", "{\\rtf1 a\\par\\trowd\\cellx1000\\intbl b\\cell c"},
        {"a nested table", "{\\rtf1\\pard\\intbl a\\cell\\itap2 b\\nestcell{\\*\\nesttableprops"
                           "\\trowd\\cellx500\\nestrow}\\itap1\\cell\\trowd\\cellx1000"
                           "\\cellx2000\\row\\pard after\\par}"},
        {"section words after the section's block",
         "{\\rtf1 a\\sect b\\par c\\pgwsxn12240\\par d\\sect\\sectd\\pghsxn15840 e}"},
        {"an unknown group first", "{\\rtf1{\\*\\unknownword x} a\\par b}"},
        {"a field whose result spans paragraphs",
         "{\\rtf1 a{\\field{\\*\\fldinst PAGE}{\\fldrslt b\\par c}} d\\par}"},
        {"a hyperlink",
         "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"http://a\"}{\\fldrslt link}}\\par}"},
        {"empty", "{\\rtf1}"},
        {"only marks", "{\\rtf1\\par\\par}"},
        {"unbalanced", "{\\rtf1 a\\par}} b\\par {c"},
        {"megabytes of paragraphs", paragraphs},
        {"plain text", "a\r\nb\r\n"},
        {"no text", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document whole = loadDocument(c.bytes).document;
        std::string text;
        EXPECT_EQ(loadText(c.bytes, [&](std::string_view piece) { text += piece; }),
                  whole.blocks.size());
        EXPECT_EQ(text, plainText(whole));
    }
}

TEST(RtfLoad, ReadsAFixtureFromDisk) {
    LoadedDocument loaded =
        loadDocument(files::readFile(std::string(DEDID_FIXTURES_DIR) + "/text/utf16le-bom-crlf.txt",
                                     files::kDocumentCap, files::Links::AsKernelWould)
                         .bytes);
    EXPECT_TRUE(loaded.plainText);
    EXPECT_EQ(loaded.textFormat,
              (text::TextFormat{text::Encoding::Utf16LE, true, text::LineEnd::CrLf}));
    EXPECT_EQ(loaded.document.blocks.size(), 3u);
}

} // namespace
} // namespace dedid::rtf
