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
