#include "core/rtf/reading/style_sheet.h"

#include "core/rtf/reading/body.h"

namespace dedid::rtf::reading {
namespace {

// Styles based on styles: no real style sheet goes deeper, and a loop must end.
constexpr int kMaxBaseDepth = 16;

// A style holds its own formats; a word in it that changes styles or the stored table would
// only be noise.
constexpr std::size_t kMaxWordsPerStyle = 256;

} // namespace

void StyleSheet::styleWord(Keyword keyword, int parameter) {
    switch (keyword) {
    case Keyword::ParagraphStyle:
        finishStyle();
        defining_ = &paragraphStyles_;
        definingNumber_ = parameter;
        break;
    case Keyword::CharacterStyle:
        finishStyle();
        defining_ = &characterStyles_;
        definingNumber_ = parameter;
        break;
    case Keyword::OtherStyle: // section and table styles: not kept
        finishStyle();
        break;
    case Keyword::BasedOn:
        style_.basedOn = parameter;
        break;
    default:
        break;
    }
}

void StyleSheet::formatWord(KeywordKind kind, Keyword keyword, int parameter, bool on) {
    if (style_.words.size() < kMaxWordsPerStyle)
        style_.words.push_back({kind, keyword, parameter, on});
}

void StyleSheet::text(std::string_view bytes) {
    // The style's name ends at the semicolon; the name itself is not needed.
    if (bytes.find(';') != std::string_view::npos)
        finishStyle();
}

void StyleSheet::finishStyle() {
    applied_.reset(); // the styles may change
    if (defining_ && !defining_->contains(definingNumber_))
        defining_->emplace(definingNumber_, std::move(style_));
    defining_ = nullptr;
    style_ = {};
}

void StyleSheet::apply(const Styles& styles, int number, GroupState& state,
                       std::optional<int> defaultFont, int depth) {
    auto it = styles.find(number);
    if (it == styles.end() || depth > kMaxBaseDepth)
        return;
    const Style& style = it->second;
    if (style.basedOn >= 0 && style.basedOn != number)
        apply(styles, style.basedOn, state, defaultFont, depth + 1);
    for (const Word& w : style.words) {
        if (w.kind == KeywordKind::Character)
            applyCharacterWord(state.character, w.keyword, w.parameter, w.on, defaultFont);
        else
            applyParagraphWord(state.paragraph, w.keyword, w.parameter, w.on);
    }
}

void StyleSheet::applyParagraphStyle(int number, GroupState& state,
                                     std::optional<int> defaultFont) const {
    // The style's words, applied to the same state, give the same state again.
    if (applied_ && applied_->number == number && applied_->defaultFont == defaultFont &&
        applied_->characterBefore == state.character &&
        applied_->paragraphBefore == state.paragraph) {
        state.character = applied_->character;
        state.paragraph = applied_->paragraph;
        return;
    }
    CharacterState characterBefore = state.character;
    ParagraphState paragraphBefore = state.paragraph;
    apply(paragraphStyles_, number, state, defaultFont, 0);
    applied_ = Applied{
        number,          defaultFont,    std::move(characterBefore), std::move(paragraphBefore),
        state.character, state.paragraph};
}

void StyleSheet::applyCharacterStyle(int number, CharacterState& state,
                                     std::optional<int> defaultFont) const {
    // A character style holds character words only; its paragraph words, if any, go nowhere.
    GroupState scratch;
    scratch.character = state;
    apply(characterStyles_, number, scratch, defaultFont, 0);
    state = scratch.character;
}

} // namespace dedid::rtf::reading
