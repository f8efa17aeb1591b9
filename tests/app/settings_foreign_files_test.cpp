// A file under a document's settings-file name that is not a settings file is never read or
// replaced, the user hears of it once, and a document is never also its own settings file.

#include "documents_fixture.h"

#include <QTest>

namespace {

using dedid::platform::SaveAnswer;

class SettingsForeignFiles : public DocumentsFixture {
protected:
    // How often the user was told that `name` is left alone.
    std::size_t toldOf(const QString& name) const {
        return static_cast<std::size_t>(
            std::count_if(dialogs.messages.begin(), dialogs.messages.end(),
                          [&](const QString& m) { return m.contains(path(name)); }));
    }
};

TEST_F(SettingsForeignFiles, AnotherFileBesideTheDocumentIsLeftAlone) {
    QByteArray video("\0\0\0\x18"
                     "ftypmp42",
                     12);
    video += QByteArray(5 * 1024 * 1024, '\x7f');
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a video", video},
        {"notes", "buy milk\nand bread\n"},
        {"an RTF document", kRtf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("holiday.mpe", c.bytes);
        writeFile("holiday.rtf", kRtf);
        dialogs.messages.clear();
        TDedidErezar& w = start();
        open("holiday.rtf");
        EXPECT_EQ(w.windowTitle(), QStringLiteral("holiday.rtf - DedidErezar"));
        type(QStringLiteral("more "));
        save();
        save();
        EXPECT_TRUE(w.close());
        EXPECT_EQ(readFile("holiday.mpe"), c.bytes);
        EXPECT_EQ(toldOf(QStringLiteral("holiday.mpe")), 1u);
        EXPECT_TRUE(dialogs.errors.empty());
        window.reset();
    }
}

TEST_F(SettingsForeignFiles, ADocumentIsNeverItsOwnSettingsFile) {
    // The second reads as settings lines, so only the document's own name keeps it safe.
    for (const QByteArray& content : {QByteArray("buy milk\n"), QByteArray("640\n480\n")}) {
        SCOPED_TRACE(content.toStdString());
        writeFile("notes.mpe", content);
        dialogs.messages.clear();
        TDedidErezar& w = start();
        open("notes.mpe");
        EXPECT_EQ(text(), QString::fromUtf8(content));
        EXPECT_TRUE(w.close());
        EXPECT_EQ(readFile("notes.mpe"), content);
        EXPECT_EQ(toldOf(QStringLiteral("notes.mpe")), 1u);
        window.reset();
    }
}

TEST_F(SettingsForeignFiles, SaveAsASettingsFileNameKeepsTheDocument) {
    TDedidErezar& w = start();
    type(QStringLiteral("saved text"));
    saveAs(QStringLiteral("saved.mpe"), 1);
    EXPECT_EQ(w.DocumentPath(), path("saved.mpe"));
    EXPECT_FALSE(ui().Memo1->isModified());
    save();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(readFile("saved.mpe"), QByteArray("saved text"));
    EXPECT_EQ(toldOf(QStringLiteral("saved.mpe")), 1u);
}

} // namespace
