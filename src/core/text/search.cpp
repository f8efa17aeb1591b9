#include "core/text/search.h"

#include <algorithm>
#include <utility>

namespace dedid::text {
namespace {

// Half-width katakana and punctuation, U+FF61 to U+FF9D, as their full-width forms.
constexpr char16_t kHalfWidthKana[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ',
    u'ョ', u'ッ', u'ー', u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ',
    u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ',
    u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ',
    u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン',
};
static_assert(std::size(kHalfWidthKana) == 0xFF9D - 0xFF61 + 1);

constexpr char16_t kCombiningVoiced = 0x3099;
constexpr char16_t kCombiningSemiVoiced = 0x309A;
constexpr char16_t kHalfWidthVoiced = 0xFF9E;
constexpr char16_t kHalfWidthSemiVoiced = 0xFF9F;

// The one form of a character whose width does not count.
char16_t foldWidth(char16_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E)
        return static_cast<char16_t>(c - 0xFF01 + 0x21);
    if (c == 0x3000)
        return u' ';
    if (c >= 0xFF61 && c <= 0xFF9D)
        return kHalfWidthKana[c - 0xFF61];
    if (c == kHalfWidthVoiced)
        return u'゛';
    if (c == kHalfWidthSemiVoiced)
        return u'゜';
    switch (c) {
    case 0xFFE0:
        return 0x00A2; // ￠
    case 0xFFE1:
        return 0x00A3; // ￡
    case 0xFFE2:
        return 0x00AC; // ￢
    case 0xFFE3:
        return 0x00AF; // ￣
    case 0xFFE4:
        return 0x00A6; // ￤
    case 0xFFE5:
        return 0x00A5; // ￥
    case 0xFFE6:
        return 0x20A9; // ￦
    default:
        return c;
    }
}

bool inKanaRowWithVoicing(char16_t katakana) {
    // カ to ヂ take the voiced mark on every other letter, ツ to ド on every other from ツ,
    // ハ to ポ on every third.
    if (katakana >= u'カ' && katakana <= u'チ')
        return (katakana - u'カ') % 2 == 0;
    if (katakana >= u'ツ' && katakana <= u'ト')
        return (katakana - u'ツ') % 2 == 0;
    return false;
}

// The kana with a voiced (semi = false) or semi-voiced mark; 0 when there is none.
char16_t composeKana(char16_t base, bool semi) {
    const bool hiragana = base >= 0x3041 && base <= 0x309F;
    const char16_t k = hiragana && base <= 0x3096 ? static_cast<char16_t>(base + 0x60) : base;
    char16_t out = 0;
    if (k >= u'ハ' && k <= u'ホ' && (k - u'ハ') % 3 == 0)
        out = static_cast<char16_t>(k + (semi ? 2 : 1));
    else if (semi)
        return 0;
    else if (inKanaRowWithVoicing(k))
        out = static_cast<char16_t>(k + 1);
    else if (k == u'ウ')
        out = u'ヴ';
    else if (k >= u'ワ' && k <= u'ヲ' && !hiragana)
        out = static_cast<char16_t>(k - u'ワ' + u'ヷ');
    else if (base == u'ヽ' || base == u'ゝ')
        return static_cast<char16_t>(base + 1);
    if (out == 0)
        return 0;
    return hiragana ? static_cast<char16_t>(out - 0x60) : out;
}

// A voiced or semi-voiced mark, combining or half-width, that may join the letter before it.
bool isMark(char16_t c) {
    return c == kCombiningVoiced || c == kCombiningSemiVoiced || c == kHalfWidthVoiced ||
           c == kHalfWidthSemiVoiced;
}

char16_t foldKana(char16_t c) {
    if (c >= u'ァ' && c <= u'ヶ')
        return static_cast<char16_t>(c - 0x60);
    if (c == u'ヽ' || c == u'ヾ')
        return static_cast<char16_t>(c - u'ヽ' + u'ゝ');
    return c;
}

// Simple case folding for the scripts Japanese documents mix in: Latin, Greek, Cyrillic and
// the full-width Latin letters.
char16_t foldCase(char16_t c) {
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F) || (c >= 0xFF21 && c <= 0xFF3A))
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 0x50);
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149)
            return c;
        if (c == 0x178)
            return 0xFF;
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if ((c % 2 == 1) == oddUpper)
            return static_cast<char16_t>(c + 1);
    }
    return c;
}

// Folds the character at text[i], with the mark after it when the two are one letter; returns
// the folded unit and how many of the text's units it took.
std::pair<char16_t, std::size_t> foldAt(std::u16string_view text, std::size_t i,
                                        const SearchOptions& options) {
    char16_t c = text[i];
    std::size_t taken = 1;
    if (!options.matchWidth)
        c = foldWidth(c);
    if (i + 1 < text.size()) {
        const char16_t mark = text[i + 1];
        const bool voiced =
            mark == kCombiningVoiced || (!options.matchWidth && mark == kHalfWidthVoiced);
        const bool semi =
            mark == kCombiningSemiVoiced || (!options.matchWidth && mark == kHalfWidthSemiVoiced);
        if (voiced || semi) {
            if (const char16_t composed = composeKana(c, semi)) {
                c = composed;
                taken = 2;
            }
        }
    }
    if (!options.matchKana)
        c = foldKana(c);
    if (!options.matchCase)
        c = foldCase(c);
    return {c, taken};
}

// What foldAt makes of each unit with no mark after it, looked up rather than worked out for
// each of the millions of characters of a large text.
std::vector<char16_t> unitFolds(const SearchOptions& options) {
    std::vector<char16_t> folds(0x10000);
    for (std::size_t c = 0; c < folds.size(); ++c) {
        const char16_t unit = static_cast<char16_t>(c);
        folds[c] = foldAt(std::u16string_view(&unit, 1), 0, options).first;
    }
    return folds;
}

// Boyer-Moore-Horspool over UTF-16, its shifts kept by the low byte of each unit: units that
// share one take the shortest shift of them, which is never too far, and the table stays small
// where the standard searcher would hash every unit of the text.
class Searcher {
public:
    explicit Searcher(std::u16string_view pattern) : pattern_(pattern) {
        std::fill(std::begin(shift_), std::end(shift_), pattern.size());
        for (std::size_t i = 0; i + 1 < pattern.size(); ++i)
            shift_[pattern[i] & 0xFF] = pattern.size() - 1 - i;
    }

    // Where the first match in [begin, end) starts; end when there is none.
    const char16_t* find(const char16_t* begin, const char16_t* end) const {
        const std::size_t m = pattern_.size();
        const char16_t last = pattern_.back();
        for (const char16_t* at = begin; static_cast<std::size_t>(end - at) >= m;) {
            const char16_t c = at[m - 1];
            if (c == last && std::equal(pattern_.begin(), pattern_.end() - 1, at))
                return at;
            at += shift_[c & 0xFF];
        }
        return end;
    }

private:
    std::u16string_view pattern_;
    std::size_t shift_[256];
};

} // namespace

std::u16string foldPattern(std::u16string_view pattern, const SearchOptions& options) {
    std::u16string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size();) {
        const auto [c, taken] = foldAt(pattern, i, options);
        out.push_back(c);
        i += taken;
    }
    return out;
}

SearchText::SearchText(std::u16string_view text, const SearchOptions& options) : options_(options) {
    const std::vector<char16_t> folds = unitFolds(options);
    // Never longer than the text: written in place, then cut to length.
    folded_.resize(text.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) {
        if (i + 1 == text.size() || !isMark(text[i + 1])) {
            folded_[n] = folds[text[i++]];
            continue;
        }
        const auto [c, taken] = foldAt(text, i, options);
        folded_[n] = c;
        i += taken;
        if (taken == 2)
            joins_.push_back(static_cast<std::uint32_t>(n));
    }
    folded_.resize(n);
}

std::size_t SearchText::start(std::size_t unit) const {
    return unit + static_cast<std::size_t>(std::lower_bound(joins_.begin(), joins_.end(), unit) -
                                           joins_.begin());
}

std::size_t SearchText::unitsBefore(std::size_t position, bool orAt) const {
    // The units' starts rise with the units: the first unit past `position` by halving.
    std::size_t low = 0;
    std::size_t high = folded_.size() + 1;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::size_t at = start(middle);
        if (at < position || (orAt && at == position))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::pair<std::size_t, std::size_t> SearchText::foldedRange(std::size_t from,
                                                            std::size_t to) const {
    const std::size_t first = unitsBefore(from, false);
    // The last unit taken ends at or before `to`: its successor starts there or before.
    const std::size_t end = unitsBefore(to, true);
    const std::size_t last = end == 0 ? 0 : end - 1;
    return {std::min(first, folded_.size()), std::max(std::min(first, folded_.size()), last)};
}

Match SearchText::original(std::size_t foldedStart, std::size_t foldedLength) const {
    const std::size_t begin = start(foldedStart);
    return {begin, start(foldedStart + foldedLength) - begin};
}

std::optional<Match> SearchText::find(std::u16string_view pattern, std::size_t from, std::size_t to,
                                      bool backward) const {
    const std::u16string p = foldPattern(pattern, options_);
    if (p.empty())
        return std::nullopt;
    const auto [first, last] = foldedRange(from, to);
    const char16_t* const text = folded_.data();
    const char16_t* const begin = text + first;
    const char16_t* const end = text + last;
    const char16_t* const at =
        backward ? std::find_end(begin, end, p.begin(), p.end()) : Searcher(p).find(begin, end);
    if (at == end)
        return std::nullopt;
    return original(static_cast<std::size_t>(at - text), p.size());
}

std::vector<Match> SearchText::findAll(std::u16string_view pattern, std::size_t from,
                                       std::size_t to) const {
    std::vector<Match> out;
    const std::u16string p = foldPattern(pattern, options_);
    if (p.empty())
        return out;
    const auto [first, last] = foldedRange(from, to);
    const Searcher searcher(p);
    const char16_t* const text = folded_.data();
    const char16_t* const end = text + last;
    for (const char16_t* at = text + first;;) {
        at = searcher.find(at, end);
        if (at == end)
            break;
        out.push_back(original(static_cast<std::size_t>(at - text), p.size()));
        at += p.size();
    }
    return out;
}

} // namespace dedid::text
