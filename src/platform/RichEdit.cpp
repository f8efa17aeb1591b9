#include "platform/RichEdit.h"

#include "core/files/files.h"
#include "core/rtf/load.h"
#include "core/rtf/writer.h"
#include "platform/Aside.h"
#include "platform/Colors.h"
#include "platform/DocumentBridge.h"
#include "platform/FileErrors.h"
#include "platform/PlainTextLayout.h"
#include "platform/TableBridge.h"
#include "platform/Utf8.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace dedid::platform {
namespace {

// Runs `take` on each piece of the text in turn, until it returns false, so that a large text is
// converted in pieces that stay in the processor's cache. A piece never ends inside a surrogate
// pair, so that each converts on its own.
template <class Take> void forEachPiece(QStringView text, Take take) {
    constexpr qsizetype kPiece = qsizetype{1} << 15;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = std::min(kPiece, text.size() - at);
        if (at + length < text.size() && text[at + length - 1].isHighSurrogate())
            --length;
        if (!take(text.sliced(at, length)))
            return;
        at += length;
    }
}

// The same as UTF-8, for a text file's save, appended to `out`: converted straight into it, the
// separators replaced in the UTF-8, which costs far less than replacing them in a copy of the
// QString and converting that.
void appendUtf8WithLineFeeds(std::string& out, QStringView piece) {
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const std::size_t size = out.size();
    out.resize(size + static_cast<std::size_t>(encoder.requiredSpace(piece.size())));
    char* const begin = out.data() + size;
    const char* const end = encoder.appendToBuffer(begin, piece);
    // U+2028 and U+2029 are E2 80 A8 and E2 80 A9; the other characters stay.
    char* kept = begin;
    for (const char* from = begin; from != end;) {
        const auto* lead = static_cast<const char*>(
            std::memchr(from, '\xE2', static_cast<std::size_t>(end - from)));
        const bool separator = lead && end - lead >= 3 && lead[1] == '\x80' &&
                               (lead[2] == '\xA8' || lead[2] == '\xA9');
        const char* const upTo = !lead ? end : separator ? lead : lead + 1;
        if (kept != from)
            std::memmove(kept, from, static_cast<std::size_t>(upTo - from));
        kept += upTo - from;
        from = upTo;
        if (separator) {
            *kept++ = '\n';
            from += 3;
        }
    }
    out.resize(static_cast<std::size_t>(kept - out.data()));
}

std::string utf8WithLineFeeds(QStringView text) {
    std::string out;
    // Room for the longest UTF-8 there can be: no piece then moves the text to a larger block,
    // and the room never used is never given memory.
    out.reserve(3 * static_cast<std::size_t>(text.size()));
    forEachPiece(text, [&](QStringView piece) {
        appendUtf8WithLineFeeds(out, piece);
        return true;
    });
    return out;
}

// A save of plain text (UTF-8 with LF line ends) in the form of `format`.
RichEdit::Written writeEncoded(const std::string& path, std::string utf8,
                               const text::TextFormat& format) {
    RichEdit::Written written;
    text::EncodedText encoded = text::encodeText(std::move(utf8), format);
    written.textFormat = encoded.format;
    written.fellBackToUtf8 = encoded.fellBackToUtf8;
    written.status = files::writeFileAtomic(path, encoded.bytes, files::Links::AsKernelWould);
    return written;
}

// The same from Qt's text. In a form that allows it the text is made into its bytes a piece at a
// time while it is written: a file of many megabytes is then neither copied whole once more nor
// read again to be checked.
RichEdit::Written writeText(const std::string& path, QStringView text,
                            const text::TextFormat& format) {
    RichEdit::Written written;
    // Both looked for in a piece while it is in the cache: the text is read from memory once.
    bool holdsNulOrEscape = false;
    forEachPiece(text, [&](QStringView piece) {
        holdsNulOrEscape = piece.contains(QChar(u'\0')) || piece.contains(QChar(u'\x1B'));
        return !holdsNulOrEscape;
    });
    if (text::encodesInPieces(format, holdsNulOrEscape)) {
        written.textFormat = format;
        written.status = files::writeFileAtomic(
            path,
            [&](const files::Put& put) {
                if (!put(text::encodedOpening(format)))
                    return;
                std::string utf8;
                std::string bytes;
                forEachPiece(text, [&](QStringView piece) {
                    utf8.clear();
                    appendUtf8WithLineFeeds(utf8, piece);
                    bytes.clear();
                    text::appendEncodedPiece(bytes, utf8, format.lineEnd);
                    return put(bytes);
                });
            },
            files::Links::AsKernelWould);
        return written;
    }
    return writeEncoded(path, utf8WithLineFeeds(text), format);
}

// A slice of the layout lasts about this long, and lays out at least the shortest's characters.
constexpr qint64 kSliceMs = 50;
constexpr int kShortestSlice = 2000;
constexpr int kLongestSlice = 1 << 24;
// The first slice of a file's content: a screen and more of it, and put in within milliseconds.
constexpr qsizetype kFirstFill = 1 << 16;
// How often the size of a text going in is told while it goes in.
constexpr qint64 kSizeNewsMs = 250;
// How far a slice looks for the line end that it stops at.
constexpr qsizetype kLongestLine = 1 << 16;

// Where a slice of `text` that should end at `to` ends: after the first line end from there,
// else (a line longer than a slice looks) at `to`, never inside a surrogate pair.
qsizetype sliceEnd(QStringView text, qsizetype to) {
    if (to >= text.size())
        return text.size();
    const qsizetype lineEnd =
        text.first(std::min(text.size(), to + kLongestLine)).indexOf(QChar::ParagraphSeparator, to);
    if (lineEnd >= 0)
        return lineEnd + 1;
    return to > 0 && text[to - 1].isHighSurrogate() ? to + 1 : to;
}

// The next slice's length from how long the last one took, for slices of about `sliceMs`.
template <class Length>
Length nextSliceLength(Length length, qint64 ms, qint64 sliceMs = kSliceMs,
                       Length shortest = kShortestSlice) {
    if (ms < sliceMs / 2)
        return std::min<Length>(kLongestSlice, 2 * length);
    if (ms > sliceMs)
        return std::max<Length>(shortest, length / 2);
    return length;
}
// A slice of an edit made in slices lasts about this long: undoing it takes Qt two or three
// times as long as making it did.
constexpr qint64 kEditSliceMs = 12;
// A selection longer than this is removed in slices, the first slice this long; Qt's own
// handling of the key then gets a part of it about this long.
constexpr int kLongestRemovedAtOnce = 1 << 17;
constexpr int kFirstRemoved = 1 << 16;
constexpr int kRemovedByQt = 1 << 12;
// The characters of a text whose format the first slice changes, a few milliseconds' worth.
constexpr int kFirstFormatted = 1 << 15;
// Longer changes, some tens of milliseconds of formatted text to lay out, are laid out in slices
// when changeLaidOutLater makes them.
constexpr int kLongestChangeLaidOutAtOnce = 100000;

// Whether Qt's editor answers the key by removing the selection, or by putting what it types in
// its place. Text typed with Control is left out, as Qt leaves some of it.
bool replacesSelection(const QKeyEvent& e) {
    for (const QKeySequence::StandardKey removes :
         {QKeySequence::Delete, QKeySequence::Backspace, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfWord, QKeySequence::InsertParagraphSeparator,
          QKeySequence::InsertLineSeparator})
        if (e.matches(removes))
            return true;
    if (e.key() == Qt::Key_Backspace && !(e.modifiers() & ~Qt::ShiftModifier))
        return true;
    const QString text = e.text();
    return !text.isEmpty() && !(e.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
           std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.isPrint() || c.isSurrogate(); });
}

// A modifier key pressed on its own, as on the way to a shortcut.
bool modifierAlone(const QKeyEvent& e) {
    const int key = e.key();
    return (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_AltGr ||
           key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_Hyper_L ||
           key == Qt::Key_Hyper_R;
}

// The first block that Qt has not laid out yet; none once it has laid out all. Qt lays out from
// the start down, so the blocks it has laid out are the first ones.
QTextBlock firstNotLaidOut(const QTextDocument& document) {
    if (document.lastBlock().layout()->lineCount() > 0)
        return {};
    int low = 0;
    int high = document.blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (document.findBlockByNumber(middle).layout()->lineCount() > 0)
            low = middle + 1;
        else
            high = middle;
    }
    return document.findBlockByNumber(low);
}

QTextCharFormat styleFormat(std::uint8_t style) {
    QTextCharFormat f;
    f.setFontWeight(style & fsBold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style & fsItalic);
    f.setFontUnderline(style & fsUnderline);
    f.setFontStrikeOut(style & fsStrikeOut);
    return f;
}

QTextCharFormat pitchFormat(Pitch pitch) {
    QTextCharFormat f;
    if (pitch == Pitch::Default)
        f.clearProperty(QTextFormat::FontFixedPitch);
    else
        f.setFontFixedPitch(pitch == Pitch::Fixed);
    return f;
}

// The outermost frame within the document's own at `position` (a table), if any.
const QTextFrame* outermostFrame(QTextDocument& document, int position) {
    QTextCursor at(&document);
    at.setPosition(position);
    const QTextFrame* outermost = nullptr;
    for (const QTextFrame* f = at.currentFrame(); f && f != document.rootFrame();
         f = f->parentFrame())
        outermost = f;
    return outermost;
}

} // namespace

RichEdit::RichEdit(QWidget* parent)
    : QTextEdit(parent), layoutSlices_(new QTimer(this)), sliceLength_(kShortestSlice) {
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // Qt's editor lays its scroll bars out again before it scrolls to a caret past their
    // maximum: with lines wrapped at the edge that is any caret right of the first column, and
    // near the end of a document every caret. Laying them out raises them, which repaints both
    // bars and the frame at every key, ten times what drawing the character costs. This editor
    // lays them out only for a caret past all they scroll, as when the document has outgrown
    // the range they know. Qt's text control asks for the scrolling by this signal.
    for (QObject* child : children()) {
        if (child->inherits("QWidgetTextControl") &&
            disconnect(child, SIGNAL(visibilityRequest(QRectF)), this,
                       SLOT(_q_ensureVisible(QRectF))))
            connect(child, SIGNAL(visibilityRequest(QRectF)), this, SLOT(scrollToShow(QRectF)));
        // Its timers make the caret blink, each blink laying out all up to the caret.
        if (child->inherits("QWidgetTextControl"))
            child->installEventFilter(this);
    }
    // In an empty table cell Qt would type in the cell's own format, shading and all.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (const std::optional<QTextCharFormat> format = cellTypingFormat(textCursor()))
            setCurrentCharFormat(*format);
    });
    // An edit made after an undo drops what was undone from Qt's history, and the groups in it.
    connect(document(), &QTextDocument::redoAvailable, this, [this](bool available) {
        if (!available && !undoingHere_)
            std::erase_if(undoGroups_, [this](const UndoGroup& g) { return g.to > undoneTo_; });
    });
    // At the screen's resolution the layout needs no paint device, as after a zoom back to 100%:
    // Qt's editor gives it its viewport, whose resolution Qt's layout asks for again for every
    // piece of text it shapes, a tenth of what the text's fonts cost it.
    document()->documentLayout()->setPaintDevice(nullptr);
    layoutSlices_->setInterval(0);
    connect(layoutSlices_, &QTimer::timeout, this, &RichEdit::layOutSlice);
    // The caret put elsewhere meanwhile, by a click, a command or a load, is where it goes.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        endPending_.reset();
        viewPending_.reset();
    });
    // Told of a change before it lays it out, Qt's layout lays out nothing while the document
    // has no page size, and when it has one again starts over from the top, a step at a time.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int, int added) {
        if (layingOutLater_ && !laidOutLaterSize_ && added > kLongestChangeLaidOutAtOnce) {
            laidOutLaterSize_ = document()->pageSize();
            document()->setPageSize(QSizeF(0, 0));
        }
    });
    watchLayout();
}

void RichEdit::changeLaidOutLater(const std::function<void()>& change, bool showCaret) {
    changeLaidOutLater(change, showCaret, false);
}

void RichEdit::changeLaidOutLater(const std::function<void()>& change, bool showCaret,
                                  bool holdFromStart) {
    if (showsPlainText_ || layingOutLater_) {
        change();
        return;
    }
    const QTextCursor top = cursorForPosition(QPoint(0, 0));
    const int offset = -cursorRect(top).top();
    {
        struct Scope {
            bool& on;
            explicit Scope(bool& flag) : on(flag) { on = true; }
            ~Scope() { on = false; }
        } scope(layingOutLater_);
        // An edit in slices changes the document between them, each slice where Qt would have
        // laid out all before it first, were its layout not held from the start.
        if (holdFromStart) {
            laidOutLaterSize_ = document()->pageSize();
            document()->setPageSize(QSizeF(0, 0));
        }
        // Whatever happens, the document gets its page size back.
        const auto restore = qScopeGuard([this] {
            if (laidOutLaterSize_)
                document()->setPageSize(*std::exchange(laidOutLaterSize_, std::nullopt));
        });
        change();
        if (!laidOutLaterSize_)
            return;
    }
    viewPending_ = PendingView{top, offset, showCaret};
    layoutSlices_->start();
}

bool RichEdit::eventFilter(QObject* watched, QEvent* e) {
    // While the layout has yet to reach the caret, as after a change laid out later, the caret
    // rests rather than have the whole layout done at once; while the layout is held (see
    // changeLaidOutLater), rather than be laid out at no width at all.
    if (e->type() == QEvent::Timer && !showsPlainText_ &&
        (laidOutLaterSize_ ||
         (layoutSlices_->isActive() && textCursor().block().layout()->lineCount() == 0)))
        return true;
    return QTextEdit::eventFilter(watched, e);
}

void RichEdit::editInSlices(const std::function<bool(qsizetype)>& slice, qsizetype length) {
    runSlices({slice, length});
}

void RichEdit::runSlices(SlicedEdit edit) {
    if (inSlice_) {
        // Asked for by the edit of a slice itself: made at once, within that slice's step.
        while (edit.slice(edit.length)) {
        }
        if (edit.last)
            edit.last();
        return;
    }
    // One edit at a time, on the whole text.
    finishFill();
    edit.undoFrom = document()->availableUndoSteps();
    sliced_ = std::move(edit);
    // What the slices leave undone when one throws stays as it is, in Qt's steps.
    const auto abandon = qScopeGuard([this] { sliced_.reset(); });
    // Qt's layout, were it still under way while a rich document's is held, would lay the rest
    // out at once at the next paint or tick of its own timer: the slices are then made at once.
    const bool between = showsPlainText_ || !firstNotLaidOut(*document()).isValid();
    const auto slices = [this, between] {
        while (sliced_) {
            runSlice();
            if (sliced_ && between)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    // A rich document is laid out once the edit is done, from the top down in slices.
    if (showsPlainText_)
        slices();
    else
        changeLaidOutLater(slices, sliced_->showCaret, true);
}

void RichEdit::runSlice() {
    QElapsedTimer clock;
    clock.start();
    bool more;
    {
        const QScopedValueRollback inSlice(inSlice_, true);
        // A copy, which outlives the edit when a document being left ends it meanwhile.
        const std::function<bool(qsizetype)> slice = sliced_->slice;
        more = slice(sliced_->length);
    }
    // Ended meanwhile, for a document being left.
    if (!sliced_)
        return;
    sliced_->length = nextSliceLength<qsizetype>(sliced_->length, clock.elapsed(), kEditSliceMs, 1);
    if (more)
        return;
    const SlicedEdit done = *std::exchange(sliced_, std::nullopt);
    if (done.last)
        done.last();
    const int to = document()->availableUndoSteps();
    if (done.oneStep && to > done.undoFrom)
        undoGroups_.push_back({done.undoFrom, to, done.formattedTo});
}

void RichEdit::finishSlicedEdit() {
    // From inside a slice the edit cannot be finished; the slice's own edit goes on.
    while (sliced_ && !inSlice_)
        runSlice();
}

void RichEdit::undo() {
    undoOrRedo(true);
}

void RichEdit::redo() {
    undoOrRedo(false);
}

void RichEdit::undoOrRedo(bool undo) {
    finishSlicedEdit();
    QTextDocument* doc = document();
    const int at = doc->availableUndoSteps();
    const auto group =
        std::find_if(undoGroups_.begin(), undoGroups_.end(), [&](const UndoGroup& g) {
            return undo ? g.to == at : g.from == at && doc->isRedoAvailable();
        });
    const QScopedValueRollback here(undoingHere_, true);
    if (group == undoGroups_.end()) {
        // Not by Qt's editor, which first repaints the selection as it stands, laying out all up
        // to the caret before the change: after a large change laid out later, as the undo of
        // ctrl+a and a letter, all of a long document at once on the way to one letter.
        changeLaidOutLater(
            [&] {
                QTextCursor caret = textCursor();
                undo ? doc->undo(&caret) : doc->redo(&caret);
                setTextCursor(caret);
            },
            true);
    } else {
        // Qt's own undo of each step puts the caret where it would after an undo of the whole,
        // but for a change of format: Qt's undo of one puts the caret at the end of the first
        // run of text it changed that was all of one format before, and such a run can go on
        // past the end of the first slice, into the next and further.
        const int to = undo ? group->from : group->to;
        auto caret = std::make_shared<QTextCursor>(textCursor());
        auto reached = std::make_shared<std::vector<int>>();
        runSlices({[this, undo, to, caret, reached](qsizetype) {
                       const int before = document()->availableUndoSteps();
                       if (undo)
                           document()->undo(caret.get());
                       else
                           document()->redo(caret.get());
                       reached->push_back(caret->position());
                       const int after = document()->availableUndoSteps();
                       return after != before && after != to;
                   },
                   1,
                   [this, undo, caret, reached, ends = group->formattedTo] {
                       // The slices' steps were undone from the last.
                       if (undo && ends && ends->size() == reached->size()) {
                           std::size_t run = 0;
                           while (run + 1 < ends->size() &&
                                  (*reached)[reached->size() - 1 - run] == (*ends)[run])
                               ++run;
                           caret->setPosition((*reached)[reached->size() - 1 - run]);
                       }
                       setTextCursor(*caret);
                   },
                   false, true});
    }
    undoneTo_ = doc->availableUndoSteps();
}

bool RichEdit::hasLongSelection() const {
    const QTextCursor selection = textCursor();
    return !isReadOnly() &&
           selection.selectionEnd() - selection.selectionStart() > kLongestRemovedAtOnce;
}

void RichEdit::replaceSelection(const std::function<void()>& last) {
    if (!hasLongSelection()) {
        last();
        return;
    }
    finishFill();
    const QTextCursor selection = textCursor();
    const int start = selection.selectionStart();
    const bool forward = selection.position() > selection.anchor();
    // The part left to Qt ends at a line end, else never inside a surrogate pair, and after a
    // table that it would end in.
    const QTextBlock kept = document()->findBlock(start + kRemovedByQt);
    int keep = kept.position() > start ? kept.position() : start + kRemovedByQt;
    if (document()->characterAt(keep).isLowSurrogate())
        ++keep;
    if (const QTextFrame* table = outermostFrame(*document(), keep))
        keep = table->lastPosition() + 1;
    // Qt makes a selection that starts or ends in a table one of cells; a part of it would not be
    // removed as the whole is.
    if (outermostFrame(*document(), start) ||
        outermostFrame(*document(), selection.selectionEnd()) || keep >= selection.selectionEnd()) {
        last();
        return;
    }
    // No long selection meanwhile, which Qt would copy for the primary selection at every slice;
    // the caret waits where what replaces it goes.
    QTextCursor caret(document());
    caret.setPosition(start);
    setTextCursor(caret);
    auto end = std::make_shared<int>(selection.selectionEnd());
    runSlices({[this, keep, end](qsizetype length) {
                   int from = static_cast<int>(std::max<qsizetype>(keep, *end - length));
                   const QTextBlock block = document()->findBlock(from);
                   if (block.position() > keep)
                       from = block.position();
                   else if (from > keep && document()->characterAt(from).isLowSurrogate())
                       --from;
                   // A table goes whole, with the paragraph before it.
                   while (const QTextFrame* table = outermostFrame(*document(), from)) {
                       const int before =
                           document()->findBlock(table->firstPosition() - 1).position();
                       from = before < from ? std::max(keep, before) : keep;
                   }
                   QTextCursor part(document());
                   part.setPosition(from);
                   part.setPosition(*end, QTextCursor::KeepAnchor);
                   part.removeSelectedText();
                   *end = from;
                   return from > keep;
               },
               kFirstRemoved,
               [this, start, keep, forward, last] {
                   QTextCursor rest(document());
                   rest.setPosition(forward ? start : keep);
                   rest.setPosition(forward ? keep : start, QTextCursor::KeepAnchor);
                   setTextCursor(rest);
                   last();
               }});
}

void RichEdit::cut() {
    if (!hasLongSelection()) {
        QTextEdit::cut();
        return;
    }
    copy();
    replaceSelection([this] {
        QTextCursor c = textCursor();
        c.removeSelectedText();
        setTextCursor(c);
    });
}

void RichEdit::paste() {
    // A document shown as plain text takes the text of what is pasted; with none, Qt's paste
    // does nothing, and the selection stays whole.
    const QMimeData* source = QGuiApplication::clipboard()->mimeData();
    if (source == nullptr || !source->hasText() || !state_.plainTextMode) {
        QTextEdit::paste();
        return;
    }
    replaceSelection([this] { QTextEdit::paste(); });
}

void RichEdit::showPendingView() {
    const PendingView view = *std::exchange(viewPending_, std::nullopt);
    // The scroll bars may not know yet how far the layout has got.
    QMetaObject::invokeMethod(this, "_q_adjustScrollbars");
    QScrollBar* down = verticalScrollBar();
    down->setValue(down->value() + cursorRect(view.top).top() + view.offset);
    if (view.showCaret)
        ensureCursorVisible();
}

void RichEdit::watchLayout() {
    // Qt tells of the size of what it has laid out as it goes, and of every change after.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] {
                if (!showsPlainText_)
                    layoutSlices_->start();
            });
}

void RichEdit::layOutSlice() {
    // A slice while the layout is held would lay out at no width at all; the layout starts over
    // once the page size is back.
    if (laidOutLaterSize_) {
        layoutSlices_->stop();
        return;
    }
    if (isFilling()) {
        QElapsedTimer clock;
        clock.start();
        fillSlice(fillLength_);
        fillLength_ = nextSliceLength(fillLength_, clock.elapsed());
        if (isFilling())
            return;
    }
    const QTextBlock next = showsPlainText_ ? QTextBlock() : firstNotLaidOut(*document());
    if (next.isValid()) {
        QElapsedTimer clock;
        clock.start();
        {
            // Qt's steps start small after a change and double from there: told of a change of
            // nothing, its next step is a small one again, and so is each slice asked for below.
            // Unheard, as nothing shown changes: it would have the whole view drawn again.
            const QSignalBlocker quiet(document()->documentLayout());
            document()->markContentsDirty(0, 0);
        }
        const QTextBlock to = document()->findBlock(next.position() + sliceLength_);
        document()->documentLayout()->blockBoundingRect(to.isValid() ? to
                                                                     : document()->lastBlock());
        sliceLength_ = nextSliceLength(sliceLength_, clock.elapsed());
        // A layout that got no further has nothing it will lay out, as in an editor not shown.
        const QTextBlock after = firstNotLaidOut(*document());
        if (after != next) {
            if (viewPending_ && after.isValid() &&
                after.position() > (viewPending_->showCaret ? std::max(viewPending_->top.position(),
                                                                       textCursor().position())
                                                            : viewPending_->top.position()))
                showPendingView();
            return;
        }
    }
    layoutSlices_->stop();
    sliceLength_ = kShortestSlice;
    // Told of a change of nothing at the start once its steps are past it, Qt drops the first
    // block's lines and does not lay it out again; told of a change of that block, it does, and
    // draws it. Told so before now, it would start its steps over from there. The text further
    // down moves down by that block, and the view stays on the text it shows.
    if (!showsPlainText_ && document()->firstBlock().layout()->lineCount() == 0) {
        const QTextCursor top = cursorForPosition(QPoint(0, 0));
        if (!viewPending_ && verticalScrollBar()->value() > 0)
            viewPending_ = PendingView{top, -cursorRect(top).top(), false};
        document()->markContentsDirty(0, 1);
    }
    if (viewPending_)
        showPendingView();
    if (endPending_)
        moveToPendingEnd();
}

void RichEdit::moveToPendingEnd() {
    const QTextCursor::MoveMode mode = *endPending_;
    finishFill();
    endPending_.reset();
    moveCursor(QTextCursor::End, mode);
}

void RichEdit::fillSlice(qsizetype length) {
    // Text put in with undo off marks the document modified; what the user did not change stays
    // unmodified.
    const bool modified = document()->isModified();
    // A caret at the end of the text in so far would be pushed along by the rest: it stays
    // before it, where the user put it.
    const int oldEnd = document()->characterCount() - 1;
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    // Told of the new size at every slice, Qt's editor lays its scroll bars out again and draws
    // them and the frame, and on X waits for the server to show them: that doubled the time the
    // text takes to go in. The layout is told nothing meanwhile; the editor draws the end again
    // when it is in view, and tells of the size a few times a second.
    const bool endInView = layout->blockBoundingRect(document()->lastBlock()).top() <
                           verticalScrollBar()->value() + viewport()->height();
    bool done;
    {
        const QSignalBlocker blocker(layout);
        if (modelFill_) {
            done = modelFill_->putIn(static_cast<std::size_t>(length));
        } else {
            const qsizetype end =
                sliceEnd(fillText_,
                         length < fillText_.size() - filled_ ? filled_ + length : fillText_.size());
            QTextCursor at(document());
            at.movePosition(QTextCursor::End);
            // In the character format of the text before it, the one format of a text file's
            // text.
            at.insertText(fillText_.sliced(filled_, end - filled_));
            filled_ = end;
            done = filled_ == fillText_.size();
        }
    }
    if (endInView)
        viewport()->update();
    if (done || !sizeTold_.isValid() || sizeTold_.elapsed() >= kSizeNewsMs) {
        sizeTold_.start();
        emit layout->documentSizeChanged(layout->documentSize());
    }
    if (!modified)
        document()->setModified(false);
    if (anchor == oldEnd || position == oldEnd) {
        QTextCursor kept(document());
        kept.setPosition(anchor);
        kept.setPosition(position, QTextCursor::KeepAnchor);
        const std::optional<QTextCursor::MoveMode> pending = endPending_;
        setTextCursor(kept);
        endPending_ = pending;
    }
    if (done)
        endFill();
}

void RichEdit::finishFill() {
    if (isFilling())
        fillSlice(std::numeric_limits<qsizetype>::max());
    finishSlicedEdit();
}

void RichEdit::forgetUndoGroups() {
    undoGroups_.clear();
    undoneTo_ = 0;
}

void RichEdit::endFill() {
    sliced_.reset();
    if (!isFilling())
        return;
    fillText_ = {};
    filled_ = 0;
    modelFill_.reset();
    document()->setUndoRedoEnabled(true);
}

void RichEdit::scrollToShow(const QRectF& area) {
    const QRect rect = area.toRect();
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    const int width = viewport()->width();
    const int height = viewport()->height();
    if ((down->isVisible() && rect.bottom() > down->maximum() + height) ||
        (across->isVisible() && rect.right() > across->maximum() + width))
        QMetaObject::invokeMethod(this, "_q_adjustScrollbars");
    const int left = isRightToLeft() ? across->maximum() - across->value() : across->value();
    const auto scrollAcrossTo = [&](int x) {
        across->setValue(isRightToLeft() ? across->maximum() - x : x);
    };
    if (rect.x() < left)
        scrollAcrossTo(rect.x());
    else if (rect.x() + rect.width() > left + width)
        scrollAcrossTo(rect.x() + rect.width() - width);
    if (rect.y() < down->value())
        down->setValue(rect.y());
    else if (rect.y() + rect.height() > down->value() + height)
        down->setValue(rect.y() + rect.height() - height);
}

void RichEdit::clearText() {
    endFill();
    clear();
    forgetUndoGroups();
    showAsPlainText(false);
    setCurrentCharFormat(QTextCharFormat());
    state_.textFormat = {};
}

void RichEdit::showAsPlainText(bool on) {
    if (on == showsPlainText_)
        return;
    showsPlainText_ = on;
    setAcceptRichText(!on);
    if (on) {
        document()->setDocumentLayout(new PlainTextLayout(document()));
    } else {
        {
            // Qt makes its own layout when the document is next asked for one. Unheard, the
            // removal does not make the text control ask while the document has none, which
            // would tell it of the new layout twice.
            const QSignalBlocker quiet(document());
            document()->setDocumentLayout(nullptr);
        }
        document()->documentLayout();
    }
    watchLayout();
    // A new layout starts at the screen's resolution.
    if (zoom_ != 100)
        applyZoom();
}

bool RichEdit::isModified() const {
    return document()->isModified();
}
void RichEdit::setModified(bool modified) {
    document()->setModified(modified);
    if (!modified)
        emit markedUnmodified();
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
    finishFill();
    // With the plain-text mode off, a text file's text is formatted as rich text is.
    if (!state_.plainTextMode)
        showAsPlainText(false);
    if (!showsPlainText_) {
        const QTextCursor c = textCursor();
        const auto inTable = [this](int position) {
            QTextCursor at(document());
            at.setPosition(position);
            return at.currentTable() != nullptr;
        };
        // A selection that starts or ends in a table is Qt's to cut to cells.
        if (c.selectionEnd() - c.selectionStart() > kLongestChangeLaidOutAtOnce &&
            !inTable(c.selectionStart()) && !inTable(c.selectionEnd())) {
            formatInSlices(c.selectionStart(), c.selectionEnd(),
                           [format](QTextCursor& part) { part.mergeCharFormat(format); });
            return;
        }
        changeLaidOutLater([&] { mergeCurrentCharFormat(format); });
        return;
    }
    // Text typed later takes the format of the text around it, so the caret needs no format
    // of its own.
    formatInSlices(0, document()->characterCount() - 1, [format](QTextCursor& part) {
        part.mergeCharFormat(format);
        part.mergeBlockCharFormat(format);
    });
}

void RichEdit::formatInSlices(int start, int end, const std::function<void(QTextCursor&)>& apply) {
    // Qt's change of the format of every character of a text file of some megabytes, or of a
    // long selection of a rich document, takes from a tenth of a second to over half a second,
    // and its undo longer: made a run of whole paragraphs at a time, with the window painting
    // between them. A run never ends inside a table, which Qt would take whole. Where a text's
    // paragraph marks are formatted too, the mark of a run's last paragraph is formatted with the
    // next run again, which changes it no further.
    auto from = std::make_shared<int>(start);
    auto ends = std::make_shared<std::vector<int>>();
    // No long selection meanwhile, which Qt would copy for the primary selection at every
    // slice; it is selected again at the end. Unheard, both: the selection is the same, and Qt
    // would scroll to the caret.
    const QTextCursor selection = textCursor();
    const auto quietly = [this](const QTextCursor& cursor) {
        for (QObject* child : children())
            if (child->inherits("QWidgetTextControl")) {
                const QSignalBlocker quiet(child);
                setTextCursor(cursor);
                viewport()->update();
                return;
            }
    };
    if (selection.hasSelection()) {
        QTextCursor caret = selection;
        caret.clearSelection();
        quietly(caret);
    }
    runSlices(
        {[this, apply, from, end, ends](qsizetype length) {
             int to = end;
             if (*from + length < end) {
                 const QTextBlock block = document()->findBlock(static_cast<int>(*from + length));
                 to = std::min(end, block.position() > *from ? block.position()
                                                             : block.position() + block.length());
                 QTextCursor at(document());
                 at.setPosition(to);
                 for (QTextTable* table = at.currentTable(); table && to < end;
                      table = at.currentTable()) {
                     to = std::min(end, table->lastPosition() + 1);
                     at.setPosition(to);
                 }
             }
             QTextCursor part(document());
             part.setPosition(*from);
             part.setPosition(to, QTextCursor::KeepAnchor);
             part.beginEditBlock();
             apply(part);
             part.endEditBlock();
             *from = to;
             ends->push_back(to);
             return to < end;
         },
         kFirstFormatted,
         [selection, quietly] {
             if (selection.hasSelection())
                 quietly(selection);
         },
         true, false, ends});
}

QString RichEdit::selFaceName() const {
    const QTextCharFormat f = selectionFormat();
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? font().family() : families.front();
}

void RichEdit::setSelFaceName(const QString& face) {
    if (!face.isEmpty()) {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{face});
        mergeSelectionFormat(f);
        return;
    }
    // An empty face name (a face list with no item chosen) leaves the text no face of its own:
    // it shows in the editor's font, which the saved file names for it. A family named "" would
    // be whichever face the system happens to list first.
    const auto withoutFace = [](QTextCharFormat f) {
        f.clearProperty(QTextFormat::FontFamilies);
        f.clearProperty(QTextFormat::FontFamily);
        return f;
    };
    if (showsPlainText_) {
        finishFill();
        // One format for all of the text, as mergeSelectionFormat keeps it.
        const QTextCharFormat format = withoutFace(QTextCursor(document()).block().charFormat());
        formatInSlices(0, document()->characterCount() - 1, [format](QTextCursor& part) {
            part.setCharFormat(format);
            part.setBlockCharFormat(format);
        });
        return;
    }
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        setCurrentCharFormat(withoutFace(currentCharFormat()));
        return;
    }
    // Fragment by fragment, so that the text keeps its other formats.
    struct Piece {
        int from, to;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    for (QTextBlock b = document()->findBlock(c.selectionStart());
         b.isValid() && b.position() < c.selectionEnd(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int from = std::max(f.position(), c.selectionStart());
            const int to = std::min(f.position() + f.length(), c.selectionEnd());
            if (from < to)
                pieces.push_back({from, to, withoutFace(f.charFormat())});
        }
    }
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (const Piece& p : pieces) {
        edit.setPosition(p.from);
        edit.setPosition(p.to, QTextCursor::KeepAnchor);
        edit.setCharFormat(p.format);
    }
    edit.endEditBlock();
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
    mergeSelectionFormat(styleFormat(style));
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
    mergeSelectionFormat(pitchFormat(pitch));
}

void RichEdit::setSelFont(const QColor& color, const QString& face, std::uint8_t style, int points,
                          Pitch pitch) {
    // No face of its own is no merge (see setSelFaceName).
    if (face.isEmpty())
        setSelFaceName(face);
    QTextCharFormat f = styleFormat(style);
    f.merge(pitchFormat(pitch));
    f.setForeground(color);
    if (!face.isEmpty())
        f.setFontFamilies(QStringList{face});
    f.setFontPointSize(points);
    mergeSelectionFormat(f);
}

RichEdit::LoadResult RichEdit::loadFromFile(const QString& path) {
    struct Read {
        files::Status status;
        std::optional<rtf::LoadedDocument> rich;
        QString text;
        text::TextFormat textFormat;
        bool lossy = false;
    };
    // Everything that can fail happens before the editor is touched.
    Read read = runAside([file = path.toStdString()] {
        Read r;
        files::ReadResult bytes =
            files::readFile(file, files::kDocumentCap, files::Links::AsKernelWould);
        r.status = bytes.status;
        if (!r.status.ok())
            return r;
        if (rtf::isRichText(bytes.bytes)) {
            r.rich = rtf::loadDocument(bytes.bytes);
            return r;
        }
        // A text file goes in as its text: a model of its lines would take more time and memory
        // than Qt does.
        text::DecodedText decoded = text::decodeText(bytes.bytes);
        bytes.bytes = {};
        r.text = documentText(decoded.utf8);
        r.textFormat = std::move(decoded.format);
        r.lossy = decoded.lossy;
        return r;
    });
    throwIfFailed(read.status);
    if (read.rich) {
        const LoadResult result{read.rich->plainText, read.rich->textFormat, read.rich->lossy};
        setContent(std::move(*read.rich));
        return result;
    }
    replaceContent(true, read.textFormat, [&] {
        // The first slice shows the first screen at once, as set in the same way as the whole
        // text; the rest follows from the timer, with undo off as for the first.
        const qsizetype first = sliceEnd(read.text, kFirstFill);
        setDocumentText(*document(), first < read.text.size() ? read.text.first(first) : read.text);
        if (first == read.text.size())
            return;
        fillText_ = std::move(read.text);
        filled_ = first;
        fillLength_ = kFirstFill;
        document()->setUndoRedoEnabled(false);
        layoutSlices_->start();
    });
    return {true, read.textFormat, read.lossy};
}

void RichEdit::setContent(rtf::LoadedDocument loaded) {
    replaceContent(loaded.plainText, loaded.textFormat, [&] {
        // As a text file's text: the first slice shows the first screen at once, the rest
        // follows from the timer, all with undo off.
        document()->setUndoRedoEnabled(false);
        modelFill_ = std::make_unique<DocumentFill>(
            *document(), std::make_shared<const rtf::Document>(std::move(loaded.document)));
        fillLength_ = kFirstFill;
        if (modelFill_->putIn(kFirstFill)) {
            endFill();
            return;
        }
        layoutSlices_->start();
    });
}

void RichEdit::replaceContent(bool plainText, const text::TextFormat& format,
                              const std::function<void()>& fill) {
    // No cursor of the editor's rides along to the end while the document fills (Qt's own
    // setPlainText does the same): putting it back at the start would then lay out the whole
    // document at once, where Qt otherwise lays out what is shown and the rest a step at a
    // time from its timer.
    setTextCursor(QTextCursor());
    endFill();
    if (plainText != showsPlainText_) {
        // Emptied first, so that the new layout is not set over the old text.
        document()->clear();
        showAsPlainText(plainText);
    }
    fill();
    forgetUndoGroups();
    state_.textFormat = format;
    setTextCursor(QTextCursor(document()));
}

std::optional<rtf::Rgb> RichEdit::writtenTextColor() const {
    // Other programs show text without a colour of its own in black.
    const QColor color = defaultTextColor();
    if (color == Qt::black)
        return std::nullopt;
    return rgbFromColor(color);
}

rtf::Document RichEdit::snapshotModel(Pieces pieces) const {
    return modelOf(std::nullopt, pieces);
}

rtf::Document RichEdit::modelOf(const std::optional<QTextCursor>& range, Pieces pieces) const {
    // One taken while another is under way sees the same document, and takes it at once.
    if (pieces == Pieces::None || takingSnapshot_)
        return range ? documentModel(*document(), range->selectionStart(), range->selectionEnd())
                     : documentModel(*document());
    // The model of a large document takes a fifth of a second and more: taken in pieces, with
    // the window painting and its timers running between them, it never freezes the window.
    // Keys, clicks and the window manager's close wait, as for a file read aside.
    const QScopedValueRollback taking(takingSnapshot_, true);
    bool changed = false;
    const QMetaObject::Connection watch =
        connect(document(), &QTextDocument::contentsChange, this, [&changed] { changed = true; });
    const auto pause = [&changed] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return !changed;
    };
    rtf::Document model =
        range ? documentModel(*document(), *range, pause) : documentModel(*document(), pause);
    disconnect(watch);
    return model;
}

std::function<std::string()> RichEdit::contentSnapshot(Pieces pieces) {
    finishSlicedEdit();
    // Text shown as plain text holds no pictures: Qt's text is all of it, and no model of the
    // document need be built to find it.
    if (state_.plainTextMode && showsPlainText_)
        return [text = shownText()] { return utf8WithLineFeeds(text); };
    if (state_.plainTextMode) {
        finishFill();
        return [model = std::make_shared<rtf::Document>(snapshotModel(pieces))] {
            return rtf::plainText(*model);
        };
    }
    return [model = writtenModel(pieces)] { return rtf::write(*model); };
}

std::shared_ptr<const rtf::Document> RichEdit::writtenModel(Pieces pieces) {
    finishFill();
    auto model = std::make_shared<rtf::Document>(snapshotModel(pieces));
    model->defaults.color = writtenTextColor();
    return model;
}

QString RichEdit::shownText() const {
    return document()->toRawText().append(QStringView(fillText_).sliced(filled_));
}

std::function<RichEdit::Written()> RichEdit::saveLater(const QString& path) {
    // Whether the document changed while it was written tells whether it is saved: from here
    // on only the user changes it.
    finishFill();
    const auto stamped = [](const std::string& file, Written written) {
        if (written.status.ok())
            written.stamp = files::fileStamp(file);
        return written;
    };
    // Qt's text is all of a text shown as plain text; it is written from that text directly.
    if (state_.plainTextMode && showsPlainText_)
        return [path = path.toStdString(), text = shownText(), format = state_.textFormat,
                stamped] { return stamped(path, writeText(path, text, format)); };
    if (state_.plainTextMode)
        return [path = path.toStdString(), content = contentSnapshot(), format = state_.textFormat,
                stamped] { return stamped(path, writeEncoded(path, content(), format)); };
    return [path = path.toStdString(), model = writtenModel(Pieces::Allowed), stamped] {
        const rtf::WrittenParts rtf = rtf::writeParts(*model);
        Written written;
        written.status = files::writeFileAtomic(
            path, [&](const files::Put& put) { put(rtf.header) && put(rtf.body); },
            files::Links::AsKernelWould);
        return stamped(path, std::move(written));
    };
}

RichEdit::SaveOutcome RichEdit::takeWritten(const Written& written) {
    throwIfFailed(written.status);
    if (written.textFormat)
        state_.textFormat = *written.textFormat;
    return written.fellBackToUtf8 ? SaveOutcome::SavedAsUtf8 : SaveOutcome::Saved;
}

bool RichEdit::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(ke->keyCombination());
        for (const QKeySequence& k : commandShortcuts_) {
            if (k.matches(pressed) == QKeySequence::ExactMatch) {
                if (endPending_)
                    moveToPendingEnd();
                // Let the window's command take the key, as its menu item would.
                e->ignore();
                return true;
            }
        }
    }
    return QTextEdit::event(e);
}

void RichEdit::keyPressEvent(QKeyEvent* e) {
    // A modifier alone changes neither text nor caret, nor takes the view or waits for an edit.
    // Qt's editor would still repaint the selection, laying out all up to it: after a large
    // change laid out later, as the undo of ctrl+a and a letter, that was all of a long document
    // at once on the way to the next shortcut.
    if (modifierAlone(*e)) {
        emit keyDown();
        e->ignore();
        return;
    }
    // A key sent while an edit goes in slices, not one the window system held, comes after it.
    finishSlicedEdit();
    emit keyDown();
    // The user takes the view from here.
    viewPending_.reset();
    // Alt with a letter is a menu's key, never text, also when no menu takes it (the menus are
    // hidden, or no item has that letter). AltGr, which types characters, is no Alt here.
    if ((e->modifiers() & Qt::AltModifier) && !e->text().isEmpty() && e->text().at(0).isPrint()) {
        e->ignore();
        return;
    }
    const bool toEnd = e->matches(QKeySequence::MoveToEndOfDocument);
    if ((toEnd || e->matches(QKeySequence::SelectEndOfDocument)) &&
        (isFilling() || (!showsPlainText_ && firstNotLaidOut(*document()).isValid()))) {
        endPending_ = toEnd ? QTextCursor::MoveAnchor : QTextCursor::KeepAnchor;
        layoutSlices_->start();
        return;
    }
    if (endPending_)
        moveToPendingEnd();
    if (e->matches(QKeySequence::SelectAll))
        finishFill();
    if (tabBetweenCells(*e))
        return;
    if (!isReadOnly()) {
        // Qt's own handling of these would undo and redo by Qt's steps alone, and remove a long
        // selection at once.
        if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
            undoOrRedo(e->matches(QKeySequence::Undo));
            return;
        }
        if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste)) {
            e->matches(QKeySequence::Cut) ? cut() : paste();
            return;
        }
        if (replacesSelection(*e)) {
            replaceSelection([&] { QTextEdit::keyPressEvent(e); });
            return;
        }
    }
    QTextEdit::keyPressEvent(e);
}

// In a table, Tab goes to the next cell and Shift+Tab to the one before, as in a word
// processor, and Tab in the last cell adds a row; elsewhere Tab is a tab character.
bool RichEdit::tabBetweenCells(const QKeyEvent& e) {
    const bool back = e.key() == Qt::Key_Backtab;
    if ((e.key() != Qt::Key_Tab && !back) ||
        (e.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) || isReadOnly())
        return false;
    const QTextCursor cursor = textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(cursor);
    int row = cell.row();
    int column = back ? cell.column() - 1 : cell.column() + cell.columnSpan();
    if (back && column < 0) {
        if (row == 0)
            return true;
        --row;
        column = table->columns() - 1;
    } else if (!back && column >= table->columns()) {
        column = 0;
        if (++row >= table->rows())
            appendRowAsAbove(*table);
    }
    setTextCursor(table->cellAt(row, column).firstCursorPosition());
    return true;
}

void RichEdit::inputMethodEvent(QInputMethodEvent* e) {
    finishSlicedEdit();
    if (endPending_)
        moveToPendingEnd();
    if (e->commitString().isEmpty() && e->preeditString().isEmpty()) {
        QTextEdit::inputMethodEvent(e);
        return;
    }
    emit keyDown();
    // What the input method types takes the selection's place, as a key's text does.
    replaceSelection([&] { QTextEdit::inputMethodEvent(e); });
}

void RichEdit::setZoom(int percent) {
    percent = std::clamp(percent, kMinZoom, kMaxZoom);
    if (percent == zoom_)
        return;
    zoom_ = percent;
    applyZoom();
    emit zoomChanged(zoom_);
}

void RichEdit::applyZoom() {
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    if (zoom_ == 100) {
        layout->setPaintDevice(nullptr);
    } else {
        // Qt sizes the fonts, pictures and indents of a layout for its paint device's
        // resolution, as it does for a printer: a finer one shows everything larger.
        constexpr double kInchesPerMetre = 1 / 0.0254;
        const int dotsPerMetre = qRound(logicalDpiY() * zoom_ / 100.0 * kInchesPerMetre);
        zoomDevice_ = QImage(1, 1, QImage::Format_RGB32);
        zoomDevice_.setDotsPerMeterX(dotsPerMetre);
        zoomDevice_.setDotsPerMeterY(dotsPerMetre);
        layout->setPaintDevice(&zoomDevice_);
    }
    // The layout lays the whole text out again, as after a change of the default font, with no
    // change to the text itself.
    document()->setDefaultFont(document()->defaultFont());
}

void RichEdit::wheelEvent(QWheelEvent* e) {
    if (e->modifiers() & Qt::ControlModifier) {
        const int steps = e->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
        if (steps != 0)
            setZoom(zoom_ + steps * 10);
        e->accept();
        return;
    }
    viewPending_.reset();
    QTextEdit::wheelEvent(e);
}

void RichEdit::resizeEvent(QResizeEvent* e) {
    if (showsPlainText_ || e->size().width() == e->oldSize().width() ||
        verticalScrollBar()->value() == 0) {
        // A caret that was in view stays there when the text gets less room, as when the find
        // bar opens below it with the caret on the last line shown.
        const int lost = e->oldSize().height() - e->size().height();
        const QRect caret = cursorRect();
        const bool caretWasShown = e->oldSize().isValid() && lost > 0 && caret.top() >= 0 &&
                                   caret.bottom() <= viewport()->height() + lost;
        QTextEdit::resizeEvent(e);
        if (caretWasShown && caret.bottom() > viewport()->height())
            ensureCursorVisible();
        return;
    }
    const QTextCursor top = cursorForPosition(QPoint(0, 0));
    if (top.position() < kLongestChangeLaidOutAtOnce) {
        QTextEdit::resizeEvent(e);
        return;
    }
    // The text shown before an earlier change, still to come back, stays the one to come back to.
    const PendingView view = viewPending_.value_or(PendingView{top, -cursorRect(top).top(), false});
    verticalScrollBar()->setValue(0);
    QTextEdit::resizeEvent(e);
    viewPending_ = view;
    layoutSlices_->start();
}

void RichEdit::mousePressEvent(QMouseEvent* e) {
    // A click puts the caret where it is: ctrl+End no longer waits, nor does the view.
    endPending_.reset();
    viewPending_.reset();
    QTextEdit::mousePressEvent(e);
}

void RichEdit::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved();
    QTextEdit::mouseMoveEvent(e);
}

} // namespace dedid::platform
