#pragma once
// The colour table that \cfN and the background words index.

#include "core/rtf/document.h"
#include "core/rtf/reading/keywords.h"

#include <optional>
#include <string_view>
#include <vector>

namespace dedid::rtf::reading {

class ColorTable {
public:
    // The table's group opens: a document has one table, the last one read.
    void open();
    void word(Keyword keyword, int parameter);
    void text(std::string_view bytes);

    // The colour at `index`; nothing for "auto" and for an index past the table.
    std::optional<Rgb> color(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= colors_.size())
            return std::nullopt;
        return colors_[static_cast<std::size_t>(index)];
    }
    const std::vector<std::optional<Rgb>>& entries() const { return colors_; }

private:
    std::vector<std::optional<Rgb>> colors_;
    int red_ = -1;
    int green_ = -1;
    int blue_ = -1;
};

} // namespace dedid::rtf::reading
