// Lists between the model and Qt: items as blocks of QTextLists that Qt numbers, labels that Qt
// cannot draw as text in front of the item, and the lists kept whole through the clipboard.

#include "bridge_support.h"

#include "platform/DocumentBridge.h"
#include "platform/RichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace bridge_support;
using dedid::platform::documentModel;
using dedid::platform::insertDocument;
using dedid::platform::RichEdit;
using dedid::platform::setDocumentModel;

rtf::ListLevel level(rtf::NumberStyle style, std::string prefix, std::string suffix, int left = 0) {
    rtf::ListLevel l;
    l.style = style;
    l.prefix = std::move(prefix);
    l.suffix = std::move(suffix);
    l.leftIndent = left;
    l.firstLineIndent = -360;
    return l;
}

rtf::ListLevel bullet(std::string character) {
    rtf::ListLevel l;
    l.bullet = std::move(character);
    l.leftIndent = 720;
    l.firstLineIndent = -360;
    return l;
}

rtf::Paragraph item(std::string text, int list, int level, std::string label = {}) {
    return para({run(std::move(text))}, [&](rtf::Paragraph& p) {
        p.listItem = rtf::ListItem{list, level, label};
        p.leftIndent = 720 * (level + 1);
        p.firstLineIndent = -360;
    });
}

// Every way a list shows: Qt's bullets and numbers, a numbering that starts again under each
// item of the level above, and labels that Qt cannot draw. The disc is a decimal level whose
// text is a bullet, as some writers make them.
rtf::Document lists() {
    rtf::ListLevel disc = bullet("•");
    disc.declaredStyle = 0;
    rtf::ListLevel from3 = level(rtf::NumberStyle::UpperLetter, "(", ")");
    from3.start = 3;
    rtf::ListLevel kanji = level(rtf::NumberStyle::Other, "", "、");
    kanji.declaredStyle = 10;
    const std::string parent(1, rtf::kFirstLevelNumber);
    rtf::Document d = doc({item("disc", 0, 0), item("circle", 0, 1), item("dash", 0, 2),
                           item("one", 1, 0), item("one a", 1, 1), item("one b", 1, 1),
                           item("two", 1, 0), item("two a", 1, 1), item("two a i", 1, 2),
                           item("C", 1, 3), item("kanji", 2, 0, "一、"), para({run("after")})});
    d.lists = {
        {{disc, bullet("◦"), bullet("–")}},
        {{level(rtf::NumberStyle::Decimal, "", "."), level(rtf::NumberStyle::LowerLetter, "", ")"),
          level(rtf::NumberStyle::LowerRoman, parent + "-", ""), from3}},
        {{kanji}},
        {}};
    return d;
}

std::vector<QTextBlock> blocks(const QTextDocument& qt) {
    std::vector<QTextBlock> out;
    for (QTextBlock b = qt.begin(); b.isValid(); b = b.next())
        out.push_back(b);
    return out;
}

TEST(BridgeLists, ItemsShowAsQtListsAndComeBack) {
    const rtf::Document model = lists();
    QTextDocument qt;
    setDocumentModel(qt, model);
    const std::vector<QTextBlock> b = blocks(qt);
    ASSERT_EQ(b.size(), 12u);
    const struct {
        int block;
        QTextListFormat::Style style; // ListStyleUndefined: no QTextList
        const char* shown;            // Qt's label, or the block's text
    } cases[] = {
        {0, QTextListFormat::ListDisc, "disc"},
        {1, QTextListFormat::ListCircle, "circle"},
        {2, QTextListFormat::ListStyleUndefined, "–\tdash"},
        {3, QTextListFormat::ListDecimal, "1."},
        {4, QTextListFormat::ListLowerAlpha, "a)"},
        {5, QTextListFormat::ListLowerAlpha, "b)"},
        {6, QTextListFormat::ListDecimal, "2."},
        {7, QTextListFormat::ListLowerAlpha, "a)"},
        {8, QTextListFormat::ListStyleUndefined, "2-i\ttwo a i"},
        {9, QTextListFormat::ListStyleUndefined, "(C)\tC"},
        {10, QTextListFormat::ListStyleUndefined, "一、\tkanji"},
        {11, QTextListFormat::ListStyleUndefined, "after"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        const QTextBlock& block = b[static_cast<std::size_t>(c.block)];
        QTextList* list = block.textList();
        if (c.style == QTextListFormat::ListStyleUndefined) {
            EXPECT_FALSE(list);
            EXPECT_EQ(block.text().toStdString(), c.shown);
            // The tab after a label takes the text to the hanging indent, as in a word processor.
            if (c.block != 11) {
                ASSERT_FALSE(block.blockFormat().tabPositions().isEmpty());
                EXPECT_EQ(block.blockFormat().tabPositions().front().position, 360 / 15.0);
            }
            continue;
        }
        ASSERT_TRUE(list);
        EXPECT_EQ(list->format().style(), c.style);
        EXPECT_EQ(list->format().indent(), 0) << "the item's own indent places it";
        if (c.style != QTextListFormat::ListDisc && c.style != QTextListFormat::ListCircle) {
            EXPECT_EQ(list->itemText(block).toStdString(), c.shown);
        }
        // The label stands in front of the text, not the text behind a hanging first line.
        EXPECT_EQ(block.blockFormat().textIndent(), 0);
    }
    EXPECT_EQ(b[4].textList(), b[5].textList());
    EXPECT_NE(b[4].textList(), b[7].textList()) << "the second item's own numbering";
    EXPECT_EQ(b[3].textList(), b[6].textList());

    const rtf::Document back = documentModel(qt);
    EXPECT_EQ(back.lists, model.lists);
    expectSameDocument(back, model, "back");
}

// A label of an item without a left indent is drawn left of the text, which the document's left
// margin makes room for.
TEST(BridgeLists, LabelsLeftOfTheTextAreShown) {
    rtf::Document model = doc({para({run("x")}, [](rtf::Paragraph& p) {
        p.listItem = rtf::ListItem{0, 0, {}};
    })});
    model.lists = {{{level(rtf::NumberStyle::Decimal, "", ".")}}};
    QTextDocument qt;
    setDocumentModel(qt, model);
    ASSERT_TRUE(qt.begin().textList());
    EXPECT_GE(qt.rootFrame()->frameFormat().leftMargin(), qt.documentMargin() + 360 / 15.0);
}

class BridgeListsClipboard : public ::testing::Test {
protected:
    void SetUp() override { QApplication::clipboard()->clear(); }
    RichEdit edit;
};

TEST_F(BridgeListsClipboard, CopiedItemsPasteAsItemsOfTheirOwnList) {
    setDocumentModel(*edit.document(), lists());
    // From "one" to the end of "one b": the numbered list's items only.
    const std::vector<QTextBlock> b = blocks(*edit.document());
    QTextCursor c(edit.document());
    c.setPosition(b[3].position());
    c.setPosition(b[5].position() + b[5].length() - 1, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    edit.copy();

    RichEdit other;
    rtf::Document own = doc({item("own", 0, 0), para({})});
    own.lists = {{{level(rtf::NumberStyle::UpperRoman, "", ".")}}};
    setDocumentModel(*other.document(), own);
    QTextCursor end(other.document());
    end.movePosition(QTextCursor::End);
    other.setTextCursor(end);
    other.paste();

    const rtf::Document pasted = documentModel(*other.document());
    ASSERT_EQ(pasted.lists.size(), 2u);
    EXPECT_EQ(pasted.lists[1], lists().lists[1]);
    std::vector<std::optional<rtf::ListItem>> items;
    rtf::forEachParagraph(pasted.blocks,
                          [&](const rtf::Paragraph& p) { items.push_back(p.listItem); });
    // The first pasted paragraph joins the empty block, which keeps its own format.
    EXPECT_EQ(items, (std::vector<std::optional<rtf::ListItem>>{
                         rtf::ListItem{0, 0, {}}, std::nullopt, rtf::ListItem{1, 1, {}},
                         rtf::ListItem{1, 1, {}}}));
    const std::vector<QTextBlock> shown = blocks(*other.document());
    ASSERT_TRUE(shown[3].textList());
    EXPECT_EQ(shown[3].textList()->itemText(shown[3]).toStdString(), "b)");
}

TEST_F(BridgeListsClipboard, PastedHtmlListsBecomeLists) {
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<ol><li>one</li><li>two</li></ol><ul><li>dot</li></ul>"));
    QApplication::clipboard()->setMimeData(data);
    edit.paste();
    const rtf::Document pasted = documentModel(*edit.document());
    ASSERT_EQ(pasted.lists.size(), 2u);
    EXPECT_EQ(pasted.lists[0].levels.at(0).style, rtf::NumberStyle::Decimal);
    EXPECT_EQ(pasted.lists[1].levels.at(0).bullet, "•");
}

} // namespace
