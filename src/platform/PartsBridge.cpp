#include "platform/DocumentBridgeInternal.h"

#include "platform/Twips.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <atomic>

// The parts of a document that are not text of its own: pictures and kept groups, each an
// image character, and the font table, colour table and other words kept on the root frame.

namespace dedid::platform::bridge {
namespace {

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

// The fonts of the document's table, one to a line: number, character set, code page, family,
// pitch, \panose, face and \falt, the last three percent-encoded.
QByteArray encodeFonts(const std::vector<rtf::TableFont>& fonts) {
    QByteArray out;
    for (const rtf::TableFont& font : fonts)
        out += QByteArray::number(font.index) + ' ' + QByteArray::number(font.charset) + ' ' +
               QByteArray::number(font.codePage) + ' ' +
               QByteArray::number(static_cast<int>(font.family)) + ' ' +
               QByteArray::number(font.pitch) + ' ' + toBytes(font.panose).toPercentEncoding() +
               ' ' + toBytes(font.face).toPercentEncoding() + ' ' +
               toBytes(font.alternative).toPercentEncoding() + '\n';
    return out;
}

std::vector<rtf::TableFont> decodeFonts(const QByteArray& bytes) {
    std::vector<rtf::TableFont> fonts;
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 8)
            continue;
        const auto text = [&](qsizetype i) {
            return fromBytes(QByteArray::fromPercentEncoding(parts[i]));
        };
        fonts.push_back(
            {parts[0].toInt(), text(6), parts[1].toInt(), parts[2].toInt(),
             static_cast<rtf::FontFamily>(std::clamp(parts[3].toInt(), 0, rtf::kFontFamilies - 1)),
             parts[4].toInt(), text(5), text(7)});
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

} // namespace

QByteArray toBytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string fromBytes(const QByteArray& b) {
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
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
    if (model.defaultFont)
        frame.setProperty(kTableDefaultFont, *model.defaultFont);
    else
        frame.clearProperty(kTableDefaultFont);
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
    if (frame.hasProperty(kTableDefaultFont))
        model.defaultFont = frame.intProperty(kTableDefaultFont);
    model.colors = decodeColors(frame.property(kTableColors).toByteArray());
    model.lists = decodeLists(frame.property(kLists));
    model.codePage = frame.intProperty(kKeptCodePage);
}

} // namespace dedid::platform::bridge
