#include "core/rtf/writer.h"

#include "core/rtf/writing/writer_state.h"

#include "core/rtf/field.h"
#include "core/rtf/list_numbering.h"
#include "core/rtf/reading/charsets.h"
#include "core/text/codepage.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <utility>

namespace dedid::rtf::writing {
namespace {

constexpr char kHex[] = "0123456789abcdef";

} // namespace

void appendHexByte(std::string& out, unsigned char b) {
    out += "\\'";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
}

namespace {

// \u takes a signed 16-bit number. Appended in place: the writer gives one for nearly every
// character of East Asian text.
void appendUnicodeWord(std::string& out, char32_t unit) {
    char word[8] = {'\\', 'u'};
    const int value = unit > 0x7FFF ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit);
    const char* const end = std::to_chars(word + 2, word + sizeof word, value).ptr;
    out.append(word, static_cast<std::size_t>(end - word));
}

// Kana, the CJK ideographs and punctuation, and the full-width forms: text that word processors
// must lay out and break as Japanese.
bool holdsJapanese(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        const char32_t cp = text::nextCodePoint(utf8, i);
        if ((cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
            (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
            (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x31F0 && cp <= 0x31FF) ||
            (cp >= 0x20000 && cp <= 0x3FFFF))
            return true;
    }
    return false;
}

constexpr int kJapaneseCharset = 128;

// About as long as the body of `blocks` can grow, or longer: a byte of text becomes at most five
// (a \uN with its CP932 bytes), a picture's byte two, and every run, paragraph and cell states
// its format. Room held and never used is never given memory, where a body outgrowing its room
// is copied whole, tens of megabytes for a large document, at every doubling.
std::size_t roomFor(const std::vector<Block>& blocks) {
    constexpr std::size_t kFormat = 128;
    std::size_t room = 0;
    for (const Block& block : blocks) {
        room += kFormat;
        if (const auto* table = std::get_if<Table>(&block)) {
            for (const Row& row : table->rows)
                for (const Cell& cell : row.cells)
                    room += kFormat + roomFor(cell.blocks);
            continue;
        }
        for (const Inline& item : std::get<Paragraph>(block).content) {
            if (const auto* r = std::get_if<Run>(&item))
                room += kFormat + 5 * r->text.size();
            else if (const auto* picture = std::get_if<Picture>(&item))
                room += kFormat + 2 * picture->data.size();
            else
                room += std::get<KeptGroup>(item).rtf.size();
        }
    }
    return room;
}

} // namespace

int Writer::fontIndex(const std::string& face) {
    auto [it, added] = faceIndex_.try_emplace(face, nextFont_);
    if (added) {
        TableFont font;
        font.index = nextFont_;
        font.face = face;
        font.charset = kJapaneseCharset;
        faces_.push_back(std::move(font));
        ++nextFont_;
    }
    return it->second;
}

int Writer::colorIndex(const Rgb& rgb) {
    if (firstColor_ == rgb)
        return 0;
    for (std::size_t i = 0; i < colors_.size(); ++i)
        if (colors_[i] == rgb)
            return static_cast<int>(i) + 1;
    colors_.push_back(rgb);
    return static_cast<int>(colors_.size());
}

// The document's own tables keep their numbers, which its kept groups use; the faces and
// colours of its text take theirs where they are the same.
void Writer::useTables(const Document& document) {
    for (const TableFont& f : document.fonts) {
        if (f.index < 0 || f.index >= kMaxFontNumber)
            continue;
        faces_.push_back(f);
        // A face the table names twice is written in the entry that is no symbol font's where
        // there is one: the text is characters already, and Word's glyph code points are read
        // as the glyphs they stand for in a symbol font.
        const bool symbol = f.charset == reading::kSymbolCharset;
        auto [named, added] = faceIndex_.try_emplace(f.face, f.index);
        if (added && symbol)
            symbolFaces_.insert(f.face);
        else if (!added && !symbol && symbolFaces_.erase(f.face) > 0)
            named->second = f.index;
        nextFont_ = std::max(nextFont_, f.index + 1);
        if (f.index == document.defaultFont && f.charset == reading::kSymbolCharset)
            symbolDefault_ = true;
    }
    if (!document.colors.empty()) {
        colorTableGiven_ = true;
        firstColor_ = document.colors.front();
    }
    for (std::size_t i = 1; i < document.colors.size(); ++i)
        colors_.push_back(document.colors[i]);
}

// The CP932 bytes of a character, when CP932 has that very character; empty otherwise.
const std::string& Writer::fallback(char32_t cp) {
    auto [it, added] = fallbacks_.try_emplace(cp);
    if (added) {
        std::string utf8;
        text::appendUtf8(utf8, cp);
        if (auto bytes = toCp932_.convert(utf8); bytes && fromCp932_.convert(*bytes) == utf8)
            it->second = std::move(*bytes);
    }
    return it->second;
}

// In a symbol font a byte is a glyph: a reader that takes the fallback shows '?', which is that
// font's glyph for it too.
void Writer::unicode(char32_t cp, int& uc, bool symbolFont) {
    if (cp >= 0x10000) {
        // Beyond the 16 bits of \u: a surrogate pair, and CP932 has no such characters.
        cp -= 0x10000;
        unicode(0xD800 + (cp >> 10), uc, symbolFont);
        unicode(0xDC00 + (cp & 0x3FF), uc, symbolFont);
        return;
    }
    static const std::string none;
    const std::string& bytes = symbolFont || (cp >= 0xD800 && cp <= 0xDFFF) ? none : fallback(cp);
    int need = bytes.empty() ? 1 : static_cast<int>(bytes.size());
    if (need != uc) {
        body_ += "\\uc" + std::to_string(need);
        uc = need;
    }
    appendUnicodeWord(body_, cp);
    if (bytes.empty()) {
        body_ += '?';
        return;
    }
    for (char b : bytes)
        appendHexByte(body_, static_cast<unsigned char>(b));
}

// Text in a symbol font is the characters its glyphs show, so it goes as Unicode alone: its
// ASCII as bytes would be read as glyph numbers again ("`" as "‾").
void Writer::text(std::string_view utf8, int& uc, bool symbolFont) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = text::nextCodePoint(utf8, i);
        if (symbolFont && cp >= 0x20 && cp < 0x7F) {
            unicode(cp, uc, true);
            continue;
        }
        switch (cp) {
        case '\\':
        case '{':
        case '}':
            body_ += '\\';
            body_ += static_cast<char>(cp);
            continue;
        case '\t':
            body_ += "\\tab ";
            continue;
        case 0x2028:
            body_ += "\\line ";
            continue;
        case 0x00A0:
            body_ += "\\~";
            continue;
        case 0x2011:
            body_ += "\\_";
            continue;
        case 0x00AD:
            body_ += "\\-";
            continue;
        default:
            break;
        }
        if (cp >= 0x20 && cp < 0x7F) {
            body_ += static_cast<char>(cp);
            continue;
        }
        unicode(cp, uc, symbolFont); // its fallback ends the number, so no delimiter is needed
    }
}

// The face for both scripts: a reader takes \f for Latin text and \af after \dbch for
// Japanese text, and without the latter shows Japanese in a face of its own choosing.
void Writer::faceWords(const std::string& latinFace, const std::string& eastAsianFace) {
    body_ += "\\f" + std::to_string(fontIndex(latinFace));
    body_ += "\\dbch\\af" + std::to_string(fontIndex(eastAsianFace));
}

// The words of a format but its link, which is a field around the text.
void Writer::formatWords(const CharFormat& f) {
    if (!f.face.empty()) {
        faceWords(f.latinFace.empty() ? f.face : f.latinFace,
                  f.eastAsianFace.empty() ? f.face : f.eastAsianFace);
    } else {
        body_ += noFace_;
        if (!f.eastAsianFace.empty())
            body_ += "\\dbch\\af" + std::to_string(fontIndex(f.eastAsianFace));
    }
    if (f.sizeHalfPoints)
        body_ += "\\fs" + std::to_string(*f.sizeHalfPoints);
    if (f.bold)
        body_ += "\\b";
    if (f.italic)
        body_ += "\\i";
    if (f.underline)
        body_ += "\\ul";
    if (f.strikeOut)
        body_ += "\\strike";
    if (f.color)
        body_ += "\\cf" + std::to_string(colorIndex(*f.color));
    if (f.background)
        body_ += "\\highlight" + std::to_string(colorIndex(*f.background));
    if (f.vertical == VerticalAlignment::Superscript)
        body_ += "\\super";
    else if (f.vertical == VerticalAlignment::Subscript)
        body_ += "\\sub";
    if (f.hidden)
        body_ += "\\v";
    body_ += f.revision;
}

void Writer::run(const Run& r) {
    body_ += '{';
    CharFormat format = withDefaults(r.format, defaults_);
    dropFacesOfAbsentScripts(format, r.text);
    formatWords(format);
    if (holdsJapanese(r.text))
        body_ += "\\lang1041\\langfe1041\\langfenp1041";
    if (body_.back() != '{')
        body_ += ' ';
    int uc = 1;
    // Its bytes are read in the font after \dbch, which may be the East Asian face alone.
    text(r.text, uc,
         symbolFaces_.contains(format.face) || symbolFaces_.contains(format.eastAsianFace));
    body_ += '}';
}

void Writer::picture(const Picture& p) {
    body_ += p.kind == PictureKind::Png ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
    if (p.widthPixels > 0)
        body_ += "\\picw" + std::to_string(p.widthPixels);
    if (p.heightPixels > 0)
        body_ += "\\pich" + std::to_string(p.heightPixels);
    if (p.widthTwips > 0)
        body_ += "\\picwgoal" + std::to_string(p.widthTwips);
    if (p.heightTwips > 0)
        body_ += "\\pichgoal" + std::to_string(p.heightTwips);
    for (std::size_t i = 0; i < p.data.size(); ++i) {
        if (i % 64 == 0)
            body_ += '\n';
        auto b = static_cast<unsigned char>(p.data[i]);
        body_ += kHex[b >> 4];
        body_ += kHex[b & 0xF];
    }
    body_ += "\n}";
}

// Neighbouring runs of one hyperlink are the result of one field.
void Writer::linkBoundary(std::string_view& open, std::string_view next) {
    if (next == open)
        return;
    if (!open.empty())
        body_ += "}}";
    if (!next.empty()) {
        body_ += "{\\field{\\*\\fldinst HYPERLINK ";
        int uc = 1;
        text(quotedFieldArgument(next), uc);
        body_ += "}{\\fldrslt ";
    }
    open = next;
}

// `lastMark` ends the last block when it is a paragraph ("\\par", a cell's mark, or none);
// a cell ends with a paragraph, an empty one where its blocks end with a table.
void Writer::blocks(const std::vector<Block>& blocks, std::size_t depth,
                    std::string_view lastMark) {
    const bool cell = depth > 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const bool last = i + 1 == blocks.size();
        if (const auto* p = std::get_if<Paragraph>(&blocks[i]))
            paragraph(*p, depth, last ? lastMark : "\\par");
        else
            table(std::get<Table>(blocks[i]), depth + 1);
    }
    if (cell && (blocks.empty() || !std::holds_alternative<Paragraph>(blocks.back())))
        paragraph(Paragraph{}, depth, lastMark);
}

void Writer::paragraph(const Paragraph& p, std::size_t depth, std::string_view mark) {
    paragraphFormat(p, depth);
    std::string_view link; // of the hyperlink field open now
    for (const Inline& item : p.content) {
        const auto* r = std::get_if<Run>(&item);
        linkBoundary(link, r ? std::string_view(r->format.link.str()) : std::string_view());
        if (r)
            run(*r);
        else if (const auto* pic = std::get_if<Picture>(&item))
            picture(*pic);
        else if (defaults_.face.empty())
            body_ += std::get<KeptGroup>(item).rtf;
        else // out of the East Asian face the defaults give, as it was read
            body_ += "{\\loch" + std::get<KeptGroup>(item).rtf + '}';
    }
    linkBoundary(link, {});
    paragraphEnd(p, depth, mark);
}

void Writer::paragraphFormat(const Paragraph& p, std::size_t depth) {
    body_ += "\\pard";
    if (depth > 0)
        body_ += "\\intbl";
    if (depth > 1)
        body_ += "\\itap" + std::to_string(depth);
    switch (p.alignment) {
    case Alignment::Left:
        break;
    case Alignment::Center:
        body_ += "\\qc";
        break;
    case Alignment::Right:
        body_ += "\\qr";
        break;
    case Alignment::Justify:
        body_ += "\\qj";
        break;
    }
    const bool isItem = p.listItem && levelOf(*lists_, *p.listItem);
    // An item's indents stand even where they are 0, which its level's would replace.
    auto length = [&](const char* word, int value, bool always = false) {
        if (value != 0 || always)
            body_ += std::string("\\") + word + std::to_string(value);
    };
    length("li", p.leftIndent, isItem);
    length("ri", p.rightIndent);
    length("fi", p.firstLineIndent, isItem);
    length("sb", p.spaceBefore);
    length("sa", p.spaceAfter);
    if (p.lineHeight) {
        const LineHeight& h = *p.lineHeight;
        const bool exactly = h.rule == LineHeightRule::Exactly;
        body_ += "\\sl" + std::to_string(exactly ? -h.value : h.value) + "\\slmult" +
                 (h.rule == LineHeightRule::Multiple ? "1" : "0");
    }
    if (p.pageBreakBefore)
        body_ += "\\pagebb";
    tabStops(p.tabStops);
    if (isItem) {
        body_ += "\\ls" + std::to_string(p.listItem->list + 1) + "\\ilvl" +
                 std::to_string(p.listItem->level);
        // The label for readers that do not know lists.
        body_ += "{\\listtext ";
        int uc = 1;
        text(numbering_->next(*p.listItem), uc);
        body_ += "\\tab}";
    }
}

void Writer::tabStops(const std::vector<TabStop>& stops) {
    for (const TabStop& t : stops) {
        switch (t.kind) {
        case TabKind::Left:
            break;
        case TabKind::Center:
            body_ += "\\tqc";
            break;
        case TabKind::Right:
            body_ += "\\tqr";
            break;
        case TabKind::Decimal:
            body_ += "\\tqdec";
            break;
        }
        body_ += "\\tx" + std::to_string(t.positionTwips);
    }
}

void Writer::paragraphEnd(const Paragraph& p, std::size_t depth, std::string_view mark) {
    // Without its mark, as the last paragraph of a piece, the paragraph ends no section; nor
    // does one in a table.
    if (mark.empty()) {
        body_ += '\n';
        return;
    }
    const bool section = p.sectionAfter && mark == "\\par" && depth == 0;
    const std::string_view end = section ? std::string_view("\\sect") : mark;
    // The mark's format sets how high the paragraph's last line is in other programs: an empty
    // paragraph's own, else that of its last text, as word processors write it. The mark of a
    // paragraph that holds no text takes the document's, which the defaults state.
    CharFormat markFormat = withDefaults(p.markFormat, defaults_);
    for (auto item = p.content.rbegin(); item != p.content.rend(); ++item)
        if (const auto* last = std::get_if<Run>(&*item)) {
            markFormat = withDefaults(last->format, defaults_);
            markFormat.hidden = false; // a hidden mark would join the paragraph to the next
            markFormat.link.clear();
            break;
        }
    if (markFormat != withDefaults(CharFormat{}, defaults_)) {
        body_ += '{';
        formatWords(markFormat);
        body_ += end;
        body_ += '}';
    } else {
        body_ += end;
    }
    if (section)
        body_ += p.sectionAfter->words;
    body_ += '\n';
}

// A face as a font table spells it: in CP932 for a Japanese font whose face CP932 spells, else
// in Unicode. A code page of its own is the one its bytes are read in, whatever its character
// set says.
void Writer::fontName(std::string& out, const std::string& face, const TableFont& font) {
    const bool cp932 =
        font.charset == kJapaneseCharset && (font.codePage == 0 || font.codePage == 932);
    if (auto bytes = toCp932_.convert(face); cp932 && bytes && fromCp932_.convert(*bytes) == face) {
        // Both bytes of a double-byte character as \'hh, so that no reader takes a trail
        // byte for ASCII.
        bool trail = false;
        for (char c : *bytes) {
            auto b = static_cast<unsigned char>(c);
            bool lead = !trail && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
            if (trail || lead || b < 0x20 || b >= 0x7F || c == '\\' || c == '{' || c == '}' ||
                c == ';')
                appendHexByte(out, b);
            else
                out += c;
            trail = lead;
        }
        return;
    }
    // A face CP932 cannot spell, or of another character set: Unicode only, with no fallback
    // to skip.
    out += "\\uc0";
    for (std::size_t k = 0; k < face.size();) {
        char32_t cp = text::nextCodePoint(face, k);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            appendUnicodeWord(out, 0xD800 + (cp >> 10));
            cp = 0xDC00 + (cp & 0x3FF);
        }
        appendUnicodeWord(out, cp);
        out += ' ';
    }
}

void Writer::fontTable(std::string& out) {
    out += "{\\fonttbl";
    static constexpr const char* kFamilies[kFontFamilies] = {"\\fnil",    "\\froman",  "\\fswiss",
                                                             "\\fmodern", "\\fscript", "\\fdecor",
                                                             "\\ftech",   "\\fbidi"};
    for (const TableFont& font : faces_) {
        out += "{\\f" + std::to_string(font.index);
        out += kFamilies[static_cast<std::size_t>(font.family)];
        if (font.charset >= 0)
            out += "\\fcharset" + std::to_string(font.charset);
        if (font.pitch >= 0)
            out += "\\fprq" + std::to_string(font.pitch);
        if (!font.panose.empty())
            out += "{\\*\\panose " + font.panose + '}';
        if (font.codePage > 0)
            out += "\\cpg" + std::to_string(font.codePage);
        if (out.back() != '}')
            out += ' ';
        fontName(out, font.face, font);
        if (!font.alternative.empty()) {
            out += "{\\*\\falt ";
            fontName(out, font.alternative, font);
            out += '}';
        }
        out += ";}";
    }
    out += "}\n";
}

void Writer::colorTable(std::string& out) {
    if (colors_.empty() && !colorTableGiven_)
        return;
    out += "{\\colortbl";
    const auto entry = [&](const std::optional<Rgb>& c) {
        if (c)
            out += "\\red" + std::to_string(c->red) + "\\green" + std::to_string(c->green) +
                   "\\blue" + std::to_string(c->blue);
        out += ';';
    };
    entry(firstColor_);
    for (const std::optional<Rgb>& c : colors_)
        entry(c);
    out += "}\n";
}

WrittenParts Writer::run(const Document& document, bool lastMark) {
    defaults_ = document.defaults;
    useTables(document);
    lists_ = &document.lists;
    numbering_.emplace(document.lists);
    const std::string lists = listTables(document.lists);
    // The document's own \deff stays, for the text of its kept groups that returns to it with
    // \plain (a note's); the editor's face is then named by every run instead. Text without a
    // face of its own (and none from the defaults) is given a number of no font, which is what
    // it had when it was read, rather than taking the \deff's face.
    std::optional<int> defaultFont = document.defaultFont;
    if (defaultFont) {
        if (*defaultFont >= 0 && *defaultFont < kMaxFontNumber)
            nextFont_ = std::max(nextFont_, *defaultFont + 1);
        if (defaults_.face.empty())
            noFace_ = "\\f" + std::to_string(nextFont_++);
    } else if (!defaults_.face.empty()) {
        defaultFont = fontIndex(defaults_.face);
    }
    // The defaults stand at the document's level too, for the paragraph marks: an empty
    // paragraph is then as high in other programs as in the editor.
    if (!defaults_.face.empty())
        faceWords(defaults_.face, defaults_.face);
    else
        body_ += noFace_;
    if (defaults_.sizeHalfPoints)
        body_ += "\\fs" + std::to_string(*defaults_.sizeHalfPoints);
    if (defaults_.color)
        body_ += "\\cf" + std::to_string(colorIndex(*defaults_.color));
    // The East Asian language of every text: Japanese, whose fonts and line breaking the
    // editor's users expect.
    body_ += "\\langfe1041\\langfenp1041\n";
    body_.reserve(body_.size() + roomFor(document.blocks));
    blocks(document.blocks, 0, lastMark ? "\\par" : "");
    std::string out =
        "{\\rtf1\\ansi\\ansicpg" + std::to_string(document.codePage > 0 ? document.codePage : 932);
    if (defaultFont)
        out += "\\deff" + std::to_string(*defaultFont);
    out += "\\deflang1033\\deflangfe1041\n";
    fontTable(out);
    colorTable(out);
    out += lists;
    // A piece of a document has no page of its own.
    if (lastMark) {
        out += document.headerGroups;
        out += document.pageSetup.value_or(newPageSetup()).words;
        out += '\n';
    }
    body_ += "}\n";
    return {std::move(out), std::move(body_)};
}

} // namespace dedid::rtf::writing

namespace dedid::rtf {

namespace {

std::string joined(WrittenParts parts) {
    parts.header += parts.body;
    return std::move(parts.header);
}

} // namespace

std::string write(const Document& document) {
    return joined(writeParts(document));
}

WrittenParts writeParts(const Document& document) {
    return writing::Writer().run(document, true);
}

std::string writeFragment(const Document& document) {
    return joined(writing::Writer().run(document, false));
}

} // namespace dedid::rtf
