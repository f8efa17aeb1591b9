#include "platform/Fonts.h"
#include "platform/QtDialogs.h"
#include "platform/RichEdit.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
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

// The dialog opens on the face the text shows, in its style and size, and OK without a change
// gives back what the text had: the face by the name the text asks for, its bold and italic also
// where the family has no such style to show.
TEST(FormattingFontDialog, OpensOnTheSelectionAndOkKeepsWhatTheUserLeft) {
    dedid::platform::installFontSubstitutions();
    dedid::platform::QtDialogs dialogs;
    const struct {
        const char* face;
        std::uint8_t style;
    } cases[] = {
        {"ＭＳ Ｐゴシック", dedid::platform::fsBold | dedid::platform::fsItalic},
        {"ＭＳ Ｐゴシック", 0},
        {"DejaVu Sans", dedid::platform::fsBold | dedid::platform::fsItalic},
        {"DejaVu Serif", dedid::platform::fsItalic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        FontChoice asked;
        asked.face = QString::fromUtf8(c.face);
        asked.size = 15;
        asked.style = c.style;
        asked.color = QColor(0, 0, 255);
        QFont opened;
        whenShown<QFontDialog>([&](QFontDialog& d) {
            opened = d.currentFont();
            d.accept();
        });
        const auto result = dialogs.chooseFont(nullptr, asked);
        ASSERT_TRUE(result);
        EXPECT_EQ(opened.family(), QFontInfo(QFont(asked.face)).family());
        EXPECT_EQ(opened.pointSize(), 15);
        EXPECT_EQ(result->face, asked.face);
        EXPECT_EQ(result->size, 15);
        EXPECT_EQ(result->style, c.style);
        EXPECT_EQ(result->color, asked.color);
    }

    // A family chosen in the dialog is named plainly, without Qt's foundry tag, in the style
    // the dialog shows.
    FontChoice asked;
    asked.face = QStringLiteral("ＭＳ Ｐゴシック");
    asked.size = 15;
    asked.style = dedid::platform::fsBold;
    whenShown<QFontDialog>([](QFontDialog& d) {
        QFont chosen(QStringLiteral("DejaVu Serif"), 20);
        chosen.setItalic(true);
        d.setCurrentFont(chosen);
        d.accept();
    });
    const auto chosen = dialogs.chooseFont(nullptr, asked);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->face, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(chosen->size, 20);
    EXPECT_EQ(chosen->style, dedid::platform::fsItalic);
}

} // namespace
