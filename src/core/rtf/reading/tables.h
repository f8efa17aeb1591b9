#pragma once
// The blocks of the document as they are read: the paragraphs outside tables, and the tables
// that the paragraphs of cells (\intbl, \itapN) and the cell and row marks build, each nested
// table inside the cell it stands in.
//
// A row takes the definition (\trowd ... \cellx) in force when it ends, so that a definition
// before the row's cells, one repeated after them (Word's) and a nested table's, which comes in
// \nesttableprops just before its \nestrow, all count. A definition stands for the rows after
// it until the next \trowd.

#include "core/rtf/document.h"
#include "core/rtf/reading/keywords.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace dedid::rtf::reading {

class BlockBuilder {
public:
    // Where a paragraph at `depth` goes (0: the document), with the tables opened or closed to
    // that depth first.
    std::vector<Block>& blocksAt(std::size_t depth);
    // The blocks read at `depth` (at least 1) since the last cell mark there make a cell.
    void endCell(std::size_t depth);
    // The cells read at `depth` (at least 1) make a row, with the tables inside it closed.
    void endRow(std::size_t depth);
    // A word of kind Table, for the row definition of the table at `depth`; `color` is the
    // colour its parameter names, for the words that name one.
    void definitionWord(std::size_t depth, Keyword keyword, int parameter,
                        std::optional<Rgb> color);

    // The blocks of the document so far, outside the tables still open, but those handed over.
    std::vector<Block>& document() { return document_; }
    // The document's blocks, every table closed.
    std::vector<Block> finish();

    // From now on the document's blocks go to `take` once they are finished (when the next
    // block starts, or at the end), in order, instead of being kept.
    void handOverTo(std::function<void(const Block&)> take) { take_ = std::move(take); }
    // How many of the document's blocks went to `take`: document() holds those after them.
    std::size_t handedOver() const { return handedOver_; }

private:
    // A table being read, at one depth.
    struct Open {
        Table table;
        std::vector<Cell> cells;   // of the row being read
        std::vector<Block> blocks; // of the cell being read
    };
    enum class Side { None, Top, Left, Bottom, Right };
    struct Definition {
        Row row;
        Cell next;              // the cell being defined, until its \cellx
        Side side = Side::None; // of `next`, that the border words describe
    };

    void close();
    Definition& definition(std::size_t depth);
    static std::optional<Border>* border(Definition& d);
    // The words of a row definition, by what they describe; each says whether the word was its.
    static bool rowWord(Definition& d, Keyword keyword, int parameter);
    static bool cellWord(Definition& d, Keyword keyword, int parameter, std::optional<Rgb> color);
    static void borderWord(Definition& d, Keyword keyword, int parameter, std::optional<Rgb> color);

    std::vector<Block> document_;
    std::function<void(const Block&)> take_;
    std::size_t handedOver_ = 0;
    std::vector<Open> open_;              // open_[d - 1] at depth d
    std::vector<Definition> definitions_; // definitions_[d - 1] for depth d
};

} // namespace dedid::rtf::reading
