#include "core/rtf/reading/style_sheet.h"

#include "core/rtf/reading/body.h"
#include "core/rtf/writing/writer_state.h"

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

void StyleSheet::formatWord(KeywordKind kind, Keyword keyword, int parameter, bool on,
                            std::string_view spelling) {
    if (style_.words.size() >= kMaxWordsPerStyle)
        return;
    style_.words.push_back({kind, keyword, parameter, on});
    if (keeping_) {
        style_.spelling += '\\';
        style_.spelling += spelling;
    }
}

void StyleSheet::text(std::string_view bytes) {
    // The style's name ends at the semicolon.
    const std::size_t end = bytes.find(';');
    if (keeping_)
        style_.name += bytes.substr(0, end);
    if (end != std::string_view::npos)
        finishStyle();
}

void StyleSheet::nameByte(char byte) {
    if (keeping_)
        style_.name += byte;
}

void StyleSheet::finishStyle() {
    applied_.reset(); // the styles may change
    if (defining_ && !defining_->contains(definingNumber_)) {
        if (keeping_) {
            // Every byte of the name that RTF could take for more than text, as \'hh, and the
            // one after a byte past ASCII, which may be the second of a character, so that no
            // reader takes it for ASCII.
            std::string name;
            bool afterHigh = false;
            for (char c : style_.name) {
                const auto b = static_cast<unsigned char>(c);
                if (afterHigh || b < 0x20 || b >= 0x7F || c == '\\' || c == '{' || c == '}' ||
                    c == ';')
                    writing::appendHexByte(name, b);
                else
                    name += c;
                afterHigh = b >= 0x80;
            }
            kept_ += defining_ == &paragraphStyles_ ? "{\\s" : "{\\*\\cs";
            kept_ += std::to_string(definingNumber_);
            if (style_.basedOn >= 0)
                kept_ += "\\sbasedon" + std::to_string(style_.basedOn);
            kept_ += style_.spelling + ' ' + name + ";}";
        }
        defining_->emplace(definingNumber_, std::move(style_));
    }
    defining_ = nullptr;
    style_ = {};
}

std::string StyleSheet::keptRtf() const {
    return kept_.empty() ? std::string() : "{\\stylesheet" + kept_ + '}';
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
