#pragma once
// The writer's state while it writes one document. writer.cpp writes the document, its
// paragraphs, text and tables of fonts and colours; tables.cpp the tables of the text; lists.cpp
// the list table and its overrides.

#include "core/rtf/document.h"
#include "core/rtf/list_numbering.h"
#include "core/rtf/writer.h"
#include "core/text/codepage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dedid::rtf::writing {

// A byte as \'hh.
void appendHexByte(std::string& out, unsigned char b);

class Writer {
public:
    // The header, then the body; the writer is used up.
    WrittenParts run(const Document& document, bool lastMark);

private:
    int fontIndex(const std::string& face);
    int colorIndex(const Rgb& rgb);
    void blocks(const std::vector<Block>& blocks, std::size_t depth, std::string_view lastMark);
    void table(const Table& t, std::size_t depth);
    void rowDefinition(const Row& row);
    void border(const char* side, const std::optional<Border>& b);
    void paragraph(const Paragraph& p, std::size_t depth, std::string_view mark);
    void paragraphFormat(const Paragraph& p, std::size_t depth);
    void tabStops(const std::vector<TabStop>& stops);
    void paragraphEnd(const Paragraph& p, std::size_t depth, std::string_view mark);
    void linkBoundary(std::string_view& open, std::string_view next);
    void run(const Run& r);
    void formatWords(const CharFormat& f);
    void picture(const Picture& p);
    void faceWords(const std::string& latinFace, const std::string& eastAsianFace);
    void text(std::string_view utf8, int& uc, bool symbolFont = false);
    void unicode(char32_t cp, int& uc, bool symbolFont = false);
    const std::string& fallback(char32_t cp);
    void useTables(const Document& document);
    void fontName(std::string& out, const std::string& face, const TableFont& font);
    void fontTable(std::string& out);
    void colorTable(std::string& out);
    std::string listTables(const std::vector<List>& lists);
    void listLevel(const ListLevel& level, int index);

    std::string body_;
    DefaultFormat defaults_;
    std::vector<TableFont> faces_;
    std::unordered_map<std::string, int> faceIndex_;
    // The faces whose entry in the document's own table is a symbol font's, whose bytes are
    // glyph numbers.
    std::unordered_set<std::string> symbolFaces_;
    // Whether \deff names a symbol font, which the text before the body's own font word (the
    // list table's) is read in.
    bool symbolDefault_ = false;
    int nextFont_ = 0;
    // The font word of text without a face, where \deff names the document's own font.
    std::string noFace_;
    bool colorTableGiven_ = false;
    std::optional<Rgb> firstColor_; // entry 0: the automatic colour, unless a table said else
    std::vector<std::optional<Rgb>> colors_; // from entry 1
    std::unordered_map<char32_t, std::string> fallbacks_;
    text::Converter toCp932_{"CP932", "UTF-8"};
    text::Converter fromCp932_{"UTF-8", "CP932"};
    const std::vector<List>* lists_ = nullptr;
    std::optional<ListNumbering> numbering_;
};

} // namespace dedid::rtf::writing
