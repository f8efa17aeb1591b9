// Tables between the model and Qt: rows and cells as a QTextTable, cells merged across and
// down as Qt's spans, the table kept whole through the clipboard, and Tab between cells.

#include "bridge_support.h"

#include "core/rtf/reader.h"
#include "platform/DocumentBridge.h"
#include "platform/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace bridge_support;
using dedid::platform::documentModel;
using dedid::platform::RichEdit;
using dedid::platform::setDocumentModel;

rtf::Document readBody(const std::string& body) {
    return rtf::read("{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\n" + body + "}");
}

// The first table of the document's root frame.
QTextTable* firstTable(QTextDocument& document) {
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    return nullptr;
}

TEST(BridgeTables, TablesShowAsQtTablesAndComeBack) {
    const struct {
        const char* name;
        const char* body;
        int rows;
        int columns;
    } cases[] = {
        {"two by two",
         "a\\par\\trowd\\trgaph108\\trleft-108\\cellx1000\\cellx2000\\pard\\intbl a\\cell\\pard"
         "\\intbl\\qr b\\cell\\row\\intbl c\\cell d\\cell\\row\\pard after\\par",
         2, 2},
        {"first and last in the document", "\\trowd\\cellx1000\\intbl a\\cell\\row", 1, 1},
        {"rows of other boundaries",
         "\\trowd\\cellx1000\\cellx3000\\intbl a\\cell b\\cell\\row"
         "\\trowd\\cellx2000\\cellx3000\\intbl c\\cell d\\cell\\row\\pard x\\par",
         2, 3},
        {"merged across",
         "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl a\\cell\\cell b\\cell\\row"
         "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl c\\cell d\\cell e\\cell\\row\\pard "
         "x\\par",
         2, 3},
        {"merged down",
         "\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
         "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\qc\\cell d\\cell\\row\\pard x\\par",
         2, 2},
        {"borders, shading and alignment",
         "\\trowd\\trqc\\clvertalc\\clbrdrt\\brdrs\\brdrw10\\brdrcf1\\clbrdrb\\brdrdb"
         "\\clcbpat1\\cellx1000\\clvertalb\\clbrdrl\\brdrdot\\cellx2000\\intbl a\\cell b\\cell"
         "\\row\\pard x\\par",
         1, 2},
        {"nested",
         "\\trowd\\cellx5000\\pard\\intbl\\itap2 x\\nestcell y\\nestcell{\\*\\nesttableprops"
         "\\trowd\\cellx2000\\cellx4000\\nestrow}\\pard\\intbl z\\cell\\row\\pard after\\par",
         1, 1},
        {"nested first in its cell",
         "\\trowd\\cellx5000\\pard\\intbl\\itap2 x\\nestcell{\\*\\nesttableprops\\trowd"
         "\\cellx4000\\nestrow}\\pard\\intbl\\cell\\row\\pard after\\par",
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rtf::Document model = readBody(c.body);
        QTextDocument qt;
        setDocumentModel(qt, model);
        QTextTable* table = firstTable(qt);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->rows(), c.rows);
        EXPECT_EQ(table->columns(), c.columns);
        expectSameDocument(documentModel(qt), model, c.name);
    }
}

// The cells merged in the model are one cell of Qt, spanning the columns and rows they cover.
TEST(BridgeTables, MergedCellsSpan) {
    QTextDocument qt;
    setDocumentModel(
        qt, readBody("\\trowd\\clmgf\\clvmgf\\cellx1000\\clmrg\\clvmgf\\cellx2000\\cellx3000"
                     "\\intbl a\\cell\\cell b\\cell\\row"
                     "\\trowd\\clmgf\\clvmrg\\cellx1000\\clmrg\\clvmrg\\cellx2000\\cellx3000"
                     "\\intbl\\cell\\cell c\\cell\\row\\pard x\\par"));
    QTextTable* table = firstTable(qt);
    ASSERT_TRUE(table);
    const QTextTableCell merged = table->cellAt(0, 0);
    EXPECT_EQ(merged.rowSpan(), 2);
    EXPECT_EQ(merged.columnSpan(), 2);
    EXPECT_EQ(table->cellAt(1, 1), merged);
    EXPECT_NE(table->cellAt(1, 2), merged);
}

// Qt lays a table out against the paragraphs around it without their margins; the space after
// the paragraph above (300 twips, 20 pixels) and before the one below (450, 30) still shows,
// also around a table in a cell.
TEST(BridgeTables, SpaceAroundATableShows) {
    const struct {
        const char* name;
        const char* body;
    } cases[] = {
        {"in the body", "\\pard\\sa300 above\\par\\trowd\\cellx3000\\intbl inner\\cell\\row"
                        "\\pard\\sb450 below\\par"},
        {"in a cell",
         "\\trowd\\cellx6000\\pard\\intbl\\sa300 above\\par"
         "\\itap2\\intbl inner\\nestcell{\\*\\nesttableprops\\trowd\\cellx3000\\nestrow}"
         "\\pard\\intbl\\itap1\\sb450 below\\cell\\row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        setDocumentModel(document, readBody(c.body));
        const auto blockOf = [&](const char* text) { return document.find(text).block(); };
        ASSERT_TRUE(blockOf("inner").isValid());
        QAbstractTextDocumentLayout* layout = document.documentLayout();
        const QRectF above = layout->blockBoundingRect(blockOf("above"));
        const QRectF inner = layout->blockBoundingRect(blockOf("inner"));
        const QRectF below = layout->blockBoundingRect(blockOf("below"));
        EXPECT_GE(inner.top() - above.bottom(), 20.0);
        EXPECT_GE(below.top() - inner.bottom(), 30.0);
    }
}

class BridgeTablesEditing : public ::testing::Test {
protected:
    void SetUp() override { QApplication::clipboard()->clear(); }
    RichEdit edit;
};

// Tab goes to the next cell, Shift+Tab to the one before, and Tab in the last cell adds a row
// that comes back with the columns' boundaries.
TEST_F(BridgeTablesEditing, TabMovesBetweenCells) {
    setDocumentModel(*edit.document(),
                     readBody("\\trowd\\cellx1000\\cellx2500\\intbl a\\cell b\\cell\\row"
                              "\\pard after\\par"));
    QTextTable* table = firstTable(*edit.document());
    ASSERT_TRUE(table);
    edit.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    const auto cellNow = [&] { return table->cellAt(edit.textCursor()); };

    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(cellNow(), table->cellAt(0, 1));
    QTest::keyClick(&edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(cellNow(), table->cellAt(0, 0));
    QTest::keyClick(&edit, Qt::Key_Tab);
    QTest::keyClick(&edit, Qt::Key_Tab);
    ASSERT_EQ(table->rows(), 2);
    EXPECT_EQ(cellNow(), table->cellAt(1, 0));
    QTest::keyClicks(&edit, "c");

    const rtf::Document back = documentModel(*edit.document());
    ASSERT_FALSE(back.blocks.empty());
    const auto* model = std::get_if<rtf::Table>(&back.blocks.front());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->rows.size(), 2u);
    ASSERT_EQ(model->rows[1].cells.size(), 2u);
    EXPECT_EQ(model->rows[1].cells[0].rightBoundary, 1000);
    EXPECT_EQ(model->rows[1].cells[1].rightBoundary, 2500);
    EXPECT_EQ(rtf::plainText(back), "a\tb\nc\t\nafter");
}

// A row that Tab adds looks as the row above it does, as in a word processor: its cells keep
// the shading, borders and alignment of the cells above them, and the paragraph format (right
// or centred text among it) these start with, through a save, and typing in
// one, or the mark of one left empty, is not highlighted by its shading. Undo takes the row
// away in one step.
TEST_F(BridgeTablesEditing, ARowThatTabAddsLooksAsTheRowAbove) {
    const struct {
        const char* name;
        const char* row;
        std::vector<int> above; // the model cell above each cell of the new row
    } cases[] = {
        {"shaded and bordered cells",
         "\\trowd\\trgaph108\\clcbpat1\\clbrdrt\\brdrs\\brdrw15\\clbrdrb\\brdrdb\\brdrw30"
         "\\brdrcf1\\clvertalc\\cellx1000\\clbrdrl\\brdrdot\\brdrw15\\cellx2500"
         "\\intbl\\fs28 a\\cell b\\cell\\row",
         {0, 1}},
        {"cells merged across",
         "\\trowd\\clmgf\\clcbpat1\\cellx1000\\clmrg\\clcbpat1\\cellx2000\\clcbpat1\\cellx3000"
         "\\intbl\\fs28 a\\cell\\cell b\\cell\\row",
         {0, 0, 2}},
        {"paragraphs aligned and spaced",
         "\\trowd\\cellx1000\\cellx2500\\cellx4000"
         "\\intbl\\qr\\li120\\ri60\\sb40\\sa80\\sl360\\slmult1\\fs28 1,234\\cell"
         "\\pard\\intbl\\qc\\fi-100\\li200\\tx500 b\\par\\pard\\intbl second\\cell"
         "\\pard\\intbl\\qj\\pagebb c\\cell\\row",
         {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDocumentModel(*edit.document(), readBody(std::string(c.row) + "\\pard after\\par"));
        QTextTable* table = firstTable(*edit.document());
        ASSERT_TRUE(table);
        edit.setTextCursor(table->lastCursorPosition());
        QTest::keyClick(&edit, Qt::Key_Tab);
        ASSERT_EQ(table->rows(), 2);
        QTest::keyClicks(&edit, "c");

        const rtf::Document back = documentModel(*edit.document());
        const auto* model = std::get_if<rtf::Table>(&back.blocks.front());
        ASSERT_TRUE(model);
        ASSERT_EQ(model->rows.size(), 2u);
        const std::vector<rtf::Cell>& above = model->rows[0].cells;
        const std::vector<rtf::Cell>& added = model->rows[1].cells;
        ASSERT_EQ(added.size(), c.above.size());
        for (std::size_t i = 0; i < added.size(); ++i) {
            SCOPED_TRACE(i);
            const rtf::Cell& from = above[static_cast<std::size_t>(c.above[i])];
            EXPECT_EQ(added[i].shading, from.shading);
            EXPECT_EQ(added[i].top, from.top);
            EXPECT_EQ(added[i].left, from.left);
            EXPECT_EQ(added[i].bottom, from.bottom);
            EXPECT_EQ(added[i].right, from.right);
            EXPECT_EQ(added[i].verticalAlignment, from.verticalAlignment);
            // The paragraph is the one the cell above starts with, but begins no page.
            rtf::Paragraph expected = std::get<rtf::Paragraph>(from.blocks.front());
            expected.pageBreakBefore = false;
            const rtf::Paragraph& got = std::get<rtf::Paragraph>(added[i].blocks.front());
            EXPECT_EQ(got.alignment, expected.alignment);
            EXPECT_EQ(got.leftIndent, expected.leftIndent);
            EXPECT_EQ(got.rightIndent, expected.rightIndent);
            EXPECT_EQ(got.firstLineIndent, expected.firstLineIndent);
            EXPECT_EQ(got.spaceBefore, expected.spaceBefore);
            EXPECT_EQ(got.spaceAfter, expected.spaceAfter);
            EXPECT_EQ(got.tabStops, expected.tabStops);
            EXPECT_EQ(got.lineHeight, expected.lineHeight);
            EXPECT_FALSE(got.pageBreakBefore);
        }
        EXPECT_EQ(model->rows[1].gap, model->rows[0].gap);
        const auto& typed = std::get<rtf::Paragraph>(added[0].blocks.front()).content;
        ASSERT_EQ(typed.size(), 1u);
        EXPECT_EQ(std::get<rtf::Run>(typed[0]).format.background, std::nullopt);
        EXPECT_EQ(std::get<rtf::Run>(typed[0]).format.sizeHalfPoints, 28);
        // The mark of a cell left empty is in the text's size, not in the cell's shading.
        const rtf::CharFormat& mark =
            std::get<rtf::Paragraph>(added.back().blocks.front()).markFormat;
        EXPECT_EQ(mark.background, std::nullopt);
        EXPECT_EQ(mark.sizeHalfPoints, 28);

        edit.undo(); // the letter
        edit.undo(); // the row
        EXPECT_EQ(table->rows(), 1);
    }
}

// Text typed into a shaded cell is in the cell's shading, not highlighted by it, and in the
// format of the paragraph's mark: Qt's format of the mark of a cell's first block is the
// cell's own, which typing in an empty cell would take up.
TEST_F(BridgeTablesEditing, TextTypedInAShadedCellTakesTheMarksFormat) {
    setDocumentModel(*edit.document(),
                     readBody("\\trowd\\clcbpat1\\cellx1000\\clcbpat1\\cellx2000\\clcbpat1"
                              "\\cellx3000\\intbl\\fs40\\cell\\fs28 b\\cell c\\cell\\row"
                              "\\pard after\\par"));
    QTextTable* table = firstTable(*edit.document());
    ASSERT_TRUE(table);
    const struct {
        const char* name;
        int column;
        bool clearFirst; // its text deleted before typing
        int size;        // of the typed text, in half-points
        int row = 0;
    } cases[] = {
        {"an empty cell", 0, false, 40},
        {"after a cell's text", 1, false, 28},
        {"a cell whose text was deleted", 2, true, 28},
        // as Tab in the last cell adds it
        {"a row added below", 1, false, 28, 1},
        {"a row added below an empty cell", 0, false, 40, 1},
    };
    table->appendRows(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QTextTableCell cell = table->cellAt(c.row, c.column);
        QTextCursor at = cell.lastCursorPosition();
        if (c.clearFirst) {
            at.setPosition(cell.firstCursorPosition().position(), QTextCursor::KeepAnchor);
            at.removeSelectedText();
        }
        edit.setTextCursor(at);
        QTest::keyClicks(&edit, "x");
        const rtf::Document back = documentModel(*edit.document());
        const auto* model = std::get_if<rtf::Table>(&back.blocks.front());
        ASSERT_TRUE(model);
        const rtf::Cell& shaded =
            model->rows[static_cast<std::size_t>(c.row)].cells[static_cast<std::size_t>(c.column)];
        if (c.row == 0) {
            EXPECT_EQ(shaded.shading, (rtf::Rgb{255, 0, 0}));
        }
        const auto& content = std::get<rtf::Paragraph>(shaded.blocks.front()).content;
        ASSERT_FALSE(content.empty());
        const auto* typed = std::get_if<rtf::Run>(&content.back());
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->text.back(), 'x');
        EXPECT_FALSE(typed->format.background);
        EXPECT_EQ(typed->format.sizeHalfPoints, c.size);
    }
}

// A table copied whole pastes as a table.
TEST_F(BridgeTablesEditing, ACopiedTablePastesAsATable) {
    const rtf::Document model =
        readBody("before\\par\\trowd\\clcbpat1\\cellx1000\\cellx2000\\intbl a\\cell b\\cell"
                 "\\row\\pard after\\par");
    setDocumentModel(*edit.document(), model);
    edit.selectAll();
    edit.copy();

    // Programs that take text alone get the rows on lines of their own, the cells between tabs.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before\na\tb\nafter"));

    RichEdit other;
    other.paste();
    const rtf::Document pasted = documentModel(*other.document());
    EXPECT_EQ(rtf::plainText(pasted), rtf::plainText(model));
    ASSERT_GE(pasted.blocks.size(), 2u);
    const auto* table = std::get_if<rtf::Table>(&pasted.blocks[1]);
    ASSERT_TRUE(table);
    const rtf::Table& copied = std::get<rtf::Table>(model.blocks[1]);
    ASSERT_EQ(table->rows.size(), 1u);
    ASSERT_EQ(table->rows[0].cells.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(table->rows[0].cells[c].rightBoundary, copied.rows[0].cells[c].rightBoundary);
        EXPECT_EQ(table->rows[0].cells[c].shading, copied.rows[0].cells[c].shading);
    }
}

} // namespace
