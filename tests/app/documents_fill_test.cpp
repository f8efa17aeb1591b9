// A large text file goes into the editor a slice at a time: what the user does meanwhile (typing,
// saving, searching, ctrl+End, another document) meets the whole text or stops it cleanly.

#include "documents_fixture.h"

#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "platform/FindBar.h"
#include "ui_PlenkMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using dedid::platform::SaveAnswer;

class DocumentsFill : public DocumentsFixture {
protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        for (int i = 0; i < 20000; ++i)
            large_ += "line " + QByteArray::number(i) + (i % 2 ? " 吾輩は猫である。\n" : " text\n");
        large_ += "the very last line\n";
        writeFile("large.txt", large_);
        start();
    }
    dedid::platform::RichEdit& memo() { return *ui().Memo1; }
    // Opens the large file and checks that it is still going in once the command is done.
    void openLarge() {
        open("large.txt");
        ASSERT_TRUE(memo().isFilling());
    }
    void waitForFill() {
        while (memo().isFilling())
            QApplication::processEvents();
    }
    // The large file's text with `inserted` at byte `at` (a position of ASCII text).
    QByteArray largeWith(int at, const QByteArray& inserted) const {
        QByteArray text = large_;
        return text.insert(at, inserted);
    }

    QByteArray large_;
};

TEST_F(DocumentsFill, TheFilledTextIsTheFileWithNothingToUndo) {
    openLarge();
    // The open command is done with its first screen: the window names the file, the recent
    // files hold it.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("large.txt - DedidErezar"));
    EXPECT_EQ(ui().OldName1->text(), path("large.txt"));
    EXPECT_EQ(memo().textCursor().position(), 0);
    EXPECT_FALSE(memo().isModified());
    EXPECT_GT(memo().document()->blockCount(), 1);
    waitForFill();
    EXPECT_EQ(memo().toPlainText().toUtf8(), large_);
    EXPECT_EQ(memo().document()->blockCount(), 20002);
    EXPECT_FALSE(memo().isModified());
    EXPECT_FALSE(memo().document()->isUndoAvailable());
    EXPECT_EQ(memo().textCursor().position(), 0);
    // One format for every line, as the text goes in at once.
    const QTextCharFormat first = QTextCursor(memo().document()).charFormat();
    for (QTextBlock b = memo().document()->begin(); b.isValid(); b = b.next()) {
        ASSERT_EQ(b.charFormat(), first) << b.blockNumber();
        for (auto it = b.begin(); !it.atEnd(); ++it)
            ASSERT_EQ(it.fragment().charFormat(), first) << b.blockNumber();
    }
    // Undo after the fill has nothing to take back, and typing is undone as usual.
    memo().undo();
    EXPECT_EQ(memo().toPlainText().toUtf8(), large_);
    QTest::keyClicks(&memo(), "x");
    EXPECT_TRUE(memo().document()->isUndoAvailable());
    memo().undo();
    EXPECT_EQ(memo().toPlainText().toUtf8(), large_);
}

TEST_F(DocumentsFill, AKeyDuringTheFillLandsWhereTheCaretIs) {
    openLarge();
    QTextCursor c = memo().textCursor();
    c.setPosition(5); // "line |0"
    memo().setTextCursor(c);
    QTest::keyClicks(&memo(), "X");
    EXPECT_TRUE(memo().isFilling());
    EXPECT_TRUE(memo().isModified());
    waitForFill();
    EXPECT_EQ(memo().toPlainText().toUtf8(), largeWith(5, "X"));
    EXPECT_TRUE(memo().isModified());
    EXPECT_EQ(memo().textCursor().position(), 6);
}

TEST_F(DocumentsFill, ACaretAtTheEndOfWhatIsInStaysThereAsTheRestComes) {
    openLarge();
    const int end = memo().document()->characterCount() - 1;
    QTextCursor c = memo().textCursor();
    c.setPosition(end);
    memo().setTextCursor(c);
    waitForFill();
    EXPECT_EQ(memo().textCursor().position(), end);
}

// Save and Save As during the fill write the whole text, with the key typed meanwhile, never
// the part that is in so far.
TEST_F(DocumentsFill, SavingDuringTheFillWritesTheWholeText) {
    const struct {
        const char* name;
        std::function<void()> save;
        const char* file;
    } cases[] = {
        {"Save", [this] { save(); }, "large.txt"},
        {"Save As a text file", [this] { saveAs("copy.txt", 2); }, "copy.txt"},
        {"Save As RTF", [this] { saveAs("copy.rtf", 1); }, "copy.rtf"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        writeFile("large.txt", large_);
        openLarge();
        QTest::keyClicks(&memo(), "Y");
        k.save();
        EXPECT_TRUE(dialogs.errors.empty());
        const QByteArray saved = readFile(QString::fromLatin1(k.file));
        if (isRtf(QString::fromLatin1(k.file)))
            EXPECT_EQ(dedid::rtf::plainText(dedid::rtf::read(saved.toStdString())),
                      largeWith(0, "Y").toStdString());
        else
            EXPECT_EQ(saved, largeWith(0, "Y"));
        waitForFill();
        EXPECT_EQ(memo().toPlainText().toUtf8(), largeWith(0, "Y"));
        EXPECT_FALSE(memo().isModified());
        dialogs.errors.clear();
    }
}

// A recovery copy taken during the fill holds the whole text too.
TEST_F(DocumentsFill, TheSnapshotDuringTheFillIsTheWholeText) {
    openLarge();
    QTest::keyClicks(&memo(), "W");
    const std::function<std::string()> snapshot = memo().contentSnapshot();
    EXPECT_TRUE(memo().isFilling());
    EXPECT_EQ(snapshot(), largeWith(0, "W").toStdString());
}

TEST_F(DocumentsFill, AnotherDocumentDuringTheFillStopsIt) {
    writeFile("small.txt", kText);
    writeFile("other.txt", "other\n" + large_);
    const struct {
        const char* name;
        std::function<void()> run;
        QByteArray text; // what the editor holds afterwards, with a final line end
        bool filling;    // still going in once the command is done
    } cases[] = {
        {"open a small file", [this] { open("small.txt"); }, kText, false},
        {"open another large one", [this] { open("other.txt"); }, "other\n" + large_, true},
        {"new", [this] { ui().New1->trigger(); }, "", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        openLarge();
        k.run();
        EXPECT_EQ(memo().isFilling(), k.filling);
        waitForFill();
        EXPECT_EQ(memo().toPlainText().toUtf8(), k.text);
        EXPECT_FALSE(memo().isModified());
        EXPECT_FALSE(memo().document()->isUndoAvailable());
        EXPECT_TRUE(dialogs.errors.empty());
    }
}

TEST_F(DocumentsFill, ClosingDuringTheFillStopsIt) {
    openLarge();
    window.reset();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(DocumentsFill, CtrlEndWaitsForTheFillWithoutFinishingItAtOnce) {
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        int anchor; // where the selection starts afterwards; -1 at the end
    } cases[] = {{"ctrl+End", Qt::ControlModifier, -1},
                 {"ctrl+shift+End", Qt::ControlModifier | Qt::ShiftModifier, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        openLarge();
        QTest::keyClick(&memo(), Qt::Key_End, k.modifiers);
        EXPECT_TRUE(memo().isFilling());
        EXPECT_EQ(memo().textCursor().position(), 0);
        waitForFill();
        const int end = memo().document()->characterCount() - 1;
        EXPECT_EQ(memo().textCursor().position(), end);
        EXPECT_EQ(memo().textCursor().anchor(), k.anchor < 0 ? end : k.anchor);
    }
}

TEST_F(DocumentsFill, AKeyAfterCtrlEndDuringTheFillLandsAtTheEnd) {
    openLarge();
    QTest::keyClick(&memo(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&memo(), "Z");
    EXPECT_FALSE(memo().isFilling());
    EXPECT_EQ(memo().toPlainText().toUtf8(), large_ + "Z");
}

TEST_F(DocumentsFill, WhatNeedsTheWholeTextGetsIt) {
    const struct {
        const char* name;
        std::function<void()> run;
        std::function<void()> check;
    } cases[] = {
        {"ctrl+a", [this] { QTest::keyClick(&memo(), Qt::Key_A, Qt::ControlModifier); },
         [this] {
             EXPECT_EQ(memo().textCursor().selectedText().size() + 1,
                       memo().document()->characterCount());
         }},
        {"find",
         [this] {
             window->FindBar().findField().setText(QStringLiteral("very last"));
             EXPECT_TRUE(window->FindBar().findNext());
         },
         [this] { EXPECT_EQ(memo().textCursor().selectedText(), QStringLiteral("very last")); }},
        {"replace all",
         [this] {
             window->FindBar().findField().setText(QStringLiteral("very last"));
             window->FindBar().replaceField().setText(QStringLiteral("final"));
             EXPECT_EQ(window->FindBar().replaceAll(), 1);
         },
         [this] {
             EXPECT_TRUE(memo().toPlainText().endsWith(QStringLiteral("the final line\n")));
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        openLarge();
        k.run();
        EXPECT_FALSE(memo().isFilling());
        k.check();
        memo().setModified(false);
    }
}

} // namespace
