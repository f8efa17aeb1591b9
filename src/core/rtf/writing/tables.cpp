/*
 * Writes a table row by row, with each cell's content going through blocks(), which comes back to
 * table() one depth deeper for a table within a cell. Borders and shading enter their colours
 * through colorIndex while the body is being made, so the colour table can be written only
 * afterwards.
 */
#include "core/rtf/writing/writer_state.h"

namespace dedid::rtf::writing {

// A table of the document has its row definition before the row's cells; a nested one, as
// Word reads it, in \nesttableprops just before its row's mark.
void Writer::table(const Table& t, std::size_t depth) {
    const bool nested = depth > 1;
    for (const Row& row : t.rows) {
        if (!nested) {
            rowDefinition(row);
            body_ += '\n';
        }
        // blocks() ends even an empty cell with a paragraph that carries the mark, so the marks
        // match the \cellx count of the row definition.
        for (const Cell& cell : row.cells)
            blocks(cell.blocks, depth, nested ? "\\nestcell" : "\\cell");
        if (nested) {
            body_ += "{\\*\\nesttableprops";
            rowDefinition(row);
            body_ += "\\nestrow}\n";
        } else {
            body_ += "\\row\n";
        }
    }
}

void Writer::border(const char* side, const std::optional<Border>& b) {
    if (!b)
        return;
    // Indexed by the style's enum value, so the order here must follow the enum's.
    static constexpr const char* kStyles[] = {"\\brdrs", "\\brdrdb", "\\brdrdot", "\\brdrdash"};
    body_ += std::string("\\clbrdr") + side + kStyles[static_cast<int>(b->style)];
    if (b->widthTwips > 0)
        body_ += "\\brdrw" + std::to_string(b->widthTwips);
    if (b->color)
        body_ += "\\brdrcf" + std::to_string(colorIndex(*b->color));
}

void Writer::rowDefinition(const Row& row) {
    body_ += "\\trowd";
    if (row.gap != 0)
        body_ += "\\trgaph" + std::to_string(row.gap);
    if (row.leftOffset != 0)
        body_ += "\\trleft" + std::to_string(row.leftOffset);
    if (row.alignment == RowAlignment::Center)
        body_ += "\\trqc";
    else if (row.alignment == RowAlignment::Right)
        body_ += "\\trqr";
    static constexpr const char* kMerges[][2] = {{"\\clmgf", "\\clmrg"}, {"\\clvmgf", "\\clvmrg"}};
    for (const Cell& cell : row.cells) {
        // The comparison picks the column, 1 for a cell that continues a merge: a continued
        // vertical one gives \clvmrg.
        if (cell.horizontalMerge != CellMerge::None)
            body_ += kMerges[0][cell.horizontalMerge == CellMerge::Continued];
        if (cell.verticalMerge != CellMerge::None)
            body_ += kMerges[1][cell.verticalMerge == CellMerge::Continued];
        if (cell.verticalAlignment == CellAlignment::Center)
            body_ += "\\clvertalc";
        else if (cell.verticalAlignment == CellAlignment::Bottom)
            body_ += "\\clvertalb";
        border("t", cell.top);
        border("l", cell.left);
        border("b", cell.bottom);
        border("r", cell.right);
        if (cell.shading)
            body_ += "\\clcbpat" + std::to_string(colorIndex(*cell.shading));
        // \cellx closes the cell's definition, so its merge, border and shading words have to come
        // before it.
        body_ += "\\cellx" + std::to_string(cell.rightBoundary);
    }
}

} // namespace dedid::rtf::writing
