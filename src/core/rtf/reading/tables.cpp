#include "core/rtf/reading/tables.h"

#include <algorithm>

namespace dedid::rtf::reading {
namespace {

// A cell that no \cellx defines ends this far after the one before it.
constexpr int kUndefinedCellWidth = 1440;

// No writer means a line wider than this (Word draws none past 75).
constexpr int kMaxBorderWidth = 255;

} // namespace

std::vector<Block>& BlockBuilder::blocksAt(std::size_t depth) {
    while (open_.size() > depth)
        close();
    while (open_.size() < depth)
        open_.emplace_back();
    if (depth > 0)
        return open_.back().blocks;
    // A block of the document is finished once the next one starts.
    if (take_) {
        for (const Block& block : document_)
            take_(block);
        handedOver_ += document_.size();
        document_.clear();
    }
    return document_;
}

void BlockBuilder::endCell(std::size_t depth) {
    std::vector<Block>& blocks = blocksAt(depth);
    Cell& cell = open_.back().cells.emplace_back();
    cell.blocks = std::move(blocks);
    blocks.clear();
    // A cell ends with the paragraph that its mark ends, also where a nested table came last.
    // Its mark, which the file does not give, is text's that states no format.
    if (cell.blocks.empty() || !std::holds_alternative<Paragraph>(cell.blocks.back()))
        std::get<Paragraph>(cell.blocks.emplace_back(Paragraph{})).markFormat.sizeHalfPoints =
            kRtfDefaultSizeHalfPoints;
}

void BlockBuilder::endRow(std::size_t depth) {
    blocksAt(depth);
    if (!open_.back().blocks.empty())
        endCell(depth); // paragraphs after the last cell mark
    std::vector<Cell>& cells = open_.back().cells;
    if (cells.empty())
        return;
    const Row& defined = definition(depth).row;
    Row row;
    row.leftOffset = defined.leftOffset;
    row.gap = defined.gap;
    row.alignment = defined.alignment;
    int boundary = defined.leftOffset;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        Cell& cell = cells[i];
        if (i < defined.cells.size()) {
            std::vector<Block> blocks = std::move(cell.blocks);
            cell = defined.cells[i];
            cell.blocks = std::move(blocks);
        } else {
            cell.rightBoundary = boundary + kUndefinedCellWidth;
        }
        boundary = cell.rightBoundary;
    }
    row.cells = std::move(cells);
    cells.clear();
    open_.back().table.rows.push_back(std::move(row));
}

void BlockBuilder::close() {
    // A row that the file left without its mark still counts.
    endRow(open_.size());
    Table table = std::move(open_.back().table);
    open_.pop_back();
    if (!table.rows.empty())
        (open_.empty() ? document_ : open_.back().blocks).emplace_back(std::move(table));
}

BlockBuilder::Definition& BlockBuilder::definition(std::size_t depth) {
    if (definitions_.size() < depth)
        definitions_.resize(depth);
    return definitions_[depth - 1];
}

std::optional<Border>* BlockBuilder::border(Definition& d) {
    switch (d.side) {
    case Side::Top:
        return &d.next.top;
    case Side::Left:
        return &d.next.left;
    case Side::Bottom:
        return &d.next.bottom;
    case Side::Right:
        return &d.next.right;
    case Side::None:
        break;
    }
    return nullptr;
}

void BlockBuilder::definitionWord(std::size_t depth, Keyword keyword, int parameter,
                                  std::optional<Rgb> color) {
    Definition& d = definition(depth);
    if (!rowWord(d, keyword, parameter) && !cellWord(d, keyword, parameter, color))
        borderWord(d, keyword, parameter, color);
}

bool BlockBuilder::rowWord(Definition& d, Keyword keyword, int parameter) {
    switch (keyword) {
    case Keyword::RowDefaults:
        d = Definition{};
        return true;
    case Keyword::RowLeft:
        d.row.leftOffset = parameter;
        return true;
    case Keyword::RowGap:
        d.row.gap = parameter;
        return true;
    case Keyword::RowAlignLeft:
        d.row.alignment = RowAlignment::Left;
        return true;
    case Keyword::RowAlignCenter:
        d.row.alignment = RowAlignment::Center;
        return true;
    case Keyword::RowAlignRight:
        d.row.alignment = RowAlignment::Right;
        return true;
    default:
        return false;
    }
}

bool BlockBuilder::cellWord(Definition& d, Keyword keyword, int parameter,
                            std::optional<Rgb> color) {
    Cell& next = d.next;
    const auto startBorder = [&](Side s) {
        d.side = s;
        *border(d) = Border{};
    };
    switch (keyword) {
    case Keyword::CellBoundary:
        next.rightBoundary = parameter;
        d.row.cells.push_back(std::move(next));
        next = Cell{};
        d.side = Side::None;
        return true;
    case Keyword::CellMergeFirst:
        next.horizontalMerge = CellMerge::First;
        return true;
    case Keyword::CellMerged:
        next.horizontalMerge = CellMerge::Continued;
        return true;
    case Keyword::CellVerticalMergeFirst:
        next.verticalMerge = CellMerge::First;
        return true;
    case Keyword::CellVerticalMerged:
        next.verticalMerge = CellMerge::Continued;
        return true;
    case Keyword::CellAlignTop:
        next.verticalAlignment = CellAlignment::Top;
        return true;
    case Keyword::CellAlignCenter:
        next.verticalAlignment = CellAlignment::Center;
        return true;
    case Keyword::CellAlignBottom:
        next.verticalAlignment = CellAlignment::Bottom;
        return true;
    case Keyword::CellShading:
        next.shading = color;
        return true;
    case Keyword::CellBorderTop:
        startBorder(Side::Top);
        return true;
    case Keyword::CellBorderLeft:
        startBorder(Side::Left);
        return true;
    case Keyword::CellBorderBottom:
        startBorder(Side::Bottom);
        return true;
    case Keyword::CellBorderRight:
        startBorder(Side::Right);
        return true;
    default:
        return false;
    }
}

void BlockBuilder::borderWord(Definition& d, Keyword keyword, int parameter,
                              std::optional<Rgb> color) {
    std::optional<Border>* side = border(d);
    Border* line = side && *side ? &**side : nullptr;
    switch (keyword) {
    case Keyword::OtherBorder:
        d.side = Side::None;
        break;
    case Keyword::BorderNone:
        if (side)
            side->reset();
        break;
    case Keyword::BorderSingle:
    case Keyword::BorderDouble:
    case Keyword::BorderDotted:
    case Keyword::BorderDashed:
        if (line)
            line->style = keyword == Keyword::BorderDouble   ? BorderStyle::Double
                          : keyword == Keyword::BorderDotted ? BorderStyle::Dotted
                          : keyword == Keyword::BorderDashed ? BorderStyle::Dashed
                                                             : BorderStyle::Single;
        break;
    case Keyword::BorderWidth:
        if (line)
            line->widthTwips = std::clamp(parameter, 0, kMaxBorderWidth);
        break;
    case Keyword::BorderColor:
        if (line)
            line->color = color;
        break;
    default:
        break;
    }
}

std::vector<Block> BlockBuilder::finish() {
    blocksAt(0);
    return std::move(document_);
}

} // namespace dedid::rtf::reading
