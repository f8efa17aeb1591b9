#include "platform/RichEdit.h"

#include "core/paths/paths.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace dedid::platform {

RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void RichEdit::clearText() {
    clear();
    setCurrentCharFormat(QTextCharFormat());
}

bool RichEdit::isModified() const {
    return document()->isModified();
}
void RichEdit::setModified(bool modified) {
    document()->setModified(modified);
}

QColor RichEdit::defaultTextColor() const {
    return palette().color(QPalette::Text);
}

void RichEdit::setDefaultTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

int RichEdit::defaultSize() const {
    return font().pointSize();
}

void RichEdit::setDefaultSize(int points) {
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

QColor RichEdit::backgroundColor() const {
    return palette().color(QPalette::Base);
}

void RichEdit::setBackgroundColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

QTextCharFormat RichEdit::selectionFormat() const {
    QTextCursor c = textCursor();
    if (!c.hasSelection())
        return currentCharFormat();
    // The selection reports the format of its first character.
    QTextCursor first(document());
    first.setPosition(c.selectionStart() + 1);
    return first.charFormat();
}

void RichEdit::mergeSelectionFormat(const QTextCharFormat& format) {
    mergeCurrentCharFormat(format);
}

QString RichEdit::selFaceName() const {
    const QTextCharFormat f = selectionFormat();
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? font().family() : families.front();
}

void RichEdit::setSelFaceName(const QString& face) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{face});
    mergeSelectionFormat(f);
}

int RichEdit::selSize() const {
    const QTextCharFormat f = selectionFormat();
    double pt = f.fontPointSize();
    return pt > 0 ? qRound(pt) : defaultSize();
}

void RichEdit::setSelSize(int points) {
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeSelectionFormat(f);
}

std::uint8_t RichEdit::selStyle() const {
    const QTextCharFormat f = selectionFormat();
    std::uint8_t s = 0;
    if (f.fontWeight() >= QFont::Bold)
        s |= fsBold;
    if (f.fontItalic())
        s |= fsItalic;
    if (f.fontUnderline())
        s |= fsUnderline;
    if (f.fontStrikeOut())
        s |= fsStrikeOut;
    return s;
}

void RichEdit::setSelStyle(std::uint8_t style) {
    QTextCharFormat f;
    f.setFontWeight(style & fsBold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style & fsItalic);
    f.setFontUnderline(style & fsUnderline);
    f.setFontStrikeOut(style & fsStrikeOut);
    mergeSelectionFormat(f);
}

QColor RichEdit::selColor() const {
    const QTextCharFormat f = selectionFormat();
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color()
                                                       : defaultTextColor();
}

void RichEdit::setSelColor(const QColor& color) {
    QTextCharFormat f;
    f.setForeground(color);
    mergeSelectionFormat(f);
}

Pitch RichEdit::selPitch() const {
    const QTextCharFormat f = selectionFormat();
    if (!f.hasProperty(QTextFormat::FontFixedPitch))
        return Pitch::Default;
    return f.fontFixedPitch() ? Pitch::Fixed : Pitch::Variable;
}

void RichEdit::setSelPitch(Pitch pitch) {
    QTextCharFormat f;
    if (pitch == Pitch::Default)
        f.clearProperty(QTextFormat::FontFixedPitch);
    else
        f.setFontFixedPitch(pitch == Pitch::Fixed);
    mergeSelectionFormat(f);
}

bool RichEdit::loadFromFile(const QString& path) {
    const std::string bytes = paths::readFileOrThrow(path.toStdString());
    setPlainText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return true;
}

void RichEdit::saveToFile(const QString& path) {
    paths::writeFileAtomic(path.toStdString(), toPlainText().toStdString());
}

bool RichEdit::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(ke->keyCombination());
        for (const QKeySequence& k : commandShortcuts_) {
            if (k.matches(pressed) == QKeySequence::ExactMatch) {
                // Let the window's command take the key, as its menu item would.
                e->ignore();
                return true;
            }
        }
    }
    return QTextEdit::event(e);
}

void RichEdit::keyPressEvent(QKeyEvent* e) {
    emit keyDown();
    QTextEdit::keyPressEvent(e);
}

void RichEdit::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved();
    QTextEdit::mouseMoveEvent(e);
}

} // namespace dedid::platform
