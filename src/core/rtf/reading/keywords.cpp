/*
 * Builds and searches one hash table that turns an RTF control word into an entry: a kind, a
 * keyword and, for some words, a small number or a character. The constexpr arrays hold the words
 * by topic, and forEachWord walks them in a fixed order, handing each word and its entry to a
 * visitor. The constructor runs that walk twice, first to count the words and size the slots, then
 * to insert them. findLong follows the same probe path as insert, so the two must agree on hash
 * and step. Where a word stands in two arrays, the array walked first decides its entry.
 */
#include "core/rtf/reading/keywords.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dedid::rtf::reading {
namespace {

// A word whose keyword alone says what it means. Its kind is not stored here: forEachWord gives
// one kind to a whole array, so moving a row to another array can change its kind.
struct Row {
    // Without the backslash and without the number that may follow: both \b and \b0 have to be
    // looked up as "b". Case counts, as in "mmathPr". It must not be empty, because an empty word
    // marks a free slot.
    std::string_view word;
    Keyword keyword;
};

// A word that stands for one character of text. All such words share Keyword::Character, so the
// code point is what tells them apart.
struct SymbolRow {
    std::string_view word;
    char32_t character;
};

// A word that is one choice out of a numbered set. The array's words share a keyword, and the
// number says which choice was made.
struct ValueRow {
    std::string_view word;
    // What it counts depends on the array: a place in FontFamily or a \levelnfc number. The
    // largest in use is 32, and the type ends at 255.
    std::uint8_t value;
};

// \ansi, \mac, \pc and \pca keep separate keywords because they name different encodings for the
// bytes of the text.
constexpr Row kDocumentWords[] = {
    {"rtf", Keyword::Rtf},          {"ansi", Keyword::Ansi},
    {"mac", Keyword::Mac},          {"pc", Keyword::Pc},
    {"pca", Keyword::Pca},          {"ansicpg", Keyword::AnsiCpg},
    {"deff", Keyword::DefaultFont}, {"uc", Keyword::UnicodeSkip},
};

constexpr Row kDestinationWords[] = {
    {"fonttbl", Keyword::FontTable},
    {"falt", Keyword::FontAlternative},
    {"panose", Keyword::FontPanose},
    {"colortbl", Keyword::ColorTable},
    {"stylesheet", Keyword::StyleSheetTable},
    {"pict", Keyword::Picture},
    {"shppict", Keyword::Container},
    {"fldrslt", Keyword::FieldResult},
    {"shpinst", Keyword::Shape},
    {"sn", Keyword::ShapePropertyName},
    {"sv", Keyword::ShapePropertyValue},
    {"upr", Keyword::LegacyText},
    {"ud", Keyword::UnicodeText},
    {"listtable", Keyword::ListTable},
    {"listoverridetable", Keyword::ListTable},
    {"leveltext", Keyword::LevelText},
    {"listtext", Keyword::ListLabel},
    {"pntext", Keyword::ListLabel},
    {"pn", Keyword::LegacyNumbering},
    {"pntxtb", Keyword::LegacyTextBefore},
    {"pntxta", Keyword::LegacyTextAfter},
    {"nesttableprops", Keyword::NestedRowDefinition},
};

// Groups kept whole as they came, and written back unchanged where they stood.
constexpr Row kKeptDestinations[] = {
    {"header", Keyword::KeepHeaderFooter},
    {"headerl", Keyword::KeepHeaderFooter},
    {"headerr", Keyword::KeepHeaderFooter},
    {"headerf", Keyword::KeepHeaderFooter},
    {"footer", Keyword::KeepHeaderFooter},
    {"footerl", Keyword::KeepHeaderFooter},
    {"footerr", Keyword::KeepHeaderFooter},
    {"footerf", Keyword::KeepHeaderFooter},
    {"footnote", Keyword::KeepNote},
    {"annotation", Keyword::KeepNote},
    {"atnid", Keyword::KeepNotePart},
    {"atnauthor", Keyword::KeepNotePart},
    {"shp", Keyword::WatchShape},
    {"shptxt", Keyword::ShapeText},
    {"do", Keyword::KeepShape},
    {"object", Keyword::KeepObject},
    {"xe", Keyword::KeepOther},
    {"tc", Keyword::KeepOther},
    {"txe", Keyword::KeepOther},
    {"rxe", Keyword::KeepOther},
    {"field", Keyword::Field},
    {"fldinst", Keyword::FieldInstruction},
    {"info", Keyword::KeepInHeader},
    {"revtbl", Keyword::KeepInHeader},
    {"ftnsep", Keyword::KeepInHeader},
    {"ftnsepc", Keyword::KeepInHeader},
    {"ftncn", Keyword::KeepInHeader},
    {"aftnsep", Keyword::KeepInHeader},
    {"aftnsepc", Keyword::KeepInHeader},
    {"aftncn", Keyword::KeepInHeader},
    {"userprops", Keyword::KeepInHeader},
    {"docvar", Keyword::KeepInHeader},
};

// Destinations left out on purpose, with or without \*: what the writer states in its own way
// (styles, since every run states its format), what repeats content kept elsewhere (a picture's
// stand-in for old readers, a nested table's text again for readers without nested tables,
// AbiWord's own account of the table words beside it, an object's data inside the kept object),
// and the bookkeeping of
// word processors (revision-save ids, the generator, theme and data-store parts, font files).
// Any other destination written with \* is kept whole.
constexpr std::string_view kSkippedDestinations[] = {
    // the structure of tables and lists, which means nothing outside them; a list level's
    // number places, which its text marks too
    "nonesttables",
    "abitableprops",
    "abicellprops",
    "abiendcell",
    "abiendtable",
    "abilist",
    "levelnumbers",
    "levelmarker",
    "listpicture",
    "listtag",
    "pgptbl",
    // what another format's reader needs to rebuild its own document
    "htmltag",
    "mhtmltag",
    "shprslt",
    "bkmkstart",
    "bkmkend",
    "nonshppict",
    "objdata",
    "objclass",
    "objname",
    "template",
    "comment",
    "title",
    "subject",
    "author",
    "operator",
    "keywords",
    "doccomm",
    "private",
    "filetbl",
    "rsidtbl",
    "generator",
    "pgdsctbl",
    "fontemb",
    "fontfile",
    "atrfstart",
    "atrfend",
    "atndate",
    "atnref",
    "pnseclvl",
    "xmlnstbl",
    "mmathPr",
    "themedata",
    "colorschememapping",
    "latentstyles",
    "datastore",
    "blipuid",
    "picprop",
    // marks on the text that show nothing: a paragraph's hyphenation as LibreOffice writes it
    // into every paragraph, Word's smart tags around a word
    "hyphen",
    "xmlopen",
    "xmlclose",
};

constexpr Row kCharacterWords[] = {
    {"f", Keyword::Font},
    {"plain", Keyword::Plain},
    {"fs", Keyword::FontSize},
    {"b", Keyword::Bold},
    {"i", Keyword::Italic},
    {"ulnone", Keyword::UnderlineNone},
    {"strike", Keyword::StrikeOut},
    {"striked", Keyword::StrikeOut},
    {"cf", Keyword::Color},
    {"highlight", Keyword::Background},
    {"cb", Keyword::Background},
    {"chcbpat", Keyword::Background},
    {"super", Keyword::Superscript},
    {"sub", Keyword::Subscript},
    {"nosupersub", Keyword::NoSuperSub},
    {"up", Keyword::Up},
    {"dn", Keyword::Down},
    {"v", Keyword::Hidden},
    {"revised", Keyword::RevisionInserted},
    {"deleted", Keyword::RevisionDeleted},
    {"revauth", Keyword::RevisionAuthor},
    {"revdttm", Keyword::RevisionTime},
    {"revauthdel", Keyword::RevisionDeletedAuthor},
    {"revdttmdel", Keyword::RevisionDeletedTime},
    {"loch", Keyword::LowAnsiText},
    {"hich", Keyword::HighAnsiText},
    {"dbch", Keyword::DoubleByteText},
    {"rtlch", Keyword::RightToLeftText},
    {"ltrch", Keyword::LeftToRightText},
    {"af", Keyword::AssociatedFont},
    {"afs", Keyword::AssociatedSize},
    {"ab", Keyword::AssociatedBold},
    {"ai", Keyword::AssociatedItalic},
};

// Every kind of underline is underline here.
constexpr std::string_view kUnderlineWords[] = {
    "ul",         "uld",       "uldash",     "uldashd", "uldashdd", "uldb",
    "ulhwave",    "ulldash",   "ulth",       "ulthd",   "ulthdash", "ulthdashd",
    "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave",
};

// \tqr, \tqc and \tqdec give only the alignment of a tab; in RTF the \tx that follows gives its
// position, so the order in which these words are read matters. \qd has no alignment of its own
// here and counts as \qj.
constexpr Row kParagraphWords[] = {
    {"pard", Keyword::ParagraphDefault},  {"ql", Keyword::AlignLeft},
    {"qc", Keyword::AlignCenter},         {"qr", Keyword::AlignRight},
    {"qj", Keyword::AlignJustify},        {"qd", Keyword::AlignJustify},
    {"li", Keyword::LeftIndent},          {"ri", Keyword::RightIndent},
    {"fi", Keyword::FirstLineIndent},     {"sb", Keyword::SpaceBefore},
    {"sa", Keyword::SpaceAfter},          {"tx", Keyword::TabPosition},
    {"tqr", Keyword::TabRight},           {"tqc", Keyword::TabCenter},
    {"tqdec", Keyword::TabDecimal},       {"tb", Keyword::TabBar},
    {"sl", Keyword::LineSpacing},         {"slmult", Keyword::LineSpacingMultiple},
    {"sbauto", Keyword::SpaceBeforeAuto}, {"saauto", Keyword::SpaceAfterAuto},
    {"pagebb", Keyword::PageBreakBefore}, {"ls", Keyword::ListNumber},
    {"ilvl", Keyword::ListLevel},         {"intbl", Keyword::InTable},
    {"itap", Keyword::NestingLevel},
};

// The nested forms have their own keywords, so that the end of an inner cell or row is not taken
// for the end of the outer one. \column becomes a SoftBreak, with nothing left to show that it was
// a column.
constexpr Row kBreakWords[] = {
    {"par", Keyword::Paragraph},     {"page", Keyword::PageBreak},
    {"sect", Keyword::SectionBreak}, {"column", Keyword::SoftBreak},
    {"row", Keyword::Row},           {"nestrow", Keyword::NestedRow},
    {"cell", Keyword::Cell},         {"nestcell", Keyword::NestedCell},
};

// RTF spells a cell's border in steps: a side such as \clbrdrt, then line words such as \brdrdb or
// \brdrw that belong to the side named last. The line words therefore carry no side here, and
// whoever reads the entries has to remember it from one word to the next.
constexpr Row kTableWords[] = {
    {"trowd", Keyword::RowDefaults},
    {"trleft", Keyword::RowLeft},
    {"trgaph", Keyword::RowGap},
    {"trql", Keyword::RowAlignLeft},
    {"trqc", Keyword::RowAlignCenter},
    {"trqr", Keyword::RowAlignRight},
    {"cellx", Keyword::CellBoundary},
    {"clmgf", Keyword::CellMergeFirst},
    {"clmrg", Keyword::CellMerged},
    {"clvmgf", Keyword::CellVerticalMergeFirst},
    {"clvmrg", Keyword::CellVerticalMerged},
    {"clvertalt", Keyword::CellAlignTop},
    {"clvertalc", Keyword::CellAlignCenter},
    {"clvertalb", Keyword::CellAlignBottom},
    {"clcbpat", Keyword::CellShading},
    {"clbrdrt", Keyword::CellBorderTop},
    {"clbrdrl", Keyword::CellBorderLeft},
    {"clbrdrb", Keyword::CellBorderBottom},
    {"clbrdrr", Keyword::CellBorderRight},
    {"brdrnone", Keyword::BorderNone},
    {"brdrnil", Keyword::BorderNone},
    {"brdrtbl", Keyword::BorderNone},
    {"brdrdb", Keyword::BorderDouble},
    {"brdrdot", Keyword::BorderDotted},
    {"brdrdash", Keyword::BorderDashed},
    {"brdrdashsm", Keyword::BorderDashed},
    {"brdrdashd", Keyword::BorderDashed},
    {"brdrdashdd", Keyword::BorderDashed},
    {"brdrdashdotstr", Keyword::BorderDashed},
    {"brdrw", Keyword::BorderWidth},
    {"brdrcf", Keyword::BorderColor},
};

// The other kinds of line are drawn as one solid line.
constexpr std::string_view kSingleBorderWords[] = {
    "brdrs",       "brdrth",       "brdrsh",     "brdrhair",   "brdrtriple",     "brdrtnthsg",
    "brdrthtnsg",  "brdrtnthtnsg", "brdrtnthmg", "brdrthtnmg", "brdrtnthtnmg",   "brdrtnthlg",
    "brdrthtnlg",  "brdrtnthtnlg", "brdrwavy",   "brdrwavydb", "brdrdashdotdot", "brdremboss",
    "brdrengrave", "brdroutset",   "brdrinset",  "brdrframe",
};

// Borders of what the model has no border for: paragraphs, whole rows, pages, characters.
constexpr std::string_view kOtherBorderWords[] = {
    "brdrt",   "brdrb",   "brdrl",   "brdrr",   "brdrbtw", "brdrbar",
    "box",     "trbrdrt", "trbrdrl", "trbrdrb", "trbrdrr", "trbrdrh",
    "trbrdrv", "chbrdr",  "pgbrdrt", "pgbrdrb", "pgbrdrl", "pgbrdrr",
};

// \line becomes U+2028, the line separator, which keeps it distinct from \par, a Break. \tab is
// the plain tab character.
constexpr SymbolRow kSymbolWords[] = {
    {"line", 0x2028},    {"tab", '\t'},       {"emdash", 0x2014},    {"endash", 0x2013},
    {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005},   {"bullet", 0x2022},
    {"lquote", 0x2018},  {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
    {"zwj", 0x200D},     {"zwnj", 0x200C},    {"ltrmark", 0x200E},   {"rtlmark", 0x200F},
};

// The table knows nothing of groups: these words get the FontTable kind wherever they stand, and
// it is for the caller to judge whether that kind fits the place.
constexpr Row kFontTableWords[] = {
    {"fcharset", Keyword::FontCharset},
    {"cpg", Keyword::FontCodePage},
    {"fprq", Keyword::FontPitch},
};

// The families a reader falls back on where a face is missing, in the order of FontFamily.
constexpr ValueRow kFontFamilyWords[] = {
    {"fnil", 0},    {"froman", 1}, {"fswiss", 2}, {"fmodern", 3},
    {"fscript", 4}, {"fdecor", 5}, {"ftech", 6},  {"fbidi", 7},
};

// Three separate words make up one colour, so a single entry never describes a whole colour.
constexpr Row kColorTableWords[] = {
    {"red", Keyword::Red},
    {"green", Keyword::Green},
    {"blue", Keyword::Blue},
};

// Only PNG and JPEG have a format keyword of their own; the formats in kOtherBlips share one. The
// goal sizes are kept apart from \picw and \pich because RTF gives the goals in twips, and the
// other two in units that depend on the picture's format.
constexpr Row kPictureWords[] = {
    {"pngblip", Keyword::PngBlip},           {"jpegblip", Keyword::JpegBlip},
    {"picw", Keyword::PictureWidth},         {"pich", Keyword::PictureHeight},
    {"picwgoal", Keyword::PictureGoalWidth}, {"pichgoal", Keyword::PictureGoalHeight},
    {"picscalex", Keyword::PictureScaleX},   {"picscaley", Keyword::PictureScaleY},
};

// In RTF \s, \cs, \ds and \ts also stand in the body, to apply a style. A lookup there still gives
// the StyleSheet kind, since a word has one entry whatever surrounds it. \ds and \ts cannot be
// told apart by their entries.
constexpr Row kStyleSheetWords[] = {
    {"s", Keyword::ParagraphStyle}, {"cs", Keyword::CharacterStyle}, {"ds", Keyword::OtherStyle},
    {"ts", Keyword::OtherStyle},    {"sbasedon", Keyword::BasedOn},
};

// These are positions of edges, so a size is a difference: left 1000 and right 3000 make a width
// of 2000.
constexpr Row kShapeWords[] = {
    {"shpleft", Keyword::ShapeLeft},
    {"shptop", Keyword::ShapeTop},
    {"shpright", Keyword::ShapeRight},
    {"shpbottom", Keyword::ShapeBottom},
};

// \listid has a single keyword though RTF uses it both in a \list and in the \listoverride that
// points to it, so the enclosing group decides which is meant. \levelnfc and \levelnfcn give the
// same entry.
constexpr Row kListWords[] = {
    {"list", Keyword::List},
    {"listlevel", Keyword::Level},
    {"levelnfc", Keyword::LevelStyle},
    {"levelnfcn", Keyword::LevelStyle},
    {"levelstartat", Keyword::LevelStart},
    {"listid", Keyword::ListId},
    {"listoverride", Keyword::ListOverride},
    {"lfolevel", Keyword::OverrideLevel},
    {"listoverridestartat", Keyword::OverrideStart},
    {"pnlvlblt", Keyword::LegacyBullet},
    {"pnlvlbody", Keyword::LegacyBody},
    {"pnlvlcont", Keyword::LegacyContinue},
    {"pnlvl", Keyword::LegacyLevel},
    {"pnstart", Keyword::LegacyStart},
    {"pnf", Keyword::LegacyFont},
};

// The older numbering's styles, by the number \levelnfc gives the same style.
constexpr ValueRow kLegacyStyleWords[] = {
    {"pndec", 0},     {"pnucrm", 1},    {"pnlcrm", 2},     {"pnucltr", 3},    {"pnlcltr", 4},
    {"pnord", 5},     {"pncard", 6},    {"pnordt", 7},     {"pndbnum", 10},   {"pndbnumd", 11},
    {"pnaiu", 12},    {"pnaiueo", 12},  {"pniroha", 13},   {"pndbnuml", 16},  {"pndbnumt", 16},
    {"pndbnumk", 17}, {"pncnum", 18},   {"pndecd", 19},    {"pnaiud", 20},    {"pnaiueod", 20},
    {"pnirohad", 21}, {"pnganada", 24}, {"pnchosung", 25}, {"pngbnum", 26},   {"pngbnumd", 27},
    {"pngbnuml", 28}, {"pngbnumk", 29}, {"pnzodiac", 30},  {"pnzodiacd", 31}, {"pnzodiacl", 32},
};

// Picture formats the editor cannot show: their data is not even looked at.
constexpr std::string_view kOtherBlips[] = {
    "emfblip", "wmetafile", "macpict", "pmmetafile", "dibitmap", "wbitmap",
};

// The document's page set-up and the words of its sections, kept as they came. Revision
// ids (\sectrsid) are left out.
constexpr std::string_view kPageWords[] = {
    // the document's
    "paperw",
    "paperh",
    "psz",
    "margl",
    "margr",
    "margt",
    "margb",
    "facingp",
    "gutter",
    "ogutter",
    "rtlgutter",
    "gutterprl",
    "margmirror",
    "landscape",
    "pgnstart",
    "titlepg",
    "linestart",
    "widowctrl",
    "ftnbj",
    "ftntj",
    "ftnrstpg",
    "ftnrestart",
    "ftnrstcont",
    "ftnnar",
    "ftnnalc",
    "ftnnauc",
    "ftnnrlc",
    "ftnnruc",
    "aenddoc",
    "aendnotes",
    "aftnbj",
    "aftntj",
    "aftnnar",
    "aftnnalc",
    "aftnnauc",
    "aftnnrlc",
    "aftnnruc",
    "aftnstart",
    "ftnstart",
    "viewkind",
    "viewscale",
    "viewzk",
    "horzdoc",
    "vertdoc",
    "dghspace",
    "dgvspace",
    "dghorigin",
    "dgvorigin",
    "dghshow",
    "dgvshow",
    "dgmargin",
    "jcompress",
    "jexpand",
    "lnbrkrule",
    "deftab",
    // a section's
    "sectd",
    "sbknone",
    "sbkcol",
    "sbkpage",
    "sbkeven",
    "sbkodd",
    "cols",
    "colsx",
    "colno",
    "colsr",
    "colw",
    "linebetcol",
    "pgwsxn",
    "pghsxn",
    "marglsxn",
    "margrsxn",
    "margtsxn",
    "margbsxn",
    "guttersxn",
    "lndscpsxn",
    "headery",
    "footery",
    "pgncont",
    "pgnrestart",
    "pgnstarts",
    "pgndec",
    "pgnucrm",
    "pgnlcrm",
    "pgnucltr",
    "pgnlcltr",
    "vertalt",
    "vertalc",
    "vertalj",
    "vertalb",
    "endnhere",
    "linemod",
    "linex",
    "linerestart",
    "lineppage",
    "linecont",
    "ltrsect",
    "rtlsect",
    "sectlinegrid",
    "sectexpand",
    "sectdefaultcl",
    "sectspecifycl",
    "sectspecifyl",
    "sectspecifygen",
    "binfsxn",
    "binsxn",
    "horzsect",
    "vertsect",
    "stextflow",
    // the page's border on each side, with the \brdr words after each
    "pgbrdrhead",
    "pgbrdrfoot",
    "pgbrdrt",
    "pgbrdrb",
    "pgbrdrl",
    "pgbrdrr",
    "pgbrdrart",
    "pgbrdropt",
    "pgbrdrsnap",
};

} // namespace

// Calls visit once for each row, duplicates included. The order of the calls is part of the
// result, because insert keeps the first entry of a word. A new array must be added here or its
// words are never found. The helpers hold visit by reference, so one visitor sees the whole walk.
template <class Visit> void KeywordTable::forEachWord(Visit visit) {
    // The arrays are taken by reference because a range-for needs their length, which would be
    // lost if they decayed to pointers.
    auto add = [&visit](KeywordKind kind, const auto& rows) {
        for (const Row& r : rows)
            visit(r.word, KeywordEntry{kind, r.keyword});
    };
    // One keyword for the whole array, with the row's number passed on in the entry.
    auto addValues = [&visit](KeywordKind kind, Keyword keyword, const auto& rows) {
        for (const ValueRow& r : rows)
            visit(r.word, KeywordEntry{.kind = kind, .keyword = keyword, .value = r.value});
    };
    // For plain lists of words that all mean the same to the reader; the entry no longer says
    // which word it was.
    auto addAll = [&visit](KeywordKind kind, Keyword keyword, const auto& words) {
        for (std::string_view w : words)
            visit(w, KeywordEntry{kind, keyword});
    };
    add(KeywordKind::Document, kDocumentWords);
    add(KeywordKind::Destination, kDestinationWords);
    // The kind is the same as for the destinations above, so only the keyword tells a kept group
    // from one whose content is read.
    add(KeywordKind::Destination, kKeptDestinations);
    // A skipped word has an entry with Keyword::Skip, while an unknown word has none. The caller
    // needs that difference to leave out the one and keep the other when it is written with \*.
    addAll(KeywordKind::Destination, Keyword::Skip, kSkippedDestinations);
    // Must come before kOtherBorderWords. \pgbrdrt, \pgbrdrb, \pgbrdrl and \pgbrdrr are in both
    // arrays, and coming first here makes them PageSetup words.
    addAll(KeywordKind::PageSetup, Keyword::PageWord, kPageWords);
    add(KeywordKind::Character, kCharacterWords);
    addAll(KeywordKind::Character, Keyword::Underline, kUnderlineWords);
    add(KeywordKind::Paragraph, kParagraphWords);
    add(KeywordKind::Break, kBreakWords);
    add(KeywordKind::Table, kTableWords);
    // The pattern is lost at this point: \brdrtriple and \brdrs give equal entries.
    addAll(KeywordKind::Table, Keyword::BorderSingle, kSingleBorderWords);
    // The four \pgbrdr words of this array are already in the table as page words, so insert drops
    // them here; the rest, such as \trbrdrt and \box, become OtherBorder.
    addAll(KeywordKind::Table, Keyword::OtherBorder, kOtherBorderWords);
    for (const SymbolRow& r : kSymbolWords)
        visit(r.word, KeywordEntry{.kind = KeywordKind::Symbol,
                                   .keyword = Keyword::Character,
                                   .character = r.character});
    add(KeywordKind::FontTable, kFontTableWords);
    // \fswiss, for example, comes out as kind FontTable, keyword FontFamily and value 2. Changing
    // the order of FontFamily means changing the numbers in the array too.
    addValues(KeywordKind::FontTable, Keyword::FontFamily, kFontFamilyWords);
    add(KeywordKind::ColorTable, kColorTableWords);
    add(KeywordKind::Picture, kPictureWords);
    addAll(KeywordKind::Picture, Keyword::OtherBlip, kOtherBlips);
    add(KeywordKind::StyleSheet, kStyleSheetWords);
    add(KeywordKind::Shape, kShapeWords);
    // The marks of a footnote and of an annotation give the same entry, so the note beside the
    // mark has to tell which it is.
    visit("chftn", KeywordEntry{KeywordKind::NoteMark, Keyword::NoteMark});
    visit("chatn", KeywordEntry{KeywordKind::NoteMark, Keyword::NoteMark});
    add(KeywordKind::List, kListWords);
    // \pnucltr gives value 3 and \pndbnuml gives 16, the numbers \levelnfc would carry, so both
    // kinds of numbering can share one reading of the number.
    addValues(KeywordKind::List, Keyword::LegacyStyle, kLegacyStyleWords);
}

// All slots must exist before the first insert, since the mask is taken from their count and
// nothing moves a word once it is placed. Hence one walk to count and a second to fill.
KeywordTable::KeywordTable() {
    std::size_t words = 0;
    forEachWord([&words](std::string_view, KeywordEntry) { ++words; });
    // A power of two lets a mask replace the remainder, and the factor 4 keeps at least three
    // quarters of the slots free: 300 rows would ask for 1200 and get 2048. Free slots keep the
    // probe runs short and are what ends a search for an unknown word. Duplicates are counted too,
    // which only leaves more room.
    slots_.resize(std::bit_ceil(4 * words));
    forEachWord([this](std::string_view word, KeywordEntry entry) { insert(word, entry); });
}

const KeywordTable& KeywordTable::instance() {
    // Built on the first call and once only, even if several threads arrive together, as C++
    // guarantees for a local static. Callers share it as const.
    static const KeywordTable table;
    return table;
}

// Finds a word of eight or more characters, or returns null. head must be what wordHead gives for
// the same word, as insert stored it. A shorter word does not belong here: once head and length
// matched, substr(8) would throw std::out_of_range.
const KeywordEntry* KeywordTable::findLong(std::string_view word, std::uint64_t head) const {
    const std::size_t mask = slots_.size() - 1;
    // Starts at the word's home slot and steps by one, wrapping at the end: with 2048 slots, 2047
    // + 1 masked by 2047 is 0. There is no other bound on the loop, so it relies on the table
    // never being full.
    for (std::size_t i = hash(head, word.size()) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        // Only the characters from the ninth on are compared, so head has to account for the first
        // eight. "brdrtnthsg", "brdrtnthmg" and "brdrtnthlg" agree in those eight and in length,
        // hence also in home slot, and only the tails "sg", "mg" and "lg" separate them. For a
        // word of exactly eight both tails are empty and equal.
        if (slot.head == head && slot.word.size() == word.size() &&
            slot.word.substr(8) == word.substr(8))
            return &slot.entry;
        // insert would have used this free slot had the word come this way, so it cannot be
        // further on. This holds only while no word is ever removed.
        if (slot.word.empty())
            return nullptr;
    }
}

// A word that is in the table already keeps its first entry.
void KeywordTable::insert(std::string_view word, KeywordEntry entry) {
    const std::uint64_t head = wordHead(word);
    const std::size_t mask = slots_.size() - 1;
    // The same start and step as in findLong; a change to one alone would leave words in the table
    // that cannot be found.
    std::size_t i = hash(head, word.size()) & mask;
    // Passes over slots taken by other words until it meets the word itself or a free slot. It
    // would not end in a full table, which the sizing in the constructor rules out.
    while (!slots_[i].word.empty()) {
        if (slots_[i].word == word)
            return;
        i = (i + 1) & mask;
    }
    // The head is stored beside the word so that a search can reject most other words by comparing
    // one integer.
    slots_[i] = {word, head, entry};
}

} // namespace dedid::rtf::reading
