#include "core/rtf/list_numbering.h"

#include <algorithm>

namespace dedid::rtf {
namespace {

std::string roman(int number, bool upper) {
    static constexpr struct {
        int value;
        const char* digits;
    } kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                   {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                   {5, "v"},    {4, "iv"},   {1, "i"}};
    std::string out;
    for (const auto& d : kDigits)
        for (; number >= d.value; number -= d.value)
            out += d.digits;
    if (upper)
        for (char& c : out)
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Word's letters: A to Z, then AA, BB... the letter once more for every round.
std::string letters(int number, bool upper) {
    const int round = (number - 1) / 26;
    return std::string(static_cast<std::size_t>(round) + 1,
                       static_cast<char>((upper ? 'A' : 'a') + (number - 1) % 26));
}

} // namespace

std::string numberText(NumberStyle style, int number) {
    switch (style) {
    case NumberStyle::UpperRoman:
    case NumberStyle::LowerRoman:
        if (number > 0 && number < 4000)
            return roman(number, style == NumberStyle::UpperRoman);
        break;
    case NumberStyle::UpperLetter:
    case NumberStyle::LowerLetter:
        if (number > 0 && number <= 26 * 32)
            return letters(number, style == NumberStyle::UpperLetter);
        break;
    default:
        break;
    }
    return std::to_string(number);
}

const ListLevel* levelOf(const std::vector<List>& lists, const ListItem& item) {
    if (item.list < 0 || static_cast<std::size_t>(item.list) >= lists.size())
        return nullptr;
    const List& list = lists[static_cast<std::size_t>(item.list)];
    if (item.level < 0 || static_cast<std::size_t>(item.level) >= list.levels.size())
        return nullptr;
    return &list.levels[static_cast<std::size_t>(item.level)];
}

ListNumbering::ListNumbering(const std::vector<List>& lists)
    : lists_(lists), counts_(lists.size()) {}

std::string ListNumbering::next(const ListItem& item) {
    const ListLevel* own = levelOf(lists_, item);
    const auto level = static_cast<std::size_t>(item.level);
    if (!own || level >= kMaxListLevels)
        return {};
    const List& list = lists_[static_cast<std::size_t>(item.list)];
    auto& counts = counts_[static_cast<std::size_t>(item.list)];
    ++counts[level];
    for (std::size_t below = level + 1; below < kMaxListLevels; ++below)
        counts[below] = 0;
    if (own->style == NumberStyle::Other)
        return item.label;
    if (own->style == NumberStyle::Bullet)
        return own->bullet;
    const auto numberOf = [&](std::size_t at) {
        const ListLevel& l = list.levels[at];
        return numberText(l.style, l.start + std::max(counts[at], 1) - 1);
    };
    const auto spell = [&](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (const int at = levelNumberOf(c); at >= 0) {
                if (static_cast<std::size_t>(at) < list.levels.size())
                    out += numberOf(static_cast<std::size_t>(at));
            } else {
                out += c;
            }
        }
        return out;
    };
    return spell(own->prefix) + numberOf(level) + spell(own->suffix);
}

} // namespace dedid::rtf
