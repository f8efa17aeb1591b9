#pragma once
// What the files of the bridge between the model and QTextDocument share: the properties it
// keeps on Qt's formats, and the conversions of formats, lists, pictures, kept groups and the
// document's parts that are not text, each file doing one of them.

#include "core/rtf/document.h"
#include "core/rtf/list_numbering.h"

#include <QTextFormat>
#include <QTextOption>
#include <QVariant>
#include <array>
#include <optional>
#include <string>
#include <vector>

class QTextCursor;
class QTextDocument;
class QTextList;

namespace dedid::platform::bridge {

// Properties that the bridge keeps on Qt's formats, beside Qt's own.
enum Property {
    // A picture keeps the bytes it came with, so that saving writes back the same file rather than
    // a re-encoding of what Qt decoded; Qt itself draws the decoded image held as a resource.
    kPictureData = QTextFormat::UserProperty,
    kPictureKind,
    kPictureWidthPixels,
    kPictureHeightPixels,
    // A placeholder's shown size is made up; these keep the one the picture came with.
    kPlaceholderWidthTwips,
    kPlaceholderHeightTwips,
    // A kept group is one image character that carries the group; its image is a marker, a
    // placeholder of the group's size, or the text it shows.
    kKeptRtf,
    kKeptKind,
    kKeptText,
    kKeptWidthTwips,
    kKeptHeightTwips,
    // Hidden text is kept as text, marked with a dotted underline.
    kHidden,
    // The words of a tracked change the text is part of.
    kRevision,
    // The face of the script that text holds none of, which Qt has no place for.
    kEastAsianFace,
    kLatinFace,
    // The page set-up words of the section after the block's, where a section ends with it.
    // Qt gives both halves of a block split at Enter its format: the serial, new for each break
    // made, tells such halves apart from breaks of their own, and the break stays with the last.
    kSectionAfter,
    kSectionSerial,
    // The document's own parts that are not text, on its root frame.
    kPageSetup,
    kHeaderGroups,
    kTableFonts,
    kTableDefaultFont,
    kKeptCodePage,
    kTableColors,
    // A list level as the model has it, on the format of each QTextList that shows it, and the
    // document's lists, each a list of such levels, on its root frame.
    kLevelStyle,
    kLevelDeclaredStyle,
    kLevelBullet,
    kLevelStart,
    kLevelPrefix,
    kLevelSuffix,
    kLevelLeftIndent,
    kLevelFirstLineIndent,
    kLists,
    // The list and level that a QTextList shows; on a block, those of an item that Qt cannot
    // number, whose label is text at the block's start marked as such.
    kListIndex,
    kListLevel,
    kListLabel,
    // An item's own first-line indent: Qt draws the label in front of the first line instead.
    kItemFirstLineIndent,
    // The tab stop, in twips, that takes a label's text to the item's left indent, where the
    // item had none of its own there.
    kLabelTabStop,
    // A block that Qt keeps before or after a table, where the model has no paragraph.
    kSpacer,
    // The mark format of a cell's first paragraph: Qt's format of that block's mark is the
    // cell's own.
    kCellMark,
};

QString toQString(const std::string& utf8);
QByteArray toBytes(const std::string& s);
std::string fromBytes(const QByteArray& b);

// Character and paragraph formats (FormatBridge.cpp).
QTextCharFormat toQt(const rtf::CharFormat& f);
rtf::CharFormat toModel(const QTextCharFormat& q);
QTextOption::TabType toQt(rtf::TabKind kind);
rtf::TabKind toModel(QTextOption::TabType type);
QTextBlockFormat toQt(const rtf::Paragraph& p);
rtf::Paragraph toModel(const QTextBlockFormat& b);

// Lists (ListBridge.cpp): the document's lists as kept on its root frame.
QVariantList encodeLists(const std::vector<rtf::List>& lists);
std::vector<rtf::List> decodeLists(const QVariant& value);
// A list that Qt made itself, of pasted HTML: a level of the model in its style.
rtf::ListLevel levelOfQtList(const QTextListFormat& f);

// Puts the items of a model's lists into the blocks they are inserted as, in order.
class ListInserter {
public:
    // `indexes` gives the index that each of the model's lists has in the document.
    ListInserter(const std::vector<rtf::List>& lists, std::vector<int> indexes);

    // What the block of an item is to show. Call once for every paragraph, in order.
    void next(const rtf::Paragraph& p);
    // How far the label and the first line reach left of the text's edge, in pixels.
    double overhang(const rtf::Paragraph& p) const;
    QTextBlockFormat blockFormat(const rtf::Paragraph& p, QTextBlockFormat b) const;
    // The block at the cursor, which holds nothing yet, becomes the item.
    void addItem(QTextCursor& cursor, const rtf::Paragraph& p, const QTextCharFormat& mark);

private:
    const std::vector<rtf::List>& lists_;
    const std::vector<int> indexes_;
    rtf::ListNumbering numbering_;
    std::vector<std::array<QTextList*, rtf::kMaxListLevels>> open_;
    const rtf::ListLevel* level_ = nullptr;
    std::string label_;
    bool drawn_ = false;
};

// Pictures and kept groups (PartsBridge.cpp), each one image character.
QTextImageFormat toQt(const rtf::Picture& picture, QTextDocument& document);
// A picture that came in some other way (pasted HTML) has only its decoded image; it is kept as
// PNG. One whose image is unknown is left out.
std::optional<rtf::Picture> toModel(const QTextImageFormat& f, const QTextDocument& document);
// The image a kept group shows as: a field's text as text with a dotted line under it, the
// others a grey box with what they are, as large as the original where its size is known.
QTextImageFormat toQt(const rtf::KeptGroup& kept, QTextDocument& document);
std::optional<rtf::KeptGroup> keptGroup(const QTextImageFormat& f);

// The document's parts that are not text go on its root frame, which a new document starts
// without (PartsBridge.cpp).
void setDocumentParts(QTextFrameFormat& frame, const rtf::Document& model);
void getDocumentParts(const QTextFrameFormat& frame, rtf::Document& model);

} // namespace dedid::platform::bridge
