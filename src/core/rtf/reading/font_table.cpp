/*
 * Builds the fonts from the words and text of the font table, then tells which code page a font's
 * text is in and lists the fonts for writing back. A font word picks the entry that the following
 * words fill, while text gathers in name_ until a semicolon, the next font word or a closing group
 * stores it. With a \falt or \panose open, text gathers in detail_ instead, and close() files it
 * in the entry. Names are decoded in the code page that the entry's words have given so far.
 */
#include "core/rtf/reading/font_table.h"

#include <algorithm>

#include "core/rtf/reading/charsets.h"

namespace dedid::rtf::reading {

void FontTable::word(Keyword keyword, int parameter, TextDecoder& decoder) {
    switch (keyword) {
    case Keyword::Font:
        // The text gathered so far names the previous entry, so it is stored before definingFont_
        // changes. This is what saves a name that no semicolon ended.
        finishName(decoder);
        // RTF numbers fonts from 0: an entry numbered below is none, as the writer leaves it out.
        if (parameter < 0) {
            definingFont_ = -1;
            break;
        }
        definingFont_ = parameter;
        // A number defined twice keeps its first entry, and the later words go on filling it. The
        // address can be kept because an unordered_map does not move its elements when it grows.
        if (auto [it, added] = fonts_.try_emplace(parameter); added && parameter < kIndexedFonts)
            byNumber_[static_cast<std::size_t>(parameter)] = &it->second;
        break;
    case Keyword::FontCharset:
        // A negative one is none: no word states it where the table is written back.
        if (definingFont_ >= 0)
            fonts_[definingFont_].charset = std::max(parameter, -1);
        break;
    case Keyword::FontCodePage:
        if (definingFont_ >= 0 && text::codePageCharset(parameter))
            fonts_[definingFont_].codePage = parameter;
        break;
    case Keyword::FontFamily:
        if (definingFont_ >= 0 && parameter >= 0 && parameter < kFontFamilies)
            fonts_[definingFont_].family = static_cast<FontFamily>(parameter);
        break;
    case Keyword::FontPitch:
        if (definingFont_ >= 0 && parameter >= 0 && parameter <= 2)
            fonts_[definingFont_].pitch = parameter;
        break;
    default:
        break;
    }
}

void FontTable::text(std::string_view bytes, TextDecoder& decoder) {
    if (detailDepth_ > 0) {
        decoder.addBytes(detail_, bytes, codePage(definingFont_, decoder.documentCodePage()));
        return;
    }
    while (!bytes.empty()) {
        std::size_t semi = bytes.find(';');
        // Without a semicolon, semi is npos and substr takes all that is left: the name stays open
        // and the next call goes on with it.
        decoder.addBytes(name_, bytes.substr(0, semi),
                         codePage(definingFont_, decoder.documentCodePage()));
        if (semi == std::string_view::npos)
            return;
        finishName(decoder);
        bytes.remove_prefix(semi + 1);
    }
}

void FontTable::openDetail(bool alternative, std::size_t depth, TextDecoder& decoder) {
    decoder.flushBytes(&name_);
    if (detailDepth_ > 0)
        return; // one inside another is the outer one's text
    detailDepth_ = depth;
    alternative_ = alternative;
    detail_.clear();
}

void FontTable::close(TextDecoder& decoder, std::size_t depth) {
    if (detailDepth_ == 0) {
        finishName(decoder);
        return;
    }
    // A group inside the detail closes deeper than it and leaves it open: for a detail opened at
    // depth 3, a close at 4 stops here and one at 3 goes on.
    if (depth > detailDepth_)
        return;
    decoder.flushBytes(&detail_);
    detailDepth_ = 0;
    auto it = fonts_.find(definingFont_);
    if (it == fonts_.end())
        return;
    std::string_view text = detail_;
    // Spaces go from both ends, semicolons from the end alone: " Arial; " becomes "Arial".
    while (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.back() == ';'))
        text = text.front() == ' ' ? text.substr(1) : text.substr(0, text.size() - 1);
    if (alternative_) {
        if (it->second.alternative.empty())
            it->second.alternative = text;
        return;
    }
    // Ten bytes in hexadecimal, as Windows describes a face.
    if (text.size() == 20 && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        }))
        it->second.panose = text;
}

void FontTable::finishName(TextDecoder& decoder) {
    decoder.flushBytes(&name_);
    if (definingFont_ < 0 && name_.empty())
        return;
    // Some writers put spaces before the terminating semicolon.
    while (!name_.empty() && name_.back() == ' ')
        name_.pop_back();
    std::size_t lead = name_.find_first_not_of(' ');
    name_.erase(0, lead == std::string::npos ? name_.size() : lead);
    if (definingFont_ >= 0 && !name_.empty()) {
        Font& font = fonts_[definingFont_];
        // The first name stays, so neither text after the semicolon nor a second definition of the
        // number renames the font.
        if (font.name.empty())
            font.name = name_;
    }
    // Cleared even when nothing was stored, or text outside an entry would run into the next
    // font's name.
    name_.clear();
}

int FontTable::codePage(int font, int documentCodePage) const {
    const Font* entry = find(font);
    if (!entry)
        return documentCodePage;
    if (entry->codePage > 0)
        return entry->codePage;
    int charset = entry->charset;
    if (charset == kSymbolCharset) {
        const std::string& name = entry->name;
        if (name.starts_with("Symbol"))
            return kSymbolCodePage;
        // The length lets the bare name alone through: "Wingdings 2" has other glyphs and is read
        // as 1252.
        if (name.starts_with("Wingdings") && name.size() == 9)
            return kWingdingsCodePage;
        return 1252;
    }
    // The Mac code page of the document says which script a Mac character set is.
    if (isMacScriptCharset(charset) && isMacCodePage(documentCodePage))
        return documentCodePage;
    // A character set of -1 or one without a row gives 0 here and falls through to the document's
    // code page.
    if (int cp = charsetCodePage(charset); cp > 0)
        return cp;
    return documentCodePage;
}

// Gives a code page where the character set does not settle it: the font's own, or the document's
// when no character set was stated. Character set 204 without a code page gives 0, while -1 in a
// 1251 document gives 1251.
TableFont FontTable::tableFont(int index, const Font& font, int documentCodePage) {
    const int codePage = font.codePage > 0  ? font.codePage
                         : font.charset < 0 ? documentCodePage
                                            : 0;
    return {index,       font.name,  font.charset, codePage,
            font.family, font.pitch, font.panose,  font.alternative};
}

namespace {

bool byNumber(const TableFont& a, const TableFont& b) {
    return a.index < b.index;
}

} // namespace

std::vector<TableFont> FontTable::entries(int documentCodePage) const {
    std::vector<TableFont> out;
    out.reserve(fonts_.size());
    for (const auto& [index, font] : fonts_) {
        // Numbers past what word processors take name a face of the text, but no font of the
        // table kept: the writer leaves them out.
        if (index < kMaxFontNumber)
            out.push_back(tableFont(index, font, documentCodePage));
    }
    // The map has no order of its own, and addFacesPastLimit() takes the last entry for the
    // highest number.
    std::sort(out.begin(), out.end(), byNumber);
    return out;
}

// The writer names every face of the text by a font of the table, adding those it lacks, which
// reading back then finds there.
void FontTable::addFacesPastLimit(std::vector<TableFont>& table, const std::vector<Block>& blocks,
                                  int documentCodePage) const {
    std::vector<TableFont> past;
    for (const auto& [index, font] : fonts_)
        if (index >= kMaxFontNumber && !font.name.empty())
            past.push_back(tableFont(index, font, documentCodePage));
    if (past.empty())
        return;
    std::sort(past.begin(), past.end(), byNumber);
    std::unordered_set<std::string> faces;
    const auto add = [&](const CharFormat& f) {
        faces.insert(f.face);
        faces.insert(f.eastAsianFace);
        faces.insert(f.latinFace);
    };
    forEachParagraph(blocks, [&](const Paragraph& p) {
        add(p.markFormat);
        for (const Inline& item : p.content)
            if (const auto* run = std::get_if<Run>(&item))
                add(run->format);
    });
    // What stays in the set is the faces that the text uses and the table lacks.
    for (const TableFont& f : table)
        faces.erase(f.face);
    // Relies on the table being sorted: after a last font numbered 40, the first one added gets
    // 41.
    int next = table.empty() ? 0 : table.back().index + 1;
    for (TableFont& f : past) {
        if (next >= kMaxFontNumber)
            break;
        // Erasing both asks whether the text uses the face and strikes it off, so of two fonts
        // with the same face only the lower-numbered is added.
        if (faces.erase(f.face) == 0)
            continue;
        f.index = next++;
        table.push_back(std::move(f));
    }
}

} // namespace dedid::rtf::reading
