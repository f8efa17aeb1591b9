#include "platform/TableBridge.h"

#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "platform/Colors.h"
#include "platform/DocumentBridgeInternal.h"
#include "platform/Twips.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QVariantList>
#include <algorithm>

namespace dedid::platform {
namespace {

// On each of Qt's cells: the model cells it stands for, one entry for each row it spans (see
// encodeEntry). Above the numbers the rest of the bridge gives its properties.
constexpr int kModelCells = QTextFormat::UserProperty + 0x100;

// The width that columns of no fixed width share: those of a table pasted from elsewhere.
constexpr int kUnfixedTableTwips = 9000;

// Model cells of one row that make one of Qt's cells: a cell and the cells merged into it.
struct Segment {
    std::size_t firstCell = 0;
    std::size_t cellCount = 1;
    int firstColumn = 0;
    int columns = 1;
    int rows = 1;         // with the segments below merged into it
    bool covered = false; // merged into the segment above
};

QVariant encodeColor(const std::optional<rtf::Rgb>& color) {
    return color ? QVariant(colorFromRgb(*color)) : QVariant();
}

std::optional<rtf::Rgb> decodeColor(const QVariant& value) {
    if (!value.isValid())
        return std::nullopt;
    return rgbFromColor(value.value<QColor>());
}

QVariant encodeBorder(const std::optional<rtf::Border>& border) {
    if (!border)
        return {};
    return QVariantList{static_cast<int>(border->style), border->widthTwips,
                        encodeColor(border->color)};
}

std::optional<rtf::Border> decodeBorder(const QVariant& value) {
    const QVariantList list = value.toList();
    if (list.size() != 3)
        return std::nullopt;
    return rtf::Border{static_cast<rtf::BorderStyle>(std::clamp(list[0].toInt(), 0, 3)),
                       list[1].toInt(), decodeColor(list[2])};
}

// Whether a cell holds no text: what a cell merged into another holds as a rule.
bool holdsNothing(const std::vector<rtf::Block>& blocks) {
    return std::all_of(blocks.begin(), blocks.end(), [](const rtf::Block& b) {
        const auto* p = std::get_if<rtf::Paragraph>(&b);
        return p && p->content.empty();
    });
}

// A merged cell's text shows in the cell it is merged into; what holds no text (its empty
// paragraphs' formats) is kept out of sight, as RTF.
QVariant hiddenBlocks(const std::vector<rtf::Block>& blocks) {
    if (!holdsNothing(blocks) || blocks == std::vector<rtf::Block>{rtf::Paragraph{}})
        return {};
    rtf::Document kept;
    kept.blocks = blocks;
    return QByteArray::fromStdString(rtf::write(kept));
}

QVariantList encodeCell(const rtf::Cell& cell) {
    return {cell.rightBoundary,
            static_cast<int>(cell.horizontalMerge),
            static_cast<int>(cell.verticalMerge),
            static_cast<int>(cell.verticalAlignment),
            encodeBorder(cell.top),
            encodeBorder(cell.left),
            encodeBorder(cell.bottom),
            encodeBorder(cell.right),
            encodeColor(cell.shading),
            hiddenBlocks(cell.blocks)};
}

std::optional<rtf::Cell> decodeCell(const QVariant& value) {
    const QVariantList list = value.toList();
    if (list.size() != 10)
        return std::nullopt;
    rtf::Cell cell;
    cell.rightBoundary = list[0].toInt();
    cell.horizontalMerge = static_cast<rtf::CellMerge>(std::clamp(list[1].toInt(), 0, 2));
    cell.verticalMerge = static_cast<rtf::CellMerge>(std::clamp(list[2].toInt(), 0, 2));
    cell.verticalAlignment = static_cast<rtf::CellAlignment>(std::clamp(list[3].toInt(), 0, 2));
    cell.top = decodeBorder(list[4]);
    cell.left = decodeBorder(list[5]);
    cell.bottom = decodeBorder(list[6]);
    cell.right = decodeBorder(list[7]);
    cell.shading = decodeColor(list[8]);
    if (list[9].isValid())
        cell.blocks = rtf::read(list[9].toByteArray().toStdString()).blocks;
    return cell;
}

// One row's part of a Qt cell: the columns it spanned when made, the row's own format, and
// its model cells without their blocks.
QVariantList encodeEntry(const rtf::Row& row, const Segment& s) {
    QVariantList entry{s.columns, row.leftOffset, row.gap, static_cast<int>(row.alignment)};
    for (std::size_t i = s.firstCell; i < s.firstCell + s.cellCount; ++i)
        entry.push_back(encodeCell(row.cells[i]));
    return entry;
}

// The row format and cells of an entry, when it still describes a Qt cell `columns` wide.
std::optional<rtf::Row> decodeEntry(const QVariant& value, int columns) {
    const QVariantList entry = value.toList();
    if (entry.size() < 5 || entry[0].toInt() != columns)
        return std::nullopt;
    rtf::Row row;
    row.leftOffset = entry[1].toInt();
    row.gap = entry[2].toInt();
    row.alignment = static_cast<rtf::RowAlignment>(std::clamp(entry[3].toInt(), 0, 2));
    for (qsizetype i = 4; i < entry.size(); ++i) {
        std::optional<rtf::Cell> cell = decodeCell(entry[i]);
        if (!cell)
            return std::nullopt;
        row.cells.push_back(std::move(*cell));
    }
    return row;
}

QTextFrameFormat::BorderStyle toQt(rtf::BorderStyle style) {
    switch (style) {
    case rtf::BorderStyle::Double:
        return QTextFrameFormat::BorderStyle_Double;
    case rtf::BorderStyle::Dotted:
        return QTextFrameFormat::BorderStyle_Dotted;
    case rtf::BorderStyle::Dashed:
        return QTextFrameFormat::BorderStyle_Dashed;
    case rtf::BorderStyle::Single:
        break;
    }
    return QTextFrameFormat::BorderStyle_Solid;
}

rtf::BorderStyle toModel(QTextFrameFormat::BorderStyle style) {
    switch (style) {
    case QTextFrameFormat::BorderStyle_Double:
        return rtf::BorderStyle::Double;
    case QTextFrameFormat::BorderStyle_Dotted:
        return rtf::BorderStyle::Dotted;
    case QTextFrameFormat::BorderStyle_Dashed:
        return rtf::BorderStyle::Dashed;
    default:
        return rtf::BorderStyle::Single;
    }
}

// The sides of a cell, as the model and Qt name them.
struct Side {
    std::optional<rtf::Border> rtf::Cell::*model;
    int width;
    int style;
    int brush;
};
constexpr Side kSides[] = {
    {&rtf::Cell::top, QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
     QTextFormat::TableCellTopBorderBrush},
    {&rtf::Cell::left, QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
     QTextFormat::TableCellLeftBorderBrush},
    {&rtf::Cell::bottom, QTextFormat::TableCellBottomBorder,
     QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomBorderBrush},
    {&rtf::Cell::right, QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
     QTextFormat::TableCellRightBorderBrush},
};

// How a model cell shows: a border of no width is the thinnest line, of no colour black.
void showCell(QTextTableCellFormat& f, const rtf::Cell& cell, const rtf::Row& row) {
    f.setLeftPadding(pixels(row.gap));
    f.setRightPadding(pixels(row.gap));
    for (const Side& side : kSides) {
        const std::optional<rtf::Border>& border = cell.*side.model;
        if (!border)
            continue;
        f.setProperty(side.width, std::max(1.0, pixels(border->widthTwips)));
        f.setProperty(side.style, static_cast<int>(toQt(border->style)));
        f.setProperty(side.brush,
                      QBrush(border->color ? colorFromRgb(*border->color) : QColor(Qt::black)));
    }
    if (cell.shading)
        f.setBackground(colorFromRgb(*cell.shading));
    if (cell.verticalAlignment == rtf::CellAlignment::Center)
        f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (cell.verticalAlignment == rtf::CellAlignment::Bottom)
        f.setVerticalAlignment(QTextCharFormat::AlignBottom);
}

// A cell from how Qt shows it, for a cell that Qt made (as showCell shows a model cell).
rtf::Cell cellFromFormat(const QTextTableCellFormat& f) {
    rtf::Cell cell;
    for (const Side& side : kSides) {
        if (!f.hasProperty(side.width) || f.doubleProperty(side.width) <= 0)
            continue;
        rtf::Border border;
        border.widthTwips = twips(f.doubleProperty(side.width));
        border.style =
            toModel(static_cast<QTextFrameFormat::BorderStyle>(f.intProperty(side.style)));
        // Black is what a border of no colour shows in, as showCell draws it.
        const QBrush brush = f.brushProperty(side.brush);
        if (brush.style() != Qt::NoBrush && brush.color() != QColor(Qt::black))
            border.color = rgbFromColor(brush.color());
        cell.*side.model = border;
    }
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        cell.shading = rgbFromColor(f.background().color());
    if (f.verticalAlignment() == QTextCharFormat::AlignMiddle)
        cell.verticalAlignment = rtf::CellAlignment::Center;
    else if (f.verticalAlignment() == QTextCharFormat::AlignBottom)
        cell.verticalAlignment = rtf::CellAlignment::Bottom;
    return cell;
}

// A grid for the rows: the columns end at every cell boundary of every row, from where the
// rows start. A boundary not right of the one before it is taken a twip right of it.
struct Grid {
    int start = 0;
    std::vector<int> ends;
    std::vector<std::vector<Segment>> rows;

    int column(int boundary) const {
        return static_cast<int>(std::lower_bound(ends.begin(), ends.end(), boundary) -
                                ends.begin());
    }
};

Grid gridOf(const rtf::Table& table) {
    Grid grid;
    grid.start = table.rows.front().leftOffset;
    for (const rtf::Row& row : table.rows)
        grid.start = std::min(grid.start, row.leftOffset);
    std::vector<std::vector<int>> boundaries;
    for (const rtf::Row& row : table.rows) {
        std::vector<int>& own = boundaries.emplace_back();
        int last = grid.start;
        for (const rtf::Cell& cell : row.cells) {
            last = std::max(cell.rightBoundary, last + 1);
            own.push_back(last);
            grid.ends.push_back(last);
        }
    }
    std::sort(grid.ends.begin(), grid.ends.end());
    grid.ends.erase(std::unique(grid.ends.begin(), grid.ends.end()), grid.ends.end());
    const int lastColumn = static_cast<int>(grid.ends.size()) - 1;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& cells = table.rows[r].cells;
        std::vector<Segment>& segments = grid.rows.emplace_back();
        int column = 0;
        for (std::size_t i = 0; i < cells.size();) {
            Segment s;
            s.firstCell = i;
            while (i + s.cellCount < cells.size() &&
                   cells[i + s.cellCount].horizontalMerge == rtf::CellMerge::Continued)
                ++s.cellCount;
            i += s.cellCount;
            s.firstColumn = column;
            // The row's last cell reaches to the grid's end.
            const int end = i == cells.size() ? lastColumn : grid.column(boundaries[r][i - 1]);
            s.columns = end - column + 1;
            column = end + 1;
            segments.push_back(s);
        }
    }
    // Cells merged down: those below of the same columns that continue the merge.
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        for (Segment& s : grid.rows[r]) {
            if (s.covered ||
                table.rows[r].cells[s.firstCell].verticalMerge == rtf::CellMerge::Continued)
                continue;
            for (std::size_t below = r + 1; below < grid.rows.size(); ++below) {
                auto& next = grid.rows[below];
                auto it = std::find_if(next.begin(), next.end(), [&](const Segment& t) {
                    return t.firstColumn == s.firstColumn && t.columns == s.columns &&
                           table.rows[below].cells[t.firstCell].verticalMerge ==
                               rtf::CellMerge::Continued;
                });
                if (it == next.end())
                    break;
                it->covered = true;
                ++s.rows;
            }
        }
    }
    return grid;
}

// The covered segment of a row that starts at a column.
const Segment& segmentAt(const std::vector<Segment>& row, int column) {
    return *std::find_if(row.begin(), row.end(),
                         [&](const Segment& t) { return t.covered && t.firstColumn == column; });
}

int columnWidth(const QTextLength& length, int columns) {
    switch (length.type()) {
    case QTextLength::FixedLength:
        return twips(length.rawValue());
    case QTextLength::PercentageLength:
        return qRound(kUnfixedTableTwips * length.rawValue() / 100);
    case QTextLength::VariableLength:
        break;
    }
    return kUnfixedTableTwips / std::max(columns, 1);
}

// A cell that Qt made, from the column widths: one model cell for each column it spans, merged.
std::vector<rtf::Cell> cellsFromColumns(const QTextTableCell& cell, const std::vector<int>& widths,
                                        int leftOffset, int column, int rowOffset) {
    const QTextTableCellFormat f = cell.format().toTableCellFormat();
    const int span = std::max(1, cell.columnSpan());
    std::vector<rtf::Cell> cells;
    int boundary = leftOffset;
    for (int k = 0; k < column; ++k)
        boundary += widths[static_cast<std::size_t>(k)];
    for (int k = 0; k < span; ++k) {
        rtf::Cell model = cellFromFormat(f);
        boundary += widths[static_cast<std::size_t>(column + k)];
        model.rightBoundary = boundary;
        if (span > 1)
            model.horizontalMerge = k == 0 ? rtf::CellMerge::First : rtf::CellMerge::Continued;
        if (cell.rowSpan() > 1)
            model.verticalMerge =
                rowOffset == 0 ? rtf::CellMerge::First : rtf::CellMerge::Continued;
        cells.push_back(std::move(model));
    }
    return cells;
}

QTextTableFormat tableFormat(const rtf::Table& table, const Grid& grid) {
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setLeftMargin(std::max(0.0, pixels(grid.start)));
    QList<QTextLength> widths;
    int from = grid.start;
    for (int end : grid.ends) {
        widths.push_back(QTextLength(QTextLength::FixedLength, pixels(end - from)));
        from = end;
    }
    format.setColumnWidthConstraints(widths);
    switch (table.rows.front().alignment) {
    case rtf::RowAlignment::Center:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case rtf::RowAlignment::Right:
        format.setAlignment(Qt::AlignRight);
        break;
    case rtf::RowAlignment::Left:
        break;
    }
    return format;
}

void fillCells(QTextTable& qt, const rtf::Table& table, const Grid& grid,
               const std::function<void(QTextCursor&, const std::vector<rtf::Block>&)>& fill) {
    // The content after the cells are merged, so that no cell merged away leaves its empty
    // block in the one it joins.
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        for (const Segment& s : grid.rows[r]) {
            if (s.covered)
                continue;
            const rtf::Row& model = table.rows[r];
            std::vector<rtf::Block> blocks = model.cells[s.firstCell].blocks;
            // What the merged cells hold joins the first one's, unless it is nothing.
            const auto take = [&](const rtf::Row& merged, const Segment& part, std::size_t first) {
                for (std::size_t i = first; i < part.firstCell + part.cellCount; ++i)
                    if (!holdsNothing(merged.cells[i].blocks))
                        blocks.insert(blocks.end(), merged.cells[i].blocks.begin(),
                                      merged.cells[i].blocks.end());
            };
            take(model, s, s.firstCell + 1);
            for (int k = 1; k < s.rows; ++k) {
                const std::size_t below = r + static_cast<std::size_t>(k);
                const Segment& part = segmentAt(grid.rows[below], s.firstColumn);
                take(table.rows[below], part, part.firstCell);
            }
            QTextCursor at = qt.cellAt(static_cast<int>(r), s.firstColumn).firstCursorPosition();
            fill(at, blocks);
        }
    }
}

} // namespace

QTextTable*
insertTable(QTextCursor& cursor, const rtf::Table& table,
            const std::function<void(QTextCursor&, const std::vector<rtf::Block>&)>& fill) {
    if (table.rows.empty())
        return nullptr;
    const Grid grid = gridOf(table);
    const int columns = static_cast<int>(grid.ends.size());
    if (columns == 0)
        return nullptr;
    QTextTable* qt =
        cursor.insertTable(static_cast<int>(table.rows.size()), columns, tableFormat(table, grid));
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        for (const Segment& s : grid.rows[r]) {
            if (s.covered)
                continue;
            const int row = static_cast<int>(r);
            if (s.rows > 1 || s.columns > 1)
                qt->mergeCells(row, s.firstColumn, s.rows, s.columns);
            const rtf::Row& model = table.rows[r];
            QTextTableCellFormat own;
            showCell(own, model.cells[s.firstCell], model);
            QVariantList entries{encodeEntry(model, s)};
            for (int k = 1; k < s.rows; ++k) {
                const std::size_t below = r + static_cast<std::size_t>(k);
                entries.push_back(
                    encodeEntry(table.rows[below], segmentAt(grid.rows[below], s.firstColumn)));
            }
            own.setProperty(kModelCells, entries);
            QTextTableCell cell = qt->cellAt(row, s.firstColumn);
            QTextCharFormat f = cell.format();
            f.merge(own);
            cell.setFormat(f);
        }
    }
    fillCells(*qt, table, grid, fill);
    cursor = qt->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextCharacter);
    return qt;
}

void appendRowAsAbove(QTextTable& table) {
    const int last = table.rows() - 1;
    QTextCursor edit = table.firstCursorPosition();
    edit.beginEditBlock();
    table.appendRows(1);
    for (int c = 0; c < table.columns(); ++c) {
        QTextTableCellFormat f = table.cellAt(last, c).format().toTableCellFormat();
        // The model cells above stay theirs: the new cell comes back from how it looks.
        f.clearProperty(kModelCells);
        QTextTableCell cell = table.cellAt(last + 1, c);
        cell.setFormat(f);
        // Its paragraph is laid out as the one the cell above starts with (a column of
        // figures stays right-aligned), but begins no page, section or list of its own.
        QTextCursor at = cell.firstCursorPosition();
        rtf::Paragraph above =
            bridge::toModel(table.cellAt(last, c).firstCursorPosition().blockFormat());
        above.pageBreakBefore = false;
        above.sectionAfter.reset();
        QTextBlockFormat block = bridge::toQt(above);
        // Its mark is in the format the cell above starts in, not in the cell's shading.
        block.setProperty(bridge::kCellMark,
                          QTextFormat(cellTypingFormat(at).value_or(QTextCharFormat())));
        at.mergeBlockFormat(block);
    }
    edit.endEditBlock();
}

std::optional<QTextCharFormat> cellTypingFormat(const QTextCursor& cursor) {
    if (cursor.hasSelection() || !cursor.atBlockStart() || cursor.block().length() > 1)
        return std::nullopt;
    const QTextTable* table = cursor.currentTable();
    if (!table || table->cellAt(cursor).firstCursorPosition() != cursor)
        return std::nullopt;
    const QTextBlockFormat block = cursor.blockFormat();
    if (block.hasProperty(bridge::kCellMark))
        return block.property(bridge::kCellMark).value<QTextFormat>().toCharFormat();
    // A cell that Qt made, in a row added below: typed in as the cell above it starts, rather
    // than in the editor's own size beside the document's text.
    const QTextTableCell cell = table->cellAt(cursor);
    if (cell.row() == 0)
        return QTextCharFormat();
    QTextCursor above = table->cellAt(cell.row() - 1, cell.column()).firstCursorPosition();
    if (std::optional<QTextCharFormat> format = cellTypingFormat(above))
        return format;
    above.movePosition(QTextCursor::NextCharacter);
    QTextCharFormat format = above.charFormat();
    if (format.isImageFormat())
        return QTextCharFormat();
    format.clearProperty(QTextFormat::IsAnchor); // a link ends with its text
    format.clearProperty(QTextFormat::AnchorHref);
    return format;
}

rtf::Table tableModel(const QTextTable& qt,
                      const std::function<std::vector<rtf::Block>(const QTextTableCell&)>& blocks) {
    const QTextTableFormat format = qt.format();
    const int columns = qt.columns();
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    std::vector<int> widths;
    for (int c = 0; c < columns; ++c)
        widths.push_back(
            columnWidth(c < constraints.size() ? constraints[c] : QTextLength(), columns));

    rtf::Table table;
    rtf::Row previous; // the format of a row that has none of its own
    previous.leftOffset = twips(format.leftMargin());
    if (format.alignment() & Qt::AlignHCenter)
        previous.alignment = rtf::RowAlignment::Center;
    else if (format.alignment() & Qt::AlignRight)
        previous.alignment = rtf::RowAlignment::Right;
    for (int r = 0; r < qt.rows(); ++r) {
        rtf::Row row;
        bool formatted = false;
        for (int c = 0; c < columns;) {
            const QTextTableCell cell = qt.cellAt(r, c);
            if (!cell.isValid())
                break;
            const int span = std::max(1, cell.columnSpan());
            const int offset = r - cell.row();
            const QTextTableCellFormat f = cell.format().toTableCellFormat();
            const QVariantList entries = f.property(kModelCells).toList();
            std::optional<rtf::Row> stored;
            if (entries.size() == std::max(1, cell.rowSpan()))
                stored = decodeEntry(entries[offset], span);
            if (stored && !formatted) {
                row.leftOffset = stored->leftOffset;
                row.gap = stored->gap;
                row.alignment = stored->alignment;
                formatted = true;
            } else if (!formatted && c == 0) {
                row.leftOffset = previous.leftOffset;
                row.gap = previous.gap;
                row.alignment = previous.alignment;
            }
            std::vector<rtf::Cell> cells;
            if (stored) {
                cells = std::move(stored->cells);
            } else {
                cells = cellsFromColumns(cell, widths, row.leftOffset, c, offset);
                if (!formatted && c == 0)
                    row.gap = twips(f.leftPadding());
            }
            for (std::size_t k = 0; k < cells.size(); ++k) {
                if (k == 0 && offset == 0)
                    cells[k].blocks = blocks(cell);
                else if (!stored)
                    cells[k].blocks.clear();
                if (cells[k].blocks.empty())
                    cells[k].blocks.emplace_back(rtf::Paragraph{});
            }
            row.cells.insert(row.cells.end(), std::make_move_iterator(cells.begin()),
                             std::make_move_iterator(cells.end()));
            c += span;
        }
        previous.leftOffset = row.leftOffset;
        previous.gap = row.gap;
        previous.alignment = row.alignment;
        if (!row.cells.empty())
            table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace dedid::platform
