// RichEdit's load and save: rich text and plain text, encodings, failures.

#include "AppFixture.h"
#include "FullDisk.h"
#include "bridge_support.h"

#include "core/files/files.h"
#include "core/rtf/reader.h"
#include "platform/DocumentBridge.h"
#include "platform/FileErrors.h"
#include "platform/RichEdit.h"
#include "platform/Utf8.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace bridge_support;
using dedid::platform::FileError;
using dedid::platform::RichEdit;
using SaveOutcome = RichEdit::SaveOutcome;

// The main window's fixture for its temporary folder and file helpers; the window itself is
// never started here.
class BridgeFile : public AppFixture {
protected:
    rtf::Document model() const { return dedid::platform::documentModel(*edit.document()); }
    void type(const QString& text) {
        QTextCursor c(edit.document());
        c.movePosition(QTextCursor::End);
        c.insertText(text);
    }

    RichEdit edit;
};

TEST_F(BridgeFile, LoadsRichTextInEitherMode) {
    writeFile("doc.rtf", "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}"
                         "\\f0 plain {\\b bold} \\'93\\'fa\\'96\\'7b\\par second}");
    for (bool plainMode : {false, true}) {
        SCOPED_TRACE(plainMode);
        edit.documentState().plainTextMode = plainMode;
        EXPECT_FALSE(edit.loadFromFile(path("doc.rtf")).plainText);
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("plain bold 日本\nsecond"));
        EXPECT_EQ(edit.documentState().plainTextMode, plainMode);
        const rtf::Document m = model();
        ASSERT_EQ(m.blocks.size(), 2u);
        ASSERT_EQ(std::get<rtf::Paragraph>(m.blocks[0]).content.size(), 3u);
        EXPECT_TRUE(
            std::get<rtf::Run>(std::get<rtf::Paragraph>(m.blocks[0]).content[1]).format.bold);
    }
}

TEST_F(BridgeFile, LoadStartsWithEmptyUndoHistoryAndTheCaretAtTheStart) {
    type(QStringLiteral("typed before"));
    ASSERT_TRUE(edit.document()->isUndoAvailable());
    writeFile("doc.rtf", "{\\rtf1 loaded}");
    edit.loadFromFile(path("doc.rtf"));
    EXPECT_FALSE(edit.document()->isUndoAvailable());
    EXPECT_EQ(edit.textCursor().position(), 0);
    type(QStringLiteral("!"));
    EXPECT_TRUE(edit.document()->isUndoAvailable());
}

// Text without a colour of its own follows the editor's default colour, also when it changes
// after the load; text with its own keeps it. Plain text takes the editor's size too, where RTF
// text that states no size is 12 pt, as RTF has it.
TEST_F(BridgeFile, EditorDefaultsApplyToTextWithoutFormatsOfItsOwn) {
    writeFile("doc.rtf", "{\\rtf1{\\colortbl;\\red0\\green160\\blue0;}"
                         "MMMM\\par\\cf1\\fs20 MMMM\\par}");
    writeFile("doc.txt", "MMMM");
    for (const char* name : {"doc.rtf", "doc.txt"}) {
        SCOPED_TRACE(name);
        RichEdit shown;
        shown.resize(500, 300);
        shown.setDefaultTextColor(QColor(255, 0, 0));
        shown.setDefaultSize(40);
        shown.loadFromFile(path(QString::fromLatin1(name)));
        shown.show();
        const auto height = [&](int block) {
            return shown.document()
                ->documentLayout()
                ->blockBoundingRect(shown.document()->findBlockByNumber(block))
                .height();
        };
        const auto pixels = [&](QColor color) { return countPixels(*shown.viewport(), color); };
        const bool rich = shown.document()->blockCount() > 1;
        const qreal large = height(0);
        if (rich) {
            EXPECT_GT(large, height(1)); // 12 pt over 10 pt
        }
        EXPECT_GT(pixels(QColor(255, 0, 0)), 0);
        EXPECT_EQ(pixels(QColor(0, 160, 0)) > 0, rich);

        shown.setDefaultTextColor(QColor(0, 0, 255));
        shown.setDefaultSize(6);
        EXPECT_EQ(pixels(QColor(255, 0, 0)), 0);
        EXPECT_GT(pixels(QColor(0, 0, 255)), 0);
        if (rich) {
            EXPECT_EQ(height(0), large);
            EXPECT_GT(height(0), height(1));
            EXPECT_GT(pixels(QColor(0, 160, 0)), 0);
        } else {
            EXPECT_LT(3 * height(0), large);
        }
    }
}

// Each text file loads as plain text, and saving in plain-text mode writes the very same bytes.
TEST_F(BridgeFile, PlainTextLoadsAndSavesInItsOwnEncoding) {
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"UTF-8, LF", "a\xE3\x81\x82\nb\n", QStringLiteral("aあ\nb\n")},
        {"UTF-8 BOM, CR LF",
         "\xEF\xBB\xBF"
         "x\r\ny",
         QStringLiteral("x\ny")},
        {"UTF-16 LE BOM, CR LF",
         QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0\x42\x30",
                    10),
         QStringLiteral("a\nあ")},
        {"UTF-16 BE BOM", QByteArray("\xFE\xFF\0a\0\n\x30\x42", 8), QStringLiteral("a\nあ")},
        {"CP932, CR", "\x83\x5c\x83\x74\x83\x67\r\x87\x40", QStringLiteral("ソフト\n①")},
        {"EUC-JP", "\xa4\xa2\xa4\xa4\xb4\xc1\xbb\xfa\n", QStringLiteral("あい漢字\n")},
        {"ISO-2022-JP, CR LF", "\x1b$B$\"$$4A;z\x1b(B\r\n", QStringLiteral("あい漢字\n")},
        {"Latin-1", "Gr\xfc\xdf Gott, caf\xe9 cr\xe8me\n",
         QStringLiteral("Grüß Gott, café crème\n")},
        {"UTF-16 LE without BOM", QByteArray("a\0\n\0\x42\x30", 6), QStringLiteral("a\nあ")},
        {"RTF-like text not at the start", " {\\rtf1 x}", QStringLiteral(" {\\rtf1 x}")},
        {"empty", "", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("in.txt", c.bytes);
        EXPECT_TRUE(edit.loadFromFile(path("in.txt")).plainText);
        EXPECT_EQ(edit.toPlainText(), c.text);
        edit.documentState().plainTextMode = true;
        EXPECT_EQ(edit.saveToFile(path("out.txt")), SaveOutcome::Saved);
        EXPECT_EQ(readFile("out.txt"), c.bytes);
        edit.documentState().plainTextMode = false;
    }
}

TEST_F(BridgeFile, PlainTextKeepsLineBreaksAndSpecialCharacters) {
    writeFile("in.txt", "tab\there\xC2\xA0nbsp\n");
    edit.loadFromFile(path("in.txt"));
    QTextCursor c(edit.document());
    c.movePosition(QTextCursor::EndOfBlock);
    c.insertText(QString(QChar::LineSeparator) + QStringLiteral("soft"));
    edit.documentState().plainTextMode = true;
    EXPECT_EQ(edit.saveToFile(path("out.txt")), SaveOutcome::Saved);
    EXPECT_EQ(readFile("out.txt"), QByteArray("tab\there\xC2\xA0nbsp\nsoft\n"));
}

// A large text is converted in pieces: a character across the end of a piece, or a line break
// in it, is saved whole, and a surrogate with no partner at the very end as U+FFFD.
TEST_F(BridgeFile, LargePlainTextSavesWhole) {
    const QByteArray emoji = "\xF0\x9F\x98\x80";
    QByteArray text = QByteArray(32767, 'a') + emoji + "\n";
    for (int i = 0; i < 4000; ++i)
        text += "\xE8\xA1\x8C" + QByteArray::number(i) + QByteArray(i % 40, 'x') +
                (i % 7 == 0 ? emoji : QByteArray()) + "\n";
    writeFile("in.txt", text);
    edit.loadFromFile(path("in.txt"));
    edit.finishFill();
    QTextCursor c(edit.document());
    c.movePosition(QTextCursor::End);
    c.insertText(QString(QChar::LineSeparator) + QStringLiteral("soft") + QChar(0xD83D));
    edit.documentState().plainTextMode = true;
    EXPECT_EQ(edit.saveToFile(path("out.txt")), SaveOutcome::Saved);
    EXPECT_EQ(readFile("out.txt"), text + "\nsoft\xEF\xBF\xBD");
}

// Written a piece at a time in each form of UTF-8, or whole where a character could make the
// file read back as another encoding: then with the mark, as a save of the whole text decides.
TEST_F(BridgeFile, TextSavesInEachFormOfUtf8) {
    const QByteArray body = QByteArray(40000, 'a') + "\xE6\x97\xA5" + QByteArray(40000, 'b');
    const struct {
        const char* name;
        QByteArray read;
        QString typed;
        QByteArray saved;
        SaveOutcome outcome;
    } cases[] = {
        {"LF", body + "\n", QStringLiteral("x"), body + "\nx", SaveOutcome::Saved},
        {"CR LF", body + "\r\n", QStringLiteral("x"), body + "\r\nx", SaveOutcome::Saved},
        {"CR", body + "\r", QStringLiteral("x"), body + "\rx", SaveOutcome::Saved},
        {"the mark, CR LF", "\xEF\xBB\xBF" + body + "\r\n", QStringLiteral("x"),
         "\xEF\xBB\xBF" + body + "\r\nx", SaveOutcome::Saved},
        {"NULs that would read as UTF-16", body + "\n", QStringLiteral("a\0b\0"),
         "\xEF\xBB\xBF" + body + QByteArray("\na\0b\0", 5), SaveOutcome::SavedAsUtf8},
        {"escapes that would read as ISO-2022-JP", "\n", QStringLiteral("\x1B$B$\"\x1B(B"),
         "\xEF\xBB\xBF\n\x1B$B$\"\x1B(B", SaveOutcome::SavedAsUtf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("in.txt", c.read);
        edit.loadFromFile(path("in.txt"));
        edit.finishFill();
        type(c.typed);
        edit.documentState().plainTextMode = true;
        EXPECT_EQ(edit.saveToFile(path("out.txt")), c.outcome);
        EXPECT_EQ(readFile("out.txt"), c.saved);
        edit.documentState().plainTextMode = false;
    }
}

TEST_F(BridgeFile, TextNeverReadFromAFileIsSavedAsUtf8WithLf) {
    writeFile("cp932.txt", "\x82\xa0\r\n");
    edit.loadFromFile(path("cp932.txt"));
    edit.clearText(); // a new document forgets the file it was read from
    type(QStringLiteral("あ\nい"));
    edit.documentState().plainTextMode = true;
    EXPECT_EQ(edit.saveToFile(path("new.txt")), SaveOutcome::Saved);
    EXPECT_EQ(readFile("new.txt"), QByteArray("\xE3\x81\x82\n\xE3\x81\x84"));

    RichEdit fresh;
    fresh.setPlainText(QStringLiteral("a\nb"));
    fresh.documentState().plainTextMode = true;
    EXPECT_EQ(fresh.saveToFile(path("fresh.txt")), SaveOutcome::Saved);
    EXPECT_EQ(readFile("fresh.txt"), QByteArray("a\nb"));
}

TEST_F(BridgeFile, CharactersOutsideTheEncodingFallBackToUtf8AndStaySo) {
    writeFile("cp932.txt", "\x82\xa0\r\n");
    edit.loadFromFile(path("cp932.txt"));
    type(QStringLiteral("😀"));
    edit.documentState().plainTextMode = true;
    EXPECT_EQ(edit.saveToFile(path("out.txt")), SaveOutcome::SavedAsUtf8);
    const QByteArray utf8("\xE3\x81\x82\r\n\xF0\x9F\x98\x80");
    EXPECT_EQ(readFile("out.txt"), utf8);
    // The document now counts as UTF-8: the next save is no fallback.
    EXPECT_EQ(edit.saveToFile(path("out.txt")), SaveOutcome::Saved);
    EXPECT_EQ(readFile("out.txt"), utf8);
}

TEST_F(BridgeFile, RichTextSaveReadsBackTheSameDocument) {
    writeFile("in.txt", "plain text file\n");
    edit.loadFromFile(path("in.txt"));
    QTextCursor c(edit.document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("太字"), bold);
    // Saved in the face and size the editor shows text without its own in.
    const rtf::Document before = rtf::withDefaults(model());
    ASSERT_FALSE(edit.documentState().plainTextMode);
    EXPECT_EQ(edit.saveToFile(path("out.rtf")), SaveOutcome::Saved);
    const QByteArray saved = readFile("out.rtf");
    EXPECT_TRUE(saved.startsWith("{\\rtf"));
    expectSameDocument(rtf::read(dedid::platform::byteView(saved)), before, "saved");
    RichEdit other;
    EXPECT_FALSE(other.loadFromFile(path("out.rtf")).plainText);
    expectSameDocument(dedid::platform::documentModel(*other.document()), before, "reloaded");
}

// A note's text that returns to the document's default font with \\plain stays in the
// document's face when the document is edited and saved, not in the editor's.
TEST_F(BridgeFile, SavedNotesKeepTheDocumentsDefaultFont) {
    writeFile("doc.rtf",
              "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
              "{\\f0 text}{\\super\\chftn}{\\*\\footnote \\pard\\plain note\\par}\\par}");
    edit.loadFromFile(path("doc.rtf"));
    type(QStringLiteral(" more"));
    ASSERT_EQ(edit.saveToFile(path("out.rtf")), SaveOutcome::Saved);
    const rtf::Document saved = rtf::read(dedid::platform::byteView(readFile("out.rtf")));
    ASSERT_EQ(saved.defaultFont, 1);
    const auto font = std::find_if(saved.fonts.begin(), saved.fonts.end(),
                                   [](const rtf::TableFont& f) { return f.index == 1; });
    ASSERT_NE(font, saved.fonts.end());
    EXPECT_EQ(font->face, "Times New Roman");
    EXPECT_EQ(rtf::plainText(saved), "text more");
}

// RTF text that states no size is 12 pt (\\plain returns to it): the editor shows it so whatever
// its own size, and saves it so, so that opening and saving a document changes no size in it.
TEST_F(BridgeFile, RtfTextThatStatesNoSizeIsTwelvePoints) {
    const struct {
        const char* name;
        const char* rtf;
    } cases[] = {
        {"no size anywhere", "{\\rtf1 a\\par b}"},
        {"after plain", "{\\rtf1\\fs40\\plain a\\par b}"},
        {"an empty paragraph", "{\\rtf1 a\\par\\par b}"},
        {"in a table", "{\\rtf1\\trowd\\cellx2000\\pard\\intbl a\\cell\\row\\pard b}"},
    };
    edit.setDefaultSize(9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("in.rtf", c.rtf);
        edit.loadFromFile(path("in.rtf"));
        for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
            // An empty paragraph's line is as high as its mark; the blocks that Qt keeps before
            // and after a table are none.
            if (b.length() == 1 && b.previous().isValid() && b.next().isValid()) {
                EXPECT_EQ(b.charFormat().fontPointSize(), 12);
            }
            for (auto it = b.begin(); !it.atEnd(); ++it)
                EXPECT_EQ(it.fragment().charFormat().fontPointSize(), 12)
                    << it.fragment().text().toStdString();
        }
        ASSERT_EQ(edit.saveToFile(path("out.rtf")), SaveOutcome::Saved);
        const QByteArray saved = readFile("out.rtf");
        // Nor is 9 pt the document's own size, which other programs give its paragraphs.
        EXPECT_FALSE(saved.contains("\\fs18")) << saved.data();
        const rtf::Document read = rtf::read(dedid::platform::byteView(saved));
        rtf::forEachParagraph(read.blocks, [&](const rtf::Paragraph& p) {
            if (p.content.empty()) {
                EXPECT_EQ(p.markFormat.sizeHalfPoints, 24) << saved.data();
            }
            for (const rtf::Inline& item : p.content)
                EXPECT_EQ(std::get<rtf::Run>(item).format.sizeHalfPoints, 24) << saved.data();
        });
    }
}

TEST_F(BridgeFile, FailedLoadThrowsNamingTheFileAndLeavesTheEditorAlone) {
    writeFile("doc.rtf", "{\\rtf1 kept {\\b bold}}");
    edit.loadFromFile(path("doc.rtf"));
    type(QStringLiteral(" typed"));
    edit.setModified(true);
    const rtf::Document before = model();
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("folder")));
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    {
        QFile huge(path("huge.txt")); // sparse: no disk space taken
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(static_cast<qint64>(dedid::files::kDocumentCap) + 1));
    }
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {path("missing.rtf"), "開けません"},
        {path("folder"), "通常のファイルではない"},
        {QString(), "開けません"},
        // Neither blocks nor reads without end.
        {path("fifo"), "通常のファイルではない"},
        {QStringLiteral("/dev/zero"), "通常のファイルではない"},
        {path("huge.txt"), "大きすぎる"},
    };
    for (const auto& c : cases) {
        const QString& bad = c.path;
        SCOPED_TRACE(bad.toStdString());
        try {
            edit.loadFromFile(bad);
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(bad.toStdString()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        expectSameDocument(model(), before, "after the failed load");
        EXPECT_TRUE(edit.isModified());
        EXPECT_TRUE(edit.document()->isUndoAvailable());
    }
}

void expectSaveFails(RichEdit& edit, const QString& target,
                     std::string_view reason = "作成できません") {
    try {
        (void)edit.saveToFile(target);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(target.toStdString()), std::string::npos) << what;
        EXPECT_NE(what.find(reason), std::string::npos) << what;
    }
}

TEST_F(BridgeFile, FailedSaveThrowsInEitherMode) {
    type(QStringLiteral("text"));
    for (bool plainMode : {false, true}) {
        SCOPED_TRACE(plainMode);
        edit.documentState().plainTextMode = plainMode;
        expectSaveFails(edit, path("no/such/dir/doc.rtf"));
        expectSaveFails(edit, QStringLiteral("/dev/full"), "通常のファイルではない");
    }
}

TEST_F(BridgeFile, FailedSaveToAReadOnlyFolderLeavesTheOldFile) {
    writeFile("doc.txt", "old");
    ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
    struct Restore {
        QString folder;
        ~Restore() {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    } restore{folder()};
    if (access(QFile::encodeName(folder()).constData(), W_OK) == 0)
        GTEST_SKIP() << "folder permissions do not bind this user";
    type(QStringLiteral("new"));
    edit.documentState().plainTextMode = true;
    expectSaveFails(edit, path("doc.txt"));
    EXPECT_EQ(readFile("doc.txt"), QByteArray("old"));
}

// A rich document, and a text file's text, which is written a piece at a time.
TEST_F(BridgeFile, FailedSaveOnAFullDiskLeavesTheOldFile) {
    for (const bool plainText : {false, true}) {
        SCOPED_TRACE(plainText);
        const QString name = plainText ? QStringLiteral("doc.txt") : QStringLiteral("doc.rtf");
        if (plainText) {
            writeFile("big.txt", QByteArray(200000, 'x'));
            ASSERT_TRUE(edit.loadFromFile(path("big.txt")).plainText);
            edit.finishFill();
            QFile::remove(path("big.txt"));
        } else {
            type(QString(200000, QLatin1Char('x')));
        }
        writeFile(name, "old");
        edit.documentState().plainTextMode = plainText;
        {
            const FullDisk full;
            expectSaveFails(edit, path(name));
        }
        EXPECT_EQ(readFile(name), QByteArray("old"));
        QFile::remove(path(name));
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("win.com")}));
    }
}

} // namespace
