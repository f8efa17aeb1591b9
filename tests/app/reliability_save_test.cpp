// Saving a changed document where the file cannot be written: each way of saving shows one
// error naming the file, leaves the old file as it was and keeps the document changed, so that
// nothing is lost and the save can be tried again once the fault is gone.

#include "FullDisk.h"
#include "documents_fixture.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace {

using dedid::platform::SaveAnswer;

enum class Fault { FullDisk, ReadOnlyFile, VanishedFolder };
enum class Command { Save, SaveAs, CloseAnsweringYes };

class ReliabilitySave : public DocumentsFixture,
                        public testing::WithParamInterface<std::tuple<Fault, Command>> {
protected:
    static constexpr const char* kOldDocument = "{\\rtf1 old document}";
    static constexpr const char* kOldCopy = "{\\rtf1 old copy}";

    // The file the command writes: the document itself, or the name chosen in Save As.
    static QString target(Command command) {
        return command == Command::SaveAs ? QStringLiteral("docs/copy.rtf")
                                          : QStringLiteral("docs/doc.rtf");
    }
    QByteArray oldBytes(Command command) const {
        return command == Command::SaveAs ? kOldCopy : kOldDocument;
    }

    void run(Command command) {
        switch (command) {
        case Command::Save:
            save();
            break;
        case Command::SaveAs:
            dialogs.saveResults.push_back(dedid::platform::SaveResult{path(target(command)), 1});
            ui().SaveAs1->trigger();
            saved();
            break;
        case Command::CloseAnsweringYes:
            dialogs.saveAnswers.push_back(SaveAnswer::Yes);
            window->close();
            saved();
            break;
        }
    }

    QStringList folderListing() const {
        return QDir(path("docs")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_P(ReliabilitySave, FailedSaveReportsOnceAndLosesNothing) {
    const auto [fault, command] = GetParam();
    TDedidErezar& w = start();
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("docs")));
    writeFile("docs/doc.rtf", kOldDocument);
    writeFile("docs/copy.rtf", kOldCopy);
    open("docs/doc.rtf");
    ui().Memo1->moveCursor(QTextCursor::End);
    // More than the full disk has room for.
    const QString typed = QStringLiteral(" 新しい文 new text").repeated(400);
    type(typed);
    const QStringList listing = folderListing();
    const QString file = path(target(command));
    // The document's file went with its folder, so Save asks before writing it again.
    const bool asked = fault == Fault::VanishedFolder && command != Command::SaveAs;
    auto answerYesIfAsked = [&] {
        if (asked)
            dialogs.yesNoAnswers.push_back(true);
    };

    {
        std::optional<FullDisk> full;
        switch (fault) {
        case Fault::FullDisk:
            full.emplace();
            break;
        case Fault::ReadOnlyFile:
            ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
            break;
        case Fault::VanishedFolder:
            ASSERT_TRUE(QDir(path("docs")).removeRecursively());
            break;
        }
        answerYesIfAsked();
        run(command);
    }

    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains(file)) << dialogs.errors[0].toStdString();
    if (fault == Fault::VanishedFolder) {
        EXPECT_FALSE(QDir(path("docs")).exists());
    } else {
        EXPECT_EQ(readFile(target(command)), oldBytes(command));
        EXPECT_EQ(readFile("docs/doc.rtf"), QByteArray(kOldDocument));
        // Neither a temporary file nor the document's settings file is left behind.
        EXPECT_EQ(folderListing(), listing);
    }
    EXPECT_TRUE(ui().Memo1->isModified());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("doc.rtf - DedidErezar"));
    EXPECT_TRUE(ui().Memo1->toPlainText().endsWith(typed));

    // With the fault gone, the same command saves what was typed (and Yes at the close still
    // keeps the window open).
    if (fault == Fault::ReadOnlyFile) {
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    }
    if (fault == Fault::VanishedFolder) {
        ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("docs")));
    }
    answerYesIfAsked();
    run(command);
    EXPECT_EQ(dialogs.questions.size(), asked ? 2u : 0u);
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(readFile(target(command)).contains("new text"));
    EXPECT_FALSE(ui().Memo1->isModified());
}

std::string caseName(const testing::TestParamInfo<std::tuple<Fault, Command>>& info) {
    static const char* const faults[] = {"FullDisk", "ReadOnlyFile", "VanishedFolder"};
    static const char* const commands[] = {"Save", "SaveAs", "CloseAnsweringYes"};
    return std::string(faults[static_cast<int>(std::get<0>(info.param))]) + "_" +
           commands[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Reliability, ReliabilitySave,
    testing::Combine(testing::Values(Fault::FullDisk, Fault::ReadOnlyFile, Fault::VanishedFolder),
                     testing::Values(Command::Save, Command::SaveAs, Command::CloseAnsweringYes)),
    caseName);

} // namespace
