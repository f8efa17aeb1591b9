#pragma once
// The rich-text editor control, offering what the program asks of it in the program's own terms.

#include "core/files/files.h"
#include "core/files/stamp.h"
#include "core/rtf/document.h"
#include "core/rtf/load.h"
#include "core/text/plaintext.h"
#include "platform/DocumentBridge.h"
#include "platform/DocumentState.h"
#include "platform/FontStyle.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dedid::platform {

class RichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RichEdit(QWidget* parent = nullptr);

    // Empties the editor. The document then counts as never read from a text file again, so
    // plain text is saved as UTF-8 with LF.
    void clearText();
    bool isModified() const;
    void setModified(bool modified);
    // The document this editor shows: its path, its text file's format and the plain-text mode.
    DocumentState& documentState() { return state_; }
    const DocumentState& documentState() const { return state_; }
    // A document read from a text file is shown as plain text, laid out only where it is seen,
    // so that a file of many megabytes opens, scrolls and takes keys at once. All of it has one
    // character format: while the plain-text mode is on, the toolbar's and the font dialog's
    // choice is that of the whole text and a paste brings text alone. It stays so until another
    // document is begun or loaded, or, with the mode off, part of it is formatted or formatted
    // text is pasted: it is rich text from then on. (Turning the mode off alone changes
    // nothing, as Open and New do before they may be abandoned.)
    bool showsPlainText() const { return showsPlainText_; }

    // The editor's default attributes: those of text that carries no format of its own.
    QColor defaultTextColor() const;
    void setDefaultTextColor(const QColor& color);
    int defaultSize() const;
    void setDefaultSize(int points);

    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);

    // The character format of the selection (of the insertion point without one).
    QString selFaceName() const;
    void setSelFaceName(const QString& face);
    int selSize() const;
    void setSelSize(int points);
    std::uint8_t selStyle() const;
    void setSelStyle(std::uint8_t style);
    QColor selColor() const;
    void setSelColor(const QColor& color);
    Pitch selPitch() const;
    void setSelPitch(Pitch pitch);
    // The five at once, as the font dialog gives them: one edit and one step of undo.
    void setSelFont(const QColor& color, const QString& face, std::uint8_t style, int points,
                    Pitch pitch);

    struct LoadResult {
        bool plainText = false;      // the content was not rich text
        text::TextFormat textFormat; // how the plain text was written
        bool lossy = false;          // some of its bytes did not decode: saving would lose them
    };

    // Loads a file: as rich text when its content starts with "{\rtf", as plain text otherwise,
    // whatever the plain-text mode. The undo history is empty afterwards; the plain-text mode
    // and the modified flag are left to the caller. Only a regular file of at most
    // files::kDocumentCap bytes is read. A file that cannot be read throws FileError naming it,
    // and the editor is untouched. The file is read and decoded aside (see runAside); a large
    // document goes in a slice at a time from the editor's timer, the first screen of it before
    // this returns. Meanwhile the editor takes keys, and what the user types stays where it was
    // put.
    LoadResult loadFromFile(const QString& path);
    // Whether the content of a file is still going in.
    bool isFilling() const { return !fillText_.isEmpty() || modelFill_; }
    // Puts the rest of the content in at once, for what needs the whole of it (searching,
    // printing, formatting all of it), and ends an edit under way in slices (see editInSlices)
    // the same way. Undo starts from here.
    void finishFill();
    // Stops the content going in where it stands, for a document that is being left: the rest
    // going in afterwards would be a change to it. An edit under way in slices stops too.
    void endFill();
    // Replaces the content with a document already read, as loadFromFile does.
    void setContent(rtf::LoadedDocument loaded);

    // The content as saving writes it before any encoding: RTF while the plain-text mode is off,
    // the text as UTF-8 with LF line ends while it is on. What it needs is taken from the editor
    // at once and as quickly as the document allows; the function returned makes the bytes, on
    // any thread, whatever happens to the editor meanwhile. A text still going in counts whole.
    // A rich document's content is taken a piece at a time, where `pieces` allows: between the
    // pieces the window paints and runs its timers, and what the user does waits for the end.
    // Nothing the program does changes the document meanwhile (see takingSnapshot).
    enum class Pieces { Allowed, None };
    std::function<std::string()> contentSnapshot(Pieces pieces = Pieces::Allowed);
    // Whether a snapshot is being taken a piece at a time, the window running meanwhile: a timer
    // that would take another, or change the document, waits for it to end.
    bool takingSnapshot() const { return takingSnapshot_; }

    enum class SaveOutcome {
        Saved,
        // Plain text whose characters the encoding it was read with cannot all hold was written
        // as UTF-8 instead (no byte-order mark, the same line ends), and later saves keep to
        // UTF-8. The caller tells the user.
        SavedAsUtf8,
    };

    // Writes the content to a file, replacing it whole: rich text while the plain-text mode is
    // off; plain text while it is on, in the encoding, byte-order mark and line-end style the
    // document was read with (UTF-8 and LF for a document that never came from a text file).
    // Throws FileError, naming the file, when the file cannot be written (a symbolic link is
    // followed only as files::Links::AsKernelWould says); the old file is then as it was. The
    // modified flag is left to the caller.
    [[nodiscard]] SaveOutcome saveToFile(const QString& path) {
        return takeWritten(saveLater(path)());
    }

    // What the write of a save did.
    struct Written {
        files::Status status;
        // The format a plain text was written in; none for rich text.
        std::optional<text::TextFormat> textFormat;
        bool fellBackToUtf8 = false;
        // The file's, once written.
        std::optional<files::FileStamp> stamp;
    };
    // saveToFile in two halves, for a save that writes in the background: what is written is
    // taken from the editor at once, as contentSnapshot takes it (a text still going in is put in
    // whole first), and the function returned makes the bytes and writes them, on any thread,
    // whatever happens to the editor meanwhile.
    std::function<Written()> saveLater(const QString& path);
    // The editor's half of a save's ending, on its thread: a text that had to be written as
    // UTF-8 is written so from now on. Throws FileError when the write failed.
    SaveOutcome takeWritten(const Written& written);

    // Key combinations that belong to the window's commands, not to the editor's own handling.
    void setCommandShortcuts(const QList<QKeySequence>& keys) { commandShortcuts_ = keys; }
    const QList<QKeySequence>& commandShortcuts() const { return commandShortcuts_; }

    // The view's scale in percent, 100 showing the document at its own sizes. It changes how
    // the text is shown, never the document: neither its sizes nor its modified flag.
    static constexpr int kMinZoom = 30;
    static constexpr int kMaxZoom = 500;
    int zoom() const { return zoom_; }
    void setZoom(int percent);

    // Undo and redo as Qt's editor does them, laying out a large step as changeLaidOutLater does.
    // An edit made in slices is undone and redone whole, a slice at a time as it was made.
    void undo();
    void redo();
    // Cut and paste as Qt's editor does them, a long selection removed in slices.
    void cut();
    void paste();
    // Runs an edit that may change much of the document, as one step of undo. `slice` makes a
    // part of it, of about `length` units of its own (characters, matches), as an edit of Qt's,
    // and returns whether any is left. The window paints between the slices, each of some
    // milliseconds, where Qt would hold it for the whole edit; keys, clicks and the window
    // manager's close wait for the end (as for runAside), so the edit is done when this returns.
    // A rich document's layout is held for the whole edit (Qt would lay out all before each
    // slice's change) and done afterwards as changeLaidOutLater does; while Qt's layout of it is
    // still under way, the slices are made at once.
    void editInSlices(const std::function<bool(qsizetype length)>& slice, qsizetype length);
    // Whether such an edit is under way, as a timer that goes off between its slices finds.
    bool isEditingInSlices() const { return sliced_.has_value(); }
    // Runs `change`, an edit of the document that may change much of it. Qt would lay out all
    // that it changed before returning, seconds for a large rich document; a change of more than
    // a slice's worth is laid out afterwards in slices instead, as a document just read is, and
    // the view comes back to the text it showed (with `showCaret`, then to the caret) once that
    // is laid out.
    void changeLaidOutLater(const std::function<void()>& change, bool showCaret = false);

signals:
    // setModified(false): the content is now the file's (saved or read) or a new document's.
    void markedUnmodified();
    void keyDown();
    void mouseMoved();
    void zoomChanged(int percent);
    // Local files dropped onto the editor: they are for opening, not for inserting as text.
    void filesDropped(const QStringList& paths);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // The clipboard and drag and drop carry RTF beside Qt's HTML and plain text, and RTF is
    // taken first when it is offered, so that formats survive between word processors.
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool tabBetweenCells(const QKeyEvent& e);
    // Text typed through an input method (Japanese through fcitx or ibus) comes as these events,
    // not as key presses, and counts as typing all the same.
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // Ctrl+wheel zooms, also while the text is editable.
    void wheelEvent(QWheelEvent* e) override;
    // A new width lays a rich document out again. Qt lays out at once all before the view; far
    // down a long document the editor has it done from the top in slices instead, and the view
    // comes back to the text it showed once that is laid out, as after changeLaidOutLater.
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private slots:
    // Scrolls the given part of the document into view, as Qt does when the caret moves.
    void scrollToShow(const QRectF& area);

private:
    // An edit under way in slices: the slices, what is done after the last as part of the
    // edit, and whether it is one step of undo (an undo or redo of one is not).
    struct SlicedEdit {
        std::function<bool(qsizetype)> slice;
        qsizetype length;
        std::function<void()> last = {};
        bool oneStep = true;
        bool showCaret = false; // a rich document's view goes to the caret, as after an undo
        // Of a change of format alone, where each slice ends, from the first.
        std::shared_ptr<const std::vector<int>> formattedTo = {};
        int undoFrom = 0; // Qt's count of undo steps before it
    };
    // Edits Qt keeps as several steps of undo that undo and redo as one: Qt's count of undo
    // steps before and after each, and the slices' ends of a change of format.
    struct UndoGroup {
        int from, to;
        std::shared_ptr<const std::vector<int>> formattedTo;
    };
    // changeLaidOutLater; with `holdFromStart` the layout is held from the start, whatever the
    // change's size.
    void changeLaidOutLater(const std::function<void()>& change, bool showCaret,
                            bool holdFromStart);
    void runSlices(SlicedEdit edit);
    void runSlice();
    // The slices left done at once, as for a save or a search that needs the whole edit.
    void finishSlicedEdit();
    void undoOrRedo(bool undo);
    // Whether the selection is long enough to be removed in slices.
    bool hasLongSelection() const;
    // Runs `last`, an edit of Qt's in place of the selection. A long one of a document shown
    // as plain text is removed in slices from its end first, and `last` finds the first part
    // of it still selected; all is one step of undo.
    void replaceSelection(const std::function<void()>& last);
    // Qt's undo history is dropped: so are the groups in it.
    void forgetUndoGroups();
    // The editor's text colour as written RTF states it for text without a colour of its own.
    std::optional<rtf::Rgb> writtenTextColor() const;
    // The text shown as plain text, a text still going in counted whole.
    QString shownText() const;
    // The model that rich text is written from, taken as contentSnapshot takes it.
    std::shared_ptr<const rtf::Document> writtenModel(Pieces pieces);
    // The document's model for a snapshot, taken as contentSnapshot says.
    rtf::Document snapshotModel(Pieces pieces) const;
    // The model of the text that `range` selects (of all without one), taken the same way.
    rtf::Document modelOf(const std::optional<QTextCursor>& range, Pieces pieces) const;
    QTextCharFormat selectionFormat() const;
    void mergeSelectionFormat(const QTextCharFormat& format);
    // Has `apply` format the document from `start` to `end`, a part selected at a time, as an
    // edit in slices (one step of undo).
    void formatInSlices(int start, int end, const std::function<void(QTextCursor&)>& apply);
    void showAsPlainText(bool on);
    // Empties the editor and has `fill` put the new content in, shown as plain text or not.
    void replaceContent(bool plainText, const text::TextFormat& format,
                        const std::function<void()>& fill);
    // Lays the text out at the zoom's resolution.
    void applyZoom();
    // A rich document is laid out by Qt from the start down, a step at a time from its timer,
    // each step up to 200000 characters (over 100 ms of formatted text), and all at once before
    // the caret can be put past what it has laid out. The editor lays out the rest itself in
    // slices of a few tens of milliseconds, and so it puts in the rest of a text file's text;
    // ctrl+End waits for them instead of freezing the window; anything else the user does
    // meanwhile gets the caret at the end first.
    void watchLayout();
    void layOutSlice();
    void moveToPendingEnd();
    // Puts in about `length` characters more of the content going in, after anything the user
    // has typed at its end: a text's up to the first line end after them (all of it when no
    // line end is near), a document's up to the end of a paragraph.
    void fillSlice(qsizetype length);
    // The view put back as changeLaidOutLater promises, once the layout has got that far.
    void showPendingView();

    DocumentState state_;
    bool showsPlainText_ = false;
    QList<QKeySequence> commandShortcuts_;
    int zoom_ = 100;
    QImage zoomDevice_; // the resolution the text is laid out at, while zoomed
    // A child, so that it outlives the text control and the layout that it serves.
    QTimer* layoutSlices_;
    int sliceLength_;      // characters laid out by the next slice
    QString fillText_;     // a text going in, with paragraph separators; empty once it is in
    qsizetype filled_ = 0; // how much of it is in
    std::unique_ptr<DocumentFill> modelFill_; // a rich document going in; none once it is in
    qsizetype fillLength_ = 0;                // characters put in by the next slice
    QElapsedTimer sizeTold_;                  // since the size of a text going in was last told
    std::optional<QTextCursor::MoveMode> endPending_; // ctrl+End waiting for the layout
    bool layingOutLater_ = false;                     // inside changeLaidOutLater
    mutable bool takingSnapshot_ =
        false; // also while a selection's model is taken for the clipboard
    std::optional<QSizeF> laidOutLaterSize_; // the page size, while the change goes unlaid out
    struct PendingView {
        QTextCursor top; // at the text shown at the top of the view, kept there by the change
        int offset;      // how far down the view's top was in that text's line
        bool showCaret;  // then the caret is scrolled into view, as after an undo
    };
    std::optional<PendingView> viewPending_;
    std::optional<SlicedEdit> sliced_;
    bool inSlice_ = false;
    std::vector<UndoGroup> undoGroups_;
    int undoneTo_ = 0;         // Qt's count of undo steps where the last undo or redo left them
    bool undoingHere_ = false; // inside undo or redo
};

} // namespace dedid::platform
