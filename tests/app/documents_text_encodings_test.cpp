// Text files in the encodings of older Japanese and Western systems: opened as the text they
// hold, saved back in their own encoding, and bytes that do not decode never lost unasked.

#include "documents_fixture.h"

#include <QFile>
#include <QTextCursor>

namespace {

QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(DEDID_FIXTURES_DIR "/text/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TextEncodings : public DocumentsFixture {};

TEST_F(TextEncodings, LegacyFilesOpenAsTheirTextAndSaveInTheirOwnEncoding) {
    const struct {
        const char* file;
        QString firstLine;
        QByteArray typed; // "x" in the file's encoding, as it comes before the old bytes
    } cases[] = {
        {"eucjp-lf.txt", QStringLiteral("いろはにほへと　ちりぬるを"), "x"},
        {"iso2022jp-crlf.txt", QStringLiteral("吾輩は猫である。名前はまだ無い。"), "x"},
        {"latin1-lf.txt", QStringLiteral("Où est la bibliothèque ? Ça dépend, répondit-il."), "x"},
        {"cp1252-crlf.txt", QStringLiteral("“Quotes” – and œuvre, €5"), "x"},
        {"utf16le-crlf.txt", QStringLiteral("テキスト ABC"), QByteArray("x\0", 2)},
        {"utf16be-lf.txt", QStringLiteral("テキスト ABC"), QByteArray("\0x", 2)},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray original = fixture(c.file);
        ASSERT_FALSE(original.isEmpty());
        writeFile("doc.txt", original);
        open("doc.txt");
        EXPECT_EQ(text().split(QLatin1Char('\n')).value(0), c.firstLine);
        ui().Memo1->moveCursor(QTextCursor::Start);
        type(QStringLiteral("x"));
        save();
        EXPECT_EQ(readFile("doc.txt"), c.typed + original);
        EXPECT_FALSE(ui().Memo1->isModified());
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(TextEncodings, BytesThatDoNotDecodeAreReportedAndNotOverwrittenUnasked) {
    start();
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "answered Yes" : "answered No");
        dialogs.messages.clear();
        dialogs.questions.clear();
        // "吾輩は猫である。名前はまだ無い。" in Shift_JIS, and one broken character between.
        QByteArray sjis;
        for (int i = 0; i < 3; ++i)
            sjis +=
                QByteArray("\x8c\xe1\x94\x79\x82\xcd\x94\x4c\x82\xc5\x82\xa0\x82\xe9\x81\x42"
                           "\x96\xbc\x91\x4f\x82\xcd\x82\xdc\x82\xbe\x96\xb3\x82\xa2\x81\x42\r\n");
        const QByteArray broken = sjis + "\x82\r\n" + sjis;
        writeFile("broken.txt", broken);
        open("broken.txt");
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].contains(path("broken.txt")));
        EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("Shift_JIS")));
        EXPECT_TRUE(text().startsWith(QStringLiteral("吾輩は猫である。")));
        EXPECT_TRUE(text().contains(QStringLiteral("\n\uFFFD\n")));
        type(QStringLiteral("x"));
        dialogs.yesNoAnswers.push_back(yes);
        save();
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_TRUE(dialogs.questions[0].contains(path("broken.txt")));
        EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("Shift_JIS")));
        if (!yes) {
            EXPECT_EQ(readFile("broken.txt"), broken);
            EXPECT_TRUE(ui().Memo1->isModified());
            EXPECT_FALSE(exists("broken.mpe"));
            ui().Memo1->setModified(false); // the next opening asks nothing
            continue;
        }
        // U+FFFD has no place in Shift_JIS: the file becomes UTF-8, and says so.
        EXPECT_TRUE(QString::fromUtf8(readFile("broken.txt")).startsWith(QStringLiteral("x吾輩")));
        EXPECT_FALSE(ui().Memo1->isModified());
        EXPECT_EQ(dialogs.messages.size(), 2u);
        // What is in the file now is what the editor shows: no more questions.
        type(QStringLiteral("y"));
        save();
        EXPECT_EQ(dialogs.questions.size(), 1u);
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

} // namespace
