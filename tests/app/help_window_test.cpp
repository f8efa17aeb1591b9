/*
 * Tests the help window against a small set of pages written into the fixture's folder, and then
 * the installed help itself. The window takes its keywords from one list in index.html; choosing a
 * keyword, pressing Enter in the search or following a link changes the page, which the tests read
 * from the browser's source(). Signals are emitted directly in place of most clicks and keys. A
 * page has to be opened before there are keywords or a source to look at.
 */
#include "AppFixture.h"

#include "platform/Application.h"
#include "platform/HelpWindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>

namespace {

using dedid::platform::HelpWindow;

// The window is a member and is built before SetUp writes the pages, so each test first opens the
// index or a page to have them read.
class Help : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The first and last links stand outside the list with the id "keywords" and must not turn
        // up as keywords. gone.html is deliberately never written, for the test of a missing file.
        writeFile("index.html", R"(<html><body><p><a href="page.html">目次の外</a></p>
<ul id="keywords">
<li><a href="page.html#save">保存</a></li>
<li><a href="page.html#saveas">名前をつけて保存</a></li>
<li><a href="other.html#rtf">RTF &amp; テキスト</a></li>
<li><a href="gone.html">消えたページ</a></li>
</ul>
<ul><li><a href="page.html">一覧の外</a></li></ul></body></html>)");
        writeFile("page.html", R"(<html><body><p id="save">保存</p><p id="saveas">別名</p>
<a href="other.html">other</a> <a href="https://example.com/">web</a></body></html>)");
        writeFile("other.html", R"(<html><body><p id="rtf">RTF</p></body></html>)");
    }
    // Searching hides items and does not remove them, so count() still covers all of them, and
    // item(2) or item(3) keeps meaning the index's order.
    QStringList shownKeywords() {
        QStringList out;
        auto* list = help.findChild<QListWidget*>(QStringLiteral("keywordList"));
        for (int i = 0; i < list->count(); ++i)
            if (!list->item(i)->isHidden())
                out << list->item(i)->text();
        return out;
    }
    // The widgets are found by object name, so renaming one in the window means changing it here
    // as well.
    QLineEdit& search() { return *help.findChild<QLineEdit*>(QStringLiteral("keywordSearch")); }
    QTextBrowser& page() { return *help.findChild<QTextBrowser*>(QStringLiteral("page")); }
    QUrl url(const QString& file) { return QUrl::fromLocalFile(path(file)); }

    HelpWindow help{folder()};
};

TEST_F(Help, OpensOnTheIndexWithItsKeywordList) {
    help.openIndex();
    EXPECT_EQ(page().source(), url("index.html"));
    EXPECT_EQ(shownKeywords(),
              (QStringList{"保存", "名前をつけて保存", "RTF & テキスト", "消えたページ"}));
}

TEST_F(Help, EscapeClosesTheWindowFromTheSearchOrThePage) {
    for (QWidget* focus : {static_cast<QWidget*>(&search()), static_cast<QWidget*>(&page())}) {
        // Opened and shown again in each round, since the Escape of the round before has closed
        // the window.
        help.openIndex();
        help.show();
        QApplication::setActiveWindow(&help);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(help.isVisible()) << focus->objectName().toStdString();
    }
}

// A keyword matches if it holds the typed text anywhere, in either case: "rtf" finds "RTF & テキスト".
// Clearing the search brings them all back.
TEST_F(Help, SearchNarrowsTheKeywordsAndEnterOpensTheFirst) {
    help.openIndex();
    const struct {
        const char* typed;
        QStringList shown;
    } cases[] = {
        {"保存", {"保存", "名前をつけて保存"}},
        {"rtf", {"RTF & テキスト"}},
        {"", {"保存", "名前をつけて保存", "RTF & テキスト", "消えたページ"}},
        {"ない", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        search().setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownKeywords(), c.shown);
    }
    search().setText(QStringLiteral("名前"));
    // Enter opens the first keyword still shown, not the first of the list. "名前" leaves only the
    // second one, so the page has to open at saveas and not at save.
    emit search().returnPressed();
    EXPECT_EQ(page().source(), QUrl(url("page.html").toString() + QStringLiteral("#saveas")));
}

TEST_F(Help, ChosenKeywordOpensItsPlace) {
    help.openIndex();
    auto* list = help.findChild<QListWidget*>(QStringLiteral("keywordList"));
    emit list->itemActivated(list->item(2));
    EXPECT_EQ(page().source(), QUrl(url("other.html").toString() + QStringLiteral("#rtf")));
}

TEST_F(Help, LinksStayInsideTheWindow) {
    help.openPage(url("page.html"));
    // A relative link is resolved against the page on show, which is why page.html is opened
    // first.
    emit page().anchorClicked(QUrl(QStringLiteral("other.html")));
    EXPECT_EQ(page().source(), url("other.html"));
    // An address on the web leaves the page as it was, so the source is still the one from the
    // link before.
    emit page().anchorClicked(QUrl(QStringLiteral("https://example.com/")));
    EXPECT_EQ(page().source(), url("other.html"));
}

// A missing page shows its path in the browser. The same goes for a folder without an index, where
// the keyword list stays empty as well.
TEST_F(Help, MissingFileIsReportedInTheWindow) {
    help.openIndex();
    auto* list = help.findChild<QListWidget*>(QStringLiteral("keywordList"));
    emit list->itemActivated(list->item(3));
    EXPECT_TRUE(page().toPlainText().contains(path("gone.html")));

    HelpWindow empty(path("nowhere"));
    empty.openIndex();
    auto& shown = *empty.findChild<QTextBrowser*>(QStringLiteral("page"));
    EXPECT_TRUE(shown.toPlainText().contains(path("nowhere/index.html")));
    EXPECT_EQ(empty.findChild<QListWidget*>(QStringLiteral("keywordList"))->count(), 0);
}

TEST_F(Help, HelpCommandAsksForTheHelpWindow) {
    start();
    ui().help->trigger();
    EXPECT_EQ(dialogs.helpCount, 1);
}

// Every keyword of the installed help leads to a page that exists and holds its anchor.
TEST(HelpPages, EveryKeywordLeadsToAnExistingPlace) {
    HelpWindow help(dedid::platform::dataDirectory() + QStringLiteral("/help"));
    help.openIndex();
    auto* list = help.findChild<QListWidget*>(QStringLiteral("keywordList"));
    auto* page = help.findChild<QTextBrowser*>(QStringLiteral("page"));
    // With no keywords the loop would pass without having checked anything.
    ASSERT_GT(list->count(), 0);
    for (int i = 0; i < list->count(); ++i) {
        const std::string keyword = list->item(i)->text().toStdString();
        emit list->itemActivated(list->item(i));
        // This is the text the window shows for a page it could not find.
        EXPECT_FALSE(page->toPlainText().contains(QStringLiteral("見つかりません"))) << keyword;
        const QUrl shown = page->source();
        QFile file(shown.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << keyword;
        EXPECT_TRUE(shown.hasFragment()) << keyword;
        // Looks for the anchor in the raw file as id="…" with double quotes, so the help pages
        // have to write their anchors just so.
        const QString anchor = QStringLiteral("id=\"%1\"").arg(shown.fragment());
        EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(anchor)) << keyword;
    }
}

} // namespace
