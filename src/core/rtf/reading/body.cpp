#include "core/rtf/reading/body.h"

#include "core/rtf/reader.h"

#include "core/text/scripts.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace dedid::rtf::reading {
namespace {

constexpr int kMaxFontSize = 3276; // half-points: what Word takes

void addTabStop(ParagraphState& state, int position) {
    auto& tabs = state.tabStops;
    TabStop stop{position, state.nextTabKind};
    state.nextTabKind = TabKind::Left;
    auto at = std::lower_bound(tabs.begin(), tabs.end(), position,
                               [](const TabStop& a, int p) { return a.positionTwips < p; });
    if (at != tabs.end() && at->positionTwips == position)
        *at = stop;
    else if (tabs.size() < kMaxTabStops)
        tabs.insert(at, stop);
}

// The words that say which kind of text follows and give the format of East Asian text. Only
// what comes after \dbch is East Asian; the associated words after \loch, \hich and \rtlch are
// for kinds of text that take the regular format here.
void applyScriptWord(CharacterState& state, Keyword keyword, int parameter, bool on) {
    const bool eastAsian = state.associated == ScriptKind::DoubleByte;
    switch (keyword) {
    case Keyword::LowAnsiText:
    case Keyword::LeftToRightText:
        state.associated = ScriptKind::LowAnsi;
        break;
    case Keyword::HighAnsiText:
        state.associated = ScriptKind::HighAnsi;
        break;
    case Keyword::DoubleByteText:
        state.associated = ScriptKind::DoubleByte;
        break;
    case Keyword::RightToLeftText:
        state.associated = ScriptKind::Complex;
        break;
    case Keyword::AssociatedFont:
        if (eastAsian)
            state.eastAsian.font = parameter;
        break;
    case Keyword::AssociatedSize:
        if (eastAsian && parameter > 0)
            state.eastAsian.size = std::min(parameter, kMaxFontSize);
        break;
    case Keyword::AssociatedBold:
        if (eastAsian)
            state.eastAsian.bold = on;
        break;
    case Keyword::AssociatedItalic:
        if (eastAsian)
            state.eastAsian.italic = on;
        break;
    default:
        break;
    }
}

// The words of the text's look: its style, colours and position; false for any other word.
bool applyLookWord(CharacterState& state, Keyword keyword, int parameter, bool on) {
    switch (keyword) {
    case Keyword::Bold:
        state.bold = on;
        break;
    case Keyword::Italic:
        state.italic = on;
        break;
    case Keyword::Underline:
        state.underline = on;
        break;
    case Keyword::UnderlineNone:
        state.underline = false;
        break;
    case Keyword::StrikeOut:
        state.strikeOut = on;
        break;
    case Keyword::Color:
        state.color = parameter;
        break;
    case Keyword::Background:
        state.background = parameter;
        break;
    case Keyword::Superscript:
        state.vertical = VerticalAlignment::Superscript;
        break;
    case Keyword::Subscript:
        state.vertical = VerticalAlignment::Subscript;
        break;
    case Keyword::NoSuperSub:
        state.vertical = VerticalAlignment::Baseline;
        break;
    case Keyword::Up:
        state.vertical = on ? VerticalAlignment::Superscript : VerticalAlignment::Baseline;
        break;
    case Keyword::Down:
        state.vertical = on ? VerticalAlignment::Subscript : VerticalAlignment::Baseline;
        break;
    case Keyword::Hidden:
        state.hidden = on;
        break;
    case Keyword::RevisionInserted:
        state.revision.inserted = on;
        break;
    case Keyword::RevisionDeleted:
        state.revision.deleted = on;
        break;
    case Keyword::RevisionAuthor:
        state.revision.author = parameter;
        break;
    case Keyword::RevisionTime:
        state.revision.time = parameter;
        break;
    case Keyword::RevisionDeletedAuthor:
        state.revision.deletedAuthor = parameter;
        break;
    case Keyword::RevisionDeletedTime:
        state.revision.deletedTime = parameter;
        break;
    default:
        return false;
    }
    return true;
}

} // namespace

void applyCharacterWord(CharacterState& state, Keyword keyword, int parameter, bool on,
                        std::optional<int> defaultFont) {
    switch (keyword) {
    case Keyword::Font:
        state.font = parameter;
        if (state.associated == ScriptKind::DoubleByte)
            state.eastAsian.font = parameter; // Word's \dbch\fN before East Asian text
        break;
    case Keyword::Plain:
        state = CharacterState{};
        if (defaultFont)
            state.font = *defaultFont;
        break;
    case Keyword::FontSize:
        state.size = parameter > 0 ? std::min(parameter, kMaxFontSize) : kRtfDefaultSizeHalfPoints;
        break;
    default:
        if (!applyLookWord(state, keyword, parameter, on))
            applyScriptWord(state, keyword, parameter, on);
        break;
    }
}

namespace {

// Word's automatic space before and after a paragraph, as it shows it.
constexpr int kAutoSpace = 280;

void applySpacingWord(ParagraphState& state, Keyword keyword, int parameter, bool on) {
    switch (keyword) {
    case Keyword::LineSpacing:
        state.lineSpacing = parameter;
        break;
    case Keyword::LineSpacingMultiple:
        state.lineSpacingMultiple = on;
        break;
    case Keyword::SpaceBeforeAuto:
        state.spaceBeforeAuto = on;
        if (on)
            state.spaceBefore = kAutoSpace;
        break;
    case Keyword::SpaceAfterAuto:
        state.spaceAfterAuto = on;
        if (on)
            state.spaceAfter = kAutoSpace;
        break;
    case Keyword::PageBreakBefore:
        state.pageBreakBefore = on;
        break;
    case Keyword::ListNumber:
        state.listNumber = parameter;
        break;
    case Keyword::ListLevel:
        state.listLevel = parameter;
        break;
    case Keyword::InTable:
        state.inTable = true;
        break;
    case Keyword::NestingLevel:
        state.nesting = std::clamp(parameter, 0, kMaxTableDepth);
        break;
    default:
        break;
    }
}

std::optional<LineHeight> lineHeight(const ParagraphState& p) {
    if (p.lineSpacing == 0 || p.lineSpacing == std::numeric_limits<int>::min())
        return std::nullopt;
    if (p.lineSpacing < 0)
        return LineHeight{LineHeightRule::Exactly, -p.lineSpacing};
    if (!p.lineSpacingMultiple)
        return LineHeight{LineHeightRule::AtLeast, p.lineSpacing};
    if (p.lineSpacing == 240)
        return std::nullopt;
    return LineHeight{LineHeightRule::Multiple, p.lineSpacing};
}

} // namespace

void applyParagraphWord(ParagraphState& state, Keyword keyword, int parameter, bool on) {
    switch (keyword) {
    case Keyword::ParagraphDefault:
        state = ParagraphState{};
        break;
    case Keyword::AlignLeft:
        state.alignment = Alignment::Left;
        break;
    case Keyword::AlignCenter:
        state.alignment = Alignment::Center;
        break;
    case Keyword::AlignRight:
        state.alignment = Alignment::Right;
        break;
    case Keyword::AlignJustify:
        state.alignment = Alignment::Justify;
        break;
    case Keyword::LeftIndent:
        state.leftIndent = parameter;
        state.leftIndentGiven = true;
        break;
    case Keyword::RightIndent:
        state.rightIndent = parameter;
        break;
    case Keyword::FirstLineIndent:
        state.firstLineIndent = parameter;
        state.firstLineIndentGiven = true;
        break;
    case Keyword::SpaceBefore:
        if (!state.spaceBeforeAuto)
            state.spaceBefore = parameter;
        break;
    case Keyword::SpaceAfter:
        if (!state.spaceAfterAuto)
            state.spaceAfter = parameter;
        break;
    case Keyword::TabPosition:
        addTabStop(state, parameter);
        break;
    case Keyword::TabRight:
        state.nextTabKind = TabKind::Right;
        break;
    case Keyword::TabCenter:
        state.nextTabKind = TabKind::Center;
        break;
    case Keyword::TabDecimal:
        state.nextTabKind = TabKind::Decimal;
        break;
    case Keyword::TabBar:
        state.nextTabKind = TabKind::Left; // bar tabs are not kept
        break;
    default:
        applySpacingWord(state, keyword, parameter, on);
        break;
    }
}

void BodyBuilder::endRun(const CharFormat& format, const CharFormat& eastAsian) {
    if (&format == &eastAsian || format == eastAsian) {
        appendText(paragraph_, runText_, format);
        runText_.clear();
        return;
    }
    // Each stretch of one script in its format; a space goes with the text before it.
    const std::string_view text = runText_;
    // Most such runs begin with East Asian text, or are all of it.
    std::size_t i = text::commonEastAsianPrefix(text);
    bool stretchEastAsian = i > 0;
    bool seen = i > 0; // a character of either script; spaces before it join its stretch
    std::size_t start = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        const text::Script script = text::nextScript(text, i);
        if (script == text::Script::Neutral)
            continue;
        const bool isEastAsian = script == text::Script::EastAsian;
        if (!seen || isEastAsian == stretchEastAsian) {
            seen = true;
            stretchEastAsian = isEastAsian;
            continue;
        }
        if (at > start)
            appendText(paragraph_, text.substr(start, at - start),
                       stretchEastAsian ? eastAsian : format);
        start = at;
        stretchEastAsian = isEastAsian;
    }
    appendText(paragraph_, text.substr(start), stretchEastAsian ? eastAsian : format);
    runText_.clear();
}

namespace {

// The depth of the table that a cell or row mark ends: a nested one's at least 2.
std::size_t markDepth(const ParagraphState& paragraph, bool nested) {
    return std::max(paragraph.tableDepth(), std::size_t{nested ? 2u : 1u});
}

// A nested table's marks mean nothing outside one; \cell without \intbl is a table's still.
bool nestedMarkOutside(Keyword keyword, const ParagraphState& paragraph) {
    return (keyword == Keyword::NestedCell || keyword == Keyword::NestedRow) &&
           paragraph.tableDepth() < 2;
}

} // namespace

void BodyBuilder::breakWord(Keyword keyword, const ParagraphState& paragraph) {
    const std::size_t depth = paragraph.tableDepth();
    if (nestedMarkOutside(keyword, paragraph))
        return;
    switch (keyword) {
    case Keyword::Paragraph:
        endParagraph(paragraph, depth);
        break;
    case Keyword::SoftBreak:
        if (!paragraph_.content.empty())
            endParagraph(paragraph, depth);
        break;
    case Keyword::SectionBreak:
        endSection(paragraph);
        break;
    case Keyword::PageBreak:
        if (!paragraph_.content.empty())
            endParagraph(paragraph, depth);
        paragraph_.pageBreakBefore = true;
        break;
    case Keyword::Cell:
    case Keyword::NestedCell: {
        const std::size_t cellDepth = markDepth(paragraph, keyword == Keyword::NestedCell);
        endParagraph(paragraph, cellDepth);
        blocks_.endCell(cellDepth);
        break;
    }
    case Keyword::Row:
        endRow(paragraph, 1);
        break;
    case Keyword::NestedRow:
        endRow(paragraph, markDepth(paragraph, true));
        break;
    default:
        break;
    }
}

void BodyBuilder::endRow(const ParagraphState& paragraph, std::size_t depth) {
    if (!paragraph_.content.empty()) {
        // Text after the row's last cell mark is a cell of its own.
        endParagraph(paragraph, depth);
        blocks_.endCell(depth);
    }
    blocks_.endRow(depth);
}

void BodyBuilder::tableWord(Keyword keyword, int parameter, std::optional<Rgb> color,
                            const ParagraphState& paragraph, bool nested) {
    blocks_.definitionWord(nested ? markDepth(paragraph, true) : 1, keyword, parameter, color);
}

void BodyBuilder::addPicture(Picture picture) {
    paragraph_.content.emplace_back(std::move(picture));
}

void BodyBuilder::addKept(KeptGroup group) {
    if (group.kind == KeptKind::Note && noteMarkEnd_ == paragraph_.content.size()) {
        noteMarkEnd_.reset();
        std::get<KeptGroup>(paragraph_.content.back()).rtf += group.rtf;
        return;
    }
    paragraph_.content.emplace_back(std::move(group));
}

void BodyBuilder::addNoteMark(KeptGroup mark) {
    if (noteMarkEnd_ == paragraph_.content.size())
        std::get<KeptGroup>(paragraph_.content.back()).rtf += mark.rtf;
    else
        paragraph_.content.emplace_back(std::move(mark));
    noteMarkEnd_ = paragraph_.content.size();
}

namespace {

BodyBuilder::Place placeIn(const Paragraph& paragraph) {
    BodyBuilder::Place place{paragraph.content.size(), 0};
    if (!paragraph.content.empty())
        if (const auto* run = std::get_if<Run>(&paragraph.content.back()))
            place.lastRunLength = run->text.size();
    return place;
}

// Takes out of `paragraph` what stands after `at`, and gives its text.
std::string takeAfter(Paragraph& paragraph, const BodyBuilder::Place& at) {
    std::string text;
    auto& content = paragraph.content;
    // Text read since may have joined the run before it.
    if (at.items > 0)
        if (auto* run = std::get_if<Run>(&content[at.items - 1]);
            run && run->text.size() > at.lastRunLength) {
            text = run->text.substr(at.lastRunLength);
            run->text.resize(at.lastRunLength);
        }
    for (std::size_t i = at.items; i < content.size(); ++i)
        if (const auto* run = std::get_if<Run>(&content[i]))
            text += run->text;
    content.erase(content.begin() + static_cast<std::ptrdiff_t>(at.items), content.end());
    if (at.items > 0)
        if (const auto* run = std::get_if<Run>(&content[at.items - 1]); run && run->text.empty())
            content.pop_back();
    return text;
}

} // namespace

BodyBuilder::Mark BodyBuilder::mark() const {
    return {paragraphsEnded_, placeIn(paragraph_), placeIn(label_)};
}

bool BodyBuilder::pictureSince(const Mark& at) const {
    if (paragraphsEnded_ != at.paragraphs)
        return true; // not taken back either way
    for (std::size_t i = at.text.items; i < paragraph_.content.size(); ++i)
        if (std::holds_alternative<Picture>(paragraph_.content[i]))
            return true;
    return false;
}

std::optional<std::string> BodyBuilder::takeSince(const Mark& at) {
    if (paragraphsEnded_ != at.paragraphs || paragraph_.content.size() < at.text.items)
        return std::nullopt;
    noteMarkEnd_.reset();
    // A label read since is the kept group's, which gives it again where it is read back.
    takeAfter(label_, at.label);
    return takeAfter(paragraph_, at.text);
}

// A label is not split by script as the text's runs are, and may become text of the paragraph:
// it keeps the faces that the writer gives text of the scripts it holds.
void BodyBuilder::endLabelRun(CharFormat format) {
    dropFacesOfAbsentScripts(format, labelText_);
    appendText(label_, labelText_, format);
    labelText_.clear();
}

void BodyBuilder::endParagraph(const ParagraphState& p, std::size_t depth) {
    // Made in place where it ends, not moved there: the builder's paragraph holds only what
    // the text gave it (its content, its mark's format, a page break before it).
    Paragraph& done =
        std::get<Paragraph>(blocks_.blocksAt(depth).emplace_back(std::in_place_type<Paragraph>));
    done.alignment = p.alignment;
    done.leftIndent = p.leftIndent;
    done.rightIndent = p.rightIndent;
    done.firstLineIndent = p.firstLineIndent;
    done.listItem = lists_.item(p);
    if (done.listItem) {
        const ListLevel& level = lists_.level(*done.listItem);
        if (!p.leftIndentGiven)
            done.leftIndent = level.leftIndent;
        if (!p.firstLineIndentGiven)
            done.firstLineIndent = level.firstLineIndent;
        if (level.style == NumberStyle::Other) {
            std::string& label = done.listItem->label;
            for (const Inline& item : label_.content)
                if (const auto* run = std::get_if<Run>(&item))
                    label += run->text;
            // The tab or space that takes the text to its indent is the list's.
            while (!label.empty() && (label.back() == '\t' || label.back() == ' '))
                label.pop_back();
        }
    } else if (!label_.content.empty()) {
        // A label of no list the document has: text of the paragraph, as it came.
        for (Inline& item : paragraph_.content) {
            if (auto* run = std::get_if<Run>(&item))
                appendText(label_, run->text, run->format);
            else
                label_.content.push_back(std::move(item));
        }
        paragraph_.content.swap(label_.content);
    }
    label_.content.clear(); // all of the label that is used
    done.spaceBefore = p.spaceBefore;
    done.spaceAfter = p.spaceAfter;
    done.tabStops = p.tabStops;
    done.lineHeight = lineHeight(p);
    done.pageBreakBefore = paragraph_.pageBreakBefore || p.pageBreakBefore;
    if (paragraph_.content.empty())
        done.markFormat = std::move(paragraph_.markFormat);
    // The content moves into a vector of its own size, and the builder's keeps its room for
    // the next paragraph: one allocation a paragraph, and none of its room left unused.
    done.content.assign(std::make_move_iterator(paragraph_.content.begin()),
                        std::make_move_iterator(paragraph_.content.end()));
    paragraph_.content.clear();
    paragraph_.markFormat = {};
    paragraph_.pageBreakBefore = false;
    ++paragraphsEnded_;
    noteMarkEnd_.reset();
}

// \sect ends a paragraph even just after another, as a break of its own, as word processors
// show it; a section ends outside tables.
void BodyBuilder::endSection(const ParagraphState& p) {
    endParagraph(p, 0);
    std::vector<Block>& blocks = blocks_.document();
    std::get<Paragraph>(blocks.back()).sectionAfter = PageSetup{};
    section_ = blocks_.handedOver() + blocks.size() - 1;
}

bool BodyBuilder::textStarted() const {
    if (paragraphsEnded_ > 0)
        return true;
    // Spaces between the header's groups are no text yet.
    return std::any_of(paragraph_.content.begin(), paragraph_.content.end(), [](const Inline& i) {
        if (const auto* run = std::get_if<Run>(&i))
            return run->text.find_first_not_of(' ') != std::string::npos;
        const auto* kept = std::get_if<KeptGroup>(&i);
        return !kept || kept->kind != KeptKind::HeaderFooter;
    });
}

std::string* BodyBuilder::sectionWords() {
    if (!section_)
        return nullptr;
    if (*section_ < blocks_.handedOver()) {
        lateSectionWords_.clear();
        return &lateSectionWords_;
    }
    return &std::get<Paragraph>(blocks_.document()[*section_ - blocks_.handedOver()])
                .sectionAfter->words;
}

Document BodyBuilder::finish(const ParagraphState& paragraph, bool keepEmpty) {
    // A piece that ends with a table has no empty paragraph after it, which would be a row.
    if (!paragraph_.content.empty() || (keepEmpty && paragraph.tableDepth() == 0))
        endParagraph(paragraph, paragraph.tableDepth());
    Document document;
    document.blocks = blocks_.finish();
    return document;
}

} // namespace dedid::rtf::reading
