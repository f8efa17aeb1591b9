#pragma once

#include <QWidget>

class QTextBrowser;

namespace dedid::platform {

// The program's help: its HTML pages in a browser window, opened on the index.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Opens (or raises) the one help window on the index page.
    static void showIndex(QWidget* owner);

private:
    QTextBrowser* browser_;
};

} // namespace dedid::platform
