/*
 * Checks the list of recently opened documents that the window shows in two menus and keeps in
 * PEdit.Cnf between runs. The tests start a window, open or save documents through it, and compare
 * the captions of both menus, newest path first. Closing the window writes the list, and the next
 * start reads it back, so a test sets up the file before start() and reads it after close().
 */
#include "documents_fixture.h"

namespace {

class Recent : public DocumentsFixture {
protected:
    // Caption and visibility of the five items of one menu, "-" for a hidden one.
    QStringList items(const std::array<QAction*, 5>& actions) {
        QStringList out;
        for (QAction* a : actions)
            out << (a->isVisible() ? a->text() : QStringLiteral("-"));
        return out;
    }
    QStringList fileMenu() {
        return items({ui().OldName1, ui().OldName2, ui().OldName3, ui().OldName4, ui().OldName5});
    }
    // The slot number comes before the final 1: OldName21 is the second popup item, not the
    // twenty-first.
    QStringList popupMenu() {
        return items(
            {ui().OldName11, ui().OldName21, ui().OldName31, ui().OldName41, ui().OldName51});
    }
    // The last name given ends up first in the menus.
    void openAll(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            writeFile(name, kRtf);
            open(name);
        }
    }
};

TEST_F(Recent, FirstStartShowsNothingAndWritesFiveEmptyLines) {
    TDedidErezar& w = start();
    EXPECT_EQ(fileMenu(), QStringList(5, QStringLiteral("-")));
    // With no paths the popup still shows one item, while the file menu hides all five.
    EXPECT_EQ(popupMenu(), (QStringList{"なし", "-", "-", "-", "-"}));
    w.close();
    EXPECT_EQ(readFile("PEdit.Cnf"),
              QByteArray("(null)\r\n(null)\r\n(null)\r\n(null)\r\n(null)\r\n"));
}

TEST_F(Recent, BothMenusFollowTheListAndTheCloseWritesIt) {
    TDedidErezar& w = start();
    // Opening a.rtf again moves it back to the front instead of listing it twice, so three opens
    // give two entries.
    openAll({"a.rtf", "b.rtf", "a.rtf"});
    const QStringList expected{path("a.rtf"), path("b.rtf"), "-", "-", "-"};
    EXPECT_EQ(fileMenu(), expected);
    EXPECT_EQ(popupMenu(), expected);
    w.close();
    EXPECT_EQ(
        readFile("PEdit.Cnf"),
        (path("a.rtf") + "\r\n" + path("b.rtf") + "\r\n(null)\r\n(null)\r\n(null)\r\n").toUtf8());
}

TEST_F(Recent, SaveAsAndCarriedPathAddTheirPathsNewAndSaveDoNot) {
    TDedidErezar& w = start();
    type("x");
    saveAs("s.rtf", 1);
    writeFile("c.rtf", kRtf);
    w.SetCarrier(QLatin1Char('"') + path("c.rtf") + QLatin1Char('"'));
    w.OpenCarriedPath();
    // c.rtf is already first and New has no path, so neither step changes the list.
    save();
    ui().New1->trigger();
    EXPECT_EQ(fileMenu(), (QStringList{path("c.rtf"), path("s.rtf"), "-", "-", "-"}));
}

TEST_F(Recent, FileFromLastRunFillsTheMenus) {
    // The (null) line leaves no gap: /three moves up to the second slot. A line may end in LF
    // alone.
    writeFile("PEdit.Cnf", "/one\r\n(null)\r\n/three\n");
    start();
    const QStringList expected{"/one", "/three", "-", "-", "-"};
    EXPECT_EQ(fileMenu(), expected);
    EXPECT_EQ(popupMenu(), expected);
}

TEST_F(Recent, ItemsOfBothMenusReopenTheirDocument) {
    TDedidErezar& w = start();
    openAll({"a.rtf", "b.rtf", "c.rtf"});
    // The list starts as c, b, a, so OldName3 opens a.rtf. That makes it a, c, b, and OldName21
    // then opens c.rtf.
    for (QAction* item : {ui().OldName3, ui().OldName21}) {
        // Read before the trigger, which reorders the captions.
        const QString wanted = item->text();
        item->trigger();
        EXPECT_EQ(w.DocumentPath(), wanted);
        EXPECT_EQ(w.Carrier(), QLatin1Char(' ') + wanted + QLatin1Char(' '));
        EXPECT_EQ(fileMenu().front(), wanted);
        EXPECT_EQ(popupMenu().front(), wanted);
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

// A menu would take '&' for a mnemonic; the item shows it, and opens the path as it is.
TEST_F(Recent, PathWithAmpersandIsShownAndOpenedAsItIs) {
    TDedidErezar& w = start();
    openAll({"R&D.rtf", "other.rtf"});
    EXPECT_EQ(ui().OldName2->text(), path("R&&D.rtf"));
    EXPECT_EQ(ui().OldName21->text(), path("R&&D.rtf"));
    ui().OldName2->trigger();
    EXPECT_EQ(w.DocumentPath(), path("R&D.rtf"));
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(Recent, VanishedDocumentIsReportedAndStaysInTheList) {
    TDedidErezar& w = start();
    openAll({"gone.rtf", "here.rtf"});
    QFile::remove(path("gone.rtf"));
    ui().OldName2->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains(path("gone.rtf")));
    EXPECT_EQ(w.DocumentPath(), path("here.rtf"));
    // A failed open does not move its path to the front.
    EXPECT_EQ(fileMenu(), (QStringList{path("here.rtf"), path("gone.rtf"), "-", "-", "-"}));
    EXPECT_TRUE(w.Timer1().isActive());
}

TEST_F(Recent, PopupNoneBeforeAnyPathTriesToOpenIt) {
    TDedidErezar& w = start();
    // The placeholder is a live item whose caption is taken as a path.
    ui().OldName11->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("なし")));
    EXPECT_EQ(w.DocumentPath(), QStringLiteral("無題"));
}

} // namespace
