// Printing, the print preview and PDF files, from the window's own menu.

#include "documents_fixture.h"

#include "core/rtf/reader.h"
#include "platform/DocumentBridge.h"
#include "platform/Printing.h"

#include <QMenu>
#include <QPageLayout>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>

namespace {

using dedid::platform::PrintAnswer;

// Three paragraphs, each after a page break but the first.
constexpr const char* kThreePages = "{\\rtf1\\ansi one\\page two\\page three\\par}";

// The pages of a PDF that Qt wrote, each a "/Type /Page" object.
qsizetype pageCount(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type /Page(?!s)"));
    return QString::fromLatin1(pdf).count(page);
}

class Print : public DocumentsFixture {
protected:
    QAction* item(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
};

TEST_F(Print, ItemsEndTheToolsMenuWithAShortcutOfTheirOwn) {
    TDedidErezar& w = start();
    QStringList captions;
    for (QAction* a : w.Tools().menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    ASSERT_GE(captions.size(), 4);
    EXPECT_EQ(captions.mid(captions.size() - 4),
              (QStringList{"-", "印刷(&P)...", "印刷プレビュー(&W)...", "PDF に書き出す(&D)..."}));
    EXPECT_EQ(item("Print1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    // Each shortcut key belongs to one item only, the new ones among the specified.
    QSet<QKeySequence> seen;
    for (QAction* a : w.findChildren<QAction*>()) {
        for (const QKeySequence& key : a->shortcuts()) {
            SCOPED_TRACE(key.toString().toStdString());
            EXPECT_FALSE(seen.contains(key));
            seen.insert(key);
        }
    }
}

// Printing, the preview and the PDF file each lay the document out on pages of its own, with
// its page breaks.
TEST_F(Print, EveryWayOutPrintsEachPageOfTheDocument) {
    writeFile("pages.rtf", kThreePages);
    start();
    open("pages.rtf");
    dialogs.printFile = path("printed.pdf");
    const struct {
        const char* name;
        const char* item;
        const char* file;
    } cases[] = {{"print", "Print1", "printed.pdf"},
                 {"preview", "PrintPreview1", "printed.pdf"},
                 {"PDF", "ExportPdf1", "exported.pdf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(c.file));
        dialogs.printAnswers.push_back(PrintAnswer::Print);
        dialogs.pdfResults.push_back(path(c.file));
        item(c.item)->trigger();
        const QByteArray pdf = readFile(c.file);
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        EXPECT_EQ(pageCount(pdf), 3);
        dialogs.printAnswers.clear();
        dialogs.pdfResults.clear();
    }
    EXPECT_EQ(dialogs.previewCount, 1);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Without a print system or a printer, printing says so and the editor goes on.
TEST_F(Print, WithNoPrinterPrintingSaysSo) {
    start();
    type(QStringLiteral("本文"));
    dialogs.printAnswers.push_back(PrintAnswer::NoPrinter);
    item("Print1")->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("プリンターがありません")));
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(text(), QStringLiteral("本文"));
}

TEST_F(Print, CancelledPrintPrintsNothing) {
    start();
    dialogs.printFile = path("printed.pdf");
    dialogs.printAnswers.push_back(PrintAnswer::Cancel);
    item("Print1")->trigger();
    EXPECT_FALSE(exists("printed.pdf"));
    dialogs.pdfResults.push_back(std::nullopt);
    item("ExportPdf1")->trigger();
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

// A printer that cannot take the pages is an error, never a silent success.
TEST_F(Print, FailureToPrintIsReported) {
    start();
    type(QStringLiteral("本文"));
    dialogs.printFile = path("missing/printed.pdf");
    dialogs.printAnswers.push_back(PrintAnswer::Print);
    item("Print1")->trigger();
    item("PrintPreview1")->trigger();
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("印刷できませんでした。"));
    dialogs.pdfResults.push_back(path("missing/exported.pdf"));
    item("ExportPdf1")->trigger();
    ASSERT_EQ(dialogs.errors.size(), 3u);
    EXPECT_TRUE(dialogs.errors[2].contains(path("missing/exported.pdf")));
}

// The PDF dialog starts beside the document, named after it; a new document's in the folder
// the editor was started in.
TEST_F(Print, PdfDialogStartsBesideTheDocument) {
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("sub")));
    writeFile("sub/letter.rtf", kRtf);
    start();
    dialogs.pdfResults = {std::nullopt, std::nullopt};
    item("ExportPdf1")->trigger();
    open("sub/letter.rtf");
    item("ExportPdf1")->trigger();
    EXPECT_EQ(dialogs.pdfRequests, (std::vector<QString>{QDir::currentPath() + "/無題.pdf",
                                                         path("sub") + "/letter.pdf"}));
}

} // namespace

// A document is printed on the paper and margins it came with; what it does not state, and
// margins that leave no room, are a new document's A4 page.
TEST(PrintPage, DocumentsPrintOnTheirOwnPaper) {
    const struct {
        const char* name;
        const char* rtf;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        QMarginsF millimetres; // left, top, right, bottom
    } cases[] = {
        {"none stated", "{\\rtf1 a\\par}", QPageSize::A4, QPageLayout::Portrait, {30, 35, 30, 30}},
        {"letter, inch margins",
         "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440"
         "\\margt1440\\margb1440 a\\par}",
         QPageSize::Letter,
         QPageLayout::Portrait,
         {25.4, 25.4, 25.4, 25.4}},
        {"A4 turned",
         "{\\rtf1\\paperw16838\\paperh11906\\landscape a\\par}",
         QPageSize::A4,
         QPageLayout::Landscape,
         {30, 35, 30, 30}},
        {"margins wider than the paper",
         "{\\rtf1\\paperw11906\\paperh16838\\margl9000"
         "\\margr9000 a\\par}",
         QPageSize::A4,
         QPageLayout::Portrait,
         {30, 35, 30, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        dedid::platform::setDocumentModel(document, dedid::rtf::read(c.rtf));
        const QPageLayout layout = dedid::platform::pageLayout(document);
        EXPECT_EQ(layout.pageSize().id(), c.paper);
        EXPECT_EQ(layout.orientation(), c.orientation);
        const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
        EXPECT_NEAR(margins.left(), c.millimetres.left(), 0.1);
        EXPECT_NEAR(margins.top(), c.millimetres.top(), 0.1);
        EXPECT_NEAR(margins.right(), c.millimetres.right(), 0.1);
        EXPECT_NEAR(margins.bottom(), c.millimetres.bottom(), 0.1);
    }
}
