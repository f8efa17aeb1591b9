// The recovery copy of unsaved work: written after a change, removed when the document is saved
// or left, and offered back by the next window when the editor that wrote it has ended.

#include "documents_fixture.h"

#include "core/files/files.h"
#include "core/recovery/copies.h"

#include <QDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dedid::platform::RecoveryAnswer;
using dedid::recovery::Copy;
using dedid::recovery::Folder;

class Recovery : public DocumentsFixture {
protected:
    TDedidErezar& startQuick() {
        TDedidErezar& w = start();
        w.RecoveryTimer().setInterval(0); // no pause to wait for
        return w;
    }
    // Lets the quiet timer fire and the background write finish.
    void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
        window->WaitForRecoveryCopy();
    }
    std::string folderPath() const { return path("state/dedid-erezar/").toStdString(); }
    std::vector<Copy> copiesOnDisk() const {
        // Every copy, also those of running editors: ours is made to look abandoned.
        std::vector<Copy> all;
        const QDir folder(path("state/dedid-erezar"));
        for (const QString& name : folder.entryList({QStringLiteral("*.info")})) {
            const std::string id = name.chopped(5).toStdString();
            const auto read = dedid::files::readFile(Folder(folderPath()).descriptionPath(id), 4096,
                                                     dedid::files::Links::Refuse);
            if (auto c = dedid::recovery::parseDescription(id, read.bytes))
                all.push_back(*c);
        }
        return all;
    }
    QString content(const Copy& copy) const {
        return QString::fromStdString(Folder(folderPath()).readContent(copy).bytes);
    }
    // As if the editor that wrote the copies had been killed.
    void endTheirEditor() {
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        waitpid(child, nullptr, 0);
        for (Copy c : copiesOnDisk()) {
            c.owner.pid = child;
            ASSERT_TRUE(dedid::files::writeFileAtomic(Folder(folderPath()).descriptionPath(c.id),
                                                      dedid::recovery::formatDescription(c),
                                                      dedid::files::Links::Refuse)
                            .ok());
        }
    }
    // A document opened in a new window and typed at the end of, and its copy written.
    void editUnsaved(const QString& name, const QByteArray& bytes, const QString& typed) {
        writeFile(name, bytes);
        startQuick();
        open(name);
        ui().Memo1->moveCursor(QTextCursor::End);
        type(typed);
        settle();
    }
    // The same, then the editor "killed" and a new window started.
    void leaveUnsavedWork(const QString& name, const QByteArray& bytes, const QString& typed) {
        editUnsaved(name, bytes, typed);
        window.reset();
        endTheirEditor();
        startQuick();
    }
};

TEST_F(Recovery, ModifiedDocumentHasACopyInItsKind) {
    const struct {
        const char* name;
        const char* file;
        QByteArray bytes;
        dedid::recovery::Kind kind;
        const char* contentStart;
    } cases[] = {
        {"plain", "doc.txt", "plain line\n", dedid::recovery::Kind::Plain, "plain line\nmore"},
        {"rich", "doc.rtf", kRtf, dedid::recovery::Kind::Rich, "{\\rtf1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.file, c.bytes);
        startQuick();
        open(c.file);
        EXPECT_TRUE(copiesOnDisk().empty()) << c.name << ": a copy of an unchanged document";
        ui().Memo1->moveCursor(QTextCursor::End);
        type(QStringLiteral("more"));
        settle();
        const auto copies = copiesOnDisk();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].documentPath, path(c.file).toStdString());
        EXPECT_EQ(copies[0].kind, c.kind);
        EXPECT_TRUE(content(copies[0]).startsWith(QString::fromUtf8(c.contentStart)));
        EXPECT_TRUE(content(copies[0]).contains(QStringLiteral("more")));
        window->DiscardRecoveryCopy();
        window.reset();
    }
}

TEST_F(Recovery, CopyWaitsForAPauseInTyping) {
    start();
    type(QStringLiteral("a"));
    EXPECT_TRUE(window->RecoveryTimer().isActive());
    QApplication::processEvents();
    window->WaitForRecoveryCopy();
    EXPECT_TRUE(copiesOnDisk().empty()) << "written before the pause";
    // Written at once when the program is told to end.
    window->WriteRecoveryCopyNow();
    ASSERT_EQ(copiesOnDisk().size(), 1u);
    EXPECT_EQ(content(copiesOnDisk()[0]).left(5), QStringLiteral("{\\rtf"));
    EXPECT_TRUE(copiesOnDisk()[0].documentPath.empty()) << "an untitled document has no path";
}

TEST_F(Recovery, SavingOrLeavingTheDocumentRemovesTheCopy) {
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        {"save", [this] { save(); }},
        {"new, not saved",
         [this] {
             dialogs.saveAnswers.push_back(dedid::platform::SaveAnswer::No);
             ui().New1->trigger();
         }},
        {"open another, not saved",
         [this] {
             dialogs.saveAnswers.push_back(dedid::platform::SaveAnswer::No);
             open(QStringLiteral("other.txt"));
         }},
        {"close, not saved",
         [this] {
             dialogs.saveAnswers.push_back(dedid::platform::SaveAnswer::No);
             window->close();
         }},
        {"undone back to the file", [this] { ui().Memo1->undo(); }},
    };
    writeFile("other.txt", "other\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editUnsaved(QStringLiteral("doc.txt"), "text\n", QStringLiteral("x"));
        ASSERT_EQ(copiesOnDisk().size(), 1u);
        c.leave();
        settle();
        EXPECT_TRUE(copiesOnDisk().empty());
        EXPECT_TRUE(dialogs.errors.empty());
        window.reset();
    }
}

// Closed unsaved while a large text is still going in: the program's end finds no unsaved work,
// as the rest of the text does not go in after the window has been left.
TEST_F(Recovery, ClosingUnsavedDuringTheFillLeavesNoCopy) {
    QByteArray large;
    for (int i = 0; i < 20000; ++i)
        large += "line " + QByteArray::number(i) + " 吾輩は猫である。\n";
    writeFile("large.txt", large);
    startQuick();
    open(QStringLiteral("large.txt"));
    ASSERT_TRUE(ui().Memo1->isFilling());
    type(QStringLiteral("x"));
    dialogs.saveAnswers.push_back(dedid::platform::SaveAnswer::No);
    ASSERT_TRUE(window->close());
    while (ui().Memo1->isFilling())
        QApplication::processEvents();
    settle();
    // As the program's end does.
    window->WriteRecoveryCopyNow();
    EXPECT_TRUE(copiesOnDisk().empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(Recovery, LeftDocumentThatStaysInTheEditorKeepsItsCopy) {
    // No at the prompt, then the open dialog cancelled: the work is still there, unsaved.
    editUnsaved(QStringLiteral("doc.txt"), "text\n", QStringLiteral("x"));
    dialogs.saveAnswers.push_back(dedid::platform::SaveAnswer::No);
    dialogs.openResults.push_back(std::nullopt);
    ui().Open1->trigger();
    settle();
    EXPECT_EQ(copiesOnDisk().size(), 1u);
}

TEST_F(Recovery, NewWindowOffersWhatAnEndedEditorLeftAndRestoresIt) {
    leaveUnsavedWork(QStringLiteral("doc.txt"), "first line\n", QStringLiteral("unsaved"));
    dialogs.recoveryAnswers.push_back(RecoveryAnswer::Restore);
    // Offered by the first tick of the idle timer, after the start-up document.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.recoveryOffers.empty(); }, 5000));
    ASSERT_EQ(dialogs.recoveryOffers.size(), 1u);
    const QString offer = dialogs.recoveryOffers[0];
    EXPECT_TRUE(offer.contains(path("doc.txt"))) << offer.toStdString();
    EXPECT_TRUE(offer.contains(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))))
        << offer.toStdString();

    EXPECT_EQ(text(), QStringLiteral("first line\nunsaved"));
    EXPECT_TRUE(ui().Memo1->isModified());
    EXPECT_TRUE(ui().Memo1->documentState().plainTextMode);
    EXPECT_EQ(window->DocumentPath(), path("doc.txt"));
    EXPECT_EQ(readFile("doc.txt"), "first line\n") << "restoring is no save";

    // The window keeps the copy as its own: another editor does not take it, Save removes it.
    EXPECT_TRUE(Folder(folderPath()).abandoned().empty());
    save();
    settle();
    EXPECT_EQ(readFile("doc.txt"), "first line\nunsaved");
    EXPECT_TRUE(copiesOnDisk().empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(Recovery, RichDocumentComesBackWithItsFormats) {
    leaveUnsavedWork(QStringLiteral("doc.rtf"), kRtf, QStringLiteral(" added"));
    dialogs.recoveryAnswers.push_back(RecoveryAnswer::Restore);
    window->OfferRecoveryCopies();
    EXPECT_EQ(text(), QStringLiteral("rich added"));
    EXPECT_FALSE(ui().Memo1->documentState().plainTextMode);
    QTextCursor c(ui().Memo1->document());
    c.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    save();
    EXPECT_TRUE(isRtf(QStringLiteral("doc.rtf")));
}

TEST_F(Recovery, RestoredTextFileIsSavedAsItWasRead) {
    QFile fixture(QStringLiteral(DEDID_FIXTURES_DIR "/text/cp932-crlf.txt"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray original = fixture.readAll();
    leaveUnsavedWork(QStringLiteral("doc.txt"), original, QStringLiteral("追加"));
    dialogs.recoveryAnswers.push_back(RecoveryAnswer::Restore);
    window->OfferRecoveryCopies();
    save();
    const QByteArray saved = readFile("doc.txt");
    EXPECT_EQ(saved, original + QByteArray("\x92\xC7\x89\xC1")) << "CP932 with its CR LF";
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Recovery, RestoredDocumentStillNoticesAChangeOnDiskSinceIt) {
    leaveUnsavedWork(QStringLiteral("doc.txt"), "text\n", QStringLiteral("mine"));
    writeFile("doc.txt", "another program's text, longer\n");
    dialogs.recoveryAnswers.push_back(RecoveryAnswer::Restore);
    window->OfferRecoveryCopies();
    dialogs.yesNoAnswers.push_back(false);
    save();
    EXPECT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(readFile("doc.txt"), "another program's text, longer\n");
    EXPECT_TRUE(ui().Memo1->isModified());
    EXPECT_EQ(copiesOnDisk().size(), 1u) << "the work is still unsaved";
}

TEST_F(Recovery, DiscardRemovesAndLaterKeepsForTheNextStart) {
    leaveUnsavedWork(QStringLiteral("doc.txt"), "text\n", QStringLiteral("x"));
    dialogs.recoveryAnswers.push_back(RecoveryAnswer::Later);
    window->OfferRecoveryCopies();
    EXPECT_EQ(text(), QString()) << "nothing restored";
    EXPECT_EQ(copiesOnDisk().size(), 1u);
    // Kept, but this running window holds it now: not offered again while it runs.
    window->OfferRecoveryCopies();
    EXPECT_EQ(dialogs.recoveryOffers.size(), 1u);

    window.reset();
    endTheirEditor();
    startQuick();
    dialogs.recoveryAnswers.push_back(RecoveryAnswer::Discard);
    window->OfferRecoveryCopies();
    EXPECT_EQ(dialogs.recoveryOffers.size(), 2u);
    EXPECT_TRUE(copiesOnDisk().empty());
}

TEST_F(Recovery, CopiesOfRunningEditorsAreNotOffered) {
    editUnsaved(QStringLiteral("doc.txt"), "text\n", QStringLiteral("x"));
    // A second editor of this same, running process.
    ScriptedDialogs otherDialogs;
    TDedidErezar other(otherDialogs);
    other.OfferRecoveryCopies();
    EXPECT_TRUE(otherDialogs.recoveryOffers.empty());
    EXPECT_EQ(copiesOnDisk().size(), 1u);
}

} // namespace
