// Symbolic links someone else planted never make the editor change another file: settings
// files are never written through a link, and a document's link in a shared sticky folder is
// followed only as the kernel would follow it, Save reporting it otherwise.

#include "documents_fixture.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using dedid::platform::SaveAnswer;

// Someone other than the user running the tests; only root can make a link theirs.
constexpr uid_t kOtherUser = 4711;

class ReliabilityLinks : public DocumentsFixture {
protected:
    static constexpr const char* kVictim = "the victim's own text\n";

    void link(const QString& target, const QString& name) {
        ASSERT_TRUE(QFile::link(target, path(name))) << name.toStdString();
    }
};

TEST_F(ReliabilityLinks, SettingsFilesAreNeverWrittenThroughALink) {
    const char* const names[] = {"DedidErezar.Cnf", "PEdit.Cnf", "DedidErezar.tmp", "doc.mpe"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        for (const char* earlier : names)
            QFile::remove(path(QString::fromUtf8(earlier)));
        writeFile("victim.txt", kVictim);
        writeFile("doc.rtf", kRtf);
        link(path("victim.txt"), QString::fromUtf8(name));
        dialogs.messages.clear();
        TDedidErezar& w = start();
        open("doc.rtf");
        dialogs.modalActions.push_back([](QDialog& d) { d.close(); });
        ui().Cust->trigger();
        save();
        EXPECT_TRUE(w.close());
        window.reset();
        EXPECT_EQ(readFile("victim.txt"), QByteArray(kVictim));
        EXPECT_TRUE(QFileInfo(path(QString::fromUtf8(name))).isSymLink());
        EXPECT_TRUE(dialogs.errors.empty());
    }
}

TEST_F(ReliabilityLinks, SaveRefusesSomeoneElsesLinkInASharedFolder) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may plant a link of someone else's";
    writeFile("victim.txt", kVictim);
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("shared")));
    ASSERT_EQ(chmod(QFile::encodeName(path("shared")).constData(), 01777), 0);
    writeFile("shared/notes.txt", kText);
    TDedidErezar& w = start();
    open("shared/notes.txt");
    // Swapped for a link to the victim's file while the document is open.
    ASSERT_TRUE(QFile::remove(path("shared/notes.txt")));
    link(path("victim.txt"), QStringLiteral("shared/notes.txt"));
    ASSERT_EQ(
        lchown(QFile::encodeName(path("shared/notes.txt")).constData(), kOtherUser, kOtherUser), 0);
    type(QStringLiteral("typed "));
    dialogs.yesNoAnswers.push_back(true); // should it ask whether to overwrite a changed file
    save();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains(path("shared/notes.txt")))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("シンボリックリンク")));
    EXPECT_EQ(readFile("victim.txt"), QByteArray(kVictim));
    EXPECT_TRUE(ui().Memo1->isModified());
    EXPECT_EQ(w.DocumentPath(), path("shared/notes.txt"));
}

} // namespace
