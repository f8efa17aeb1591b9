// The commands beyond the specified ones: find and replace, redo, zoom, the status bar, the keys
// for the toolbar's toggles and the help, dropped files and where the file dialogs start.

#include "core/recovery/copies.h"
#include "documents_fixture.h"
#include "platform/DialogForm.h"
#include "platform/FindBar.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Adds to the document fixture what these tests need to act like a user: typing, keys sent to
// whatever has the focus, selections by position and drops from another program.
class Tools : public DocumentsFixture {
protected:
    // Types the content, then clears the modified mark and puts the caret at the start. The typing
    // stays in the undo history, so a test can still undo it.
    TDedidErezar& startWith(const QString& content) {
        TDedidErezar& w = start();
        QApplication::setActiveWindow(&w);
        type(content);
        ui().Memo1->setModified(false);
        ui().Memo1->moveCursor(QTextCursor::Start);
        return w;
    }
    dedid::platform::FindBar& bar() { return window->FindBar(); }
    // Sends the key to the focused widget, because the focus moves between the editor and the find
    // bar during a test. With no focus at all, the window itself gets the key.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, static_cast<Qt::Key>(k), mods);
    }
    // Returns the smaller position first, whichever way the selection was made. Both numbers are
    // equal when nothing is selected.
    std::pair<int, int> selection() {
        const QTextCursor c = ui().Memo1->textCursor();
        return {c.selectionStart(), c.selectionEnd()};
    }
    void select(int from, int to) {
        QTextCursor c = ui().Memo1->textCursor();
        // The first call places caret and anchor together; the second moves the caret alone, which
        // leaves the range from one to the other selected.
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        ui().Memo1->setTextCursor(c);
    }
    // Drops `data` onto the editor as a drag from another program would.
    void drop(QMimeData& data) {
        // The editor is a scroll area, and its viewport is the widget that receives drag events.
        QWidget* viewport = ui().Memo1->viewport();
        const QPoint at(5, 5);
        // Enter, move and drop are sent in the order of a real drag.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropped);
    }
};

TEST_F(Tools, NewMenuComesAfterTheSpecifiedOnesWithKeysTheyDoNotUse) {
    TDedidErezar& w = start();
    const QList<QAction*> menus = w.menuBar()->actions();
    // Stops the test here if the count is wrong, as menus[3] and menus[4] are read next.
    ASSERT_EQ(menus.size(), 5);
    EXPECT_EQ(menus[3], ui().Help1->menuAction());
    EXPECT_EQ(menus[4], w.Tools().menu->menuAction());
    // Gathers the shortcuts of the four older menus, so that each key of the new menu can be
    // looked up among them.
    QList<QKeySequence> specified;
    for (QMenu* m : {ui().File1, ui().Edit1, ui().Op1, ui().Help1})
        for (QAction* a : m->actions())
            specified << a->shortcuts();
    for (QAction* a : w.Tools().menu->actions())
        for (const QKeySequence& k : a->shortcuts()) {
            SCOPED_TRACE(k.toString().toStdString());
            EXPECT_FALSE(specified.contains(k));
        }
}

// The four words lie at 0 to 4, 5 to 9, 10 to 14 and 15 to 19. By default full-width and
// half-width katakana match each other while hiragana does not, so the third word is passed over
// until its box is ticked.
TEST_F(Tools, FindGoesBothWaysAcrossWidthsAndRound) {
    startWith(QStringLiteral("カタカナ ｶﾀｶﾅ かたかな カタカナ"));
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &bar().findField());
    bar().findField().insert(QStringLiteral("ｶﾀｶﾅ"));
    key(Qt::Key_Return);
    EXPECT_EQ(selection(), std::pair(0, 4));
    // Each step searches on from the selection the step before has left, so the order of the rows
    // is part of the test.
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        std::pair<int, int> selected;
        bool wrapped;
    } steps[] = {
        {"F3", Qt::Key_F3, Qt::NoModifier, {5, 9}, false},
        {"F3 again skips the hiragana", Qt::Key_F3, Qt::NoModifier, {15, 19}, false},
        {"F3 goes round", Qt::Key_F3, Qt::NoModifier, {0, 4}, true},
        {"Shift+F3 goes round backwards", Qt::Key_F3, Qt::ShiftModifier, {15, 19}, true},
        {"Shift+F3", Qt::Key_F3, Qt::ShiftModifier, {5, 9}, false},
        {"Return in the field", Qt::Key_Return, Qt::NoModifier, {15, 19}, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        key(s.key, s.mods);
        EXPECT_EQ(selection(), s.selected);
        // The bar shows a status text only when the search passed an end of the document and went
        // on from the other.
        EXPECT_EQ(!bar().status().isEmpty(), s.wrapped);
    }
    bar().anyKanaBox().setChecked(true);
    // The selection is at 15 to 19 here, so the search backwards meets the hiragana at 10 first.
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::pair(10, 14)) << "hiragana alike";
    bar().anyKanaBox().setChecked(false);
    bar().matchWidthBox().setChecked(true);
    // From 10 to 14 the search passes the full-width word at 15, which no longer matches, goes
    // round and stops at the half-width word at 5.
    key(Qt::Key_F3);
    EXPECT_EQ(selection(), std::pair(5, 9)) << "half-width only";
    key(Qt::Key_F3);
    EXPECT_EQ(selection(), std::pair(5, 9)) << "the one half-width match, again";
}

TEST_F(Tools, EscapeClosesTheBarAndLeavesTheMatchSelectedInTheEditor) {
    startWith(QStringLiteral("one two three two"));
    key(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(&bar().findField(), QStringLiteral("two"));
    key(Qt::Key_Return);
    // The first Return selects the match at 4 to 7, the second the one at 14 to 17. The second is
    // the one that must survive Escape.
    key(Qt::Key_Return);
    ASSERT_EQ(selection(), std::pair(14, 17));
    key(Qt::Key_Escape);
    EXPECT_FALSE(bar().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), ui().Memo1);
    EXPECT_EQ(selection(), std::pair(14, 17));
    EXPECT_FALSE(ui().Memo1->isModified());
}

TEST_F(Tools, SelectionBecomesThePatternAndNothingFoundIsSaid) {
    startWith(QStringLiteral("abc abc"));
    select(4, 7);
    // Ctrl+H takes the selected text as the pattern and shows the replace field as well.
    key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(bar().findField().text(), QStringLiteral("abc"));
    EXPECT_TRUE(bar().replaceField().isVisible());
    bar().findField().setText(QStringLiteral("xyz"));
    EXPECT_FALSE(bar().findNext());
    EXPECT_EQ(bar().status(), QStringLiteral("「xyz」は見つかりません。"));
    // A search without a result leaves the selection where it was.
    EXPECT_EQ(selection(), std::pair(4, 7));
}

TEST_F(Tools, ReplaceKeepsTheFormatOfWhatItReplaces) {
    start();
    QTextCursor c = ui().Memo1->textCursor();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    red.setFontPointSize(20);
    // The two runs differ in weight, colour and size, so a replacement that took its format from
    // the wrong run would show.
    c.insertText(QStringLiteral("猫と"), bold);
    c.insertText(QStringLiteral("ﾈｺ"), red);
    ui().Memo1->moveCursor(QTextCursor::Start);
    bar().open(true);
    bar().findField().setText(QStringLiteral("ネコ"));
    bar().replaceField().setText(QStringLiteral("犬"));
    // The full-width pattern finds the half-width word at 2 to 4, and replace() then acts on that
    // match.
    EXPECT_TRUE(bar().findNext());
    bar().replace();
    EXPECT_EQ(text(), QStringLiteral("猫と犬"));
    QTextCursor at(ui().Memo1->document());
    // QTextCursor::charFormat() gives the format of the character before the position, so position
    // 3 asks about the third character, the one just put in.
    at.setPosition(3);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_EQ(at.charFormat().fontPointSize(), 20);
    bar().findField().setText(QStringLiteral("猫"));
    EXPECT_EQ(bar().replaceAll(), 1);
    at.setPosition(1);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(Tools, ReplaceAllIsOneUndoStepAndKeepsToTheSelection) {
    // Matches lie at 0 to 3, 4 to 7, 8 to 11 and 12 to 15, with the line break at 7. Both case and
    // width are ignored, which makes four of them for "abc".
    const QString original = QStringLiteral("ＡＢＣ abc\nabc ABC");
    const struct {
        const char* name;
        // Positions in the original text. The range 4 to 11 covers the second and third matches
        // across the line break, and 0 to 7 covers the first two.
        std::pair<int, int> scope; // none: the whole document
        int count;
        const char* after;
    } cases[] = {
        {"whole document", {-1, -1}, 4, "x x\nx x"},
        {"selection", {4, 11}, 2, "ＡＢＣ x\nx ABC"},
        {"selection starting at a match", {0, 7}, 2, "x x\nabc ABC"},
    };
    for (const bool textFile : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // A text file is shown as plain text, in one format, and replaced line by line.
            const QString end = textFile ? QStringLiteral("\n") : QString();
            // The file's final line end is part of the text the editor shows, so it is added to
            // the expected text through end.
            if (textFile) {
                writeFile("r.txt", (original + end).toUtf8());
                start();
                open("r.txt");
                ASSERT_TRUE(ui().Memo1->showsPlainText());
            } else {
                startWith(original);
            }
            if (c.scope.first >= 0) {
                // The selection is made before the box is ticked, so that it is there to serve as
                // the scope.
                select(c.scope.first, c.scope.second);
                bar().inSelectionBox().setChecked(true);
            }
            bar().open(true);
            bar().findField().setText(QStringLiteral("abc"));
            bar().replaceField().setText(QStringLiteral("x"));
            EXPECT_EQ(bar().replaceAll(), c.count);
            EXPECT_EQ(bar().status(), QStringLiteral("%1 件置換しました。").arg(c.count));
            EXPECT_EQ(text(), QString::fromUtf8(c.after) + end);
            // Another round finds nothing more in the scope, which grew or shrank with the text.
            bar().findField().setText(QStringLiteral("x"));
            bar().replaceField().setText(QStringLiteral("abc"));
            EXPECT_EQ(bar().replaceAll(), c.count) << c.name << " (back)";
            // One undo takes back the whole second round and the next one the whole first round,
            // however many matches each had replaced.
            ui().Memo1->undo();
            EXPECT_EQ(text(), QString::fromUtf8(c.after) + end) << c.name << " (undone back)";
            ui().Memo1->undo();
            EXPECT_EQ(text(), original + end) << c.name << " (undone)";
            bar().inSelectionBox().setChecked(false);
            window.reset();
        }
    }
}

TEST_F(Tools, ReadOnlyDocumentIsNotReplaced) {
    writeFile("r.txt", "abc abc\n");
    start();
    // The second argument opens the file read-only.
    open("r.txt", true);
    bar().open(true);
    bar().findField().setText(QStringLiteral("abc"));
    bar().replaceField().setText(QStringLiteral("x"));
    // Neither way of replacing may change the text, and replaceAll() reports 0 even though the
    // pattern occurs twice.
    EXPECT_EQ(bar().replaceAll(), 0);
    bar().replace();
    EXPECT_EQ(text(), QStringLiteral("abc abc\n"));
    EXPECT_FALSE(ui().Memo1->isModified());
}

TEST_F(Tools, RedoAndTheToolbarAndHelpKeysWorkWithTheMenusHiddenToo) {
    // With the menus hidden the keys have to work without a visible menu entry, so the whole test
    // is run once in each state.
    for (bool menus : {true, false}) {
        SCOPED_TRACE(menus ? "menus shown" : "menus hidden");
        TDedidErezar& w = startWith(QStringLiteral("abc"));
        if (!menus)
            w.CustMenuClick();
        const std::pair<Qt::Key, Qt::KeyboardModifiers> redoKeys[] = {
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}, {Qt::Key_Y, Qt::ControlModifier}};
        for (auto [k, mods] : redoKeys) {
            // Takes back the text that startWith() typed, which gives each of the redo keys
            // something to bring back.
            ui().Memo1->undo();
            EXPECT_EQ(text(), QString());
            key(k, mods);
            EXPECT_EQ(text(), QStringLiteral("abc"));
        }
        // The style is then set on existing text, where selStyle() can read it back.
        ui().Memo1->selectAll();
        const struct {
            Qt::Key key;
            // A pointer to the member, so a row names a button without holding one; it is resolved
            // through ui() when the row is used.
            QToolButton* Ui::DedidErezar::*button;
            std::uint8_t style;
        } toggles[] = {{.key = Qt::Key_B,
                        .button = &Ui::DedidErezar::BoldButton,
                        .style = dedid::platform::fsBold},
                       {.key = Qt::Key_I,
                        .button = &Ui::DedidErezar::ItalicButton,
                        .style = dedid::platform::fsItalic},
                       {.key = Qt::Key_U,
                        .button = &Ui::DedidErezar::UnderlineButton,
                        .style = dedid::platform::fsUnderline}};
        for (const auto& t : toggles) {
            SCOPED_TRACE((ui().*t.button)->objectName().toStdString());
            key(t.key, Qt::ControlModifier);
            EXPECT_TRUE((ui().*t.button)->isChecked());
            EXPECT_TRUE(ui().Memo1->selStyle() & t.style);
            // The same key pressed again takes the style off, which also leaves the text plain for
            // the next row.
            key(t.key, Qt::ControlModifier);
            EXPECT_FALSE(ui().Memo1->selStyle() & t.style);
        }
        // The dialogs outlive the window and keep counting over both rounds, so the test compares
        // with the count just before the key.
        const int helps = dialogs.helpCount;
        key(Qt::Key_F1);
        EXPECT_EQ(dialogs.helpCount, helps + 1);
        window.reset();
    }
}

TEST_F(Tools, ZoomChangesTheViewNeverTheDocument) {
    // RTF gives font sizes in half points, so \fs24 is the 12 points checked further down.
    writeFile("z.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 zoomed text\\par}");
    TDedidErezar& w = start();
    QApplication::setActiveWindow(&w);
    open("z.rtf");
    // As the editor writes it.
    save();
    // Taken after a first save, since the editor's own RTF need not equal the bytes written above.
    // The later save is compared with this.
    const QByteArray before = readFile("z.rtf");
    const qreal height = ui().Memo1->document()->documentLayout()->documentSize().height();
    // Each press adds 10, so two presses go from 100 to 120.
    key(Qt::Key_Plus, Qt::ControlModifier);
    key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(ui().Memo1->zoom(), 120);
    // The height is compared with a factor of 1.1 and not 1.2, which leaves room for rounding of
    // font sizes and line heights.
    EXPECT_GT(ui().Memo1->document()->documentLayout()->documentSize().height(), height * 1.1);
    // An angle of -120 is one notch of the wheel towards the user. With Ctrl held it takes one
    // step off: 120 becomes 110.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ui().Memo1->viewport(), &wheel);
    EXPECT_EQ(ui().Memo1->zoom(), 110);
    key(Qt::Key_Minus, Qt::ControlModifier);
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(ui().Memo1->zoom(), 90);
    EXPECT_FALSE(ui().Memo1->isModified());
    // The text counts as 12 points while it is shown at 90 percent. If the zoom leaked into the
    // document, the save that follows would write another size.
    EXPECT_EQ(ui().Memo1->selSize(), 12);
    save();
    EXPECT_EQ(readFile("z.rtf"), before);
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(ui().Memo1->zoom(), 100);
    EXPECT_DOUBLE_EQ(ui().Memo1->document()->documentLayout()->documentSize().height(), height);
}

TEST_F(Tools, ZoomHoldsForAPlainTextDocumentAndTheNextOne) {
    writeFile("a.txt", "line one\nline two\n");
    TDedidErezar& w = start();
    QApplication::setActiveWindow(&w);
    // The zoom is set before the file is opened, so the new plain-text document has to take it
    // over.
    ui().Memo1->setZoom(200);
    open("a.txt");
    ASSERT_TRUE(ui().Memo1->showsPlainText());
    // The height at 200 is measured first and compared with the height at 100 of the same
    // document.
    const qreal zoomed = ui().Memo1->document()->documentLayout()->documentSize().height();
    ui().Memo1->setZoom(100);
    EXPECT_GT(zoomed, ui().Memo1->document()->documentLayout()->documentSize().height() * 1.5);
    EXPECT_FALSE(ui().Memo1->isModified());
}

TEST_F(Tools, StatusBarIsOffUntilAskedForAndRemembersItsState) {
    // The literal is split after the byte order mark because a hex escape takes in all hex digits
    // that follow, and the "f" of "first" is one.
    writeFile("s.txt", QByteArray("\xEF\xBB\xBF"
                                  "first\r\nsecond line\r\n"));
    TDedidErezar& w = start();
    EXPECT_TRUE(w.statusBar()->isHidden());
    // The file for the view's state is not created by starting up, only once the bar is switched.
    EXPECT_FALSE(exists("DedidErezarView.Cnf"));
    open("s.txt");
    select(6, 9);
    w.Tools().StatusBar1->trigger();
    EXPECT_TRUE(w.statusBar()->isVisible());
    EXPECT_TRUE(w.Tools().StatusBar1->isChecked());
    EXPECT_EQ(readFile("DedidErezarView.Cnf"), QByteArray("1\r\n"));
    // The count is 18: 5 and 11 letters or spaces plus two line ends. A CRLF counts as one
    // character and the byte order mark as none.
    EXPECT_EQ(w.StatusText(),
              QStringLiteral("2 行、4 列　18 文字（選択 3 文字）　UTF-8 (BOM)、CRLF"));
    EXPECT_EQ(w.statusBar()->findChild<QLabel*>(QStringLiteral("statusText"))->text(),
              w.StatusText());
    window.reset();

    // A second window must show the bar again from the "1" that the first one stored.
    TDedidErezar& again = start();
    EXPECT_FALSE(again.statusBar()->isHidden());
    EXPECT_TRUE(again.Tools().StatusBar1->isChecked());
    type(QStringLiteral("rich"));
    // A rich document has no encoding or line ends to report, so the text stops after the count.
    EXPECT_EQ(again.StatusText(), QStringLiteral("1 行、5 列　4 文字"));
    again.Tools().StatusBar1->trigger();
    EXPECT_EQ(readFile("DedidErezarView.Cnf"), QByteArray("0\r\n"));
    // The specified settings files keep their lines.
    EXPECT_EQ(readFile("DedidErezar.Cnf").count('\n'), 6);
}

// What the status bar says of a document opened while it is shown: its kind, encoding and line
// ends at once, before the caret has moved.
TEST_F(Tools, StatusBarTellsOfTheDocumentJustOpened) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* status;
    } cases[] = {
        {"b.txt", "first\r\nsecond\r\n", "1 行、1 列　13 文字　UTF-8、CRLF"},
        {"c.rtf", "{\\rtf1 rich}", "1 行、1 列　4 文字"},
        {"d.txt", "plain\n", "1 行、1 列　6 文字　UTF-8、LF"},
    };
    TDedidErezar& w = start();
    // Switched on once before the loop, so each open has to refresh a bar that is already showing.
    w.Tools().StatusBar1->trigger();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QString::fromLatin1(c.name), c.bytes);
        open(QString::fromLatin1(c.name));
        EXPECT_EQ(w.statusBar()->findChild<QLabel*>(QStringLiteral("statusText"))->text(),
                  QString::fromUtf8(c.status));
    }
}

// The status bar tells of the document as it is now, whatever made it so: a Save As that
// changes its kind, a save that has to change its encoding, a restored recovery copy, New, a
// recent or dropped file, and formatting or rich text pasted, which leave a text file's text
// as plain text as long as it is saved so.
TEST_F(Tools, StatusBarFollowsEveryChangeOfTheDocumentsKindAndEncoding) {
    // The sample is read here and written into the test's folder later, so the save in that case
    // changes the copy and not the sample.
    QFile eucJp(QStringLiteral(DEDID_FIXTURES_DIR "/text/eucjp-lf.txt"));
    ASSERT_TRUE(eucJp.open(QIODevice::ReadOnly));
    const QByteArray eucJpBytes = eucJp.readAll();
    // A recovery copy that an editor which has since ended left of a document.
    const auto leaveCopy = [&](dedid::recovery::Kind kind, dedid::text::TextFormat format,
                               const std::string& content) {
        const pid_t child = fork();
        // The child leaves through _exit(), which skips the exit handlers and buffer flushing it
        // inherited from the test program.
        if (child == 0)
            _exit(0);
        // Waiting removes the child from the process table. Until then it would remain as a zombie
        // and its id would still belong to a process.
        waitpid(child, nullptr, 0);
        dedid::recovery::Copy copy;
        copy.owner.pid = child;
        // The id is made from the owner, so owner.pid has to be set before this call.
        copy.id = dedid::recovery::newCopyId(copy.owner);
        copy.kind = kind;
        copy.documentPath = path("left.txt").toStdString();
        copy.textFormat = std::move(format);
        // An ASSERT inside a lambda leaves the lambda only; the case that called it goes on.
        ASSERT_TRUE(dedid::recovery::Folder(path("state/dedid-erezar/").toStdString())
                        .write(copy, content)
                        .ok());
    };
    const auto pasteRich = [] {
        // The clipboard takes ownership of the data in setMimeData(), so it is not deleted here.
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\b bold}}");
        QApplication::clipboard()->setMimeData(data);
    };
    const dedid::text::TextFormat shiftJisCrLf{dedid::text::Encoding::Legacy, false,
                                               dedid::text::LineEnd::CrLf, "CP932"};
    writeFile("crlf.txt", "first\r\nsecond\r\n");
    writeFile("r.rtf", kRtf);
    const struct {
        const char* name;
        // The steps are stored and run later, because the table is built before any window exists.
        // They reach the window through the fixture at the time they run.
        std::function<void()> steps;
        const char* status;
    } cases[] = {
        {"a new document saved as text",
         [&] {
             type(QStringLiteral("ab"));
             saveAs(QStringLiteral("a.txt"), 2);
         },
         "1 行、3 列　2 文字　UTF-8、LF"},
        {"saved as rich text under a name that is not rtf",
         [&] {
             type(QStringLiteral("ab"));
             // The second argument chooses the kind, 1 for rich text and 2 for plain. With the
             // name a.doc the expected status is still that of a text file.
             saveAs(QStringLiteral("a.doc"), 1);
         },
         "1 行、3 列　2 文字　UTF-8、LF"},
        {"a text file saved as rich text",
         [&] {
             open(QStringLiteral("crlf.txt"));
             saveAs(QStringLiteral("b.rtf"), 1);
         },
         "1 行、1 列　13 文字"},
        {"an RTF file saved as text",
         [&] {
             open(QStringLiteral("r.rtf"));
             saveAs(QStringLiteral("r.txt"), 2);
         },
         "1 行、1 列　4 文字　UTF-8、LF"},
        {"a save that the file's encoding cannot hold",
         [&] {
             writeFile("euc.txt", eucJpBytes);
             open(QStringLiteral("euc.txt"));
             // EUC-JP has no code for this Hangul syllable, so the save has to change the encoding
             // to UTF-8. It gives one message about it and keeps the LF line ends.
             type(QStringLiteral("한"));
             save();
             ASSERT_EQ(dialogs.messages.size(), 1u);
         },
         "1 行、2 列　33 文字　UTF-8、LF"},
        {"a text file's recovery copy restored",
         [&] {
             leaveCopy(dedid::recovery::Kind::Plain, shiftJisCrLf, "left\n");
             // The answer is queued before the offer is made, since the dialog takes it while
             // OfferRecoveryCopies() runs.
             dialogs.recoveryAnswers.push_back(dedid::platform::RecoveryAnswer::Restore);
             window->OfferRecoveryCopies();
         },
         "1 行、1 列　5 文字　Shift_JIS (CP932)、CRLF"},
        {"a rich recovery copy restored over a text file",
         [&] {
             // A text file is open first, so its encoding and line ends must vanish from the
             // status when the rich copy takes its place.
             open(QStringLiteral("crlf.txt"));
             leaveCopy(dedid::recovery::Kind::Rich, {}, "{\\rtf1 rich}");
             dialogs.recoveryAnswers.push_back(dedid::platform::RecoveryAnswer::Restore);
             window->OfferRecoveryCopies();
         },
         "1 行、1 列　4 文字"},
        {"a new document after a text file",
         [&] {
             open(QStringLiteral("crlf.txt"));
             ui().New1->trigger();
         },
         "1 行、1 列　0 文字"},
        {"a recent text file",
         [&] {
             open(QStringLiteral("crlf.txt"));
             // Opening a second file moves crlf.txt to the second place in the list of recent
             // files, which is what OldName2 stands for.
             open(QStringLiteral("r.rtf"));
             ui().OldName2->trigger();
         },
         "1 行、1 列　13 文字　UTF-8、CRLF"},
        {"a text file dropped",
         [&] {
             open(QStringLiteral("r.rtf"));
             QMimeData file;
             file.setUrls({QUrl::fromLocalFile(path("crlf.txt"))});
             drop(file);
         },
         "1 行、1 列　13 文字　UTF-8、CRLF"},
        {"a text file formatted",
         [&] {
             open(QStringLiteral("crlf.txt"));
             ui().BoldButton->click();
         },
         "1 行、1 列　13 文字　UTF-8、CRLF"},
        {"rich text pasted into a text file",
         [&] {
             open(QStringLiteral("crlf.txt"));
             // The pasted word has four characters: 13 become 17, and the caret moves from column
             // 1 to column 5.
             pasteRich();
             ui().Paste1->trigger();
         },
         "1 行、5 列　17 文字　UTF-8、CRLF"},
        {"a text file saved as rich text, then formatted",
         [&] {
             open(QStringLiteral("crlf.txt"));
             saveAs(QStringLiteral("c.rtf"), 1);
             ui().Memo1->selectAll();
             ui().BoldButton->click();
             // Formatting needed everything selected. Moving the caret to the start drops the
             // selection, which the status would otherwise count.
             ui().Memo1->moveCursor(QTextCursor::Start);
         },
         "1 行、1 列　13 文字"},
        {"a text file saved as rich text, then rich text pasted",
         [&] {
             open(QStringLiteral("crlf.txt"));
             saveAs(QStringLiteral("d.rtf"), 1);
             pasteRich();
             ui().Paste1->trigger();
         },
         "1 行、5 列　17 文字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One case expects exactly one message, so those from earlier cases must not be counted.
        dialogs.messages.clear();
        TDedidErezar& w = start();
        // The bar's state is remembered from one window to the next. Triggering the action without
        // asking would switch the bar off in every other case.
        if (w.statusBar()->isHidden())
            w.Tools().StatusBar1->trigger();
        c.steps();
        EXPECT_TRUE(dialogs.errors.empty());
        // Compared as std::string, which the test framework prints as readable text when a case
        // fails.
        const std::string status = c.status;
        EXPECT_EQ(
            w.statusBar()->findChild<QLabel*>(QStringLiteral("statusText"))->text().toStdString(),
            status);
        EXPECT_EQ(w.StatusText().toStdString(), status);
    }
}

TEST_F(Tools, DroppedFileOpensAsOpenDoesAndDroppedTextIsInserted) {
    writeFile("d.rtf", kRtf);
    TDedidErezar& w = startWith(QStringLiteral("changed"));
    QMimeData dragged;
    dragged.setText(QStringLiteral("dropped "));
    // The dropped text also marks the document as changed, which is why dropping a file next
    // brings up the save prompt.
    drop(dragged);
    EXPECT_TRUE(text().contains(QStringLiteral("dropped ")));

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(path("d.rtf"))});
    // The drag carries the address as text as well. The file must be opened all the same, and the
    // address not inserted.
    file.setText(QUrl::fromLocalFile(path("d.rtf")).toString());
    // Cancel at the prompt has to keep the untitled document; the same drop answered with No goes
    // on to open the file.
    dialogs.saveAnswers.push_back(dedid::platform::SaveAnswer::Cancel);
    drop(file);
    EXPECT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(w.DocumentPath(), kUntitled);
    dialogs.saveAnswers.push_back(dedid::platform::SaveAnswer::No);
    drop(file);
    EXPECT_EQ(w.DocumentPath(), path("d.rtf"));
    EXPECT_EQ(text(), QStringLiteral("rich"));
    EXPECT_FALSE(ui().Memo1->isModified());
    // The path comes from the drop, so no file dialog may appear.
    EXPECT_TRUE(dialogs.openRequests.empty());
    EXPECT_EQ(ui().OldName1->text(), path("d.rtf"));
}

TEST_F(Tools, FileDialogsStartInTheDocumentsFolderElseTheStartFolderElseHome) {
    QDir(folder()).mkdir(QStringLiteral("sub"));
    writeFile("sub/doc.txt", "x\n");
    const struct {
        const char* name;
        QString document; // opened first; empty for none
        bool startFolderGone;
        QString expected;
    } cases[] = {
        {"untitled", {}, false, path("start/")},
        {"a document", QStringLiteral("sub/doc.txt"), false, path("sub/")},
        {"no start folder", {}, true, QDir::homePath() + QLatin1Char('/')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, because the last case removes it. In the rounds where it still
        // exists, mkdir() just fails without harm.
        QDir(folder()).mkdir(QStringLiteral("start"));
        // The current folder is set before start(), since the window takes its start folder from
        // there.
        QDir::setCurrent(path("start"));
        TDedidErezar& w = start();
        if (c.startFolderGone) {
            // Moves out of the folder before removing it. The current folder is now the test's
            // own, so the expected home folder also shows that the window does not simply use the
            // current one.
            QDir::setCurrent(folder());
            QDir(folder()).rmdir(QStringLiteral("start"));
        }
        if (!c.document.isEmpty())
            open(c.document);
        // No value stands for a cancelled dialog. The test needs only the request, which names the
        // folder the dialog would have started in.
        dialogs.saveResults.push_back(std::nullopt);
        w.SaveAs1Click();
        dialogs.openResults.push_back(std::nullopt);
        w.Open1Click();
        // Calling back() on an empty list is undefined, so the test stops here if no save dialog
        // was asked for.
        ASSERT_FALSE(dialogs.saveRequests.empty());
        EXPECT_EQ(dialogs.saveRequests.back().directory, c.expected);
        EXPECT_EQ(dialogs.openRequests.back().directory, c.expected);
        window.reset();
        QDir::setCurrent(folder());
    }
}

TEST_F(Tools, RelativeCommandLinePathIsStoredWhole) {
    QDir(folder()).mkdir(QStringLiteral("docs"));
    writeFile("docs/r.txt", "relative\n");
    TDedidErezar& w = start();
    // The path is passed in quotes, the form commandLineCarrier() produces. It is resolved against
    // the current folder and its ".." is taken out before it is stored, so the title path and the
    // recent list both hold the full form.
    w.SetCarrier(QStringLiteral("\"docs/../docs/r.txt\""));
    w.OpenCarriedPath();
    EXPECT_EQ(w.DocumentPath(), path("docs/r.txt"));
    EXPECT_EQ(ui().OldName1->text(), path("docs/r.txt"));
    EXPECT_EQ(text(), QStringLiteral("relative\n"));
}

} // namespace

namespace {

using ToolsScreen = Tools;

TEST_F(ToolsScreen, RestoredWindowIsMovedAndSizedOntoTheScreen) {
    writeFile("g.rtf", kRtf);
    TDedidErezar& w = start();
    open("g.rtf");
    // Writes a complete settings file first, so that the cases below need to change its first four
    // lines only.
    w.WriteDocumentSettingsFile();
    const QRect room = w.screen()->availableGeometry();
    const struct {
        const char* name;
        int width, height, left, top;
    } cases[] = {
        {"larger than the screen, off its right", 3000, 2000, 5000, 10},
        {"above and left of it", 200, 150, -900, -700},
        {"below it", 200, 150, 10, room.bottom() + 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Splitting at "\n" leaves the "\r" on each line and an empty piece at the end. The new
        // values therefore get their own "\r", and join() restores the final line end.
        QList<QByteArray> lines = readFile("g.mpe").split('\n');
        lines[0] = QByteArray::number(c.width) + '\r';
        lines[1] = QByteArray::number(c.height) + '\r';
        lines[2] = QByteArray::number(c.left) + '\r';
        lines[3] = QByteArray::number(c.top) + '\r';
        writeFile("g.mpe", lines.join('\n'));
        w.ReadDocumentSettingsFile();
        // Pending move and resize events are handled before the frame is measured.
        QApplication::processEvents();
        // The frame with its title bar and borders has to fit, not just the window's inner area.
        // The first case can pass only if the size is cut down wherever the screen is smaller than
        // 3000 by 2000.
        EXPECT_TRUE(room.contains(w.frameGeometry()));
    }
}

} // namespace

namespace {

// The share of a widget's or pixmap's opaque pixels that stand out on `background`.
double inkShare(const QImage& image, const QColor& background) {
    int ink = 0;
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels less than half opaque are left out of both counts, so a glyph's transparent
            // surroundings do not lower its share.
            if (c.alpha() < 128)
                continue;
            ++opaque;
            // Lightness runs from 0 to 1. On the dark face of 53 (about 0.21), text of 230 (about
            // 0.90) differs by 0.69 and counts as ink, while black differs by 0.21 and does not.
            if (std::abs(c.lightnessF() - background.lightnessF()) > 0.4)
                ++ink;
        }
    }
    // An image without opaque pixels gives 0, which avoids a division by zero and fails the checks
    // for a minimum share.
    return opaque == 0 ? 0 : static_cast<double>(ink) / opaque;
}

// Runs its tests under a dark application palette. The palette belongs to the whole process, so
// the one found is kept and put back afterwards.
class DarkPalette : public Tools {
protected:
    void SetUp() override {
        Tools::SetUp();
        previous = QApplication::palette();
        QPalette dark;
        for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
            dark.setColor(role, QColor(53, 53, 53));
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            dark.setColor(role, QColor(230, 230, 230));
        // Set before a test calls start(), so the window's icons are made with these colours from
        // the beginning.
        QApplication::setPalette(dark);
    }
    void TearDown() override {
        // Undoes things in the reverse order of SetUp(): first the base fixture, then the palette,
        // which would otherwise stay dark for the tests that follow.
        Tools::TearDown();
        QApplication::setPalette(previous);
    }
    QPalette previous;
};

TEST_F(DarkPalette, GlyphsAndBannersAreDrawnInThePalettesTextColour) {
    TDedidErezar& w = start();
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (QToolButton* b :
         {ui().BoldButton, ui().ItalicButton, ui().UnderlineButton, ui().MColorButtonClick}) {
        for (qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(scale);
            // The size is given in logical pixels and the scale as device pixel ratio, so a scale
            // of 2.0 must yield 40 by 40 real pixels and not an enlarged 20 by 20 glyph.
            const QPixmap glyph = b->icon().pixmap(QSize(20, 20), scale);
            EXPECT_EQ(glyph.size(), QSize(20, 20) * scale) << b->objectName().toStdString();
            // Antialiased edges aside, the glyph's pixels are light (black ones stand out by 0.2).
            EXPECT_GT(inkShare(glyph.toImage(), face), 0.25)
                << b->objectName().toStdString() << " at ";
        }
    }
    // Queued before About1Click(), because the dialog is modal and can be looked at only while
    // that call is running.
    dialogs.modalActions.push_back([&](QDialog& about) {
        for (const char* banner : {"Label2", "Label3"}) {
            SCOPED_TRACE(banner);
            auto* label = about.findChild<QLabel*>(QString::fromLatin1(banner));
            // Ends the queued action if the label is not found, before the pointer is used.
            ASSERT_NE(label, nullptr);
            QImage shot = label->grab().toImage();
            // The label's own area holds its text on the dialog's face.
            EXPECT_GT(inkShare(shot, QApplication::palette().color(QPalette::Window)), 0.02);
        }
    });
    w.About1Click();
    // Confirms that the dialog came up once. Without it the test would pass even if the checks
    // inside the action had never run.
    EXPECT_EQ(dialogs.modalCount, 1);
}

TEST(ColourCaption, ButtonCaptionInAColourStandsOutOnItsFace) {
    QPushButton button(QStringLiteral("■色■"));
    // The colours range from white to nearly black, so one fixed face cannot serve them all. Red
    // has lightness 0.5 and needs a face below 0.2 or above 0.8, while white needs one below 0.7.
    for (const QColor& colour : {QColor(Qt::white), QColor(Qt::black), QColor(255, 255, 200),
                                 QColor(Qt::red), QColor(20, 20, 60)}) {
        SCOPED_TRACE(colour.name().toStdString());
        dedid::platform::setFontColor(button, colour);
        const QPalette p = button.palette();
        // The caption must keep exactly the colour asked for; the contrast has to come from the
        // face behind it.
        EXPECT_EQ(p.color(button.foregroundRole()), colour);
        EXPECT_GT(std::abs(p.color(button.backgroundRole()).lightnessF() - colour.lightnessF()),
                  0.3);
    }
}

} // namespace
