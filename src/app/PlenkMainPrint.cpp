// Printing, the print preview and PDF files, at the end of the tools menu.

#include "app/PlenkMain.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/ErrorGuard.h"
#include "platform/Printing.h"
#include "ui_PlenkMain.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>

namespace {

const QString kNoPrinter =
    QStringLiteral("印刷できるプリンターがありません。\n"
                   "プリンターを設定するか、「PDF に書き出す」で PDF ファイルにしてください。");
const QString kPrintFailed = QStringLiteral("印刷できませんでした。");

// A printer on the document's paper, named after the document in the print queue.
void setUpPrinter(QPrinter& printer, const QTextDocument& document, const QString& name) {
    printer.setPageLayout(dedid::platform::pageLayout(document));
    printer.setDocName(name);
    printer.setCreator(dedid::platform::kApplicationTitle);
}

} // namespace

void TDedidErezar::setUpPrinting() {
    QMenu* menu = tools_.menu;
    menu->addSeparator();
    const struct {
        const char* name;
        QString caption;
        QKeySequence key;
        void (TDedidErezar::*handler)();
    } items[] = {
        {"Print1", QStringLiteral("印刷(&P)..."), QKeySequence(Qt::CTRL | Qt::Key_P),
         &TDedidErezar::Print1Click},
        {"PrintPreview1",
         QStringLiteral("印刷プレビュー(&W)..."),
         {},
         &TDedidErezar::PrintPreview1Click},
        {"ExportPdf1", QStringLiteral("PDF に書き出す(&D)..."), {}, &TDedidErezar::ExportPdf1Click},
    };
    QList<QKeySequence> keys = ui->Memo1->commandShortcuts();
    for (const auto& item : items) {
        QAction* action = menu->addAction(item.caption);
        action->setObjectName(QLatin1String(item.name));
        action->setShortcut(item.key);
        connect(action, &QAction::triggered, this, [this, handler = item.handler] {
            dedid::platform::guarded([&] { (this->*handler)(); });
        });
        // As the other commands' keys, it works with the menus hidden and before the editor
        // sees it.
        addAction(action);
        if (!item.key.isEmpty())
            keys << item.key;
    }
    ui->Memo1->setCommandShortcuts(keys);
}

void TDedidErezar::Print1Click() {
    IdleTimerPause pause(*this);
    // What is printed is the whole text, also while a text file's is still going in.
    ui->Memo1->finishFill();
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, *ui->Memo1->document(), DocumentFileName());
    switch (dialogs_.print(this, printer)) {
    case dedid::platform::PrintAnswer::NoPrinter:
        dialogs_.message(this, kNoPrinter);
        return;
    case dedid::platform::PrintAnswer::Cancel:
        return;
    case dedid::platform::PrintAnswer::Print:
        break;
    }
    if (!dedid::platform::printDocument(*ui->Memo1->document(), printer))
        dialogs_.error(this, kPrintFailed);
}

void TDedidErezar::PrintPreview1Click() {
    IdleTimerPause pause(*this);
    ui->Memo1->finishFill();
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, *ui->Memo1->document(), DocumentFileName());
    const QTextDocument& document = *ui->Memo1->document();
    dialogs_.printPreview(this, printer, [this, &document](QPrinter& pages) {
        if (!dedid::platform::printDocument(document, pages))
            dialogs_.error(this, kPrintFailed);
    });
}

void TDedidErezar::ExportPdf1Click() {
    IdleTimerPause pause(*this);
    ui->Memo1->finishFill();
    // Beside the document; a new document's PDF goes to the folder the editor was started in.
    const bool saved = DocumentPath() != kUntitled;
    const QFileInfo document(DocumentPath());
    const QString directory = saved ? document.absolutePath() : QDir::currentPath();
    const QString name = (saved ? document.completeBaseName() : kUntitled) + QStringLiteral(".pdf");
    const std::optional<QString> path = dialogs_.savePdfFile(this, directory, name);
    if (!path)
        return;
    dedid::platform::writePdf(*ui->Memo1->document(), *path, DocumentFileName());
}
