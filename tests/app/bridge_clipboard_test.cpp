// RichEdit's clipboard: RTF beside HTML and plain text, and RTF taken first on paste.

#include "TempFolder.h"
#include "bridge_support.h"

#include "core/rtf/reader.h"
#include "platform/DocumentBridge.h"
#include "platform/FontStyle.h"
#include "platform/RichEdit.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace bridge_support;
using dedid::platform::documentModel;
using dedid::platform::RichEdit;
using dedid::platform::setDocumentModel;

const rtf::CharFormat kBold = fmt([](auto& f) { f.bold = true; });
const rtf::CharFormat kRed = fmt([](auto& f) { f.color = rtf::Rgb{200, 0, 0}; });

// Each test gets a fresh editor and an empty clipboard. Most fill the editor from a hand-built
// model, act through the clipboard, and compare the model read back, so that formats are checked
// along with the text.
class BridgeClipboard : public ::testing::Test {
protected:
    // The clipboard belongs to the whole process, so what an earlier test left there would
    // otherwise be pasted here.
    void SetUp() override { QApplication::clipboard()->clear(); }

    // Positions count characters, with each paragraph break as one. The caret ends at `to`, and
    // equal ends make a bare caret.
    void select(int from, int to) {
        QTextCursor c(edit.document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
    }
    void placeCaret(int at) { select(at, at); }
    // Stands in for another program's copy: one rich format with plain text beside it. The
    // clipboard takes ownership of the QMimeData.
    static void offer(const QString& type, const QByteArray& bytes, const QString& plain) {
        auto* data = new QMimeData;
        data->setData(type, bytes);
        data->setText(plain);
        QApplication::clipboard()->setMimeData(data);
    }
    static rtf::Document offeredRtf(const QString& type) {
        // byteView owns nothing, so the bytes are held in a local until the reader is done.
        const QByteArray bytes = QApplication::clipboard()->mimeData()->data(type);
        return rtf::read(dedid::platform::byteView(bytes));
    }
    rtf::Document model() const { return documentModel(*edit.document()); }
    // A part of the editor's document as the RTF offered states it: in the face and size the
    // editor shows it in.
    rtf::Document shown(rtf::Document part) const {
        // The reader's result carries explicit faces and sizes, so a hand-built part needs the
        // editor's defaults before withDefaults can fill them in.
        part.defaults = model().defaults;
        return rtf::withDefaults(std::move(part));
    }

    RichEdit edit;
};

TEST_F(BridgeClipboard, CopyAndCutOfferRtfBesideHtmlAndText) {
    setDocumentModel(*edit.document(), doc({para({run("one "), run("bold", kBold)}),
                                            para({run("red", kRed), run(" two")})}));
    const rtf::Document selected =
        shown(doc({para({run("bold", kBold)}), para({run("red", kRed)})}));
    // "one " takes positions 0 to 3, "bold" 4 to 7, the break 8 and "red" 9 to 11, so the end is
    // 12.
    select(4, 12); // "bold", the break, "red"
    edit.copy();
    const QMimeData* offered = QApplication::clipboard()->mimeData();
    ASSERT_NE(offered, nullptr);
    for (const char* type : {"text/rtf", "application/rtf", "text/html", "text/plain"}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(offered->hasFormat(QString::fromLatin1(type)));
    }
    EXPECT_EQ(offered->text(), QStringLiteral("bold\nred"));
    // Both names must carry the same document, since a receiving program may ask for either.
    for (const char* type : {"text/rtf", "application/rtf"})
        expectSameDocument(offeredRtf(QString::fromLatin1(type)), selected, type);

    // Emptied first, so that the RTF read below can only come from the cut and not from the copy
    // before it.
    QApplication::clipboard()->clear();
    edit.cut();
    expectSameDocument(offeredRtf(QStringLiteral("text/rtf")), selected, "cut");
    // Both spaces stay: the one after "one" and the one before "two", now in a single paragraph.
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("one  two"));
}

TEST_F(BridgeClipboard, PasteTakesRtfFirstAndKeepsItsFormats) {
    // Either RTF name must be enough by itself, so each is offered without the other.
    for (const char* type : {"text/rtf", "application/rtf"}) {
        SCOPED_TRACE(type);
        setDocumentModel(*edit.document(), doc({para({run("[]")})}));
        // The plain text differs from the RTF's, so a paste that took the wrong format would show
        // in the result.
        offer(QString::fromLatin1(type), "{\\rtf1 plain {\\b bold}\\par next}",
              QStringLiteral("text offered beside"));
        // Between the brackets. They show where the pasted text begins and ends, and that the text
        // around it keeps its own format.
        placeCaret(1);
        ASSERT_TRUE(edit.canPaste());
        edit.paste();
        // RTF's text that states no size is 12 pt, where the editor's own text has none.
        const rtf::CharFormat twelve = fmt([](auto& f) { f.sizeHalfPoints = 24; });
        rtf::CharFormat boldTwelve = twelve;
        boldTwelve.bold = true;
        expectSameDocument(model(),
                           doc({para({run("["), run("plain ", twelve), run("bold", boldTwelve)}),
                                para({run("next", twelve), run("]")})}),
                           "pasted");
        // The caret ends after the pasted text: "[" is 1, "plain bold" 10, the break 1 and "next"
        // 4, which makes 16, just before "]".
        EXPECT_EQ(edit.textCursor().position(), 16);
    }
}

TEST_F(BridgeClipboard, PasteWithoutRtfTakesTheHtml) {
    setDocumentModel(*edit.document(), doc({para({run("[]")})}));
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>html</b>"));
    // Different from the HTML's text, to show which of the two was taken.
    data->setText(QStringLiteral("text"));
    QApplication::clipboard()->setMimeData(data);
    placeCaret(1);
    edit.paste();
    expectSameDocument(model(), doc({para({run("["), run("html", kBold), run("]")})}), "html");
}

TEST_F(BridgeClipboard, CopiedRtfPastesBackTheSame) {
    // Mixes what could be lost on the way: text outside ASCII, a colour, a paragraph alignment, a
    // picture and a tab.
    const rtf::Document source = doc({para({run("日本語 ", kRed), run("bold", kBold)},
                                           [](auto& p) { p.alignment = rtf::Alignment::Center; }),
                                      para({picture(rtf::PictureKind::Png, 2, 2), run("\tend")})});
    setDocumentModel(*edit.document(), source);
    edit.selectAll();
    edit.copy();
    // A second, empty editor, so the result can come from nowhere but the clipboard.
    RichEdit other;
    other.paste();
    // The first paragraph joins the empty block there, which keeps its own paragraph format.
    rtf::Document expected = shown(source);
    std::get<rtf::Paragraph>(expected.blocks[0]).alignment = rtf::Alignment::Left;
    expectSameDocument(documentModel(*other.document()), expected, "pasted");
}

// What is offered is what was selected when it was copied, in every format, whatever happens
// to the document afterwards.
TEST_F(BridgeClipboard, CopyKeepsWhatWasSelectedWhateverTheDocumentBecomes) {
    const rtf::Document source = doc({para({run("日本語 ", kRed), run("bold", kBold)}),
                                      para({run("second")}), para({run("not copied")})});
    // Each change is made after the copy and before the clipboard is read. An offer that looked
    // into the live document when asked would then give the changed text.
    const struct {
        const char* name;
        std::function<void(RichEdit&)> change;
    } changes[] = {
        {"emptied", [](RichEdit& e) { e.clear(); }},
        {"all made bold",
         [](RichEdit& e) {
             e.selectAll();
             e.setSelStyle(dedid::platform::fsBold);
         }},
        {"replaced",
         [](RichEdit& e) { setDocumentModel(*e.document(), doc({para({run("other")})})); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        setDocumentModel(*edit.document(), source);
        // The first paragraph has 8 characters, its break makes 9, and "second" brings the end to
        // 15.
        select(0, 15); // up to the end of "second"
        edit.copy();
        c.change(edit);
        const QMimeData* offered = QApplication::clipboard()->mimeData();
        EXPECT_EQ(offered->text(), QStringLiteral("日本語 bold\nsecond"));
        EXPECT_TRUE(offered->html().contains(QStringLiteral("日本語")));
        // The HTML is searched for the third paragraph too, as it must be limited to the selection
        // like the RTF.
        EXPECT_FALSE(offered->html().contains(QStringLiteral("not copied")));
        expectSameDocument(
            offeredRtf(QStringLiteral("text/rtf")),
            shown(doc({para({run("日本語 ", kRed), run("bold", kBold)}), para({run("second")})})),
            c.name);
    }
}

// What the editor keeps without showing goes through the clipboard with the text: a kept group
// as the group it came as, hidden text as hidden.
TEST_F(BridgeClipboard, KeptGroupsAndHiddenTextCopyAndPaste) {
    // A group of RTF source, which the model carries as text beside the runs.
    const std::string note = "{\\footnote \\pard note\\par}";
    setDocumentModel(*edit.document(),
                     doc({para({run("a"), rtf::KeptGroup{rtf::KeptKind::Note, note, "", 0, 0},
                                run("hidden", fmt([](auto& f) { f.hidden = true; })), run("d")})}));
    edit.selectAll();
    edit.copy();
    RichEdit other;
    other.paste();
    const rtf::Document pasted = documentModel(*other.document());
    ASSERT_EQ(pasted.blocks.size(), 1u);
    const auto& content = std::get<rtf::Paragraph>(pasted.blocks[0]).content;
    // The run "a", the kept group, the hidden run and the run "d", in that order; the indexes
    // below rely on it.
    ASSERT_EQ(content.size(), 4u);
    const auto* kept = std::get_if<rtf::KeptGroup>(&content[1]);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->kind, rtf::KeptKind::Note);
    // Looks for the note inside the group instead of comparing the whole, so RTF added around it
    // does not fail the test.
    EXPECT_NE(kept->rtf.find(note), std::string::npos) << kept->rtf;
    EXPECT_TRUE(std::get<rtf::Run>(content[2]).format.hidden);
    // Neither the note nor the hidden run counts as plain text.
    EXPECT_EQ(rtf::plainText(pasted), "ad");
}

// HTML from another program may name any file: a picture or a style sheet on the local disk, a
// device that never ends, a FIFO that never answers. None of them is read.
TEST_F(BridgeClipboard, PastedHtmlReadsNoFileItNames) {
    const dedid::test_support::TempFolder temp;
    const QDir dir(QString::fromStdString(temp.path()));
    const QString png = dir.filePath(QStringLiteral("local.png"));
    // A real picture, so that reading it would succeed and put a picture into the result.
    ASSERT_TRUE(QImage(7, 5, QImage::Format_RGB32).save(png));
    const QString css = dir.filePath(QStringLiteral("local.css"));
    {
        QFile f(css);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Were this style sheet read, the bold run would turn green and no longer equal kBold.
        f.write("b { color: #00ff00 }");
    }
    const QString previousDir = QDir::currentPath();
    // Makes the bare name "local.png" below resolve to the file just written.
    QDir::setCurrent(dir.path());
    const QString fileUrl = QUrl::fromLocalFile(png).toString();
    const QString cssUrl = QUrl::fromLocalFile(css).toString();
    // The picture by URL, by absolute path and by relative name with a stated size, then the style
    // sheet by link and by import.
    const QString cases[] = {
        QStringLiteral("<b>html</b><img src=\"%1\">").arg(fileUrl),
        QStringLiteral("<b>html</b><img src=\"%1\">").arg(png),
        QStringLiteral("<b>html</b><img src=\"local.png\" width=7 height=5>"),
        QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">"
                       "</head><body><b>html</b></body></html>")
            .arg(cssUrl),
        QStringLiteral("<style>@import url(%1);</style><b>html</b>").arg(cssUrl),
    };
    for (const QString& html : cases) {
        SCOPED_TRACE(html.toStdString());
        setDocumentModel(*edit.document(), doc({para({run("[]")})}));
        auto* data = new QMimeData;
        data->setHtml(html);
        QApplication::clipboard()->setMimeData(data);
        placeCaret(1);
        edit.paste();
        // The text and its bold arrive, while the picture leaves nothing behind, not even a
        // placeholder in the model.
        expectSameDocument(model(), doc({para({run("["), run("html", kBold), run("]")})}),
                           "pasted");
    }
    // The current directory is shared by the process, so later tests would otherwise start in this
    // folder.
    QDir::setCurrent(previousDir);
}

TEST_F(BridgeClipboard, PastedHtmlKeepsThePicturesItCarries) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The pixels are never set, as only the kind and the size are compared.
    QImage(3, 2, QImage::Format_RGB32).save(&buffer, "PNG");
    setDocumentModel(*edit.document(), doc({para({run("[]")})}));
    auto* data = new QMimeData;
    // The picture's bytes are in the HTML itself, so pasting it needs no file and no network.
    data->setHtml(QStringLiteral("<img src=\"data:image/png;base64,%1\">")
                      .arg(QString::fromLatin1(png.toBase64())));
    QApplication::clipboard()->setMimeData(data);
    placeCaret(1);
    edit.paste();
    const rtf::Document pasted = model();
    ASSERT_EQ(pasted.blocks.size(), 1u);
    // "[", the picture and "]"; the picture is then at index 1.
    ASSERT_EQ(std::get<rtf::Paragraph>(pasted.blocks[0]).content.size(), 3u);
    const auto* picture =
        std::get_if<rtf::Picture>(&std::get<rtf::Paragraph>(pasted.blocks[0]).content[1]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->kind, rtf::PictureKind::Png);
    EXPECT_EQ(picture->widthPixels, 3);
    EXPECT_EQ(picture->heightPixels, 2);
}

// A browser's copy of a picture offers HTML that names it on the web beside the picture itself.
TEST_F(BridgeClipboard, PasteTakesTheClipboardsOwnImageForThePictureTheHtmlNames) {
    // One image can stand for one named picture, however often the HTML repeats that name. With
    // two different names it cannot be told which one it is, so nothing is pasted and "[]" stays a
    // single run.
    const struct {
        const char* name;
        const char* html;                  // none: the clipboard offers the image alone
        std::vector<std::string> expected; // "picture" or a run's text, in order
    } cases[] = {
        {"one picture named",
         "<b>see</b><img src=\"https://example.org/a.png\">",
         {"[", "see", "picture", "]"}},
        {"the same picture twice",
         "<img src=\"a.png\"><img src=\"a.png\">",
         {"[", "picture", "picture", "]"}},
        {"two pictures named", "<img src=\"a.png\"><img src=\"b.png\">", {"[]"}},
        {"the image alone", nullptr, {"[", "picture", "]"}},
    };
    // Its size of 4 by 3 marks it as the clipboard's picture when the result is checked.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDocumentModel(*edit.document(), doc({para({run("[]")})}));
        auto* data = new QMimeData;
        if (c.html)
            data->setHtml(QString::fromUtf8(c.html));
        data->setImageData(image);
        QApplication::clipboard()->setMimeData(data);
        placeCaret(1);
        ASSERT_TRUE(edit.canPaste());
        edit.paste();
        const rtf::Document pasted = model();
        ASSERT_EQ(pasted.blocks.size(), 1u);
        // The paragraph is flattened to a list of strings, so that order and number are compared
        // in one step.
        std::vector<std::string> items;
        for (const rtf::Inline& item : std::get<rtf::Paragraph>(pasted.blocks[0]).content) {
            if (const auto* picture = std::get_if<rtf::Picture>(&item)) {
                items.push_back("picture");
                EXPECT_EQ(picture->widthPixels, 4);
                EXPECT_EQ(picture->heightPixels, 3);
            } else {
                // Anything that is neither a picture nor a run makes std::get throw, which fails
                // the test.
                items.push_back(std::get<rtf::Run>(item).text);
            }
        }
        EXPECT_EQ(items, c.expected);
    }
}

// On X a clipboard that no client owns offers data with no format at all.
TEST_F(BridgeClipboard, PasteOfNothingLeavesTheTextAlone) {
    const struct {
        const char* name;
        // A plain function pointer is enough, because the lambdas capture nothing.
        void (*empty)();
    } cases[] = {
        {"cleared", [] { QApplication::clipboard()->clear(); }},
        {"no formats", [] { QApplication::clipboard()->setMimeData(new QMimeData); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDocumentModel(*edit.document(), doc({para({run("kept")})}));
        // Cleared after the text is set, so that a modified flag seen at the end comes from the
        // paste.
        edit.setModified(false);
        c.empty();
        placeCaret(2);
        edit.paste();
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("kept"));
        EXPECT_FALSE(edit.isModified());
    }
}

TEST_F(BridgeClipboard, APieceOfAParagraphIsOfferedWithoutAParagraphMark) {
    setDocumentModel(*edit.document(),
                     doc({para({run("one "), run("bold", kBold)}), para({run("x")})}));
    // Starts and ends inside the one paragraph, across the change to bold.
    select(1, 6); // "ne bo"
    edit.copy();
    const QByteArray bytes =
        QApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf"));
    // "\par" is looked for with what may follow it, because the bare word also begins "\pard",
    // which is allowed here.
    EXPECT_FALSE(bytes.contains("\\par ") || bytes.contains("\\par\n") || bytes.contains("\\par}"))
        << bytes.toStdString();

    // A selection through a break keeps it when pasted back.
    select(0, 9); // "one bold" and its break
    edit.copy();
    // The count includes the document's final paragraph mark, so one less is the position after
    // "x".
    placeCaret(edit.document()->characterCount() - 1);
    edit.paste();
    // The pasted text comes in the face and size it was shown in, and so does the empty line
    // its break makes.
    const rtf::Document shownCopy = shown(doc({para({run("one "), run("bold", kBold)}), para({})}));
    rtf::Paragraph pasted = std::get<rtf::Paragraph>(shownCopy.blocks[0]);
    // The pasted first paragraph joins the one that holds "x", and that run keeps its own format
    // without a stated face or size.
    pasted.content.insert(pasted.content.begin(), run("x"));
    expectSameDocument(model(),
                       doc({para({run("one "), run("bold", kBold)}), pasted,
                            std::get<rtf::Paragraph>(shownCopy.blocks[1])}),
                       "pasted");
}

TEST_F(BridgeClipboard, ReadOnlyEditorTakesNoPaste) {
    setDocumentModel(*edit.document(), doc({para({run("fixed")})}));
    // Set after the model, so that the editor already holds its text when it is locked.
    edit.setReadOnly(true);
    // RTF and plain text are both there to be taken, so the unchanged text is due to the read-only
    // state and not to an empty offer.
    offer(QStringLiteral("text/rtf"), "{\\rtf1 new}", QStringLiteral("new"));
    placeCaret(0);
    edit.paste();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("fixed"));
}

} // namespace
