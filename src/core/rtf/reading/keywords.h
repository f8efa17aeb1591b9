#pragma once
// The control words the reader acts on. Words that are not here are read past (and, after
// \*, their whole group).

#include "core/rtf/tokenizer.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace dedid::rtf::reading {

// Which part of the reader a word goes to.
enum class KeywordKind : std::uint8_t {
    Document,    // the document's character set, default font, \uc
    Destination, // starts a group whose content goes somewhere else, or nowhere
    Character,   // changes the character format of the group
    Paragraph,   // changes the paragraph format of the group
    Break,       // ends a paragraph, a cell or a row
    Table,       // a row's or a cell's definition
    Symbol,      // stands for one character
    FontTable,
    ColorTable,
    Picture,
    StyleSheet, // a style's number and base
    Shape,      // a drawing shape's place
    PageSetup,  // paper, margins, sections: kept as they came
    NoteMark,   // \chftn in the text: a note's reference mark, kept as it came
    List,       // the list table's and the older paragraph numbering's
};

enum class Keyword : std::uint8_t {
    // Document
    Rtf,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    DefaultFont,
    UnicodeSkip,
    // Destination
    FontTable,
    FontAlternative, // \falt, in a font table's entry
    FontPanose,      // \panose, in a font table's entry
    ColorTable,
    StyleSheetTable,
    Picture,
    Container,          // content read as it stands (\shppict, \fldrslt)
    Shape,              // a drawing shape: its property text is not document text
    FieldResult,        // the text a field shows: a hyperlink's keeps its target
    ShapePropertyName,  // \sn
    ShapePropertyValue, // \sv
    Skip,               // content left out
    LegacyText,         // \upr: its first part repeats the \ud part in a legacy code page
    UnicodeText,        // \ud
    KeepHeaderFooter,
    KeepNote,
    KeepNotePart, // a comment's initials and author, which stand before its mark
    KeepShape,
    WatchShape, // a shape: kept whole unless it holds a picture the editor shows
    ShapeText,  // \shptxt: a text box's text, which is its shape's
    KeepObject,
    KeepOther,
    KeepInHeader, // kept with the document's header: \info, the note separators
    Field,
    FieldInstruction,
    ListTable,           // \listtable, \listoverridetable
    LevelText,           // a list level's text, its number's place in it marked
    ListLabel,           // \listtext, \pntext: an item's label for readers without lists
    LegacyNumbering,     // \pn
    LegacyTextBefore,    // \pntxtb
    LegacyTextAfter,     // \pntxta
    NestedRowDefinition, // \nesttableprops: a nested table's row definition and its end
    // Character
    Font,
    Plain,
    FontSize,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    StrikeOut,
    Color,
    Background,
    Superscript,
    Subscript,
    NoSuperSub,
    Up,
    Down,
    Hidden,
    RevisionInserted,
    RevisionDeleted,
    RevisionAuthor,
    RevisionTime,
    RevisionDeletedAuthor,
    RevisionDeletedTime,
    LowAnsiText,     // \loch: the associated words that follow are for this kind of text
    HighAnsiText,    // \hich
    DoubleByteText,  // \dbch: East Asian text
    RightToLeftText, // \rtlch: complex-script text
    LeftToRightText, // \ltrch
    AssociatedFont,
    AssociatedSize,
    AssociatedBold,
    AssociatedItalic,
    // Paragraph
    ParagraphDefault,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    SpaceBefore,
    SpaceAfter,
    TabPosition,
    TabRight,
    TabCenter,
    TabDecimal,
    TabBar,
    LineSpacing,         // \sl
    LineSpacingMultiple, // \slmult
    SpaceBeforeAuto,
    SpaceAfterAuto,
    PageBreakBefore,
    ListNumber,   // \ls: the list override the paragraph is an item of
    ListLevel,    // \ilvl
    InTable,      // \intbl
    NestingLevel, // \itap
    // Break
    Paragraph,
    SoftBreak,    // \column: a paragraph break unless one has just been made
    SectionBreak, // \sect: the end of a paragraph and of its section
    PageBreak,    // \page: the same, and the next paragraph starts a page
    Row,
    NestedRow,
    Cell,
    NestedCell,
    // Table
    RowDefaults,
    RowLeft,
    RowGap,
    RowAlignLeft,
    RowAlignCenter,
    RowAlignRight,
    CellBoundary, // \cellx: the cell defined so far ends here
    CellMergeFirst,
    CellMerged,
    CellVerticalMergeFirst,
    CellVerticalMerged,
    CellAlignTop,
    CellAlignCenter,
    CellAlignBottom,
    CellShading,
    CellBorderTop,
    CellBorderLeft,
    CellBorderBottom,
    CellBorderRight,
    OtherBorder, // a paragraph's or a row's border, which the border words after it describe
    BorderNone,
    BorderSingle,
    BorderDouble,
    BorderDotted,
    BorderDashed,
    BorderWidth,
    BorderColor,
    // Symbol
    Character,
    // FontTable
    FontCharset,
    FontCodePage,
    FontFamily, // \fnil, \froman...: the entry's value says which
    FontPitch,  // \fprq
    // ColorTable
    Red,
    Green,
    Blue,
    // Picture
    PngBlip,
    JpegBlip,
    OtherBlip,
    PictureWidth,
    PictureHeight,
    PictureGoalWidth,
    PictureGoalHeight,
    PictureScaleX,
    PictureScaleY,
    // StyleSheet
    ParagraphStyle, // \sN
    CharacterStyle, // \csN
    OtherStyle,     // \dsN, \tsN
    BasedOn,
    // Shape
    ShapeLeft,
    ShapeTop,
    ShapeRight,
    ShapeBottom,
    // PageSetup
    PageWord,
    // NoteMark
    NoteMark,
    // List
    List,           // \list
    Level,          // \listlevel
    LevelStyle,     // \levelnfc, \levelnfcn
    LevelStart,     // \levelstartat
    ListId,         // \listid
    ListOverride,   // \listoverride
    OverrideLevel,  // \lfolevel
    OverrideStart,  // \listoverridestartat
    LegacyBullet,   // \pnlvlblt
    LegacyBody,     // \pnlvlbody
    LegacyContinue, // \pnlvlcont: a paragraph of an item's that has no number
    LegacyLevel,    // \pnlvlN
    LegacyStyle,    // \pndec, \pnaiu...: the entry's value says which
    LegacyStart,    // \pnstart
    LegacyFont,     // \pnf
};

struct KeywordEntry {
    KeywordKind kind;
    Keyword keyword;
    // What a word of several stands for: a LegacyStyle's number style, as \levelnfc numbers it
    // (the older words name the styles that a list level numbers), a FontFamily's family.
    std::uint8_t value = 0;
    char32_t character = 0; // a Symbol's character
};

// The control words, by their letters. Open addressing over a power of two of slots, at most a
// quarter full: a word is found in a probe or two, with no division and no node to follow, as
// the reader looks up nearly every control word of a document, inline in its loop. A slot holds
// its word's first eight letters as a number, so that a word of up to eight, as nearly all are,
// is told from the others without comparing strings.
class KeywordTable {
public:
    static const KeywordTable& instance();

    // The entry of a control word, or nullptr for one the reader does not act on; `head` is
    // the word's wordHead, which the tokenizer gives.
    const KeywordEntry* find(std::string_view word, std::uint64_t head) const {
        if (word.size() > 8)
            return findLong(word, head);
        const Slot* const slots = slots_.data();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash(head, word.size()) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.head == head && slot.word.size() == word.size())
                return slot.word.empty() ? nullptr : &slot.entry;
            if (slot.word.empty())
                return nullptr;
        }
    }

private:
    struct Slot {
        std::string_view word; // empty: a free slot
        std::uint64_t head = 0;
        KeywordEntry entry{};
    };

    KeywordTable();
    template <class Visit> static void forEachWord(Visit visit);
    const KeywordEntry* findLong(std::string_view word, std::uint64_t head) const;
    // Fibonacci hashing: the multiplication carries every letter into the high bits kept.
    static std::size_t hash(std::uint64_t head, std::size_t length) {
        return static_cast<std::size_t>(((head ^ length) * 0x9E3779B97F4A7C15u) >> 40);
    }
    void insert(std::string_view word, KeywordEntry entry);

    std::vector<Slot> slots_;
};

// The entry of a control word, or nullptr for one the reader does not act on.
inline const KeywordEntry* findKeyword(std::string_view word) {
    return KeywordTable::instance().find(word, wordHead(word));
}

} // namespace dedid::rtf::reading
