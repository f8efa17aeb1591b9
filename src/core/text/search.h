#pragma once
// Finding text the way a Japanese reader means it: by default ｶﾀｶﾅ finds カタカナ, ＡＢＣ finds
// ABC and １２３ finds 123, and as an option ひらがな finds ヒラガナ. Text and pattern are folded
// to one form, searched there, and each match is mapped back to the characters of the original
// text it covers. Positions and lengths count UTF-16 code units, as the editor's do.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dedid::text {

struct SearchOptions {
    bool matchCase = false;
    bool matchWidth = false; // full-width and half-width forms differ
    bool matchKana = true;   // hiragana and katakana differ
    bool operator==(const SearchOptions&) const = default;
};

struct Match {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const Match&) const = default;
};

// The pattern as it is searched for.
std::u16string foldPattern(std::u16string_view pattern, const SearchOptions& options);

// A text folded once for any number of searches in it.
class SearchText {
public:
    SearchText(std::u16string_view text, const SearchOptions& options);

    const SearchOptions& options() const { return options_; }
    std::size_t size() const { return folded_.size() + joins_.size(); }

    // The first match that starts at or after `from` and ends at or before `to`.
    std::optional<Match> findForward(std::u16string_view pattern, std::size_t from,
                                     std::size_t to) const {
        return find(pattern, from, to, false);
    }
    // The last match that starts at or after `from` and ends at or before `to`.
    std::optional<Match> findBackward(std::u16string_view pattern, std::size_t from,
                                      std::size_t to) const {
        return find(pattern, from, to, true);
    }
    // Every match in [from, to), none overlapping another, in order.
    std::vector<Match> findAll(std::u16string_view pattern, std::size_t from, std::size_t to) const;

private:
    std::optional<Match> find(std::u16string_view pattern, std::size_t from, std::size_t to,
                              bool backward) const;
    // The folded units whose original characters lie wholly in [from, to).
    std::pair<std::size_t, std::size_t> foldedRange(std::size_t from, std::size_t to) const;
    Match original(std::size_t foldedStart, std::size_t foldedLength) const;
    // Where the folded unit starts in the original (the original's length for the end).
    std::size_t start(std::size_t unit) const;
    // How many folded units, the end counted as one, start before `position` (at or before it).
    std::size_t unitsBefore(std::size_t position, bool orAt) const;

    SearchOptions options_;
    std::u16string folded_;
    // The folded units that stand for two of the original's (a letter and its voiced mark), in
    // order; every other unit stands for one, so a text with none needs no table of positions.
    std::vector<std::uint32_t> joins_;
};

} // namespace dedid::text
