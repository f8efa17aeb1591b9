#include "platform/Glyphs.h"

#include <QFont>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace dedid::platform {
namespace {

class LetterEngine final : public QIconEngine {
public:
    LetterEngine(QString letter, GlyphStyle style)
        : letter_(std::move(letter)), style_(std::move(style)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QPalette palette = QGuiApplication::palette();
        const QColor ink = palette.color(
            mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText);
        QRect letterRect = rect;
        if (style_.bar.isValid()) {
            const int barHeight = std::max(2, rect.height() / 6);
            const QRect bar(rect.left() + rect.width() / 6, rect.bottom() + 1 - barHeight,
                            rect.width() * 2 / 3, barHeight);
            painter->fillRect(bar, style_.bar);
            letterRect.setBottom(bar.top() - 1);
        }
        QFont font(QStringLiteral("Liberation Serif"));
        font.setStyleHint(QFont::Serif);
        font.setPixelSize(std::max(1, letterRect.height() * 4 / 5));
        font.setBold(style_.bold);
        font.setItalic(style_.italic);
        font.setUnderline(style_.underline);
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setFont(font);
        painter->setPen(ink);
        painter->drawText(letterRect, Qt::AlignCenter, letter_);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1);
    }

    // `size` counts device pixels; the glyph is drawn at the size it stands for.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap pixmap(size);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), (QSizeF(size) / scale).toSize()), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new LetterEngine(letter_, style_); }

private:
    QString letter_;
    GlyphStyle style_;
};

} // namespace

QIcon letterGlyph(const QString& letter, const GlyphStyle& style) {
    return QIcon(new LetterEngine(letter, style));
}

} // namespace dedid::platform
