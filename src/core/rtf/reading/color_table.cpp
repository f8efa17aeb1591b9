/*
 * Gathers colour channels from words and adds one entry for each semicolon in the table's text.
 * The channels wait between calls, so words and text must come in the order of the input, after
 * open() has dropped the former table.
 */
#include "core/rtf/reading/color_table.h"

#include <algorithm>

namespace dedid::rtf::reading {

void ColorTable::open() {
    colors_.clear();
    red_ = green_ = blue_ = -1;
}

void ColorTable::word(Keyword keyword, int parameter) {
    switch (keyword) {
    case Keyword::Red:
        red_ = parameter;
        break;
    case Keyword::Green:
        green_ = parameter;
        break;
    case Keyword::Blue:
        blue_ = parameter;
        break;
    default:
        break;
    }
}

void ColorTable::text(std::string_view bytes) {
    auto channel = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    for (char c : bytes) {
        if (c != ';')
            continue;
        // One channel is enough to make a colour: red 255 alone leaves the others at -1, which
        // clamp to 0, giving 255, 0, 0.
        if (red_ < 0 && green_ < 0 && blue_ < 0)
            colors_.emplace_back(); // "auto": no colour of its own
        else
            colors_.push_back(Rgb{channel(red_), channel(green_), channel(blue_)});
        red_ = green_ = blue_ = -1;
    }
}

} // namespace dedid::rtf::reading
