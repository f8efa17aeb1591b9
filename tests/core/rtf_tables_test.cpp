// Tables: what the reader builds of the table words, and that the writer gives it back.

#include "core/rtf/reader.h"
#include "core/rtf/writer.h"

#include <gtest/gtest.h>

#include <string>

namespace dedid::rtf {
namespace {

Document readBody(const std::string& body) {
    return read("{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n" +
                body + "}");
}

// The shape of blocks in a few characters: a paragraph is its text, blocks are joined by '~',
// a table is [rows], its rows joined by '/', a row's cells by '|', a cell is its right
// boundary, ':', and its blocks.
std::string shape(const std::vector<Block>& blocks) {
    std::string out;
    for (const Block& block : blocks) {
        if (!out.empty())
            out += '~';
        if (const auto* p = std::get_if<Paragraph>(&block)) {
            for (const Inline& item : p->content)
                if (const auto* run = std::get_if<Run>(&item))
                    out += run->text;
            continue;
        }
        out += '[';
        const auto& rows = std::get<Table>(block).rows;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r > 0)
                out += '/';
            for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
                const Cell& cell = rows[r].cells[c];
                out += (c > 0 ? "|" : "") + std::to_string(cell.rightBoundary) + ':' +
                       shape(cell.blocks);
            }
        }
        out += ']';
    }
    return out;
}

TEST(RtfTables, RowsAndCellsAsTheMarksMakeThem) {
    const struct {
        const char* name;
        const char* body;
        const char* shape;
    } cases[] = {
        {"definition before the cells", // as LibreOffice writes
         "\\trowd\\trgaph108\\trleft-108\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
         "\\pard after\\par",
         "[1000:a|2000:b]~after"},
        {"definition after the cells", // as Word repeats it
         "\\pard\\intbl a\\cell b\\cell{\\trowd\\cellx1500\\cellx3000\\row}\\pard x\\par",
         "[1500:a|3000:b]~x"},
        {"a definition stands until the next",
         "\\trowd\\cellx1000\\intbl a\\cell\\row\\intbl b\\cell\\row"
         "\\trowd\\cellx700\\intbl c\\cell\\row",
         "[1000:a/1000:b/700:c]"},
        {"more cells than defined", "\\trowd\\cellx1000\\intbl a\\cell b\\cell\\row",
         "[1000:a|2440:b]"},
        {"fewer cells than defined", "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell\\row",
         "[1000:a]"},
        {"paragraphs of a cell", "\\trowd\\cellx1000\\intbl a\\par b\\cell\\row", "[1000:a~b]"},
        {"an empty cell", "\\trowd\\cellx1000\\cellx2000\\intbl\\cell b\\cell\\row",
         "[1000:|2000:b]"},
        {"text after the last cell mark", "\\trowd\\cellx1000\\intbl a\\cell b\\row",
         "[1000:a|2440:b]"},
        {"a cell mark without \\intbl", "\\trowd\\cellx1000 a\\cell\\row", "[1000:a]"},
        {"a cut-off row", "\\trowd\\cellx1000\\intbl a\\cell b", "[1000:a|2440:b]"},
        {"a nested table",
         "\\trowd\\cellx5000\\pard\\intbl\\itap2 x\\nestcell{\\*\\nesttableprops\\trowd"
         "\\cellx4000\\nestrow}{\\nonesttables x\\par}\\pard\\intbl y\\cell\\row",
         "[5000:[4000:x]~y]"},
        {"a nested table last in its cell",
         "\\trowd\\cellx5000\\pard\\intbl\\itap2 x\\nestcell{\\*\\nesttableprops\\trowd"
         "\\cellx4000\\nestrow}\\pard\\intbl\\cell\\row",
         "[5000:[4000:x]~]"},
        {"a level skipped",
         "\\trowd\\cellx5000\\pard\\intbl\\itap3 x\\nestcell{\\*\\nesttableprops\\trowd"
         "\\cellx3000\\nestrow}\\pard\\intbl\\itap2\\nestcell{\\*\\nesttableprops\\trowd"
         "\\cellx4000\\nestrow}\\pard\\intbl\\cell\\row",
         "[5000:[4000:[3000:x]~]~]"},
        {"nested marks outside a nested table", "a\\nestcell b\\nestrow c\\par", "abc"},
        // Kept whole, a field or group would give its row words again after the definition
        // written before the row.
        {"a field that holds a row's words stays text",
         "\\pard\\intbl a{\\field{\\*\\fldinst X}{\\fldrslt b\\trowd}}\\cell{\\cellx1500\\row}",
         "[1500:ab]"},
        {"a destination after a row's words in their group is left out",
         "\\trowd\\cellx1000\\intbl a\\cell{\\trowd\\cellx500\\xe x}\\trowd\\cellx1000\\cellx2000"
         "\\row",
         "[1000:a]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = readBody(c.body);
        EXPECT_EQ(shape(doc.blocks), c.shape);
        EXPECT_EQ(read(write(doc)), withDefaults(doc)) << write(doc);
    }
}

// What a row and its cells are like, from their own words; the border words of a paragraph
// or of the whole row go to none of the cells.
TEST(RtfTables, RowAndCellFormats) {
    const Document doc =
        readBody("\\trowd\\trgaph70\\trleft-70\\trqc\\trbrdrt\\brdrs\\brdrw30"
                 "\\clmgf\\clvmgf\\clvertalc\\clbrdrt\\brdrs\\brdrw10\\brdrcf1\\clbrdrb\\brdrdb"
                 "\\clcbpat2\\cellx1000"
                 "\\clmrg\\clvmrg\\clvertalb\\clbrdrl\\brdrdot\\clbrdrr\\brdrdash\\brdrw5"
                 "\\clbrdrt\\brdrnone\\cellx2000"
                 "\\pard\\intbl\\qr\\brdrb\\brdrs\\brdrw99 a\\cell\\pard\\intbl\\qc b\\cell\\row");
    ASSERT_EQ(doc.blocks.size(), 1u);
    const Table& table = std::get<Table>(doc.blocks[0]);
    ASSERT_EQ(table.rows.size(), 1u);
    const Row& row = table.rows[0];
    EXPECT_EQ(row.gap, 70);
    EXPECT_EQ(row.leftOffset, -70);
    EXPECT_EQ(row.alignment, RowAlignment::Center);
    ASSERT_EQ(row.cells.size(), 2u);

    Cell first;
    first.rightBoundary = 1000;
    first.horizontalMerge = CellMerge::First;
    first.verticalMerge = CellMerge::First;
    first.verticalAlignment = CellAlignment::Center;
    first.top = Border{BorderStyle::Single, 10, Rgb{255, 0, 0}};
    first.bottom = Border{BorderStyle::Double, 0, std::nullopt};
    first.shading = Rgb{0, 0, 255};
    first.blocks = row.cells[0].blocks;
    EXPECT_EQ(row.cells[0], first);

    Cell second;
    second.rightBoundary = 2000;
    second.horizontalMerge = CellMerge::Continued;
    second.verticalMerge = CellMerge::Continued;
    second.verticalAlignment = CellAlignment::Bottom;
    second.left = Border{BorderStyle::Dotted, 0, std::nullopt};
    second.right = Border{BorderStyle::Dashed, 5, std::nullopt};
    second.blocks = row.cells[1].blocks;
    EXPECT_EQ(row.cells[1], second);

    // Each cell's paragraph has its own alignment; the row does not take the last one's.
    EXPECT_EQ(std::get<Paragraph>(row.cells[0].blocks.at(0)).alignment, Alignment::Right);
    EXPECT_EQ(std::get<Paragraph>(row.cells[1].blocks.at(0)).alignment, Alignment::Center);
    EXPECT_EQ(read(write(doc)), withDefaults(doc)) << write(doc);
}

// A piece of a document that ends with a table pastes as that table, with no row after it.
TEST(RtfTables, AFragmentMayEndWithATable) {
    Document doc = readBody("a\\par\\trowd\\cellx1000\\intbl b\\cell\\row");
    ASSERT_EQ(shape(doc.blocks), "a~[1000:b]");
    EXPECT_EQ(readFragment(writeFragment(doc)).blocks, withDefaults(doc).blocks);
    doc.blocks.emplace_back(Paragraph{});
    EXPECT_EQ(readFragment(writeFragment(doc)).blocks, withDefaults(doc).blocks);
}

// As text, a table is a line a row with its cells separated by tabs.
TEST(RtfTables, PlainTextOfATable) {
    const Document doc = readBody("a\\par\\trowd\\cellx1000\\cellx2000\\intbl b\\cell c\\par d"
                                  "\\cell\\row\\intbl e\\cell f\\cell\\row\\pard g\\par");
    EXPECT_EQ(plainText(doc), "a\nb\tc\nd\ne\tf\ng");
}

// Hostile nesting costs no more than a bounded number of tables per paragraph.
TEST(RtfTables, NestingIsBounded) {
    const Document doc = readBody("\\intbl\\itap100000 deep\\par");
    std::size_t depth = 0;
    const std::vector<Block>* blocks = &doc.blocks;
    while (!blocks->empty() && std::holds_alternative<Table>(blocks->front())) {
        ++depth;
        blocks = &std::get<Table>(blocks->front()).rows.at(0).cells.at(0).blocks;
    }
    EXPECT_EQ(shape(*blocks), "deep");
    EXPECT_EQ(depth, 16u);
}

} // namespace
} // namespace dedid::rtf
