#pragma once
// Moves the document model into and out of a QTextDocument.
//
// A format the model leaves unset (an empty face, no size, no colour) becomes no property at all
// in Qt, so that the editor's own defaults (its palette's text colour and its font) show through;
// and text that has no such property in Qt comes back unset. Lengths: the model's twips become
// Qt's device-independent pixels at 96 per inch, 15 twips each.
//
// A paragraph whose first line starts left of the text's edge (a hanging indent deeper than the
// left indent) is shown whole: the document's left margin grows to hold it, and the paragraph
// keeps its own indents.
//
// A QTextDocument always holds at least one block and every block becomes a paragraph, so an
// empty QTextDocument comes out as one empty paragraph.

#include "core/rtf/document.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QImage;
class QString;
class QTextCursor;
class QTextDocument;

namespace dedid::platform {

// Replaces the whole content of `target` with `model`, in one edit block and without undo
// history: the document's undo and redo stacks are empty afterwards.
void setDocumentModel(QTextDocument& target, const rtf::Document& model);
// A model put into a document a part at a time, so that a large one is shown at once and the
// rest goes in afterwards: the first part replaces the whole content, as setDocumentModel does,
// and each part after it goes after whatever the document ends with by then, in an edit block
// of its own and whether undo is on or not, which is the caller's to say. A part ends only
// between top-level paragraphs where no list goes on after them, so that a table or a list goes
// in in one piece; put in whole, the document is the same as setDocumentModel's.
class DocumentFill {
public:
    DocumentFill(QTextDocument& target, std::shared_ptr<const rtf::Document> model);
    ~DocumentFill();
    DocumentFill(const DocumentFill&) = delete;
    DocumentFill& operator=(const DocumentFill&) = delete;

    // Puts in the next part, at least `size` of the model's text (UTF-8 bytes, a paragraph's
    // end and a picture counting one each) where there is so much left. Returns whether all of
    // the model is in.
    bool putIn(std::size_t size);

private:
    struct Progress;
    std::unique_ptr<Progress> progress_;
};

// A text ('\n' line ends) as a document holds it, its lines as paragraphs. Any thread may make
// it, so that a large file's text costs the window nothing until it goes in.
QString documentText(std::string_view utf8);
// The same as setDocumentModel for the model rtf::fromPlainText makes of a text, made from
// documentText's text without the model.
void setDocumentText(QTextDocument& target, const QString& text);

// Inserts `model` at the cursor (replacing its selection) as one undoable edit. The first
// paragraph's content joins the block at the cursor and each further paragraph starts a new
// block; no block break follows the last one.
void insertDocument(QTextCursor& cursor, const rtf::Document& model);

// The whole document as a model, normalised, with the document's default font as the model's
// default face and size (the default colour is the editor's, not the document's); a document
// read from RTF keeps RTF's default size.
rtf::Document documentModel(const QTextDocument& source);
// The same, taken a piece at a time: `pause` is called between pieces of some tens of
// milliseconds and may let the window paint and run its timers, and tells whether the document
// is still as it was. Where it has changed, the model is taken again whole, without pauses, from
// the document as it is then: it is never made of two states of the document.
rtf::Document documentModel(const QTextDocument& source, const std::function<bool()>& pause);

// The text that `range` selects, taken a piece at a time as the whole document is above; where
// the document has changed, taken again at once from what the range selects then.
rtf::Document documentModel(const QTextDocument& source, const QTextCursor& range,
                            const std::function<bool()>& pause);

// The page set-up the document came with; unset for one that was not read from RTF.
std::optional<rtf::PageSetup> pageSetupOf(const QTextDocument& source);

// The text between two positions of `source` as a model, normalised. A range that ends just
// after a block break ends with an empty paragraph, so that inserting the result gives back the
// break.
rtf::Document documentModel(const QTextDocument& source, int from, int to);

// HTML from the clipboard as a model: its text and formats, and the pictures it carries itself
// (data: URLs). Nothing that it names elsewhere, a picture or a style sheet, is read; the image
// that the clipboard offers beside the HTML, if any, stands for the one picture that the HTML
// names elsewhere (a browser's copy of a picture offers both).
rtf::Document documentFromHtml(const QString& html, const QImage& image);

// An image from the clipboard as a model of one picture, kept as PNG.
rtf::Document documentFromImage(const QImage& image);

} // namespace dedid::platform
