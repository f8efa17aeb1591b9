/*
 * Runs the editor window against its settings files: the startup configuration DedidErezar.Cnf,
 * the .mpe file beside a document and the exchange file DedidErezar.tmp. A test puts known bytes
 * on disk or sets the window up, calls one of the window's read or write methods, then compares
 * the widgets and the bytes left in the file. Each test calls start() before it touches a widget,
 * and files written ahead of that call are what the startup read finds. The formats are plain
 * lines in a fixed order, so the checks go by line position.
 */
#include "AppFixture.h"

#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/RichEdit.h"

#include <QMenu>
#include <QTest>

namespace {

// Splits at "\n" alone, so each line of a CRLF file keeps its "\r" and the tests compare with
// "1\r" and the like. The empty piece after the last line end is dropped: "a\r\nb\r\n" gives two
// lines, not three.
QList<QByteArray> lines(const QByteArray& file) {
    QList<QByteArray> out = file.split('\n');
    if (!out.isEmpty() && out.back().isEmpty())
        out.pop_back();
    return out;
}

// Puts a line end after the last line too, so a comparison with the result also fails when a file
// lacks its final CRLF.
QByteArray crlf(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

QByteArray number(int n) {
    return QByteArray::number(n);
}

class SettingsFiles : public AppFixture {
protected:
    // Where the window stands now, as the settings files hold it.
    struct State {
        // menus covers the four main menus, the toolbar panel and both of their check marks, which
        // change together; framed is true for border style 2 and false for 0. Style 1 has no value
        // of its own here.
        bool menus, framed;
    };
    void expectState(const State& s, const char* name) {
        for (QMenu* m : {ui().File1, ui().Edit1, ui().Op1, ui().Help1})
            EXPECT_EQ(m->menuAction()->isVisible(), s.menus) << name;
        // isHidden() tells whether the panel itself was hidden, so the answer does not depend on
        // the window being shown.
        EXPECT_EQ(!ui().Panel1->isHidden(), s.menus) << name;
        EXPECT_EQ(ui().CustMenu->isChecked(), s.menus) << name;
        EXPECT_EQ(ui().K15->isChecked(), s.menus) << name;
        EXPECT_EQ(window->BorderStyle(), s.framed ? 2 : 0) << name;
        EXPECT_EQ(ui().waku1->isChecked(), s.framed) << name;
        EXPECT_EQ(ui().K16->isChecked(), s.framed) << name;
    }
    // The click handlers flip the state instead of setting it, so each is called only when the
    // window differs from what is wanted. A call too many would turn the state round.
    void setState(const State& s) {
        if (window->MenusVisible() != s.menus)
            window->CustMenuClick();
        if ((window->BorderStyle() != 0) != s.framed)
            window->waku1Click();
    }
    // A face list of the test's own, so nothing depends on the fonts a machine has.
    void useFaces(int count) {
        ui().FontName->clear();
        // Numbers are padded to two digits, so the item at index 2 reads "Face 02".
        for (int i = 0; i < count; ++i)
            ui().FontName->addItem(QStringLiteral("Face %1").arg(i, 2, 10, QLatin1Char('0')));
    }
    QColor background() { return ui().Memo1->backgroundColor(); }
};

TEST_F(SettingsFiles, FirstStartCreatesTheStartupConfigurationFromTheDefaults) {
    ASSERT_FALSE(exists("DedidErezar.Cnf"));
    TDedidErezar& w = start();
    EXPECT_EQ(w.OuterWidth(), 300);
    EXPECT_EQ(w.OuterHeight(), 168);
    EXPECT_EQ(background(), QColor(Qt::white));
    EXPECT_EQ(ui().FontSize->text(), QStringLiteral("9"));
    // The lines are width, height, background, font size, text colour and face index. Width and
    // height are taken from the window, the rest are the fixed defaults; 16777215 is 0xFFFFFF,
    // white.
    EXPECT_EQ(readFile("DedidErezar.Cnf"),
              crlf({number(w.OuterWidth()), number(w.OuterHeight()), "16777215", "9", "0", "34"}));
    EXPECT_TRUE(dialogs.errors.empty());
}

// The same file is read twice, once by start() and once by ReadStartupConfig(), with the window
// changed in between so that the second read has something to put back.
TEST_F(SettingsFiles, StartupConfigurationIsAppliedAtEveryRead) {
    writeFile("DedidErezar.Cnf", "640\r\n480\r\n255\r\n12xy\r\n65280\r\n2\r\n");
    TDedidErezar& w = start();
    EXPECT_EQ(w.OuterWidth(), 640);
    EXPECT_EQ(w.OuterHeight(), 480);
    // A stored colour has red in its lowest byte: 255 is 0x0000FF and gives pure red, not blue.
    EXPECT_EQ(background(), QColor(255, 0, 0));

    // As a new document reads it: the menus and the frame come back, the face is the item at
    // the stored index, and the size box's handler applies the size.
    useFaces(5);
    // Menus, frame, width and selected size are all moved away from their expected values here.
    // Without that the checks below would pass even if the read did nothing.
    w.CustMenuClick();
    w.waku1Click();
    w.SetOuterWidth(500);
    ui().Memo1->setSelSize(30);
    w.ReadStartupConfig();
    EXPECT_EQ(w.OuterWidth(), 640);
    EXPECT_EQ(ui().FontName->currentIndex(), 2);
    EXPECT_EQ(ui().Memo1->selFaceName(), QStringLiteral("Face 02"));
    EXPECT_EQ(ui().FontSize->text(), QStringLiteral("12"));
    EXPECT_EQ(ui().Memo1->selSize(), 12);
    expectState({true, true}, "after the read");
    // Reading leaves the file's bytes as they are: "12xy" is applied as 12 but is not tidied up on
    // disk.
    EXPECT_EQ(readFile("DedidErezar.Cnf"), "640\r\n480\r\n255\r\n12xy\r\n65280\r\n2\r\n");
}

TEST_F(SettingsFiles, AStartupSizeOutOfRangeReachesNewTypingAsTheNearerLimit) {
    const struct {
        // 1638 stands in the table as the limit itself, which must pass through unchanged, beside
        // one value above the range and one below it.
        const char* size;
        int applied;
    } cases[] = {{"2000", 1638}, {"-5", 1}, {"1638", 1638}};
    // The window starts with a size in range, so the values under test arrive through New1Click(),
    // which reads the file again.
    writeFile("DedidErezar.Cnf", "640\r\n480\r\n255\r\n9\r\n0\r\n2\r\n");
    TDedidErezar& w = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        writeFile("DedidErezar.Cnf",
                  QByteArray("640\r\n480\r\n255\r\n") + c.size + "\r\n0\r\n2\r\n");
        dialogs.messages.clear();
        w.New1Click();
        EXPECT_EQ(ui().FontSize->text(), QString::number(c.applied));
        EXPECT_EQ(ui().Memo1->selSize(), c.applied);
        // The editor's default size, which text takes where it has no size of its own.
        EXPECT_EQ(ui().Memo1->font().pointSize(), c.applied);
        // The size must hold for typed characters too, not just for the empty document's caret.
        QTest::keyClicks(ui().Memo1, QStringLiteral("typed"));
        EXPECT_EQ(ui().Memo1->selSize(), c.applied);
        EXPECT_LE(dialogs.messages.size(), 1u);
        // Typing marked the document as changed. The mark is cleared so that the next round's
        // New1Click() meets an unmodified document.
        ui().Memo1->setModified(false);
    }
}

TEST_F(SettingsFiles, AnEmptyOrShortStartupConfigurationKeepsTheDefaultsOfItsMissingLines) {
    const struct {
        const char* name;
        QByteArray file;
        int width, height;
        QColor back;
        const char* size;
        // Only the empty file is filled with the six default lines. A file with at least one line
        // stays as it is, even though defaults stand in for the lines it lacks.
        bool rewritten;
    } cases[] = {
        {"empty", "", 300, 168, Qt::white, "9", true},
        {"width only", "640\r\n", 640, 168, Qt::white, "9", false},
        {"three lines", "640\r\n480\r\n255", 640, 480, QColor(255, 0, 0), "9", false},
    };
    // The third case ends without a line end after 255, and that last line still counts: the
    // background turns red.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("DedidErezar.Cnf", c.file);
        TDedidErezar& w = start();
        EXPECT_EQ(w.OuterWidth(), c.width);
        EXPECT_EQ(w.OuterHeight(), c.height);
        EXPECT_EQ(background(), c.back);
        EXPECT_EQ(ui().FontSize->text(), QString::fromLatin1(c.size));
        EXPECT_EQ(ui().Memo1->defaultTextColor(), QColor(Qt::black));
        if (c.rewritten) {
            EXPECT_EQ(readFile("DedidErezar.Cnf"),
                      crlf({number(w.OuterWidth()), number(w.OuterHeight()), "16777215", "9", "0",
                            "34"}));
        } else {
            EXPECT_EQ(readFile("DedidErezar.Cnf"), c.file);
        }
        // Ends this window so that the next case starts a new one from its own file.
        window.reset();
    }
}

TEST_F(SettingsFiles, TheStartupFaceIsTheOneChosenOrElseTheDefaultFace) {
    const QString symbol = QStringLiteral("Standard Symbols PS");
    // Whether the face counts as a symbol face depends on the machine, so the expected face and
    // item are worked out from this answer.
    const bool symbolInstalled = dedid::platform::isSymbolFace(symbol);
    const QString kDefault = dedid::platform::kDefaultFace;
    const struct {
        const char* name;
        QStringList faces;
        const char* index;     // line 6
        QByteArray chosenFile; // what the startup settings dialog kept, if anything
        QString face;          // the editor's face after the read
        int current;           // the face box's item
    } cases[] = {
        {"default file", {"Alpha", "Beta", kDefault}, "34", {}, kDefault, 2},
        {"index of no face", {"Alpha", kDefault}, "7", {}, kDefault, 1},
        {"another machine's index", {"Alpha", "Beta", "Gamma"}, "1", {}, "Beta", 1},
        {"a symbol face",
         {"Alpha", symbol, kDefault},
         "1",
         {},
         symbolInstalled ? kDefault : symbol,
         symbolInstalled ? 2 : 1},
        {"chosen, fonts changed since",
         {"Alpha", "Added", "Beta"},
         "1",
         "1\r\nBeta\r\n",
         "Beta",
         2},
        {"chosen at 34", {"Alpha", "Beta"}, "34", "34\r\nBeta\r\n", "Beta", 1},
        {"chosen, no longer installed", {"Alpha", kDefault}, "1", "1\r\nGone\r\n", kDefault, 1},
        {"index rewritten since", {"Alpha", "Beta", "Gamma"}, "2", "1\r\nBeta\r\n", "Gamma", 2},
    };
    TDedidErezar& w = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("DedidErezar.Cnf",
                  QByteArray("300\r\n168\r\n16777215\r\n9\r\n0\r\n") + c.index + "\r\n");
        // A choice left by the case before would otherwise decide this one as well.
        QFile::remove(path("DedidErezar.Fce"));
        if (!c.chosenFile.isEmpty())
            writeFile("DedidErezar.Fce", c.chosenFile);
        // The box is refilled before the read, because the read looks the face up among the items
        // present at that moment.
        ui().FontName->clear();
        ui().FontName->addItems(c.faces);
        w.ReadStartupConfig();
        EXPECT_EQ(ui().Memo1->selFaceName(), c.face);
        EXPECT_EQ(ui().FontName->currentIndex(), c.current);
    }
}

TEST_F(SettingsFiles, MissingStartupConfigurationLeavesMenusFrameAndFace) {
    TDedidErezar& w = start();
    // Forty faces give the box a real item at position 34. A read that took the default index as a
    // plain position would select "Face 34", and the check for -1 would fail.
    useFaces(40);
    w.CustMenuClick();
    w.waku1Click();
    ui().Memo1->setSelFaceName(QStringLiteral("Kept"));
    // start() has created the file by now, so it is removed to make this read find none.
    QFile::remove(path("DedidErezar.Cnf"));
    w.ReadStartupConfig();
    // The default index names the program's default face, which this list lacks.
    EXPECT_EQ(ui().FontName->currentIndex(), -1);
    EXPECT_EQ(ui().Memo1->selFaceName(), QStringLiteral("Kept"));
    expectState({false, false}, "after a read without a file");
    // The read that found no file has written a new one with the six lines.
    EXPECT_EQ(lines(readFile("DedidErezar.Cnf")).size(), 6);
}

TEST_F(SettingsFiles, StartupConfigurationWriteKeepsSixLinesAndTakesTheWindowSize) {
    writeFile("DedidErezar.Cnf", "400\r\n300\r\n0\r\n10\r\n255\r\n7\r\nseventh\r\neighth\r\n");
    TDedidErezar& w = start();
    w.SetOuterWidth(350);
    w.SetOuterHeight(250);
    w.WriteStartupConfig();
    EXPECT_EQ(readFile("DedidErezar.Cnf"),
              crlf({number(w.OuterWidth()), number(w.OuterHeight()), "0", "10", "255", "7"}));
    EXPECT_EQ(w.OuterWidth(), 350);
}

TEST_F(SettingsFiles, DocumentSettingsFileLiesBesideTheDocument) {
    TDedidErezar& w = start();
    const struct {
        // The settings name replaces the last extension only, so "a.b.txt" gives "a.b.mpe", and a
        // name without an extension just gains one. The untitled document has no folder, and its
        // file is found in the test's folder.
        QString document, settings;
    } cases[] = {
        {"無題", "無題.mpe"},
        {path("letter.rtf"), "letter.mpe"},
        {path("noext"), "noext.mpe"},
        {path("a.b.txt"), "a.b.mpe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        w.SetDocumentPath(c.document);
        w.WriteDocumentSettingsFile();
        const QList<QByteArray> l = lines(readFile(c.settings));
        // An ASSERT, because the indexing below needs the lines to be there.
        ASSERT_EQ(l.size(), 18);
        EXPECT_EQ(l[0], number(w.OuterWidth()) + "\r");
        EXPECT_EQ(l[1], number(w.OuterHeight()) + "\r");
        EXPECT_EQ(l[2], number(w.OuterLeft()) + "\r");
        EXPECT_EQ(l[3], number(w.OuterTop()) + "\r");
        EXPECT_EQ(l[4], "16777215\r");
        EXPECT_EQ(l[5], "1\r");
        EXPECT_EQ(l[6], "2\r");
    }
}

TEST_F(SettingsFiles, MenuAndFrameTogglesAreRestoredFromTheDocumentSettings) {
    TDedidErezar& w = start();
    w.SetDocumentPath(path("doc.rtf"));
    const struct {
        const char* name;
        State state;
        const char* menuLine;
        const char* borderLine;
    } cases[] = {
        {"menus and frame", {true, true}, "1\r", "2\r"},
        {"menus, no frame", {true, false}, "1\r", "0\r"},
        {"frame, no menus", {false, true}, "0\r", "2\r"},
        {"bare editor", {false, false}, "0\r", "0\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setState(c.state);
        w.WriteDocumentSettingsFile();
        const QList<QByteArray> l = lines(readFile("doc.mpe"));
        ASSERT_EQ(l.size(), 18);
        EXPECT_EQ(l[5], c.menuLine);
        EXPECT_EQ(l[6], c.borderLine);
        // Puts both toggles in the opposite state, so the read has to change each of them to pass.
        setState({!c.state.menus, !c.state.framed});
        w.ReadDocumentSettingsFile();
        expectState(c.state, c.name);
    }
}

TEST_F(SettingsFiles, PopupMenuTogglesAreTheWayBackFromABareEditor) {
    start();
    // Either item of a pair does the same; the popup's pair stays reachable throughout.
    ui().CustMenu->trigger();
    ui().waku1->trigger();
    expectState({false, false}, "bare");
    // These popup entries must stay usable while menus and frame are gone, since the popup is then
    // the way to bring them back.
    for (QAction* a : {ui().K3->menuAction(), ui().K8->menuAction(), ui().K9, ui().CustMenu,
                       ui().waku1, ui().K1, ui().Exit2}) {
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << a->objectName().toStdString();
    }
    ui().CustMenu->trigger();
    expectState({true, false}, "menus back");
    ui().K16->trigger();
    expectState({true, true}, "frame back");
    ui().K15->trigger();
    expectState({false, true}, "menus hidden from the main menu");
}

TEST_F(SettingsFiles, DocumentSettingsFileIsAppliedToTheWindow) {
    TDedidErezar& w = start();
    w.SetDocumentPath(path("doc.rtf"));
    const struct {
        const char* border;
        int style;
        bool checked;
    } styles[] = {{"0", 0, false}, {"1", 1, false}, {"2", 2, true}, {"9", 2, true}};
    // Styles 0 to 2 are taken as they are and 9 ends up as 2. The check marks are set for style 2
    // only, so style 1 leaves them off.
    for (const auto& s : styles) {
        SCOPED_TRACE(s.border);
        writeFile("doc.mpe", QByteArray("420\r\n260\r\n40\r\n50\r\n65535\r\n1\r\n") + s.border +
                                 "\r\n5\r\n123\r\n20\r\nr1\r\n0\r\n10\r\nr2\r\n0\r\n10\r\n"
                                 "motto\r\nr3\r\n");
        w.ReadDocumentSettingsFile();
        EXPECT_EQ(w.BorderStyle(), s.style);
        EXPECT_EQ(ui().waku1->isChecked(), s.checked);
        EXPECT_EQ(ui().K16->isChecked(), s.checked);
    }
    EXPECT_EQ(w.OuterWidth(), 420);
    EXPECT_EQ(w.OuterHeight(), 260);
    EXPECT_EQ(w.OuterLeft(), 40);
    EXPECT_EQ(w.OuterTop(), 50);
    EXPECT_EQ(background(), QColor(255, 255, 0));
    // The file holds minutes and the window seconds: 5 becomes 300.
    EXPECT_EQ(w.SaverDelay(), 300);
    // A field read from the file ends in "\n", whatever line end the file has.
    EXPECT_EQ(w.Document().Motto.text(), "motto\n");
}

TEST_F(SettingsFiles, MissingDocumentSettingsFileGivesTheDefaults) {
    TDedidErezar& w = start();
    // Each of the values checked later differs from its default here, so a reset can be told from
    // a value that was never changed.
    writeFile("doc.mpe", "420\r\n260\r\n40\r\n50\r\n255\r\n0\r\n0\r\n5\r\n123\r\n20\r\n");
    w.SetDocumentPath(path("doc.rtf"));
    w.ReadDocumentSettingsFile();
    const int width = w.OuterWidth();
    const int left = w.OuterLeft();
    w.SetDocumentPath(path("other.rtf"));
    w.ReadDocumentSettingsFile();
    // Without a file, background, menus, frame, saver delay and motto go back to defaults, while
    // the time fields and the window's place keep what the document before had set.
    EXPECT_EQ(background(), QColor(Qt::white));
    expectState({true, true}, "without a file");
    EXPECT_EQ(w.SaverDelay(), 0);
    EXPECT_EQ(w.Document().Motto.text(), "もんぱす DedidErezar");
    EXPECT_EQ(w.Document().TimeMode.text(), "123\n");
    EXPECT_EQ(w.Document().TimeFontSize.text(), "20\n");
    EXPECT_EQ(w.OuterWidth(), width);
    EXPECT_EQ(w.OuterLeft(), left);
}

// Fields such as "x1 y" and "-002" are kept as text. Turning them into numbers would write "-2" or
// lose the letters.
TEST_F(SettingsFiles, ReservedFieldsAreWrittenBackAsTheyWereRead) {
    TDedidErezar& w = start();
    w.SetDocumentPath(path("doc.rtf"));
    const QByteArray tail =
        "5\r\n123\r\n20\r\nx1 y\r\n0\r\n10\r\n-002\r\n0\r\n10\r\nmotto\r\n漢字\r\n";
    writeFile("doc.mpe", "420\r\n260\r\n40\r\n50\r\n255\r\n1\r\n2\r\n" + tail);
    // Several rounds show a change that builds up, such as a line end added at each write.
    for (int round = 0; round < 3; ++round) {
        w.ReadDocumentSettingsFile();
        w.WriteDocumentSettingsFile();
        EXPECT_TRUE(readFile("doc.mpe").endsWith(tail)) << round;
        // Through the exchange file too, as the document settings dialog sees it.
        w.WriteExchangeFile();
        w.ReadExchangeFile();
    }
    const QList<QByteArray> l = lines(readFile("doc.mpe"));
    EXPECT_EQ(l[10], "x1 y\r");
    EXPECT_EQ(l[13], "-002\r");
    EXPECT_EQ(l[17], "漢字\r");
}

// The exchange file has one line more than a document's settings: the startup text colour at index
// 5. Menus, border and saver delay therefore move on to indexes 6, 7 and 8.
TEST_F(SettingsFiles, ExchangeFileCarriesTheStartupTextColourAndAppliesOnlyTheSaverAndBackground) {
    writeFile("DedidErezar.Cnf", "300\r\n168\r\n16777215\r\n9\r\n65280\r\n34\r\n");
    TDedidErezar& w = start();
    // The editor's own text colour is made blue to show that index 5 comes from the startup file,
    // where it is 65280, and not from the editor.
    ui().Memo1->setDefaultTextColor(QColor(Qt::blue));
    ui().Memo1->setBackgroundColor(dedid::platform::colorFromValue(255));
    w.WriteExchangeFile();
    QList<QByteArray> l = lines(readFile("DedidErezar.tmp"));
    ASSERT_EQ(l.size(), 19);
    EXPECT_EQ(l[0], number(w.OuterWidth()) + "\r");
    EXPECT_EQ(l[4], "255\r");
    EXPECT_EQ(l[5], "65280\r");
    EXPECT_EQ(l[6], "1\r");
    EXPECT_EQ(l[7], "2\r");

    // What the dialog writes back: only the saver delay and the background take effect.
    const int width = w.OuterWidth();
    l[0] = "999\r";
    l[4] = "65535\r";
    l[6] = "0\r";
    l[7] = "0\r";
    l[8] = "7\r";
    QByteArray back;
    // The lines still carry their "\r", so adding "\n" restores the CRLF ends.
    for (const QByteArray& line : l)
        back += line + "\n";
    writeFile("DedidErezar.tmp", back);
    w.ReadExchangeFile();
    EXPECT_EQ(w.SaverDelay(), 420);
    EXPECT_EQ(background(), QColor(255, 255, 0));
    EXPECT_EQ(w.OuterWidth(), width);
    expectState({true, true}, "after the exchange file");
    // The document's field takes the value from the file although the window's menus stay visible.
    EXPECT_EQ(w.Document().MenuVisible.text(), "0\n");

    // A dialog that wrote nothing: the main window reads back what it wrote itself.
    w.WriteExchangeFile();
    w.ReadExchangeFile();
    EXPECT_EQ(w.SaverDelay(), 420);
    EXPECT_EQ(background(), QColor(255, 255, 0));
}

TEST_F(SettingsFiles, UnwritableSettingsFilesAreNotReported) {
    TDedidErezar& w = start();
    // The folder "missing" does not exist, so the settings file cannot be created there.
    w.SetDocumentPath(path("missing/doc.rtf"));
    w.WriteDocumentSettingsFile();
    QDir().mkdir(path("DedidErezar.tmp")); // a directory where the file would go
    w.WriteExchangeFile();
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(exists("missing/doc.mpe"));
}

} // namespace
