#include "platform/QtDialogs.h"
#include "platform/RichEdit.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using dedid::platform::FontChoice;
using dedid::platform::fsStrikeOut;
using dedid::platform::fsUnderline;

// Runs `answer` on the modal dialog of type T once it is shown.
template <typename T> void whenShown(std::function<void(T&)> answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

FontChoice blueStruckOut() {
    FontChoice c;
    c.face = QStringLiteral("Sans");
    c.size = 15;
    c.style = fsUnderline | fsStrikeOut;
    c.color = QColor(0, 0, 255);
    return c;
}

// The colour is the one attribute Qt's font dialog lacks; the font dialog carries it too.
TEST(FormattingFontDialog, CarriesTheColourAndLetsTheUserChangeIt) {
    dedid::platform::QtDialogs dialogs;

    whenShown<QFontDialog>([](QFontDialog& d) { d.accept(); });
    auto kept = dialogs.chooseFont(nullptr, blueStruckOut());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->color, QColor(0, 0, 255));
    EXPECT_EQ(kept->style & (fsUnderline | fsStrikeOut), fsUnderline | fsStrikeOut);

    whenShown<QFontDialog>([](QFontDialog& d) {
        auto* button = d.findChild<QPushButton*>(QStringLiteral("colorButton"));
        ASSERT_NE(button, nullptr);
        whenShown<QColorDialog>([](QColorDialog& c) {
            c.setCurrentColor(QColor(Qt::red));
            c.accept();
        });
        button->click();
        d.accept();
    });
    auto changed = dialogs.chooseFont(nullptr, blueStruckOut());
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->color, QColor(Qt::red));

    whenShown<QFontDialog>([](QFontDialog& d) { d.reject(); });
    EXPECT_FALSE(dialogs.chooseFont(nullptr, blueStruckOut()));
}

} // namespace
