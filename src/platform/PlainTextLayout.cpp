/*
 * Turns coordinates into text positions and back by line number: a y coordinate divided by the
 * pitch gives a document line, and the line counts stored in the blocks give the block that holds
 * it. A change clears the layouts it touches, and where several blocks are touched it stores
 * estimated counts. Drawing, hit testing and bounding rectangles then lay out the blocks they
 * reach and store the real counts. A corrected count moves each block after it, so the document's
 * size is announced again, and during a paint that announcement is queued.
 */
#include "platform/PlainTextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace dedid::platform {
namespace {

// Wider than any line can be drawn, for a document that does not wrap (Qt clamps it further).
constexpr qreal kUnbounded = 1e7;

// A text with Latin descenders and Japanese, whose height is that of a line of either script:
// a line with Japanese in it stands taller, as its glyphs come from a fallback face.
const QString kPitchSample = QStringLiteral("Mgjあ漢");

} // namespace

PlainTextLayout::PlainTextLayout(QTextDocument* document)
    : QAbstractTextDocumentLayout(document), blockCount_(document->blockCount()) {
    measureFont();
}

void PlainTextLayout::measureFont() {
    QTextDocument* doc = document();
    // The text's one format is that of its first character; an empty text has only the mark's.
    const QTextBlock first = doc->begin();
    const QTextBlock::iterator it = first.begin();
    const QTextCharFormat format = it.atEnd() ? first.charFormat() : it.fragment().charFormat();
    QFont font = format.font().resolve(doc->defaultFont());
    // Measured as the lines are drawn: at the resolution of the view's zoom, when it has one.
    if (QPaintDevice* device = paintDevice())
        font = QFont(font, device);

    // The sample line is given no width, so endLayout is what fills it; its height is read only
    // after that.
    QTextLayout sample(kPitchSample, font);
    sample.beginLayout();
    QTextLine line = sample.createLine();
    line.setLeadingIncluded(true);
    sample.endLayout();
    const QFontMetricsF metrics(font);
    // Rounded up to a whole number, so heights of 17.2 and 16.8 give a pitch of 18. The floor of 1
    // matters because hitTest and draw divide by the pitch.
    pitch_ = std::max<qreal>(1, std::ceil(std::max(line.height(), metrics.lineSpacing())));
    charWidth_ = std::max<qreal>(1, metrics.averageCharWidth());
}

qreal PlainTextLayout::availableWidth() const {
    const QTextDocument* doc = document();
    const qreal page = doc->pageSize().width();
    if (page <= 0 || doc->defaultTextOption().wrapMode() == QTextOption::NoWrap)
        return kUnbounded;
    // The margin is taken off both sides: a page of 600 with a margin of 4 leaves 592. The floor
    // of 1 keeps the division in estimatedLines valid on a very narrow page.
    return std::max<qreal>(1, page - 2 * doc->documentMargin());
}

qreal PlainTextLayout::top(const QTextBlock& block) const {
    return document()->documentMargin() + block.firstLineNumber() * pitch_;
}

int PlainTextLayout::estimatedLines(const QTextBlock& block) const {
    const qreal width = availableWidth();
    if (width >= kUnbounded)
        return 1;
    // The block's length includes its paragraph separator, hence the minus one. 250 characters of
    // width 7 on a width of 592 make 2.96, so 3 lines; an empty block still counts as one.
    const qreal textWidth = (block.length() - 1) * charWidth_;
    return std::max(1, static_cast<int>(std::ceil(textWidth / width)));
}

void PlainTextLayout::ensureLaidOut(const QTextBlock& block) const {
    QTextLayout* layout = block.layout();
    // Lines in the QTextLayout mark a block as laid out. The block's own lineCount cannot serve,
    // since it may hold an estimate.
    if (layout->lineCount() > 0)
        return;
    layout->setTextOption(document()->defaultTextOption());
    const qreal margin = document()->documentMargin();
    const qreal width = availableWidth();
    int lines = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        // The y is relative to the block's top, which already includes the top margin; the x
        // carries the left margin, since draw shifts blocks only downwards.
        line.setPosition(QPointF(margin, lines * pitch_));
        widest_ = std::max(widest_, line.naturalTextWidth());
        ++lines;
    }
    layout->endLayout();
    if (block.lineCount() != lines) {
        // A QTextBlock is a handle, so setting the count through this copy changes the document's
        // own block.
        QTextBlock counted = block;
        counted.setLineCount(lines);
        sizeMayHaveChanged();
    }
}

QTextBlock PlainTextLayout::blockAtLine(int line) const {
    const QTextDocument* doc = document();
    for (;;) {
        QTextBlock block = doc->findBlockByLineNumber(std::max(line, 0));
        if (!block.isValid())
            block = doc->lastBlock();
        ensureLaidOut(block);
        // Laid out, the block may have fewer lines than were guessed: then the line is further on.
        if (block == doc->lastBlock() || line < block.firstLineNumber() + block.lineCount())
            return block;
    }
}

void PlainTextLayout::sizeMayHaveChanged() const {
    auto* self = const_cast<PlainTextLayout*>(this);
    if (!painting_) {
        emit self->documentSizeChanged(documentSize());
        return;
    }
    if (sizeChangePending_)
        return;
    sizeChangePending_ = true;
    // One queued call serves all the counts corrected before it runs. The flag is cleared before
    // the signal, so a change found while the signal is handled can queue another.
    QMetaObject::invokeMethod(
        self,
        [self] {
            self->sizeChangePending_ = false;
            emit self->documentSizeChanged(self->documentSize());
        },
        Qt::QueuedConnection);
}

void PlainTextLayout::documentChanged(int from, int /*charsRemoved*/, int charsAdded) {
    QTextDocument* doc = document();
    bool whole = from == 0 && charsAdded >= doc->characterCount();
    // The font comes from the first character, so only a change at position 0 measures it again. A
    // new pitch or character width makes every line position and estimate stale, and the change is
    // then treated as one of the whole document.
    if (from == 0) {
        const qreal pitch = pitch_;
        const qreal charWidth = charWidth_;
        measureFont();
        whole = whole || pitch != pitch_ || charWidth != charWidth_;
    }
    QTextBlock block = whole ? doc->begin() : doc->findBlock(from);
    QTextBlock last = whole ? doc->lastBlock() : doc->findBlock(from + charsAdded);
    if (!last.isValid())
        last = doc->lastBlock();
    if (whole)
        widest_ = 0;

    // Typing changes one block: laid out again at once, its lines alone are drawn again when
    // their number stays. A removal across line ends leaves one block too, the lines of those
    // removed gone from the document's count, and the size with them.
    const int blocksBefore = std::exchange(blockCount_, doc->blockCount());
    if (block == last) {
        const int before = block.lineCount();
        block.clearLayout();
        ensureLaidOut(block);
        if (block.lineCount() == before && blockCount_ == blocksBefore) {
            emit update(blockBoundingRect(block));
            return;
        }
    } else {
        // These blocks get estimates only, which keeps a large paste or a newly loaded text cheap.
        for (;; block = block.next()) {
            block.clearLayout();
            const int lines = estimatedLines(block);
            if (block.lineCount() != lines)
                block.setLineCount(lines);
            if (block == last)
                break;
        }
        // The loop has moved on to the last block; the repaint must start from the first one
        // changed.
        block = whole ? doc->begin() : doc->findBlock(from);
    }
    emit update(QRectF(0, top(block), kUnbounded, kUnbounded));
    emit documentSizeChanged(documentSize());
}

QSizeF PlainTextLayout::documentSize() const {
    const QTextDocument* doc = document();
    const qreal margin = doc->documentMargin();
    const qreal page = doc->pageSize().width();
    // Without a page width, the width is that of the widest line laid out so far and can grow as
    // more text is seen. The height may include estimated counts.
    return {page > 0 ? page : widest_ + 2 * margin, doc->lineCount() * pitch_ + 2 * margin};
}

QRectF PlainTextLayout::frameBoundingRect(QTextFrame* frame) const {
    if (frame != document()->rootFrame())
        return {};
    return {QPointF(0, 0), documentSize()};
}

QRectF PlainTextLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid())
        return {};
    ensureLaidOut(block);
    return {0, top(block), documentSize().width(), block.lineCount() * pitch_};
}

int PlainTextLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    const QTextDocument* doc = document();
    const int lineNumber =
        static_cast<int>(std::floor((point.y() - doc->documentMargin()) / pitch_));
    if (accuracy == Qt::ExactHit && (lineNumber < 0 || lineNumber >= doc->lineCount()))
        return -1;
    const QTextBlock block = blockAtLine(lineNumber);
    const QTextLayout* layout = block.layout();
    // A fuzzy hit below the text falls on the last line of the last block.
    const int index = std::clamp(lineNumber - block.firstLineNumber(), 0, layout->lineCount() - 1);
    const QTextLine line = layout->lineAt(index);
    if (lineNumber < 0)
        return block.position();
    if (accuracy == Qt::ExactHit &&
        (point.x() < line.x() || point.x() > line.x() + line.naturalTextWidth()))
        return -1;
    return block.position() + line.xToCursor(point.x());
}

void PlainTextLayout::draw(QPainter* painter, const PaintContext& context) {
    const QTextDocument* doc = document();
    painting_ = true;
    painter->save();
    painter->setPen(context.palette.color(QPalette::Text));
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF({0, 0}, documentSize());
    QTextBlock block =
        blockAtLine(static_cast<int>(std::floor((clip.top() - doc->documentMargin()) / pitch_)));
    // The running y stays in step with top() because each block is laid out before its count is
    // added.
    for (qreal y = top(block); block.isValid() && y <= clip.bottom(); block = block.next()) {
        ensureLaidOut(block);
        QTextLayout* layout = block.layout();
        const int position = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& s : context.selections) {
            const int start = s.cursor.selectionStart() - position;
            const int end = s.cursor.selectionEnd() - position;
            if (start < length && end > 0 && end > start) {
                selections.append({start, end - start, s.format});
            } else if (!s.cursor.hasSelection() &&
                       s.format.hasProperty(QTextFormat::FullWidthSelection) &&
                       block.contains(s.cursor.position())) {
                // A whole-line highlight names its line by a position alone.
                const QTextLine line = layout->lineForTextPosition(s.cursor.position() - position);
                selections.append({line.textStart(), line.textLength(), s.format});
            }
        }
        const QPointF offset(0, y);
        layout->draw(painter, offset, selections, clip);
        int cursor = context.cursorPosition;
        // A cursor below -1 encodes a place within the preedit text: -2 is its start and -5 is
        // three characters in.
        if (cursor < -1 && !layout->preeditAreaText().isEmpty())
            cursor = layout->preeditAreaPosition() - (cursor + 2) + position;
        // The length includes the separator, so a cursor at the end of a paragraph is drawn here
        // and not in the next block.
        if (cursor >= position && cursor < position + length)
            layout->drawCursor(painter, offset, cursor - position, cursorWidth_);
        y += block.lineCount() * pitch_;
    }
    painter->restore();
    painting_ = false;
}

} // namespace dedid::platform
