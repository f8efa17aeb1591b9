#include "platform/DocumentBridgeInternal.h"

#include "platform/Twips.h"

#include <QTextCursor>
#include <QTextList>
#include <algorithm>

// Lists. Qt numbers a QTextList's blocks in order, from 1, in one of its styles, with a prefix
// and a suffix; an item of a level it cannot number so shows its label as text instead.

namespace dedid::platform::bridge {
namespace {

// The style Qt draws a level's labels in; ListStyleUndefined where it has none for it.
QTextListFormat::Style qtStyle(const rtf::ListLevel& level) {
    using rtf::NumberStyle;
    if (level.style == NumberStyle::Bullet) {
        static const std::pair<std::string_view, QTextListFormat::Style> kBullets[] = {
            {"•", QTextListFormat::ListDisc},   {"●", QTextListFormat::ListDisc},
            {"·", QTextListFormat::ListDisc},   {"∙", QTextListFormat::ListDisc},
            {"◦", QTextListFormat::ListCircle}, {"○", QTextListFormat::ListCircle},
            {"o", QTextListFormat::ListCircle}, {"■", QTextListFormat::ListSquare},
            {"▪", QTextListFormat::ListSquare}, {"◾", QTextListFormat::ListSquare},
        };
        for (const auto& [bullet, style] : kBullets)
            if (level.bullet == bullet)
                return style;
        return QTextListFormat::ListStyleUndefined;
    }
    const auto numbersOtherLevels = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(),
                           [](char c) { return rtf::levelNumberOf(c) >= 0; });
    };
    if (level.start != 1 || numbersOtherLevels(level.prefix) || numbersOtherLevels(level.suffix))
        return QTextListFormat::ListStyleUndefined;
    switch (level.style) {
    case NumberStyle::Decimal:
        return QTextListFormat::ListDecimal;
    case NumberStyle::UpperLetter:
        return QTextListFormat::ListUpperAlpha;
    case NumberStyle::LowerLetter:
        return QTextListFormat::ListLowerAlpha;
    case NumberStyle::UpperRoman:
        return QTextListFormat::ListUpperRoman;
    case NumberStyle::LowerRoman:
        return QTextListFormat::ListLowerRoman;
    default:
        return QTextListFormat::ListStyleUndefined;
    }
}

QTextListFormat toQt(const rtf::ListLevel& level) {
    QTextListFormat f;
    f.setStyle(qtStyle(level));
    // The item's own left indent places its text; Qt's indent of a list would add to it.
    f.setIndent(0);
    if (level.style != rtf::NumberStyle::Bullet) {
        // Set even where empty: Qt's own suffix is a full stop.
        f.setNumberPrefix(toQString(level.prefix));
        f.setNumberSuffix(toQString(level.suffix));
    }
    f.setProperty(kLevelStyle, static_cast<int>(level.style));
    if (level.declaredStyle)
        f.setProperty(kLevelDeclaredStyle, *level.declaredStyle);
    f.setProperty(kLevelBullet, toQString(level.bullet));
    f.setProperty(kLevelStart, level.start);
    f.setProperty(kLevelPrefix, toQString(level.prefix));
    f.setProperty(kLevelSuffix, toQString(level.suffix));
    f.setProperty(kLevelLeftIndent, level.leftIndent);
    f.setProperty(kLevelFirstLineIndent, level.firstLineIndent);
    return f;
}

rtf::ListLevel levelOf(const QTextFormat& f) {
    rtf::ListLevel level;
    level.style = static_cast<rtf::NumberStyle>(
        std::clamp(f.intProperty(kLevelStyle), 0, static_cast<int>(rtf::NumberStyle::Other)));
    if (f.hasProperty(kLevelDeclaredStyle))
        level.declaredStyle = f.intProperty(kLevelDeclaredStyle);
    level.bullet = f.stringProperty(kLevelBullet).toStdString();
    level.start = f.intProperty(kLevelStart);
    level.prefix = f.stringProperty(kLevelPrefix).toStdString();
    level.suffix = f.stringProperty(kLevelSuffix).toStdString();
    level.leftIndent = f.intProperty(kLevelLeftIndent);
    level.firstLineIndent = f.intProperty(kLevelFirstLineIndent);
    return level;
}

// Room left of an item's text for the label that Qt draws there.
constexpr int kLabelRoom = 360;

} // namespace

QVariantList encodeLists(const std::vector<rtf::List>& lists) {
    QVariantList out;
    for (const rtf::List& list : lists) {
        QVariantList levels;
        for (const rtf::ListLevel& level : list.levels)
            levels.append(QVariant::fromValue(QTextFormat(toQt(level))));
        out.append(QVariant(levels));
    }
    return out;
}

std::vector<rtf::List> decodeLists(const QVariant& value) {
    std::vector<rtf::List> lists;
    for (const QVariant& list : value.toList()) {
        rtf::List& out = lists.emplace_back();
        for (const QVariant& level : list.toList())
            out.levels.push_back(levelOf(level.value<QTextFormat>()));
    }
    return lists;
}

rtf::ListLevel levelOfQtList(const QTextListFormat& f) {
    rtf::ListLevel level;
    switch (f.style()) {
    case QTextListFormat::ListCircle:
        level.bullet = "◦";
        break;
    case QTextListFormat::ListSquare:
        level.bullet = "▪";
        break;
    case QTextListFormat::ListDecimal:
        level.style = rtf::NumberStyle::Decimal;
        break;
    case QTextListFormat::ListLowerAlpha:
        level.style = rtf::NumberStyle::LowerLetter;
        break;
    case QTextListFormat::ListUpperAlpha:
        level.style = rtf::NumberStyle::UpperLetter;
        break;
    case QTextListFormat::ListLowerRoman:
        level.style = rtf::NumberStyle::LowerRoman;
        break;
    case QTextListFormat::ListUpperRoman:
        level.style = rtf::NumberStyle::UpperRoman;
        break;
    default:
        break;
    }
    if (level.style != rtf::NumberStyle::Bullet) {
        level.prefix = f.numberPrefix().toStdString();
        level.suffix = f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix().toStdString()
                                                                    : std::string(".");
    }
    return level;
}

ListInserter::ListInserter(const std::vector<rtf::List>& lists, std::vector<int> indexes)
    : lists_(lists), indexes_(std::move(indexes)), numbering_(lists), open_(lists.size()) {}

void ListInserter::next(const rtf::Paragraph& p) {
    level_ = p.listItem ? rtf::levelOf(lists_, *p.listItem) : nullptr;
    label_ = level_ ? numbering_.next(*p.listItem) : std::string();
    drawn_ = level_ && qtStyle(*level_) != QTextListFormat::ListStyleUndefined;
}

double ListInserter::overhang(const rtf::Paragraph& p) const {
    if (drawn_)
        return std::max(0.0, pixels(kLabelRoom - p.leftIndent));
    return std::max(0.0, -pixels(p.leftIndent + p.firstLineIndent));
}

QTextBlockFormat ListInserter::blockFormat(const rtf::Paragraph& p, QTextBlockFormat b) const {
    if (drawn_) {
        b.setTextIndent(0);
        b.setProperty(kItemFirstLineIndent, p.firstLineIndent);
    } else if (level_) {
        b.setProperty(kListIndex, indexes_[static_cast<std::size_t>(p.listItem->list)]);
        b.setProperty(kListLevel, p.listItem->level);
        // Qt measures tab stops from the first line's start; a word processor takes the
        // tab after a label to the hanging indent.
        const int stop = -p.firstLineIndent;
        const bool own =
            std::any_of(p.tabStops.begin(), p.tabStops.end(),
                        [&](const rtf::TabStop& t) { return t.positionTwips <= stop; });
        if (stop > 0 && !own) {
            QList<QTextOption::Tab> tabs = b.tabPositions();
            tabs.prepend(QTextOption::Tab(pixels(stop), QTextOption::LeftTab));
            b.setTabPositions(tabs);
            b.setProperty(kLabelTabStop, stop);
        }
    }
    return b;
}

void ListInserter::addItem(QTextCursor& cursor, const rtf::Paragraph& p,
                           const QTextCharFormat& mark) {
    if (!level_)
        return;
    if (!drawn_) {
        QTextCharFormat label = mark;
        label.setProperty(kListLabel, true);
        cursor.insertText(toQString(label_) + QLatin1Char('\t'), label);
        return;
    }
    auto& open = open_[static_cast<std::size_t>(p.listItem->list)];
    const auto level = static_cast<std::size_t>(p.listItem->level);
    // An item's number counts the items of its level since one of a level above.
    std::fill(open.begin() + static_cast<std::ptrdiff_t>(level) + 1, open.end(), nullptr);
    if (open[level]) {
        open[level]->add(cursor.block());
        return;
    }
    QTextListFormat f = toQt(*level_);
    f.setProperty(kListIndex, indexes_[static_cast<std::size_t>(p.listItem->list)]);
    f.setProperty(kListLevel, p.listItem->level);
    open[level] = cursor.createList(f);
}

} // namespace dedid::platform::bridge
