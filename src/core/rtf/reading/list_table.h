#pragma once
// The lists that paragraphs are items of: the list table, the list override table that
// paragraphs name with \ls, and the older numbering words (\pn) of a paragraph of its own.

#include "core/rtf/document.h"
#include "core/rtf/reading/group_state.h"
#include "core/rtf/reading/keywords.h"
#include "core/rtf/reading/text_decoder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace dedid::rtf::reading {

class ListTable {
public:
    // A word of kind List, or a paragraph word, in the list tables, in a group `depth` deep.
    void word(Keyword keyword, int parameter, std::size_t depth);
    // A group of the list tables `depth` deep closes, in a font of `codePage`.
    void closeGroup(std::size_t depth, TextDecoder& decoder, int codePage);
    // The text of the level being read, as it comes: its font, which decides what its bytes and
    // symbol glyphs are, comes after it.
    void levelBytes(std::string_view bytes);
    void levelCodePoint(char32_t codePoint);
    // The text's length, its first byte, or a byte below 0x20: the place of a level's number.
    void levelPlace(unsigned char byte);
    bool levelTextEmpty() const { return levelText_.empty(); }

    // \pn, in a group `depth` deep.
    void openLegacy(std::size_t depth);
    std::size_t legacyDepth() const { return legacyDepth_; }
    // A word of kind List in it; a LegacyStyle's parameter is its entry's number style.
    void legacyWord(Keyword keyword, int parameter);
    // \pntxta or \pntxtb opens; its text goes to legacyText().
    void openLegacyText(bool after) { legacyAfter_ = after; }
    std::string& legacyText() { return legacyAfter_ ? legacy_.level.suffix : legacy_.level.prefix; }
    // The \pn group closes: the value of ParagraphState::legacyNumbering it gives.
    int closeLegacy();

    // The item that a paragraph of this format is, or nullopt; paragraphs are asked in order.
    std::optional<ListItem> item(const ParagraphState& paragraph);
    // The level of an item that item() gave.
    const ListLevel& level(const ListItem& item) const;

    std::vector<List> takeLists() { return std::move(lists_); }

private:
    struct Definition {
        int id = 0;
        List list;
    };
    struct Override {
        int id = 0;
        int number = 0;
        int level = -1; // of the \lfolevel being read
        std::vector<std::pair<int, int>> starts;
        std::vector<std::pair<int, ListLevel>> levels;
    };
    struct Legacy {
        ListLevel level;
        int index = 0; // of the level in its list
        bool continued = false;
    };

    void finishLevel(TextDecoder& decoder, int codePage);
    void finishOverride();

    std::vector<Definition> definitions_;
    std::vector<List> lists_;
    std::unordered_map<int, int> overrides_; // \ls number to list

    std::size_t listDepth_ = 0; // the groups being read, or 0
    std::size_t levelDepth_ = 0;
    std::size_t overrideDepth_ = 0;
    Definition definition_;
    Override override_;
    ListLevel level_;
    int levelStyle_ = 0; // \levelnfc
    struct Piece {
        enum Kind : std::uint8_t { Bytes, CodePoint, Place } kind;
        std::string bytes;
        char32_t codePoint = 0;
    };
    std::vector<Piece> levelText_;

    std::size_t legacyDepth_ = 0;
    bool legacyAfter_ = false;
    Legacy legacy_;
    std::vector<Legacy> legacies_;
    int legacyList_ = -1; // the list that the last paragraph was an item of by \pn
};

} // namespace dedid::rtf::reading
