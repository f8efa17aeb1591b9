// Loads a large document into the editor, laid out and shown, and prints how long it took.
//
//   bench_load_richedit rtf FILE    RichEdit::loadFromFile, the editor's own load
//   bench_load_richedit html FILE   QTextEdit::setHtml of the same content, for comparison
//
// One mode per process, so that `/usr/bin/time -v` gives each one's peak memory. Both modes
// use the same widget at the same size, so they differ only in how the document gets in.

#include "core/files/files.h"
#include "platform/FileErrors.h"
#include "platform/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3 || (args[1] != "rtf" && args[1] != "html")) {
        std::fprintf(stderr, "usage: bench_load_richedit rtf|html FILE\n");
        return 2;
    }
    const bool rtf = args[1] == "rtf";

    dedid::platform::RichEdit edit;
    edit.resize(1024, 768);
    edit.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    try {
        if (rtf) {
            edit.loadFromFile(args[2]);
        } else {
            const dedid::files::ReadResult read =
                dedid::files::readFile(args[2].toStdString(), dedid::files::kDocumentCap,
                                       dedid::files::Links::AsKernelWould);
            dedid::platform::throwIfFailed(read.status);
            edit.setHtml(QString::fromStdString(read.bytes));
        }
    } catch (const dedid::platform::FileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const qint64 loaded = timer.elapsed();
    // Lay out every block, not only those in view, then paint what is shown.
    QTextDocument* doc = edit.document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const QSizeF size = layout->documentSize();
    layout->blockBoundingRect(doc->lastBlock());
    const QImage shown = edit.viewport()->grab().toImage();
    QApplication::processEvents();
    const qint64 total = timer.elapsed();

    std::printf("%s: loaded %lld ms, laid out and shown %lld ms; %d blocks, %d characters, "
                "%.0f px high, last block %d lines\n",
                rtf ? "RichEdit::loadFromFile" : "QTextEdit::setHtml",
                static_cast<long long>(loaded), static_cast<long long>(total), doc->blockCount(),
                doc->characterCount(), size.height(), doc->lastBlock().layout()->lineCount());
    return shown.isNull() ? 1 : 0;
}
