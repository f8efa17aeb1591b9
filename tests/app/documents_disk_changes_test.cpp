// Save and the document's file on disk: another program's change or removal of the file since
// it was read or last written is asked about before the file is overwritten.

#include "documents_fixture.h"

#include <QDateTime>
#include <QFile>
#include <functional>

namespace {

using dedid::platform::SaveAnswer;

// Each test types into an open document, changes its file from outside the editor, then saves and
// checks the questions asked, the bytes on disk and the modified flag. Answers are queued in
// dialogs before the command that will ask for them, since the command runs to its end before the
// test goes on.
class DiskChanges : public DocumentsFixture {
protected:
    // Moves the file's modification time, so that a change made within the file system's
    // timestamp granularity still shows.
    void touch(const QString& name, int seconds) {
        QFile f(path(name));
        // ReadWrite leaves the contents as they are, where WriteOnly would empty the file;
        // setFileTime needs the file open. A failed ASSERT here leaves only this helper, not the
        // test that called it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The shift is relative to the time the file has now, so -5 makes it older than it was
        // when the editor read it.
        ASSERT_TRUE(f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(seconds),
                                  QFileDevice::FileModificationTime));
    }
};

TEST_F(DiskChanges, SaveAsksBeforeOverwritingAFileAnotherProgramChanged) {
    const struct {
        const char* how;
        std::function<void()> change;
        QByteArray onDisk; // what another program left there; empty for a removed file
        bool asked;
    } cases[] = {
        {"unchanged", [] {}, "old\n", false},
        {"rewritten in place, same size",
         [&] {
             // Four bytes, as "old\n" is, so the size gives nothing away and only the moved time
             // can.
             writeFile("doc.txt", "new\n");
             touch("doc.txt", 5);
         },
         "new\n", true},
        {"only its time moved", [&] { touch("doc.txt", -5); }, "old\n", true},
        {"longer", [&] { writeFile("doc.txt", "new and longer\n"); }, "new and longer\n", true},
        {"replaced by another file",
         [&] {
             // The same bytes under the same name, with no touch: neither size nor contents tell
             // the two files apart. The old file is removed first because QFile::rename does not
             // overwrite.
             writeFile("other.txt", "old\n");
             QFile::remove(path("doc.txt"));
             QFile::rename(path("other.txt"), path("doc.txt"));
         },
         "old\n", true},
        {"removed", [&] { QFile::remove(path("doc.txt")); }, "", true},
    };
    for (const auto& c : cases) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (yes ? ", answered Yes" : ", answered No"));
            window.reset();
            dialogs.questions.clear();
            writeFile("doc.txt", "old\n");
            // A pass that saves leaves doc.mpe behind, which would make the check for its absence
            // fail in a later pass answered No.
            QFile::remove(path("doc.mpe"));
            start();
            open("doc.txt");
            type("typed ");
            c.change();
            // The unchanged case queues nothing, so both of its passes expect a save without a
            // question.
            if (c.asked)
                dialogs.yesNoAnswers.push_back(yes);
            save();
            // An answer left in the queue would mean that the save never asked.
            EXPECT_TRUE(dialogs.yesNoAnswers.empty());
            EXPECT_TRUE(dialogs.errors.empty());
            // Stops the test here on a wrong count, because questions[0] is read next.
            ASSERT_EQ(dialogs.questions.size(), c.asked ? 1u : 0u);
            if (c.asked) {
                EXPECT_TRUE(dialogs.questions[0].contains(path("doc.txt")));
            }
            const bool saved = !c.asked || yes;
            if (saved) {
                // The typed text went in at the start. The whole document is written, so nothing
                // of the other program's text remains, even where that was longer.
                EXPECT_EQ(readFile("doc.txt"), "typed old\n");
                EXPECT_FALSE(ui().Memo1->isModified());
                EXPECT_TRUE(exists("doc.mpe"));
            } else {
                // After No a removed file stays removed: the save must not create it again, and
                // readFile gives an empty array for it.
                EXPECT_EQ(exists("doc.txt"), !c.onDisk.isEmpty());
                EXPECT_EQ(readFile("doc.txt"), c.onDisk);
                EXPECT_TRUE(ui().Memo1->isModified());
                EXPECT_FALSE(exists("doc.mpe"));
            }
            EXPECT_TRUE(window->Timer1().isActive());
        }
    }
}

TEST_F(DiskChanges, TheEditorsOwnSavesAndOtherFilesAreNotAskedAbout) {
    start();
    writeFile("doc.txt", "old\n");
    open("doc.txt");
    // Each save has to renew what the editor remembers of the file, or the second round would take
    // the first round's write for another program's.
    for (int i = 0; i < 3; ++i) {
        type("x");
        save();
    }
    EXPECT_EQ(readFile("doc.txt"), "xxxold\n");
    // Save As to another file never compares that file with the document's.
    writeFile("doc.txt", "changed elsewhere\n");
    touch("doc.txt", 5);
    // doc.txt is now newer and different on disk, but the save goes to copy.txt, so nothing is
    // asked.
    saveAs("copy.txt", 2);
    EXPECT_EQ(readFile("copy.txt"), "xxxold\n");
    // The caret still stands after the three x's, giving "xxxyold\n". This save goes to copy.txt,
    // which is now the document's file.
    type("y");
    save();
    EXPECT_EQ(readFile("copy.txt"), "xxxyold\n");
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(DiskChanges, AnsweringNoAtTheCloseQueryKeepsTheWindowAndTheFile) {
    start();
    writeFile("doc.txt", "old\n");
    open("doc.txt");
    type("typed ");
    writeFile("doc.txt", "theirs\n");
    // Two questions come in turn: whether to save the changes, answered Yes, then whether to
    // overwrite the changed file, answered No. The refused overwrite has to make the close query
    // fail too, or the typed text would be lost.
    dialogs.saveAnswers.push_back(SaveAnswer::Yes);
    dialogs.yesNoAnswers.push_back(false);
    EXPECT_FALSE(window->FormCloseQuery());
    EXPECT_EQ(readFile("doc.txt"), "theirs\n");
    EXPECT_TRUE(ui().Memo1->isModified());
}

} // namespace
