// A large document goes into the editor a slice at a time, a text file's text and an RTF file's
// paragraphs alike: what the user does meanwhile (typing, saving, searching, ctrl+End, another
// document) meets the whole document or stops it cleanly.

#include "documents_fixture.h"

#include "core/rtf/load.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "platform/DocumentBridge.h"
#include "platform/FindBar.h"
#include "ui_PlenkMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

using dedid::platform::SaveAnswer;

// The same lines as RTF, with formats, lists and tables among them.
QByteArray largeRtf(int lines) {
    QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid10}}"
        "{\\*\\listoverridetable{\\listoverride\\listid10\\listoverridecount0\\ls1}}\n";
    for (int i = 0; i < lines; ++i) {
        // One list, its items far apart, numbered on from the first to the last.
        if (i == 3000 || i == 9000)
            rtf += "\\pard\\ls1 item one\\par\\pard\\ls1 item {\\i two}\\par\\pard\\ls1 item "
                   "three\\par\n";
        if (i % 2000 == 1000)
            rtf += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl cell {\\b one}\\cell\\pard\\intbl "
                   "cell two\\cell\\row\n";
        // 吾輩は猫である。
        rtf += "\\pard line " + QByteArray::number(i) +
               (i % 2 ? " {\\fs28\\u21566?\\u-28887?\\u12399?\\u29483?\\u12391?\\u12354?\\u12427?"
                        "\\u12290?}\\par\n"
                      : " {\\b bold} text\\par\n");
    }
    return rtf + "\\pard the very last line\\par}";
}

// Each case opens its kind of large document: a text file, or an RTF file of formatted
// paragraphs.
class DocumentsFill : public DocumentsFixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        for (int i = 0; i < 20000; ++i)
            large_ += "line " + QByteArray::number(i) + (i % 2 ? " 吾輩は猫である。\n" : " text\n");
        large_ += "the very last line\n";
        writeFile("large.txt", large_);
        writeFile("large.rtf", largeRtf(20000));
        // The document as it is once all of it is in, put in at once.
        if (rich()) {
            model_ = dedid::rtf::loadDocument(readFile("large.rtf").toStdString()).document;
            reference_ = std::make_unique<QTextDocument>();
            dedid::platform::setDocumentModel(*reference_, model_);
            whole_ = reference_->toPlainText();
        } else {
            whole_ = QString::fromUtf8(large_);
        }
        start();
    }
    bool rich() const { return QByteArray(GetParam()).endsWith(".rtf"); }
    QString file() const { return QString::fromLatin1(GetParam()); }
    dedid::platform::RichEdit& memo() { return *ui().Memo1; }
    // Opens the large file and checks that it is still going in once the command is done.
    void openLarge() {
        open(file());
        ASSERT_TRUE(memo().isFilling());
    }
    void waitForFill() {
        while (memo().isFilling())
            QApplication::processEvents();
    }
    // The whole document's text with `inserted` at `at` (a position of ASCII text).
    QString wholeWith(int at, const QString& inserted) const {
        QString text = whole_;
        return text.insert(at, inserted);
    }
    // What a save as plain text writes of the whole document with `inserted` at its start.
    std::string plainWith(const QString& inserted) const {
        if (!rich())
            return wholeWith(0, inserted).toStdString();
        const std::unique_ptr<QTextDocument> copy(reference_->clone());
        QTextCursor(copy.get()).insertText(inserted);
        return dedid::rtf::plainText(dedid::platform::documentModel(*copy));
    }

    QByteArray large_;
    dedid::rtf::Document model_;
    std::unique_ptr<QTextDocument> reference_;
    QString whole_;
};

INSTANTIATE_TEST_SUITE_P(Kinds, DocumentsFill, testing::Values("large.txt", "large.rtf"),
                         [](const testing::TestParamInfo<const char*>& kind) {
                             return QByteArray(kind.param).endsWith(".rtf") ? "Rtf" : "Text";
                         });

TEST_P(DocumentsFill, TheFilledDocumentIsTheFileWithNothingToUndo) {
    openLarge();
    // The open command is done with its first screen: the window names the file, the recent
    // files hold it.
    EXPECT_EQ(window->windowTitle(), file() + QStringLiteral(" - DedidErezar"));
    EXPECT_EQ(ui().OldName1->text(), path(file()));
    EXPECT_EQ(memo().textCursor().position(), 0);
    EXPECT_FALSE(memo().isModified());
    EXPECT_GT(memo().document()->blockCount(), 1);
    waitForFill();
    EXPECT_EQ(memo().toPlainText(), whole_);
    EXPECT_FALSE(memo().isModified());
    EXPECT_FALSE(memo().document()->isUndoAvailable());
    EXPECT_EQ(memo().textCursor().position(), 0);
    if (rich()) {
        // Formats, lists and tables as the document put in at once has them.
        const dedid::rtf::Document filled = dedid::platform::documentModel(*memo().document());
        EXPECT_TRUE(filled.blocks == dedid::platform::documentModel(*reference_).blocks);
        EXPECT_EQ(filled.lists.size(), model_.lists.size());
        EXPECT_EQ(memo().document()->rootFrame()->frameFormat().leftMargin(),
                  reference_->rootFrame()->frameFormat().leftMargin());
        std::set<const QTextList*> lists;
        int items = 0;
        for (QTextBlock b = memo().document()->begin(); b.isValid(); b = b.next()) {
            if (b.textList()) {
                lists.insert(b.textList());
                ++items;
            }
        }
        EXPECT_EQ(lists.size(), 1u);
        EXPECT_EQ(items, 6);
        int tables = 0;
        for (QTextFrame* frame : memo().document()->rootFrame()->childFrames())
            tables += qobject_cast<QTextTable*>(frame) != nullptr;
        EXPECT_EQ(tables, 10);
    } else {
        EXPECT_EQ(memo().document()->blockCount(), 20002);
        // One format for every line, as the text goes in at once.
        const QTextCharFormat first = QTextCursor(memo().document()).charFormat();
        for (QTextBlock b = memo().document()->begin(); b.isValid(); b = b.next()) {
            ASSERT_EQ(b.charFormat(), first) << b.blockNumber();
            for (auto it = b.begin(); !it.atEnd(); ++it)
                ASSERT_EQ(it.fragment().charFormat(), first) << b.blockNumber();
        }
    }
    // Undo after the fill has nothing to take back, and typing is undone as usual.
    memo().undo();
    EXPECT_EQ(memo().toPlainText(), whole_);
    QTest::keyClicks(&memo(), "x");
    EXPECT_TRUE(memo().document()->isUndoAvailable());
    memo().undo();
    EXPECT_EQ(memo().toPlainText(), whole_);
}

TEST_P(DocumentsFill, AKeyDuringTheFillLandsWhereTheCaretIs) {
    openLarge();
    QTextCursor c = memo().textCursor();
    c.setPosition(5); // "line |0"
    memo().setTextCursor(c);
    QTest::keyClicks(&memo(), "X");
    EXPECT_TRUE(memo().isFilling());
    EXPECT_TRUE(memo().isModified());
    waitForFill();
    EXPECT_EQ(memo().toPlainText(), wholeWith(5, "X"));
    EXPECT_TRUE(memo().isModified());
    EXPECT_EQ(memo().textCursor().position(), 6);
}

TEST_P(DocumentsFill, ACaretAtTheEndOfWhatIsInStaysThereAsTheRestComes) {
    openLarge();
    const int end = memo().document()->characterCount() - 1;
    QTextCursor c = memo().textCursor();
    c.setPosition(end);
    memo().setTextCursor(c);
    QTest::keyClicks(&memo(), "V");
    waitForFill();
    EXPECT_EQ(memo().textCursor().position(), end + 1);
    EXPECT_EQ(memo().toPlainText(), wholeWith(end, "V"));
}

// Save and Save As during the fill write the whole document, with the key typed meanwhile,
// never the part that is in so far.
TEST_P(DocumentsFill, SavingDuringTheFillWritesTheWholeDocument) {
    const struct {
        const char* name;
        std::function<void()> save;
        QString file; // none: the file that was opened
    } cases[] = {
        {"Save", [this] { save(); }, {}},
        {"Save As a text file", [this] { saveAs("copy.txt", 2); }, "copy.txt"},
        {"Save As RTF", [this] { saveAs("copy.rtf", 1); }, "copy.rtf"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        writeFile("large.txt", large_);
        writeFile("large.rtf", largeRtf(20000));
        openLarge();
        QTest::keyClicks(&memo(), "Y");
        k.save();
        EXPECT_TRUE(dialogs.errors.empty());
        const QString written = k.file.isEmpty() ? file() : k.file;
        const QByteArray saved = readFile(written);
        if (isRtf(written))
            EXPECT_EQ(dedid::rtf::plainText(dedid::rtf::read(saved.toStdString())), plainWith("Y"));
        else
            EXPECT_EQ(saved.toStdString(), plainWith("Y"));
        waitForFill();
        EXPECT_EQ(memo().toPlainText(), wholeWith(0, "Y"));
        EXPECT_FALSE(memo().isModified());
        dialogs.errors.clear();
    }
}

// A recovery copy taken during the fill holds the whole document too.
TEST_P(DocumentsFill, TheSnapshotDuringTheFillIsTheWholeDocument) {
    openLarge();
    QTest::keyClicks(&memo(), "W");
    const std::function<std::string()> snapshot = memo().contentSnapshot();
    if (rich())
        EXPECT_EQ(dedid::rtf::plainText(dedid::rtf::read(snapshot())), plainWith("W"));
    else
        EXPECT_EQ(snapshot(), plainWith("W"));
}

TEST_P(DocumentsFill, AnotherDocumentDuringTheFillStopsIt) {
    writeFile("small.txt", kText);
    writeFile("small.rtf", kRtf);
    writeFile("other.txt", "other\n" + large_);
    const struct {
        const char* name;
        std::function<void()> run;
        QByteArray text; // what the editor holds afterwards, with a final line end
        bool filling;    // still going in once the command is done
    } cases[] = {
        {"open a small file", [this] { open("small.txt"); }, kText, false},
        {"open a small RTF file", [this] { open("small.rtf"); }, "rich", false},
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

TEST_P(DocumentsFill, ClosingDuringTheFillStopsIt) {
    openLarge();
    window.reset();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_P(DocumentsFill, CtrlEndWaitsForTheFillWithoutFinishingItAtOnce) {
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
        // The layout of a rich document comes after the fill.
        while (!memo().textCursor().atEnd() && memo().textCursor().position() == 0 && rich())
            QApplication::processEvents();
        const int end = memo().document()->characterCount() - 1;
        EXPECT_EQ(memo().textCursor().position(), end);
        EXPECT_EQ(memo().textCursor().anchor(), k.anchor < 0 ? end : k.anchor);
    }
}

TEST_P(DocumentsFill, AKeyAfterCtrlEndDuringTheFillLandsAtTheEnd) {
    openLarge();
    QTest::keyClick(&memo(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&memo(), "Z");
    EXPECT_FALSE(memo().isFilling());
    EXPECT_EQ(memo().toPlainText(), whole_ + "Z");
}

TEST_P(DocumentsFill, WhatNeedsTheWholeDocumentGetsIt) {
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
             EXPECT_EQ(memo().toPlainText(), QString(whole_).replace(QStringLiteral("very last"),
                                                                     QStringLiteral("final")));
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
