#pragma once
// The font table: the faces that \fN names, the code page each font's text is in, and what
// stands in for a face that is missing.

#include "core/rtf/document.h"
#include "core/rtf/reading/keywords.h"
#include "core/rtf/reading/text_decoder.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dedid::rtf::reading {

class FontTable {
public:
    FontTable() = default;
    // It holds pointers into itself.
    FontTable(const FontTable&) = delete;
    FontTable& operator=(const FontTable&) = delete;

    void word(Keyword keyword, int parameter, TextDecoder& decoder);
    void text(std::string_view bytes, TextDecoder& decoder);
    // Where the font table's own text (the font names, or an entry's \falt or \panose) goes.
    std::string& nameText() { return detailDepth_ > 0 ? detail_ : name_; }
    // A group of the table closes at `depth`.
    void close(TextDecoder& decoder, std::size_t depth);
    // An entry's \falt (the face to use where its own is missing), else its \panose (the
    // numbers that describe the face), opens at `depth`.
    void openDetail(bool alternative, std::size_t depth, TextDecoder& decoder);

    void setDefaultFont(int font) { defaultFont_ = font; }
    std::optional<int> defaultFont() const { return defaultFont_; }

    // The font being defined, for the code page of its name.
    int definingFont() const { return definingFont_; }
    // The code page of the text of `font`: its own \cpg, else its character set's, else the
    // document's.
    int codePage(int font, int documentCodePage) const;
    // The face of `font`; empty when there is no such font. Inline: every run asks it.
    const SharedString& face(int font) const {
        const Font* entry = find(font);
        return entry ? entry->name : noFace_;
    }
    bool has(int font) const { return find(font) != nullptr; }
    // The table as it came, in the order of the fonts' numbers.
    std::vector<TableFont> entries(int documentCodePage) const;
    // Adds to `table` (as entries() gave it) the fonts numbered past what word processors take
    // whose faces the text of `blocks` is in, numbered on after its last.
    void addFacesPastLimit(std::vector<TableFont>& table, const std::vector<Block>& blocks,
                           int documentCodePage) const;

private:
    struct Font {
        SharedString name;
        int charset = -1;
        int codePage = 0;
        FontFamily family = FontFamily::Nil;
        int pitch = -1;
        std::string panose;
        std::string alternative;
    };

    void finishName(TextDecoder& decoder);
    const Font* find(int font) const {
        if (font >= 0 && font < kIndexedFonts)
            return byNumber_[static_cast<std::size_t>(font)];
        auto it = fonts_.find(font);
        return it == fonts_.end() ? nullptr : &it->second;
    }
    static TableFont tableFont(int index, const Font& font, int documentCodePage);

    // Added to by word() alone, which indexes the low numbers in byNumber_.
    std::unordered_map<int, Font> fonts_;
    static inline const SharedString noFace_{};
    // The entries of the numbers that nearly every table uses, by number, as the text names a
    // font for every run: null for a number with no entry.
    static constexpr int kIndexedFonts = 256;
    std::array<const Font*, kIndexedFonts> byNumber_{};
    std::optional<int> defaultFont_;
    int definingFont_ = -1;
    std::string name_;
    std::string detail_;
    std::size_t detailDepth_ = 0; // of the \falt or \panose open, 0 for none
    bool alternative_ = false;    // the detail open is \falt
};

} // namespace dedid::rtf::reading
