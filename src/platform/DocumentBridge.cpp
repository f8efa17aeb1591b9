#include "platform/DocumentBridge.h"

#include "platform/Colors.h"
#include "platform/Utf8.h"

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
#include <QUrl>
#include <algorithm>
#include <atomic>

namespace dedid::platform {
namespace {

constexpr double kTwipsPerPixel = 15.0; // 1440 twips and 96 pixels to the inch
constexpr int kSingleLine = 240;        // a line height's multiple of one line, in 240ths

double pixels(int twips) {
    return twips / kTwipsPerPixel;
}

int twips(double pixels) {
    return qRound(pixels * kTwipsPerPixel);
}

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
    model.codePage = frame.intProperty(kKeptCodePage);
}

// The format of a block's paragraph mark, which Qt uses for an empty block's height and for
// typing at its start: that of the paragraph's first text.
QTextCharFormat markFormat(const rtf::Paragraph& p) {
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
    static const rtf::CharFormat unformatted;
    if (p.content.empty())
        return &unformatted;
    const auto* run = std::get_if<rtf::Run>(&p.content.front());
    return p.content.size() == 1 && run ? &run->format : nullptr;
}

// How far a paragraph's first line starts left of the text's edge, in pixels.
double overhang(const rtf::Paragraph& p) {
    return std::max(0.0, -pixels(p.leftIndent + p.firstLineIndent));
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
double insertParagraphs(QTextCursor& cursor, const rtf::Document& model, bool formatFirstBlock) {
    double widest = 0;
    const rtf::Paragraph* joinable = nullptr; // the paragraph the next ones may join
    QString joined;
    const auto flush = [&] {
        if (!joined.isEmpty())
            cursor.insertText(joined, toQt(*singleFormat(*joinable)));
        joined.clear();
    };
    bool first = true;
    rtf::forEachParagraph(model.blocks, [&](const rtf::Paragraph& p) {
        const rtf::CharFormat* format = singleFormat(p);
        // Each section break is a format of its own, made by toQt.
        if (joinable && format && !p.sectionAfter && *format == *singleFormat(*joinable) &&
            sameParagraphFormat(p, *joinable)) {
            joined += QChar::ParagraphSeparator;
            if (!p.content.empty())
                joined += toQString(std::get<rtf::Run>(p.content.front()).text);
            return;
        }
        flush();
        widest = std::max(widest, overhang(p));
        if (!first) {
            cursor.insertBlock(toQt(p), markFormat(p));
        } else if (formatFirstBlock) {
            cursor.setBlockFormat(toQt(p));
            cursor.setBlockCharFormat(markFormat(p));
        }
        insertContent(cursor, p);
        // A first paragraph put into the cursor's block has that block's format, not its own:
        // nothing may join it.
        joinable = format && !p.sectionAfter && (!first || formatFirstBlock) ? &p : nullptr;
        first = false;
    });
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
    const double room = insertParagraphs(cursor, model, true);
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
    const QTextBlock start = cursor.block();
    const double room = insertParagraphs(cursor, model, false);
    keepSectionEnd(start, cursor);
    if (document.rootFrame()->frameFormat().leftMargin() < document.documentMargin() + room)
        makeRoomLeft(document, room);
    cursor.endEditBlock();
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

rtf::Document documentModel(const QTextDocument& source, int from, int to) {
    rtf::Document out;
    getDocumentParts(source.rootFrame()->frameFormat(), out);
    const QFont font = source.defaultFont();
    out.defaults.face = font.family().toStdString();
    if (font.pointSizeF() > 0)
        out.defaults.sizeHalfPoints = qRound(font.pointSizeF() * 2);
    for (QTextBlock block = source.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        rtf::Paragraph p = toModel(block.blockFormat());
        if (!endsSection(block))
            p.sectionAfter.reset();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start >= end)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                // Neighbouring pictures of one format share a fragment, one character each.
                if (const auto kept = keptGroup(format.toImageFormat())) {
                    p.content.insert(p.content.end(), static_cast<std::size_t>(end - start), *kept);
                    continue;
                }
                const std::optional<rtf::Picture> picture = toModel(format.toImageFormat(), source);
                if (picture)
                    p.content.insert(p.content.end(), static_cast<std::size_t>(end - start),
                                     *picture);
                continue;
            }
            // Straight from the fragment's text to UTF-8, without a copy of the part between.
            const QString text = fragment.text();
            const QByteArray utf8 =
                QStringView(text).sliced(start - fragment.position(), end - start).toUtf8();
            rtf::appendText(p, byteView(utf8), toModel(format));
        }
        out.blocks.emplace_back(std::move(p));
    }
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
