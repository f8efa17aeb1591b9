// dedid-pdf FILE OUT.pdf
// Reads FILE as the editor does (rich text when it starts with "{\rtf", else plain text) and
// writes it to OUT.pdf as the editor prints it. It stands apart from dedid-convert, which needs
// no toolkit and so starts without loading one.

#include "input.h"

#include "core/rtf/load.h"
#include "platform/DocumentBridge.h"
#include "platform/FileErrors.h"
#include "platform/Fonts.h"
#include "platform/Printing.h"

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QTextDocument>

#include <iostream>

namespace {

using namespace dedid;

// RTF's own default size, for a document that names none.
constexpr int kDefaultHalfPoints = 24;

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "使い方: dedid-pdf FILE OUT.pdf\n";
        return 2;
    }
    const std::optional<std::string> bytes = tools::readInput("dedid-pdf", argv[1]);
    if (!bytes)
        return 1;
    const rtf::Document model = rtf::loadDocument(*bytes).document;
    // Laying text out needs fonts, not a display: a conversion runs where there is none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::installFontSubstitutions();
    // The document's default face and size stand for the editor's font, which text without a
    // face or size of its own is shown in.
    QFont font(model.defaults.face.empty() ? platform::kDefaultFace
                                           : QString::fromStdString(model.defaults.face));
    font.setPointSizeF(model.defaults.sizeHalfPoints.value_or(kDefaultHalfPoints) / 2.0);
    QTextDocument document;
    document.setDefaultFont(font);
    platform::setDocumentModel(document, model);
    try {
        platform::writePdf(document, QString::fromLocal8Bit(argv[2]),
                           QFileInfo(QString::fromLocal8Bit(argv[1])).fileName());
    } catch (const platform::FileError& e) {
        std::cerr << "dedid-pdf: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
