// A save writes its file in the background while the window goes on working: the document
// counts as saved only once the write has succeeded and only if it was not changed meanwhile,
// and whatever comes next that depends on the save waits for it, so nothing is los

#include "documents_fixture.h"

#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "platform/Utf8.h"

#include <QDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using dedid::platform::SaveAnswer;

class BackgroundSave : public DocumentsFixture {
protected:
    // doc.txt opened after other.txt and changed, and a save of it started, its write not yet
    // taken in.
    TDedidErezar& startSaving() {
        TDedidErezar& w = start();
        w.RecoveryTimer().setInterval(0);
        writeFile("doc.txt", "old\n");
        writeFile("other.txt", "other\n");
        open("other.txt");
        open("doc.txt");
        ui().Memo1->moveCursor(QTextCursor::End);
        type(QStringLiteral("saved"));
        ui().Save1->trigger();
        return w;
    }
    int recoveryCopies() const {
        return static_cast<int>(
            QDir(path("state/dedid-erezar")).entryList({QStringLiteral("*.info")}).size());
    }
};

TEST_F(BackgroundSave, EndsFromTheEventLoopAsTheSaveEndedBefore) {
    TDedidErezar& w = startSaving();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui().Memo1->isModified(); }, 10000));
    EXPECT_EQ(readFile("doc.txt"), "old\nsaved");
    EXPECT_TRUE(exists("doc.mpe"));
    EXPECT_TRUE(dialogs.errors.empty());
    // The file's state is that of the write: the next save asks nothing.
    type(QStringLiteral(" again"));
    save();
    EXPECT_EQ(readFile("doc.txt"), "old\nsaved again");
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(w.DocumentPath(), path("doc.txt"));
}

TEST_F(BackgroundSave, FailureFromTheEventLoopIsReportedOnceAndLeavesTheDocumentChanged) {
    TDedidErezar& w = start();
    type(QStringLiteral("unsaved"));
    const QString target = path("no-such-dir/x.rtf");
    dialogs.saveResults.push_back(dedid::platform::SaveResult{target, 1});
    ui().SaveAs1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.errors.empty(); }, 10000));
    QApplication::processEvents();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains(target));
    EXPECT_TRUE(ui().Memo1->isModified());
    EXPECT_EQ(w.DocumentPath(), kUntitled);
    EXPECT_FALSE(exists("no-such-dir/x.mpe"));
    // Nothing is left to end: a later command goes on as after any failed save.
    saved();
    EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(BackgroundSave, ChangeDuringTheWriteLeavesTheDocumentChangedAndItsRecoveryCopy) {
    startSaving();
    type(QStringLiteral(" typed meanwhile"));
    saved();
    EXPECT_EQ(readFile("doc.txt"), "old\nsaved");
    EXPECT_TRUE(ui().Memo1->isModified());
    // The copy holds what the file does no
    QApplication::processEvents();
    window->WaitForRecoveryCopy();
    EXPECT_EQ(recoveryCopies(), 1);
    dialogs.saveAnswers.push_back(SaveAnswer::Cancel);
    window->close();
    EXPECT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_TRUE(window->isVisible());
    save();
    EXPECT_EQ(readFile("doc.txt"), "old\nsaved typed meanwhile");
    EXPECT_FALSE(ui().Memo1->isModified());
    EXPECT_EQ(recoveryCopies(), 0);
}

TEST_F(BackgroundSave, FailedWriteKeepsTheRecoveryCopy) {
    TDedidErezar& w = start();
    w.RecoveryTimer().setInterval(0);
    writeFile("doc.txt", "old\n");
    open("doc.txt");
    type(QStringLiteral("x"));
    QApplication::processEvents();
    w.WaitForRecoveryCopy();
    ASSERT_EQ(recoveryCopies(), 1);
    ASSERT_TRUE(QFile::setPermissions(path("doc.txt"), QFileDevice::ReadOwner));
    save();
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(ui().Memo1->isModified());
    EXPECT_EQ(recoveryCopies(), 1);
}

// Each command that follows a save waits for its write: the file holds what was saved, and the
// document counts as saved, so nothing asks about i
TEST_F(BackgroundSave, WhatComesNextWaitsForTheWrite) {
    const struct {
        const char* name;
        std::function<void()> next;
        QByteArray file; // doc.txt afterwards
    } cases[] = {
        {"close", [this] { window->close(); }, "old\nsaved"},
        {"new", [this] { ui().New1->trigger(); }, "old\nsaved"},
        {"open another", [this] { open(QStringLiteral("other.txt")); }, "old\nsaved"},
        {"recent file", [this] { ui().OldName2->trigger(); }, "old\nsaved"},
        {"save again after more typing",
         [this] {
             type(QStringLiteral(" more"));
             save();
         },
         "old\nsaved more"},
        {"save as", [this] { saveAs(QStringLiteral("copy.txt"), 2); }, "old\nsaved"},
        {"the window goes", [this] { window.reset(); }, "old\nsaved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startSaving();
        c.next();
        EXPECT_EQ(readFile("doc.txt"), c.file);
        EXPECT_TRUE(dialogs.prompts.empty());
        EXPECT_TRUE(dialogs.errors.empty());
        if (window) {
            EXPECT_FALSE(ui().Memo1->isModified());
        }
        window.reset();
        dialogs.prompts.clear();
    }
    EXPECT_EQ(readFile("copy.txt"), "old\nsaved");
}

// Taking a rich document's content for a save or its recovery copy lets the window paint and run
// its timers, and holds what the user does. A copy that comes due meanwhile waits for the save;
// one asked for by a timer meanwhile is the same document; the file holds the document as it was.
TEST_F(BackgroundSave, TakingARichDocumentLetsTheWindowRunAndKeepsTheDocumentAsItWas) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    for (int i = 0; i < 500; ++i)
        rtf += "paragraph " + QByteArray::number(i) + " {\\b bold}\\par\n";
    rtf += "}";
    const struct {
        const char* name;
        std::function<void(TDedidErezar&)> due; // armed before the save
        bool snapshot;                          // a timer due meanwhile takes a snapshot of its own
    } cases[] = {
        {"nothing else", [](TDedidErezar&) {}, false},
        {"the recovery copy", [](TDedidErezar& w) { w.RecoveryTimer().start(0); }, false},
        {"another snapshot", [](TDedidErezar&) {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDedidErezar& w = start();
        writeFile("doc.rtf", rtf);
        open("doc.rtf");
        ui().Memo1->moveCursor(QTextCursor::End);
        type(QStringLiteral("typed"));
        const QString before = ui().Memo1->toPlainText();
        c.due(w);
        int ticks = 0;
        bool taking = false;
        std::string snapshot;
        QTimer::singleShot(0, [&] {
            ++ticks;
            taking = ui().Memo1->takingSnapshot();
            if (c.snapshot)
                snapshot = ui().Memo1->contentSnapshot()();
        });
        ui().Save1->trigger();
        EXPECT_EQ(ticks, 1) << "no timer ran while the content was taken";
        EXPECT_TRUE(taking);
        saved();
        QApplication::processEvents();
        w.WaitForRecoveryCopy();
        const dedid::rtf::Document file =
            dedid::rtf::read(dedid::platform::byteView(readFile("doc.rtf")));
        EXPECT_EQ(QString::fromStdString(dedid::rtf::plainText(file)), before);
        if (c.snapshot) {
            EXPECT_EQ(QString::fromStdString(dedid::rtf::plainText(dedid::rtf::read(snapshot))),
                      before);
        }
        EXPECT_FALSE(ui().Memo1->isModified());
        EXPECT_EQ(recoveryCopies(), 0);
        EXPECT_TRUE(dialogs.errors.empty());
        window.reset();
    }
}

} // namespace
