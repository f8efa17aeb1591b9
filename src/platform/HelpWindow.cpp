#include "platform/HelpWindow.h"

#include "platform/Application.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

namespace dedid::platform {
namespace {

constexpr int kUrlRole = Qt::UserRole;

QString plainText(const QString& html) {
    return QTextDocumentFragment::fromHtml(html).toPlainText().trimmed();
}

} // namespace

HelpWindow::HelpWindow(const QString& helpDirectory, QWidget* parent)
    : QWidget(parent, Qt::Window), helpDirectory_(helpDirectory) {
    setWindowTitle(kApplicationTitle + QStringLiteral(" ヘルプ"));

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("keywordSearch"));
    search_->setPlaceholderText(QStringLiteral("キーワードを入力"));
    search_->setClearButtonEnabled(true);
    keywords_ = new QListWidget(this);
    keywords_->setObjectName(QStringLiteral("keywordList"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("page"));
    // Every link goes through openPage, which keeps it inside this window.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);

    auto* searchPane = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchPane);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(search_);
    searchLayout->addWidget(keywords_);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(searchPane);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);
    resize(800, 560);

    // Esc closes the help, as it does the program's other windows.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    connect(search_, &QLineEdit::textChanged, this, &HelpWindow::filterKeywords);
    connect(search_, &QLineEdit::returnPressed, this, &HelpWindow::openFirstKeyword);
    auto openKeyword = [this](QListWidgetItem* item) { openPage(item->data(kUrlRole).toUrl()); };
    connect(keywords_, &QListWidget::itemActivated, this, openKeyword);
    connect(keywords_, &QListWidget::itemClicked, this, openKeyword);
    connect(browser_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { openPage(browser_->source().resolved(link)); });
}

void HelpWindow::showIndex(QWidget* owner) {
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow(dataDirectory() + QStringLiteral("/help"), owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->openIndex();
    window->show();
    window->raise();
    window->activateWindow();
}

void HelpWindow::openIndex() {
    const QString path = helpDirectory_ + QStringLiteral("/index.html");
    const QUrl url = QUrl::fromLocalFile(path);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        loadKeywords(QString::fromUtf8(file.readAll()), url);
    openPage(url);
}

void HelpWindow::openPage(const QUrl& url) {
    if (!url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isFile())
        browser_->setSource(url);
    else
        browser_->setHtml(
            QStringLiteral("<p>ヘルプファイルが見つかりません: %1</p>").arg(path.toHtmlEscaped()));
}

void HelpWindow::loadKeywords(const QString& indexHtml, const QUrl& indexUrl) {
    static const QRegularExpression list(
        QString::fromLatin1(R"re(<ul\s+id="keywords"\s*>(.*?)</ul>)re"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression entry(
        QString::fromLatin1(R"re(<a\s+href="([^"]*)"\s*>(.*?)</a>)re"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    keywords_->clear();
    const QString entries = list.match(indexHtml).captured(1);
    for (auto it = entry.globalMatch(entries); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        auto* item = new QListWidgetItem(plainText(m.captured(2)), keywords_);
        item->setData(kUrlRole, indexUrl.resolved(QUrl(plainText(m.captured(1)))));
    }
    filterKeywords(search_->text());
}

void HelpWindow::filterKeywords(const QString& text) {
    const QString wanted = text.trimmed();
    for (int i = 0; i < keywords_->count(); ++i) {
        QListWidgetItem* item = keywords_->item(i);
        item->setHidden(!item->text().contains(wanted, Qt::CaseInsensitive));
    }
}

void HelpWindow::openFirstKeyword() {
    for (int i = 0; i < keywords_->count(); ++i) {
        QListWidgetItem* item = keywords_->item(i);
        if (!item->isHidden()) {
            keywords_->setCurrentItem(item);
            openPage(item->data(kUrlRole).toUrl());
            return;
        }
    }
}

} // namespace dedid::platform
