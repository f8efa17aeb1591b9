// Large edits of a document shown as plain text or of a rich one, made in slices with the window
// going on between them: each is one step of undo, and the editor ends where Qt's own editor
// would.

#include "AppFixture.h"

#include "core/files/files.h"
#include "core/rtf/load.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "platform/DocumentBridge.h"
#include "platform/FindBar.h"
#include "platform/RichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using dedid::platform::RichEdit;

// Far longer than a selection Qt removes at once.
constexpr int kLines = 40000;

QByteArray largeText() {
    QByteArray text;
    for (int i = 0; i < kLines; ++i)
        text += "line " + QByteArray::number(i) + (i % 2 ? " 吾輩は猫である。\n" : " the text\n");
    return text;
}

// One step of a scenario, done alike to the editor and to Qt's own plain-text editor.
using Step = std::function<void(QWidget& editor, QTextDocument& document)>;

// Takes each step in the editor and in Qt's own editor, and compares the two after each.
void takeSteps(const std::vector<Step>& steps, RichEdit& edit, QWidget& qt,
               QTextDocument& qtDocument, const std::function<void(const char*)>& expectAsQt) {
    int n = 0;
    for (const Step& step : steps) {
        step(edit, *edit.document());
        step(qt, qtDocument);
        expectAsQt(("after step " + std::to_string(++n)).c_str());
    }
}

Step key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [=](QWidget& editor, QTextDocument&) { QTest::keyClick(&editor, k, modifiers); };
}
Step typed(const char* text) {
    return [=](QWidget& editor, QTextDocument&) { QTest::keyClicks(&editor, text); };
}
// Text committed by an input method, as Japanese is typed.
Step committed(const QString& text) {
    return [=](QWidget& editor, QTextDocument&) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(&editor, &e);
    };
}
Step undo() {
    return key(Qt::Key_Z, Qt::ControlModifier);
}
Step redo() {
    return key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}
// Selects from `anchor` to `position`, counted from the end when negative.
Step select(int anchor, int position) {
    return [=](QWidget& editor, QTextDocument& document) {
        const int end = document.characterCount() - 1;
        QTextCursor c(&document);
        c.setPosition(anchor < 0 ? end + anchor : anchor);
        c.setPosition(position < 0 ? end + position : position, QTextCursor::KeepAnchor);
        if (auto* rich = qobject_cast<RichEdit*>(&editor))
            rich->setTextCursor(c);
        else
            static_cast<QPlainTextEdit&>(editor).setTextCursor(c);
    };
}
Step markSaved() {
    return [](QWidget&, QTextDocument& document) { document.setModified(false); };
}

// A format's properties, whatever order they were set in (which Qt's comparison sees), without
// the number of the table or list it belongs to, which a copy of the document numbers anew.
using Properties = QMap<int, QVariant>;
Properties propertiesOf(const QTextFormat& format) {
    Properties properties = format.properties();
    properties.remove(QTextFormat::ObjectIndex);
    return properties;
}
using Formats = std::vector<std::pair<int, Properties>>;
// Each paragraph's format, then its runs of characters of one format by where they start,
// however Qt cut them into fragments. The first paragraph's own format is left out: Qt's undo
// does not take back a change of it, in its own editor as here.
Formats formatsOf(const QTextDocument& document) {
    Formats formats;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        if (b != document.begin())
            formats.emplace_back(-1, propertiesOf(b.charFormat()));
        bool first = true;
        for (auto it = b.begin(); !it.atEnd(); ++it, first = false) {
            Properties properties = propertiesOf(it.fragment().charFormat());
            if (first || formats.back().second != properties)
                formats.emplace_back(it.fragment().position(), std::move(properties));
        }
    }
    return formats;
}

// Each match replaced in one edit of Qt's, from the last, in its first character's format; the
// number of matches.
std::size_t replaceAtOnce(QTextDocument& document, const QString& what, const QString& with) {
    std::vector<int> matches;
    for (QTextCursor c = document.find(what); !c.isNull(); c = document.find(what, c))
        matches.push_back(c.selectionStart());
    QTextCursor c(&document);
    c.beginEditBlock();
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        c.setPosition(*m + 1);
        const QTextCharFormat format = c.charFormat();
        c.setPosition(*m);
        c.setPosition(*m + static_cast<int>(what.size()), QTextCursor::KeepAnchor);
        c.insertText(with, format);
    }
    c.endEditBlock();
    return matches.size();
}

// Where Qt's own undo of the document's last edit leaves `caret`, then its redo.
struct UndoneAndRedone {
    QTextCursor undone, redone;
};
UndoneAndRedone undoneAndRedone(QTextDocument& document, QTextCursor caret) {
    document.undo(&caret);
    const QTextCursor undone = caret;
    document.redo(&caret);
    return {undone, caret};
}

void expectCaret(const QTextEdit& edit, const QTextCursor& qt) {
    EXPECT_EQ(edit.textCursor().anchor(), qt.anchor());
    EXPECT_EQ(edit.textCursor().position(), qt.position());
}

class EditsInSlices : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        writeFile("large.txt", largeText());
        edit.resize(600, 400);
        edit.show();
        qt.resize(600, 400);
        qt.show();
    }
    void load() {
        ASSERT_TRUE(edit.loadFromFile(path("large.txt")).plainText);
        edit.documentState().plainTextMode = true;
        while (edit.isFilling())
            QApplication::processEvents();
        edit.setModified(false);
        qt.setPlainText(QString::fromUtf8(largeText()));
    }
    // The editor and Qt's own editor alike: text, caret and selection, modified flag, undo.
    void expectAsQt(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(edit.toPlainText(), qt.toPlainText());
        EXPECT_EQ(edit.textCursor().anchor(), qt.textCursor().anchor());
        EXPECT_EQ(edit.textCursor().position(), qt.textCursor().position());
        EXPECT_EQ(edit.isModified(), qt.document()->isModified());
        EXPECT_EQ(edit.document()->isUndoAvailable(), qt.document()->isUndoAvailable());
        EXPECT_EQ(edit.document()->isRedoAvailable(), qt.document()->isRedoAvailable());
    }

    RichEdit edit;
    QPlainTextEdit qt;
};

TEST_F(EditsInSlices, EachEndsAsInQtsOwnEditor) {
    const Step selectAll = key(Qt::Key_A, Qt::ControlModifier);
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"ctrl+a and a letter, undone and redone",
         {markSaved(), selectAll, typed("x"), undo(), redo(), undo(), redo()}},
        {"typing on, merged into the last step as Qt merges it",
         {selectAll, typed("xy"), undo(), redo(), typed("z"), undo(), undo()}},
        {"backspace over a selection made backwards",
         {markSaved(), select(-100, 50), key(Qt::Key_Backspace), undo(), redo(), undo()}},
        {"delete", {select(10, -10), key(Qt::Key_Delete), undo(), redo()}},
        {"enter", {select(-3, 3), key(Qt::Key_Return), undo(), redo()}},
        {"Japanese typed over a selection ending in a line",
         {select(7, -7), committed(QStringLiteral("猫")), undo(), redo()}},
        {"typing before and after, undone step by step",
         {key(Qt::Key_End, Qt::ControlModifier), typed("ab"), key(Qt::Key_Return), selectAll,
          typed("c"), key(Qt::Key_Return), typed("d"), undo(), undo(), undo(), redo(), redo(),
          redo()}},
        {"an edit after an undo drops what was undone",
         {selectAll, typed("x"), undo(), typed("q"), undo(), redo(), undo(), redo()}},
        {"two long edits, undone and redone in turn",
         {select(0, 200000), typed("a"), select(1000, 300000), typed("b"), undo(), undo(), redo(),
          redo(), undo()}},
        {"undone back to the saved text",
         {selectAll, typed("x"), markSaved(), undo(), redo(), undo()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        expectAsQt("loaded");
        takeSteps(c.steps, edit, qt, *qt.document(),
                  [this](const char* when) { expectAsQt(when); });
    }
}

// Qt would hold the window for the whole of each: timers run, and the window paints, meanwhile.
TEST_F(EditsInSlices, TheWindowGoesOnMeanwhile) {
    const struct {
        const char* name;
        Step step;
    } cases[] = {
        {"a size for the whole text (the toolbar's)",
         [](QWidget& e, QTextDocument&) { static_cast<RichEdit&>(e).setSelSize(20); }},
        {"its undo", undo()},
        {"ctrl+a and a letter",
         [](QWidget& e, QTextDocument&) {
             QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(&e, Qt::Key_X);
         }},
        {"its undo", undo()},
        {"its redo", redo()},
    };
    load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ticked = false;
        QTimer::singleShot(0, &edit, [&] { ticked = true; });
        c.step(edit, *edit.document());
        EXPECT_TRUE(ticked);
    }
    EXPECT_EQ(edit.document()->characterCount(), 2);
}

// The toolbar's and the font dialog's choice formats every character and paragraph of a text
// shown as plain text, as Qt's change of the whole of it at once does; one undo takes it back
// exactly, one redo brings it again.
TEST_F(EditsInSlices, AFormatOfTheWholeTextIsOneStep) {
    const auto merged = [](const QTextCharFormat& format) {
        return [format](QTextCursor& all) {
            all.mergeCharFormat(format);
            all.mergeBlockCharFormat(format);
        };
    };
    QTextCharFormat size;
    size.setFontPointSize(20);
    QTextCharFormat style;
    style.setFontWeight(QFont::Bold);
    style.setFontItalic(false);
    style.setFontUnderline(true);
    style.setFontStrikeOut(false);
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    QTextCharFormat face;
    face.setFontFamilies(QStringList{QStringLiteral("IPAMincho")});
    const QString mincho = QStringLiteral("IPAMincho");
    QTextCharFormat five = style;
    five.setForeground(QColor(Qt::blue));
    five.setFontFamilies(QStringList{mincho});
    five.setFontPointSize(16);
    five.setFontFixedPitch(true);
    const struct {
        const char* name;
        std::function<void(RichEdit&)> before; // a step of its own, before the format
        std::function<void(RichEdit&)> format;
        std::function<void(QTextCursor& all)> atOnce;
    } cases[] = {
        {"size", {}, [](RichEdit& e) { e.setSelSize(20); }, merged(size)},
        {"style",
         {},
         [](RichEdit& e) { e.setSelStyle(dedid::platform::fsBold | dedid::platform::fsUnderline); },
         merged(style)},
        {"colour", {}, [](RichEdit& e) { e.setSelColor(Qt::red); }, merged(red)},
        {"face", {}, [&](RichEdit& e) { e.setSelFaceName(mincho); }, merged(face)},
        {"the font dialog's five at once",
         {},
         [&](RichEdit& e) {
             e.setSelFont(Qt::blue, mincho, dedid::platform::fsBold | dedid::platform::fsUnderline,
                          16, dedid::platform::Pitch::Fixed);
         },
         merged(five)},
        // No face of its own, after one: the editor's font again, the other formats kept.
        {"no face",
         [&](RichEdit& e) {
             e.setSelSize(20);
             e.setSelFaceName(mincho);
         },
         [](RichEdit& e) { e.setSelFaceName(QString()); },
         [](QTextCursor& all) {
             QTextCharFormat format = all.block().charFormat();
             format.clearProperty(QTextFormat::FontFamilies);
             format.clearProperty(QTextFormat::FontFamily);
             all.setCharFormat(format);
             all.setBlockCharFormat(format);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        // The selection, in the middle of the text, is not what is formatted.
        select(1000, 2000)(edit, *edit.document());
        if (c.before)
            c.before(edit);
        const Formats before = formatsOf(*edit.document());
        const std::unique_ptr<QTextDocument> expected(edit.document()->clone());
        QTextCursor all(expected.get());
        all.select(QTextCursor::Document);
        all.beginEditBlock();
        c.atOnce(all);
        all.endEditBlock();
        const Formats after = formatsOf(*expected);
        ASSERT_NE(after, before);
        QTextCursor selection(expected.get());
        selection.setPosition(1000);
        selection.setPosition(2000, QTextCursor::KeepAnchor);
        const UndoneAndRedone atOnce = undoneAndRedone(*expected, selection);

        c.format(edit);
        EXPECT_EQ(formatsOf(*edit.document()), after);
        edit.undo();
        EXPECT_EQ(formatsOf(*edit.document()), before);
        expectCaret(edit, atOnce.undone);
        EXPECT_EQ(edit.isModified(), bool(c.before));
        EXPECT_EQ(edit.document()->isUndoAvailable(), bool(c.before));
        edit.redo();
        EXPECT_EQ(formatsOf(*edit.document()), after);
        expectCaret(edit, atOnce.redone);
        EXPECT_TRUE(edit.isModified());
    }
}

// A rich document's long selection is formatted in slices too, the window going on meanwhile, as
// Qt's editor formats it at once; one undo takes it back, one redo brings it again. The slices
// never end inside a table.
TEST_F(EditsInSlices, AFormatOfALongRichSelectionIsOneStep) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < 20000; ++i) {
        rtf += "paragraph " + QByteArray::number(i) + " {\\b bold} {\\i\\fs28 text}\\par\n";
        if (i % 500 == 250)
            rtf += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl cell {\\b one}\\cell two\\cell\\row"
                   "\\pard ";
    }
    writeFile("large.rtf", rtf + "}");
    ASSERT_FALSE(edit.loadFromFile(path("large.rtf")).plainText);
    edit.finishFill();
    edit.setModified(false);
    const QTextBlock first = edit.document()->findBlockByNumber(3);
    const QTextBlock last = edit.document()->findBlockByNumber(edit.document()->blockCount() - 3);
    const QTextCursor selection = [&] {
        QTextCursor c(edit.document());
        c.setPosition(first.position() + 4);
        c.setPosition(last.position() + 5, QTextCursor::KeepAnchor);
        return c;
    }();
    edit.setTextCursor(selection);
    const Formats before = formatsOf(*edit.document());
    // Qt's own editor, at once, on a copy.
    const std::unique_ptr<QTextDocument> copy(edit.document()->clone());
    QTextEdit qtEdit;
    qtEdit.setDocument(copy.get());
    QTextCursor same(copy.get());
    same.setPosition(selection.anchor());
    same.setPosition(selection.position(), QTextCursor::KeepAnchor);
    qtEdit.setTextCursor(same);
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    qtEdit.mergeCurrentCharFormat(red);
    const Formats after = formatsOf(*copy);
    ASSERT_NE(after, before);
    const struct {
        const char* name;
        std::function<void()> step;
        const Formats& formats;
    } steps[] = {
        {"colour", [&] { edit.setSelColor(Qt::red); }, after},
        {"undo", [&] { edit.undo(); }, before},
        {"redo", [&] { edit.redo(); }, after},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // Once the layout of the step before is done, as it is a few seconds on.
        QElapsedTimer clock;
        clock.start();
        while (edit.document()->lastBlock().layout()->lineCount() == 0 && clock.elapsed() < 60000)
            QApplication::processEvents();
        bool ticked = false;
        QTimer::singleShot(0, &edit, [&] { ticked = true; });
        s.step();
        EXPECT_TRUE(ticked);
        EXPECT_EQ(formatsOf(*edit.document()), s.formats);
        EXPECT_EQ(edit.isModified(), &s.formats == &after);
    }
}

TEST_F(EditsInSlices, CutAndPasteOfALongSelection) {
    load();
    const QString text = edit.toPlainText();
    // Each step done to Qt's own editor too, which makes the edit at once.
    const auto both = [&](const Step& step) {
        step(edit, *edit.document());
        step(qt, *qt.document());
    };
    // One of the editor's own, which makes a long edit in slices, or of Qt's.
    const auto called = [](void (RichEdit::*rich)(), void (QPlainTextEdit::*plain)()) -> Step {
        return [=](QWidget& e, QTextDocument&) {
            if (auto* r = qobject_cast<RichEdit*>(&e))
                (r->*rich)();
            else
                (static_cast<QPlainTextEdit&>(e).*plain)();
        };
    };
    const Step cut = called(&RichEdit::cut, &QPlainTextEdit::cut);
    const Step paste = called(&RichEdit::paste, &QPlainTextEdit::paste);
    const Step undone = called(&RichEdit::undo, &QPlainTextEdit::undo);
    const Step redone = called(&RichEdit::redo, &QPlainTextEdit::redo);
    both(select(5, -5));
    both(cut);
    EXPECT_EQ(QApplication::clipboard()->text(), text.mid(5, text.size() - 10));
    EXPECT_EQ(edit.toPlainText(), text.left(5) + text.right(5));
    expectAsQt("cut");
    both(undone);
    EXPECT_EQ(edit.toPlainText(), text);
    expectAsQt("its undo");

    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    both(select(-2, 2));
    both(paste);
    EXPECT_EQ(edit.toPlainText(), text.left(2) + QStringLiteral("pasted") + text.right(2));
    expectAsQt("paste");
    both(undone);
    EXPECT_EQ(edit.toPlainText(), text);
    expectAsQt("its undo");
    both(redone);
    EXPECT_EQ(edit.toPlainText(), text.left(2) + QStringLiteral("pasted") + text.right(2));
    expectAsQt("its redo");
}

TEST_F(EditsInSlices, TheUndoHistoryOfAnotherDocumentHasNone) {
    load();
    select(0, -1)(edit, *edit.document());
    QTest::keyClick(&edit, Qt::Key_X);
    writeFile("small.txt", "one\ntwo\n");
    ASSERT_TRUE(edit.loadFromFile(path("small.txt")).plainText);
    QTest::keyClicks(&edit, "ab");
    edit.undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("one\ntwo\n"));
    EXPECT_FALSE(edit.document()->isUndoAvailable());
}

TEST_F(EditsInSlices, ReplaceAllOfAWholeTextIsOneStep) {
    start();
    ui().Memo1->loadFromFile(path("large.txt"));
    ui().Memo1->documentState().plainTextMode = true;
    ui().Memo1->finishFill();
    ui().Memo1->setModified(false);
    const QString before = ui().Memo1->toPlainText();
    QString after = before;
    after.replace(QStringLiteral("the"), QStringLiteral("a"));
    const std::unique_ptr<QTextDocument> expected(ui().Memo1->document()->clone());
    replaceAtOnce(*expected, QStringLiteral("the"), QStringLiteral("a"));
    dedid::platform::FindBar& bar = window->FindBar();
    bar.findField().setText(QStringLiteral("the"));
    bar.replaceField().setText(QStringLiteral("a"));
    bool ticked = false;
    QTimer::singleShot(0, window.get(), [&] { ticked = true; });
    EXPECT_EQ(bar.replaceAll(), kLines / 2);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(bar.status(), QStringLiteral("%1 件置換しました。").arg(kLines / 2));
    EXPECT_EQ(ui().Memo1->toPlainText(), after);
    QTextCursor caret(expected.get());
    caret.setPosition(ui().Memo1->textCursor().anchor());
    caret.setPosition(ui().Memo1->textCursor().position(), QTextCursor::KeepAnchor);
    const UndoneAndRedone atOnce = undoneAndRedone(*expected, caret);
    ui().Undo1->trigger();
    EXPECT_EQ(ui().Memo1->toPlainText(), before);
    expectCaret(*ui().Memo1, atOnce.undone);
    EXPECT_FALSE(ui().Memo1->isModified());
    ui().Memo1->redo();
    EXPECT_EQ(ui().Memo1->toPlainText(), after);
    expectCaret(*ui().Memo1, atOnce.redone);
    EXPECT_TRUE(ui().Memo1->isModified());
}

// The pause after typing can end while an edit goes in slices: the copy then waits for its end.
TEST_F(EditsInSlices, TheRecoveryCopyWaitsForTheEditsEnd) {
    start();
    RichEdit& memo = *ui().Memo1;
    memo.loadFromFile(path("large.txt"));
    memo.documentState().plainTextMode = true;
    memo.finishFill();
    QTest::keyClicks(&memo, "a");
    bool editing = false;
    bool editingAfterTheTick = false;
    QTimer::singleShot(0, window.get(), [&] {
        editing = memo.isEditingInSlices();
        window->RecoveryTimer().start(0);
    });
    // Heard after the window's own handler.
    const QMetaObject::Connection watch =
        QObject::connect(&window->RecoveryTimer(), &QTimer::timeout, window.get(),
                         [&] { editingAfterTheTick = memo.isEditingInSlices(); });
    QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_X);
    EXPECT_TRUE(editing);
    EXPECT_TRUE(editingAfterTheTick);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("x"));
    // The next slice asked for the copy again.
    EXPECT_TRUE(window->RecoveryTimer().isActive());
    QObject::disconnect(watch);
}

// A save asked for while an edit goes in slices writes the whole edit, never half of it.
TEST_F(EditsInSlices, ASaveMeanwhileWritesTheWholeEdit) {
    load();
    bool editing = false;
    std::optional<RichEdit::SaveOutcome> outcome;
    QTimer::singleShot(0, &edit, [&] {
        editing = edit.isEditingInSlices();
        outcome = edit.saveToFile(path("out.txt"));
    });
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_X);
    EXPECT_TRUE(editing);
    EXPECT_EQ(outcome, RichEdit::SaveOutcome::Saved);
    EXPECT_EQ(readFile("out.txt"), QByteArray("x"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("x"));
}

// Far longer than a selection Qt removes at once too, in formats of its own, with a table in the
// middle and Japanese text.
QByteArray largeRtf() {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                     "{\\colortbl;\\red192\\green0\\blue0;}\n";
    constexpr int kParagraphs = 8000;
    for (int i = 0; i < kParagraphs; ++i) {
        if (i == kParagraphs / 2)
            rtf += "\\pard\\trowd\\cellx2000\\cellx4000\\intbl one\\cell the two\\cell\\row\n";
        static const char* const runs[] = {"{\\b the bold}", "{\\cf1 the red}",
                                           "{\\f1\\fs28 the \\u21566?\\u36649?}"};
        rtf += "\\pard" + QByteArray(i % 5 == 0 ? "\\qc" : "") + " line " + QByteArray::number(i) +
               " " + runs[i % 3] + " text\\par\n";
    }
    return rtf + "}";
}

// The document as RTF, which shows every format and paragraph of it.
std::string written(const QTextDocument& document) {
    return dedid::rtf::write(dedid::platform::documentModel(document));
}

class RichEditsInSlices : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        writeFile("large.rtf", largeRtf());
        edit.resize(600, 400);
        edit.show();
        qt.resize(600, 400);
        qt.show();
    }
    void load() {
        ASSERT_FALSE(edit.loadFromFile(path("large.rtf")).plainText);
        edit.finishFill();
        edit.setModified(false);
        const dedid::files::ReadResult read =
            dedid::files::readFile(path("large.rtf").toStdString(), dedid::files::kDocumentCap,
                                   dedid::files::Links::AsKernelWould);
        dedid::platform::setDocumentModel(*qt.document(),
                                          dedid::rtf::loadDocument(read.bytes).document);
        qt.setTextCursor(QTextCursor(qt.document()));
    }
    // The editor and Qt's own editor alike: text and formats, caret and selection, undo.
    void expectAsQt(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(written(*edit.document()), written(*qt.document()));
        EXPECT_EQ(edit.textCursor().anchor(), qt.textCursor().anchor());
        EXPECT_EQ(edit.textCursor().position(), qt.textCursor().position());
        EXPECT_EQ(edit.document()->isUndoAvailable(), qt.document()->isUndoAvailable());
        EXPECT_EQ(edit.document()->isRedoAvailable(), qt.document()->isRedoAvailable());
    }
    Step selectIn(int anchor, int position) {
        return [=](QWidget& editor, QTextDocument& document) {
            const int end = document.characterCount() - 1;
            QTextCursor c(&document);
            c.setPosition(anchor < 0 ? end + anchor : anchor);
            c.setPosition(position < 0 ? end + position : position, QTextCursor::KeepAnchor);
            static_cast<QTextEdit&>(editor).setTextCursor(c);
        };
    }

    RichEdit edit;
    QTextEdit qt;
};

TEST_F(RichEditsInSlices, EachEndsAsInQtsOwnEditor) {
    load();
    // Where the table is: its first cell.
    const int table = edit.document()->find(QStringLiteral("one")).selectionStart();
    ASSERT_GT(table, 0);
    const Step selectAll = key(Qt::Key_A, Qt::ControlModifier);
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"ctrl+a and a letter, undone and redone",
         {selectAll, typed("x"), undo(), redo(), undo(), redo()}},
        {"backspace over a selection made backwards, across the table",
         {selectIn(-100, 50), key(Qt::Key_Backspace), undo(), redo(), undo()}},
        {"a letter over a selection from the start to just before the table",
         {selectIn(0, table - 1), typed("y"), undo(), redo()}},
        {"a letter over one from just after the table's start to the end",
         {selectIn(table + 1, -1), typed("z"), undo(), redo()}},
        {"Japanese over one from inside the table",
         {selectIn(table + 2, -5), committed(QStringLiteral("猫")), undo(), redo()}},
        {"enter over most of the text, then typing on",
         {selectIn(10, -10), key(Qt::Key_Return), typed("ab"), undo(), undo(), redo()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        expectAsQt("loaded");
        takeSteps(c.steps, edit, qt, *qt.document(),
                  [this](const char* when) { expectAsQt(when); });
    }
}

// Qt would hold the window for the whole of each: timers run, and the window paints, meanwhile.
// What a copy offers is what was selected.
TEST_F(RichEditsInSlices, TheWindowGoesOnMeanwhile) {
    load();
    const std::string selected = dedid::rtf::writeFragment(
        dedid::platform::documentModel(*edit.document(), 0, edit.document()->characterCount() - 1));
    const struct {
        const char* name;
        Step step;
    } cases[] = {
        {"ctrl+a and a copy",
         [](QWidget& e, QTextDocument&) {
             QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(&e, Qt::Key_C, Qt::ControlModifier);
         }},
        {"a letter in its place", typed("x")},
        {"its undo", undo()},
        {"its redo", redo()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As after a pause: what the step before left to lay out is laid out. (Until then an
        // edit is made at once.)
        QElapsedTimer waited;
        waited.start();
        while (edit.document()->lastBlock().layout()->lineCount() == 0 && waited.elapsed() < 30000)
            QApplication::processEvents();
        bool ticked = false;
        QTimer::singleShot(0, &edit, [&] { ticked = true; });
        c.step(edit, *edit.document());
        EXPECT_TRUE(ticked);
    }
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("x"));
    const QByteArray copied =
        QApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf"));
    EXPECT_EQ(copied.toStdString(), selected);
}

TEST_F(RichEditsInSlices, ReplaceAllIsOneStepAsQtsOneEdit) {
    start();
    RichEdit& memo = *ui().Memo1;
    memo.loadFromFile(path("large.rtf"));
    memo.finishFill();
    memo.setModified(false);
    const std::string before = written(*memo.document());
    const std::unique_ptr<QTextDocument> expected(memo.document()->clone());
    const std::size_t matches =
        replaceAtOnce(*expected, QStringLiteral("the"), QStringLiteral("a"));
    ASSERT_GT(matches, 4000u);
    const std::string after = written(*expected);

    dedid::platform::FindBar& bar = window->FindBar();
    bar.findField().setText(QStringLiteral("the"));
    bar.replaceField().setText(QStringLiteral("a"));
    bool ticked = false;
    QTimer::singleShot(0, window.get(), [&] { ticked = true; });
    EXPECT_EQ(bar.replaceAll(), static_cast<int>(matches));
    EXPECT_TRUE(ticked);
    EXPECT_EQ(written(*memo.document()), after);
    QTextCursor caret(expected.get());
    caret.setPosition(memo.textCursor().anchor());
    caret.setPosition(memo.textCursor().position(), QTextCursor::KeepAnchor);
    const UndoneAndRedone atOnce = undoneAndRedone(*expected, caret);
    ui().Undo1->trigger();
    EXPECT_EQ(written(*memo.document()), before);
    expectCaret(memo, atOnce.undone);
    EXPECT_FALSE(memo.isModified());
    memo.redo();
    EXPECT_EQ(written(*memo.document()), after);
    expectCaret(memo, atOnce.redone);
    EXPECT_TRUE(memo.isModified());
}

// A large rich text pasted is read while the window goes on, and goes in as the model read from it
// goes into Qt's own editor.
TEST_F(RichEditsInSlices, ALargePasteIsReadMeanwhile) {
    load();
    const QByteArray rtf = largeRtf();
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), rtf);
    QApplication::clipboard()->setMimeData(data);
    QTextCursor end(qt.document());
    end.movePosition(QTextCursor::End);
    dedid::platform::insertDocument(
        end, dedid::rtf::readFragment(
                 std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size()))));
    qt.setTextCursor(end);
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    bool ticked = false;
    QTimer::singleShot(0, &edit, [&] { ticked = true; });
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(ticked);
    expectAsQt("pasted");
}

} // namespace
