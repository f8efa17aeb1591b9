/*
 * Exercises the main window as a shell around the editor: its title, menus, toggles, keyboard
 * access, error boxes and what it writes when it closes. The tests act through the window's click
 * handlers, actions or simulated keys and then read the widgets, the files in the test's folder
 * and what the scripted dialogs recorded. Both groups of tests use AppFixture unchanged under a
 * second name, so they differ in their reported group only. Where a window is needed, start()
 * creates it, and window.reset() ends it so that another can follow.
 */
#include "AppFixture.h"

#include "app/PlenkEdit.h"

#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using Shell = AppFixture;

TEST_F(Shell, StartsUntitledWithSettingsDirectoryFromWinCom) {
    TDedidErezar& w = start();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("無題 - DedidErezar"));
    EXPECT_EQ(w.DocumentPath(), QStringLiteral("無題"));
    // The directory ends in a slash, so a file name can be appended to it directly.
    EXPECT_EQ(w.SettingsDirectory(), folder() + QLatin1Char('/'));
    EXPECT_TRUE(ui().Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(ui().Memo1->documentState().plainTextMode);
    EXPECT_FALSE(ui().Memo1->isModified());
    EXPECT_FALSE(ui().ShadowMemo->isVisible());
}

// The caption takes what follows the last slash. Dots in a folder's name do not matter, and a path
// without a slash is shown whole.
TEST_F(Shell, CaptionShowsFileNameOfPath) {
    TDedidErezar& w = start();
    const struct {
        QString path, caption;
    } cases[] = {
        {"/home/a/doc.rtf", "doc.rtf - DedidErezar"},
        {"relative.txt", "relative.txt - DedidErezar"},
        {"/dir.with.dots/名前", "名前 - DedidErezar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        w.SetDocumentPath(c.path);
        EXPECT_EQ(w.windowTitle(), c.caption);
        EXPECT_EQ(w.DocumentPath(), c.path);
    }
}

TEST_F(Shell, MenusAndPopupHaveTheirItemsInOrder) {
    start();
    // Writes separators as "-", so one list comparison covers the captions, their order and their
    // grouping.
    auto captions = [](QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    EXPECT_EQ(captions(ui().File1),
              (QStringList{"新規作成(&N)", "開く(&O)...", "上書き保存(&S)",
                           "名前をつけて保存(&A)...", "-", "終了(&X)", "-", "OldName1", "OldName2",
                           "OldName3", "OldName4", "OldName5"}));
    EXPECT_EQ(captions(ui().Edit1), (QStringList{"元に戻す(&U)", "-", "切り取り(&T)", "ｺﾋﾟｰ(&C)",
                                                 "貼り付け(&P)", "-", "文字ﾌｫﾝﾄ"}));
    EXPECT_EQ(captions(ui().Op1),
              (QStringList{"初期環境設定", "文書設定", "-", "ﾒﾆｭｰ表示切替", "ﾌｫｰﾑ表示切替"}));
    EXPECT_EQ(captions(ui().Help1), (QStringList{"ヘルプ！", "-", "ﾊﾞｰｼﾞｮﾝ情報(&A)..."}));
    EXPECT_EQ(captions(ui().PopupMenu1),
              (QStringList{"ファイル", "編集", "-", "ﾒﾆｭｰ表示切替", "ﾌｫｰﾑ表示切替", "-", "文書設定",
                           "-", "終了（&X）"}));
    EXPECT_EQ(captions(ui().K3),
              (QStringList{"新規作成", "開く", "開き直す", "-", "上書き保存", "名前を付けて保存"}));
    EXPECT_EQ(captions(ui().K2),
              (QStringList{"なし", "OldName2", "OldName3", "OldName4", "OldName5"}));
    EXPECT_EQ(captions(ui().K8), (QStringList{"元に戻す", "-", "切り取り", "コピー", "貼り付け",
                                              "-", "文字フォント"}));
    EXPECT_EQ(ui().PopupMenu1->defaultAction(), ui().CustMenu);
    // QMenu::actions() returns hidden items as well, so the lists above contain entries that the
    // user does not see yet. Visibility is therefore checked separately.
    for (QAction* a : {ui().OldName1, ui().OldName2, ui().OldName5, ui().OldName21})
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_TRUE(ui().OldName11->isVisible());
    for (QAction* a : {ui().K15, ui().K16, ui().CustMenu, ui().waku1})
        EXPECT_TRUE(a->isChecked()) << a->objectName().toStdString();
    const struct {
        QAction* action;
        const char* key;
    } keys[] = {{ui().New1, "Ctrl+N"},  {ui().Open1, "Ctrl+O"}, {ui().Save1, "Ctrl+S"},
                {ui().Undo1, "Ctrl+Z"}, {ui().Cut1, "Ctrl+X"},  {ui().Copy1, "Ctrl+C"},
                {ui().Paste1, "Ctrl+V"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(k.action->shortcut(), QKeySequence(QString::fromLatin1(k.key)));
    }
}

// The arguments are joined with single spaces and put in one pair of quotes: a and b become "a b"
// as a single path. No arguments give an empty string, without quotes.
TEST_F(Shell, CommandLineCarrierPutsQuotesBack) {
    EXPECT_EQ(commandLineCarrier({}), QString());
    EXPECT_EQ(commandLineCarrier({"/tmp/a b.rtf"}), QStringLiteral("\"/tmp/a b.rtf\""));
    EXPECT_EQ(commandLineCarrier({"a", "b"}), QStringLiteral("\"a b\""));
}

// Style 2 goes to 0 and back to 2, and both check marks have to follow each step.
TEST_F(Shell, FrameToggleTwiceReturnsToSizeable) {
    TDedidErezar& w = start();
    w.waku1Click();
    EXPECT_EQ(w.BorderStyle(), 0);
    EXPECT_FALSE(ui().waku1->isChecked());
    EXPECT_FALSE(ui().K16->isChecked());
    w.waku1Click();
    EXPECT_EQ(w.BorderStyle(), 2);
    EXPECT_TRUE(ui().waku1->isChecked());
    EXPECT_TRUE(ui().K16->isChecked());
}

TEST_F(Shell, MenuToggleHidesMenusAndToolbarTogether) {
    TDedidErezar& w = start();
    w.CustMenuClick();
    for (QMenu* m : {ui().File1, ui().Edit1, ui().Op1, ui().Help1})
        EXPECT_FALSE(m->menuAction()->isVisible());
    // isVisible() is true only while the window itself is shown, so this check and its counterpart
    // below rely on start() having shown it.
    EXPECT_FALSE(ui().Panel1->isVisible());
    EXPECT_FALSE(ui().CustMenu->isChecked());
    EXPECT_FALSE(ui().K15->isChecked());
    w.CustMenuClick();
    EXPECT_TRUE(ui().File1->menuAction()->isVisible());
    EXPECT_TRUE(ui().Panel1->isVisible());
    EXPECT_TRUE(ui().CustMenu->isChecked());
}

// With the menus hidden, the keyboard still reaches the popup menu, and Alt with a letter, a menu
// key that no menu takes, types nothing.
TEST_F(Shell, KeyboardReachesThePopupAndAltLettersTypeNothing) {
    TDedidErezar& w = start();
    w.CustMenuClick();
    // Key events should meet an active window with the editor in focus, as they would in use.
    QApplication::setActiveWindow(&w);
    ui().Memo1->setFocus();
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opensPopup;
    } keys[] = {
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, true},
        {"Alt+Z", Qt::Key_Z, Qt::AltModifier, false},
        {"Alt+F", Qt::Key_F, Qt::AltModifier, false},
        {"Alt+Shift+A", Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier, false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        // Set to null for each key, so a popup seen in an earlier round cannot count for this one.
        QWidget* popup = nullptr;
        // The check is queued before the key is sent. If the key opens a popup that runs its own
        // event loop, the timer fires inside that loop and closes it; otherwise keyClick() would
        // not return.
        QTimer::singleShot(0, [&] {
            popup = QApplication::activePopupWidget();
            if (popup)
                popup->close();
        });
        QTest::keyClick(ui().Memo1, k.key, k.modifiers);
        // Where no popup opened, the timer fires here at the latest. It must run within this
        // round, since it holds a reference to popup.
        QApplication::processEvents();
        EXPECT_EQ(popup == ui().PopupMenu1, k.opensPopup);
        EXPECT_EQ(ui().Memo1->toPlainText(), QString());
        EXPECT_FALSE(ui().Memo1->isModified());
    }
    // Keys without Alt still type.
    QTest::keyClicks(ui().Memo1, QStringLiteral("zf"));
    EXPECT_EQ(ui().Memo1->toPlainText(), QStringLiteral("zf"));
}

// A handler's error shows in the box of the newest window alive; once that window is gone, in
// the one before it; with none left, in the log, never through a window that no longer exists.
TEST_F(Shell, ErrorsShowInTheNewestLiveWindowOnly) {
    // Throws inside guarded(), which catches the exception and passes its text on to be shown.
    const auto fail = [](const char* text) {
        dedid::platform::guarded([text] { throw std::runtime_error(text); });
    };
    start();
    fail("first");
    // The second window gets dialogs of its own, so the two lists tell which window showed an
    // error. They are declared before the window and so outlive it.
    ScriptedDialogs secondDialogs;
    auto second = std::make_unique<TDedidErezar>(secondDialogs);
    fail("second");
    second.reset();
    fail("first again");
    window.reset();
    fail("none");
    // "none" was raised after both windows had gone, so it appears in neither list.
    EXPECT_EQ(dialogs.errors,
              (std::vector<QString>{QStringLiteral("first"), QStringLiteral("first again")}));
    EXPECT_EQ(secondDialogs.errors, (std::vector<QString>{QStringLiteral("second")}));
}

} // namespace

namespace {

using ShellClose = AppFixture;

// The prompt comes first: only a close that goes on writes the settings files, while an exit
// command writes the document's settings before it asks.
TEST_F(ShellClose, SettingsFilesFollowThePrompt) {
    using dedid::platform::SaveAnswer;
    const struct {
        const char* name;
        // True goes through Exit1Click(), false through the window's close().
        bool viaExit;
        bool modified;
        // The answer the prompt will get. Without a value nothing is queued, because an unchanged
        // document is not asked about.
        std::optional<SaveAnswer> answer;
        // mpeWritten and recentWritten stand apart because an exit that is cancelled has already
        // written the .mpe file but not PEdit.Cnf.
        bool closes, mpeWritten, recentWritten;
    } cases[] = {
        {.name = "unchanged, closed",
         .viaExit = false,
         .modified = false,
         .answer = std::nullopt,
         .closes = true,
         .mpeWritten = true,
         .recentWritten = true},
        {.name = "changed, closed, cancelled",
         .viaExit = false,
         .modified = true,
         .answer = SaveAnswer::Cancel,
         .closes = false,
         .mpeWritten = false,
         .recentWritten = false},
        {.name = "changed, closed, not saved",
         .viaExit = false,
         .modified = true,
         .answer = SaveAnswer::No,
         .closes = true,
         .mpeWritten = true,
         .recentWritten = true},
        {.name = "changed, exit, cancelled",
         .viaExit = true,
         .modified = true,
         .answer = SaveAnswer::Cancel,
         .closes = false,
         .mpeWritten = true,
         .recentWritten = false},
        {.name = "unchanged, exit",
         .viaExit = true,
         .modified = false,
         .answer = std::nullopt,
         .closes = true,
         .mpeWritten = true,
         .recentWritten = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDedidErezar& w = start();
        // Both files are removed after start(), so finding them later proves that this close or
        // exit wrote them.
        QFile::remove(path("無題.mpe"));
        QFile::remove(path("PEdit.Cnf"));
        ui().Memo1->setPlainText(QStringLiteral("text"));
        // Comes after setPlainText(), which resets the modified state, so the order matters.
        ui().Memo1->setModified(c.modified);
        if (c.answer)
            dialogs.saveAnswers.push_back(*c.answer);
        if (c.viaExit)
            w.Exit1Click();
        else
            w.close();
        // Lets events that are still queued run before the window's state is checked.
        QApplication::processEvents();
        EXPECT_EQ(w.isVisible(), !c.closes);
        EXPECT_EQ(exists("無題.mpe"), c.mpeWritten);
        EXPECT_EQ(exists("PEdit.Cnf"), c.recentWritten);
        // An empty queue shows that the prompt came up wherever an answer was prepared.
        EXPECT_TRUE(dialogs.saveAnswers.empty());
        window.reset();
    }
}

} // namespace
