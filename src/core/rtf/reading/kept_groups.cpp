#include "core/rtf/field.h"
#include "core/rtf/reading/reader_state.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace dedid::rtf::reading {

namespace {

// The number after the first \word in `rtf`, or 0.
int wordParameter(std::string_view rtf, std::string_view word) {
    for (std::size_t at = rtf.find(word); at != std::string_view::npos;
         at = rtf.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if (at == 0 || rtf[at - 1] != '\\' || end >= rtf.size())
            continue;
        std::size_t digits = end + (rtf[end] == '-' ? 1 : 0);
        int value = 0;
        bool any = false;
        while (digits < rtf.size() && rtf[digits] >= '0' && rtf[digits] <= '9' && value < 1000000) {
            value = value * 10 + (rtf[digits++] - '0');
            any = true;
        }
        if (any)
            return rtf[end] == '-' ? -value : value;
    }
    return 0;
}

// The size a kept picture or object is shown at, from its own words.
std::pair<int, int> placeholderSize(KeptKind kind, std::string_view rtf) {
    const bool object = kind == KeptKind::Object;
    int width = wordParameter(rtf, object ? "objw" : "picwgoal");
    int height = wordParameter(rtf, object ? "objh" : "pichgoal");
    const int scaleX = wordParameter(rtf, object ? "objscalex" : "picscalex");
    const int scaleY = wordParameter(rtf, object ? "objscaley" : "picscaley");
    if (scaleX > 0)
        width = width * scaleX / 100;
    if (scaleY > 0)
        height = height * scaleY / 100;
    if (width <= 0 || height <= 0 || width > 31680 || height > 31680)
        return {0, 0}; // shown as a marker
    return {width, height};
}

// The base text of a ruby field, "EQ \* jc2 \o\ad(\s\up 9(かんじ),漢字)": the last argument of
// its \o. Empty for any other field.
std::string rubyBase(std::string_view instruction) {
    const std::size_t start = instruction.find_first_not_of(' ');
    if (start == std::string_view::npos || instruction.substr(start, 2) != "EQ")
        return {};
    const std::size_t over = instruction.find("\\o");
    const std::size_t comma = instruction.rfind(',');
    const std::size_t close = instruction.rfind(')');
    if (over == std::string_view::npos || comma == std::string_view::npos ||
        close == std::string_view::npos || comma < over || close < comma)
        return {};
    return std::string(instruction.substr(comma + 1, close - comma - 1));
}

// The words whose group is kept whole, as a group of that kind.
constexpr std::pair<Keyword, KeptKind> kKeptGroupWords[] = {
    {Keyword::KeepHeaderFooter, KeptKind::HeaderFooter},
    {Keyword::KeepNote, KeptKind::Note},
    {Keyword::KeepShape, KeptKind::Shape},
    {Keyword::KeepObject, KeptKind::Object},
    {Keyword::KeepOther, KeptKind::Other},
};

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The letters of the control word at `at` in `rtf`, moving `at` past it, its parameter and the
// space that ends it; empty where no control word stands there.
std::string_view wordAt(std::string_view rtf, std::size_t& at) {
    if (at + 1 >= rtf.size() || rtf[at] != '\\' || !isLetter(rtf[at + 1]))
        return {};
    const std::size_t start = at + 1;
    std::size_t end = start;
    while (end < rtf.size() && isLetter(rtf[end]))
        ++end;
    const std::string_view word = rtf.substr(start, end - start);
    if (end < rtf.size() && rtf[end] == '-')
        ++end;
    while (end < rtf.size() && rtf[end] >= '0' && rtf[end] <= '9')
        ++end;
    if (end < rtf.size() && rtf[end] == ' ')
        ++end;
    at = end;
    return word;
}

// Whether a control symbol that the reader passes over (as "\\|", or one of a byte past ASCII)
// stands at `at` in `rtf`.
bool passedOverSymbolAt(std::string_view rtf, std::size_t at) {
    if (at + 1 >= rtf.size() || rtf[at] != '\\' || isLetter(rtf[at + 1]))
        return false;
    constexpr std::string_view kRead = "*\\{}~_-'\r\n";
    return kRead.find(rtf[at + 1]) == std::string_view::npos;
}

// Whether only words that format text (its styles and list too) or mean nothing, \* and symbols
// that the reader passes over stand in `words`.
bool onlyFormatWords(std::string_view words) {
    for (std::size_t at = 0; at < words.size();) {
        if (words.substr(at).starts_with("\\*") || passedOverSymbolAt(words, at)) {
            at += 2;
            continue;
        }
        const std::string_view word = wordAt(words, at);
        const KeywordEntry* entry = word.empty() ? nullptr : findKeyword(word);
        if (word.empty() ||
            (entry && entry->kind != KeywordKind::Character &&
             entry->kind != KeywordKind::Paragraph && entry->kind != KeywordKind::StyleSheet &&
             entry->kind != KeywordKind::List))
            return false;
    }
    return true;
}

// Whether a word of the document's own (its character set, code page or default font) stands in
// `rtf`.
bool holdsDocumentWord(std::string_view rtf) {
    for (std::size_t at = 0; at < rtf.size(); ++at) {
        if (rtf[at] != '\\')
            continue;
        std::size_t end = at;
        const std::string_view word = wordAt(rtf, end);
        if (word.empty()) {
            ++at; // a control symbol's character, which may be a backslash
            continue;
        }
        const KeywordEntry* entry = findKeyword(word);
        if (entry && entry->kind == KeywordKind::Document && entry->keyword != Keyword::Rtf &&
            entry->keyword != Keyword::UnicodeSkip)
            return true;
        at = end - 1;
    }
    return false;
}

// The group of a destination the reader does not know, alone in `rtf` or after words or symbols
// of its own group that only format its text or mean nothing, or inside the group that names its
// font and size; empty for any other.
std::string_view unknownDestinationIn(std::string_view rtf) {
    // The group withOuterFont kept it in, which names a font, a size or both.
    if (rtf.starts_with('{') && rtf.ends_with('}')) {
        std::size_t at = 1;
        const auto number = [&](std::string_view word) {
            std::size_t end = at + word.size();
            if (!rtf.substr(at).starts_with(word))
                return false;
            while (end < rtf.size() && rtf[end] >= '0' && rtf[end] <= '9')
                ++end;
            if (end == at + word.size())
                return false;
            at = end;
            return true;
        };
        const bool font = number("\\f");
        const bool size = number("\\fs");
        const bool eastAsian = rtf.substr(at).starts_with("\\dbch") && (at += 5, number("\\af"));
        if ((font || size || eastAsian) && at < rtf.size() && rtf[at] == '{')
            rtf = rtf.substr(at, rtf.size() - 1 - at);
    }
    if (!rtf.starts_with('{'))
        return {};
    std::size_t at = rtf.find("\\*\\");
    if (at == std::string_view::npos || !onlyFormatWords(rtf.substr(1, at - 1)))
        return {};
    // The star may come more than once, as it does for the reader.
    while (rtf.substr(at).starts_with("\\*"))
        at += 2;
    const std::string_view word = wordAt(rtf, at);
    return !word.empty() && !findKeyword(word) ? rtf : std::string_view();
}

} // namespace

// An unknown destination kept at the very start of the text, inside a field that did not stay
// one (a link, a field cut off), would be read as one of the header's when written back: it is
// one now. The text starts in the first paragraph read, which may be in a table's first cell.
void Reader::moveLeadingUnknownToHeader(Document& document) {
    std::vector<Block>* blocks = &document.blocks;
    while (!blocks->empty() && std::holds_alternative<Table>(blocks->front()))
        blocks = &std::get<Table>(blocks->front()).rows.front().cells.front().blocks;
    auto* first = blocks->empty() ? nullptr : &std::get<Paragraph>(blocks->front());
    if (!first)
        return;
    auto& content = first->content;
    std::size_t moved = 0;
    for (; moved < content.size(); ++moved) {
        const auto* kept = std::get_if<KeptGroup>(&content[moved]);
        const std::string_view group =
            kept && kept->kind == KeptKind::Other ? unknownDestinationIn(kept->rtf) : "";
        if (group.empty())
            break;
        headerGroups_ += group;
    }
    content.erase(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(moved));
    // A paragraph with content kept no format of its mark; left empty, it has text's that
    // states none, as it reads back.
    if (moved > 0 && content.empty())
        first->markFormat.sizeHalfPoints = kRtfDefaultSizeHalfPoints;
}

std::string Reader::takeGroup() {
    const std::size_t from = state().openedAt;
    const std::size_t open = tokens_.skipGroup();
    stack_.pop_back();
    if (picture_.depth() > stack_.size())
        picture_.abandon();
    while (!fields_.empty() && fields_.back().depth > stack_.size())
        fields_.pop_back();
    // A group that a cut-off file leaves open is closed, so that writing it back keeps the
    // rest of the document out of it.
    std::string group(input_.substr(from, tokens_.wholeEnd() - from));
    group.append(open, '}');
    // A group taken whole is in the document, and an enclosing group is no longer one.
    bodyContentAt_ = tokens_.offset();
    return group;
}

// Text in the group without a font or size of its own is in those around it, which may be the
// document's default font that a document it is written into does not name, or a size that
// only the text beside it states: the group is kept inside a group that names them. A number
// of no font of the table gives no face, as no font around it does, nor does one past what word
// processors take, which the writer leaves out of the table; RTF's own size needs no word.
std::string Reader::withOuterFont(std::string group, const GroupState& outside) {
    std::string words;
    if (fonts_.has(outside.character.font) && outside.character.font < kMaxFontNumber)
        words = "\\f" + std::to_string(outside.character.font);
    if (outside.character.size != kRtfDefaultSizeHalfPoints)
        words += "\\fs" + std::to_string(outside.character.size);
    // Bytes after \dbch are in the East Asian font's code page, whether the table has it or not.
    const int eastAsian = outside.character.eastAsian.font;
    if (outside.character.associated == ScriptKind::DoubleByte && eastAsian >= 0 &&
        eastAsian < kMaxFontNumber)
        words += "\\dbch\\af" + std::to_string(eastAsian);
    if (words.empty())
        return group;
    return '{' + words + group + '}';
}

std::string_view Reader::groupSoFar() {
    const std::size_t from = state().openedAt;
    return input_.substr(from, tokens_.offset() - from);
}

// A note's mark, or what stands before it, is kept with the note that follows, as one.
void Reader::addKept(KeptGroup kept, bool noteMark) {
    keptGroups_ = true;
    if (noteMark)
        body_.addNoteMark(std::move(kept));
    else
        body_.addKept(std::move(kept));
    bodyContentAt_ = tokens_.offset();
}

void Reader::keepGroup(KeptKind kind, bool notePart) {
    flushRun();
    if (!groupMayBeTaken())
        return;
    if (leftOutAsLate())
        return;
    // A word of the document's own in the group, which a field open makes this reader pass over,
    // would count where the group is written back outside the field, which need not stay one:
    // the group is left out.
    const bool passedOver = !keptGroups_ && !fields_.empty() && holdsDocumentWord(groupSoFar());
    std::string rtf = takeGroup();
    // Inside what is left out, it goes too.
    if (passedOver ||
        (state().destination != Destination::Body && state().destination != Destination::Shape))
        return;
    KeptGroup kept{kind, withOuterFont(std::move(rtf), state()), {}, 0, 0};
    if (kind == KeptKind::Picture || kind == KeptKind::Object)
        std::tie(kept.widthTwips, kept.heightTwips) = placeholderSize(kind, kept.rtf);
    addKept(std::move(kept), notePart);
}

// A note's reference mark, which word processors number themselves: kept as it came, with the
// words before it when it opens its group, which give it its format. Outside the document's
// group (\rtf missing, or closed already), what its words do to the paragraph the next group
// outside every other may undo: written back inside the document, they would format it.
void Reader::keepNoteMark(std::string_view word) {
    if (state().destination != Destination::Body)
        return;
    const std::size_t from = state().openedAt;
    const bool ownGroup = !state().isDocument && bodyContentAt_ <= from &&
                          std::any_of(stack_.begin(), stack_.end() - 1,
                                      [](const GroupState& s) { return s.isDocument; });
    // Nor in a field's own group, which written back would make the mark a field's, nor with a
    // word of the document's own, which there would count where a field made it pass over here.
    const bool fieldGroup = !fields_.empty() && fields_.back().depth == stack_.size();
    std::string rtf = ownGroup && !fieldGroup && !holdsDocumentWord(groupSoFar())
                          ? std::string(groupSoFar()) + '}'
                          : "{\\" + std::string(word) + '}';
    addKept({KeptKind::Note, withOuterFont(std::move(rtf), state()), {}, 0, 0}, true);
}

void Reader::openField(bool shape) {
    flushRun();
    // A second word in the field's group opens no field of its own, which would outlast the
    // group.
    if (!fields_.empty() && fields_.back().depth == stack_.size())
        return;
    // A shape's box is the one its own words give, not what an earlier shape's left.
    if (shape)
        shape_.open();
    fields_.push_back({stack_.size(), body_.mark(), {}, headerGroups_.size(), shape});
}

// A field is kept whole, its result shown; a link's result stays text of the document, and so
// does a result that holds a mark (of more than one paragraph, say), whose instruction is lost.
// A shape is kept whole unless it holds a picture and no text, which the editor shows in the
// text.
bool Reader::closeField() {
    flushRun();
    Field field = std::move(fields_.back());
    fields_.pop_back();
    if (state().isDocument || (field.shape ? !field.textBox && body_.pictureSince(field.start)
                                           : hyperlinkTarget(field.instruction).has_value()))
        return false; // a shape's picture is shown as a picture of the text
    std::optional<std::string> result =
        field.holdsMark ? std::nullopt : body_.takeSince(field.start);
    if (!result)
        return false;
    headerGroups_.resize(field.headerLength);
    KeptGroup kept{field.shape ? KeptKind::Shape : KeptKind::Field,
                   {},
                   field.shape ? std::string() : std::move(*result),
                   0,
                   0};
    if (std::string base = rubyBase(field.instruction); !base.empty())
        kept.shownText = std::move(base);
    // The field's group is still open: the font around it is that of the group outside, not
    // one that the field's own words changed after its text.
    const GroupState& outside = stack_[stack_.size() - 2];
    kept.rtf = withOuterFont(std::string(groupSoFar()), outside);
    // Its result is read again where it is written back, in \uc1: the count of fallback bytes
    // that it was read in goes with it.
    if (outside.unicodeSkip != 1)
        kept.rtf = "{\\uc" + std::to_string(outside.unicodeSkip) + kept.rtf + '}';
    // A placeholder as large as the shape's box, where the shape gives one.
    if (field.shape && shape_.width() > 0 && shape_.height() > 0) {
        kept.widthTwips = shape_.width();
        kept.heightTwips = shape_.height();
    }
    addKept(std::move(kept));
    return true;
}

// A destination word straight in the document's group or a table's own (which no writer makes)
// cannot take the rest of the document, or the table, with it.
bool Reader::groupMayBeTaken() const {
    const GroupState& s = stack_.back();
    if (s.isDocument)
        return false;
    const bool table = s.destination == Destination::FontTable ||
                       s.destination == Destination::ColorTable ||
                       s.destination == Destination::StyleSheet;
    return !table || stack_[stack_.size() - 2].destination == s.destination;
}

// What is left out is not in the document: the group around it may still be one to keep whole,
// as a picture is after its properties.
void Reader::skipDestination() {
    flushRun();
    if (!groupMayBeTaken())
        return;
    const std::size_t contentAt = bodyContentAt_;
    takeGroup();
    bodyContentAt_ = contentAt;
}

// A destination word after text, a mark, an object, a page set-up word or a word of a row's
// definition of its own group comes too late to make the group one: kept whole, the group would
// give them twice. The rest of the group is left out.
bool Reader::leftOutAsLate() {
    if (!groupMayBeTaken() || std::max(bodyContentAt_, rowWordAt_) <= state().openedAt)
        return false;
    flushRun();
    takeGroup();
    return true;
}

// An optional destination this reader does not know: kept, in the document's header when the
// text has not begun; inside a field, with the field, which may be the document's first text.
void Reader::unknownDestination() {
    if (leftOutAsLate())
        return;
    // In a shape's instructions, after a word that would make the group late where it is written
    // back in the text (a border's, say), it is left out as it would be there.
    if (state().destination == Destination::Shape) {
        const std::string_view before = groupSoFar();
        if (!onlyFormatWords(before.substr(1, before.find("\\*\\") - 1))) {
            skipDestination();
            return;
        }
    }
    if (body_.started() || state().destination != Destination::Body || !fields_.empty())
        keepGroup(KeptKind::Other);
    else if (!state().isDocument)
        headerGroups_ += takeGroup();
}

void Reader::fieldOrKeptWord(Keyword keyword) {
    for (const auto& [word, kind] : kKeptGroupWords) {
        if (word == keyword) {
            keepGroup(kind);
            return;
        }
    }
    GroupState& s = state();
    switch (keyword) {
    case Keyword::KeepNotePart:
        keepGroup(KeptKind::Note, true);
        break;
    case Keyword::KeepInHeader:
        flushRun();
        if (groupMayBeTaken() && !leftOutAsLate()) {
            // After a word that makes the group another's (a destination's, a row's), it is
            // left out: written back among the header's groups, it would be read as that one.
            const std::string_view before = groupSoFar();
            const bool header = onlyFormatWords(before.substr(1, before.rfind('\\') - 1));
            std::string group = takeGroup();
            if (header)
                headerGroups_ += group;
        }
        break;
    case Keyword::Field:
    case Keyword::WatchShape:
        // Kept from its group's opening brace, a field or shape after text of its group would
        // keep that text twice.
        if (s.destination == Destination::Body && !leftOutAsLate())
            openField(keyword == Keyword::WatchShape);
        break;
    case Keyword::ShapeText:
        // Its text stays in the shape, which is kept whole with it: read as the document's
        // too, it would stand in the text beside the shape and be written twice. Outside a
        // shape that is kept, it is read as it stands.
        if (!fields_.empty() && fields_.back().shape && fields_.back().depth < stack_.size()) {
            fields_.back().textBox = true;
            skipDestination();
        }
        break;
    case Keyword::FieldInstruction:
        s.destination = Destination::FieldInstruction;
        break;
    case Keyword::FieldResult:
        if (fields_.empty())
            break;
        if (auto target = hyperlinkTarget(fields_.back().instruction)) {
            links_.push_back(std::move(*target));
            s.character.link = static_cast<int>(links_.size()) - 1;
        }
        break;
    default: // Container: read as it stands
        break;
    }
}

} // namespace dedid::rtf::reading
