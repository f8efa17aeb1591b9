#pragma once
// The layout of a document shown as plain text: one character format for all of it, so every
// line stands one pitch high, and a paragraph is laid out only when it is drawn, hit, or its
// place is asked for. Where a paragraph is is then known without laying out those before it:
// each keeps its line count in the document (an estimate until it is laid out), and the
// document sums them. Qt's own layout lays out every paragraph before the last one can be
// shown, which takes seconds on a text file of some megabytes.

#include <QAbstractTextDocumentLayout>

namespace dedid::platform {

class PlainTextLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
    // Set by the editor's text control by this name.
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)
public:
    explicit PlainTextLayout(QTextDocument* document);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    int cursorWidth() const { return cursorWidth_; }
    void setCursorWidth(int width) { cursorWidth_ = width; }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    qreal availableWidth() const;
    qreal top(const QTextBlock& block) const;
    int estimatedLines(const QTextBlock& block) const;
    // Lays the block out unless it is; its line count is then the real one.
    void ensureLaidOut(const QTextBlock& block) const;
    // The block that holds the given line of the document, laid out; the last one past the end.
    QTextBlock blockAtLine(int line) const;
    void measureFont();
    // Qt asks for the size again when told: later, never from inside a paint.
    void sizeMayHaveChanged() const;

    qreal pitch_ = 1;
    qreal charWidth_ = 1;
    int cursorWidth_ = 1;
    mutable qreal widest_ = 0; // the widest line laid out, for a document without wrapping
    int blockCount_;           // as of the last change told
    bool painting_ = false;
    mutable bool sizeChangePending_ = false;
};

} // namespace dedid::platform
