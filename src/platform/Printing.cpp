#include "platform/Printing.h"

#include "core/files/files.h"
#include "platform/Application.h"
#include "platform/FileErrors.h"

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

QPageLayout pageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(30, 35, 30, 30),
                       QPageLayout::Millimeter);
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
        writer.setPageLayout(pageLayout());
        writer.setTitle(title);
        writer.setCreator(kApplicationTitle);
        paintPages(document, writer);
    }
    const QByteArray& bytes = buffer.data();
    throwIfFailed(files::writeFileAtomic(path.toStdString(),
                                         std::string_view(bytes.constData(), bytes.size()),
                                         files::Links::AsKernelWould));
}

} // namespace dedid::platform
