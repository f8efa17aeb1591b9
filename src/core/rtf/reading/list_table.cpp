#include "core/rtf/reading/list_table.h"

#include "core/text/codepage.h"

#include <algorithm>

namespace dedid::rtf::reading {
namespace {

// A level's text: RTF gives it no more than this many characters.
constexpr std::size_t kMaxLevelText = 255;
// Word's highest first number.
constexpr int kMaxStart = 32767;
// Word's most lists in a document. Each override copies a list, so that without a bound a small
// file could make a large document.
constexpr std::size_t kMaxLists = 2047;

// A text of the older words no longer than `room` bytes of a level's text.
void cutToLevelText(std::string& text, std::size_t room) {
    if (text.size() <= room)
        return;
    std::size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

// \levelnfc of a bullet.
constexpr int kBulletStyle = 23;

// The style of \levelnfc's number; a level without a number (255) shows its text as a bullet.
NumberStyle styleOf(int levelStyle) {
    switch (levelStyle) {
    case 0:
        return NumberStyle::Decimal;
    case 1:
        return NumberStyle::UpperRoman;
    case 2:
        return NumberStyle::LowerRoman;
    case 3:
        return NumberStyle::UpperLetter;
    case 4:
        return NumberStyle::LowerLetter;
    case kBulletStyle:
    case 255:
        return NumberStyle::Bullet;
    default:
        return NumberStyle::Other;
    }
}

// \leveltext: its first character is the number of characters after it, and the characters
// U+0000..U+0008 among those stand for the numbers of the levels; a ';' ends it.
void readLevelText(const std::string& text, int own, ListLevel& level) {
    std::u32string chars;
    for (std::size_t i = 0; i < text.size() && chars.size() <= kMaxLevelText;)
        chars += text::nextCodePoint(text, i);
    std::size_t end = chars.rfind(U';');
    if (end == std::u32string::npos)
        end = chars.size();
    if (!chars.empty() && chars.front() + 1 <= end)
        end = chars.front() + 1;
    std::string* out = &level.prefix;
    bool numbered = false;
    for (std::size_t i = 1; i < end; ++i) {
        const char32_t c = chars[i];
        if (c < kMaxListLevels && static_cast<int>(c) == own && !numbered) {
            numbered = true;
            out = &level.suffix;
        } else if (c < kMaxListLevels) {
            *out += static_cast<char>(kFirstLevelNumber + static_cast<int>(c));
        } else if (c < 0x20 && c != '\t') {
            // The place of no level: a control character, which no text shows.
        } else {
            text::appendUtf8(*out, c);
        }
    }
    if (level.style == NumberStyle::Bullet || !numbered) {
        // A text without the level's own number is what every item shows.
        std::string shown;
        for (char c : level.prefix + level.suffix)
            if (levelNumberOf(c) < 0)
                shown += c;
        level.style = NumberStyle::Bullet;
        level.bullet = std::move(shown);
        level.prefix.clear();
        level.suffix.clear();
    }
}

} // namespace

void ListTable::word(Keyword keyword, int parameter, std::size_t depth) {
    switch (keyword) {
    case Keyword::List:
        definition_ = {};
        listDepth_ = depth;
        break;
    case Keyword::Level:
        level_ = {};
        levelStyle_ = 0;
        levelText_.clear();
        levelDepth_ = depth;
        break;
    case Keyword::LevelStyle:
        levelStyle_ = parameter;
        break;
    case Keyword::LevelStart:
        if (levelDepth_ > 0)
            level_.start = std::clamp(parameter, 0, kMaxStart);
        else if (overrideDepth_ > 0 && override_.level >= 0)
            override_.starts.emplace_back(override_.level, std::clamp(parameter, 0, kMaxStart));
        break;
    case Keyword::ListId:
        if (overrideDepth_ > 0)
            override_.id = parameter;
        else if (listDepth_ > 0)
            definition_.id = parameter;
        break;
    case Keyword::ListOverride:
        override_ = {};
        overrideDepth_ = depth;
        break;
    case Keyword::OverrideLevel:
        if (overrideDepth_ > 0 && override_.level + 1 < static_cast<int>(kMaxListLevels))
            ++override_.level;
        break;
    case Keyword::ListNumber:
        if (overrideDepth_ > 0)
            override_.number = parameter;
        break;
    case Keyword::LeftIndent:
        level_.leftIndent = parameter;
        break;
    case Keyword::FirstLineIndent:
        level_.firstLineIndent = parameter;
        break;
    default:
        break;
    }
}

void ListTable::levelBytes(std::string_view bytes) {
    if (levelText_.empty() || levelText_.back().kind != Piece::Bytes)
        levelText_.push_back({Piece::Bytes, {}, 0});
    if (levelText_.back().bytes.size() < kMaxLevelText * 4)
        levelText_.back().bytes.append(bytes);
}

void ListTable::levelCodePoint(char32_t codePoint) {
    if (levelText_.size() < kMaxLevelText * 2)
        levelText_.push_back({Piece::CodePoint, {}, codePoint});
}

void ListTable::levelPlace(unsigned char byte) {
    if (levelText_.size() < kMaxLevelText * 2)
        levelText_.push_back({Piece::Place, {}, byte});
}

void ListTable::closeGroup(std::size_t depth, TextDecoder& decoder, int codePage) {
    if (levelDepth_ > 0 && depth <= levelDepth_)
        finishLevel(decoder, codePage);
    if (listDepth_ > 0 && depth <= listDepth_) {
        listDepth_ = 0;
        definitions_.push_back(std::move(definition_));
    }
    if (overrideDepth_ > 0 && depth <= overrideDepth_)
        finishOverride();
}

void ListTable::finishLevel(TextDecoder& decoder, int codePage) {
    levelDepth_ = 0;
    // The ';' that ends the text is no character of it, which a symbol font would read as a
    // glyph: the end is found where it stands.
    if (!levelText_.empty() && levelText_.back().kind == Piece::Bytes &&
        levelText_.back().bytes.ends_with(';')) {
        levelText_.back().bytes.pop_back();
        levelText_.push_back({Piece::Place, {}, U';'});
    }
    std::string text;
    for (const Piece& piece : levelText_) {
        if (piece.kind == Piece::Bytes) {
            decoder.addBytes(text, piece.bytes, codePage);
        } else if (piece.kind == Piece::Place) {
            decoder.flush(&text);
            text::appendUtf8(text, piece.codePoint);
        } else {
            // The two halves of a surrogate pair come as two \u: the first waits for the second.
            decoder.flushBytes(&text);
            decoder.addCodePoint(text, piece.codePoint, codePage);
        }
    }
    decoder.flush(&text);
    levelText_.clear();
    level_.style = styleOf(levelStyle_);
    const auto read = [&](int own) {
        readLevelText(text, own, level_);
        // A level whose text shows no number is a bullet, whatever number style it declares;
        // that style is kept for the word processors that number by it.
        if (level_.style == NumberStyle::Other ||
            (level_.style == NumberStyle::Bullet && levelStyle_ != kBulletStyle))
            level_.declaredStyle = levelStyle_;
    };
    if (overrideDepth_ > 0) {
        if (override_.level >= 0) {
            read(override_.level);
            override_.levels.emplace_back(override_.level, std::move(level_));
        }
    } else if (listDepth_ > 0 && definition_.list.levels.size() < kMaxListLevels) {
        read(static_cast<int>(definition_.list.levels.size()));
        definition_.list.levels.push_back(std::move(level_));
    }
}

void ListTable::finishOverride() {
    overrideDepth_ = 0;
    const auto definition = std::find_if(definitions_.begin(), definitions_.end(),
                                         [&](const Definition& d) { return d.id == override_.id; });
    if (definition == definitions_.end() || overrides_.contains(override_.number) ||
        lists_.size() >= kMaxLists)
        return;
    List list = definition->list;
    for (auto& [at, level] : override_.levels)
        if (static_cast<std::size_t>(at) < list.levels.size())
            list.levels[static_cast<std::size_t>(at)] = std::move(level);
    for (const auto& [at, start] : override_.starts)
        if (static_cast<std::size_t>(at) < list.levels.size())
            list.levels[static_cast<std::size_t>(at)].start = start;
    overrides_.emplace(override_.number, static_cast<int>(lists_.size()));
    lists_.push_back(std::move(list));
}

void ListTable::openLegacy(std::size_t depth) {
    legacyDepth_ = depth;
    legacy_ = {};
    legacy_.level.style = NumberStyle::Decimal;
    legacyAfter_ = false;
}

void ListTable::legacyWord(Keyword keyword, int parameter) {
    ListLevel& level = legacy_.level;
    switch (keyword) {
    case Keyword::LegacyBullet:
        level.style = NumberStyle::Bullet;
        level.declaredStyle.reset();
        break;
    case Keyword::LegacyBody:
        legacy_.index = 0;
        break;
    case Keyword::LegacyContinue:
        legacy_.continued = true;
        break;
    case Keyword::LegacyLevel:
        legacy_.index = std::clamp(parameter - 1, 0, static_cast<int>(kMaxListLevels) - 1);
        break;
    case Keyword::LegacyStyle:
        // A style the editor does not number itself is kept for the word processors that do.
        if (level.style != NumberStyle::Bullet) {
            level.style = styleOf(parameter);
            level.declaredStyle.reset();
            if (level.style == NumberStyle::Other)
                level.declaredStyle = parameter;
        }
        break;
    case Keyword::LegacyStart:
        level.start = std::clamp(parameter, 0, kMaxStart);
        break;
    default:
        break;
    }
}

int ListTable::closeLegacy() {
    legacyDepth_ = 0;
    ListLevel& level = legacy_.level;
    // The texts and the number between them make one level text, which a level's length byte
    // counts.
    const std::size_t number = level.style == NumberStyle::Bullet ? 0 : 1;
    cutToLevelText(level.prefix, kMaxLevelText - number);
    cutToLevelText(level.suffix, kMaxLevelText - number - level.prefix.size());
    if (level.style == NumberStyle::Bullet) {
        level.bullet = level.prefix + level.suffix;
        if (level.bullet.empty())
            level.bullet = "•";
        level.prefix.clear();
        level.suffix.clear();
    }
    legacies_.push_back(std::move(legacy_));
    return static_cast<int>(legacies_.size()) - 1;
}

std::optional<ListItem> ListTable::item(const ParagraphState& paragraph) {
    // An override that the table lacks leaves the older words to say, which writers give for
    // readers without the table.
    const auto found =
        paragraph.listNumber ? overrides_.find(*paragraph.listNumber) : overrides_.end();
    if (found != overrides_.end()) {
        legacyList_ = -1;
        const List& list = lists_[static_cast<std::size_t>(found->second)];
        if (list.levels.empty())
            return std::nullopt;
        const int last = static_cast<int>(list.levels.size()) - 1;
        return ListItem{found->second, std::clamp(paragraph.listLevel, 0, last), {}};
    }
    if (paragraph.legacyNumbering < 0 ||
        static_cast<std::size_t>(paragraph.legacyNumbering) >= legacies_.size()) {
        legacyList_ = -1;
        return std::nullopt;
    }
    const Legacy& legacy = legacies_[static_cast<std::size_t>(paragraph.legacyNumbering)];
    if (legacy.continued)
        return std::nullopt; // of the list before, without a number of its own
    const auto index = static_cast<std::size_t>(legacy.index);
    // The numbering goes on in the paragraphs that follow with the same words.
    if (legacyList_ >= 0) {
        List& list = lists_[static_cast<std::size_t>(legacyList_)];
        if (list.levels.size() <= index)
            list.levels.resize(index + 1, legacy.level);
        if (list.levels[index] == legacy.level)
            return ListItem{legacyList_, legacy.index, {}};
    }
    if (lists_.size() >= kMaxLists)
        return std::nullopt;
    legacyList_ = static_cast<int>(lists_.size());
    lists_.push_back(List{std::vector<ListLevel>(index + 1, legacy.level)});
    return ListItem{legacyList_, legacy.index, {}};
}

const ListLevel& ListTable::level(const ListItem& item) const {
    return lists_[static_cast<std::size_t>(item.list)].levels[static_cast<std::size_t>(item.level)];
}

} // namespace dedid::rtf::reading
