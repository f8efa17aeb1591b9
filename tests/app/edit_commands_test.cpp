/*
 * Runs cut, copy, paste and undo against the main window's editor, then covers a read-only
 * document and commands with nothing to act on. A table holds the input and the expected outcome
 * of each command, and one test drives every row through the menu item, the popup item and the
 * keyboard shortcut. Text, clipboard and modified flag are compared after each run. The clipboard
 * is shared by the whole application, so a test has to put it into a known state before using it.
 */
#include "documents_fixture.h"

#include <QClipboard>
#include <QTest>
#include <QTextCursor>

namespace {

// Qt matches a window's shortcuts only while that window is active, hence the activation first.
// The key goes to the focused widget, as real typing would, or to the window if nothing has focus.
void pressShortcut(QWidget& window, Qt::Key key) {
    QApplication::setActiveWindow(&window);
    QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, key,
                    Qt::ControlModifier);
}

class Edit : public DocumentsFixture {
protected:
    TDedidErezar& startWith(const QString& content) {
        TDedidErezar& w = start();
        QApplication::clipboard()->clear();
        type(content);
        return w;
    }
    void select(int from, int to) {
        QTextCursor c = ui().Memo1->textCursor();
        // This moves the anchor along with the caret; the next call moves the caret alone. With
        // equal ends nothing is selected, which caretAt relies on.
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        ui().Memo1->setTextCursor(c);
    }
    void caretAt(int at) { select(at, at); }
};

// Each command on "hello world" with "hello" selected; undo takes back a paste made first.
struct EditCase {
    const char* name;
    // Member pointers let the static table name actions before a window exists; the test resolves
    // them with ui().* in each round.
    QAction* Ui::DedidErezar::*mainItem;
    QAction* Ui::DedidErezar::*popupItem;
    Qt::Key key;
    const char* clipboardBefore;
    bool pasteFirst;
    const char* textAfter;
    const char* clipboardAfter;
    bool modified;
};
const EditCase kEditCases[] = {
    {"cut", &Ui::DedidErezar::Cut1, &Ui::DedidErezar::K12, Qt::Key_X, "", false, " world", "hello",
     true},
    {"copy", &Ui::DedidErezar::Copy1, &Ui::DedidErezar::K13, Qt::Key_C, "", false, "hello world",
     "hello", false},
    {"paste", &Ui::DedidErezar::Paste1, &Ui::DedidErezar::K14, Qt::Key_V, "clip", false,
     "clip world", "clip", true},
    {"undo", &Ui::DedidErezar::Undo1, &Ui::DedidErezar::K11, Qt::Key_Z, "clip", true, "hello world",
     "clip", true},
};

enum class Way { MainItem, PopupItem, ShortcutWithMenusHidden };

TEST_F(Edit, MainItemPopupItemAndShortcutDoTheSame) {
    for (const EditCase& c : kEditCases) {
        for (Way way : {Way::MainItem, Way::PopupItem, Way::ShortcutWithMenusHidden}) {
            const std::string where =
                std::string(c.name) + " way " + std::to_string(static_cast<int>(way));
            SCOPED_TRACE(where);
            TDedidErezar& w = startWith(QStringLiteral("hello world"));
            QApplication::clipboard()->setText(QString::fromLatin1(c.clipboardBefore));
            select(0, 5);
            // For the undo row this turns "hello world" into "clip world", so undo has a step to
            // take back.
            if (c.pasteFirst)
                ui().Memo1->paste();
            // The typing and pasting above set the flag; cleared here, it shows what the command
            // alone does.
            ui().Memo1->setModified(false);
            int fired = 0;
            QObject::connect(ui().*c.mainItem, &QAction::triggered, [&] { ++fired; });
            switch (way) {
            case Way::MainItem:
                (ui().*c.mainItem)->trigger();
                break;
            case Way::PopupItem:
                (ui().*c.popupItem)->trigger();
                break;
            case Way::ShortcutWithMenusHidden:
                w.CustMenuClick();
                ASSERT_FALSE(w.MenusVisible());
                ui().Memo1->setFocus();
                pressShortcut(w, c.key);
                // The window's command took the key, not the editor's own handling.
                EXPECT_EQ(fired, 1);
                break;
            }
            EXPECT_EQ(text(), QString::fromLatin1(c.textAfter));
            EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.clipboardAfter));
            EXPECT_EQ(ui().Memo1->isModified(), c.modified);
        }
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(Edit, ReadOnlyEditorOnlyCopies) {
    writeFile("r.rtf", "{\\rtf1 read only}");
    start();
    open("r.rtf", true);
    const QString before = text();
    // Gives Paste1 something to insert, so unchanged text means the paste was refused.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    select(0, 4);
    ui().Cut1->trigger();
    ui().Paste1->trigger();
    EXPECT_EQ(text(), before);
    ui().Copy1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("read"));
    EXPECT_FALSE(ui().Memo1->isModified());
}

TEST_F(Edit, NothingToDoDoesNothing) {
    startWith(QStringLiteral("text"));
    // Without a selection, cut and copy have nothing to take, and startWith has emptied the
    // clipboard for paste.
    caretAt(4);
    ui().Memo1->setModified(false);
    ui().Cut1->trigger();
    ui().Copy1->trigger();
    ui().Paste1->trigger();
    EXPECT_EQ(text(), QStringLiteral("text"));
    EXPECT_FALSE(ui().Memo1->isModified());
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(dialogs.prompts.empty());
}

} // namespace
