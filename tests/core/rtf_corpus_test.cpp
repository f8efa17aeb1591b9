// The reader against RTF that real programs wrote (the shared corpus beside the project).

#include "core/files/files.h"
#include "core/rtf/list_numbering.h"
#include "core/rtf/load.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace dedid::rtf {
namespace {
namespace fs = std::filesystem;

// Expected texts that are a habit of the tool that made them, not the text of the document.
const std::map<std::string, std::string>& quirks() {
    static const std::map<std::string, std::string> q = {
        {"abiword-testsuite/abiword-written/7268-Vexi.abw.exp.raw.rtf",
         "AbiWord drops list labels"},
        {"abiword-testsuite/abiword-written/9218-bullet_in_table.abw.exp.raw.rtf",
         "AbiWord drops list labels"},
        {"abiword-testsuite/abiword-written/9870-break_in_list.abw.exp.raw.rtf",
         "AbiWord drops list labels"},
        {"abiword-testsuite/abiword-written/6754-hidden.abw.exp.raw.rtf",
         "AbiWord exports hidden (\\v) text"},
        {"abiword-testsuite/abiword-written/7420-google_hidden.abw.exp.raw.rtf",
         "AbiWord exports hidden (\\v) text"},
        {"abiword-testsuite/abiword-written/7081-genealogy.abw.exp.raw.rtf",
         "AbiWord exports footnotes inline"},
        {"abiword-testsuite/abiword-written/dbk_corner_cases_general.abw.exp.raw.rtf",
         "a date field AbiWord evaluates; the file has no result"},
        {"rtfde/html/multiple-encodings.rtf", "RTFDE expects the encapsulated HTML, not the text"},
        {"rtfde/plain_text/quoted_printable_01.rtf",
         "RTFDE expects the encapsulated quoted-printable body"},
        {"striprtf-python/hyperlink.rtf", "striprtf appends the link target to a field's result"},
        {"striprtf-python/hyperlinks.rtf", "striprtf appends the link target to a field's result"},
        {"striprtf-python/mac_textedit_hyperlink.rtf",
         "striprtf appends the link target to a field's result"},
        {"striprtf-python/encoding.rtf",
         "striprtf keeps text between two RTF documents in one file"},
    };
    return q;
}

class RtfCorpus : public ::testing::Test {
protected:
    void SetUp() override {
        root = DEDID_CORPUS_DIR;
        ASSERT_TRUE(fs::exists(root / "INDEX.tsv"))
            << "no RTF corpus at " << root << "; set DEDID_CORPUS_DIR to where it is";
        std::istringstream index(files::readFile((root / "INDEX.tsv").string(), files::kDocumentCap,
                                                 files::Links::AsKernelWould)
                                     .bytes);
        std::string line;
        std::getline(index, line); // the column names
        while (std::getline(index, line)) {
            std::vector<std::string> columns;
            std::size_t start = 0;
            while (true) {
                std::size_t tab = line.find('\t', start);
                columns.push_back(line.substr(start, tab - start));
                if (tab == std::string::npos)
                    break;
                start = tab + 1;
            }
            if (columns.size() >= 9)
                files.push_back({columns[0], columns[8]});
        }
        ASSERT_FALSE(files.empty());
    }

    std::string bytes(const std::string& relative) {
        const files::ReadResult read = files::readFile(
            (root / relative).string(), files::kDocumentCap, files::Links::AsKernelWould);
        EXPECT_TRUE(read.status.ok()) << relative;
        return read.bytes;
    }

    struct Entry {
        std::string path;
        std::string expected;
    };
    fs::path root;
    std::vector<Entry> files;
};

// Whitespace runs become one space, so that line wrapping and the spaces around table cells do
// not count; striprtf marks cells with '|' where the editor puts tabs.
std::string normalised(std::string_view text, bool barsAreCells) {
    std::string out;
    bool space = false;
    for (char c : text) {
        bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || (barsAreCells && c == '|');
        if (blank) {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

TEST_F(RtfCorpus, EveryFileLoads) {
    for (const Entry& e : files) {
        SCOPED_TRACE(e.path);
        const std::string content = bytes(e.path);
        LoadedDocument loaded = loadDocument(content);
        EXPECT_EQ(loaded.plainText, !content.starts_with("{\\rtf"));
    }
}

TEST_F(RtfCorpus, TextMatchesTheSuitesExpectedText) {
    int compared = 0;
    for (const Entry& e : files) {
        SCOPED_TRACE(e.path);
        bool lines = e.expected.ends_with(".ans");
        if (!lines && !e.expected.ends_with(".txt"))
            continue;
        if (quirks().contains(e.path))
            continue;
        ++compared;
        const bool bars = e.path.starts_with("striprtf-python/");
        const std::string ours = normalised(plainText(loadDocument(bytes(e.path)).document), bars);
        const std::string expectedFile = (fs::path(e.path).parent_path() / e.expected).string();
        const std::string expected = bytes(expectedFile);
        if (!lines) {
            EXPECT_EQ(ours, normalised(expected, bars));
            continue;
        }
        // Each expected line must be there, in order.
        std::istringstream in(expected);
        std::string line;
        std::size_t at = 0;
        while (std::getline(in, line)) {
            std::string want = normalised(line, false);
            if (want.empty())
                continue;
            std::size_t found = ours.find(want, at);
            EXPECT_NE(found, std::string::npos) << e.path << ": " << want;
            if (found == std::string::npos)
                break;
            at = found + want.size();
        }
    }
    EXPECT_GT(compared, 30);
}

std::string unescapeXml(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const std::pair<std::string_view, char> entities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& [name, c] : entities)
            if (s.substr(i, name.size()) == name) {
                out += c;
                i += name.size() - 1;
                break;
            }
    }
    return out;
}

// RTFParserKit ships the strings of each file decoded; those beyond ASCII show whether every
// code page came out right.
TEST_F(RtfCorpus, CodePagesMatchTheParserKitsDecodedStrings) {
    int checked = 0;
    for (const Entry& e : files) {
        if (!e.path.starts_with("rtfparserkit/standard/") || !e.expected.ends_with(".xml"))
            continue;
        const std::string ours = normalised(plainText(loadDocument(bytes(e.path)).document), false);
        const std::string xml = bytes((fs::path(e.path).parent_path() / e.expected).string());
        for (std::size_t at = xml.find("<chars>"); at != std::string::npos;
             at = xml.find("<chars>", at + 1)) {
            std::size_t end = xml.find("</chars>", at);
            std::string chars = unescapeXml(std::string_view(xml).substr(at + 7, end - at - 7));
            bool beyondAscii = false;
            for (char c : chars)
                beyondAscii |= static_cast<unsigned char>(c) >= 0x80;
            std::string want = normalised(chars, false);
            // Font names end with ';' and are not body text.
            if (!beyondAscii || want.empty() || want.back() == ';')
                continue;
            ++checked;
            EXPECT_NE(ours.find(want), std::string::npos) << e.path << ": " << want;
        }
    }
    EXPECT_GT(checked, 20);
}

// Word's, LibreOffice's, TextEdit's and the older numbering words: the items are items of their
// lists, and the labels written for readers without lists are not their text.
TEST_F(RtfCorpus, ListsAreReadAsLists) {
    const struct {
        const char* path;
        int items;
    } cases[] = {
        {"pandoc/list_simple.rtf", 4},
        {"pandoc/list_complex.rtf", 14},
        {"pandoc/list_legacy.rtf", 6},
        {"tika/testRTFListMicrosoftWord.rtf", 11},
        {"tika/testRTFListLibreOffice.rtf", 6},
        {"tika/testRTFJapanese.rtf", 6},
        {"rtfpipe/rtf2xml/outline_list.rtf", 13},
        {"rtfpipe/rtf2xml/nested_lists_indents_word.rtf", 7},
        {"rtfpipe/rtf2xml/bullet_list.rtf", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Document doc = read(bytes(c.path));
        ListNumbering numbering(doc.lists);
        int items = 0;
        forEachParagraph(doc.blocks, [&](const Paragraph& p) {
            if (!p.listItem)
                return;
            ++items;
            const std::string label = numbering.next(*p.listItem);
            const auto* first =
                p.content.empty() ? nullptr : std::get_if<dedid::rtf::Run>(&p.content.front());
            EXPECT_FALSE(first && first->text.starts_with(label + "\t")) << first->text;
        });
        EXPECT_EQ(items, c.items);
    }
}

TEST_F(RtfCorpus, WritingEveryFileAndReadingItBackChangesNothing) {
    for (const Entry& e : files) {
        SCOPED_TRACE(e.path);
        const std::string content = bytes(e.path);
        if (!content.starts_with("{\\rtf"))
            continue;
        const Document doc = read(content);
        EXPECT_TRUE(read(write(doc)) == doc);
    }
}

// The blocks without what a read that hands its blocks over does not settle: the words of each
// section, and the unknown groups that open the first paragraph.
std::vector<Block> settled(std::vector<Block> blocks) {
    forEachParagraph(blocks, [](Paragraph& p) {
        if (p.sectionAfter)
            p.sectionAfter->words.clear();
    });
    if (auto* first = blocks.empty() ? nullptr : std::get_if<Paragraph>(&blocks[0]))
        while (!first->content.empty() && std::holds_alternative<KeptGroup>(first->content[0]) &&
               std::get<KeptGroup>(first->content[0]).kind == KeptKind::Other)
            first->content.erase(first->content.begin());
    return blocks;
}

// Handed over as they are finished, the blocks are those of the document read whole, and the
// text written while reading is the document's.
TEST_F(RtfCorpus, BlocksHandedOverWhileReadingAreTheDocumentsBlocks) {
    for (const Entry& e : files) {
        SCOPED_TRACE(e.path);
        const std::string content = bytes(e.path);
        if (!content.starts_with("{\\rtf"))
            continue;
        std::vector<Block> handed;
        const Document rest = read(content, [&](const Block& b) { handed.push_back(b); });
        EXPECT_TRUE(rest.blocks.empty());
        const Document whole = read(content);
        EXPECT_TRUE(settled(handed) == settled(whole.blocks));
        std::string text;
        loadText(content, [&](std::string_view piece) { text += piece; });
        EXPECT_EQ(text, plainText(whole));
    }
}

// Whether a document holds a table, anywhere in its blocks.
bool holdsTable(const std::vector<Block>& blocks) {
    for (const Block& block : blocks)
        if (std::holds_alternative<Table>(block))
            return true;
    return false;
}

// Every file that defines a table row in its text reads with a table, but those whose only
// tables stand in what is kept whole.
TEST_F(RtfCorpus, FilesWithTablesReadAsTables) {
    const std::map<std::string, std::string> kept = {
        {"abiword-testsuite/abiword-written/9223-table_in_textbox.abw.exp.raw.rtf",
         "the table is in a text box"},
        {"rtfpipe/phprtflite/table_in_header.rtf", "the table is in the page header"},
    };
    int checked = 0;
    for (const Entry& e : files) {
        const std::string content = bytes(e.path);
        const std::size_t at = content.find("\\trowd");
        if (!content.starts_with("{\\rtf") || at == std::string::npos ||
            (at > 0 && content[at - 1] == '\\') || kept.contains(e.path))
            continue;
        ++checked;
        EXPECT_TRUE(holdsTable(read(content).blocks)) << e.path;
    }
    EXPECT_GT(checked, 20);
}

} // namespace
} // namespace dedid::rtf
