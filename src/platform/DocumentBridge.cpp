#include "platform/DocumentBridge.h"

#include "platform/DocumentBridgeInternal.h"
#include "platform/TableBridge.h"
#include "platform/Utf8.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <span>
#include <unordered_map>

namespace dedid::platform {

using namespace bridge;

namespace {

// How long the model of a document is taken for between pauses, where it pauses: with a slice
// of the layout (up to 50 ms) and a frame drawn at the pause, the window still answers within a
// tenth of a second.
constexpr qint64 kPieceMs = 20;

// Whether the block's format ends a section that its next block's does not end too.
bool endsSection(const QTextBlock& block) {
    const QTextBlockFormat b = block.blockFormat();
    if (!b.hasProperty(kSectionAfter))
        return false;
    const QTextBlock next = block.next();
    return !next.isValid() ||
           next.blockFormat().property(kSectionSerial) != b.property(kSectionSerial);
}

// The model's character formats as Qt's, for a model going into a document: a document of
// megabytes has tens of thousands of runs in a handful of formats, each made once here rather
// than for every run, and Qt finds a format it holds faster when it is handed the same one
// again, whose hash it has kept.
class CharFormats {
public:
    const QTextCharFormat& of(const rtf::CharFormat& format) {
        auto it = std::find_if(recent_.begin(), recent_.end(),
                               [&](const auto& made) { return made.first == format; });
        if (it == recent_.end()) {
            if (recent_.size() == kKept)
                recent_.pop_back();
            recent_.emplace_back(format, toQt(format));
            it = recent_.end() - 1;
        }
        // The most recent first, where the next run's format most likely is.
        std::rotate(recent_.begin(), it, it + 1);
        return recent_.front().second;
    }

private:
    static constexpr std::size_t kKept = 16;
    std::vector<std::pair<rtf::CharFormat, QTextCharFormat>> recent_;
};

// What inserting a model carries from one paragraph to the next.
struct Insertion {
    ListInserter lists;
    CharFormats formats = {};
};

// The format of a block's paragraph mark, which Qt uses for an empty block's height and for
// typing at its start: that of the paragraph's first text, or an empty one's own.
QTextCharFormat markFormat(const rtf::Paragraph& p, CharFormats& formats) {
    if (p.content.empty())
        return formats.of(p.markFormat);
    for (const rtf::Inline& item : p.content) {
        if (const auto* run = std::get_if<rtf::Run>(&item))
            return formats.of(run->format);
    }
    return {};
}

void insertContent(QTextCursor& cursor, const rtf::Paragraph& p, CharFormats& formats) {
    for (const rtf::Inline& item : p.content) {
        if (const auto* run = std::get_if<rtf::Run>(&item))
            cursor.insertText(toQString(run->text), formats.of(run->format));
        else if (const auto* picture = std::get_if<rtf::Picture>(&item))
            cursor.insertImage(toQt(*picture, *cursor.document()));
        else
            cursor.insertImage(toQt(std::get<rtf::KeptGroup>(item), *cursor.document()));
    }
}

// The format of all of a paragraph's text and of its mark, for a paragraph of one run or none.
const rtf::CharFormat* singleFormat(const rtf::Paragraph& p) {
    if (p.content.empty())
        return &p.markFormat;
    const auto* run = std::get_if<rtf::Run>(&p.content.front());
    return p.content.size() == 1 && run ? &run->format : nullptr;
}

// Qt draws nothing left of the document's edge, where a word processor draws a first line with
// a hanging indent into the page margin. The root frame gets a left margin that wide instead:
// all text moves alike, and no paragraph's own format changes.
void makeRoomLeft(QTextDocument& document, double room) {
    QTextFrame* root = document.rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const double margin = document.documentMargin() + room;
    if (format.leftMargin() == margin)
        return;
    format.setLeftMargin(margin);
    root->setFrameFormat(format);
}

// Puts `p` into a block of its own after the cursor's or, where `first`, into the cursor's
// block, which takes its format only where `formatBlock`. Returns how far its first line
// reaches left of the text's edge.
double insertParagraph(QTextCursor& cursor, const rtf::Paragraph& p, bool first, bool formatBlock,
                       bool inCell, Insertion& in) {
    ListInserter& lists = in.lists;
    lists.next(p);
    const bool ownBlock = !first || formatBlock;
    const QTextCharFormat mark = markFormat(p, in.formats);
    if (!first) {
        cursor.insertBlock(lists.blockFormat(p, toQt(p)), mark);
    } else if (formatBlock) {
        QTextBlockFormat b = lists.blockFormat(p, toQt(p));
        if (inCell)
            b.setProperty(kCellMark, mark);
        else
            cursor.setBlockCharFormat(mark);
        cursor.setBlockFormat(b);
    }
    if (ownBlock)
        lists.addItem(cursor, p, mark);
    insertContent(cursor, p, in.formats);
    return ownBlock ? lists.overhang(p) : 0.0;
}

// Qt lays a table out against the blocks around it without their margins, so that the space
// after the paragraph above it and before the one below it would be lost: the table takes them
// as its own. They stay as they were made when those paragraphs are edited later; the table's
// margins are never saved.
void keepSpaceAround(QTextTable& table) {
    QTextTableFormat format = table.format();
    const QTextBlock above = table.firstCursorPosition().block().previous();
    const QTextBlock below = table.lastCursorPosition().block().next();
    format.setTopMargin(above.isValid() ? above.blockFormat().bottomMargin() : 0);
    format.setBottomMargin(below.isValid() ? below.blockFormat().topMargin() : 0);
    table.setFormat(format);
}

// The first paragraph goes into the block at the cursor, unless `intoCursorBlock` is clear; its
// paragraph format replaces the block's only when `formatFirstBlock` is set. Returns the widest
// overhang of a first line.
//
// Paragraphs of one run that take the paragraph and character format of the one before (the
// lines of a plain-text file) go to Qt as one text with paragraph separators: Qt splits it into
// the very same blocks, without a call and a format lookup for each.
//
// `inCell`: the cursor's block is a cell's first, whose character format is the cell's.
double insertBlocks(QTextCursor& cursor, std::span<const rtf::Block> blocks, bool formatFirstBlock,
                    Insertion& in, bool inCell = false, bool intoCursorBlock = true) {
    double widest = 0;
    const rtf::Paragraph* joinable = nullptr; // the paragraph the next ones may join
    QString joined;
    const auto flush = [&] {
        if (!joined.isEmpty())
            cursor.insertText(joined, in.formats.of(*singleFormat(*joinable)));
        joined.clear();
    };
    QTextBlockFormat spacer;
    spacer.setProperty(kSpacer, true);
    std::vector<QTextTable*> tables;
    bool first = intoCursorBlock;        // the next paragraph goes into the cursor's block
    bool formatBlock = formatFirstBlock; // and gives it its format
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (const auto* table = std::get_if<rtf::Table>(&blocks[i])) {
            flush();
            joinable = nullptr;
            // Qt has a block before a table and one after it, where the model may have none.
            if (first && formatBlock)
                cursor.setBlockFormat(spacer);
            if (QTextTable* qt = insertTable(
                    cursor, *table, [&](QTextCursor& at, const std::vector<rtf::Block>& content) {
                        widest = std::max(widest, insertBlocks(at, content, true, in, true));
                    }))
                tables.push_back(qt);
            if (i + 1 == blocks.size() && formatFirstBlock)
                cursor.setBlockFormat(spacer);
            first = true;
            formatBlock = true;
            inCell = false;
            continue;
        }
        const rtf::Paragraph& p = std::get<rtf::Paragraph>(blocks[i]);
        const rtf::CharFormat* format = p.listItem ? nullptr : singleFormat(p);
        // Each section break is a format of its own, made by toQt.
        if (joinable && format && !p.sectionAfter && *format == *singleFormat(*joinable) &&
            sameParagraphFormat(p, *joinable)) {
            joined += QChar::ParagraphSeparator;
            if (!p.content.empty())
                joined += toQString(std::get<rtf::Run>(p.content.front()).text);
            continue;
        }
        flush();
        widest = std::max(widest, insertParagraph(cursor, p, first, formatBlock, inCell, in));
        // A first paragraph put into the cursor's block has that block's format, not its own:
        // nothing may join it.
        joinable = format && !p.sectionAfter && (!first || formatBlock) ? &p : nullptr;
        first = false;
    }
    flush();
    for (QTextTable* table : tables)
        keepSpaceAround(*table);
    return widest;
}

// Paragraphs put into a block split it: the last of them ends with the block's own mark, and so
// ends the section that the block ended, and no other.
void keepSectionEnd(const QTextBlock& start, QTextCursor& cursor) {
    if (cursor.block() == start)
        return;
    QTextBlockFormat first = start.blockFormat();
    QTextBlockFormat last = cursor.blockFormat();
    for (const int property : {kSectionAfter, kSectionSerial}) {
        if (first.hasProperty(property))
            last.setProperty(property, first.property(property));
        else
            last.clearProperty(property);
        first.clearProperty(property);
    }
    QTextCursor(start).setBlockFormat(first);
    cursor.setBlockFormat(last);
}

bool isDataUrl(const QUrl& url) {
    return url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0;
}

// Pasted HTML is read into this: it hands out no resource but the data: URLs inside the HTML
// itself, where Qt's own document would read any local file that a picture or a style sheet
// names (a device, a FIFO, another user's file).
class PastedHtmlDocument : public QTextDocument {
protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (!isDataUrl(name))
            return {};
        return QTextDocument::loadResource(type, name);
    }
};

// How much of a model's text a block holds, a picture or a kept group and a paragraph's mark
// counting one each.
std::size_t textSize(const rtf::Block& block) {
    std::size_t size = 0;
    const std::span<const rtf::Block> blocks(&block, 1);
    rtf::forEachParagraph(blocks, [&](const rtf::Paragraph& p) {
        ++size;
        for (const rtf::Inline& item : p.content) {
            const auto* run = std::get_if<rtf::Run>(&item);
            size += run ? run->text.size() : 1;
        }
    });
    return size;
}

// Where the parts of a fill may end: after a top-level paragraph, as a table wants the paragraph
// after it in the block that Qt keeps after a table, and where no list goes on after it. An item
// added to a list of Qt's numbers its items again, all of which Qt then lays out again with all
// that lies between them: a list whose items came in many parts would have the document laid out
// again with each part.
std::vector<bool> partEnds(const std::vector<rtf::Block>& blocks) {
    std::vector<int> listsOpen(blocks.size() + 1, 0);
    std::unordered_map<int, std::pair<std::size_t, std::size_t>> spans; // each list's blocks
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::span<const rtf::Block> block(&blocks[i], 1);
        rtf::forEachParagraph(block, [&](const rtf::Paragraph& p) {
            if (p.listItem)
                spans.try_emplace(p.listItem->list, i, i).first->second.second = i;
        });
    }
    for (const auto& [list, span] : spans) {
        ++listsOpen[span.first];
        --listsOpen[span.second];
    }
    std::vector<bool> ends(blocks.size());
    int open = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        open += listsOpen[i];
        ends[i] = open == 0 && std::holds_alternative<rtf::Paragraph>(blocks[i]);
    }
    return ends;
}

} // namespace

struct DocumentFill::Progress {
    QTextDocument& target;
    const std::shared_ptr<const rtf::Document> model;
    Insertion in;
    const std::vector<bool> ends = partEnds(model->blocks); // whether a part may end after a block
    std::size_t next = 0;                                   // the model's block that goes in next
};

namespace {

ListInserter inserterFor(const rtf::Document& model) {
    std::vector<int> same(model.lists.size());
    std::iota(same.begin(), same.end(), 0);
    return ListInserter(model.lists, std::move(same));
}

} // namespace

DocumentFill::DocumentFill(QTextDocument& target, std::shared_ptr<const rtf::Document> model)
    : progress_(new Progress{target, model, {inserterFor(*model)}}) {}

DocumentFill::~DocumentFill() = default;

bool DocumentFill::putIn(std::size_t size) {
    Progress& fill = *progress_;
    const rtf::Document& model = *fill.model;
    const bool first = fill.next == 0;
    QTextCursor cursor(&fill.target);
    cursor.beginEditBlock();
    if (first) {
        // Emptied inside the edit block, the whole document counts as new: Qt then lays it out
        // lazily, a step at a time from its timer, instead of all at once before this returns.
        fill.target.clear();
        // The room on the left is that of the whole document from the start, so that the text
        // does not move as later parts come in.
        double room = 0;
        ListInserter scratch = inserterFor(model);
        rtf::forEachParagraph(model.blocks, [&](const rtf::Paragraph& p) {
            scratch.next(p);
            room = std::max(room, scratch.overhang(p));
        });
        QTextFrameFormat frame = fill.target.rootFrame()->frameFormat();
        frame.setLeftMargin(fill.target.documentMargin() + room);
        setDocumentParts(frame, model);
        fill.target.rootFrame()->setFrameFormat(frame);
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    // Whole blocks up to `size` of text, and on to the first place where a part may end.
    std::size_t end = fill.next;
    for (std::size_t taken = 0; end < model.blocks.size();) {
        taken += textSize(model.blocks[end]);
        if (fill.ends[end++] && taken >= size)
            break;
    }
    insertBlocks(cursor, std::span(model.blocks).subspan(fill.next, end - fill.next), true, fill.in,
                 false, first);
    cursor.endEditBlock();
    fill.next = end;
    return fill.next == model.blocks.size();
}

namespace {

// Replaces the whole content of `target` with `model` and then what `more` inserts at the end.
template <class More>
void replaceDocument(QTextDocument& target, const rtf::Document& model, More more) {
    const bool undo = target.isUndoRedoEnabled();
    // Without undo recording the load is faster, and the history starts empty as after opening.
    target.setUndoRedoEnabled(false);
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    // The model outlives the fill, which shares it with no one.
    DocumentFill(target, std::shared_ptr<const rtf::Document>(
                             std::shared_ptr<const rtf::Document>(), &model))
        .putIn(std::numeric_limits<std::size_t>::max());
    cursor.movePosition(QTextCursor::End);
    more(cursor);
    cursor.endEditBlock();
    target.setUndoRedoEnabled(undo);
}

} // namespace

void setDocumentModel(QTextDocument& target, const rtf::Document& model) {
    replaceDocument(target, model, [](QTextCursor&) {});
}

QString documentText(std::string_view utf8) {
    QString text = toQString(utf8);
    text.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    return text;
}

void setDocumentText(QTextDocument& target, const QString& text) {
    // An empty text's model holds the formats of every line of any text; its lines go to Qt as
    // one text with paragraph separators, as they would from the model, which for a text of
    // megabytes costs more in lines and their copies than Qt takes to split the text.
    const rtf::CharFormat format;
    replaceDocument(target, rtf::fromPlainText({}, format),
                    [&](QTextCursor& cursor) { cursor.insertText(text, toQt(format)); });
}

void insertDocument(QTextCursor& cursor, const rtf::Document& model) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    QTextDocument& document = *cursor.document();
    // The lists of the pasted items join the document's, after them.
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    std::vector<rtf::List> lists = decodeLists(frame.property(kLists));
    const std::size_t had = lists.size();
    std::vector<int> indexes(model.lists.size(), -1);
    rtf::forEachParagraph(model.blocks, [&](const rtf::Paragraph& p) {
        if (!p.listItem || !rtf::levelOf(model.lists, *p.listItem))
            return;
        int& index = indexes[static_cast<std::size_t>(p.listItem->list)];
        if (index < 0) {
            index = static_cast<int>(lists.size());
            lists.push_back(model.lists[static_cast<std::size_t>(p.listItem->list)]);
        }
    });
    if (lists.size() > had) {
        frame.setProperty(kLists, encodeLists(lists));
        document.rootFrame()->setFrameFormat(frame);
    }
    const QTextBlock start = cursor.block();
    Insertion in{ListInserter(model.lists, std::move(indexes))};
    const double room = insertBlocks(cursor, model.blocks, false, in);
    keepSectionEnd(start, cursor);
    if (document.rootFrame()->frameFormat().leftMargin() < document.documentMargin() + room)
        makeRoomLeft(document, room);
    cursor.endEditBlock();
}

std::optional<rtf::PageSetup> pageSetupOf(const QTextDocument& source) {
    const QTextFrameFormat frame = source.rootFrame()->frameFormat();
    if (!frame.hasProperty(kPageSetup))
        return std::nullopt;
    return rtf::PageSetup{fromBytes(frame.property(kPageSetup).toByteArray())};
}

namespace {

// Takes a document's blocks into a model, with the lists that Qt made added to its lists.
//
// A large document has tens of thousands of fragments in a handful of formats: each format is
// turned into the model's once, and each block's text is taken from Qt once, so that the model
// of a document of megabytes is made in a fraction of the time, which a save and the recovery
// copy spend on the UI thread.
struct DocumentReader {
    const QTextDocument& source;
    rtf::Document& out;
    std::unordered_map<const QTextList*, int> qtLists = {}; // lists that Qt made, in the model
    // The model of each character format and paragraph format met, by the document's index.
    std::unordered_map<int, rtf::CharFormat> charFormats = {};
    std::unordered_map<int, rtf::Paragraph> blockFormats = {};
    std::string utf8 = {}; // a fragment's text, in a buffer that is used again
    // The document's text, where most of it is read: slices of it cost less than a copy of each
    // block's text. Null otherwise.
    QString whole = {};
    // Called between pieces of the document's own blocks and tables, when set; `stale` once it
    // has said that the document changed, after which nothing more is read.
    const std::function<bool()>* pause = nullptr;
    QElapsedTimer sincePause = {}; // none before the first pause
    bool stale = false;

    // `start` is the block's position.
    rtf::Paragraph paragraph(const QTextBlock& block, int start, int from, int to);
    std::optional<rtf::ListItem> listItem(const QTextBlock& block);
    // `position` is the fragment's, `text` the block's text, which starts at `blockStart`;
    // `label` gathers the text of an item's label that Qt does not number.
    void appendFragment(rtf::Paragraph& p, const QTextFragment& fragment, int position,
                        QStringView text, int blockStart, int from, int to, std::string& label);
    void appendBlocks(std::vector<rtf::Block>& blocks, QTextFrame::iterator it, int from, int to);
};

rtf::Paragraph DocumentReader::paragraph(const QTextBlock& block, int start, int from, int to) {
    const QTextBlockFormat blockFormat = block.blockFormat();
    auto [format, added] = blockFormats.try_emplace(block.blockFormatIndex());
    if (added)
        format->second = toModel(blockFormat);
    rtf::Paragraph p = format->second;
    if (!endsSection(block))
        p.sectionAfter.reset();
    p.listItem = listItem(block);
    if (p.listItem && blockFormat.hasProperty(kItemFirstLineIndent))
        p.firstLineIndent = blockFormat.intProperty(kItemFirstLineIndent);
    if (blockFormat.hasProperty(kLabelTabStop) && !p.tabStops.empty())
        p.tabStops.erase(p.tabStops.begin());
    std::string label;
    const QString own = whole.isNull() ? block.text() : QString();
    const QStringView text =
        whole.isNull() ? QStringView(own) : QStringView(whole).sliced(start, block.length() - 1);
    // The fragments follow each other from the block's start.
    int position = start;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        appendFragment(p, fragment, position, text, start, from, to, label);
        position += fragment.length();
    }
    if (p.listItem) {
        const rtf::ListLevel* level = rtf::levelOf(out.lists, *p.listItem);
        if (!level)
            p.listItem.reset();
        else if (level->style == rtf::NumberStyle::Other)
            p.listItem->label = label.substr(0, label.find_last_not_of('\t') + 1);
    }
    if (p.content.empty()) {
        p.markFormat =
            toModel(blockFormat.hasProperty(kCellMark)
                        ? blockFormat.property(kCellMark).value<QTextFormat>().toCharFormat()
                        : block.charFormat());
        p.markFormat.link.clear(); // a link ends with its text
    }
    return p;
}

std::optional<rtf::ListItem> DocumentReader::listItem(const QTextBlock& block) {
    const QTextBlockFormat blockFormat = block.blockFormat();
    if (const QTextList* list = block.textList()) {
        const QTextListFormat f = list->format();
        if (f.hasProperty(kListIndex))
            return rtf::ListItem{f.intProperty(kListIndex), f.intProperty(kListLevel), {}};
        auto [at, added] = qtLists.try_emplace(list, static_cast<int>(out.lists.size()));
        if (added)
            out.lists.push_back(rtf::List{{levelOfQtList(f)}});
        return rtf::ListItem{at->second, 0, {}};
    }
    if (blockFormat.hasProperty(kListIndex))
        return rtf::ListItem{
            blockFormat.intProperty(kListIndex), blockFormat.intProperty(kListLevel), {}};
    return std::nullopt;
}

void DocumentReader::appendFragment(rtf::Paragraph& p, const QTextFragment& fragment, int position,
                                    QStringView text, int blockStart, int from, int to,
                                    std::string& label) {
    const int start = std::max(position, from);
    const int end = std::min(position + fragment.length(), to);
    if (start >= end)
        return;
    const QTextCharFormat format = fragment.charFormat();
    if (format.boolProperty(kListLabel)) {
        label += text.sliced(position - blockStart, fragment.length()).toUtf8().toStdString();
        return;
    }
    if (format.isImageFormat()) {
        // Neighbouring pictures of one format share a fragment, one character each.
        const auto count = static_cast<std::size_t>(end - start);
        if (const auto kept = keptGroup(format.toImageFormat()))
            p.content.insert(p.content.end(), count, *kept);
        else if (const auto picture = toModel(format.toImageFormat(), source))
            p.content.insert(p.content.end(), count, *picture);
        return;
    }
    auto [model, added] = charFormats.try_emplace(fragment.charFormatIndex());
    if (added)
        model->second = toModel(format);
    const QStringView piece = text.sliced(start - blockStart, end - start);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    utf8.resize(static_cast<std::size_t>(encoder.requiredSpace(piece.size())));
    utf8.resize(static_cast<std::size_t>(encoder.appendToBuffer(utf8.data(), piece) - utf8.data()));
    rtf::appendText(p, utf8, model->second);
}

// Whether the item after `it` is a table.
bool tableFollows(QTextFrame::iterator it) {
    ++it;
    return !it.atEnd() && qobject_cast<QTextTable*>(it.currentFrame());
}

// The blocks from `it` to the end of its frame or cell, between two positions.
void DocumentReader::appendBlocks(std::vector<rtf::Block>& blocks, QTextFrame::iterator it,
                                  int from, int to) {
    bool afterTable = false;
    const bool pauses = pause && it.parentFrame() == source.rootFrame();
    for (; !it.atEnd(); ++it) {
        // The first pause comes before the first piece: the window shows what the command
        // that asked for the model did (a menu closed) before it waits for the model.
        if (pauses && (!sincePause.isValid() || sincePause.elapsed() >= kPieceMs)) {
            if (!(*pause)()) {
                stale = true;
                return;
            }
            sincePause.start();
        }
        if (QTextFrame* frame = it.currentFrame()) {
            const bool within = frame->lastPosition() >= from && frame->firstPosition() <= to;
            afterTable = false;
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!within)
                continue;
            if (!table) {
                appendBlocks(blocks, frame->begin(), from, to);
                continue;
            }
            // A piece of one cell is a piece of its text.
            if (const QTextTableCell cell = table->cellAt(from);
                cell.isValid() && cell == table->cellAt(to)) {
                appendBlocks(blocks, cell.begin(), from, to);
                continue;
            }
            blocks.emplace_back(tableModel(*table, [&](const QTextTableCell& cell) {
                std::vector<rtf::Block> content;
                appendBlocks(content, cell.begin(), cell.firstPosition(), cell.lastPosition());
                return content;
            }));
            afterTable = true;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const int start = block.position();
        const bool within = start + block.length() > from && start <= to;
        const bool spacer = block.length() == 1 && block.blockFormat().hasProperty(kSpacer) &&
                            (afterTable || tableFollows(it));
        afterTable = false;
        if (within && !spacer)
            blocks.emplace_back(paragraph(block, start, from, to));
    }
}

} // namespace

namespace {

// `stale` is set where `pause` said the document changed; the model is then unfinished.
rtf::Document readDocument(const QTextDocument& source, int from, int to,
                           const std::function<bool()>* pause, bool& stale) {
    rtf::Document out;
    getDocumentParts(source.rootFrame()->frameFormat(), out);
    const QFont font = source.defaultFont();
    out.defaults.face = font.family().toStdString();
    // A document read from RTF keeps RTF's default size, which its text that states none had:
    // other programs take the size the document states for its own as that of its paragraphs.
    if (font.pointSizeF() > 0 && !out.pageSetup)
        out.defaults.sizeHalfPoints = qRound(font.pointSizeF() * 2);
    DocumentReader reader{source, out};
    reader.pause = pause;
    if (3 * (to - from) >= source.characterCount()) {
        reader.whole = source.toRawText();
        // Most blocks are the document's own paragraphs: moved each time the list grows, they
        // would cost a tenth of the time.
        out.blocks.reserve(static_cast<std::size_t>(source.blockCount()));
    }
    reader.appendBlocks(out.blocks, source.rootFrame()->begin(), from, to);
    stale = reader.stale;
    return out;
}

} // namespace

rtf::Document documentModel(const QTextDocument& source, int from, int to) {
    bool stale = false;
    return readDocument(source, from, to, nullptr, stale);
}

rtf::Document documentModel(const QTextDocument& source) {
    return documentModel(source, 0, source.characterCount() - 1);
}

rtf::Document documentModel(const QTextDocument& source, const std::function<bool()>& pause) {
    bool stale = false;
    rtf::Document model = readDocument(source, 0, source.characterCount() - 1, &pause, stale);
    if (stale)
        return documentModel(source);
    return model;
}

rtf::Document documentModel(const QTextDocument& source, const QTextCursor& range,
                            const std::function<bool()>& pause) {
    // A copy, which moves with the text that it selects.
    const QTextCursor kept = range;
    bool stale = false;
    rtf::Document model =
        readDocument(source, range.selectionStart(), range.selectionEnd(), &pause, stale);
    if (stale)
        return documentModel(source, kept.selectionStart(), kept.selectionEnd());
    return model;
}

rtf::Document documentFromHtml(const QString& html, const QImage& image) {
    PastedHtmlDocument scratch;
    QTextCursor(&scratch).insertHtml(html);
    if (!image.isNull()) {
        QSet<QString> named;
        for (QTextBlock b = scratch.begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.isImageFormat() && !isDataUrl(QUrl(f.toImageFormat().name())))
                    named.insert(f.toImageFormat().name());
            }
        }
        // With more than one, which of them the image shows is anyone's guess.
        if (named.size() == 1)
            scratch.addResource(QTextDocument::ImageResource, QUrl(*named.begin()), image);
    }
    return documentModel(scratch);
}

rtf::Document documentFromImage(const QImage& image) {
    QTextDocument scratch;
    const QUrl name(QStringLiteral("dedid-pasted-image:"));
    scratch.addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat f;
    f.setName(name.toString());
    QTextCursor(&scratch).insertImage(f);
    return documentModel(scratch);
}

} // namespace dedid::platform
