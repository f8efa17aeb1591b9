#include "core/rtf/reader.h"

#include "core/rtf/reading/reader_state.h"
#include "core/text/codepage.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace dedid::rtf {
namespace reading {

// A word of the character or paragraph format of the document's text, where no word before it
// asks for more (\*, a page border's, a group past the depth limit): most of a document's words,
// taken inline in the loop of run() as controlWord() would take them.
inline bool Reader::formatWord(const Token& t) {
    if (starred_ || pageBorder_ || overDepth_ > 0 || state().destination != Destination::Body)
        return false;
    const KeywordEntry* entry = keywords_.find(t.text, t.head);
    if (!entry || (entry->kind != KeywordKind::Character && entry->kind != KeywordKind::Paragraph))
        return false;
    flushRun();
    bodyWord(*entry, t.parameter, !t.hasParameter || t.parameter != 0);
    return true;
}

// Inline in the loop of run(): it is the step every token takes.
inline void Reader::token(const Token& t) {
    if (t.kind == TokenKind::GroupOpen || t.kind == TokenKind::GroupClose) {
        if (t.kind == TokenKind::GroupOpen)
            openGroup();
        else
            closeGroup();
        return;
    }
    // Outside every group is not part of the document. Groups after a stray brace that
    // closed the document early still are: writers that lose count of braces go on.
    if (stack_.size() <= 1)
        return;
    if (t.kind != TokenKind::ControlWord && t.kind != TokenKind::ControlSymbol)
        starred_ = false;
    switch (t.kind) {
    case TokenKind::ControlWord:
        if (!formatWord(t))
            controlWord(t);
        break;
    case TokenKind::ControlSymbol:
        controlSymbol(t.text[0]);
        break;
    case TokenKind::HexByte:
        bodyContentAt_ = tokens_.offset();
        hexByte(t.byte);
        break;
    case TokenKind::Text:
        bodyContentAt_ = tokens_.offset();
        text(t.text);
        break;
    case TokenKind::Binary:
        if (state().destination == Destination::Picture)
            picture_.binary(t.text);
        break;
    default:
        break;
    }
}

Document Reader::run() {
    while (true) {
        const Token t = tokens_.next();
        if (t.kind == TokenKind::End)
            break;
        token(t);
    }
    // A cut-off file: close what is open, so that the text read so far is kept. A field left
    // open keeps its result as text.
    fields_.clear();
    while (stack_.size() > 1)
        closeGroup();
    flushRun();
    Document document = body_.finish(lastParagraph_, fragment_);
    document.lists = lists_.takeLists();
    if (!fragment_) {
        moveLeadingUnknownToHeader(document);
        // Stated or not: a document that states no paper is on the RTF default's.
        document.pageSetup = PageSetup{std::move(pageWords_)};
        // Written back, the text of the groups it keeps reads in the same styles, which name
        // the fonts of the table that is then kept as it came.
        if (keptGroups_ || !headerGroups_.empty())
            headerGroups_ += styles_.keptRtf();
        document.headerGroups = std::move(headerGroups_);
    }
    if (keptGroups_ || !document.headerGroups.empty()) {
        document.fonts = fonts_.entries(decoder_.documentCodePage());
        fonts_.addFacesPastLimit(document.fonts, document.blocks, decoder_.documentCodePage());
        document.defaultFont = fonts_.defaultFont();
        document.colors = colors_.entries();
        document.codePage = decoder_.documentCodePage();
    } else if (!fragment_) {
        // With nothing that names fonts by their numbers, the writer numbers the faces itself;
        // a font keeps its entry only for what stands in for a missing face (its family,
        // pitch, \panose, \falt), which the writer's own entries do not state, or where such
        // an entry names its face too: of the two, the writer takes the one that is no symbol
        // font's for the text.
        document.fonts = fonts_.entries(decoder_.documentCodePage());
        const auto statesNone = [](const TableFont& f) {
            return f.family == FontFamily::Nil && f.pitch < 0 && f.panose.empty() &&
                   f.alternative.empty();
        };
        std::unordered_set<std::string> stated;
        for (const TableFont& f : document.fonts)
            if (!statesNone(f))
                stated.insert(f.face);
        std::erase_if(document.fonts, [&](const TableFont& f) {
            return statesNone(f) && !stated.contains(f.face);
        });
    }
    return document;
}

void Reader::openGroup() {
    flushRun();
    pageBorder_ = false;
    starred_ = false;
    // Past the limit a group's text is still the document's, in the format of the deepest
    // group: writers that never close their groups (HTML in RTF) nest thousands deep.
    if (stack_.size() > kMaxGroupDepth) {
        ++overDepth_;
        return;
    }
    stack_.push_back(stack_.back());
    state().isDocument = false;
    state().openedAt = tokens_.offset() - 1;
}

void Reader::closeGroup() {
    flushRun();
    pageBorder_ = false;
    starred_ = false;
    if (overDepth_ > 0) {
        --overDepth_;
        return;
    }
    if (stack_.size() <= 1)
        return; // a stray closing brace
    Destination closing = state().destination;
    if (closing == Destination::FontTable)
        fonts_.close(decoder_, stack_.size());
    else if (closing == Destination::StyleSheet)
        styles_.close();
    else if (closing == Destination::ListTable)
        lists_.closeGroup(stack_.size(), decoder_, currentCodePage());
    if (stack_.size() == styleSheetDepth_) {
        styles_.keepStyles(false);
        styleSheetDepth_ = 0;
    }
    int legacyNumbering = -1;
    const bool legacyEnds =
        closing == Destination::LegacyNumbering && stack_.size() == lists_.legacyDepth();
    if (legacyEnds)
        legacyNumbering = lists_.closeLegacy();
    bool pictureEnds = closing == Destination::Picture && stack_.size() == picture_.depth();
    // A group that formats a paragraph and holds its text, and closes before the paragraph's
    // mark, formats that paragraph still, as word processors show it: a writer that puts each
    // item's words and text in a group of its own ends the item outside it.
    bool holdsFormat = closing == Destination::Body && stack_.size() > 2 &&
                       paragraphWordAt_ > state().openedAt && bodyContentAt_ > state().openedAt &&
                       !body_.paragraphEmpty();
    if (stack_.size() == 2) {
        lastParagraph_ = state().paragraph;
        keepMarkFormat(); // for a last paragraph with no mark
    }
    const bool fieldEnds = !fields_.empty() && fields_.back().depth == stack_.size();
    // A field kept whole keeps its words, a \pn among them: they are written back inside it,
    // not as the paragraph's, so they format no paragraph when it is read either.
    if (fieldEnds && closeField()) {
        holdsFormat = false;
        legacyNumbering = -1;
        // So is a picture that its own group is: it is the field's.
        if (pictureEnds)
            picture_.abandon();
        pictureEnds = false;
    }
    ParagraphState format = holdsFormat ? std::move(state().paragraph) : ParagraphState{};
    stack_.pop_back();
    if (holdsFormat)
        holdParagraphFormat(std::move(format));
    if (legacyNumbering >= 0)
        changeParagraph([&](ParagraphState& p) { p.legacyNumbering = legacyNumbering; });
    if (pictureEnds)
        finishPicture();
}

namespace {

// Starred, most destinations are read as they come, or kept; the tables and pictures are
// read only without the star, and a word that is no destination makes no sense under one.
bool readUnderStar(const KeywordEntry& entry) {
    const Keyword k = entry.keyword;
    return k == Keyword::CharacterStyle ||
           (entry.kind == KeywordKind::Destination && k != Keyword::FontTable &&
            k != Keyword::ColorTable && k != Keyword::Picture && k != Keyword::LegacyText &&
            k != Keyword::StyleSheetTable);
}

} // namespace

void Reader::holdParagraphFormat(ParagraphState format) {
    // What groups that have closed held is theirs no more.
    while (!held_.empty() && held_.back().depth > stack_.size())
        held_.pop_back();
    if (!outsideFormat())
        held_.push_back({stack_.size(), state().openedAt, std::move(state().paragraph)});
    state().paragraph = std::move(format);
}

ParagraphState* Reader::outsideFormat() {
    if (held_.empty() || held_.back().depth != stack_.size() ||
        held_.back().openedAt != state().openedAt)
        return nullptr;
    return &held_.back().outside;
}

void Reader::paragraphEnded() {
    for (HeldFormat& held : held_)
        if (held.depth <= stack_.size() && stack_[held.depth - 1].openedAt == held.openedAt)
            stack_[held.depth - 1].paragraph = std::move(held.outside);
    held_.clear();
}

void Reader::finishPicture() {
    std::optional<Picture> picture = picture_.close();
    const Destination where = state().destination;
    if (picture && !state().character.hidden &&
        (where == Destination::Body || where == Destination::ShapePicture)) {
        flushRun();
        if (where == Destination::ShapePicture && shape_.width() > 0 && shape_.height() > 0) {
            // The shape's box is the size the picture is shown at.
            picture->widthTwips = shape_.width();
            picture->heightTwips = shape_.height();
        }
        body_.addPicture(std::move(*picture));
        bodyContentAt_ = tokens_.offset();
    }
}

void Reader::text(std::string_view bytes) {
    switch (state().destination) {
    case Destination::Body:
    case Destination::Ignore:
    case Destination::Shape:
    case Destination::ShapePicture:
    case Destination::FieldInstruction:
    case Destination::ListLabel:
    case Destination::LevelText:
    case Destination::LegacyNumberText:
        addBytes(bytes);
        return;
    case Destination::ListTable:
    case Destination::LegacyNumbering:
        return;
    case Destination::ShapePropertyName:
        shape_.addName(bytes);
        return;
    case Destination::FontTable:
        fonts_.text(bytes, decoder_);
        return;
    case Destination::ColorTable:
        colors_.text(bytes);
        return;
    case Destination::StyleSheet:
        styles_.text(bytes);
        return;
    case Destination::Picture:
        picture_.hexText(bytes);
        return;
    }
}

void Reader::hexByte(unsigned char byte) {
    Destination d = state().destination;
    // A level's text begins with its length, whatever it is: decoded, a length past 0x7F
    // could take the character after it.
    if (d == Destination::LevelText && (byte < 0x20 || lists_.levelTextEmpty())) {
        lists_.levelPlace(byte);
        return;
    }
    if (d == Destination::Body || d == Destination::Ignore || d == Destination::FontTable ||
        d == Destination::FieldInstruction || d == Destination::ListLabel ||
        d == Destination::LevelText || d == Destination::LegacyNumberText) {
        char c = static_cast<char>(byte);
        addBytes(std::string_view(&c, 1));
    } else if (d == Destination::StyleSheet) {
        styles_.nameByte(static_cast<char>(byte));
    }
}

void Reader::controlSymbol(char symbol) {
    if (symbol == '*') {
        starred_ = true;
        return;
    }
    starred_ = false;
    // A character, wherever it goes, is content of the groups open, as a text token is.
    if (std::string_view("\\{}~_-").find(symbol) != std::string_view::npos)
        bodyContentAt_ = tokens_.offset();
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        text(std::string_view(&symbol, 1));
        return;
    case '~':
        addCodePoint(0x00A0);
        return;
    case '_':
        addCodePoint(0x2011);
        return;
    case '-':
        addCodePoint(0x00AD);
        return;
    default:
        return;
    }
}

void Reader::controlWord(const Token& t) {
    // \uN is most of the control words of an East Asian document; spare it the table.
    constexpr std::uint64_t u = wordHead("u");
    if (t.head == u && !starred_) {
        bodyContentAt_ = tokens_.offset();
        unicodeCharacters(t.parameter);
        return;
    }
    // A page border's style, width, spacing and colour: words of paragraph borders too.
    if (pageBorder_ && !starred_ && (t.text.starts_with("brdr") || t.text == "brsp")) {
        pageSetupWord(t);
        return;
    }
    pageBorder_ = false;
    const KeywordEntry* entry = keywords_.find(t.text, t.head);
    bool starred = starred_;
    starred_ = false;
    // A destination past the depth limit has no group state of its own to hold it.
    if (overDepth_ > 0 && (starred || (entry && entry->kind == KeywordKind::Destination))) {
        flushRun();
        tokens_.skipGroup();
        --overDepth_;
        return;
    }
    if (!entry) {
        if (starred)
            unknownDestination();
        return;
    }
    const Keyword keyword = entry->keyword;
    if (starred && !readUnderStar(*entry)) {
        skipDestination();
        return;
    }
    if (entry->kind == KeywordKind::Symbol) {
        bodyContentAt_ = tokens_.offset();
        addCodePoint(entry->character);
        return;
    }
    if (keyword == Keyword::UnicodeSkip) {
        // It changes no format, and writers put it between the two halves of a surrogate pair.
        state().unicodeSkip = std::clamp(t.parameter, 0, 16);
        return;
    }
    flushRun();
    switch (entry->kind) {
    case KeywordKind::Document:
        documentWord(keyword, t.parameter);
        return;
    case KeywordKind::Destination:
        destinationWord(keyword);
        return;
    case KeywordKind::PageSetup:
        pageSetupWord(t);
        return;
    case KeywordKind::NoteMark:
        keepNoteMark(t.text);
        return;
    default:
        wordInDestination(*entry, t);
        return;
    }
}

void Reader::pageSetupWord(const Token& t) {
    // Content of the groups open wherever it stands, as text is: written back in a group kept
    // whole, it would be read as the page's.
    bodyContentAt_ = tokens_.offset();
    if (state().destination != Destination::Body)
        return;
    // The first section's words are the document's, until its text begins (its headers may come
    // first); a later section's go with the break before it.
    std::string* words = body_.sectionWords();
    if (!words && !body_.textStarted())
        words = &pageWords_;
    if (!words)
        return;
    // The words stand where they are written, before the text: kept with a field, they would
    // be given again.
    fieldsHoldMark();
    pageBorder_ = t.text.starts_with("pgbrdr") || t.text.starts_with("brdr") || t.text == "brsp";
    // A border's colour is a number in the colour table, which is then kept.
    keptGroups_ = keptGroups_ || t.text == "brdrcf";
    *words += '\\';
    *words += t.text;
    if (t.hasParameter)
        *words += std::to_string(t.parameter);
}

// Inline in controlWord(), as bodyWord() is: nearly every word of a document's text takes them.
[[gnu::always_inline]] inline void Reader::wordInDestination(const KeywordEntry& entry,
                                                             const Token& t) {
    const Keyword keyword = entry.keyword;
    const int param = t.parameter;
    // A mark is content of the groups open wherever it stands, as text is: written back in a
    // group kept whole, it would end a paragraph.
    if (entry.kind == KeywordKind::Break && state().destination != Destination::Body)
        bodyContentAt_ = tokens_.offset();
    switch (state().destination) {
    case Destination::FontTable:
        if (entry.kind == KeywordKind::FontTable || keyword == Keyword::Font)
            fonts_.word(keyword, keyword == Keyword::FontFamily ? entry.value : param, decoder_);
        return;
    case Destination::ColorTable:
        colors_.word(keyword, param);
        return;
    case Destination::Picture:
        if (!picture_.word(keyword, param)) {
            // A type the editor cannot show: kept as it came, its data not looked at.
            if (picture_.depth() == stack_.size())
                keepGroup(KeptKind::Picture);
            else
                skipDestination();
        }
        return;
    case Destination::Shape:
        if (entry.kind == KeywordKind::Shape)
            shape_.word(keyword, param);
        return;
    case Destination::ListTable:
    case Destination::LegacyNumbering:
        // The font of a level or of a \pn number is the one its text is in.
        if (entry.kind == KeywordKind::Character || keyword == Keyword::LegacyFont)
            applyCharacterWord(state().character,
                               keyword == Keyword::LegacyFont ? Keyword::Font : keyword, param,
                               !t.hasParameter || param != 0, fonts_.defaultFont());
        else if (state().destination == Destination::LegacyNumbering)
            lists_.legacyWord(keyword, keyword == Keyword::LegacyStyle ? entry.value : param);
        else if (entry.kind == KeywordKind::List || entry.kind == KeywordKind::Paragraph)
            lists_.word(keyword, param, stack_.size());
        return;
    case Destination::StyleSheet:
        if (entry.kind == KeywordKind::StyleSheet)
            styles_.styleWord(keyword, param);
        else if (entry.kind == KeywordKind::Character || entry.kind == KeywordKind::Paragraph)
            styles_.formatWord(entry.kind, keyword, param, !t.hasParameter || param != 0,
                               std::string(t.text) +
                                   (t.hasParameter ? std::to_string(t.parameter) : ""));
        return;
    default:
        bodyWord(entry, param, !t.hasParameter || param != 0);
        return;
    }
}

[[gnu::always_inline]] inline void Reader::bodyWord(const KeywordEntry& entry, int param, bool on) {
    GroupState& s = state();
    switch (entry.kind) {
    case KeywordKind::Character:
        applyCharacterWord(s.character, entry.keyword, param, on, fonts_.defaultFont());
        break;
    case KeywordKind::Paragraph:
        changeParagraph(
            [&](ParagraphState& p) { applyParagraphWord(p, entry.keyword, param, on); });
        break;
    case KeywordKind::Break:
        if (s.destination == Destination::Body) {
            fieldsHoldMark();
            keepMarkFormat();
            body_.breakWord(entry.keyword, s.paragraph);
            bodyContentAt_ = tokens_.offset();
            // Held, the paragraph had text: empty now, it ended.
            if (!held_.empty() && body_.paragraphEmpty())
                paragraphEnded();
        }
        break;
    case KeywordKind::Table:
        if (s.destination == Destination::Body) {
            // A row's definition is the table's, as its marks are: kept with a field or a group
            // that it starts, it would be read again after the row's own definition.
            fieldsHoldMark();
            rowWordAt_ = tokens_.offset();
            const bool colored =
                entry.keyword == Keyword::CellShading || entry.keyword == Keyword::BorderColor;
            body_.tableWord(entry.keyword, param, colored ? colors_.color(param) : std::nullopt,
                            s.paragraph, s.nestedRowDefinition);
        }
        break;
    case KeywordKind::StyleSheet:
        if (entry.keyword == Keyword::ParagraphStyle) {
            paragraphWordAt_ = tokens_.offset();
            styles_.applyParagraphStyle(param, s, fonts_.defaultFont());
        } else if (entry.keyword == Keyword::CharacterStyle)
            styles_.applyCharacterStyle(param, s.character, fonts_.defaultFont());
        break;
    default:
        break;
    }
}

void Reader::documentWord(Keyword keyword, int param) {
    GroupState& s = state();
    // The code page and default font that the bytes kept so far were read in stay the
    // document's.
    if (keyword != Keyword::Rtf && keptAsTheyCame())
        return;
    switch (keyword) {
    case Keyword::Rtf:
        s.isDocument = true;
        break;
    case Keyword::Ansi:
        decoder_.setDocumentCodePage(1252);
        break;
    case Keyword::Mac:
        decoder_.setDocumentCodePage(10000);
        break;
    case Keyword::Pc:
        decoder_.setDocumentCodePage(437);
        break;
    case Keyword::Pca:
        decoder_.setDocumentCodePage(850);
        break;
    case Keyword::AnsiCpg:
        if (param > 0 && text::codePageCharset(param))
            decoder_.setDocumentCodePage(param);
        break;
    case Keyword::DefaultFont:
        fonts_.setDefaultFont(param);
        if (s.character.font < 0)
            s.character.font = param;
        break;
    default:
        break;
    }
}

void Reader::destinationWord(Keyword keyword) {
    GroupState& s = state();
    switch (keyword) {
    case Keyword::FontTable:
        // The table that the bytes kept so far were read in stays the document's.
        s.destination = keptAsTheyCame() ? Destination::Ignore : Destination::FontTable;
        break;
    case Keyword::FontAlternative:
    case Keyword::FontPanose:
        if (s.destination == Destination::FontTable)
            fonts_.openDetail(keyword == Keyword::FontAlternative, stack_.size(), decoder_);
        else
            skipDestination();
        break;
    case Keyword::ColorTable:
        // The first table stands: text already coloured by it keeps its colours, and the
        // document keeps one table to write back. One in a field is the field's, which may
        // be kept whole and written back after the document's.
        if (colorTableRead_ || !fields_.empty()) {
            s.destination = Destination::Ignore;
            break;
        }
        colorTableRead_ = true;
        s.destination = Destination::ColorTable;
        colors_.open();
        break;
    case Keyword::StyleSheetTable:
        // The styles that stand before the text are kept, for the groups the document keeps,
        // which name them: written back before the text, they are the styles there again. A
        // style sheet after the text began, or in a field, which no writer makes, is read as
        // none, as it would be where the document is written back.
        if (!fragment_ && styleSheetDepth_ == 0) {
            if (!fields_.empty() || body_.started()) {
                s.destination = Destination::Ignore;
                break;
            }
            styleSheetDepth_ = stack_.size();
            styles_.keepStyles(true);
        }
        s.destination = Destination::StyleSheet;
        break;
    case Keyword::Picture:
        s.destination = Destination::Picture;
        picture_.open(stack_.size());
        break;
    case Keyword::Shape:
        s.destination = Destination::Shape;
        shape_.open();
        break;
    case Keyword::ShapePropertyName:
        s.destination = Destination::ShapePropertyName;
        shape_.startName();
        break;
    case Keyword::ShapePropertyValue:
        if (shape_.valueIsPicture())
            s.destination = Destination::ShapePicture;
        else
            skipDestination();
        break;
    case Keyword::LegacyText:
        s.destination = Destination::Ignore;
        break;
    case Keyword::UnicodeText:
        s.destination = Destination::Body;
        break;
    case Keyword::NestedRowDefinition:
        s.nestedRowDefinition = true;
        break;
    case Keyword::Skip:
        skipDestination();
        break;
    default:
        if (!listDestinationWord(keyword))
            fieldOrKeptWord(keyword);
        break;
    }
}

// The destinations of lists, in their tables and in the body; false for any other word.
bool Reader::listDestinationWord(Keyword keyword) {
    GroupState& s = state();
    switch (keyword) {
    case Keyword::ListTable:
        // One in a field is the field's, as a colour table there is: kept whole, the field
        // gives it again where it is read back, beside the document's own.
        s.destination = fields_.empty() ? Destination::ListTable : Destination::Ignore;
        break;
    case Keyword::LevelText:
        s.destination =
            s.destination == Destination::ListTable ? Destination::LevelText : Destination::Ignore;
        break;
    case Keyword::ListLabel:
        s.destination =
            s.destination == Destination::Body ? Destination::ListLabel : Destination::Ignore;
        break;
    case Keyword::LegacyNumbering:
        s.destination = Destination::LegacyNumbering;
        lists_.openLegacy(stack_.size());
        break;
    case Keyword::LegacyTextBefore:
    case Keyword::LegacyTextAfter:
        if (s.destination == Destination::LegacyNumbering) {
            s.destination = Destination::LegacyNumberText;
            lists_.openLegacyText(keyword == Keyword::LegacyTextAfter);
        } else {
            s.destination = Destination::Ignore;
        }
        break;
    default:
        return false;
    }
    return true;
}

} // namespace reading

Document read(std::string_view rtf) {
    return reading::Reader(rtf, false).run();
}

Document read(std::string_view rtf, const std::function<void(const Block&)>& take) {
    reading::Reader reader(rtf, false);
    reader.handBlocksTo(take);
    return reader.run();
}

Document readFragment(std::string_view rtf) {
    return reading::Reader(rtf, true).run();
}

} // namespace dedid::rtf
