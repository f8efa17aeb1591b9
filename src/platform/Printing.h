#pragma once
// Printing, the print preview and PDF files: a document laid out on pages in its own fonts,
// lines broken as Japanese text breaks (between any two ideographs, never before a closing
// bracket or a full stop), the text kept as text so that a PDF can be searched and copied.

#include <QPageLayout>

class QPrinter;
class QString;
class QTextDocument;

namespace dedid::platform {

// The paper and margins `document` is printed on: those of its page set-up, and where it states
// none, A4 with the margins of a Japanese word processor's blank page (35 mm above, 30 mm on the
// other sides), those a new document is written with. Margins that leave no room for text are
// that blank page's too.
QPageLayout pageLayout(const QTextDocument& document);

// Lays a copy of `document` out on the printer's pages (its page layout's paint area) and
// prints it, page range and copies as the printer is set up for. The copy is laid out with the
// printer's font metrics; what the editor shows and how it lays it out stay untouched. False
// when nothing could be printed (a printer that went away, a file that cannot be created).
[[nodiscard]] bool printDocument(const QTextDocument& document, QPrinter& printer);

// Writes `document` as a PDF file on its pageLayout()'s pages, replacing the file whole (as a
// document is saved; a symbolic link followed only as a document's would be), with `title` as
// the PDF's title. Throws FileError, naming the file, when it cannot be written.
void writePdf(const QTextDocument& document, const QString& path, const QString& title);

} // namespace dedid::platform
