#pragma once
// The labels of list items: their numbers counted as word processors count them, in the style of
// their level.

#include "core/rtf/document.h"

#include <array>
#include <string>
#include <vector>

namespace dedid::rtf {

// A number as a level of `style` shows it: "3", "C", "c", "III", "iii". Numbers that letters
// or roman numerals cannot spell, and every other style, show as decimal.
std::string numberText(NumberStyle style, int number);

// The level of an item in `lists`; null where the list or the level is not there.
const ListLevel* levelOf(const std::vector<List>& lists, const ListItem& item);

// Counts the items of a document's lists in document order.
class ListNumbering {
public:
    explicit ListNumbering(const std::vector<List>& lists);

    // The label of the next item, which is counted: its level's prefix, number and suffix, or
    // its bullet; for a level of style Other, the item's own label. Empty for an item whose
    // level is not there.
    std::string next(const ListItem& item);

private:
    const std::vector<List>& lists_;
    std::vector<std::array<int, kMaxListLevels>> counts_; // items since a level above
};

} // namespace dedid::rtf
