#pragma once
// The tables of the model as QTextTable: the part of the bridge that lays out rows and cells.
// What goes into the cells, the bridge itself does, through the callbacks.
//
// Qt's table is a grid: its columns are every cell boundary of every row, a cell spans the
// columns up to its own boundary, the cells merged across (\clmgf/\clmrg) one cell, and the
// cells merged down (\clvmgf/\clvmrg) one cell of several rows. Each cell of Qt keeps the model
// cells it stands for, so that a table comes back as it came; a cell that Qt made (a row added
// by Tab) comes back from its own format and the column widths.

#include "core/rtf/document.h"

#include <QTextCharFormat>
#include <functional>
#include <optional>
#include <vector>

class QTextCursor;
class QTextTable;
class QTextTableCell;

namespace dedid::platform {

// Inserts `table` at the cursor, calling `fill` with a cursor at the start of each of Qt's
// cells and the blocks to put there; `fill` leaves the character format of the cell's first
// block as it is, since it is the cell's own format. The cursor ends in the block after the
// table. Returns the table, or null for a table of no cells, which is left out.
QTextTable*
insertTable(QTextCursor& cursor, const rtf::Table& table,
            const std::function<void(QTextCursor&, const std::vector<rtf::Block>&)>& fill);

// The table as a model, with `blocks` giving what each of Qt's cells holds.
rtf::Table tableModel(const QTextTable& table,
                      const std::function<std::vector<rtf::Block>(const QTextTableCell&)>& blocks);

// Adds a row below the last, as Tab in the last cell does, whose cells look as those above them
// do (shading, borders, padding, alignment, the format of the paragraph they start with), as in
// a word processor; one step to undo.
void appendRowAsAbove(QTextTable& table);

// The format that typing at the cursor starts in where Qt's would be the cell's own, shading
// and all, which would highlight the text: at the start of an empty first block of a cell, the
// format of its paragraph's mark, or in a cell that Qt added, the format the cell above starts
// in. Unset elsewhere.
std::optional<QTextCharFormat> cellTypingFormat(const QTextCursor& cursor);

} // namespace dedid::platform
