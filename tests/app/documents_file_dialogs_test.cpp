// The real file dialogs, driven as a user would while they are open.

#include "TempFolder.h"
#include "platform/QtDialogs.h"
#include <QTest>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using dedid::platform::OpenRequest;
using dedid::platform::QtDialogs;
using dedid::platform::SaveRequest;

// Label and patterns alternate between the bars, with several patterns split by semicolons. Filter
// indexes count these pairs from 1, so 3 is the plain *.txt entry.
const QString kOpenFilter =
    QStringLiteral("ﾘｯﾁﾃｷｽﾄ形式(*.rtf) & ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.rtf;*.txt|ﾘｯﾁﾃｷｽﾄ形式(*.rtf)|*.rtf|"
                   "ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt|すべてのファイル ( *.* )|*.*");
const QString kSaveFilter = QStringLiteral("ﾘｯﾁﾃｷｽﾄ形式(*.rtf)|*.rtf|ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt");

// Runs `act` on the modal window of type W once it shows, in place of the user.
template <typename W> void whenShown(std::function<void(W&)> act) {
    // The dialog calls block in their own event loop, and the zero timer fires inside it. So this
    // must be called before the call that opens the window; act is copied because it runs after
    // this function has returned.
    QTimer::singleShot(0, [act] {
        QWidget* shown = QApplication::activeModalWidget();
        if (auto* w = qobject_cast<W*>(shown)) {
            act(*w);
        } else {
            // Closing the wrong window lets its blocking call return, so the test fails instead of
            // hanging.
            ADD_FAILURE() << "expected another modal window";
            if (shown)
                shown->close();
        }
    });
}

// Answers the message box that shows next; `then` runs once it is answered.
void answer(QMessageBox::StandardButton button, QString* text = nullptr,
            std::function<void()> then = {}) {
    // Captured by value, as the parameters are gone by the time the box shows. What text points to
    // must live until then.
    whenShown<QMessageBox>([=](QMessageBox& box) {
        if (text)
            *text = box.text();
        // The click happens inside the box's event loop, so then runs before the code that opened
        // the box goes on. It can arm a further whenShown but cannot yet see the result.
        box.button(button)->click();
        if (then)
            then();
    });
}

// The dialog's OK button, as the user presses it.
void confirm(QDialog& dialog) {
    // Accepting may open a prompt and block until it is answered, so any answer() has to be armed
    // before this call.
    dialog.accept();
}

// Finds the type list by the object name it has in Qt's own widget dialog; a native dialog would
// have no such child.
QStringList types(QFileDialog& dialog) {
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Every test gets a folder of its own, so names such as "new" start out as files that do not
// exist. Paths are joined with a forward slash, the form Qt's dialogs return, and so compare as
// plain strings.
class DocumentsFileDialogs : public ::testing::Test {
protected:
    QString folder() const { return QString::fromStdString(temp.path()); }
    QString path(const QString& name) const { return folder() + QLatin1Char('/') + name; }

    dedid::test_support::TempFolder temp;
    QtDialogs dialogs;
};

TEST_F(DocumentsFileDialogs, OpenShowsTheTypesAsGivenAndCarriesItsState) {
    QStringList shownTypes;
    QString selected;
    bool boxTicked = false;
    whenShown<QFileDialog>([&](QFileDialog& d) {
        shownTypes = types(d);
        selected = d.selectedNameFilter();
        auto* box = d.findChild<QCheckBox*>(QStringLiteral("readOnlyBox"));
        boxTicked = box->isChecked();
        // The request ticks the box and the user clears it, so a false readOnly in the result can
        // only come from the dialog.
        box->setChecked(false);
        // A typed name that does not exist is taken, with the default extension.
        d.selectFile(QStringLiteral("typed"));
        confirm(d);
    });
    // Type 3 is *.txt while the default extension is rtf. The expected "typed.rtf" shows that
    // opening uses the extension of the request, not that of the selected type.
    const auto result =
        dialogs.openFile(nullptr, OpenRequest{folder(), kOpenFilter, "rtf", 3, true});
    // Only the labels show, without the pattern group that nameFilters appends for Qt.
    EXPECT_EQ(shownTypes, (QStringList{"ﾘｯﾁﾃｷｽﾄ形式(*.rtf) & ﾃｷｽﾄﾌｧｲﾙ(*.txt)", "ﾘｯﾁﾃｷｽﾄ形式(*.rtf)",
                                       "ﾃｷｽﾄﾌｧｲﾙ(*.txt)", "すべてのファイル ( *.* )"}));
    EXPECT_EQ(selected, QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.txt)"));
    EXPECT_TRUE(boxTicked);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->path, path("typed.rtf"));
    EXPECT_FALSE(result->readOnly);
    EXPECT_EQ(result->filterIndex, 3);
}

TEST_F(DocumentsFileDialogs, CancelledOpenGivesNothing) {
    whenShown<QFileDialog>([](QFileDialog& d) { d.reject(); });
    EXPECT_FALSE(dialogs.openFile(nullptr, OpenRequest{folder(), kOpenFilter, "rtf", 1, false}));
}

TEST_F(DocumentsFileDialogs, SaveExtensionFollowsTheTypeAndANewFileIsAskedFor) {
    QStringList shownTypes;
    QStringList suffixes;
    QString question;
    whenShown<QFileDialog>([&](QFileDialog& d) {
        shownTypes = types(d);
        suffixes << d.defaultSuffix();
        // The dialog opens on type 2, so one step up selects type 1 and the suffix goes from txt
        // to rtf.
        QTest::keyClick(d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")), Qt::Key_Up);
        suffixes << d.defaultSuffix();
        d.selectFile(QStringLiteral("new"));
        // No at the create prompt goes back to the dialog; Yes then takes the name.
        answer(QMessageBox::No, &question, [] {
            // Armed only after No is clicked, so that by the time the timer fires the file dialog
            // is the active modal window again. The second Yes is armed before confirming, for the
            // same reason as the first answer.
            whenShown<QFileDialog>([](QFileDialog& again) {
                answer(QMessageBox::Yes);
                confirm(again);
            });
        });
        confirm(d);
    });
    const auto result = dialogs.saveFile(nullptr, SaveRequest{folder(), {}, kSaveFilter, 2});
    EXPECT_EQ(shownTypes, (QStringList{"ﾘｯﾁﾃｷｽﾄ形式(*.rtf)", "ﾃｷｽﾄﾌｧｲﾙ(*.txt)"}));
    EXPECT_EQ(suffixes, (QStringList{"txt", "rtf"}));
    EXPECT_TRUE(question.contains(path("new.rtf")));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->path, path("new.rtf"));
    EXPECT_EQ(result->filterIndex, 1);
    // The dialog only hands back a name; agreeing to create the file does not create it.
    EXPECT_FALSE(QFile::exists(path("new.rtf")));
}

TEST_F(DocumentsFileDialogs, ChangingTheSaveTypeKeepsATypedExtension) {
    // The type is chosen with a key on the closed list, or in the opened list, where the
    // type already chosen may be chosen again.
    const auto byKey = [](QComboBox& types) { QTest::keyClick(&types, Qt::Key_Down); };
    // The opened list highlights the current type, so Return picks it again. The index does not
    // change then, yet the choice still counts as made by the user.
    const auto inTheList = [](QComboBox& types) {
        types.showPopup();
        QTest::keyClick(types.view(), Qt::Key_Return);
    };
    // Only a name without an extension gains one: "t2" moved from type 1 to 2 gives "t2.txt",
    // while "t2.rtf" stays as typed although the type is now *.txt. "t3.RTF" keeps its capitals
    // too.
    const struct {
        const char* typed;
        int type; // chosen when the dialog opens
        std::function<void(QComboBox&)> choose;
        QString path; // what the dialog gives after the type is chosen
        int chosen;
    } cases[] = {
        {"t2.rtf", 1, byKey, "t2.rtf", 2},     {"t2.text", 1, byKey, "t2.text", 2},
        {"t2", 1, byKey, "t2.txt", 2},         {"t3.txt", 1, inTheList, "t3.txt", 1},
        {"t3.RTF", 1, inTheList, "t3.RTF", 1}, {"t3.doc", 2, inTheList, "t3.doc", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        whenShown<QFileDialog>([&](QFileDialog& d) {
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(QString::fromLatin1(c.typed));
            c.choose(*d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")));
            // The field itself must not be rewritten when the type changes; a missing extension is
            // added only once the dialog is confirmed.
            EXPECT_EQ(name->text().toStdString(), c.typed);
            // None of these files exists, so each confirm brings up the create prompt.
            answer(QMessageBox::Yes);
            confirm(d);
        });
        const auto result =
            dialogs.saveFile(nullptr, SaveRequest{folder(), {}, kSaveFilter, c.type});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->path.toStdString(), path(c.path).toStdString());
        EXPECT_EQ(result->filterIndex, c.chosen);
    }
}

// Qt takes the patterns from the last parentheses, so a group is appended even to labels that
// already show one. *.* becomes *, because Qt would match *.* only against names with a dot.
TEST(FileTypeFilters, EveryFileIsEveryNameWithOrWithoutADot) {
    EXPECT_EQ(dedid::platform::nameFilters(kOpenFilter),
              (QStringList{"ﾘｯﾁﾃｷｽﾄ形式(*.rtf) & ﾃｷｽﾄﾌｧｲﾙ(*.txt) (*.rtf *.txt)",
                           "ﾘｯﾁﾃｷｽﾄ形式(*.rtf) (*.rtf)", "ﾃｷｽﾄﾌｧｲﾙ(*.txt) (*.txt)",
                           "すべてのファイル ( *.* ) (*)"}));
}

TEST_F(DocumentsFileDialogs, SaveOverAnExistingFileIsAskedFor) {
    {
        // The inner scope closes the file before the dialog opens; opening it for writing is
        // enough to create it.
        QFile f(path("old.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    int prompts = 0;
    whenShown<QFileDialog>([&](QFileDialog& d) {
        // The count stays 0 if the existing file is taken without a prompt.
        answer(QMessageBox::Yes, nullptr, [&] { ++prompts; });
        confirm(d);
    });
    const auto result =
        dialogs.saveFile(nullptr, SaveRequest{folder(), path("old.txt"), kSaveFilter, 2});
    EXPECT_EQ(prompts, 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->path, path("old.txt"));
    EXPECT_EQ(result->filterIndex, 2);
}

// The question before a file is overwritten: only Yes lets the save go on; Enter (its default
// button) and Esc answer No.
TEST(QtYesNoQuestion, EnterAndEscAnswerNo) {
    // The keys go to the box and not to a button, so the outcome depends on which buttons it has
    // set for Enter and Esc.
    const struct {
        const char* how;
        std::function<void(QMessageBox&)> act;
        bool yes;
    } cases[] = {
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"No", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, false},
        {"Yes", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, true},
    };
    QtDialogs dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QString text;
        // Capturing by reference works because askYesNo returns only after the box is answered,
        // while text and c are still in scope.
        whenShown<QMessageBox>([&](QMessageBox& box) {
            text = box.text();
            c.act(box);
        });
        EXPECT_EQ(dialogs.askYesNo(nullptr, QStringLiteral("上書きしますか？")), c.yes);
        EXPECT_EQ(text, QStringLiteral("上書きしますか？"));
    }
}

} // namespace
