/*
 * Drives the formatting toolbar and the font dialog of the main window and checks what they do to
 * the selection in Memo1, and how the toolbar in turn follows that selection. The fixture writes a
 * text with known positions and fills the face list with names of its own; a test then acts on a
 * control and reads the result back from the editor. Tests that touch ui() or memo() call start()
 * first. Answers for the dialogs are queued in `dialogs` before the click that uses them, and the
 * same object records the requests and messages that came.
 */
#include "AppFixture.h"

#include "platform/DocumentBridge.h"
#include "platform/Fonts.h"
#include "platform/RichEdit.h"
#include "platform/UpDown.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <vector>

namespace {

namespace rtf = dedid::rtf;
using dedid::platform::fsBold;
using dedid::platform::fsItalic;
using dedid::platform::fsStrikeOut;
using dedid::platform::fsUnderline;

// The whole text of the message, compared word for word; its bounds 1 and 1638 are the ones the
// spin control is checked for below.
const QString kSizeMessage = QStringLiteral("1から1638の間のサイズにしてください.");

// Faces of the test's own, so that nothing depends on the fonts a machine has.
const QStringList kFaces{"Alpha", "Beta", "ＡＢＣＤＥＦＧＨＩＪＫＬ"};

// Types `keys` one at a time; '\b' is the backspace key.
void typeInto(QWidget* widget, const QString& keys, const std::function<void()>& afterEach) {
    // Each character is sent by itself and the callback runs after it, so a caller can record what
    // every single key did: "16" gives one reading for "1" and another for "16".
    for (QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(widget, Qt::Key_Backspace);
        else
            QTest::keyClicks(widget, QString(c));
        afterEach();
    }
}

class Formatting : public AppFixture {
protected:
    // Goes through ui() at each call, so it is for use after start().
    dedid::platform::RichEdit& memo() { return *ui().Memo1; }

    // The face list of the test's own faces, with `current` as its current item.
    void useFaces(int current) {
        // Whatever the list held before is dropped, so an index into it is an index into kFaces
        // from here on: 1 is "Beta" on any machine.
        ui().FontName->clear();
        ui().FontName->addItems(kFaces);
        ui().FontName->setCurrentIndex(current);
    }

    // "plain " then "styled" in the format given, the caret at the end.
    void writeText(std::uint8_t style, const QString& face, int size) {
        // The tests count on the positions this gives: "plain " lies at 0 to 6 and "styled" at 6
        // to 12. So select(2, 2) puts the caret in the plain part, and select(7, 9) takes two
        // letters inside the styled one.
        memo().clearText();
        QTextCursor c(memo().document());
        c.insertText(QStringLiteral("plain "));
        QTextCharFormat f;
        f.setFontWeight(style & fsBold ? QFont::Bold : QFont::Normal);
        // The masked bit converts to bool, so any nonzero value counts as set. fsStrikeOut is not
        // read here; a test that wants it sets it on the selection or in a format of its own.
        f.setFontItalic(style & fsItalic);
        f.setFontUnderline(style & fsUnderline);
        f.setFontFamilies(QStringList{face});
        f.setFontPointSize(size);
        c.insertText(QStringLiteral("styled"), f);
    }

    // `from` becomes the anchor and `to` the caret; equal values give a bare caret. The cursor is
    // the test's own, so the editor's caret moves only with setTextCursor, and the toolbar has
    // nothing to follow before that.
    void select(int from, int to) {
        QTextCursor c(memo().document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        memo().setTextCursor(c);
    }
};

// Pins the layout to the pixel. The spin control touches the size box (134 + 33 = 167), and the
// buttons are 25 wide with 2 between them, so each starts 27 after the one before: 180, 207, 234,
// 261.
TEST_F(Formatting, ToolbarControlsSitWhereTheFormPutsThem) {
    start();
    const struct {
        QWidget* control;
        QRect geometry;
        const char* hint;
    } controls[] = {
        {ui().FontName, {3, 5, 129, 20}, "フォント変更"},
        {ui().FontSize, {134, 5, 33, 20}, "ﾌｫﾝﾄｻｲｽﾞ変更"},
        {ui().UpDown1, {167, 5, 9, 20}, ""},
        {ui().BoldButton, {180, 2, 25, 25}, "太字"},
        {ui().ItalicButton, {207, 2, 25, 25}, "斜体"},
        {ui().UnderlineButton, {234, 2, 25, 25}, "下線"},
        {ui().MColorButtonClick, {261, 2, 25, 25}, "文字色"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.hint);
        // geometry() is relative to the parent, so the numbers in the table mean something only if
        // the parent is Panel1.
        EXPECT_EQ(c.control->parentWidget(), ui().Panel1);
        EXPECT_EQ(c.control->geometry(), c.geometry);
        EXPECT_EQ(c.control->toolTip(), QString::fromUtf8(c.hint));
    }
    EXPECT_EQ(ui().Panel1->height(), 28);
    for (QToolButton* b : {ui().BoldButton, ui().ItalicButton, ui().UnderlineButton}) {
        EXPECT_TRUE(b->isCheckable());
        EXPECT_FALSE(b->icon().isNull());
    }
    // Unlike the three style buttons it has no on or off state to show; a click opens a dialog.
    EXPECT_FALSE(ui().MColorButtonClick->isCheckable());
    EXPECT_EQ(ui().UpDown1->minimum(), 1);
    EXPECT_EQ(ui().UpDown1->maximum(), 1638);
}

// Refilling the list must not look like a choice by the user: no item becomes current, the text in
// the box stays, and the selection keeps its face.
TEST_F(Formatting, FillingTheFaceListSortsItAndSelectsNothing) {
    start();
    ui().FontName->clear();
    // The text and the face set here are markers. An item that became current while the list fills
    // would overwrite the first and could be applied over the second.
    ui().FontName->setEditText(QStringLiteral("FontName"));
    memo().setSelFaceName(QStringLiteral("Kept"));
    window->FillFontNames();
    const QStringList items = [&] {
        QStringList out;
        for (int i = 0; i < ui().FontName->count(); ++i)
            out << ui().FontName->itemText(i);
        return out;
    }();
    EXPECT_EQ(items, dedid::platform::sortedFontFamilies());
    // Checks the order by itself, without relying on sortedFontFamilies. Equal neighbours pass,
    // since two names may differ in case alone.
    for (qsizetype i = 1; i < items.size(); ++i)
        EXPECT_LE(QString::compare(items[i - 1], items[i], Qt::CaseInsensitive), 0);
    EXPECT_EQ(ui().FontName->currentIndex(), -1);
    EXPECT_EQ(ui().FontName->currentText(), QStringLiteral("FontName"));
    EXPECT_EQ(memo().selFaceName(), QStringLiteral("Kept"));
}

TEST_F(Formatting, FacesOfOtherSystemsShowInTheirInstalledStandIns) {
    // This test opens no window through start(), so it installs the substitutions itself before it
    // asks for a font.
    dedid::platform::installFontSubstitutions();
    const struct {
        const char* asked;
        const char* shown;
    } cases[] = {
        {"Calibri", "Carlito"},
        {"Cambria", "Caladea"},
        {"Times New Roman", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
        {"Century", "C059"},
        {"游明朝", "IPAPMincho"},
        {"MS Mincho", "IPAMincho"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"メイリオ", "IPAPGothic"},
        {"Yu Gothic", "IPAPGothic"},
        {"MS Gothic", "IPAGothic"},
    };
    const QStringList installed = QFontDatabase::families();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const QString asked = QString::fromUtf8(c.asked);
        const QString shown = QString::fromUtf8(c.shown);
        if (installed.contains(asked) || !installed.contains(shown))
            continue; // the machine has the face itself, or not the stand-in
        // QFontInfo tells which family the font was matched to, while QFont::family() would only
        // repeat the name asked for.
        EXPECT_EQ(QFontInfo(QFont(asked)).family(), shown);
    }
}

// Checks the list in both directions: what it names is plain and occurs once, and each family Qt
// knows is in it under its plain name. Two foundries' versions of one family therefore share a
// single entry.
TEST_F(Formatting, TheFaceListNamesEachFaceOnceByItsPlainName) {
    const QStringList faces = dedid::platform::sortedFontFamilies();
    // Qt tells families of the same name from different foundries apart as "C059 [UKWN]".
    const QRegularExpression foundry(QStringLiteral("\\[.*\\]"));
    for (const QString& f : faces) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_FALSE(foundry.match(f).hasMatch());
        EXPECT_EQ(faces.count(f), 1);
    }
    for (const QString& f : QFontDatabase::families()) {
        SCOPED_TRACE(f.toStdString());
        // Works on a copy, as remove() changes the string in place. The pattern takes the space
        // before the bracket too, so "C059 [UKWN]" becomes "C059" with nothing trailing.
        const QString plain = QString(f).remove(QRegularExpression(QStringLiteral(" \\[.*\\]$")));
        EXPECT_TRUE(faces.contains(plain));
    }
    // The Windows face is offered where a face that stands in for it is installed.
    if (QFontDatabase::families().contains(QStringLiteral("IPAPGothic"))) {
        EXPECT_TRUE(faces.contains(dedid::platform::kDefaultFace));
    }
}

// The size is applied at every key, not at the end. "2000" gives 2, 20 and 200, then passes the
// upper bound: the selection gets 1638, the box is rewritten to it and one message comes. "-"
// alone is no number and changes nothing, but "-5" is below the range and becomes 1. Of "12pt" the
// leading number counts. A lone "0" is neither applied nor answered, and neither is an empty box.
TEST_F(Formatting, SizeBoxTypingAppliesSizesInRangeAndAnswersTheRestWithAMessage) {
    start();
    const struct {
        const char* name;
        QString keys;           // typed over the selected text "12"
        std::vector<int> sizes; // the selection's size after each key; 77 is unchanged
        QString text;           // the box at the end
        std::size_t messages;
    } cases[] = {
        {"16", "16", {1, 16}, "16", 0},         {"2000", "2000", {2, 20, 200, 1638}, "1638", 1},
        {"-5", "-5", {77, 1}, "1", 1},          {"12pt", "12pt", {1, 12, 12, 12}, "12pt", 0},
        {"cleared", "\b", {77}, "", 0},         {"0", "0", {77}, "0", 0},
        {"abc", "abc", {77, 77, 77}, "abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui().FontSize->setText(QStringLiteral("12"));
        // Comes after setText, which can apply its 12 to the selection by itself. The 77 appears
        // in none of the typed texts, so reading it back means that the key applied nothing.
        memo().setSelSize(77);
        dialogs.messages.clear();
        // With everything selected the first key replaces the old "12" instead of adding to it,
        // and one backspace empties the box.
        ui().FontSize->selectAll();
        std::vector<int> sizes;
        typeInto(ui().FontSize, c.keys, [&] { sizes.push_back(memo().selSize()); });
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(ui().FontSize->text(), c.text);
        EXPECT_EQ(dialogs.messages, std::vector<QString>(c.messages, kSizeMessage));
    }
}

// A step starts from the number in the box and falls back on the spin control's own position only
// where the box shows none. With position 1 and "999" shown, up gives 1000, not 2; with "abc"
// shown, position 41 gives 42. The arrow buttons and the arrow keys in the box follow the same
// rule.
TEST_F(Formatting, SpinStepsFromTheNumberTheBoxShowsWithinItsBounds) {
    start();
    auto* spin = ui().UpDown1;
    const QList<QToolButton*> arrows = spin->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    // The buttons are told apart by the arrow they draw, so the order in which findChildren
    // returns them does not matter.
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];

    // The box's text is set without the spin control, as typing or the toolbar following the
    // caret sets it; the step goes on from the number shown.
    const struct {
        const char* name;
        int position; // the spin control's own, left over from earlier steps
        QString shown;
        QToolButton* arrow; // nullptr: the arrow key in the box
        int key;
        QString text;
        int size;
    } cases[] = {
        {"up from 999", 1, "999", up, 0, "1000", 1000},
        {"up from the caret's 9", 1, "9", up, 0, "10", 10},
        {"arrow key from 12pt", 1000, "12pt", nullptr, Qt::Key_Up, "13", 13},
        {"down from 10", 1, "10", down, 0, "9", 9},
        {"down key from 2", 500, "2", nullptr, Qt::Key_Down, "1", 1},
        {"no number shown: its own position", 41, "abc", up, 0, "42", 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The position goes first and the text second, so that the box holds the case's text when
        // the step comes, whatever setting the position does to it.
        spin->setPosition(c.position);
        ui().FontSize->setText(c.shown);
        if (c.arrow)
            c.arrow->click();
        else
            QTest::keyClick(ui().FontSize, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(ui().FontSize->text(), c.text);
        EXPECT_EQ(memo().selSize(), c.size);
    }

    // At a bound the step changes nothing, whatever position the spin control had.
    const struct {
        const char* name;
        QString shown;
        QToolButton* arrow;
    } bounds[] = {{"1638 up", "1638", up}, {"1 down", "1", down}};
    for (const auto& b : bounds) {
        SCOPED_TRACE(b.name);
        // A step taken from this position would show 8 or 6, so a wrong starting point cannot pass
        // for a step stopped at the bound.
        spin->setPosition(7);
        ui().FontSize->setText(b.shown);
        b.arrow->click();
        QTest::keyClick(ui().FontSize, b.arrow == up ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(ui().FontSize->text(), b.shown);
        // Setting the box's text has already given the selection this size; the click and the key
        // after it must leave it there.
        EXPECT_EQ(memo().selSize(), b.shown.toInt());
    }
    // Neither the steps nor the stops at the bounds may bring up the message that typing a size
    // out of range does.
    EXPECT_TRUE(dialogs.messages.empty());
}

// Updating a control from the selection must not set off that control's own action. The face in
// the text is deliberately not in the list, so an applied list item would show as a changed face.
TEST_F(Formatting, ToolbarFollowsTheSelectionAndWritesNothingBack) {
    start();
    useFaces(1);
    writeText(fsBold | fsItalic, QStringLiteral("Zed Face"), 23);
    // The writing above counts as a change, so the flag is cleared and the content recorded only
    // after it; what differs later comes from moving the caret.
    memo().setModified(false);
    const QString before = memo().document()->toHtml();
    const struct {
        const char* name;
        int from, to;
    } moves[] = {{"caret in the styled text", 8, 8}, {"selection from the styled text", 7, 10}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        select(2, 2); // from the plain text, so every box changes
        select(m.from, m.to);
        EXPECT_TRUE(ui().BoldButton->isChecked());
        EXPECT_TRUE(ui().ItalicButton->isChecked());
        EXPECT_FALSE(ui().UnderlineButton->isChecked());
        EXPECT_EQ(ui().FontSize->text(), QStringLiteral("23"));
        EXPECT_EQ(ui().FontName->currentText(), QStringLiteral("Zed Face"));
        // The box shows a face the list lacks while "Beta" stays the current item. If following
        // the caret applied that item, the face read next would be "Beta".
        EXPECT_EQ(ui().FontName->currentIndex(), 1);
        EXPECT_EQ(memo().selFaceName(), QStringLiteral("Zed Face"));
        EXPECT_EQ(memo().selSize(), 23);
        EXPECT_EQ(memo().document()->toHtml(), before);
    }
    EXPECT_FALSE(memo().isModified());
    EXPECT_TRUE(dialogs.messages.empty());

    select(2, 2); // back onto the plain text: the toggles come up
    EXPECT_FALSE(ui().BoldButton->isChecked());
    EXPECT_FALSE(ui().ItalicButton->isChecked());
}

// The box may show one face while another item is current, here "Beta" over "Alpha". Looking the
// text up in the list on leaving would make item 1 current and change the document though nobody
// chose anything.
TEST_F(Formatting, LeavingTheFaceBoxAppliesNothing) {
    start();
    useFaces(0);
    // The box shows the selection's face, which is another item than the current one.
    writeText(0, QStringLiteral("Beta"), 10);
    select(7, 10);
    memo().setModified(false);
    const QString before = memo().document()->toHtml();
    // The loop proves something only if the shown text and the current item differ, so the test
    // stops here if they do not.
    ASSERT_EQ(ui().FontName->currentText(), QStringLiteral("Beta"));
    for (Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::TabFocusReason}) {
        SCOPED_TRACE(reason);
        // The focus events are sent straight to the line edit, so the result does not hang on
        // whether the window system gives the test window the focus.
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(ui().FontName->lineEdit(), &in);
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(ui().FontName->lineEdit(), &out);
        EXPECT_EQ(ui().FontName->currentIndex(), 0);
        EXPECT_EQ(memo().document()->toHtml(), before);
        EXPECT_FALSE(memo().isModified());
    }

    // Choosing an item still applies it, and so does Enter on a typed name.
    ui().FontName->setCurrentIndex(1);
    EXPECT_EQ(memo().selFaceName(), QStringLiteral("Beta"));
    ui().FontName->lineEdit()->setText(QStringLiteral("Alpha"));
    // Enter does look the typed name up: the current item goes from 1 to 0 and its face is
    // applied.
    QTest::keyClick(ui().FontName->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(ui().FontName->currentIndex(), 0);
    EXPECT_EQ(memo().selFaceName(), QStringLiteral("Alpha"));
}

TEST_F(Formatting, FaceComesFromTheCurrentListItemCutTo31Bytes) {
    start();
    useFaces(1);
    ui().FontName->setCurrentIndex(2);
    // Twelve characters of three bytes: ten fit into 31 bytes, and the eleventh is not split.
    EXPECT_EQ(memo().selFaceName(), QStringLiteral("ＡＢＣＤＥＦＧＨＩＪ"));

    ui().FontName->setCurrentIndex(0);
    // Typing in the box does not apply what is typed. The face stays that of the current item,
    // "Alpha", whatever the text says.
    typeInto(ui().FontName->lineEdit(), QStringLiteral("Zz"), [] {});
    EXPECT_EQ(memo().selFaceName(), QStringLiteral("Alpha"));

    ui().FontName->setCurrentIndex(-1);
    memo().setSelFaceName(QStringLiteral("Before"));
    // "Beta" is in the list, but with index -1 no item is current, so an empty face is applied and
    // "Before" is lost.
    typeInto(ui().FontName->lineEdit(), QStringLiteral("Beta"), [] {});
    // No item, no face of the text's own: it shows in the editor's font, which the saved file
    // names for it, rather than in a family named "".
    EXPECT_EQ(memo().selFaceName(), memo().font().family());
    memo().insertPlainText(QStringLiteral("x"));
    // The inserted character's format names no family; resolve() fills what it leaves open from
    // the editor's font, as drawing does.
    const QFont shown = memo().textCursor().charFormat().font().resolve(memo().font());
    EXPECT_EQ(QFontInfo(shown).family(), QFontInfo(memo().font()).family());
    const rtf::Document model = dedid::platform::documentModel(*memo().document());
    // The last run of the last block is the "x" just inserted. The model keeps its face empty,
    // although selFaceName reports the editor's family for it.
    EXPECT_EQ(std::get<rtf::Run>(std::get<rtf::Paragraph>(model.blocks.back()).content.back())
                  .format.face,
              "");

    // A selection loses its faces and keeps its other formats.
    memo().setPlainText(QString());
    QTextCharFormat boldFace;
    boldFace.setFontWeight(QFont::Bold);
    boldFace.setFontFamilies(QStringList{QStringLiteral("Alpha")});
    QTextCursor typing(memo().document());
    typing.insertText(QStringLiteral("bold"), boldFace);
    typing.insertText(QStringLiteral("plain"), QTextCharFormat());
    memo().selectAll();
    memo().setSelFaceName(QString());
    const rtf::Document cleared = dedid::platform::documentModel(*memo().document());
    // There are still two runs because the weight sets them apart, which shows that only the face
    // was taken away.
    ASSERT_EQ(std::get<rtf::Paragraph>(cleared.blocks[0]).content.size(), 2u);
    const auto& first = std::get<rtf::Run>(std::get<rtf::Paragraph>(cleared.blocks[0]).content[0]);
    EXPECT_EQ(first.format.face, "");
    EXPECT_TRUE(first.format.bold);
}

// A face chosen from the list is applied once: one undo takes it back.
TEST_F(Formatting, AFaceChosenFromTheListIsOneStepOfUndo) {
    start();
    writeText(0, QStringLiteral("Zed Face"), 12);
    useFaces(0);
    // Counted after the text and the list are set up, so that their own steps do not enter into
    // it.
    const int steps = memo().document()->availableUndoSteps();
    // Item 0 is current at the start, and choosing it again would be no change; so 1 goes first,
    // and 0 is then a real choice.
    for (const int item : {1, 0}) {
        SCOPED_TRACE(item);
        select(7, 9);
        ui().FontName->setCurrentIndex(item);
        EXPECT_EQ(memo().selFaceName(), kFaces[item]);
        EXPECT_EQ(memo().document()->availableUndoSteps(), steps + 1);
        memo().undo();
        // Selected anew because an undo may move the caret, and the face is read from where the
        // caret is.
        select(7, 9);
        EXPECT_EQ(memo().selFaceName(), QStringLiteral("Zed Face"));
    }
}

// A toggle takes the style set the editor reports, changes one member and writes the whole set to
// the selection. With "ab" underlined and struck out and "cd" neither, a click on bold leaves all
// four letters bold, underlined and struck out. With the underline on "cd" alone, it is lost
// there.
TEST_F(Formatting, StyleToggleWritesTheWholeStyleSetOfTheSelectionBack) {
    start();
    const struct {
        const char* name;
        bool firstUnderlined, secondUnderlined;
    } cases[] = {
        {"first underlined", true, false},
        {"second underlined", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memo().clearText();
        QTextCursor cur(memo().document());
        QTextCharFormat f;
        f.setFontUnderline(c.firstUnderlined);
        f.setFontStrikeOut(true);
        cur.insertText(QStringLiteral("ab"), f);
        f.setFontUnderline(c.secondUnderlined);
        f.setFontStrikeOut(false);
        cur.insertText(QStringLiteral("cd"), f);
        select(0, 4);
        ui().BoldButton->click();
        // The editor reports the first character's styles; all of the selection takes them.
        const std::uint8_t expected = fsBold | fsStrikeOut | (c.firstUnderlined ? fsUnderline : 0);
        // A cursor's charFormat() is that of the character before it, so positions 1 to 4 read the
        // four letters and 0 is left out.
        for (int pos = 1; pos <= 4; ++pos) {
            QTextCursor at(memo().document());
            at.setPosition(pos);
            const QTextCharFormat cf = at.charFormat();
            EXPECT_GE(cf.fontWeight(), QFont::Bold) << c.name << " at " << pos;
            EXPECT_EQ(cf.fontUnderline(), c.firstUnderlined) << c.name << " at " << pos;
            EXPECT_TRUE(cf.fontStrikeOut()) << c.name << " at " << pos;
        }
        EXPECT_EQ(memo().selStyle(), expected);
    }
    const struct {
        QToolButton* button;
        std::uint8_t member;
    } toggles[] = {{.button = ui().BoldButton, .member = fsBold},
                   {.button = ui().ItalicButton, .member = fsItalic},
                   {.button = ui().UnderlineButton, .member = fsUnderline}};
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.button->objectName().toStdString());
        memo().clearText();
        memo().insertPlainText(QStringLiteral("text"));
        select(0, 4);
        t.button->click();
        // The whole set is compared, so a toggle that also switched on another style would fail;
        // the second click must bring it back to empty.
        EXPECT_EQ(memo().selStyle(), t.member);
        t.button->click();
        EXPECT_EQ(memo().selStyle(), 0);
    }
}

TEST_F(Formatting, ColourButtonOpensOnTheLastChosenColour) {
    start();
    memo().insertPlainText(QStringLiteral("text"));
    select(0, 4);
    // One answer for each click, used in order; std::nullopt stands for a cancelled dialog.
    dialogs.colorResults = {QColor(Qt::red), std::nullopt, QColor(Qt::green)};
    ui().MColorButtonClick->click();
    EXPECT_EQ(memo().selColor(), QColor(Qt::red));
    ui().MColorButtonClick->click(); // cancelled: nothing changes
    EXPECT_EQ(memo().selColor(), QColor(Qt::red));
    ui().MColorButtonClick->click();
    EXPECT_EQ(memo().selColor(), QColor(Qt::green));
    // The first request opens on black, before anything was chosen. The second and third both open
    // on red: the cancelled one in between does not replace the remembered colour.
    EXPECT_EQ(dialogs.colorRequests,
              (std::vector<QColor>{QColor(Qt::black), QColor(Qt::red), QColor(Qt::red)}));
}

TEST_F(Formatting, FontDialogLoadsAndAppliesFiveAttributesAndReturnsTheFocus) {
    start();
    // QApplication::focusWidget() reports a widget only while its window is active, and the test
    // reads it below.
    window->activateWindow();
    writeText(fsItalic, QStringLiteral("Zed Face"), 23);
    select(7, 9);
    // writeText gives no colour, strikeout or pitch, so these are set on the selection. Each
    // differs from what the dialog returns, so that a value left unapplied would show.
    memo().setSelColor(QColor(0, 0, 255));
    memo().setSelStyle(fsItalic | fsStrikeOut);
    memo().setSelPitch(dedid::platform::Pitch::Fixed);

    dedid::platform::FontChoice chosen;
    chosen.face = QStringLiteral("ＡＢＣＤＥＦＧＨＩＪＫＬ");
    chosen.size = 40;
    chosen.style = fsBold | fsUnderline;
    chosen.color = QColor(0, 128, 0);
    chosen.pitch = dedid::platform::Pitch::Variable;
    dialogs.fontResults = {chosen, std::nullopt};

    // The focus starts outside the editor; otherwise finding it on Memo1 afterwards would prove
    // nothing.
    ui().FontSize->setFocus();
    window->ChangeFontClick();
    ASSERT_EQ(dialogs.fontRequests.size(), 1u);
    const auto& asked = dialogs.fontRequests[0];
    EXPECT_EQ(asked.face, QStringLiteral("Zed Face"));
    EXPECT_EQ(asked.size, 23);
    EXPECT_EQ(asked.style, fsItalic | fsStrikeOut);
    EXPECT_EQ(asked.color, QColor(0, 0, 255));
    EXPECT_EQ(asked.pitch, dedid::platform::Pitch::Fixed);
    // The dialog's face passes through the same cut to 31 bytes as one from the list: twelve
    // characters go in and ten come out.
    EXPECT_EQ(memo().selFaceName(), QStringLiteral("ＡＢＣＤＥＦＧＨＩＪ"));
    EXPECT_EQ(memo().selSize(), 40);
    EXPECT_EQ(memo().selStyle(), fsBold | fsUnderline);
    EXPECT_EQ(memo().selColor(), QColor(0, 128, 0));
    EXPECT_EQ(memo().selPitch(), dedid::platform::Pitch::Variable);
    EXPECT_EQ(QApplication::focusWidget(), ui().Memo1);
    // The toolbar shows what the dialog applied.
    EXPECT_TRUE(ui().BoldButton->isChecked());
    EXPECT_FALSE(ui().ItalicButton->isChecked());
    EXPECT_TRUE(ui().UnderlineButton->isChecked());
    EXPECT_EQ(ui().FontSize->text(), QStringLiteral("40"));
    EXPECT_EQ(ui().FontName->currentText(), QStringLiteral("ＡＢＣＤＥＦＧＨＩＪ"));
    // One choice, one step of undo: all five go back, and come again.
    QTextCursor at(memo().document());
    // Reads the character at 7, the first of the selected ones. Undoing a format moves no text, so
    // this cursor stays valid for the checks after undo and redo.
    at.setPosition(8);
    const QTextCharFormat applied = at.charFormat();
    memo().undo();
    EXPECT_EQ(at.charFormat().fontPointSize(), 23);
    EXPECT_EQ(at.charFormat().fontFamilies().toStringList(), QStringList{"Zed Face"});
    EXPECT_TRUE(at.charFormat().fontStrikeOut());
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(at.charFormat().fontFixedPitch());
    memo().redo();
    EXPECT_EQ(at.charFormat(), applied);
    // Undo and redo may have moved the editor's selection, and the size below is read from it.
    select(7, 9);

    ui().FontSize->setFocus();
    window->ChangeFontClick(); // cancelled: nothing changes, the focus still comes back
    EXPECT_EQ(memo().selSize(), 40);
    EXPECT_EQ(QApplication::focusWidget(), ui().Memo1);
}

TEST_F(Formatting, NewShowsTheNewDocumentsFormatOnTheToolbar) {
    start();
    writeText(fsBold | fsItalic | fsUnderline, QStringLiteral("Zed Face"), 23);
    // The caret goes into the styled text so that the toolbar shows its styles; the check that
    // follows makes sure there is something for New to reset.
    select(8, 8);
    ASSERT_TRUE(ui().BoldButton->isChecked());
    // Marked unmodified, so that New finds no changes to ask about.
    memo().setModified(false);
    window->New1Click();
    EXPECT_FALSE(ui().BoldButton->isChecked());
    EXPECT_FALSE(ui().ItalicButton->isChecked());
    EXPECT_FALSE(ui().UnderlineButton->isChecked());
    EXPECT_EQ(ui().FontSize->text(), QStringLiteral("9"));
    // Compared with what the editor reports, not with a fixed name, as the two only have to agree.
    EXPECT_EQ(ui().FontName->currentText(), memo().selFaceName());
}

} // namespace
