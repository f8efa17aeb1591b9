#pragma once
// The style sheet: the character and paragraph formats that \sN and \csN give the text.

#include "core/rtf/reading/group_state.h"
#include "core/rtf/reading/keywords.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dedid::rtf::reading {

class StyleSheet {
public:
    // A word of kind StyleSheet inside the style sheet: a style's number or its base.
    void styleWord(Keyword keyword, int parameter);
    // A character or paragraph word of the style being defined, and the word as it came (its
    // letters and parameter).
    void formatWord(KeywordKind kind, Keyword keyword, int parameter, bool on,
                    std::string_view spelling);
    void text(std::string_view bytes);
    // A byte of a style's name given as \'hh.
    void nameByte(char byte);
    // The group of a style, or the style sheet's own, closes.
    void close() { finishStyle(); }
    // Whether the styles defined from now on are kept, to be written back (those of the
    // document's own style sheet).
    void keepStyles(bool keep) {
        finishStyle();
        keeping_ = keep;
    }
    // The kept styles as a style sheet: each with its number, base, words and name, and
    // nothing else of what stood in the group; empty where none was kept.
    std::string keptRtf() const;

    // \sN and \csN in the text: the style's formats, its base's first.
    void applyParagraphStyle(int number, GroupState& state, std::optional<int> defaultFont) const;
    void applyCharacterStyle(int number, CharacterState& state,
                             std::optional<int> defaultFont) const;

private:
    struct Word {
        KeywordKind kind;
        Keyword keyword;
        int parameter;
        bool on;
    };
    struct Style {
        std::vector<Word> words;
        int basedOn = -1;
        std::string spelling; // the words, as RTF
        std::string name;
    };
    using Styles = std::unordered_map<int, Style>;

    void finishStyle();
    static void apply(const Styles& styles, int number, GroupState& state,
                      std::optional<int> defaultFont, int depth);

    Styles paragraphStyles_;
    Styles characterStyles_;
    // The paragraph style applied last, the state it was applied to and the state it gave: a
    // document gives most paragraphs one style after \pard\plain, the same state each time.
    struct Applied {
        int number = 0;
        std::optional<int> defaultFont;
        CharacterState characterBefore;
        ParagraphState paragraphBefore;
        CharacterState character;
        ParagraphState paragraph;
    };
    mutable std::optional<Applied> applied_;
    Styles* defining_ = nullptr; // where the style being read goes; null when it is kept nowhere
    int definingNumber_ = 0;
    Style style_;
    bool keeping_ = false;
    // The kept styles' entries, in the order they came.
    std::string kept_;
};

} // namespace dedid::rtf::reading
