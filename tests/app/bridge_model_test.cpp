// The document bridge: the model into a QTextDocument and back.

#include "bridge_support.h"

#include "core/files/files.h"
#include "core/rtf/load.h"
#include "platform/DocumentBridge.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace bridge_support;
using dedid::platform::documentModel;
using dedid::platform::insertDocument;
using dedid::platform::setDocumentModel;

struct RoundTripCase {
    const char* name;
    rtf::Document document;
};

// A paragraph that ends a section, the next one's words being `words`.
auto section(const char* words) {
    return [words](rtf::Paragraph& p) { p.sectionAfter = rtf::PageSetup{words}; };
}

// Runs in more formats than a document has in a handful, each format met again after many
// others, in paragraphs of two runs that differ in size.
rtf::Document manyFormats() {
    std::vector<rtf::Paragraph> paragraphs;
    for (int i = 0; i < 60; ++i) {
        std::vector<rtf::Inline> runs;
        for (const int size : {i % 40, 40 + (i * 7 + 3) % 40})
            runs.emplace_back(run("size " + std::to_string(size),
                                  fmt([size](auto& f) { f.sizeHalfPoints = 20 + size; })));
        paragraphs.push_back(para(std::move(runs)));
    }
    return doc(std::move(paragraphs));
}

std::vector<RoundTripCase> roundTripCases() {
    rtf::Picture png = picture(rtf::PictureKind::Png, 4, 3);
    png.widthTwips = 1200;
    png.heightTwips = 907; // not a whole number of pixels
    rtf::Picture jpeg = picture(rtf::PictureKind::Jpeg, 2, 2);
    const rtf::CharFormat big = fmt([](auto& f) {
        f.face = "IPAGothic";
        f.sizeHalfPoints = 40;
    });

    std::vector<rtf::TabStop> tabs = {{720, rtf::TabKind::Left},
                                      {1441, rtf::TabKind::Center},
                                      {2880, rtf::TabKind::Right},
                                      {4000, rtf::TabKind::Decimal}};
    return {
        {"face", doc({para({run("ゴシック", fmt([](auto& f) { f.face = "ＭＳ Ｐゴシック"; })),
                            run("Latin", fmt([](auto& f) { f.face = "Times New Roman"; }))})})},
        {"sizes", doc({para({run("ten and a half", fmt([](auto& f) { f.sizeHalfPoints = 21; })),
                             run("large", fmt([](auto& f) { f.sizeHalfPoints = 3276; }))})})},
        {"styles", doc({para({run("b", fmt([](auto& f) { f.bold = true; })),
                              run("i", fmt([](auto& f) { f.italic = true; })),
                              run("u", fmt([](auto& f) { f.underline = true; })),
                              run("s", fmt([](auto& f) { f.strikeOut = true; })),
                              run("all", fmt([](auto& f) {
                                      f.bold = f.italic = f.underline = f.strikeOut = true;
                                  }))})})},
        {"colours", doc({para({run("red", fmt([](auto& f) {
                                       f.color = rtf::Rgb{255, 0, 0};
                                   })),
                               run("marked", fmt([](auto& f) {
                                       f.background = rtf::Rgb{255, 255, 0};
                                   })),
                               run("black on grey", fmt([](auto& f) {
                                       f.color = rtf::Rgb{0, 0, 0};
                                       f.background = rtf::Rgb{1, 2, 3};
                                   }))})})},
        {"vertical",
         doc({para(
             {run("x"),
              run("2", fmt([](auto& f) { f.vertical = rtf::VerticalAlignment::Superscript; })),
              run("i", fmt([](auto& f) { f.vertical = rtf::VerticalAlignment::Subscript; }))})})},
        {"alignment",
         doc({para({run("left")}),
              para({run("centre")}, [](auto& p) { p.alignment = rtf::Alignment::Center; }),
              para({run("right")}, [](auto& p) { p.alignment = rtf::Alignment::Right; }),
              para({run("justified")}, [](auto& p) { p.alignment = rtf::Alignment::Justify; })})},
        {"indents and spacing",
         doc({para({run("hanging")},
                   [](auto& p) {
                       p.leftIndent = 720;
                       p.rightIndent = 7;
                       p.firstLineIndent = -360;
                       p.spaceBefore = 113;
                       p.spaceAfter = 240;
                   }),
              para({run("first line in")}, [](auto& p) { p.firstLineIndent = 567; })})},
        {"tab stops", doc({para({run("a\tb\tc\td")}, [&](auto& p) { p.tabStops = tabs; })})},
        {"links", doc({para({run("see "),
                             run("the site", fmt([](auto& f) { f.link = "http://a.example/"; })),
                             run(" and "), run("bold", fmt([](auto& f) {
                                                   f.link = "#mark";
                                                   f.bold = true;
                                               }))})})},
        {"line heights and page breaks",
         doc({para({run("one and a half")},
                   [](auto& p) {
                       p.lineHeight = rtf::LineHeight{rtf::LineHeightRule::Multiple, 360};
                   }),
              para({run("1.15")},
                   [](auto& p) {
                       p.lineHeight = rtf::LineHeight{rtf::LineHeightRule::Multiple, 276};
                   }),
              para({run("at least")},
                   [](auto& p) {
                       p.lineHeight = rtf::LineHeight{rtf::LineHeightRule::AtLeast, 300};
                   }),
              para({run("exactly")},
                   [](auto& p) {
                       p.lineHeight = rtf::LineHeight{rtf::LineHeightRule::Exactly, 405};
                       p.pageBreakBefore = true;
                   }),
              para({run("new page")}, [](auto& p) { p.pageBreakBefore = true; })})},
        {"special characters",
         doc({para({run("line\u2028break\ttab\u00A0nbsp\u2011hyphen\u00ADsoft")})})},
        {"pictures", doc({para({run("before "), png, run(" after")}), para({jpeg, png})})},
        {"paragraphs",
         doc({para({}), para({run("after an empty one", fmt([](auto& f) { f.bold = true; }))}),
              para({}), para({run("日本語の段落")})})},
        // An empty paragraph's mark has a format of its own, alike in format to the line before
        // it or not.
        {"empty paragraphs in their marks' format",
         doc({para({run("big", big)}), para({}, [&](auto& p) { p.markFormat = big; }),
              para({}, [&](auto& p) { p.markFormat = big; }), para({run("small")}),
              para({}, [&](auto& p) { p.markFormat = big; })})},
        // Lines alike in format go to Qt together; each keeps its own paragraph.
        {"runs of alike paragraphs",
         doc({para({run("one")}), para({}), para({run("two")}), para({run("three")}),
              para({run("bold", fmt([](auto& f) { f.bold = true; }))}),
              para({run("bolder", fmt([](auto& f) { f.bold = true; }))}), para({}),
              para({run("centred")}, [](auto& p) { p.alignment = rtf::Alignment::Center; }),
              para({run("centred too")}, [](auto& p) { p.alignment = rtf::Alignment::Center; }),
              para({run("tabbed\tline")}, [&](auto& p) { p.tabStops = tabs; }),
              para({run("tabbed\tagain")}, [&](auto& p) { p.tabStops = tabs; })})},
        {"many formats", manyFormats()},
        // Breaks alike in their words stay breaks of their own.
        {"sections", doc({para({run("one")}, section("\\sectd\\sbknone")), para({}, section("")),
                          para({}, section("")), para({run("two")}),
                          para({run("three")}, section("\\sectd")), para({run("four")})})},
    };
}

TEST(BridgeModel, RoundTripKeepsEveryFormat) {
    for (const RoundTripCase& c : roundTripCases()) {
        QTextDocument qt;
        setDocumentModel(qt, c.document);
        expectSameDocument(documentModel(qt), c.document, c.name);
    }
}

// A model taken in pieces, the window running between them, is the model taken at once; where
// the document changes at a pause it is the changed document's whole, never a mix of the two.
TEST(BridgeModel, ModelTakenInPiecesIsTheDocumentAsItStands) {
    const rtf::Document other = doc({para({run("other")}), para({run("content")})});
    const struct {
        const char* name;
        std::function<void(QTextDocument&)> change; // at the first pause; none: no change
    } changes[] = {
        {"unchanged", {}},
        {"typed at the start", [](QTextDocument& qt) { QTextCursor(&qt).insertText("typed "); }},
        {"replaced", [&](QTextDocument& qt) { setDocumentModel(qt, other); }},
    };
    for (const RoundTripCase& c : roundTripCases()) {
        for (const auto& change : changes) {
            const std::string name = std::string(c.name) + ", " + change.name;
            QTextDocument qt;
            setDocumentModel(qt, c.document);
            int pauses = 0;
            const rtf::Document taken = documentModel(qt, [&] {
                if (++pauses > 1 || !change.change)
                    return true;
                change.change(qt);
                return false;
            });
            EXPECT_GT(pauses, 0) << name;
            expectSameDocument(taken, documentModel(qt), name);
            if (!change.change)
                expectSameDocument(taken, c.document, name);
        }
    }
}

// A paragraph mark carries the format of its paragraph's text, which Qt gives an empty paragraph
// and text typed at a paragraph's start; also when lines alike in format go to Qt together.
TEST(BridgeModel, EveryParagraphMarkTakesItsTextsFormat) {
    const rtf::CharFormat bold = fmt([](auto& f) { f.bold = true; });
    QTextDocument qt;
    setDocumentModel(
        qt, doc({para({}), para({}), para({run("a", bold)}), para({run("b", bold)}), para({}),
                 para({run("c")}), para({}, [&](auto& p) { p.markFormat = bold; })}));
    const bool expected[] = {false, false, true, true, false, false, true};
    QTextBlock block = qt.firstBlock();
    for (bool markBold : expected) {
        SCOPED_TRACE(block.blockNumber());
        ASSERT_TRUE(block.isValid());
        EXPECT_EQ(block.charFormat().fontWeight() >= QFont::Bold, markBold);
        block = block.next();
    }
    EXPECT_FALSE(block.isValid());
}

TEST(BridgeModel, UnformattedTextGetsNoPropertyInQt) {
    QTextDocument qt;
    setDocumentModel(qt, doc({para({run("plain")})}));
    const QTextBlock block = qt.firstBlock();
    EXPECT_TRUE(block.begin().fragment().charFormat().properties().isEmpty());
    EXPECT_TRUE(block.charFormat().properties().isEmpty());
    EXPECT_TRUE(block.blockFormat().properties().isEmpty());
}

TEST(BridgeModel, TextWithoutQtPropertiesComesOutUnset) {
    QTextDocument qt;
    QTextCursor c(&qt);
    c.insertText(QStringLiteral("typed"));
    c.insertBlock();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("bold"), bold);
    expectSameDocument(
        documentModel(qt),
        doc({para({run("typed")}), para({run("bold", fmt([](auto& f) { f.bold = true; }))})}),
        "typed");
}

TEST(BridgeModel, EmptyDocumentsComeOutAsOneEmptyParagraph) {
    QTextDocument fresh;
    expectSameDocument(documentModel(fresh), doc({para({})}), "fresh");
    QTextDocument loaded;
    setDocumentModel(loaded, rtf::Document{});
    expectSameDocument(documentModel(loaded), doc({para({})}), "no paragraphs");
}

TEST(BridgeModel, LoadReplacesContentWithoutUndoHistory) {
    QTextDocument qt;
    QTextCursor(&qt).insertText(QStringLiteral("old text"));
    ASSERT_TRUE(qt.isUndoAvailable());
    setDocumentModel(qt, doc({para({run("new")})}));
    EXPECT_EQ(qt.toPlainText(), QStringLiteral("new"));
    EXPECT_FALSE(qt.isUndoAvailable());
    EXPECT_TRUE(qt.isUndoRedoEnabled());
}

// A text file's text goes to Qt as itself, not through a model of its lines: the document must
// be the very one the model makes, formats of every block and character included.
TEST(BridgeModel, TextGoesInAsTheModelOfItsLinesWould) {
    const char* const texts[] = {
        "", "one line", "\n", "a\n\nb\n", "\n\nlead", "末尾\n改行\n", "tab\tand\u2028sep"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        QTextDocument fromModel;
        setDocumentModel(fromModel, rtf::fromPlainText(text));
        QTextDocument fromText;
        QTextCursor(&fromText).insertText(QStringLiteral("old text"));
        dedid::platform::setDocumentText(fromText, dedid::platform::documentText(text));
        EXPECT_EQ(fromText.toRawText(), fromModel.toRawText());
        EXPECT_FALSE(fromText.isUndoAvailable());
        EXPECT_EQ(fromText.rootFrame()->frameFormat(), fromModel.rootFrame()->frameFormat());
        ASSERT_EQ(fromText.blockCount(), fromModel.blockCount());
        for (QTextBlock a = fromText.begin(), b = fromModel.begin(); a.isValid();
             a = a.next(), b = b.next()) {
            EXPECT_EQ(a.blockFormat(), b.blockFormat()) << a.blockNumber();
            EXPECT_EQ(a.charFormat(), b.charFormat()) << a.blockNumber();
            for (int i = 0; i < a.length() - 1; ++i) {
                QTextCursor at(&fromText), from(&fromModel);
                at.setPosition(a.position() + i + 1);
                from.setPosition(b.position() + i + 1);
                EXPECT_EQ(at.charFormat(), from.charFormat()) << a.blockNumber() << ":" << i;
            }
        }
    }
}

TEST(BridgeModel, HtmlFormatsComeOutAsTheModelsOwn) {
    QTextDocument qt;
    qt.setHtml(QStringLiteral(
        "<p align=center><b>b</b><i>i</i><u>u</u><s>s</s>"
        "<span style='font-family:Courier; font-size:12pt; color:#102030'>c</span>"
        "<span style='background-color:#ffff00'>h</span><sup>2</sup><sub>n</sub></p>"));
    const rtf::Document model = documentModel(qt);
    ASSERT_EQ(model.blocks.size(), 1u);
    EXPECT_EQ(std::get<rtf::Paragraph>(model.blocks[0]).alignment, rtf::Alignment::Center);
    std::vector<rtf::CharFormat> formats;
    for (const rtf::Inline& item : std::get<rtf::Paragraph>(model.blocks[0]).content)
        formats.push_back(std::get<rtf::Run>(item).format);
    ASSERT_EQ(formats.size(), 8u);
    EXPECT_TRUE(formats[0].bold);
    EXPECT_TRUE(formats[1].italic);
    EXPECT_TRUE(formats[2].underline);
    EXPECT_TRUE(formats[3].strikeOut);
    EXPECT_EQ(formats[4].face, "Courier");
    EXPECT_EQ(formats[4].sizeHalfPoints, 24);
    EXPECT_EQ(formats[4].color, (rtf::Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(formats[5].background, (rtf::Rgb{0xff, 0xff, 0}));
    EXPECT_EQ(formats[6].vertical, rtf::VerticalAlignment::Superscript);
    EXPECT_EQ(formats[7].vertical, rtf::VerticalAlignment::Subscript);
}

// Two paragraphs "ab" and "cd": positions 0 a, 1 b, 2 break, 3 c, 4 d.
TEST(BridgeModel, RangesCutAtTheirEnds) {
    const rtf::CharFormat bold = fmt([](auto& f) { f.bold = true; });
    const rtf::Document source =
        doc({para({run("a"), run("b", bold)}),
             para({run("cd")}, [](auto& p) { p.alignment = rtf::Alignment::Right; })});
    const auto right = [](rtf::Paragraph& p) { p.alignment = rtf::Alignment::Right; };
    const struct {
        int from, to;
        rtf::Document expected;
    } cases[] = {
        {1, 2, doc({para({run("b", bold)})})},
        {1, 3, doc({para({run("b", bold)}), para({}, right)})},
        {1, 4, doc({para({run("b", bold)}), para({run("c")}, right)})},
        {0, 5, source},
        {4, 4, doc({para({}, right)})},
    };
    QTextDocument qt;
    setDocumentModel(qt, source);
    for (const auto& c : cases) {
        expectSameDocument(documentModel(qt, c.from, c.to), c.expected,
                           std::to_string(c.from) + ".." + std::to_string(c.to));
    }
}

TEST(BridgeModel, InsertJoinsTheCursorsBlockAndUndoesInOneStep) {
    QTextDocument qt;
    setDocumentModel(qt, doc({para({run("[]")}, [](auto& p) { p.leftIndent = 300; })}));
    QTextCursor c(&qt);
    c.setPosition(1);
    insertDocument(c,
                   doc({para({run("x", fmt([](auto& f) { f.italic = true; }))},
                             [](auto& p) { p.alignment = rtf::Alignment::Center; }),
                        para({run("y")}, [](auto& p) { p.alignment = rtf::Alignment::Right; })}));
    expectSameDocument(
        documentModel(qt),
        doc({para({run("["), run("x", fmt([](auto& f) { f.italic = true; }))},
                  [](auto& p) { p.leftIndent = 300; }),
             para({run("y]")}, [](auto& p) { p.alignment = rtf::Alignment::Right; })}),
        "inserted");
    EXPECT_EQ(c.position(), 4);
    qt.undo();
    EXPECT_EQ(qt.toPlainText(), QStringLiteral("[]"));
}

// The cursor's block keeps its own format, and the inserted paragraphs after it keep theirs,
// however alike they are.
TEST(BridgeModel, InsertedParagraphsAfterTheFirstKeepTheirOwnFormat) {
    QTextDocument qt;
    setDocumentModel(qt, doc({para({run("[]")}, [](auto& p) { p.leftIndent = 300; })}));
    QTextCursor c(&qt);
    c.setPosition(1);
    const auto centre = [](auto& p) { p.alignment = rtf::Alignment::Center; };
    insertDocument(
        c, doc({para({run("x")}, centre), para({run("y")}, centre), para({run("z")}, centre)}));
    expectSameDocument(documentModel(qt),
                       doc({para({run("[x")}, [](auto& p) { p.leftIndent = 300; }),
                            para({run("y")}, centre), para({run("z]")}, centre)}),
                       "inserted");
}

// A section ends with a paragraph's mark: a paragraph split at Enter, or split by paragraphs put
// into it, ends it with its last part, and undo puts the break back where it was.
TEST(BridgeModel, ASectionEndsWithTheMarkOfItsLastParagraph) {
    const rtf::Document model =
        doc({para({run("first")}, section("\\sectd\\cols2")), para({run("second")})});
    const auto first = [](auto& p) { p.sectionAfter = rtf::PageSetup{"\\sectd\\cols2"}; };
    const struct {
        const char* name;
        int at;
        rtf::Document inserted; // inserted at `at`; without, a paragraph break
        rtf::Document expected;
    } cases[] = {
        {"enter at the end",
         5,
         {},
         doc({para({run("first")}), para({}, first), para({run("second")})})},
        {"enter inside",
         2,
         {},
         doc({para({run("fi")}), para({run("rst")}, first), para({run("second")})})},
        {"enter at the start",
         0,
         {},
         doc({para({}), para({run("first")}, first), para({run("second")})})},
        {"paragraphs put in", 2, doc({para({run("x")}), para({run("y")}, section("\\sectd"))}),
         doc({para({run("fix")}), para({run("yrst")}, first), para({run("second")})})},
    };
    for (const auto& c : cases) {
        QTextDocument qt;
        setDocumentModel(qt, model);
        qt.setUndoRedoEnabled(true);
        QTextCursor cursor(&qt);
        cursor.setPosition(c.at);
        if (c.inserted.blocks.empty())
            cursor.insertBlock();
        else
            insertDocument(cursor, c.inserted);
        expectSameDocument(documentModel(qt), c.expected, c.name);
        qt.undo();
        expectSameDocument(documentModel(qt), model, std::string(c.name) + ", undone");
    }
}

TEST(BridgeModel, InsertReplacesTheSelection) {
    QTextDocument qt;
    setDocumentModel(qt, doc({para({run("keep DROP keep")})}));
    QTextCursor c(&qt);
    c.setPosition(5);
    c.setPosition(9, QTextCursor::KeepAnchor);
    insertDocument(c, doc({para({run("new")})}));
    EXPECT_EQ(qt.toPlainText(), QStringLiteral("keep new keep"));
}

// A kept group is one character of the text: it comes back as it went in, deleting it deletes
// the group and undo brings it back. The document's own parts that are not text ride along on
// the document, a tracked change's words on its text, and a new document has none.
TEST(BridgeModel, KeptGroupsAndTheDocumentsOwnPartsComeBack) {
    rtf::Document model = doc({para(
        {run("a"), rtf::KeptGroup{rtf::KeptKind::Note, "{\\footnote \\pard x\\par}", "", 0, 0},
         run("hidden", fmt([](auto& f) { f.hidden = true; })),
         rtf::KeptGroup{rtf::KeptKind::Field, "{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}", "3", 0,
                        0},
         rtf::KeptGroup{rtf::KeptKind::Picture, "{\\pict\\wmetafile8 01}", "", 1440, 720}, run("d"),
         run("inserted", fmt([](auto& f) { f.revision = "\\revised\\revauth1"; })),
         run("latin", fmt([](auto& f) { f.eastAsianFace = "ＭＳ 明朝"; })),
         run("日本", fmt([](auto& f) { f.latinFace = "Arial"; }))})});
    model.pageSetup = rtf::PageSetup{"\\paperw16838\\paperh11906\\landscape"};
    model.headerGroups = "{\\info{\\title T}}";
    model.fonts = {{0, "Arial", 0, 0, rtf::FontFamily::Swiss, 2, "020b0604020202020204", "A b"},
                   {3, "ＭＳ 明朝", -1, 932, rtf::FontFamily::Nil, -1, "", ""}};
    model.defaultFont = 3;
    model.colors = {std::nullopt, rtf::Rgb{1, 2, 3}};
    QTextDocument qt;
    setDocumentModel(qt, model);
    const auto same = [&](const rtf::Document& expected, const char* what) {
        const rtf::Document back = documentModel(qt);
        expectSameDocument(back, expected, what);
        EXPECT_EQ(back.pageSetup, expected.pageSetup) << what;
        EXPECT_EQ(back.headerGroups, expected.headerGroups) << what;
        EXPECT_EQ(back.fonts, expected.fonts) << what;
        EXPECT_EQ(back.defaultFont, expected.defaultFont) << what;
        EXPECT_EQ(back.colors, expected.colors) << what;
    };
    same(model, "loaded");
    // The picture's placeholder takes its size.
    QTextCursor at(&qt);
    at.setPosition(10);
    EXPECT_EQ(at.charFormat().toImageFormat().width(), 96);
    EXPECT_EQ(at.charFormat().toImageFormat().height(), 48);

    qt.setUndoRedoEnabled(true);
    QTextCursor marker(&qt);
    marker.setPosition(1);
    marker.deleteChar();
    rtf::Document deleted = model;
    std::get<rtf::Paragraph>(deleted.blocks[0])
        .content.erase(std::get<rtf::Paragraph>(deleted.blocks[0]).content.begin() + 1);
    same(deleted, "deleted");
    qt.undo();
    same(model, "undone");

    setDocumentModel(qt, doc({para({run("plain")})}));
    EXPECT_EQ(documentModel(qt).pageSetup, std::nullopt);
    EXPECT_TRUE(documentModel(qt).fonts.empty());
    EXPECT_EQ(documentModel(qt).defaultFont, std::nullopt);
    EXPECT_EQ(documentModel(QTextDocument()).pageSetup, std::nullopt);
}

// Every document of the corpus passes through Qt unchanged.
// The size at which each picture of the document is drawn from, in order.
std::vector<QSize> drawnPictureSizes(const QTextDocument& document) {
    std::vector<QSize> sizes;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QVariant image =
                document.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
            sizes.push_back(image.value<QImage>().size());
        }
    }
    return sizes;
}

// Two pictures of 6000 x 6000 pixels take 288 MB decoded, more than one document may spend on
// pictures: the second shows as a placeholder, and both keep their bytes.
TEST(BridgeModel, PicturesBeyondTheMemoryBudgetShowAsPlaceholdersAndKeepTheirBytes) {
    const rtf::Picture large = picture(rtf::PictureKind::Png, 6000, 6000);
    const rtf::Document model = doc({para({large, large, run("end")})});
    const QSize full(6000, 6000);
    QTextDocument document;
    setDocumentModel(document, model);
    EXPECT_EQ(drawnPictureSizes(document), (std::vector<QSize>{full, QSize(1, 1)}));
    expectSameDocument(documentModel(document), model, "saved");

    // The placeholder takes the picture's size in the layout.
    QTextCursor second(&document);
    second.setPosition(2);
    EXPECT_EQ(second.charFormat().toImageFormat().width(), 6000);
    EXPECT_EQ(second.charFormat().toImageFormat().height(), 6000);

    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    insertDocument(end, doc({para({large})}));
    EXPECT_EQ(drawnPictureSizes(document), (std::vector<QSize>{full, QSize(1, 1), QSize(1, 1)}));

    // A document loaded in its place starts with the whole budget again.
    setDocumentModel(document, model);
    EXPECT_EQ(drawnPictureSizes(document), (std::vector<QSize>{full, QSize(1, 1)}));
}

// Where the first line of each block starts, in document pixels, once laid out.
std::vector<qreal> firstLineStarts(QTextDocument& qt) {
    qt.setTextWidth(600);
    qt.size(); // lays the whole document out
    std::vector<qreal> starts;
    for (QTextBlock b = qt.begin(); b.isValid(); b = b.next())
        starts.push_back(b.layout()->position().x() + b.layout()->lineAt(0).x());
    return starts;
}

// A first line that starts left of its paragraph's text (a heading with a hanging indent and no
// left indent, as word processors write them) is shown whole, in the document's left margin,
// and the paragraph keeps its own indents; a document without one has no such margin.
TEST(BridgeModel, FirstLinesLeftOfTheTextAreShownWhole) {
    const auto hanging = [](int left, int first) {
        return para({run("Lorem ipsum")}, [=](auto& p) {
            p.leftIndent = left;
            p.firstLineIndent = first;
        });
    };
    const rtf::Document document =
        doc({hanging(0, -720), hanging(360, -1080), hanging(-300, 0), para({run("body")})});
    QTextDocument qt;
    setDocumentModel(qt, document);
    for (qreal start : firstLineStarts(qt))
        EXPECT_GE(start, 0);
    EXPECT_EQ(firstLineStarts(qt).back() - qt.documentMargin(), 720.0 / 15); // the widest
    expectSameDocument(documentModel(qt), document, "kept");

    setDocumentModel(qt, doc({para({run("plain")})}));
    EXPECT_EQ(firstLineStarts(qt).front(), qt.documentMargin());

    QTextCursor end(&qt);
    end.movePosition(QTextCursor::End);
    insertDocument(end, doc({para({}), hanging(0, -1440)}));
    for (qreal start : firstLineStarts(qt))
        EXPECT_GE(start, 0);
    end.movePosition(QTextCursor::End);
    insertDocument(end, doc({para({}), hanging(0, -360)}));
    EXPECT_EQ(firstLineStarts(qt).front() - qt.documentMargin(), 1440.0 / 15) << "kept wide";
}

TEST(BridgeModel, CorpusDocumentsRoundTrip) {
    const QString corpus = QStringLiteral(DEDID_CORPUS_DIR);
    ASSERT_TRUE(QFileInfo(corpus).isDir())
        << "no RTF corpus at " << DEDID_CORPUS_DIR << "; set DEDID_CORPUS_DIR to where it is";
    QDirIterator files(corpus, {QStringLiteral("*.rtf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        const rtf::Document model =
            rtf::loadDocument(dedid::files::readFile(path.toStdString(), dedid::files::kDocumentCap,
                                                     dedid::files::Links::AsKernelWould)
                                  .bytes)
                .document;
        QTextDocument qt;
        setDocumentModel(qt, model);
        const rtf::Document expected = model.blocks.empty() ? doc({para({})}) : model;
        expectSameDocument(documentModel(qt), expected, path.toStdString());
        ++count;
    }
    EXPECT_GT(count, 0);
}

} // namespace
