/*
 * Drives the TForm2 dialog through its real controls and compares the exchange file it leaves,
 * byte for byte, with the expected one. A test hands open() the file's lines and a lambda: the
 * lines are written, a fresh dialog is built on the main window's context, and the lambda acts
 * while it is shown. Answers for the colour dialog are queued in `dialogs` beforehand, and the
 * messages and colour requests are read back from it afterwards. The two later fixtures reach the
 * dialog through the main window's actions, or build it without a main window.
 */
#include "dialogs_fixture.h"

#include "app/PlenkEditCust.h"
#include "platform/Colors.h"
#include "platform/DialogForm.h"
#include "platform/UpDown.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <vector>

namespace {

using dedid::platform::fontColor;

const QString kSizeMessage = QStringLiteral("1から1638の間のサイズにしてください.");
const QString kMinutesMessage = QStringLiteral("0から1638の間のサイズにしてください.");
const char* const kExchange = "DedidErezar.tmp";

// An exchange file as the main window writes it, the saver on with the clock and the motto.
std::vector<const char*> savedOn() {
    return {"300", "168", "10",  "20",           "16777215", "255", "1",
            "2",   "5",   "123", "11",           "101",      "0",   "12",
            "102", "123", "13",  "座右の銘です", "103"};
}

// The same file with the 1-based `line` replaced.
std::vector<const char*> with(std::vector<const char*> lines,
                              std::initializer_list<std::pair<int, const char*>> changes) {
    // `lines` is a copy, so the caller's list stays as it was. A line number must lie between 1
    // and the size, as nothing checks it, and the pointers are stored as they are, so each text
    // must outlive the use of the result.
    for (const auto& [line, text] : changes)
        lines[static_cast<std::size_t>(line - 1)] = text;
    return lines;
}

// Starts the main window before each test, because openOnFile() takes the dialog's context from
// it.
class DialogDocumentSettings : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        start();
    }

    // Opens the dialog on `lines` with `user` acting in it.
    void open(const std::vector<const char*>& lines, std::function<void(QDialog&)> user) {
        // The file has to be in place before the dialog is built, so that these lines are what it
        // finds.
        writeFile(kExchange, fileLines(lines));
        openOnFile(std::move(user));
    }
    // Opens the dialog on whatever the exchange file now holds.
    void openOnFile(std::function<void(QDialog&)> user) {
        // Each opening gets its own dialog, destroyed on return. Whatever carries over from one
        // opening to the next must therefore live outside this object.
        TForm2 dialog(window->dialogContext());
        showModal(dialog, std::move(user));
    }

    static QCheckBox& box(QDialog& d, const char* name) { return control<QCheckBox>(d, name); }
    static QLineEdit& edit(QDialog& d, const char* name) { return control<QLineEdit>(d, name); }
    // The control's arrows are child tool buttons without a name used here, so the upper one is
    // told by its arrow. Throwing fails the test at once instead of handing back a reference to
    // nothing.
    static QToolButton& upButton(QDialog& d, const char* upDown) {
        for (auto* b : control<dedid::platform::UpDown>(d, upDown).findChildren<QToolButton*>())
            if (b->arrowType() == Qt::UpArrow)
                return *b;
        throw std::logic_error("no up button");
    }

    // The check states are given one by one, but `enabled` is shared: the three check boxes and
    // the five text boxes are greyed or released together.
    static void expectPieces(QDialog& d, Qt::CheckState time, Qt::CheckState date,
                             Qt::CheckState word, bool enabled) {
        const struct {
            const char* name;
            Qt::CheckState state;
        } pieces[] = {{"TimeMode", time}, {"DateMode", date}, {"WordMode", word}};
        for (const auto& p : pieces) {
            SCOPED_TRACE(p.name);
            EXPECT_EQ(box(d, p.name).checkState(), p.state);
            EXPECT_EQ(box(d, p.name).isEnabled(), enabled);
        }
        // The minutes box is listed too, since it follows the same switch as the pieces.
        for (const char* name : {"TimeFont", "DateFont", "WordFont", "Word", "SaverStart"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(edit(d, name).isEnabled(), enabled);
        }
    }
};

TEST_F(DialogDocumentSettings, ShowsTheFileAndConfirmingUnchangedWritesItBack) {
    open(savedOn(), [&](QDialog& d) {
        // The caption names what a press would do, not the present state: with the saver on it
        // offers OFF.
        EXPECT_EQ(control<QPushButton>(d, "SaverOn").text(), QStringLiteral("ｾｰﾊﾞｰOFF"));
        expectPieces(d, Qt::Checked, Qt::Unchecked, Qt::Checked, true);
        EXPECT_EQ(edit(d, "SaverStart").text(), "5");
        EXPECT_EQ(edit(d, "TimeFont").text(), "11");
        EXPECT_EQ(edit(d, "DateFont").text(), "12");
        EXPECT_EQ(edit(d, "WordFont").text(), "13");
        EXPECT_EQ(edit(d, "Word").text(), QStringLiteral("座右の銘です"));
        EXPECT_EQ(control<QFrame>(d, "SampleBack").palette().color(QPalette::Window),
                  QColor(Qt::white));
        EXPECT_EQ(fontColor(control<QPushButton>(d, "BackColor")), QColor(Qt::white));
        EXPECT_EQ(fontColor(control<QLabel>(d, "FontSample")), QColor(Qt::red));
        click(d, "OkButton");
    });
    // The whole file is compared, so lines that no control here shows, such as 1 to 4, must also
    // survive the round trip.
    EXPECT_EQ(readFile(kExchange), fileLines(savedOn()));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DialogDocumentSettings, ClosingWithoutConfirmingLeavesTheFile) {
    for (const auto& w : kUnconfirmedCloses) {
        SCOPED_TRACE(w.way);
        // One answer per round, since each round presses the colour button once.
        dialogs.colorResults.push_back(QColor(1, 2, 3));
        open(savedOn(), [&](QDialog& d) {
            retype(edit(d, "SaverStart"), "9");
            retype(edit(d, "TimeFont"), "20");
            retype(edit(d, "Word"), "x");
            box(d, "DateMode").click();
            click(d, "BackColor");
            w.close(d);
            // Checked inside the lambda, because showModal() closes a dialog left open and would
            // hide a close that did nothing.
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(readFile(kExchange), fileLines(savedOn()));
    }
}

TEST_F(DialogDocumentSettings, TheFirstControlOfTheTabOrderHasTheFocusOnceTheDialogIsOnScreen) {
    // A minutes value out of range is answered while the dialog is to be seen.
    open(with(savedOn(), {{9, "2000"}}), [&](QDialog& d) {
        // The dialog's own focus widget is asked, which does not depend on its window being the
        // active one.
        EXPECT_EQ(d.focusWidget(), &control<QPushButton>(d, "BackColor"));
        click(d, "Button1");
    });
    EXPECT_EQ(dialogs.messages, std::vector<QString>{kMinutesMessage});
    // One entry for the one message, recorded as true because its owner was visible when the
    // message came.
    EXPECT_EQ(dialogs.messageOwnersOnScreen, std::vector<bool>{true});
}

TEST_F(DialogDocumentSettings, EscAndEnterPressConfirm) {
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        open(savedOn(), [&](QDialog& d) {
            retype(edit(d, "SaverStart"), "7");
            QTest::keyClick(&edit(d, "SaverStart"), key);
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        EXPECT_EQ(readFile(kExchange), fileLines(with(savedOn(), {{9, "7"}})));
    }
}

TEST_F(DialogDocumentSettings, SwitchingTheSaverOffGreysThePiecesAndWritesZeroes) {
    // Declared outside the lambda because the connected slot writes to it and it is read after the
    // dialog is gone.
    std::vector<int> timeStates;
    open(savedOn(), [&](QDialog& d) {
        QObject::connect(&box(d, "TimeMode"), &QCheckBox::stateChanged,
                         [&](int state) { timeStates.push_back(state); });
        click(d, "SaverOn");
        EXPECT_EQ(control<QPushButton>(d, "SaverOn").text(), QStringLiteral("ｾｰﾊﾞｰＯＮ"));
        expectPieces(d, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, false);
        EXPECT_EQ(edit(d, "SaverStart").text(), "5");
        click(d, "OkButton");
    });
    // The box does not go straight from checked to unchecked. It passes through the partial state,
    // and both changes are signalled.
    EXPECT_EQ(timeStates, (std::vector<int>{Qt::PartiallyChecked, Qt::Unchecked}));
    // Only the minutes and the three switches turn to 0. Sizes and motto keep their lines, so they
    // are still there when the saver is switched on again later.
    EXPECT_EQ(readFile(kExchange),
              fileLines(with(savedOn(), {{9, "0"}, {10, "0"}, {13, "0"}, {16, "0"}})));
}

TEST_F(DialogDocumentSettings, SwitchingOffAndOnAgainLeavesThePiecesUncheckedAndTakesTheMinutes) {
    open(savedOn(), [&](QDialog& d) {
        click(d, "SaverOn");
        // The keys are sent all the same, but a disabled box drops them and its text stays 5.
        retype(edit(d, "SaverStart"), "8"); // refused while off: the box is disabled
        click(d, "SaverOn");
        EXPECT_EQ(control<QPushButton>(d, "SaverOn").text(), QStringLiteral("ｾｰﾊﾞｰOFF"));
        // Switching on releases the pieces but does not bring back the clock and motto that were
        // checked at the start.
        expectPieces(d, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, true);
        click(d, "OkButton");
    });
    EXPECT_EQ(readFile(kExchange),
              fileLines(with(savedOn(), {{9, "5"}, {10, "0"}, {13, "0"}, {16, "0"}})));
}

TEST_F(DialogDocumentSettings, ADocumentWithTheSaverOffOpensSwitchedOff) {
    // A leading zero counts as off, but the minutes box shows the number and stores it.
    const struct {
        const char* minutes;
        const char* shown;
    } cases[] = {{"0", "0"}, {"05", "5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        open(with(savedOn(), {{9, c.minutes}}), [&](QDialog& d) {
            EXPECT_EQ(control<QPushButton>(d, "SaverOn").text(), QStringLiteral("ｾｰﾊﾞｰＯＮ"));
            expectPieces(d, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, false);
            for (const char* name : {"TimeFont", "DateFont", "WordFont"}) {
                SCOPED_TRACE(name);
                EXPECT_EQ(edit(d, name).text(), "10");
            }
            EXPECT_EQ(edit(d, "Word").text(), QStringLiteral("もんぱす DedidErezar"));
            EXPECT_EQ(edit(d, "SaverStart").text(), c.shown);
            click(d, "OkButton");
        });
        EXPECT_EQ(readFile(kExchange),
                  fileLines(with(savedOn(), {{9, c.shown}, {10, "0"}, {13, "0"}, {16, "0"}})));
    }
}

TEST_F(DialogDocumentSettings, TypedValuesAreCheckedThenStoredAsTheBoxShowsThem) {
    const struct {
        const char* box;
        int line;
        // References to the constants at the top of the file, which outlive the table.
        const QString& message;
    } boxes[] = {{"SaverStart", 9, kMinutesMessage},
                 {"TimeFont", 11, kSizeMessage},
                 {"DateFont", 14, kSizeMessage},
                 {"WordFont", 17, kSizeMessage}};
    // -3 ends as 1 in all four boxes, the minutes included, and 2000 as 1638, each with one
    // message. 0 and 12abc pass without a message, in the size boxes too.
    const struct {
        const char* typed;
        bool answered;
        const char* kept;
    } inputs[] = {
        {"-3", true, "1"}, {"2000", true, "1638"}, {"0", false, "0"}, {"12abc", false, "12abc"}};
    for (const auto& b : boxes) {
        for (const auto& in : inputs) {
            SCOPED_TRACE(std::string(b.box) + " " + in.typed);
            // The list is compared as a whole below, so messages of earlier rounds must go first.
            dialogs.messages.clear();
            open(savedOn(), [&](QDialog& d) {
                retype(edit(d, b.box), in.typed);
                EXPECT_EQ(edit(d, b.box).text(), in.kept);
                click(d, "OkButton");
            });
            EXPECT_EQ(dialogs.messages,
                      in.answered ? std::vector<QString>{b.message} : std::vector<QString>{});
            EXPECT_EQ(readFile(kExchange), fileLines(with(savedOn(), {{b.line, in.kept}})));
        }
    }
}

// The number boxes keep 8 characters. The motto is limited to 98 bytes of UTF-8, not characters:
// 32 kana take 96 bytes and a 33rd would make 99, and after 97 letters a 3-byte kana would make
// 100, so it is left out whole.
TEST_F(DialogDocumentSettings, BoxesHoldWhatTheirLinesHaveRoomFor) {
    const QString x97(97, QLatin1Char('x'));
    const struct {
        const char* box;
        int line;
        QString typed, kept;
    } cases[] = {
        {"TimeFont", 11, "12abcdefgh", "12abcdef"},
        {"SaverStart", 9, "7 minutes", "7 minute"},
        {"Word", 18, QString(100, QLatin1Char('y')), QString(98, QLatin1Char('y'))},
        {"Word", 18, QString(40, QChar(0x3042)), QString(32, QChar(0x3042))}, // 3 bytes each
        {"Word", 18, x97 + QChar(0x3042), x97}, // never half a character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Holds the bytes that with() merely points at, so it must live until the comparison is
        // done.
        const QByteArray kept = c.kept.toUtf8();
        open(savedOn(), [&](QDialog& d) {
            retype(edit(d, c.box), c.typed);
            EXPECT_EQ(edit(d, c.box).text(), c.kept);
            click(d, "OkButton");
        });
        EXPECT_EQ(readFile(kExchange), fileLines(with(savedOn(), {{c.line, kept.constData()}})));
    }
}

TEST_F(DialogDocumentSettings, SpinControlsStepTheirBoxesAlsoWithTheSaverOff) {
    QString minutes;
    open(savedOn(), [&](QDialog& d) {
        click(d, "SaverOn");
        // The saver button greys the minutes box but not its spin control, so the step still
        // changes the text.
        upButton(d, "UpDown2").click();
        minutes = edit(d, "SaverStart").text();
        // Box and control must agree; the number itself is left open here.
        EXPECT_EQ(minutes,
                  QString::number(control<dedid::platform::UpDown>(d, "UpDown2").position()));
        // Starting at 999 makes one step reach four digits, which must appear without a thousands
        // separator.
        control<dedid::platform::UpDown>(d, "UpDown3").setPosition(999);
        upButton(d, "UpDown3").click();
        EXPECT_EQ(edit(d, "TimeFont").text(), "1000");
        click(d, "OkButton");
    });
    // Stepped minutes arm the saver although the dialog showed it off.
    const QByteArray m = minutes.toUtf8();
    EXPECT_EQ(readFile(kExchange),
              fileLines(with(savedOn(),
                             {{9, m.constData()}, {10, "0"}, {11, "1000"}, {13, "0"}, {16, "0"}})));
}

TEST_F(DialogDocumentSettings, SpinControlsStepFromTheNumberTheirBoxShows) {
    // The boxes show the file's numbers, not the spin controls' design-time positions.
    open(savedOn(), [&](QDialog& d) {
        // 5 from the file becomes 6, and 11 becomes 12 below. Typing moves the control as well:
        // after 41 is typed, a step gives 42.
        upButton(d, "UpDown2").click();
        EXPECT_EQ(edit(d, "SaverStart").text(), "6");
        upButton(d, "UpDown3").click();
        EXPECT_EQ(edit(d, "TimeFont").text(), "12");
        retype(edit(d, "DateFont"), "41");
        upButton(d, "UpDown4").click();
        EXPECT_EQ(edit(d, "DateFont").text(), "42");
        click(d, "OkButton");
    });
    EXPECT_EQ(readFile(kExchange), fileLines(with(savedOn(), {{9, "6"}, {11, "12"}, {14, "42"}})));
}

TEST_F(DialogDocumentSettings, BackgroundColourComesFromTheColourDialogOfThisOpening) {
    const QColor chosen(1, 2, 3); // 1 + 2 * 256 + 3 * 65536
    // One answer for each press, in order; nullopt stands for a cancelled colour dialog.
    dialogs.colorResults = {chosen, std::nullopt};
    open(savedOn(), [&](QDialog& d) {
        click(d, "BackColor");
        EXPECT_EQ(control<QFrame>(d, "SampleBack").palette().color(QPalette::Window), chosen);
        EXPECT_EQ(fontColor(control<QPushButton>(d, "BackColor")), chosen);
        click(d, "BackColor"); // cancelled: the colour stays
        EXPECT_EQ(fontColor(control<QPushButton>(d, "BackColor")), chosen);
        click(d, "OkButton");
    });
    // The colours each colour dialog started from. The first is black although the document's
    // background is white, the second is the colour picked just before.
    EXPECT_EQ(dialogs.colorRequests, (std::vector<QColor>{Qt::black, chosen}));
    EXPECT_EQ(readFile(kExchange), fileLines(with(savedOn(), {{5, "197121"}})));

    // A new opening's colour dialog starts from black again.
    dialogs.colorResults = {std::nullopt};
    // Opened without rewriting the file, so its background is still the 197121 stored by the first
    // opening.
    openOnFile([&](QDialog& d) {
        click(d, "BackColor");
        click(d, "OkButton");
    });
    EXPECT_EQ(dialogs.colorRequests.back(), QColor(Qt::black));
    // Cancelling the colour dialog and then confirming writes back the stored colour, not the
    // black the colour dialog started from.
    EXPECT_EQ(readFile(kExchange), fileLines(with(savedOn(), {{5, "197121"}})));
}

TEST_F(DialogDocumentSettings, WithoutAFileTheDialogWorksOnTheCopyOfTheLastOpening) {
    open(savedOn(), [&](QDialog& d) {
        retype(edit(d, "Word"), QStringLiteral("新しい銘"));
        // The dialog is cancelled, so the new motto does not go to the file, yet it remains in the
        // copy the next opening shows.
        click(d, "Button1");
    });
    // Must succeed, or the dialog below would read the file and the test would prove nothing.
    ASSERT_TRUE(QFile::remove(path(kExchange)));
    openOnFile([&](QDialog& d) {
        EXPECT_EQ(edit(d, "Word").text(), QStringLiteral("新しい銘"));
        EXPECT_EQ(edit(d, "TimeFont").text(), "11");
        click(d, "OkButton");
    });
    // Confirming creates the file anew with all its 19 lines, not just the edited one.
    EXPECT_EQ(readFile(kExchange), fileLines(with(savedOn(), {{18, "新しい銘"}})));
}

// The command that opens the dialog, with the main window around it.
class DialogDocumentSettingsCommand : public DialogFixture {};

TEST_F(DialogDocumentSettingsCommand, BothItemsShowTheDialogWithTheIdleTimerStopped) {
    start();
    for (QAction* item : {ui().Cust, ui().K1}) {
        SCOPED_TRACE(item->objectName().toStdString());
        bool shown = false;
        // Queued before the trigger, because the dialog is shown and closed within that call.
        whenShown([&](QDialog& d) {
            shown = qobject_cast<TForm2*>(&d) != nullptr;
            EXPECT_FALSE(window->Timer1().isActive());
        });
        item->trigger();
        // Without this flag a command that opened nothing would pass, as the expectations in the
        // lambda would not run.
        EXPECT_TRUE(shown);
        EXPECT_TRUE(window->Timer1().isActive());
    }
}

TEST_F(DialogDocumentSettingsCommand, ConfirmedSettingsTakeEffectWhenTheDialogCloses) {
    start();
    // Set the document's minutes and the running delay to agree: 2 minutes are 120 seconds.
    window->Document().SaverStart = "2";
    window->SetSaverDelay(120);
    const QColor before = ui().Memo1->backgroundColor();
    const QColor chosen(10, 20, 30);
    // The rows build on each other, so their order matters. The first opens on 120 / 60 = 2 and
    // leaves it, the second also opens on 2 and stores 3 minutes as 180 seconds, and the third
    // opens on 3.
    const struct {
        const char* minutes;
        bool confirm;
        int delay;
        QColor background;
    } cases[] = {
        {"3", false, 120, before}, // the main window reads back what it wrote itself
        {"3", true, 180, chosen},
        {"0", true, 0, chosen}, // 0 minutes turn the saver off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.minutes) + (c.confirm ? " confirmed" : " cancelled"));
        dialogs.colorResults.push_back(chosen);
        whenShown([&](QDialog& d) {
            EXPECT_EQ(control<QLineEdit>(d, "SaverStart").text(),
                      QString::number(window->SaverDelay() / 60));
            retype(control<QLineEdit>(d, "SaverStart"), c.minutes);
            click(d, "BackColor");
            click(d, c.confirm ? "OkButton" : "Button1");
        });
        ui().Cust->trigger();
        EXPECT_EQ(window->SaverDelay(), c.delay);
        EXPECT_EQ(ui().Memo1->backgroundColor(), c.background);
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

// The dialog with no main window at all: what it is opened with is all it knows.
class DialogDocumentSettingsAlone : public DialogFixture {};

TEST_F(DialogDocumentSettingsAlone, WorksOnTheFolderItIsOpenedWithAndAsksThroughItsDialogs) {
    // start() is not called here, so the dialog has nothing but the context built below.
    ASSERT_TRUE(QDir(folder()).mkdir("other"));
    const QString exchange = QStringLiteral("other/") + kExchange;
    writeFile(exchange, fileLines(savedOn()));
    // The folder is passed with its trailing slash. It differs from the test's main folder, so a
    // file written to the wrong place shows up in the last check.
    TForm2 dialog({.settingsDirectory = path("other") + QLatin1Char('/'), .dialogs = dialogs});
    showModal(dialog, [&](QDialog& d) {
        auto& timeFont = control<QLineEdit>(d, "TimeFont");
        EXPECT_EQ(timeFont.text(), "11");
        retype(timeFont, "2000");
        click(d, "OkButton");
    });
    EXPECT_EQ(dialogs.messages, std::vector<QString>{kSizeMessage});
    EXPECT_EQ(readFile(exchange), fileLines(with(savedOn(), {{11, "1638"}})));
    EXPECT_FALSE(exists(kExchange));
}

} // namespace
