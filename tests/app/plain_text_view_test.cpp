// RichEdit showing a text file: laid out where it is seen, driven by keys and the mouse as any
// text, one format for all of it, text alone pasted.

#include "AppFixture.h"
#include "bridge_support.h"

#include "core/rtf/reader.h"
#include "platform/RichEdit.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using dedid::platform::RichEdit;
namespace rtf = dedid::rtf;

// Far more lines than a view 400 pixels high can show, so that laying out everything would be told
// apart from laying out what is seen.
constexpr int kLines = 20000;

class PlainTextView : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Odd and even lines differ, one Japanese and the other Latin. Every line ends in a
        // newline, so the document has an empty paragraph after the last one, kLines + 1 in all.
        QByteArray text;
        for (int i = 0; i < kLines; ++i)
            text += "line " + QByteArray::number(i) + (i % 2 ? " 吾輩は猫である。\n" : " text\n");
        writeFile("big.txt", text);
        edit.resize(600, 400);
        edit.show();
    }
    // As the window opens a text file: in the plain-text mode.
    void load(const char* name = "big.txt") {
        ASSERT_TRUE(edit.loadFromFile(path(QString::fromLatin1(name))).plainText);
        // Loading only reports that the file is plain text; the mode is switched on by the caller,
        // here the test in place of the window.
        edit.documentState().plainTextMode = true;
        ASSERT_TRUE(edit.showsPlainText());
        // The text arrives in portions while events are processed. Line counts, the scroll range
        // and the end of the document are settled only once the filling is over.
        while (edit.isFilling())
            QApplication::processEvents();
        QApplication::processEvents();
    }
    // A paragraph has lines only once it has been laid out, so this counts the paragraphs that
    // were, seen or not.
    int laidOutBlocks() const {
        int count = 0;
        for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
            count += b.layout()->lineCount() > 0;
        return count;
    }
    bool caretInView() const {
        return edit.viewport()->rect().contains(edit.cursorRect().center());
    }
    int caretBlock() const { return edit.textCursor().blockNumber(); }
    int pixels(const QColor& color) { return bridge_support::countPixels(*edit.viewport(), color); }
    // Compares every fragment with the format at the start of the text. An empty paragraph has no
    // fragments and passes unseen, so its format needs a check of its own.
    void expectOneFormat(const char* when) {
        SCOPED_TRACE(when);
        const QTextCharFormat first = QTextCursor(edit.document()).charFormat();
        for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                ASSERT_EQ(it.fragment().charFormat(), first) << "block " << b.blockNumber();
    }

    RichEdit edit;
};

TEST_F(PlainTextView, TheEndIsShownWithoutLayingOutWhatIsBefore) {
    load();
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(edit.textCursor().atEnd());
    QApplication::processEvents();
    EXPECT_TRUE(caretInView());
    EXPECT_GT(edit.verticalScrollBar()->value(), 0);
    // A generous bound for a screenful, yet a hundredth of the 20001 paragraphs: jumping to the
    // end must not lay out those before it.
    EXPECT_LT(laidOutBlocks(), 200);
    // What is drawn is the end's text, and the caret is where the text control finds it.
    EXPECT_EQ(edit.cursorForPosition(edit.cursorRect().center()).position(),
              edit.textCursor().position());
    // The last paragraph is the empty one after the final newline; the one before it is the last
    // with text to see.
    const QRect last = edit.cursorRect(QTextCursor(edit.document()->lastBlock().previous()));
    EXPECT_TRUE(edit.viewport()->rect().contains(last.center()));
    EXPECT_GT(pixels(edit.palette().color(QPalette::Text)), 0);
}

TEST_F(PlainTextView, KeysAndClicksMoveTheCaretByWhatIsShown) {
    load();
    // The steps build on one another: each begins where the one before left the caret and the
    // scroll position.
    const struct {
        const char* name;
        std::function<void()> act;
        std::function<bool()> expected;
    } steps[] = {
        {"down three lines",
         [&] {
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(&edit, Qt::Key_Down);
         },
         [&] { return caretBlock() == 3; }},
        {"page down", [&] { QTest::keyClick(&edit, Qt::Key_PageDown); },
         [&] { return caretBlock() > 10 && caretInView(); }},
        {"up one line",
         [&] {
             const int before = caretBlock();
             QTest::keyClick(&edit, Qt::Key_Up);
             ASSERT_EQ(caretBlock(), before - 1);
         },
         [&] { return caretInView(); }},
        {"a click on the fifth line shown",
         [&] {
             // Takes the line at the top of the view as it is after the steps before, so the click
             // aims at the fifth line wherever the view has scrolled to.
             const int top = edit.cursorForPosition(QPoint(5, 5)).blockNumber();
             const QRect line =
                 edit.cursorRect(QTextCursor(edit.document()->findBlockByNumber(top + 4)));
             // At 40 pixels from the left the click lands within the words, so the caret must come
             // to stand past the start of the line.
             QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, QPoint(40, line.center().y()));
             ASSERT_EQ(caretBlock(), top + 4);
         },
         [&] { return edit.textCursor().positionInBlock() > 0; }},
        {"ctrl+home", [&] { QTest::keyClick(&edit, Qt::Key_Home, Qt::ControlModifier); },
         [&] {
             return edit.textCursor().position() == 0 &&
                    edit.cursorForPosition(QPoint(5, 5)).blockNumber() == 0;
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        // Lets scrolling and layout that wait for the event loop happen before the result is
        // judged.
        QApplication::processEvents();
        EXPECT_TRUE(s.expected());
    }
}

TEST_F(PlainTextView, ALongLineWrapsIntoLinesOfTheView) {
    // One paragraph of 10000 characters, far wider than the view of 600 pixels.
    writeFile("long.txt", QByteArray("word ").repeated(2000) + "\nnext\n");
    load("long.txt");
    QTest::keyClick(&edit, Qt::Key_Down);
    // Down goes to the next shown line, still within the first paragraph.
    EXPECT_EQ(caretBlock(), 0);
    EXPECT_GT(edit.textCursor().positionInBlock(), 0);
    const QTextBlock first = edit.document()->firstBlock();
    EXPECT_GT(first.layout()->lineCount(), 10);
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(caretInView());
    // The scroll range covers every shown line of the wrapped paragraph.
    EXPECT_GE(edit.verticalScrollBar()->maximum() + edit.viewport()->height(),
              edit.cursorRect().bottom() + edit.verticalScrollBar()->value());
}

// An edit that leaves fewer lines, in whatever paragraph the lines were, leaves less to scroll;
// its undo brings the whole range back.
TEST_F(PlainTextView, TheScrollRangeFollowsAnEditsLines) {
    // Selects from the start of one line to the start of another, so 100 to 110 takes ten lines
    // with their ends, and deleting them leaves no empty line behind.
    const auto selectLines = [&](int from, int to) {
        QTextCursor c(edit.document()->findBlockByNumber(from));
        c.setPosition(edit.document()->findBlockByNumber(to).position(), QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
    };
    const struct {
        const char* name;
        std::function<void()> act;
        // Counts the empty last paragraph too: of 20001 lines, one remains after replacing
        // everything, 19991 after the deletion and 20000 after the join.
        int linesLeft;
    } cases[] = {
        {"ctrl+a and a letter",
         [&] {
             QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(&edit, Qt::Key_X);
         },
         1},
        {"ten lines deleted",
         [&] {
             selectLines(100, 110);
             QTest::keyClick(&edit, Qt::Key_Delete);
         },
         kLines + 1 - 10},
        {"backspace joining the last two lines",
         [&] {
             QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClick(&edit, Qt::Key_Backspace);
         },
         kLines},
    };
    QScrollBar& bar = *edit.verticalScrollBar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        const int full = bar.maximum();
        // The height of one line, worked out from the range: maximum plus viewport height is the
        // height of the whole document, from which the two margins are taken before dividing by
        // the number of lines.
        const qreal pitch =
            qreal(full + edit.viewport()->height() - 2 * edit.document()->documentMargin()) /
            (kLines + 1);
        c.act();
        QApplication::processEvents();
        ASSERT_EQ(edit.document()->lineCount(), c.linesLeft);
        // Each line gone takes one pitch off the range. With a single line left the text is
        // shorter than the view and the difference is negative, so the maximum is 0.
        EXPECT_EQ(bar.maximum(), std::max(0, qRound(full - (kLines + 1 - c.linesLeft) * pitch)));
        // One undo must do for each case, also where a letter replaced the whole text.
        edit.undo();
        QApplication::processEvents();
        EXPECT_EQ(bar.maximum(), full);
    }
}

TEST_F(PlainTextView, TypingUndoAndSelectionWorkAsInAnyText) {
    load();
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("next line"));
    EXPECT_TRUE(edit.toPlainText().endsWith(QStringLiteral("abc\nnext line")));
    EXPECT_TRUE(caretInView());
    edit.undo();
    EXPECT_FALSE(edit.toPlainText().contains(QStringLiteral("next line")));

    const QColor highlight = edit.palette().color(QPalette::Highlight);
    // Makes sure that nothing else is drawn in the highlight colour, so that the pixels counted
    // later are the selection's.
    EXPECT_EQ(pixels(highlight), 0);
    QTest::keyClick(&edit, Qt::Key_Up, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_TRUE(edit.textCursor().hasSelection());
    EXPECT_GT(pixels(highlight), 0);
}

// A text file has no formats of its own to keep: the toolbar's choice is the whole text's, one
// step to undo. Once the document is rich text, a choice is the selection's again.
TEST_F(PlainTextView, FormatsApplyToTheWholeTextUntilItIsRichText) {
    writeFile("small.txt", "one\ntwo\nthree\n");
    load("small.txt");
    QTextCursor c(edit.document());
    // Positions 4 to 7 are "two". The choice made on it must reach "one" and "three" as well.
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    edit.setSelSize(30);
    edit.setSelStyle(dedid::platform::fsBold);
    expectOneFormat("after the toolbar");
    EXPECT_EQ(QTextCursor(edit.document()).charFormat().fontPointSize(), 30);
    // The last paragraph is empty, so the walk over the fragments does not see it; it must have
    // the new size too, for what is typed there next.
    EXPECT_EQ(edit.document()->lastBlock().charFormat().fontPointSize(), 30);
    c.movePosition(QTextCursor::End);
    edit.setTextCursor(c);
    QTest::keyClicks(&edit, QStringLiteral("typed"));
    expectOneFormat("after typing");
    // The first undo takes back the typing and the second the bold. The size was a step of its own
    // and stays at 30.
    edit.undo();
    edit.undo();
    EXPECT_FALSE(QTextCursor(edit.document()).charFormat().font().bold());
    EXPECT_EQ(QTextCursor(edit.document()).charFormat().fontPointSize(), 30);

    // Turning the mode off (Save As rich text, or Open and New before they may be abandoned)
    // leaves the text as it is shown; a format given to part of it makes it rich text.
    edit.documentState().plainTextMode = false;
    EXPECT_TRUE(edit.showsPlainText());
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    edit.setSelSize(12);
    EXPECT_FALSE(edit.showsPlainText());
    // Position 5 reads the character at 4, the first letter of "two", which now has a size of its
    // own while the start of the text keeps 30.
    c.setPosition(5);
    EXPECT_EQ(c.charFormat().fontPointSize(), 12);
    EXPECT_EQ(QTextCursor(edit.document()).charFormat().fontPointSize(), 30);
}

TEST_F(PlainTextView, PasteBringsTextAlone) {
    writeFile("small.txt", "one\n");
    load("small.txt");
    const struct {
        const char* name;
        const char* type;
        QByteArray bytes;
        QString text;
    } offers[] = {
        {"HTML and text", "text/html", "<b>bold</b> <i>it</i>", QStringLiteral("bold it")},
        {"RTF and text", "text/rtf", "{\\rtf1 {\\b bold} it}", QStringLiteral("bold it")},
        {"RTF alone", "text/rtf", "{\\rtf1 {\\b bold}\\par it}", QString()},
    };
    for (const auto& o : offers) {
        SCOPED_TRACE(o.name);
        // Everything is replaced by each paste, so the text compared below is that of the one
        // offer.
        edit.selectAll();
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(o.type), o.bytes);
        // The last offer brings no text of its own. The words have to come out of the RTF, where
        // \par becomes the line break in "bold\nit".
        if (!o.text.isEmpty())
            data->setText(o.text);
        // The clipboard takes ownership of the data, so the test does not delete it.
        QApplication::clipboard()->setMimeData(data);
        edit.paste();
        EXPECT_EQ(edit.toPlainText(), o.text.isEmpty() ? QStringLiteral("bold\nit") : o.text);
        expectOneFormat("after the paste");
        EXPECT_FALSE(QTextCursor(edit.document()).charFormat().font().bold());
    }

    // With the mode off, formatted text pasted keeps its formats: the document is rich text.
    edit.documentState().plainTextMode = false;
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold</b>"));
    data->setText(QStringLiteral("bold"));
    QApplication::clipboard()->setMimeData(data);
    edit.paste();
    EXPECT_FALSE(edit.showsPlainText());
    EXPECT_TRUE(edit.textCursor().charFormat().font().bold());
}

// Each format is made when it is asked for, from what was selected at the copy, whatever was
// typed since.
TEST_F(PlainTextView, CopiedSelectionStaysAsCopied) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool plain;
    } files[] = {
        {"doc.txt", "one\ntwo\nthree\n", true},
        {"doc.rtf", "{\\rtf1 one\\par {\\b two}\\par three}", false},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        writeFile(QString::fromLatin1(f.name), f.bytes);
        EXPECT_EQ(edit.loadFromFile(path(QString::fromLatin1(f.name))).plainText, f.plain);
        edit.documentState().plainTextMode = f.plain;
        QTextCursor c(edit.document());
        // In both files 4 to 11 is "two", the line end and "thr", so a copy has to carry a whole
        // line and a part of another.
        c.setPosition(4);
        c.setPosition(11, QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
        edit.setSelSize(30);
        edit.copy();
        // Typing over the selection and then emptying the document leaves nothing to make the
        // formats from but what was kept at the copy.
        QTest::keyClicks(&edit, QStringLiteral("X"));
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        ASSERT_TRUE(edit.toPlainText().isEmpty());

        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text(), QStringLiteral("two\nthr"));
        EXPECT_TRUE(data->html().contains(QStringLiteral("two"))) << data->html().toStdString();
        EXPECT_TRUE(data->data(QStringLiteral("text/markdown")).contains("two"));
        EXPECT_FALSE(
            data->data(QStringLiteral("application/vnd.oasis.opendocument.text")).isEmpty());
        const QByteArray rtfBytes = data->data(QStringLiteral("text/rtf"));
        const rtf::Document copied = rtf::read(dedid::platform::byteView(rtfBytes));
        ASSERT_EQ(copied.blocks.size(), 2u);
        EXPECT_EQ(rtf::plainText(copied), "two\nthr");
        const auto& first =
            std::get<rtf::Run>(std::get<rtf::Paragraph>(copied.blocks[0]).content.at(0));
        // RTF counts sizes in half points, so the 30 points set before the copy come back as 60.
        EXPECT_EQ(first.format.sizeHalfPoints, 60);
        // Only the RTF file marks "two" as bold; the text file has no bold to pass on.
        EXPECT_EQ(first.format.bold, !f.plain);
    }
}

// Whatever part of the text is selected, from a few characters to all of it, the selection and
// the clipboard offer that part, lines and their ends as they are.
TEST_F(PlainTextView, ASelectionOfAnySizeIsOfferedAsSelected) {
    load();
    const QString text = edit.toPlainText();
    const int all = static_cast<int>(text.size());
    const struct {
        int from, to;
    } ranges[] = {{0, all}, {5, all - 3}, {0, all / 3}, {all / 2, all}, {100, 140}, {7, 8}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.from << "-" << r.to);
        QTextCursor c(edit.document());
        c.setPosition(r.from);
        c.setPosition(r.to, QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
        edit.copy();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text(), text.mid(r.from, r.to - r.from));
    }
}

TEST_F(PlainTextView, ARichDocumentOrANewOneIsRichTextAgain) {
    writeFile("doc.rtf", "{\\rtf1 {\\b bold} text}");
    load();
    EXPECT_FALSE(edit.loadFromFile(path("doc.rtf")).plainText);
    EXPECT_FALSE(edit.showsPlainText());
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("bold text"));
    // Goes back to the text file first, so that clearText too has a plain-text view to turn back
    // into rich text.
    load();
    edit.clearText();
    EXPECT_FALSE(edit.showsPlainText());
    EXPECT_TRUE(edit.acceptRichText());
}

} // namespace
