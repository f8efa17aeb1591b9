// What the editor in the main window repaints when a key is typed, and the caret kept in view
// by the editor's own scrolling.

#include "AppFixture.h"

#include "platform/FindBar.h"
#include "platform/FontStyle.h"
#include "platform/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <functional>
#include <map>

namespace {

using dedid::platform::RichEdit;

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    void watch(QWidget* widget) {
        widget->installEventFilter(this);
        paints_[widget] = 0;
    }
    int paints(QWidget* widget) const { return paints_.at(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints_[static_cast<QWidget*>(watched)];
        return false;
    }

private:
    std::map<QWidget*, int> paints_;
};

QByteArray textLines(int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "line " + QByteArray::number(i) + " 吾輩は猫である。\n";
    return text;
}

QByteArray rtfParagraphs(int count) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < count; ++i)
        rtf += "paragraph " + QByteArray::number(i) + " {\\b bold} text\\par\n";
    return rtf + "}";
}

class EditorRepaint : public AppFixture {
protected:
    RichEdit& open(const QString& name, const QByteArray& content) {
        writeFile(name, content);
        TDedidErezar& w = start();
        w.SetCarrier(QLatin1Char('"') + path(name) + QLatin1Char('"'));
        // Opened by the idle timer's first tick, as at start: opened any other way, that tick
        // would open it again over what a slow run has typed by then.
        w.Timer1Timer();
        QApplication::processEvents();
        return *ui().Memo1;
    }
    // Long documents go in and are laid out in steps while the event loop idles; a step taken
    // while keys are counted grows the scroll range, which rightly repaints the bars. This puts
    // all of the document in and lays it out.
    static void layOutWhole(RichEdit& edit) {
        edit.finishFill();
        QTextDocument& doc = *edit.document();
        doc.documentLayout()->blockBoundingRect(doc.lastBlock());
        QApplication::processEvents();
    }
    // All of the document in and laid out.
    static bool laidOut(const RichEdit& edit) {
        return !edit.isFilling() && edit.document()->lastBlock().layout()->lineCount() > 0;
    }
    // Runs the event loop until the editor has laid out its whole document.
    static void untilLaidOut(const RichEdit& edit) {
        QElapsedTimer clock;
        clock.start();
        while (!laidOut(edit) && clock.elapsed() < 60000)
            QApplication::processEvents();
        QApplication::processEvents();
    }
    // The number of the first block the layout left without lines once it was done; -1 for none.
    static int firstBlockWithoutLines(const RichEdit& edit) {
        for (QTextBlock b = edit.document()->firstBlock(); b.isValid(); b = b.next())
            if (b.layout()->lineCount() == 0)
                return b.blockNumber();
        return -1;
    }
    static bool caretInView(const RichEdit& edit) {
        return edit.viewport()->rect().contains(edit.cursorRect().center());
    }
    // A long rich document in an editor of its own, shown, as no timer of the window's may open
    // or do anything else meanwhile.
    void showLong(RichEdit& edit) {
        writeFile(QStringLiteral("long.rtf"), rtfParagraphs(20000));
        edit.resize(600, 400);
        edit.show();
        edit.loadFromFile(path(QStringLiteral("long.rtf")));
    }
};

TEST_F(EditorRepaint, ATypedKeyRepaintsTheTextAloneNotTheFrameOrTheScrollBars) {
    const struct {
        const char* name;
        const char* file;
        QByteArray content;
        std::function<void(RichEdit&)> place;
    } cases[] = {
        {"a text file, at its end", "a.txt", textLines(3000),
         [](RichEdit& e) { QTest::keyClick(&e, Qt::Key_End, Qt::ControlModifier); }},
        {"a text file, within its first line", "b.txt", textLines(3000),
         [](RichEdit& e) { QTest::keyClick(&e, Qt::Key_Right); }},
        {"a rich document, at its end", "c.rtf", rtfParagraphs(3000),
         [](RichEdit& e) {
             // The caret gets there once the layout does.
             QTest::keyClick(&e, Qt::Key_End, Qt::ControlModifier);
             while (!e.textCursor().atEnd())
                 QApplication::processEvents();
         }},
        {"a short rich document", "d.rtf", rtfParagraphs(3),
         [](RichEdit& e) { QTest::keyClick(&e, Qt::Key_End); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RichEdit& edit = open(QString::fromLatin1(c.file), c.content);
        c.place(edit);
        layOutWhole(edit);
        // The scroll bars' queued layout after the move, and the repaint it asks for.
        QApplication::processEvents();
        QApplication::processEvents();
        PaintCounter counter;
        for (QWidget* w : {static_cast<QWidget*>(&edit), edit.viewport(),
                           static_cast<QWidget*>(edit.verticalScrollBar()),
                           static_cast<QWidget*>(edit.horizontalScrollBar())})
            counter.watch(w);
        for (const QChar key : QStringLiteral("abcdefgh")) {
            QTest::keyClicks(&edit, QString(key));
            QApplication::processEvents();
        }
        EXPECT_GT(counter.paints(edit.viewport()), 0);
        EXPECT_EQ(counter.paints(&edit), 0) << "the frame";
        EXPECT_EQ(counter.paints(edit.verticalScrollBar()), 0) << "the vertical scroll bar";
        EXPECT_EQ(counter.paints(edit.horizontalScrollBar()), 0) << "the horizontal scroll bar";
        EXPECT_TRUE(caretInView(edit));
        window.reset();
    }
}

TEST_F(EditorRepaint, TheCaretStaysInViewAsTheTextGrowsAndMoves) {
    const struct {
        const char* name;
        const char* file;
        QByteArray content;
    } documents[] = {
        {"a text file", "a.txt", textLines(3)},
        {"a rich document", "b.rtf", rtfParagraphs(3)},
    };
    for (const auto& d : documents) {
        SCOPED_TRACE(d.name);
        RichEdit& edit = open(QString::fromLatin1(d.file), d.content);
        QScrollBar& down = *edit.verticalScrollBar();
        QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
        // Lines added at the end take the document past what the scroll bar scrolled.
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(&edit, Qt::Key_Return);
            QTest::keyClicks(&edit, QStringLiteral("more"));
        }
        QApplication::processEvents();
        EXPECT_TRUE(caretInView(edit)) << "after typing lines";
        EXPECT_GT(down.value(), 0);

        QTest::keyClick(&edit, Qt::Key_Home, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(caretInView(edit)) << "at the start";
        EXPECT_EQ(edit.cursorForPosition(QPoint(5, 5)).position(), 0);
        window.reset();
    }
}

// The find bar opens below the text: a caret on the last line shown stays in view, one above the
// view stays where it is.
TEST_F(EditorRepaint, TheFindBarOpeningKeepsACaretInViewInView) {
    const struct {
        const char* name;
        const char* file;
        QByteArray content;
        bool atEnd;
    } cases[] = {
        {"a text file, caret at the end", "a.txt", textLines(300), true},
        {"a rich document, caret at the end", "b.rtf", rtfParagraphs(300), true},
        {"a text file, caret above the view", "c.txt", textLines(300), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RichEdit& edit = open(QString::fromLatin1(c.file), c.content);
        layOutWhole(edit);
        QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
        if (!c.atEnd) {
            QTest::keyClick(&edit, Qt::Key_Home, Qt::ControlModifier);
            edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
        }
        QApplication::processEvents();
        const int scrolled = edit.verticalScrollBar()->value();
        ASSERT_EQ(caretInView(edit), c.atEnd);

        window->findChild<dedid::platform::FindBar*>()->open(false);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_EQ(caretInView(edit), c.atEnd);
        if (!c.atEnd) {
            EXPECT_EQ(edit.verticalScrollBar()->value(), scrolled);
        }
        window.reset();
    }
}

// ctrl+End in a rich document that Qt has not laid out to its end does not lay out the rest at
// once: the editor lays it out a slice at a time and then shows the end. Whatever the user does
// meanwhile finds the caret where ctrl+End put it, or, with a click, where the click put it.
TEST_F(EditorRepaint, CtrlEndWaitsForTheLayoutOfARichDocument) {
    const auto ctrlEnd = [](RichEdit& edit) {
        QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    };
    const struct {
        const char* name;
        std::function<void(RichEdit&)> act;
        bool caretAtEnd;
        bool selected;    // from the start, where the caret was
        const char* last; // the document's last characters afterwards
        bool waits;       // the key returns before the layout reaches the end
    } cases[] = {
        {"ctrl+End", ctrlEnd, true, false, "text", true},
        {"ctrl+shift+End",
         [](RichEdit& edit) {
             QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
         },
         true, true, "text", true},
        {"ctrl+End, then a key",
         [&](RichEdit& edit) {
             ctrlEnd(edit);
             QTest::keyClicks(&edit, QStringLiteral("X"));
         },
         true, false, "textX", false},
        {"ctrl+End, then a click",
         [&](RichEdit& edit) {
             ctrlEnd(edit);
             QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, QPoint(10, 20));
         },
         false, false, "text", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RichEdit edit;
        showLong(edit);
        QApplication::processEvents();
        const auto laidOut = [&] { return EditorRepaint::laidOut(edit); };
        ASSERT_FALSE(laidOut());
        c.act(edit);
        if (c.waits) {
            EXPECT_FALSE(laidOut()) << "laid out all at once";
        }
        QElapsedTimer clock;
        clock.start();
        while (!laidOut() && clock.elapsed() < 30000)
            QApplication::processEvents();
        QApplication::processEvents();
        const QTextCursor caret = edit.textCursor();
        EXPECT_EQ(caret.atEnd(), c.caretAtEnd);
        EXPECT_TRUE(caretInView(edit));
        EXPECT_EQ(caret.hasSelection(), c.selected);
        if (c.selected) {
            EXPECT_EQ(caret.anchor(), 0);
        }
        EXPECT_TRUE(edit.toPlainText().endsWith(QString::fromUtf8(c.last)))
            << edit.toPlainText().right(8).toStdString();
    }
}

// An editor that is not shown lays nothing out: ctrl+End there goes to the end without waiting.
TEST_F(EditorRepaint, CtrlEndInAnEditorNotShownGoesToTheEnd) {
    writeFile(QStringLiteral("long.rtf"), rtfParagraphs(2000));
    RichEdit edit;
    edit.loadFromFile(path(QStringLiteral("long.rtf")));
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 100 && !edit.textCursor().atEnd(); ++i)
        QApplication::processEvents();
    EXPECT_TRUE(edit.textCursor().atEnd());
}

// A change to much of a rich document, by Replace All, by a format over a long selection or by
// undoing either, returns before Qt has laid out what it changed, which would take seconds; the
// editor lays it out in slices, and the view then comes back to the text it showed, or, after an
// undo, to the caret where the undo put it. The change is what it always was, one step of undo.
TEST_F(EditorRepaint, LargeChangeIsLaidOutAfterwardsAndTheViewComesBack) {
    using dedid::platform::FindBar;
    const struct {
        const char* name;
        std::function<void(RichEdit&)> select;
        std::function<void(RichEdit&, FindBar&)> change;
        std::function<bool(const RichEdit&)> changed;
    } cases[] = {
        {"replace all", [](RichEdit&) {},
         [](RichEdit&, FindBar& bar) {
             bar.findField().setText(QStringLiteral("text"));
             bar.replaceField().setText(QStringLiteral("words"));
             EXPECT_EQ(bar.replaceAll(), 20000);
             EXPECT_EQ(bar.status(), QStringLiteral("20000 件置換しました。"));
         },
         [](const RichEdit& edit) {
             return edit.document()->lastBlock().previous().text().endsWith(
                 QStringLiteral("bold words"));
         }},
        {"bold over the second half",
         [](RichEdit& edit) {
             QTextCursor c(edit.document()->findBlockByNumber(12000));
             c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
             edit.setTextCursor(c);
         },
         [](RichEdit& edit, FindBar&) { edit.setSelStyle(dedid::platform::fsBold); },
         [](const RichEdit& edit) {
             QTextCursor c(edit.document()->findBlockByNumber(19000));
             c.movePosition(QTextCursor::NextCharacter);
             return c.charFormat().fontWeight() == QFont::Bold;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RichEdit edit;
        showLong(edit);
        edit.setModified(false);
        FindBar bar(edit);
        layOutWhole(edit);
        const QString original = edit.toPlainText();
        edit.setTextCursor(QTextCursor(edit.document()->findBlockByNumber(8000)));
        c.select(edit);
        QApplication::processEvents();
        const int top = edit.cursorForPosition(QPoint(0, 0)).blockNumber();
        ASSERT_GT(top, 7000);
        const int scrolled = edit.verticalScrollBar()->value();

        c.change(edit, bar);
        EXPECT_FALSE(laidOut(edit)) << "laid out all at once";
        untilLaidOut(edit);
        EXPECT_EQ(firstBlockWithoutLines(edit), -1);
        EXPECT_TRUE(c.changed(edit));
        EXPECT_TRUE(edit.isModified());
        EXPECT_EQ(edit.cursorForPosition(QPoint(0, 0)).blockNumber(), top);
        if (c.changed(edit) && edit.toPlainText().size() == original.size()) {
            EXPECT_EQ(edit.verticalScrollBar()->value(), scrolled);
        }

        edit.undo();
        EXPECT_FALSE(laidOut(edit)) << "undone and laid out all at once";
        untilLaidOut(edit);
        EXPECT_EQ(firstBlockWithoutLines(edit), -1);
        EXPECT_FALSE(c.changed(edit));
        EXPECT_EQ(edit.toPlainText(), original);
        EXPECT_FALSE(edit.isModified());
        EXPECT_TRUE(caretInView(edit));
    }
}

// A new width far down a long rich document, as the frame toggled or the window resized give
// it: laid out afterwards, from the top, and the view comes back to the text it showed.
TEST_F(EditorRepaint, AWidthChangeFarDownIsLaidOutAfterwardsAndTheViewComesBack) {
    for (const int width : {500, 700}) {
        SCOPED_TRACE(width);
        RichEdit edit;
        showLong(edit);
        layOutWhole(edit);
        edit.setTextCursor(QTextCursor(edit.document()->findBlockByNumber(18000)));
        QApplication::processEvents();
        const int top = edit.cursorForPosition(QPoint(0, 0)).blockNumber();
        ASSERT_GT(top, 15000);

        edit.resize(width, 400);
        EXPECT_EQ(edit.document()->findBlockByNumber(10000).layout()->lineCount(), 0)
            << "laid out all before the view at once";
        untilLaidOut(edit);
        EXPECT_EQ(firstBlockWithoutLines(edit), -1);
        EXPECT_EQ(edit.cursorForPosition(QPoint(0, 0)).blockNumber(), top);
        EXPECT_TRUE(caretInView(edit));
        EXPECT_EQ(edit.document()->pageSize().width(), edit.viewport()->width());
    }
}

// Undoing ctrl+a and a letter brings the whole text back with the caret at its end, which Qt
// has yet to lay out. The keys pressed on their own before the letter of the next shortcut, as
// for redo, wait for the layout like any other key, rather than have all of it done at once;
// redo and undo again then do what they always did.
TEST_F(EditorRepaint, ModifierKeysAfterALargeUndoLayNothingOutAtOnce) {
    RichEdit edit;
    showLong(edit);
    layOutWhole(edit);
    const QString original = edit.toPlainText();
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_X);
    ASSERT_EQ(edit.toPlainText(), QStringLiteral("x"));
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_FALSE(laidOut(edit));
    ASSERT_EQ(edit.toPlainText(), original);
    for (const Qt::Key key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QTest::keyPress(&edit, key);
        QTest::keyRelease(&edit, key);
        EXPECT_FALSE(laidOut(edit)) << "laid out all at once";
    }
    // Qt's editor asks for a repaint of what it has laid out: none asked for while the long
    // document is there and all laid out, as on the way to the redo's one letter.
    bool allLaidOut = false;
    QAction repaint;
    for (QObject* child : edit.children())
        if (child->inherits("QWidgetTextControl"))
            QObject::connect(child, SIGNAL(updateRequest(QRectF)), &repaint, SLOT(trigger()));
    QObject::connect(&repaint, &QAction::triggered, &edit, [&] {
        allLaidOut = allLaidOut || (edit.document()->characterCount() > 1000 &&
                                    edit.document()->lastBlock().layout()->lineCount() > 0);
    });
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("x"));
    EXPECT_FALSE(allLaidOut) << "laid out all at once on the way";
    untilLaidOut(edit);
    EXPECT_TRUE(edit.textCursor().atEnd());
    EXPECT_TRUE(caretInView(edit));
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(laidOut(edit)) << "undone again and laid out all at once";
    untilLaidOut(edit);
    EXPECT_EQ(firstBlockWithoutLines(edit), -1);
    EXPECT_EQ(edit.toPlainText(), original);
    EXPECT_TRUE(caretInView(edit));
}

// A large paste or drop into a rich document returns before Qt has laid it out, as a large change
// does; once it is laid out the caret is at the end of what came in and in view, as after any
// paste, and one undo takes it all back.
TEST_F(EditorRepaint, LargePasteIsLaidOutAfterwardsWithTheCaretAtItsEnd) {
    const auto paste = [](const char* type, const QByteArray& content) {
        return [type, &content](RichEdit& edit) {
            auto* data = new QMimeData;
            data->setData(QString::fromLatin1(type), content);
            QApplication::clipboard()->setMimeData(data);
            const int at = edit.textCursor().position();
            edit.paste();
            return at;
        };
    };
    const auto drop = [](RichEdit& edit, const QByteArray& text) {
        QMimeData data;
        data.setText(QString::fromUtf8(text));
        const QPoint at(40, 30);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit.viewport(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit.viewport(), &dropped);
        return edit.cursorForPosition(at).position();
    };
    const QByteArray rich = rtfParagraphs(6000);
    const QByteArray plain = textLines(6000);
    const struct {
        const char* name;
        // Puts the content in and returns where it went.
        std::function<int(RichEdit&)> put;
        const char* last; // what the content ends with
    } cases[] = {
        {"RTF pasted", paste("text/rtf", rich), "paragraph 5999 bold text"},
        {"text pasted", paste("text/plain", plain), "line 5999 吾輩は猫である。"},
        {"text dropped",
         [&](RichEdit& edit) {
             const int at = edit.cursorForPosition(QPoint(40, 30)).position();
             drop(edit, plain);
             return at;
         },
         "line 5999 吾輩は猫である。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RichEdit edit;
        showLong(edit);
        edit.setModified(false);
        layOutWhole(edit);
        const QString original = edit.toPlainText();
        edit.setTextCursor(QTextCursor(edit.document()->findBlockByNumber(8000)));
        QApplication::processEvents();

        const int before = edit.document()->characterCount();
        const int at = c.put(edit);
        EXPECT_FALSE(laidOut(edit)) << "laid out all at once";
        untilLaidOut(edit);
        const int added = edit.document()->characterCount() - before;
        ASSERT_GT(added, 100000);
        const QTextCursor caret = edit.textCursor();
        EXPECT_FALSE(caret.hasSelection());
        EXPECT_EQ(caret.position(), at + added);
        EXPECT_TRUE(caretInView(edit));
        QTextCursor pasted(edit.document());
        pasted.setPosition(at);
        pasted.setPosition(at + added, QTextCursor::KeepAnchor);
        // Each ends with a line end, which comes in as a paragraph's end.
        EXPECT_TRUE(
            pasted.selectedText().endsWith(QString::fromUtf8(c.last) + QChar::ParagraphSeparator));
        EXPECT_TRUE(edit.isModified());

        edit.undo();
        untilLaidOut(edit);
        EXPECT_EQ(edit.toPlainText(), original);
        EXPECT_FALSE(edit.isModified());
    }
}

} // namespace
