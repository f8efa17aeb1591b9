#include "platform/RichEdit.h"

#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "platform/Aside.h"
#include "platform/DocumentBridge.h"
#include "platform/Utf8.h"

#include <QBuffer>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>

// The editor's side of the clipboard, the primary selection and drag and drop.

namespace dedid::platform {
namespace {

// The names under which programs offer RTF on the clipboard, the one taken first on paste first.
const QString kRtfMimeTypes[] = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};

bool isRtfMimeType(const QString& type) {
    return std::find(std::begin(kRtfMimeTypes), std::end(kRtfMimeTypes), type) !=
           std::end(kRtfMimeTypes);
}

// Qt's raw text with its paragraph and line separators as '\n', as text files have them.
QString withLineFeeds(QString text) {
    return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// The selection as the clipboard, the X11 primary selection and a drag offer it: RTF beside
// Qt's own formats (HTML, Markdown, ODF, text). Qt asks for one at every change of the
// selection, to own the primary selection, and most are never pasted, so only a copy of the
// selection is taken at once and each format is made from it when a program asks for it. The
// copy keeps what was selected whatever happens to the document afterwards: for text shown as
// plain text it is the text alone (all of it has one format), which is quick even for
// megabytes; for rich text the selection's model, which costs a third of Qt's own copy of it.
class SelectionMimeData : public QMimeData {
public:
    SelectionMimeData(QString text, QTextCharFormat format)
        : text_(std::move(text)), format_(std::move(format)) {}
    explicit SelectionMimeData(rtf::Document model) : model_(std::move(model)) {}

    // What text without a format of its own is shown in where it was copied: the editor's font
    // and its text colour as the RTF states it.
    void setDefaults(const QFont& font, std::optional<rtf::Rgb> color) {
        font_ = font;
        color_ = color;
    }

    QStringList formats() const override {
        QStringList all(std::begin(kRtfMimeTypes), std::end(kRtfMimeTypes));
        all << QStringLiteral("text/html") << QStringLiteral("text/markdown")
            << QStringLiteral("application/vnd.oasis.opendocument.text")
            << QStringLiteral("text/plain");
        return all;
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (isRtfMimeType(type)) {
            if (rtf_.isEmpty()) {
                rtf::Document& m = model();
                m.defaults.color = color_;
                const std::string bytes = rtf::writeFragment(m);
                rtf_ = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
            }
            return rtf_;
        }
        if (type == QLatin1String("text/plain"))
            return text_.isNull() ? toQString(rtf::plainText(model())) : withLineFeeds(text_);
        if (type == QLatin1String("text/html"))
            return fragment().toHtml().toUtf8();
        if (type == QLatin1String("text/markdown"))
            return fragment().toMarkdown().toUtf8();
        if (type == QLatin1String("application/vnd.oasis.opendocument.text")) {
            QBuffer buffer;
            QTextDocumentWriter(&buffer, "ODF").write(fragment());
            return buffer.data();
        }
        return {};
    }

private:
    // The selection as a document of its own, made once.
    const QTextDocument& document() const {
        if (!document_) {
            document_ = std::make_unique<QTextDocument>();
            document_->setDefaultFont(font_);
            if (text_.isNull())
                setDocumentModel(*document_, *model_);
            else
                QTextCursor(document_.get()).insertText(text_, format_);
        }
        return *document_;
    }
    rtf::Document& model() const {
        if (!model_)
            model_ = documentModel(document());
        return *model_;
    }
    const QTextDocumentFragment& fragment() const {
        if (!fragment_) {
            QTextCursor all(const_cast<QTextDocument*>(&document()));
            all.select(QTextCursor::Document);
            fragment_ = QTextDocumentFragment(all);
        }
        return *fragment_;
    }

    QString text_; // null for rich text, which model_ holds from the start
    QTextCharFormat format_;
    mutable std::optional<rtf::Document> model_;
    QFont font_;
    std::optional<rtf::Rgb> color_;
    mutable std::unique_ptr<QTextDocument> document_;
    mutable std::optional<QTextDocumentFragment> fragment_;
    mutable QByteArray rtf_;
};

// A longer selection's model is taken in pieces.
constexpr int kLongestTakenAtOnce = 1 << 17;
// Longer RTF pasted is read aside.
constexpr qsizetype kLongestReadAtOnce = 1 << 16;

// The image the clipboard offers; a null image when it offers none (asked for only then, since
// on X each ask is a round trip to the program that owns the clipboard).
QImage offeredImage(const QMimeData& source) {
    return source.hasImage() ? qvariant_cast<QImage>(source.imageData()) : QImage();
}

} // namespace

namespace {

// The selected text as QTextCursor::selectedText gives it. Qt copies a selection a fragment at a
// time, each line one at least, and copies the whole text in far less time per character: for
// a selection of most of the text, as with ctrl+a, the whole text cut to it is the quicker.
QString selectedText(const QTextCursor& c) {
    const QTextDocument& document = *c.document();
    if (3 * (c.selectionEnd() - c.selectionStart()) < document.characterCount())
        return c.selectedText();
    QString text = document.toRawText();
    text.truncate(c.selectionEnd());
    text.remove(0, c.selectionStart());
    return text;
}

} // namespace

QMimeData* RichEdit::createMimeDataFromSelection() const {
    const QTextCursor c = textCursor();
    // A long one's model takes a tenth of a second and more: it is taken in pieces, as a
    // snapshot's is, the window painting meanwhile.
    auto* mime =
        showsPlainText_
            ? new SelectionMimeData(selectedText(c), selectionFormat())
            : new SelectionMimeData(modelOf(
                  c, c.selectionEnd() - c.selectionStart() > kLongestTakenAtOnce ? Pieces::Allowed
                                                                                 : Pieces::None));
    mime->setDefaults(document()->defaultFont(), writtenTextColor());
    return mime;
}

bool RichEdit::canInsertFromMimeData(const QMimeData* source) const {
    for (const QString& type : kRtfMimeTypes) {
        if (source->hasFormat(type))
            return true;
    }
    return QTextEdit::canInsertFromMimeData(source) || (source->hasImage() && acceptRichText());
}

void RichEdit::insertFromMimeData(const QMimeData* source) {
    // A clipboard or selection that no client owns offers no format at all, and Qt 6.4's own
    // paste then takes the first of none.
    if (source == nullptr || source->formats().isEmpty() || isReadOnly())
        return;
    const auto rtfType = std::find_if(std::begin(kRtfMimeTypes), std::end(kRtfMimeTypes),
                                      [&](const QString& type) { return source->hasFormat(type); });
    // With the plain-text mode off, formatted text pasted into a text file's text keeps its
    // formats, and the document is rich text from then on.
    if (!state_.plainTextMode && (rtfType != std::end(kRtfMimeTypes) || source->hasHtml()))
        showAsPlainText(false);
    // A document shown as plain text takes the text alone: the text offered when there is any.
    std::optional<rtf::Document> pasted;
    if (rtfType != std::end(kRtfMimeTypes) && !(showsPlainText_ && source->hasText())) {
        const QByteArray bytes = source->data(*rtfType);
        const auto read = [&bytes] { return rtf::readFragment(byteView(bytes)); };
        // A megabyte takes some tens of milliseconds to read: aside, the window painting.
        pasted = bytes.size() > kLongestReadAtOnce ? runAside(read) : read();
    }
    // Qt would lay out a large paste whole before returning; it is laid out afterwards instead,
    // and the caret at its end is shown once the layout has got there.
    changeLaidOutLater(
        [&] {
            QTextCursor c = textCursor();
            if (pasted) {
                if (showsPlainText_)
                    c.insertText(toQString(rtf::plainText(*pasted)));
                else
                    insertDocument(c, *pasted);
            } else if (source->hasHtml() && acceptRichText()) {
                insertDocument(c, documentFromHtml(source->html(), offeredImage(*source)));
            } else if (source->hasText()) {
                // Not Qt's own import, which would also take Markdown and read the pictures it
                // names.
                c.insertFragment(QTextDocumentFragment::fromPlainText(source->text()));
            } else if (source->hasImage() && acceptRichText()) {
                insertDocument(c, documentFromImage(offeredImage(*source)));
            } else {
                return;
            }
            setTextCursor(c);
            ensureCursorVisible();
        },
        true);
}

namespace {

// The local files a drag carries, when it carries nothing else.
QStringList droppedFiles(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

void RichEdit::dragEnterEvent(QDragEnterEvent* e) {
    if (!droppedFiles(e->mimeData()).isEmpty()) {
        e->acceptProposedAction();
        return;
    }
    QTextEdit::dragEnterEvent(e);
}

void RichEdit::dragMoveEvent(QDragMoveEvent* e) {
    if (!droppedFiles(e->mimeData()).isEmpty()) {
        e->acceptProposedAction();
        return;
    }
    QTextEdit::dragMoveEvent(e);
}

void RichEdit::dropEvent(QDropEvent* e) {
    const QStringList files = droppedFiles(e->mimeData());
    if (files.isEmpty()) {
        // A drag moved inside the editor removes what it moved and inserts it in one change.
        changeLaidOutLater([&] { QTextEdit::dropEvent(e); }, true);
        return;
    }
    e->acceptProposedAction();
    emit filesDropped(files);
}

} // namespace dedid::platform
