/*
 * Writes the list table and its overrides for the header, with one entry in each per list.
 * listTables lends body_ to the tables while it works, so that listLevel can use text() and its
 * escaping, then gives the body back and returns what was written. It must run after useTables,
 * which sets symbolDefault_ and so how the level texts are spelled.
 */
#include "core/rtf/writing/writer_state.h"

#include <algorithm>
#include <utility>

namespace dedid::rtf::writing {

namespace {

// RTF's number for a level's style.
int levelStyleNumber(const ListLevel& level) {
    // A declared number wins over the enum, so a style held as Other keeps its own number; Other
    // without one is written as 0, like Decimal.
    if (level.declaredStyle)
        return *level.declaredStyle;
    switch (level.style) {
    case NumberStyle::Bullet:
        return 23;
    case NumberStyle::Decimal:
        return 0;
    case NumberStyle::UpperRoman:
        return 1;
    case NumberStyle::LowerRoman:
        return 2;
    case NumberStyle::UpperLetter:
        return 3;
    case NumberStyle::LowerLetter:
        return 4;
    case NumberStyle::Other:
        break;
    }
    return 0;
}

} // namespace

void Writer::listLevel(const ListLevel& level, int index) {
    const std::string style = std::to_string(levelStyleNumber(level));
    body_ += "{\\listlevel\\levelnfc" + style + "\\levelnfcn" + style +
             "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat" + std::to_string(level.start);
    const std::string shown =
        level.style == NumberStyle::Bullet
            ? level.bullet
            : level.prefix + static_cast<char>(kFirstLevelNumber + index) + level.suffix;
    // The text's length comes first, then the text, with each level's number as a byte of its
    // own, whose places \levelnumbers gives.
    std::string numbers;
    int length = 0;
    for (std::size_t i = 0; i < shown.size();) {
        // Counts a character once however many UTF-8 bytes it has. With prefix "(" and suffix ")"
        // the level's number is the second character of three, so numbers gets \'02 and the text's
        // length is \'03.
        ++length;
        if (levelNumberOf(shown[i++]) >= 0)
            appendHexByte(numbers, static_cast<unsigned char>(length));
        else
            while (i < shown.size() && (static_cast<unsigned char>(shown[i]) & 0xC0) == 0x80)
                ++i;
    }
    body_ += "{\\leveltext";
    appendHexByte(body_, static_cast<unsigned char>(std::min(length, 255)));
    int uc = 1;
    for (std::size_t from = 0; from < shown.size();) {
        std::size_t to = from;
        while (to < shown.size() && levelNumberOf(shown[to]) < 0)
            ++to;
        text(std::string_view(shown).substr(from, to - from), uc, symbolDefault_);
        if (to < shown.size())
            appendHexByte(body_, static_cast<unsigned char>(levelNumberOf(shown[to])));
        // Steps over the number's byte; after the last piece this passes the end and stops the
        // loop.
        from = to + 1;
    }
    body_ += ";}{\\levelnumbers" + numbers + ";}\\fi" + std::to_string(level.firstLineIndent) +
             "\\li" + std::to_string(level.leftIndent) + "\\lin" +
             std::to_string(level.leftIndent) + '}';
}

// The list table and the override table that paragraphs name with \ls: list i is \listid and
// \ls i + 1. Written through the body, whose text writing it shares.
std::string Writer::listTables(const std::vector<List>& lists) {
    if (lists.empty())
        return {};
    std::string body = std::exchange(body_, "{\\*\\listtable");
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        body_ += "\n{\\list\\listtemplateid" + id;
        const std::vector<ListLevel>& levels = lists[i].levels;
        // Levels past kMaxListLevels are dropped.
        for (std::size_t at = 0; at < levels.size() && at < kMaxListLevels; ++at)
            listLevel(levels[at], static_cast<int>(at));
        body_ += "{\\listname ;}\\listid" + id + '}';
    }
    body_ += "}\n{\\*\\listoverridetable";
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        body_ += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + '}';
    }
    body_ += "}\n";
    // Restores the body set aside above; a return between the two exchanges would lose it.
    return std::exchange(body_, std::move(body));
}

} // namespace dedid::rtf::writing
