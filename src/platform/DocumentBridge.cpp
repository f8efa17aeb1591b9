#include "platform/DocumentBridge.h"

#include "platform/Colors.h"
#include "platform/TableBridge.h"
#include "platform/Twips.h"
#include "platform/Utf8.h"

#include "core/rtf/list_numbering.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <array>
#include <atomic>
#include <numeric>
#include <unordered_map>

namespace dedid::platform {
namespace {

constexpr int kSingleLine = 240; // a line height's multiple of one line, in 240ths

// A picture keeps the bytes it came with, so that saving writes back the same file rather than
// a re-encoding of what Qt decoded; Qt itself draws the decoded image held as a resource.
enum PictureProperty {
    kPictureData = QTextFormat::UserProperty,
    kPictureKind,
    kPictureWidthPixels,
    kPictureHeightPixels,
    // A placeholder's shown size is made up; these keep the one the picture came with.
    kPlaceholderWidthTwips,
    kPlaceholderHeightTwips,
    // A kept group is one image character that carries the group; its image is a marker, a
    // placeholder of the group's size, or the text it shows.
    kKeptRtf,
    kKeptKind,
    kKeptText,
    kKeptWidthTwips,
    kKeptHeightTwips,
    // Hidden text is kept as text, marked with a dotted underline.
    kHidden,
    // The page set-up words of the section after the block's, where a section ends with it.
    // Qt gives both halves of a block split at Enter its format: the serial, new for each break
    // made, tells such halves apart from breaks of their own, and the break stays with the last.
    kSectionAfter,
    kSectionSerial,
    // The document's own parts that are not text, on its root frame.
    kPageSetup,
    kHeaderGroups,
    kTableFonts,
    kKeptCodePage,
    kTableColors,
    // A list level as the model has it, on the format of each QTextList that shows it, and the
    // document's lists, each a list of such levels, on its root frame.
    kLevelStyle,
    kLevelOtherStyle,
    kLevelBullet,
    kLevelStart,
    kLevelPrefix,
    kLevelSuffix,
    kLevelLeftIndent,
    kLevelFirstLineIndent,
    kLists,
    // The list and level that a QTextList shows; on a block, those of an item that Qt cannot
    // number, whose label is text at the block's start marked as such.
    kListIndex,
    kListLevel,
    kListLabel,
    // An item's own first-line indent: Qt draws the label in front of the first line instead.
    kItemFirstLineIndent,
    // The tab stop, in twips, that takes a label's text to the item's left indent, where the
    // item had none of its own there.
    kLabelTabStop,
    // A block that Qt keeps before or after a table, where the model has no paragraph.
    kSpacer,
    // The mark format of a cell's first paragraph: Qt's format of that block's mark is the
    // cell's own.
    kCellMark,
};

// QString::fromUtf8 drops a byte-order mark at the start, which inside a document is a character
// of the text (U+FEFF).
QString toQString(const std::string& utf8) {
    if (!utf8.starts_with("\xEF\xBB\xBF"))
        return QString::fromStdString(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::optional<rtf::Rgb> brushColor(const QTextFormat& format, int property) {
    if (!format.hasProperty(property))
        return std::nullopt;
    const QBrush brush = format.brushProperty(property);
    if (brush.style() == Qt::NoBrush)
        return std::nullopt;
    return rgbFromColor(brush.color());
}

QTextCharFormat toQt(const rtf::CharFormat& f) {
    QTextCharFormat q;
    if (!f.face.empty())
        q.setFontFamilies(QStringList{toQString(f.face)});
    if (f.sizeHalfPoints && *f.sizeHalfPoints > 0)
        q.setFontPointSize(*f.sizeHalfPoints / 2.0);
    if (f.bold)
        q.setFontWeight(QFont::Bold);
    if (f.italic)
        q.setFontItalic(true);
    if (f.underline)
        q.setFontUnderline(true);
    if (f.strikeOut)
        q.setFontStrikeOut(true);
    if (f.color)
        q.setForeground(colorFromRgb(*f.color));
    if (f.background)
        q.setBackground(colorFromRgb(*f.background));
    if (f.vertical == rtf::VerticalAlignment::Superscript)
        q.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (f.vertical == rtf::VerticalAlignment::Subscript)
        q.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (f.hidden) {
        q.setProperty(kHidden, true);
        if (!f.underline) {
            q.setUnderlineStyle(QTextCharFormat::DotLine);
            q.setUnderlineColor(Qt::gray);
        }
    }
    if (!f.link.empty()) {
        // An editor never follows it: QTextEdit opens no link on a click.
        q.setAnchor(true);
        q.setAnchorHref(toQString(f.link));
    }
    return q;
}

rtf::CharFormat toModel(const QTextCharFormat& q) {
    rtf::CharFormat f;
    const QStringList families = q.fontFamilies().toStringList();
    if (!families.isEmpty())
        f.face = families.front().toStdString();
    if (q.hasProperty(QTextFormat::FontPointSize) && q.fontPointSize() > 0)
        f.sizeHalfPoints = qRound(q.fontPointSize() * 2);
    f.bold = q.fontWeight() >= QFont::Bold;
    f.italic = q.fontItalic();
    f.underline = q.fontUnderline();
    f.strikeOut = q.fontStrikeOut();
    f.color = brushColor(q, QTextFormat::ForegroundBrush);
    f.background = brushColor(q, QTextFormat::BackgroundBrush);
    switch (q.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        f.vertical = rtf::VerticalAlignment::Superscript;
        break;
    case QTextCharFormat::AlignSubScript:
        f.vertical = rtf::VerticalAlignment::Subscript;
        break;
    default:
        break;
    }
    f.hidden = q.boolProperty(kHidden);
    if (q.isAnchor())
        f.link = q.anchorHref().toStdString();
    return f;
}

QTextOption::TabType toQt(rtf::TabKind kind) {
    switch (kind) {
    case rtf::TabKind::Center:
        return QTextOption::CenterTab;
    case rtf::TabKind::Right:
        return QTextOption::RightTab;
    case rtf::TabKind::Decimal:
        return QTextOption::DelimiterTab;
    case rtf::TabKind::Left:
        break;
    }
    return QTextOption::LeftTab;
}

rtf::TabKind toModel(QTextOption::TabType type) {
    switch (type) {
    case QTextOption::CenterTab:
        return rtf::TabKind::Center;
    case QTextOption::RightTab:
        return rtf::TabKind::Right;
    case QTextOption::DelimiterTab:
        return rtf::TabKind::Decimal;
    case QTextOption::LeftTab:
        break;
    }
    return rtf::TabKind::Left;
}

QTextBlockFormat toQt(const rtf::Paragraph& p) {
    QTextBlockFormat b;
    switch (p.alignment) {
    case rtf::Alignment::Center:
        b.setAlignment(Qt::AlignHCenter);
        break;
    case rtf::Alignment::Right:
        b.setAlignment(Qt::AlignRight);
        break;
    case rtf::Alignment::Justify:
        b.setAlignment(Qt::AlignJustify);
        break;
    case rtf::Alignment::Left:
        break;
    }
    if (p.leftIndent != 0)
        b.setLeftMargin(pixels(p.leftIndent));
    if (p.rightIndent != 0)
        b.setRightMargin(pixels(p.rightIndent));
    if (p.firstLineIndent != 0)
        b.setTextIndent(pixels(p.firstLineIndent));
    if (p.spaceBefore != 0)
        b.setTopMargin(pixels(p.spaceBefore));
    if (p.spaceAfter != 0)
        b.setBottomMargin(pixels(p.spaceAfter));
    if (!p.tabStops.empty()) {
        QList<QTextOption::Tab> tabs;
        tabs.reserve(static_cast<qsizetype>(p.tabStops.size()));
        for (const rtf::TabStop& t : p.tabStops) {
            const QTextOption::TabType type = toQt(t.kind);
            tabs.append(QTextOption::Tab(pixels(t.positionTwips), type,
                                         type == QTextOption::DelimiterTab ? QChar('.') : QChar()));
        }
        b.setTabPositions(tabs);
    }
    if (p.lineHeight) {
        const rtf::LineHeight& h = *p.lineHeight;
        switch (h.rule) {
        case rtf::LineHeightRule::Multiple:
            b.setLineHeight(h.value * 100.0 / kSingleLine, QTextBlockFormat::ProportionalHeight);
            break;
        case rtf::LineHeightRule::AtLeast:
            b.setLineHeight(pixels(h.value), QTextBlockFormat::MinimumHeight);
            break;
        case rtf::LineHeightRule::Exactly:
            b.setLineHeight(pixels(h.value), QTextBlockFormat::FixedHeight);
            break;
        }
    }
    if (p.pageBreakBefore)
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (p.sectionAfter) {
        static std::atomic_int serial = 0;
        b.setProperty(kSectionAfter, QByteArray::fromStdString(p.sectionAfter->words));
        b.setProperty(kSectionSerial, ++serial);
    }
    return b;
}

// Whether the block's format ends a section that its next block's does not end too.
bool endsSection(const QTextBlock& block) {
    const QTextBlockFormat b = block.blockFormat();
    if (!b.hasProperty(kSectionAfter))
        return false;
    const QTextBlock next = block.next();
    return !next.isValid() ||
           next.blockFormat().property(kSectionSerial) != b.property(kSectionSerial);
}

std::optional<rtf::LineHeight> lineHeight(const QTextBlockFormat& b) {
    switch (b.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (const int value = qRound(b.lineHeight() * kSingleLine / 100.0);
            value > 0 && value != kSingleLine)
            return rtf::LineHeight{rtf::LineHeightRule::Multiple, value};
        break;
    case QTextBlockFormat::MinimumHeight:
        if (const int value = twips(b.lineHeight()); value > 0)
            return rtf::LineHeight{rtf::LineHeightRule::AtLeast, value};
        break;
    case QTextBlockFormat::FixedHeight:
        if (const int value = twips(b.lineHeight()); value > 0)
            return rtf::LineHeight{rtf::LineHeightRule::Exactly, value};
        break;
    default:
        break;
    }
    return std::nullopt;
}

rtf::Paragraph toModel(const QTextBlockFormat& b) {
    rtf::Paragraph p;
    const Qt::Alignment a = b.alignment();
    if (a & Qt::AlignJustify)
        p.alignment = rtf::Alignment::Justify;
    else if (a & Qt::AlignHCenter)
        p.alignment = rtf::Alignment::Center;
    else if (a & Qt::AlignRight)
        p.alignment = rtf::Alignment::Right;
    p.leftIndent = twips(b.leftMargin());
    p.rightIndent = twips(b.rightMargin());
    p.firstLineIndent = twips(b.textIndent());
    p.spaceBefore = twips(b.topMargin());
    p.spaceAfter = twips(b.bottomMargin());
    for (const QTextOption::Tab& t : b.tabPositions())
        p.tabStops.push_back({twips(t.position), toModel(t.type)});
    p.lineHeight = lineHeight(b);
    p.pageBreakBefore = b.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    if (b.hasProperty(kSectionAfter))
        p.sectionAfter = rtf::PageSetup{b.property(kSectionAfter).toByteArray().toStdString()};
    return p;
}

// Lists. Qt numbers a QTextList's blocks in order, from 1, in one of its styles, with a prefix
// and a suffix; an item of a level it cannot number so shows its label as text instead.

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
    f.setProperty(kLevelOtherStyle, level.otherStyle);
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
    level.otherStyle = f.intProperty(kLevelOtherStyle);
    level.bullet = f.stringProperty(kLevelBullet).toStdString();
    level.start = f.intProperty(kLevelStart);
    level.prefix = f.stringProperty(kLevelPrefix).toStdString();
    level.suffix = f.stringProperty(kLevelSuffix).toStdString();
    level.leftIndent = f.intProperty(kLevelLeftIndent);
    level.firstLineIndent = f.intProperty(kLevelFirstLineIndent);
    return level;
}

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

// A list that Qt made itself, of pasted HTML: a level of the model in its style.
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

// Room left of an item's text for the label that Qt draws there.
constexpr int kLabelRoom = 360;

// Puts the items of a model's lists into the blocks they are inserted as, in order.
class ListInserter {
public:
    // `indexes` gives the index that each of the model's lists has in the document.
    ListInserter(const std::vector<rtf::List>& lists, std::vector<int> indexes)
        : lists_(lists), indexes_(std::move(indexes)), numbering_(lists), open_(lists.size()) {}

    // What the block of an item is to show. Call once for every paragraph, in order.
    void next(const rtf::Paragraph& p) {
        level_ = p.listItem ? rtf::levelOf(lists_, *p.listItem) : nullptr;
        label_ = level_ ? numbering_.next(*p.listItem) : std::string();
        drawn_ = level_ && qtStyle(*level_) != QTextListFormat::ListStyleUndefined;
    }

    // How far the label and the first line reach left of the text's edge, in pixels.
    double overhang(const rtf::Paragraph& p) const {
        if (drawn_)
            return std::max(0.0, pixels(kLabelRoom - p.leftIndent));
        return std::max(0.0, -pixels(p.leftIndent + p.firstLineIndent));
    }

    QTextBlockFormat blockFormat(const rtf::Paragraph& p, QTextBlockFormat b) const {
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

    // The block at the cursor, which holds nothing yet, becomes the item.
    void addItem(QTextCursor& cursor, const rtf::Paragraph& p, const QTextCharFormat& mark) {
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

private:
    const std::vector<rtf::List>& lists_;
    const std::vector<int> indexes_;
    rtf::ListNumbering numbering_;
    std::vector<std::array<QTextList*, rtf::kMaxListLevels>> open_;
    const rtf::ListLevel* level_ = nullptr;
    std::string label_;
    bool drawn_ = false;
};

// Decoded pictures of one document share this much memory. A picture beyond it shows as a
// placeholder of its size and keeps its bytes, so that saving loses nothing.
constexpr qint64 kPictureMemoryBudget = qint64{256} << 20;

// What the document's decoded pictures take, kept among its resources, which Qt drops together
// with the pictures when the document is emptied.
const QUrl kPictureMemoryName(QStringLiteral("dedid-picture-memory:"));
const QUrl kPlaceholderName(QStringLiteral("dedid-picture-placeholder:"));

qint64 pictureMemory(const QTextDocument& document) {
    return document.resource(QTextDocument::UserResource, kPictureMemoryName).toLongLong();
}

// The memory a picture takes decoded, from its header alone; -1 when the header cannot be read.
qint64 decodedSize(QImageReader& reader) {
    const QSize size = reader.size();
    if (!size.isValid())
        return -1;
    const QImage::Format format = reader.imageFormat();
    const qint64 bits =
        format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 lineBytes = (size.width() * bits + 31) / 32 * 4;
    return lineBytes * size.height();
}

QTextImageFormat toQt(const rtf::Picture& picture, QTextDocument& document) {
    const QByteArray data(picture.data.data(), static_cast<qsizetype>(picture.data.size()));
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, picture.kind == rtf::PictureKind::Png ? "PNG" : "JPEG");
    // The budget is the one limit: Qt's own, lower one would refuse a large picture it allows.
    reader.setAllocationLimit(static_cast<int>(kPictureMemoryBudget >> 20));
    const qint64 used = pictureMemory(document);
    const qint64 needed = decodedSize(reader);
    QImage image;
    if (needed >= 0 && used + needed <= kPictureMemoryBudget && reader.read(&image))
        document.addResource(QTextDocument::UserResource, kPictureMemoryName, used + needed);

    QTextImageFormat f;
    if (!image.isNull()) {
        static std::atomic<unsigned long long> serial{0};
        const QUrl name(QStringLiteral("dedid-picture:%1").arg(++serial));
        document.addResource(QTextDocument::ImageResource, name, image);
        f.setName(name.toString());
    } else {
        // One pixel, which Qt stretches to the picture's size.
        QImage placeholder(1, 1, QImage::Format_RGB32);
        placeholder.fill(QColor(0xd8, 0xd8, 0xd8));
        document.addResource(QTextDocument::ImageResource, kPlaceholderName, placeholder);
        f.setName(kPlaceholderName.toString());
        const QSize natural = reader.size();
        f.setWidth(natural.width() > 0 ? natural.width() : std::max(picture.widthPixels, 16));
        f.setHeight(natural.height() > 0 ? natural.height() : std::max(picture.heightPixels, 16));
        f.setProperty(kPlaceholderWidthTwips, picture.widthTwips);
        f.setProperty(kPlaceholderHeightTwips, picture.heightTwips);
    }
    if (picture.widthTwips > 0)
        f.setWidth(pixels(picture.widthTwips));
    if (picture.heightTwips > 0)
        f.setHeight(pixels(picture.heightTwips));
    f.setProperty(kPictureData, data);
    f.setProperty(kPictureKind, static_cast<int>(picture.kind));
    f.setProperty(kPictureWidthPixels, picture.widthPixels);
    f.setProperty(kPictureHeightPixels, picture.heightPixels);
    return f;
}

// A picture that came in some other way (pasted HTML) has only its decoded image; it is kept as
// PNG. One whose image is unknown is left out.
std::optional<rtf::Picture> toModel(const QTextImageFormat& f, const QTextDocument& document) {
    rtf::Picture picture;
    if (f.hasProperty(kPictureData)) {
        const QByteArray data = f.property(kPictureData).toByteArray();
        picture.data.assign(data.constData(), static_cast<std::size_t>(data.size()));
        picture.kind = static_cast<rtf::PictureKind>(f.intProperty(kPictureKind));
        picture.widthPixels = f.intProperty(kPictureWidthPixels);
        picture.heightPixels = f.intProperty(kPictureHeightPixels);
    } else {
        const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage image;
        if (resource.userType() == QMetaType::QImage)
            image = resource.value<QImage>();
        else if (resource.userType() == QMetaType::QPixmap)
            image = resource.value<QPixmap>().toImage();
        else if (resource.userType() == QMetaType::QByteArray)
            image.loadFromData(resource.toByteArray());
        if (image.isNull())
            return std::nullopt;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        picture.data.assign(png.constData(), static_cast<std::size_t>(png.size()));
        picture.widthPixels = image.width();
        picture.heightPixels = image.height();
    }
    if (f.hasProperty(kPlaceholderWidthTwips)) {
        picture.widthTwips = f.intProperty(kPlaceholderWidthTwips);
        picture.heightTwips = f.intProperty(kPlaceholderHeightTwips);
        return picture;
    }
    if (f.hasProperty(QTextFormat::ImageWidth))
        picture.widthTwips = twips(f.width());
    if (f.hasProperty(QTextFormat::ImageHeight))
        picture.heightTwips = twips(f.height());
    return picture;
}

QByteArray toBytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string fromBytes(const QByteArray& b) {
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QString keptLabel(const rtf::KeptGroup& kept) {
    if (!kept.shownText.empty())
        return toQString(kept.shownText);
    switch (kept.kind) {
    case rtf::KeptKind::HeaderFooter:
        return QStringLiteral("ヘッダー/フッター");
    case rtf::KeptKind::Note:
        return QStringLiteral("注");
    case rtf::KeptKind::Shape:
        return QStringLiteral("図形");
    case rtf::KeptKind::Object:
        return QStringLiteral("オブジェクト");
    case rtf::KeptKind::Picture:
        return QStringLiteral("図");
    case rtf::KeptKind::Field:
        return QStringLiteral("フィールド");
    case rtf::KeptKind::Other:
        break;
    }
    return QStringLiteral("保持");
}

// The image a kept group shows as: a field's text as text with a dotted line under it, the
// others a grey box with what they are, as large as the original where its size is known.
QTextImageFormat toQt(const rtf::KeptGroup& kept, QTextDocument& document) {
    static std::atomic<unsigned long long> serial{0};
    const QString label = keptLabel(kept);
    const bool text = !kept.shownText.empty();
    QFont font = document.defaultFont();
    if (!text)
        font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.8));
    const QFontMetrics metrics(font);
    QSize size(metrics.horizontalAdvance(label) + (text ? 1 : 6), metrics.height() + 2);
    if (kept.widthTwips > 0 && kept.heightTwips > 0)
        size = QSize(std::max(8, qRound(pixels(kept.widthTwips))),
                     std::max(8, qRound(pixels(kept.heightTwips))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(text ? Qt::transparent : QColor(238, 238, 238));
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QPen(Qt::gray, 1, text ? Qt::DotLine : Qt::SolidLine));
        if (text)
            painter.drawLine(0, size.height() - 1, size.width(), size.height() - 1);
        else
            painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
        painter.setPen(text ? Qt::black : Qt::darkGray);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, label);
    }
    const QUrl name(QStringLiteral("dedid-kept:%1").arg(++serial));
    document.addResource(QTextDocument::ImageResource, name, image);

    QTextImageFormat f;
    f.setName(name.toString());
    f.setWidth(size.width());
    f.setHeight(size.height());
    f.setProperty(kKeptRtf, toBytes(kept.rtf));
    f.setProperty(kKeptKind, static_cast<int>(kept.kind));
    f.setProperty(kKeptText, toQString(kept.shownText));
    f.setProperty(kKeptWidthTwips, kept.widthTwips);
    f.setProperty(kKeptHeightTwips, kept.heightTwips);
    return f;
}

std::optional<rtf::KeptGroup> keptGroup(const QTextImageFormat& f) {
    if (!f.hasProperty(kKeptRtf))
        return std::nullopt;
    return rtf::KeptGroup{static_cast<rtf::KeptKind>(f.intProperty(kKeptKind)),
                          fromBytes(f.property(kKeptRtf).toByteArray()),
                          f.stringProperty(kKeptText).toStdString(), f.intProperty(kKeptWidthTwips),
                          f.intProperty(kKeptHeightTwips)};
}

// The fonts of the document's table, one to a line: number, character set, code page, face.
QByteArray encodeFonts(const std::vector<rtf::TableFont>& fonts) {
    QByteArray out;
    for (const rtf::TableFont& font : fonts)
        out += QByteArray::number(font.index) + ' ' + QByteArray::number(font.charset) + ' ' +
               QByteArray::number(font.codePage) + ' ' + toBytes(font.face) + '\n';
    return out;
}

std::vector<rtf::TableFont> decodeFonts(const QByteArray& bytes) {
    std::vector<rtf::TableFont> fonts;
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 4)
            continue;
        const qsizetype faceAt = parts[0].size() + parts[1].size() + parts[2].size() + 3;
        fonts.push_back(
            {parts[0].toInt(), fromBytes(line.mid(faceAt)), parts[1].toInt(), parts[2].toInt()});
    }
    return fonts;
}

// The colour table's entries, one to a line: red, green and blue, or nothing for "auto".
QByteArray encodeColors(const std::vector<std::optional<rtf::Rgb>>& colors) {
    QByteArray out;
    for (const std::optional<rtf::Rgb>& c : colors) {
        if (c)
            out += QByteArray::number(c->red) + ' ' + QByteArray::number(c->green) + ' ' +
                   QByteArray::number(c->blue);
        out += '\n';
    }
    return out;
}

std::vector<std::optional<rtf::Rgb>> decodeColors(const QByteArray& bytes) {
    std::vector<std::optional<rtf::Rgb>> colors;
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // after the last line end
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3)
            colors.push_back(rtf::Rgb{static_cast<std::uint8_t>(parts[0].toInt()),
                                      static_cast<std::uint8_t>(parts[1].toInt()),
                                      static_cast<std::uint8_t>(parts[2].toInt())});
        else
            colors.push_back(std::nullopt);
    }
    return colors;
}

// The document's parts that are not text go on its root frame, which a new document starts
// without.
void setDocumentParts(QTextFrameFormat& frame, const rtf::Document& model) {
    if (model.pageSetup)
        frame.setProperty(kPageSetup, toBytes(model.pageSetup->words));
    else
        frame.clearProperty(kPageSetup);
    const auto set = [&](int property, const QByteArray& value) {
        if (value.isEmpty())
            frame.clearProperty(property);
        else
            frame.setProperty(property, value);
    };
    set(kHeaderGroups, toBytes(model.headerGroups));
    set(kTableFonts, encodeFonts(model.fonts));
    set(kTableColors, encodeColors(model.colors));
    if (model.lists.empty())
        frame.clearProperty(kLists);
    else
        frame.setProperty(kLists, encodeLists(model.lists));
    if (model.codePage > 0)
        frame.setProperty(kKeptCodePage, model.codePage);
    else
        frame.clearProperty(kKeptCodePage);
}

void getDocumentParts(const QTextFrameFormat& frame, rtf::Document& model) {
    if (frame.hasProperty(kPageSetup))
        model.pageSetup = rtf::PageSetup{fromBytes(frame.property(kPageSetup).toByteArray())};
    model.headerGroups = fromBytes(frame.property(kHeaderGroups).toByteArray());
    model.fonts = decodeFonts(frame.property(kTableFonts).toByteArray());
    model.colors = decodeColors(frame.property(kTableColors).toByteArray());
    model.lists = decodeLists(frame.property(kLists));
    model.codePage = frame.intProperty(kKeptCodePage);
}

// The format of a block's paragraph mark, which Qt uses for an empty block's height and for
// typing at its start: that of the paragraph's first text, or an empty one's own.
QTextCharFormat markFormat(const rtf::Paragraph& p) {
    if (p.content.empty())
        return toQt(p.markFormat);
    for (const rtf::Inline& item : p.content) {
        if (const auto* run = std::get_if<rtf::Run>(&item))
            return toQt(run->format);
    }
    return {};
}

void insertContent(QTextCursor& cursor, const rtf::Paragraph& p) {
    for (const rtf::Inline& item : p.content) {
        if (const auto* run = std::get_if<rtf::Run>(&item))
            cursor.insertText(toQString(run->text), toQt(run->format));
        else if (const auto* picture = std::get_if<rtf::Picture>(&item))
            cursor.insertImage(toQt(*picture, *cursor.document()));
        else
            cursor.insertImage(toQt(std::get<rtf::KeptGroup>(item), *cursor.document()));
    }
}

// The format of all of a paragraph's text and of its mark, for a paragraph of one run or none.
const rtf::CharFormat* singleFormat(const rtf::Paragraph& p) {
    if (p.content.empty())
        return &p.markFormat;
    const auto* run = std::get_if<rtf::Run>(&p.content.front());
    return p.content.size() == 1 && run ? &run->format : nullptr;
}

// Qt draws nothing left of the document's edge, where a word processor draws a first line with
// a hanging indent into the page margin. The root frame gets a left margin that wide instead:
// all text moves alike, and no paragraph's own format changes.
void makeRoomLeft(QTextDocument& document, double room) {
    QTextFrame* root = document.rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const double margin = document.documentMargin() + room;
    if (format.leftMargin() == margin)
        return;
    format.setLeftMargin(margin);
    root->setFrameFormat(format);
}

// The first paragraph goes into the block at the cursor; its paragraph format replaces the
// block's only when `formatFirstBlock` is set. Returns the widest overhang of a first line.
//
// Paragraphs of one run that take the paragraph and character format of the one before (the
// lines of a plain-text file) go to Qt as one text with paragraph separators: Qt splits it into
// the very same blocks, without a call and a format lookup for each.
//
// `inCell`: the cursor's block is a cell's first, whose character format is the cell's.
double insertBlocks(QTextCursor& cursor, const std::vector<rtf::Block>& blocks,
                    bool formatFirstBlock, ListInserter& lists, bool inCell = false) {
    double widest = 0;
    const rtf::Paragraph* joinable = nullptr; // the paragraph the next ones may join
    QString joined;
    const auto flush = [&] {
        if (!joined.isEmpty())
            cursor.insertText(joined, toQt(*singleFormat(*joinable)));
        joined.clear();
    };
    QTextBlockFormat spacer;
    spacer.setProperty(kSpacer, true);
    bool first = true;                   // the next paragraph goes into the cursor's block
    bool formatBlock = formatFirstBlock; // and gives it its format
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (const auto* table = std::get_if<rtf::Table>(&blocks[i])) {
            flush();
            joinable = nullptr;
            // Qt has a block before a table and one after it, where the model may have none.
            if (first && formatBlock)
                cursor.setBlockFormat(spacer);
            insertTable(cursor, *table,
                        [&](QTextCursor& at, const std::vector<rtf::Block>& content) {
                            widest = std::max(widest, insertBlocks(at, content, true, lists, true));
                        });
            if (i + 1 == blocks.size() && formatFirstBlock)
                cursor.setBlockFormat(spacer);
            first = true;
            formatBlock = true;
            inCell = false;
            continue;
        }
        const rtf::Paragraph& p = std::get<rtf::Paragraph>(blocks[i]);
        const rtf::CharFormat* format = p.listItem ? nullptr : singleFormat(p);
        // Each section break is a format of its own, made by toQt.
        if (joinable && format && !p.sectionAfter && *format == *singleFormat(*joinable) &&
            sameParagraphFormat(p, *joinable)) {
            joined += QChar::ParagraphSeparator;
            if (!p.content.empty())
                joined += toQString(std::get<rtf::Run>(p.content.front()).text);
            continue;
        }
        flush();
        lists.next(p);
        const bool ownBlock = !first || formatBlock;
        if (ownBlock)
            widest = std::max(widest, lists.overhang(p));
        const QTextCharFormat mark = markFormat(p);
        if (!first) {
            cursor.insertBlock(lists.blockFormat(p, toQt(p)), mark);
        } else if (formatBlock) {
            QTextBlockFormat b = lists.blockFormat(p, toQt(p));
            if (inCell)
                b.setProperty(kCellMark, mark);
            else
                cursor.setBlockCharFormat(mark);
            cursor.setBlockFormat(b);
        }
        if (ownBlock)
            lists.addItem(cursor, p, mark);
        insertContent(cursor, p);
        // A first paragraph put into the cursor's block has that block's format, not its own:
        // nothing may join it.
        joinable = format && !p.sectionAfter && (!first || formatBlock) ? &p : nullptr;
        first = false;
    }
    flush();
    return widest;
}

// Paragraphs put into a block split it: the last of them ends with the block's own mark, and so
// ends the section that the block ended, and no other.
void keepSectionEnd(const QTextBlock& start, QTextCursor& cursor) {
    if (cursor.block() == start)
        return;
    QTextBlockFormat first = start.blockFormat();
    QTextBlockFormat last = cursor.blockFormat();
    for (const int property : {kSectionAfter, kSectionSerial}) {
        if (first.hasProperty(property))
            last.setProperty(property, first.property(property));
        else
            last.clearProperty(property);
        first.clearProperty(property);
    }
    QTextCursor(start).setBlockFormat(first);
    cursor.setBlockFormat(last);
}

bool isDataUrl(const QUrl& url) {
    return url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0;
}

// Pasted HTML is read into this: it hands out no resource but the data: URLs inside the HTML
// itself, where Qt's own document would read any local file that a picture or a style sheet
// names (a device, a FIFO, another user's file).
class PastedHtmlDocument : public QTextDocument {
protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (!isDataUrl(name))
            return {};
        return QTextDocument::loadResource(type, name);
    }
};

} // namespace

void setDocumentModel(QTextDocument& target, const rtf::Document& model) {
    const bool undo = target.isUndoRedoEnabled();
    // Without undo recording the load is faster, and the history starts empty as after opening.
    target.setUndoRedoEnabled(false);
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    // Emptied inside the edit block, the whole document counts as new: Qt then lays it out
    // lazily, a step at a time from its timer, instead of all at once before the load returns.
    target.clear();
    std::vector<int> same(model.lists.size());
    std::iota(same.begin(), same.end(), 0);
    ListInserter lists(model.lists, std::move(same));
    const double room = insertBlocks(cursor, model.blocks, true, lists);
    QTextFrameFormat frame = target.rootFrame()->frameFormat();
    frame.setLeftMargin(target.documentMargin() + room);
    setDocumentParts(frame, model);
    target.rootFrame()->setFrameFormat(frame);
    cursor.endEditBlock();
    target.setUndoRedoEnabled(undo);
}

void insertDocument(QTextCursor& cursor, const rtf::Document& model) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    QTextDocument& document = *cursor.document();
    // The lists of the pasted items join the document's, after them.
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    std::vector<rtf::List> lists = decodeLists(frame.property(kLists));
    const std::size_t had = lists.size();
    std::vector<int> indexes(model.lists.size(), -1);
    rtf::forEachParagraph(model.blocks, [&](const rtf::Paragraph& p) {
        if (!p.listItem || !rtf::levelOf(model.lists, *p.listItem))
            return;
        int& index = indexes[static_cast<std::size_t>(p.listItem->list)];
        if (index < 0) {
            index = static_cast<int>(lists.size());
            lists.push_back(model.lists[static_cast<std::size_t>(p.listItem->list)]);
        }
    });
    if (lists.size() > had) {
        frame.setProperty(kLists, encodeLists(lists));
        document.rootFrame()->setFrameFormat(frame);
    }
    const QTextBlock start = cursor.block();
    ListInserter inserter(model.lists, std::move(indexes));
    const double room = insertBlocks(cursor, model.blocks, false, inserter);
    keepSectionEnd(start, cursor);
    if (document.rootFrame()->frameFormat().leftMargin() < document.documentMargin() + room)
        makeRoomLeft(document, room);
    cursor.endEditBlock();
}

QTextBlockFormat portableBlockFormat(const QTextBlock& block) {
    QTextBlockFormat format = block.blockFormat();
    format.clearProperty(QTextFormat::ObjectIndex);
    if (const QTextList* list = block.textList())
        if (const QTextListFormat f = list->format(); f.hasProperty(kListIndex)) {
            format.setProperty(kListIndex, f.property(kListIndex));
            format.setProperty(kListLevel, f.property(kListLevel));
        }
    return format;
}

void copyDocumentParts(const QTextDocument& from, QTextDocument& to) {
    rtf::Document parts;
    getDocumentParts(from.rootFrame()->frameFormat(), parts);
    QTextFrameFormat frame = to.rootFrame()->frameFormat();
    setDocumentParts(frame, parts);
    to.rootFrame()->setFrameFormat(frame);
}

std::optional<rtf::PageSetup> pageSetupOf(const QTextDocument& source) {
    const QTextFrameFormat frame = source.rootFrame()->frameFormat();
    if (!frame.hasProperty(kPageSetup))
        return std::nullopt;
    return rtf::PageSetup{fromBytes(frame.property(kPageSetup).toByteArray())};
}

rtf::Document documentModel(const QTextDocument& source) {
    return documentModel(source, 0, source.characterCount() - 1);
}

namespace {

// Takes a document's blocks into a model, with the lists that Qt made added to its lists.
struct DocumentReader {
    const QTextDocument& source;
    rtf::Document& out;
    std::unordered_map<const QTextList*, int> qtLists; // lists that Qt made, in the model

    rtf::Paragraph paragraph(const QTextBlock& block, int from, int to);
    void appendBlocks(std::vector<rtf::Block>& blocks, QTextFrame::iterator it, int from, int to);
};

rtf::Paragraph DocumentReader::paragraph(const QTextBlock& block, int from, int to) {
    const QTextBlockFormat blockFormat = block.blockFormat();
    rtf::Paragraph p = toModel(blockFormat);
    if (!endsSection(block))
        p.sectionAfter.reset();
    std::string label; // of an item that Qt does not number
    if (const QTextList* list = block.textList()) {
        const QTextListFormat f = list->format();
        if (f.hasProperty(kListIndex)) {
            p.listItem = rtf::ListItem{f.intProperty(kListIndex), f.intProperty(kListLevel), {}};
        } else {
            auto [at, added] = qtLists.try_emplace(list, static_cast<int>(out.lists.size()));
            if (added)
                out.lists.push_back(rtf::List{{levelOfQtList(f)}});
            p.listItem = rtf::ListItem{at->second, 0, {}};
        }
    } else if (blockFormat.hasProperty(kListIndex)) {
        p.listItem = rtf::ListItem{
            blockFormat.intProperty(kListIndex), blockFormat.intProperty(kListLevel), {}};
    }
    if (p.listItem && blockFormat.hasProperty(kItemFirstLineIndent))
        p.firstLineIndent = blockFormat.intProperty(kItemFirstLineIndent);
    if (blockFormat.hasProperty(kLabelTabStop) && !p.tabStops.empty())
        p.tabStops.erase(p.tabStops.begin());
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(fragment.position(), from);
        const int end = std::min(fragment.position() + fragment.length(), to);
        if (start >= end)
            continue;
        const QTextCharFormat format = fragment.charFormat();
        if (format.boolProperty(kListLabel)) {
            label += fragment.text().toStdString();
            continue;
        }
        if (format.isImageFormat()) {
            // Neighbouring pictures of one format share a fragment, one character each.
            if (const auto kept = keptGroup(format.toImageFormat())) {
                p.content.insert(p.content.end(), static_cast<std::size_t>(end - start), *kept);
                continue;
            }
            const std::optional<rtf::Picture> picture = toModel(format.toImageFormat(), source);
            if (picture)
                p.content.insert(p.content.end(), static_cast<std::size_t>(end - start), *picture);
            continue;
        }
        // Straight from the fragment's text to UTF-8, without a copy of the part between.
        const QString text = fragment.text();
        const QByteArray utf8 =
            QStringView(text).sliced(start - fragment.position(), end - start).toUtf8();
        rtf::appendText(p, byteView(utf8), toModel(format));
    }
    if (p.listItem) {
        const rtf::ListLevel* level = rtf::levelOf(out.lists, *p.listItem);
        if (!level)
            p.listItem.reset();
        else if (level->style == rtf::NumberStyle::Other)
            p.listItem->label = label.substr(0, label.find_last_not_of('\t') + 1);
    }
    if (p.content.empty()) {
        p.markFormat =
            toModel(blockFormat.hasProperty(kCellMark)
                        ? blockFormat.property(kCellMark).value<QTextFormat>().toCharFormat()
                        : block.charFormat());
        p.markFormat.link.clear(); // a link ends with its text
    }
    return p;
}

// Whether the item after `it` is a table.
bool tableFollows(QTextFrame::iterator it) {
    ++it;
    return !it.atEnd() && qobject_cast<QTextTable*>(it.currentFrame());
}

// The blocks from `it` to the end of its frame or cell, between two positions.
void DocumentReader::appendBlocks(std::vector<rtf::Block>& blocks, QTextFrame::iterator it,
                                  int from, int to) {
    bool afterTable = false;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            const bool within = frame->lastPosition() >= from && frame->firstPosition() <= to;
            afterTable = false;
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!within)
                continue;
            if (!table) {
                appendBlocks(blocks, frame->begin(), from, to);
                continue;
            }
            // A piece of one cell is a piece of its text.
            if (const QTextTableCell cell = table->cellAt(from);
                cell.isValid() && cell == table->cellAt(to)) {
                appendBlocks(blocks, cell.begin(), from, to);
                continue;
            }
            blocks.emplace_back(tableModel(*table, [&](const QTextTableCell& cell) {
                std::vector<rtf::Block> content;
                appendBlocks(content, cell.begin(), cell.firstPosition(), cell.lastPosition());
                return content;
            }));
            afterTable = true;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const bool within = block.position() + block.length() > from && block.position() <= to;
        const bool spacer = block.length() == 1 && block.blockFormat().hasProperty(kSpacer) &&
                            (afterTable || tableFollows(it));
        afterTable = false;
        if (within && !spacer)
            blocks.emplace_back(paragraph(block, from, to));
    }
}

} // namespace

rtf::Document documentModel(const QTextDocument& source, int from, int to) {
    rtf::Document out;
    getDocumentParts(source.rootFrame()->frameFormat(), out);
    const QFont font = source.defaultFont();
    out.defaults.face = font.family().toStdString();
    if (font.pointSizeF() > 0)
        out.defaults.sizeHalfPoints = qRound(font.pointSizeF() * 2);
    DocumentReader reader{source, out, {}};
    reader.appendBlocks(out.blocks, source.rootFrame()->begin(), from, to);
    return out;
}

rtf::Document documentFromHtml(const QString& html, const QImage& image) {
    PastedHtmlDocument scratch;
    QTextCursor(&scratch).insertHtml(html);
    if (!image.isNull()) {
        QSet<QString> named;
        for (QTextBlock b = scratch.begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.isImageFormat() && !isDataUrl(QUrl(f.toImageFormat().name())))
                    named.insert(f.toImageFormat().name());
            }
        }
        // With more than one, which of them the image shows is anyone's guess.
        if (named.size() == 1)
            scratch.addResource(QTextDocument::ImageResource, QUrl(*named.begin()), image);
    }
    return documentModel(scratch);
}

rtf::Document documentFromImage(const QImage& image) {
    QTextDocument scratch;
    const QUrl name(QStringLiteral("dedid-pasted-image:"));
    scratch.addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat f;
    f.setName(name.toString());
    QTextCursor(&scratch).insertImage(f);
    return documentModel(scratch);
}

} // namespace dedid::platform
