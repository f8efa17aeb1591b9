#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QUrl;

namespace dedid::platform {

// The program's help: its HTML pages in a browser window with a keyword search. The keywords
// are the entries of the list <ul id="keywords"> on the index page.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // `helpDirectory` holds index.html and the pages it links to.
    explicit HelpWindow(const QString& helpDirectory, QWidget* parent = nullptr);
    // Opens (or raises) the one help window of the installed help on the index page.
    static void showIndex(QWidget* owner);

    // Shows the index page and takes its keywords.
    void openIndex();
    // Shows a page of the help; a page that is missing is reported in the window, and
    // anything that is not a local file is never opened.
    void openPage(const QUrl& url);

private:
    void loadKeywords(const QString& indexHtml, const QUrl& indexUrl);
    void filterKeywords(const QString& text);
    void openFirstKeyword();

    QString helpDirectory_;
    QLineEdit* search_;
    QListWidget* keywords_;
    QTextBrowser* browser_;
};

} // namespace dedid::platform
