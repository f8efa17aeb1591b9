#include "platform/Printing.h"

#include "platform/DocumentBridge.h"

#include "core/files/files.h"
#include "platform/Application.h"
#include "platform/FileErrors.h"
#include "platform/Utf8.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>
#include <algorithm>
#include <memory>

namespace dedid::platform {

QPageLayout pageLayout(const QTextDocument& document) {
    const rtf::Paper blank = rtf::paperOf(rtf::newPageSetup());
    rtf::Paper paper = rtf::paperOf(pageSetupOf(document).value_or(rtf::newPageSetup()));
    if (paper.left + paper.right >= paper.width || paper.top + paper.bottom >= paper.height) {
        paper.left = blank.left;
        paper.right = blank.right;
        paper.top = blank.top;
        paper.bottom = blank.bottom;
    }
    // Twenty twips to the point; a page wider than high is a portrait page turned.
    const auto points = [](int twips) { return twips / 20.0; };
    const bool turned = paper.width > paper.height;
    const QPageSize size(turned ? QSizeF(points(paper.height), points(paper.width))
                                : QSizeF(points(paper.width), points(paper.height)),
                         QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(
        size, turned ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(points(paper.left), points(paper.top), points(paper.right), points(paper.bottom)),
        QPageLayout::Point);
}

namespace {

void paintPages(const QTextDocument& document, QPagedPaintDevice& device) {
    std::unique_ptr<QTextDocument> copy(document.clone());
    // The paper's margins are the page's; the editor's small margin around its text is not
    // printed, but a margin the document widened to show a hanging indent whole is kept.
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    const qreal room = frame.leftMargin() - document.documentMargin();
    frame.setMargin(0);
    frame.setLeftMargin(std::max<qreal>(room, 0));
    copy->rootFrame()->setFrameFormat(frame);
    QTextOption option = document.defaultTextOption();
    // A long run with no break opportunity (a URL, a row of digits) wraps at the paper's edge
    // instead of running off it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    copy->setDefaultTextOption(option);
    copy->setUseDesignMetrics(true);
    // Laid out on the device itself, one page of the document is one page of the device: fonts
    // and pictures are scaled to its resolution, and QTextDocument::print maps the pages one to
    // one and prints no page numbers of its own.
    copy->documentLayout()->setPaintDevice(&device);
    copy->setPageSize(QSizeF(device.width(), device.height()));
    copy->print(&device);
}

} // namespace

bool printDocument(const QTextDocument& document, QPrinter& printer) {
    paintPages(document, printer);
    return printer.printerState() != QPrinter::Error;
}

void writePdf(const QTextDocument& document, const QString& path, const QString& title) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(pageLayout(document));
        writer.setTitle(title);
        writer.setCreator(kApplicationTitle);
        paintPages(document, writer);
    }
    const QByteArray& bytes = buffer.data();
    throwIfFailed(
        files::writeFileAtomic(path.toStdString(), byteView(bytes), files::Links::AsKernelWould));
}

} // namespace dedid::platform
