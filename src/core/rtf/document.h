#pragma once
// The document model that the RTF reader fills, the RTF writer empties, and the bridge in
// src/platform moves into and out of a QTextDocument. Plain data only, so that every layer can
// build and compare documents without knowing RTF.
//
// Conventions:
// - A document is a sequence of blocks, each a paragraph or a table; a table holds rows of
//   cells, and each cell a sequence of blocks of its own. Every paragraph ends with its
//   paragraph mark, so the RTF "A\par B\par" is two paragraphs, and a document with no blocks
//   is empty. Plain text maps one line to one paragraph.
// - Run text is UTF-8 and never holds '\r' or '\n' (paragraph breaks are the structure). Inside
//   a paragraph: U+2028 is a line break (as QTextDocument uses it), '\t' a tab, U+00A0 a
//   non-breaking space, U+2011 a non-breaking hyphen, U+00AD an optional hyphen.
// - All lengths are twips (1/20 point) unless the name says otherwise.
// - A document is normalised when no run is empty and no two neighbouring runs have the same
//   format (appendText keeps it so), every table has rows and every row cells, every cell's
//   blocks end with a paragraph (the one its cell mark ends), and no table follows a table
//   (RTF tells two such tables from one by nothing). The reader gives nothing else.
//   read(write(doc)) == withDefaults(doc) holds for every normalised document.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dedid::rtf {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

enum class VerticalAlignment { Baseline, Superscript, Subscript };

// The size of text that states none in RTF (\fs24), which \plain returns to: 12 pt.
inline constexpr int kRtfDefaultSizeHalfPoints = 24;

// Text that the copies of a format share, such as a face's name or a link's target: a document
// names a few faces in thousands of runs, and a copy is a count, not a string of its own. The
// text is immutable; comparing two copies of one text compares no characters.
class SharedString {
public:
    SharedString() = default;
    SharedString(std::string_view text)
        : text_(text.empty() ? nullptr : std::make_shared<const std::string>(text)) {}
    SharedString(const std::string& text) : SharedString(std::string_view(text)) {}
    SharedString(const char* text) : SharedString(std::string_view(text)) {}

    const std::string& str() const { return text_ ? *text_ : none(); }
    operator const std::string&() const { return str(); }
    bool empty() const { return !text_; }
    std::size_t size() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    void clear() { text_.reset(); }

    friend bool operator==(const SharedString& a, const SharedString& b) {
        return a.text_ == b.text_ || a.str() == b.str();
    }
    friend bool operator==(const SharedString& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const SharedString& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const SharedString& a, const char* b) { return a.str() == b; }

private:
    static const std::string& none() {
        static const std::string none;
        return none;
    }
    std::shared_ptr<const std::string> text_; // null for none
};

// An unset optional (or an empty face) means the text carries no such format of its own, and
// the editor's defaults apply to it. Text read from RTF always has a size: RTF's own default
// where it states none.
struct CharFormat {
    SharedString face;
    // The face that a word processor gives East Asian text in a run that holds none, and the one
    // it gives Latin text in a run of East Asian text alone, where they are not `face`: kept for
    // the save, as other programs show the run's style, and text of that script put there, in
    // them. Empty otherwise (see dropFacesOfAbsentScripts).
    SharedString eastAsianFace;
    SharedString latinFace;
    std::optional<int> sizeHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false; // every underline kind of RTF counts as underline
    bool strikeOut = false;
    std::optional<Rgb> color;
    std::optional<Rgb> background; // highlight and character shading alike
    VerticalAlignment vertical = VerticalAlignment::Baseline;
    bool hidden = false; // \v: kept and written back, shown only as marked text
    // The words of the tracked change the text is part of (\revised, \deleted, their authors
    // and times), written back as they came; the editor shows the text as it stands.
    SharedString revision;
    // The target of the hyperlink the text is, as the document gave it; empty for none. It is
    // shown and kept, never followed.
    SharedString link;

    bool operator==(const CharFormat&) const = default;
};

struct Run {
    Run() = default;
    // So that a run is made in place in a paragraph from its parts, not made and moved there.
    Run(std::string runText, const CharFormat& runFormat)
        : text(std::move(runText)), format(runFormat) {}

    std::string text;
    CharFormat format;

    bool operator==(const Run&) const = default;
};

enum class PictureKind { Png, Jpeg };

// An embedded picture, kept as the bytes of its file; shown inline in the text.
struct Picture {
    PictureKind kind = PictureKind::Png;
    std::string data;
    int widthPixels = 0; // the picture's own size; 0 when unknown
    int heightPixels = 0;
    int widthTwips = 0; // the size it is shown at; 0 when unknown
    int heightTwips = 0;

    bool operator==(const Picture&) const = default;
};

// What a kept group holds.
enum class KeptKind { HeaderFooter, Note, Shape, Object, Picture, Field, Other };

// Content the editor cannot show, kept where it was anchored as the RTF group it came as, and
// written back unchanged: headers and footers, footnotes and endnotes, text boxes and shapes,
// objects, pictures of other types, fields, destinations the reader does not know. The editor
// shows it as one character: a marker, a placeholder of its size, or the text it shows.
struct KeptGroup {
    KeptKind kind = KeptKind::Other;
    std::string rtf;       // the whole group, braces included
    std::string shownText; // a field's result (a ruby's base text); empty for the others
    int widthTwips = 0;    // a placeholder's size, for pictures, objects, shapes; 0 for a marker
    int heightTwips = 0;

    bool operator==(const KeptGroup&) const = default;
};

using Inline = std::variant<Run, Picture, KeptGroup>;

enum class Alignment { Left, Center, Right, Justify };

enum class TabKind { Left, Center, Right, Decimal };

struct TabStop {
    int positionTwips = 0;
    TabKind kind = TabKind::Left;

    bool operator==(const TabStop&) const = default;
};

enum class LineHeightRule {
    Multiple, // a multiple of the single line height
    AtLeast,
    Exactly,
};

// The height of a paragraph's lines where it is not single spacing.
struct LineHeight {
    LineHeightRule rule = LineHeightRule::Multiple;
    int value = 240; // Multiple: in 240ths of a line (360 is 1.5 lines); else twips, above 0

    bool operator==(const LineHeight&) const = default;
};

// The paper, margins, columns and section words of a document or of a section, as RTF words in
// the order they came, written back as they came. The editor does not lay the document out by
// them.
struct PageSetup {
    std::string words;

    bool operator==(const PageSetup&) const = default;
};

// How a list level shows its items' numbers. Other is a style the editor does not number
// itself (circled numbers, kanji, iroha...): its items keep the label the document gave them.
enum class NumberStyle : std::uint8_t {
    Bullet,
    Decimal,
    UpperLetter,
    LowerLetter,
    UpperRoman,
    LowerRoman,
    Other,
};

// In a level's prefix and suffix, the control characters U+0010..U+0018, which no text holds,
// stand for the current numbers of the list's levels 0..8, so that an outline's "1.2." keeps
// its parent's number.
inline constexpr char kFirstLevelNumber = '\x10';
inline constexpr std::size_t kMaxListLevels = 9;

// The level whose number `c` stands for in a level's text; -1 for a character of the text.
constexpr int levelNumberOf(char c) {
    return c >= kFirstLevelNumber && c < kFirstLevelNumber + static_cast<int>(kMaxListLevels)
               ? c - kFirstLevelNumber
               : -1;
}

struct ListLevel {
    NumberStyle style = NumberStyle::Bullet;
    // RTF's number for the style (\levelnfc) where the style does not imply it, written back:
    // an Other level's, and a bullet's that the document declared as a number (a decimal level
    // whose text is "•" shows a bullet, and stays decimal for word processors). Unset for the
    // style's own; an Other level without one is written as decimal.
    std::optional<int> declaredStyle;
    std::string bullet = "•"; // Bullet: the character shown, UTF-8
    int start = 1;            // the first item's number
    // A numbered level's text before the item's number, and after it; never its own number.
    std::string prefix;
    std::string suffix;
    int leftIndent = 0; // the item's text; the label stands at leftIndent + firstLineIndent
    int firstLineIndent = 0;

    bool operator==(const ListLevel&) const = default;
};

// A list: one numbering that its items share wherever they stand, at up to nine levels. An
// item's number counts the items of its level since the last item of a level above it.
struct List {
    std::vector<ListLevel> levels;

    bool operator==(const List&) const = default;
};

// A paragraph that is an item of a list.
struct ListItem {
    int list = 0;  // an index into Document::lists
    int level = 0; // an index into the list's levels
    // What the item shows at a level of style Other, which the editor cannot number itself;
    // empty at every other level.
    std::string label;

    bool operator==(const ListItem&) const = default;
};

struct Paragraph {
    Alignment alignment = Alignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0; // relative to leftIndent; negative for a hanging indent
    int spaceBefore = 0;
    int spaceAfter = 0;
    std::vector<TabStop> tabStops; // in increasing position
    // Unset for single spacing, which is never written as a multiple of 240.
    std::optional<LineHeight> lineHeight;
    bool pageBreakBefore = false;
    // Set where a section ends with the paragraph's mark (\sect): the page set-up words of the
    // section that follows, as they came, which may be none.
    std::optional<PageSetup> sectionAfter;
    // Unset for a paragraph that is no list item. An item keeps its own indents.
    std::optional<ListItem> listItem;
    std::vector<Inline> content;
    // The format of the mark of a paragraph that holds nothing: how high its line is, and what
    // typing there starts in. A paragraph with content keeps none here (its text decides).
    CharFormat markFormat;

    bool operator==(const Paragraph&) const = default;
};

struct Table;

// What a document, and each cell of a table, is made of.
using Block = std::variant<Paragraph, Table>;

enum class BorderStyle { Single, Double, Dotted, Dashed };

// One side of a cell's border.
struct Border {
    BorderStyle style = BorderStyle::Single;
    int widthTwips = 0; // 0 for the thinnest line the reader draws
    std::optional<Rgb> color;

    bool operator==(const Border&) const = default;
};

// How a cell joins its neighbours: the first of cells merged into one, or one merged into the
// cell before it (to its left, or above it).
enum class CellMerge { None, First, Continued };

enum class CellAlignment { Top, Center, Bottom };

struct Cell {
    int rightBoundary = 0; // \cellx: from the left edge of the text, as the row's left offset
    CellMerge horizontalMerge = CellMerge::None;
    CellMerge verticalMerge = CellMerge::None;
    CellAlignment verticalAlignment = CellAlignment::Top;
    // Unset for no line on that side.
    std::optional<Border> top;
    std::optional<Border> left;
    std::optional<Border> bottom;
    std::optional<Border> right;
    std::optional<Rgb> shading; // the cell's background
    std::vector<Block> blocks;

    // Written out once Table is complete, which comparing the blocks needs: clang 14 cannot
    // default it there.
    bool operator==(const Cell&) const;
};

enum class RowAlignment { Left, Center, Right };

struct Row {
    int leftOffset = 0; // \trleft: where the row starts, from the left edge of the text
    int gap = 0;        // \trgaph: half the space between the texts of neighbouring cells
    RowAlignment alignment = RowAlignment::Left;
    std::vector<Cell> cells;

    bool operator==(const Row&) const = default;
};

struct Table {
    std::vector<Row> rows;

    bool operator==(const Table&) const = default;
};

inline bool Cell::operator==(const Cell& o) const {
    return rightBoundary == o.rightBoundary && horizontalMerge == o.horizontalMerge &&
           verticalMerge == o.verticalMerge && verticalAlignment == o.verticalAlignment &&
           top == o.top && left == o.left && bottom == o.bottom && right == o.right &&
           shading == o.shading && blocks == o.blocks;
}

// Calls `visit` with every paragraph of `blocks` in reading order, those in tables' cells
// included; `blocks` may be const or not, and `visit` gets the paragraph alike.
template <class Blocks, class Visit> void forEachParagraph(Blocks& blocks, Visit&& visit) {
    for (auto& block : blocks) {
        if (auto* paragraph = std::get_if<Paragraph>(&block)) {
            visit(*paragraph);
            continue;
        }
        for (auto& row : std::get<Table>(block).rows)
            for (auto& cell : row.cells)
                forEachParagraph(cell.blocks, visit);
    }
}

// What text without a face, size or colour of its own is shown in: for a document made in the
// editor, the editor's default font and text colour. Unset where nothing says.
struct DefaultFormat {
    SharedString face;
    std::optional<int> sizeHalfPoints;
    std::optional<Rgb> color;

    bool operator==(const DefaultFormat&) const = default;
};

// A new document's: A4 with the margins Japanese word processors start with (35 mm at the top,
// 30 mm elsewhere).
PageSetup newPageSetup();

// The paper and margins, in twips, that a page set-up states; each size it does not state is
// a new document's.
struct Paper {
    int width = 0;
    int height = 0;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    bool operator==(const Paper&) const = default;
};
Paper paperOf(const PageSetup& setup);

// The numbers of fonts run from 0 to below this, as word processors take them.
inline constexpr int kMaxFontNumber = 32767;

// The kind of face that a word processor puts in place of a font it does not have (\fnil,
// \froman...), in the order of RTF's words.
enum class FontFamily : std::uint8_t { Nil, Roman, Swiss, Modern, Script, Decor, Tech, Bidi };
inline constexpr int kFontFamilies = 8;

// A font of the document's own table, which kept groups name by its number.
struct TableFont {
    int index = 0;
    std::string face;
    int charset = -1; // unset when the table gave none
    int codePage = 0; // its own \cpg, or for a font without a character set the document's
    // What stands in for the face where it is missing: its family, and its pitch (\fprq: 0 the
    // default, 1 fixed, 2 variable; unset when the table gave none).
    FontFamily family = FontFamily::Nil;
    int pitch = -1;
    std::string panose;      // \panose: twenty hexadecimal digits that describe the face
    std::string alternative; // \falt: the face to use in its place

    bool operator==(const TableFont&) const = default;
};

struct Document {
    std::vector<Block> blocks;
    DefaultFormat defaults;
    // Unset for a document that was not read from RTF, which gets newPageSetup() when written.
    std::optional<PageSetup> pageSetup;
    // Groups of the document's header that it keeps, as they came: its \info and destinations
    // the reader does not know. With them, or with kept groups, whose text may be in its styles,
    // the styles that stand before its text, as a style sheet of their own words and names.
    std::string headerGroups;
    // The document's font and colour tables as they came, for a document that keeps groups,
    // which name fonts and colours by their numbers there. Otherwise no colours, and of the
    // fonts those whose entries state a family or a pitch, for a word processor that lacks the
    // face; the writer adds the rest.
    std::vector<TableFont> fonts;
    // Its \deff, which the text of its kept groups returns to with \plain; unset with no table.
    std::optional<int> defaultFont;
    std::vector<std::optional<Rgb>> colors; // from entry 0, the automatic colour
    // The lists that the paragraphs' list items refer to.
    std::vector<List> lists;
    // The code page that the kept groups' own bytes were written in (\ansicpg, or what stood
    // for it), so that they read the same when written back; 0 where nothing was kept, which
    // writes CP932.
    int codePage = 0;

    bool operator==(const Document&) const = default;
};

// A format with the defaults put where it has no face, size or colour of its own; a size that
// the defaults do not state either is RTF's, which is what a reader of the written text takes.
CharFormat withDefaults(CharFormat format, const DefaultFormat& defaults);

// A run's text is in `face`: the face of the other script stays only where the run holds none
// of that script, and some of `face`'s (text of spaces alone is Latin text's).
void dropFacesOfAbsentScripts(CharFormat& format, std::string_view text);

// The document as its text is shown, and so as the writer states it: the defaults put into
// every run, and none left apart; a new document's page set-up where it has none.
Document withDefaults(Document document);

// Whether two paragraphs have the same paragraph format, whatever they hold.
bool sameParagraphFormat(const Paragraph& a, const Paragraph& b);

// Appends text to the end of a paragraph, merging it into the last run when the formats are
// equal, so that the paragraph stays normalised. Empty text appends nothing.
void appendText(Paragraph& paragraph, std::string_view utf8, const CharFormat& format);

// The document as UTF-8 text: its blocks joined by '\n' (no '\n' after the last one), a
// table's rows one a line and their cells joined by '\t'; a line break inside a paragraph
// becomes '\n' too. Pictures and hidden text are left out; of
// a kept group, the text it shows stands.
std::string plainText(const Document& document);

// The same text handed to `write` in pieces of whole blocks, for a caller that writes it out
// and need not hold all of it at once.
void plainText(const Document& document, const std::function<void(std::string_view)>& write);

// The plain text of blocks that come one at a time, as plainText gives it for a document that
// has them, handed to `write` in pieces of whole blocks, a megabyte or so each.
class PlainTextWriter {
public:
    explicit PlainTextWriter(std::function<void(std::string_view)> write)
        : write_(std::move(write)) {}
    // The next block.
    void add(const Block& block);
    // Hands over the text not yet handed over.
    void finish();
    // How many blocks came.
    std::size_t blocks() const { return blocks_; }

private:
    std::function<void(std::string_view)> write_;
    std::string piece_;
    std::size_t blocks_ = 0;
};

// The inverse for plain text: one paragraph per '\n'-separated line (so "" gives one empty
// paragraph), every run in `format`.
Document fromPlainText(std::string_view utf8, const CharFormat& format = {});

} // namespace dedid::rtf
