/*
 * Drives the TForm3 dialog through its real controls and checks the six-line configuration file it
 * reads and writes. open() writes the lines, builds a dialog on the main window's context and runs
 * the test's lambda while it is shown; the test then compares the file, the messages and the
 * colour requests. Most tests start the main window in SetUp(). The last two fixtures do not, one
 * to run the dialog alone and the other to place the file before the main window starts.
 */
#include "dialogs_fixture.h"

#include "app/PlenkBaseCust.h"
#include "platform/DialogForm.h"
#include "platform/Fonts.h"
#include "platform/UpDown.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace {

using dedid::platform::cutFaceName;
using dedid::platform::fontColor;

const QString kSizeMessage = QStringLiteral("1から1638の間のサイズにしてください.");
// Its lines are the window's outer width and height, the background colour, the font size, the
// text colour, and the face as an index from 0 into the sorted font list.
const char* const kConfig = "DedidErezar.Cnf";

// Size 12, red text on white, the first face; then two lines no reader takes.
const std::vector<const char*> kSaved{"300", "168", "16777215", "12", "255", "0"};
// Eight lines instead of six make a write visible: confirming cuts the file to six lines, while a
// dialog that wrote nothing leaves eight.
std::vector<const char*> savedWithExtraLines() {
    std::vector<const char*> lines = kSaved;
    lines.insert(lines.end(), {"extra", "lines"});
    return lines;
}

// Works on a copy. `line` counts from 1 and must not pass the end, as nothing checks it; `text` is
// kept as a pointer and must outlive the result.
std::vector<const char*> with(std::vector<const char*> lines, int line, const char* text) {
    lines[static_cast<std::size_t>(line - 1)] = text;
    return lines;
}

// Holds the helpers without starting anything. open() and openOnFile() need the main window, so a
// test may call them only after start().
class StartupSettingsFixture : public DialogFixture {
protected:
    // Opens the dialog on `lines` with `user` acting in it.
    void open(const std::vector<const char*>& lines, std::function<void(QDialog&)> user) {
        writeFile(kConfig, fileLines(lines));
        openOnFile(std::move(user));
    }
    // Uses the configuration file as it stands, which also allows opening with none there.
    void openOnFile(std::function<void(QDialog&)> user) {
        TForm3 dialog(window->dialogContext());
        showModal(dialog, std::move(user));
    }

    static QLineEdit& sizeBox(QDialog& d) { return control<QLineEdit>(d, "FontSize"); }
    static QComboBox& faceBox(QDialog& d) { return control<QComboBox>(d, "FontName"); }
    static QFont sampleFont(QDialog& d) { return control<QLabel>(d, "FontSample").font(); }
};

class DialogStartupSettings : public StartupSettingsFixture {
protected:
    void SetUp() override {
        StartupSettingsFixture::SetUp();
        start();
        // The same sorted list the stored index counts in, so a test can tell which face a number
        // means.
        faces = dedid::platform::sortedFontFamilies();
    }

    QStringList faces;
};

TEST_F(DialogStartupSettings, ShowsTheFileAndConfirmingUnchangedWritesItsSixLines) {
    // faces[0] is read below and would be out of range on a machine without fonts.
    if (faces.isEmpty())
        GTEST_SKIP() << "no font installed";
    open(savedWithExtraLines(), [&](QDialog& d) {
        EXPECT_EQ(sizeBox(d).text(), "12");
        EXPECT_EQ(sampleFont(d).pointSize(), 12);
        EXPECT_EQ(faceBox(d).currentIndex(), 0);
        // The expected name goes through cutFaceName() and QFont as well, so both sides are
        // compared in the same form.
        EXPECT_EQ(sampleFont(d).family(), QFont(cutFaceName(faces[0])).family());
        EXPECT_EQ(fontColor(control<QLabel>(d, "FontSample")), QColor(Qt::red));
        EXPECT_EQ(fontColor(control<QPushButton>(d, "MojiColor")), QColor(Qt::red));
        EXPECT_EQ(fontColor(control<QPushButton>(d, "BackColor")), QColor(Qt::white));
        EXPECT_EQ(control<QFrame>(d, "SampleBack").palette().color(QPalette::Window),
                  QColor(Qt::white));
        click(d, "OkButton");
    });
    EXPECT_EQ(readFile(kConfig), fileLines(kSaved));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DialogStartupSettings, ClosingWithoutConfirmingWritesNothing) {
    for (const auto& w : kUnconfirmedCloses) {
        SCOPED_TRACE(w.way);
        // Assigned anew each round with one colour for each of the two buttons pressed.
        dialogs.colorResults = {QColor(1, 2, 3), QColor(4, 5, 6)};
        open(savedWithExtraLines(), [&](QDialog& d) {
            click(d, "MojiColor");
            click(d, "BackColor");
            retype(sizeBox(d), "20");
            w.close(d);
            EXPECT_FALSE(d.isVisible());
        });
        // All eight lines are still there, so the file was not rewritten even with its old values.
        EXPECT_EQ(readFile(kConfig), fileLines(savedWithExtraLines()));
    }
}

TEST_F(DialogStartupSettings, EscAndEnterPressConfirm) {
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        open(kSaved, [&](QDialog& d) {
            retype(sizeBox(d), "20");
            // The key goes to the size box, not to a button, and Escape must accept just as Enter
            // does.
            QTest::keyClick(&sizeBox(d), key);
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        EXPECT_EQ(readFile(kConfig), fileLines(with(kSaved, 4, "20")));
    }
}

TEST_F(DialogStartupSettings, TheFirstControlOfTheTabOrderHasTheFocus) {
    open(kSaved, [&](QDialog& d) {
        QWidget* focus = d.focusWidget();
        // The focus may sit on a child widget inside the combo box, which counts as well.
        EXPECT_TRUE(focus == &faceBox(d) || faceBox(d).isAncestorOf(focus));
        // So Space does not confirm the dialog.
        QTest::keyClick(d.focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(d.isVisible());
        click(d, "Button1");
    });
}

// The number comes from the file, not from typing: 2000 is shown and used as 1638, and -5 as 1.
// Confirming then writes the corrected size.
TEST_F(DialogStartupSettings, ASizeOutOfRangeInTheFileIsAnsweredOnceAndReplaced) {
    const struct {
        const char* saved;
        const char* shown;
    } cases[] = {{"2000", "1638"}, {"-5", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        dialogs.messages.clear();
        open(with(kSaved, 4, c.saved), [&](QDialog& d) {
            EXPECT_EQ(sizeBox(d).text(), c.shown);
            EXPECT_EQ(QString::number(sampleFont(d).pointSize()), c.shown);
            click(d, "OkButton");
        });
        // Exactly one message, so neither filling the box with the corrected number nor confirming
        // asks again.
        EXPECT_EQ(dialogs.messages, std::vector<QString>{kSizeMessage});
        // The message answers a dialog the user can see.
        EXPECT_EQ(dialogs.messageOwnersOnScreen, std::vector<bool>{true});
        // Emptied for the next round, which again expects a single entry.
        dialogs.messageOwnersOnScreen.clear();
        EXPECT_EQ(readFile(kConfig), fileLines(with(kSaved, 4, c.shown)));
    }
}

// The box's text and the size in use can differ. 0 and 12abc stay in the box without a message
// while the sample keeps 12, and 12 is what the file gets; 25 is taken by both.
TEST_F(DialogStartupSettings, TypedSizesAreCheckedAndTheSizeInUseIsWritten) {
    const struct {
        const char* typed;
        bool answered;
        const char* shown;
        int used; // by the sample, and written
    } cases[] = {{"-3", true, "1", 1},
                 {"2000", true, "1638", 1638},
                 {"0", false, "0", 12},
                 {"12abc", false, "12abc", 12},
                 {"25", false, "25", 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.messages.clear();
        open(kSaved, [&](QDialog& d) {
            retype(sizeBox(d), c.typed);
            EXPECT_EQ(sizeBox(d).text(), c.shown);
            EXPECT_EQ(sampleFont(d).pointSize(), c.used);
            click(d, "OkButton");
        });
        EXPECT_EQ(dialogs.messages,
                  c.answered ? std::vector<QString>{kSizeMessage} : std::vector<QString>{});
        // Named so that the bytes with() points at last through the comparison.
        const QByteArray used = QByteArray::number(c.used);
        EXPECT_EQ(readFile(kConfig), fileLines(with(kSaved, 4, used.constData())));
    }
}

TEST_F(DialogStartupSettings, SteppingUpFrom999ShowsPlainDigits) {
    open(kSaved, [&](QDialog& d) {
        auto& upDown = control<dedid::platform::UpDown>(d, "UpDown1");
        // One step from 999 gives the first four-digit number, where a thousands separator would
        // show up.
        upDown.setPosition(999);
        for (auto* b : upDown.findChildren<QToolButton*>())
            if (b->arrowType() == Qt::UpArrow)
                b->click();
        EXPECT_EQ(sizeBox(d).text(), "1000");
        EXPECT_EQ(sampleFont(d).pointSize(), 1000);
        click(d, "OkButton");
    });
    EXPECT_EQ(readFile(kConfig), fileLines(with(kSaved, 4, "1000")));
}

TEST_F(DialogStartupSettings, TheFaceIndexChoosesTheFaceAndTheChosenIndexIsWritten) {
    if (faces.size() < 2)
        GTEST_SKIP() << "fewer than two fonts installed";
    // Index 1 is the second face. The Up key then moves to index 0, so the file written at the end
    // equals kSaved.
    open(with(kSaved, 6, "1"), [&](QDialog& d) {
        EXPECT_EQ(faceBox(d).currentIndex(), 1);
        EXPECT_EQ(faceBox(d).currentText(), cutFaceName(faces[1]));
        EXPECT_EQ(sampleFont(d).family(), QFont(cutFaceName(faces[1])).family());
        QTest::keyClick(&faceBox(d), Qt::Key_Up);
        EXPECT_EQ(faceBox(d).currentIndex(), 0);
        EXPECT_EQ(sampleFont(d).family(), QFont(cutFaceName(faces[0])).family());
        click(d, "OkButton");
    });
    EXPECT_EQ(readFile(kConfig), fileLines(kSaved));
}

TEST_F(DialogStartupSettings, ConfirmingKeepsTheChosenFaceByNameBesideItsIndex) {
    // Going down from index 1 ends at index 2, so a third face must exist.
    if (faces.size() < 3)
        GTEST_SKIP() << "fewer than three fonts installed";
    open(with(kSaved, 6, "1"), [&](QDialog& d) {
        QTest::keyClick(&faceBox(d), Qt::Key_Down);
        click(d, "OkButton");
    });
    EXPECT_EQ(readFile(kConfig), fileLines(with(kSaved, 6, "2")));
    // Confirming also writes a second file holding the index and the face's name. The temporary
    // bytes of the name last until the end of this statement, and fileLines() copies them before
    // that.
    EXPECT_EQ(readFile("DedidErezar.Fce"),
              fileLines({"2", cutFaceName(faces[2]).toUtf8().constData()}));
    // Cancelling keeps nothing.
    QFile::remove(path("DedidErezar.Fce"));
    // The name file was removed just above, so its absence afterwards shows that cancelling did
    // not write one.
    open(with(kSaved, 6, "1"), [&](QDialog& d) { click(d, "Button1"); });
    EXPECT_FALSE(exists("DedidErezar.Fce"));
}

TEST_F(DialogStartupSettings, AFaceIndexNamingNoFaceChoosesTheDefaultFace) {
    // indexOf() gives -1 when the default face is not installed. The test then expects no
    // selection in the box and -1 in the file.
    const int defaultAt = static_cast<int>(faces.indexOf(dedid::platform::kDefaultFace));
    const QByteArray written = QByteArray::number(defaultAt);
    for (const QByteArray& stored :
         {QByteArray::number(faces.size() + 3), QByteArray("-1"), QByteArray("34")}) {
        SCOPED_TRACE(stored.toStdString());
        open(with(kSaved, 6, stored.constData()), [&](QDialog& d) {
            EXPECT_EQ(faceBox(d).currentIndex(), defaultAt);
            click(d, "OkButton");
        });
        EXPECT_EQ(readFile(kConfig), fileLines(with(kSaved, 6, written.constData())));
    }
}

TEST_F(DialogStartupSettings, BothColourButtonsShareTheColourDialogOfThisOpening) {
    const QColor text(1, 2, 3);  // 197121
    const QColor back(0, 0, 16); // 1048576
    // Answers for three presses: a text colour, a cancelled dialog, then a background.
    dialogs.colorResults = {text, std::nullopt, back};
    open(kSaved, [&](QDialog& d) {
        click(d, "MojiColor");
        EXPECT_EQ(fontColor(control<QLabel>(d, "FontSample")), text);
        EXPECT_EQ(fontColor(control<QPushButton>(d, "MojiColor")), text);
        click(d, "BackColor"); // cancelled: the colour stays
        EXPECT_EQ(fontColor(control<QPushButton>(d, "BackColor")), QColor(Qt::white));
        click(d, "BackColor");
        EXPECT_EQ(control<QFrame>(d, "SampleBack").palette().color(QPalette::Window), back);
        click(d, "OkButton");
    });
    // The second request starts from the text colour picked with the other button, and so does the
    // third, because the cancelled dialog in between changed nothing.
    EXPECT_EQ(dialogs.colorRequests, (std::vector<QColor>{Qt::black, text, text}));
    EXPECT_EQ(readFile(kConfig), fileLines({"300", "168", "1048576", "12", "197121", "0"}));
}

TEST_F(DialogStartupSettings, WithoutAFileTheDialogShowsWhatItReadLast) {
    // Opened just to have the file read; cancelling shows that the values are remembered without a
    // confirmation.
    open(kSaved, [&](QDialog& d) { click(d, "Button1"); });
    ASSERT_TRUE(QFile::remove(path(kConfig)));
    openOnFile([&](QDialog& d) {
        EXPECT_EQ(sizeBox(d).text(), "12");
        click(d, "OkButton");
    });
    // The file was deleted, so these six lines come entirely from the remembered values.
    EXPECT_EQ(readFile(kConfig), fileLines(kSaved));
}

// The dialog with no main window at all: what it is opened with is all it knows.
class DialogStartupSettingsAlone : public StartupSettingsFixture {};

TEST_F(DialogStartupSettingsAlone, WorksOnTheFolderItIsOpenedWithAndAsksThroughItsDialogs) {
    ASSERT_TRUE(QDir(folder()).mkdir("other"));
    const QString config = QStringLiteral("other/") + kConfig;
    writeFile(config, fileLines(kSaved));
    // The context is built by hand with another folder, ending in a slash, and the test's own
    // `dialogs`, which must receive the message.
    TForm3 dialog({.settingsDirectory = path("other") + QLatin1Char('/'), .dialogs = dialogs});
    showModal(dialog, [&](QDialog& d) {
        EXPECT_EQ(sizeBox(d).text(), "12");
        retype(sizeBox(d), "2000");
        click(d, "OkButton");
    });
    EXPECT_EQ(dialogs.messages, std::vector<QString>{kSizeMessage});
    EXPECT_EQ(readFile(config), fileLines(with(kSaved, 4, "1638")));
    // The file belongs in the other folder alone; one here would mean the given folder was
    // ignored.
    EXPECT_FALSE(exists(kConfig));
}

// The command that opens the dialog, with the main window around it.
class DialogStartupSettingsCommand : public StartupSettingsFixture {};

TEST_F(DialogStartupSettingsCommand, TheFileIsRewrittenFromTheMainWindowBeforeEachOpening) {
    // Written before start(), so that the main window takes its size 12 and colours from it.
    writeFile(kConfig, fileLines(kSaved));
    start();
    auto expected = [&](const char* size) {
        const QByteArray w = QByteArray::number(window->OuterWidth());
        const QByteArray h = QByteArray::number(window->OuterHeight());
        return fileLines({w.constData(), h.constData(), "16777215", size, "255", "0"});
    };
    whenShown([&](QDialog& d) {
        EXPECT_NE(qobject_cast<TForm3*>(&d), nullptr);
        EXPECT_FALSE(window->Timer1().isActive());
        // Read while the dialog is open, before anything is confirmed, so this content is the main
        // window's own writing.
        EXPECT_EQ(readFile(kConfig), expected("12"));
        retype(sizeBox(d), "20");
        click(d, "OkButton");
    });
    ui().K17->trigger();
    EXPECT_TRUE(window->Timer1().isActive());
    EXPECT_EQ(readFile(kConfig), expected("20"));

    // The running main window has not read the file since, so the next opening shows its own.
    whenShown([&](QDialog& d) {
        EXPECT_EQ(sizeBox(d).text(), "12");
        click(d, "Button1");
    });
    ui().K17->trigger();
    // The confirmed 20 is gone: the main window wrote its own 12 over it before opening, and the
    // cancelled dialog added nothing.
    EXPECT_EQ(readFile(kConfig), expected("12"));
    EXPECT_TRUE(dialogs.errors.empty());
}

} // namespace
