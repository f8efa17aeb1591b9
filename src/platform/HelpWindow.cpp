#include "platform/HelpWindow.h"

#include "platform/Application.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace dedid::platform {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(kApplicationTitle + QStringLiteral(" ヘルプ"));
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    resize(640, 480);
}

void HelpWindow::showIndex(QWidget* owner) {
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    const QString index = dataDirectory() + QStringLiteral("/help/index.html");
    if (QFileInfo::exists(index))
        window->browser_->setSource(QUrl::fromLocalFile(index));
    else
        window->browser_->setHtml(
            QStringLiteral("<p>ヘルプファイルが見つかりません: %1</p>").arg(index.toHtmlEscaped()));
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace dedid::platform
