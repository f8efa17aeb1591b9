// Settings files that hold anything but settings: the program starts, opens a document, shows
// the document settings dialog and closes as it would without them, reports nothing, and writes
// back files of the usual shape. A file under the document's settings-file name that holds
// anything else is no settings file: it is left as it is, and the user is told once.

#include "documents_fixture.h"
#include <QTest>

#include <QDialog>
#include <QMenu>
#include <random>

namespace {

using dedid::platform::SaveAnswer;

enum class Content { BinaryGarbage, Empty, TenMegabytes, LongLines };

QByteArray bytesOf(Content content) {
    switch (content) {
    case Content::BinaryGarbage: {
        std::mt19937 random(9);
        QByteArray bytes(64 * 1024, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        return bytes;
    }
    case Content::Empty:
        return {};
    case Content::TenMegabytes:
        // Some other text file saved under the settings file's name.
        return QByteArrayLiteral("設定ではない行 a line that is no setting\r\n")
            .repeated(10 * 1024 * 1024 / 46);
    case Content::LongLines:
        // 100,000 bytes a line, cut anywhere but inside a character only by the reader.
        return (QStringLiteral("あ").repeated(33333).toUtf8() + "x\r\n").repeated(20);
    }
    return {};
}

const char* const kFiles[] = {"DedidErezar.Cnf", "PEdit.Cnf", "DedidErezar.tmp", "doc.mpe"};

QList<QByteArray> linesOf(const QByteArray& file) {
    QList<QByteArray> lines = file.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

class ReliabilitySettings : public DocumentsFixture,
                            public testing::WithParamInterface<std::tuple<const char*, Content>> {
protected:
    QStringList visibleRecentItems() {
        QStringList captions;
        for (QAction* item : ui().File1->actions()) {
            if (item->objectName().startsWith(QStringLiteral("OldName")) && item->isVisible())
                captions << item->text();
        }
        return captions;
    }
};

TEST_P(ReliabilitySettings, ProgramRunsAsWithoutThem) {
    const auto [file, content] = GetParam();
    writeFile(file, bytesOf(content));
    writeFile("doc.rtf", "{\\rtf1 body text}");

    TDedidErezar& w = start();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("無題 - DedidErezar"));
    EXPECT_LE(visibleRecentItems().size(), 5);

    open("doc.rtf");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("doc.rtf - DedidErezar"));
    ASSERT_FALSE(visibleRecentItems().isEmpty());
    EXPECT_EQ(visibleRecentItems().front(), path("doc.rtf"));
    // The File menu, recent items and all, can be shown.
    ui().File1->popup(w.mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    ui().File1->hide();

    dialogs.modalActions.push_back([](QDialog& d) { d.close(); });
    ui().Cust->trigger();
    EXPECT_EQ(dialogs.modalCount, 1);

    ui().Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(ui().Memo1, QStringLiteral("abc"));
    EXPECT_EQ(ui().Memo1->toPlainText(), QStringLiteral("body textabc"));
    EXPECT_TRUE(ui().Memo1->isModified());
    EXPECT_TRUE(dialogs.errors.empty());

    dialogs.saveAnswers.push_back(SaveAnswer::No);
    EXPECT_TRUE(w.close());
    const bool leftAlone = file == std::string_view("doc.mpe") && content != Content::Empty;
    EXPECT_EQ(dialogs.messages.size(), leftAlone ? 1u : 0u);
    if (leftAlone) {
        EXPECT_TRUE(dialogs.messages.front().contains(path("doc.mpe")));
    }
    // Every file the program wrote is in its own shape, each field within its size. The startup
    // configuration is written only when it is missing or empty.
    const struct {
        const char* name;
        qsizetype lines;
        qsizetype longestLine; // line end included
    } written[] = {
        {"DedidErezar.Cnf", 6, 10},
        {"DedidErezar.tmp", 19, 100},
        {"doc.mpe", 18, 100},
    };
    for (const auto& f : written) {
        SCOPED_TRACE(f.name);
        // An empty startup configuration stands for a missing one and is written anew.
        const bool keptConfig =
            file == std::string_view("DedidErezar.Cnf") && content != Content::Empty;
        if (f.name == std::string_view(file) && (keptConfig || leftAlone)) {
            EXPECT_EQ(readFile(f.name), bytesOf(content));
            continue;
        }
        const QList<QByteArray> lines = linesOf(readFile(f.name));
        EXPECT_EQ(lines.size(), f.lines);
        for (const QByteArray& line : lines) {
            SCOPED_TRACE(line.toHex().toStdString());
            EXPECT_LE(line.size(), f.longestLine);
            EXPECT_TRUE(QUtf8StringView(line).isValidUtf8());
        }
    }
    EXPECT_EQ(linesOf(readFile("PEdit.Cnf")).size(), 5);
}

std::string caseName(const testing::TestParamInfo<std::tuple<const char*, Content>>& info) {
    static const char* const contents[] = {"BinaryGarbage", "Empty", "TenMegabytes", "LongLines"};
    std::string name = std::get<0>(info.param);
    std::replace(name.begin(), name.end(), '.', '_');
    return name + "_" + contents[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Reliability, ReliabilitySettings,
                         testing::Combine(testing::ValuesIn(kFiles),
                                          testing::Values(Content::BinaryGarbage, Content::Empty,
                                                          Content::TenMegabytes,
                                                          Content::LongLines)),
                         caseName);

} // namespace
