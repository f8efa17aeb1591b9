#include "platform/DocumentBridgeInternal.h"

#include "platform/Colors.h"
#include "platform/Twips.h"

#include <QBrush>
#include <QStringDecoder>
#include <QTextFormat>

// Character and paragraph formats between the model and Qt.

namespace dedid::platform::bridge {
namespace {

constexpr int kSingleLine = 240; // a line height's multiple of one line, in 240ths

std::optional<rtf::Rgb> brushColor(const QTextFormat& format, int property) {
    if (!format.hasProperty(property))
        return std::nullopt;
    const QBrush brush = format.brushProperty(property);
    if (brush.style() == Qt::NoBrush)
        return std::nullopt;
    return rgbFromColor(brush.color());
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

} // namespace

// QString::fromUtf8 drops a byte-order mark at the start, which inside a document is a character
// of the text (U+FEFF).
QString toQString(const std::string& utf8) {
    if (!utf8.starts_with("\xEF\xBB\xBF"))
        return QString::fromStdString(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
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
    if (!f.revision.empty())
        q.setProperty(kRevision, toQString(f.revision));
    if (!f.eastAsianFace.empty())
        q.setProperty(kEastAsianFace, toQString(f.eastAsianFace));
    if (!f.latinFace.empty())
        q.setProperty(kLatinFace, toQString(f.latinFace));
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
    f.revision = q.stringProperty(kRevision).toStdString();
    f.eastAsianFace = q.stringProperty(kEastAsianFace).toStdString();
    f.latinFace = q.stringProperty(kLatinFace).toStdString();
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

} // namespace dedid::platform::bridge
