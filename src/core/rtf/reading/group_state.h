#pragma once
// The state that every RTF group starts with a copy of, and gives up when it closes.

#include "core/rtf/document.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dedid::rtf::reading {

// Tables nested deeper than this are read as at this depth: no real document comes near it,
// and each level costs a table, a row and a cell.
inline constexpr int kMaxTableDepth = 16;

// Where the text of a group goes.
enum class Destination : std::uint8_t {
    Body,
    Ignore,
    Shape,             // a shape's instructions: text that is not document text
    ShapePropertyName, // the name of one of a shape's properties
    ShapePicture,      // the picture a shape shows
    FieldInstruction,
    FontTable,
    ColorTable,
    StyleSheet,
    Picture,
    ListTable,        // the list table and the list override table, with all their groups
    LevelText,        // a list level's text
    ListLabel,        // an item's label, which the list shows itself
    LegacyNumbering,  // \pn: a paragraph's numbering in the older words
    LegacyNumberText, // the text before or after a \pn number
};

// The kind of text that the associated-font words (\af, \afs, \ab, \ai) give the format of.
enum class ScriptKind : std::uint8_t { LowAnsi, HighAnsi, DoubleByte, Complex };

// The format of East Asian text where it is not that of the rest: unset where it is the same.
struct EastAsianState {
    int font = -1;
    std::optional<int> size;
    std::optional<bool> bold;
    std::optional<bool> italic;

    bool operator==(const EastAsianState&) const = default;
};

// A tracked change: inserted or deleted text, the numbers of its authors in the revision table
// and the packed times of the changes; -1 where unstated.
struct RevisionState {
    bool inserted = false;
    bool deleted = false;
    int author = -1;
    int time = -1;
    int deletedAuthor = -1;
    int deletedTime = -1;

    bool operator==(const RevisionState&) const = default;
};

struct CharacterState {
    int font = -1;
    int size = kRtfDefaultSizeHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool hidden = false;
    int color = -1;
    int background = -1;
    VerticalAlignment vertical = VerticalAlignment::Baseline;
    int link = -1; // the hyperlink the text is, an index into the reader's links
    RevisionState revision;
    ScriptKind associated = ScriptKind::LowAnsi;
    EastAsianState eastAsian;

    bool operator==(const CharacterState&) const = default;
};

struct ParagraphState {
    Alignment alignment = Alignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    // \sbauto1 and \saauto1: Word's automatic space stands whatever \sb and \sa say, before
    // or after them (Word writes \sb0\sa0 after the automatic words).
    bool spaceBeforeAuto = false;
    bool spaceAfterAuto = false;
    TabKind nextTabKind = TabKind::Left;
    std::vector<TabStop> tabStops;
    int lineSpacing = 0; // \sl: 0 is single spacing
    bool lineSpacingMultiple = false;
    bool pageBreakBefore = false;
    // Whether \li and \fi were given: a list item takes its level's indents where they were not.
    bool leftIndentGiven = false;
    bool firstLineIndentGiven = false;
    std::optional<int> listNumber; // \ls, which some writers count from 0
    int listLevel = 0;             // \ilvl
    int legacyNumbering = -1;      // the \pn numbering of the reader's list table, or none
    bool inTable = false;          // \intbl
    int nesting = 0;               // \itap, at most kMaxTableDepth

    // How deep in tables the paragraph is: 0 outside them, 1 in a cell of a table of the
    // document, 2 in a table in that cell...
    std::size_t tableDepth() const {
        return nesting > 0 ? static_cast<std::size_t>(nesting) : inTable ? 1 : 0;
    }

    bool operator==(const ParagraphState&) const = default;
};

struct GroupState {
    bool isDocument = false;  // the group that \rtf opened
    std::size_t openedAt = 0; // the offset of its opening brace in the input
    Destination destination = Destination::Body;
    int unicodeSkip = 1;              // \uc
    bool nestedRowDefinition = false; // in \nesttableprops
    CharacterState character;
    ParagraphState paragraph;
};

} // namespace dedid::rtf::reading
