/*
 * Opens the version dialog twice through About1 and closes it once with Return and once with
 * Escape, checking that its texts, icon and size are the same each time and that the window's
 * title stays as it was.
 */
#include "dialogs_fixture.h"

#include "app/Ver.h"

#include <QLabel>

namespace {

using DialogVersion = DialogFixture;

TEST_F(DialogVersion, OpensTwiceInARowWithTheSameContentAndClosesOnEnterOrEsc) {
    start();
    const QString caption = window->windowTitle();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        // Registered before the trigger: the dialog is modal, so the checks and the key press have
        // to run while it is open.
        whenShown([&](QDialog& d) {
            EXPECT_NE(qobject_cast<TForm1*>(&d), nullptr);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("もんぱす PlenkEditor バージョン情報"));
            EXPECT_EQ(d.size(), QSize(274, 142));
            EXPECT_EQ(d.minimumSize(), d.maximumSize());
            EXPECT_EQ(control<QLabel>(d, "Image1").pixmap().size(), QSize(32, 32));
            EXPECT_EQ(control<QLabel>(d, "Label1").text(), QStringLiteral("もんぱす"));
            EXPECT_EQ(control<QLabel>(d, "Label2").text(), "PlenkEditor for Win95");
            EXPECT_EQ(control<QLabel>(d, "Label3").text(), "Ver.1.0");
            EXPECT_EQ(control<QPushButton>(d, "OkButton").text(), QStringLiteral("確 認"));
            QTest::keyClick(&d, key);
            EXPECT_FALSE(d.isVisible());
            // QDialog by itself rejects on Escape; here both keys must accept.
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        ui().About1->trigger();
    }
    EXPECT_EQ(dialogs.modalCount, 2);
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_TRUE(dialogs.errors.empty());
}

} // namespace
