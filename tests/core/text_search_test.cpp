#include "core/text/search.h"

#include <gtest/gtest.h>

namespace dedid::text {
namespace {

constexpr SearchOptions kDefault{};
constexpr SearchOptions kCase{.matchCase = true};
constexpr SearchOptions kWidth{.matchWidth = true};
constexpr SearchOptions kAnyKana{.matchKana = false};

// Each case: the first match and every match of a pattern, in the original text's positions.
TEST(TextSearch, FindsWhatAJapaneseReaderMeans) {
    const struct {
        const char* name;
        std::u16string text, pattern;
        SearchOptions options;
        std::vector<Match> matches;
    } cases[] = {
        {"half-width kana finds full-width", u"これはカタカナです", u"ｶﾀｶﾅ", kDefault, {{3, 4}}},
        {"full-width finds half-width", u"これはｶﾀｶﾅです", u"カタカナ", kDefault, {{3, 4}}},
        {"half-width voiced mark joins its letter", u"ｶﾞｲﾄﾞﾌﾞｯｸ", u"ガイド", kDefault, {{0, 5}}},
        {"semi-voiced mark joins its letter", u"ﾊﾟﾝとパン", u"パン", kDefault, {{0, 3}, {4, 2}}},
        {"a voiced letter is not its plain letter", u"ｶﾞｲﾄﾞ", u"カイ", kDefault, {}},
        {"nor the plain letter the voiced one", u"カイト", u"ｶﾞｲﾄ", kDefault, {}},
        {"combining voiced mark joins its letter", u"か\u3099き", u"がき", kDefault, {{0, 3}}},
        {"ｳﾞ is ヴ", u"ｳﾞｧｲｵﾘﾝ", u"ヴァイオリン", kDefault, {{0, 7}}},
        {"full-width Latin finds ASCII", u"ＡＢＣとABC", u"abc", kDefault, {{0, 3}, {4, 3}}},
        {"full-width digits find ASCII", u"電話１２３番123", u"123", kDefault, {{2, 3}, {6, 3}}},
        {"ideographic space finds space", u"山田　太郎", u"田 太", kDefault, {{1, 3}}},
        {"width kept when asked", u"ＡＢＣとABC", u"ABC", kWidth, {{4, 3}}},
        {"half-width kana kept when asked", u"ｶﾞｲﾄﾞとガイド", u"ガイド", kWidth, {{6, 3}}},
        {"half-width voiced spelling when width is kept",
         u"ｶﾞｲﾄﾞとガイド",
         u"ｶﾞｲﾄﾞ",
         kWidth,
         {{0, 5}}},
        {"case ignored", u"Tokyo TOKYO tokyo", u"tokyo", kDefault, {{0, 5}, {6, 5}, {12, 5}}},
        {"case kept when asked", u"Tokyo TOKYO tokyo", u"TOKYO", kCase, {{6, 5}}},
        {"full-width case kept", u"ＴＯＫＹＯ tokyo", u"TOKYO", kCase, {{0, 5}}},
        {"accented and Greek letters fold case", u"CAFÉ ΑΘΗΝΑ", u"café αθηνα", kDefault, {{0, 10}}},
        {"hiragana and katakana differ by default",
         u"ひらがなとヒラガナ",
         u"ひらがな",
         kDefault,
         {{0, 4}}},
        {"hiragana and katakana alike when asked",
         u"ひらがなとヒラガナとﾋﾗｶﾞﾅ",
         u"ひらがな",
         kAnyKana,
         {{0, 4}, {5, 4}, {10, 5}}},
        {"matches do not overlap", u"ああああ", u"ああ", kDefault, {{0, 2}, {2, 2}}},
        {"surrogate pairs pass through", u"𠮷野家の𠮷", u"𠮷", kDefault, {{0, 2}, {5, 2}}},
        {"units sharing a low byte are told apart",
         u"ぁAぁAaぁ",
         u"aぁ",
         kDefault,
         {{1, 2}, {4, 2}}},
        {"a letter with its mark among others", u"xｶﾞxｶﾞｶﾞx", u"ガx", kDefault, {{1, 3}, {6, 3}}},
        {"one unit", u"ｶﾞaｶﾞ", u"a", kDefault, {{2, 1}}},
        {"empty pattern finds nothing", u"abc", u"", kDefault, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchText text(c.text, c.options);
        EXPECT_EQ(text.findAll(c.pattern, 0, c.text.size()), c.matches);
        const auto first = text.findForward(c.pattern, 0, c.text.size());
        EXPECT_EQ(first, c.matches.empty() ? std::nullopt : std::optional(c.matches.front()));
        const auto last = text.findBackward(c.pattern, 0, c.text.size());
        EXPECT_EQ(last, c.matches.empty() ? std::nullopt : std::optional(c.matches.back()))
            << c.name << " (backward)";
    }
}

// A search in part of the text (the rest of the document after the caret, or a selection) takes
// only the matches that lie wholly inside it, also where a bound falls inside a letter and its
// half-width mark.
TEST(TextSearch, KeepsToTheRangeAsked) {
    const std::u16string text = u"ｶﾞｲﾄﾞ ガイド ｶﾞｲﾄﾞ";
    const SearchText s(text, kDefault);
    const struct {
        const char* name;
        std::size_t from, to;
        std::optional<Match> forward, backward;
    } cases[] = {
        {"whole text", 0, text.size(), Match{0, 5}, Match{10, 5}},
        {"after the first", 1, text.size(), Match{6, 3}, Match{10, 5}},
        {"before the last", 0, 14, Match{0, 5}, Match{6, 3}},
        {"a bound between letter and mark", 11, text.size(), std::nullopt, std::nullopt},
        {"exactly one", 6, 9, Match{6, 3}, Match{6, 3}},
        {"too short for one", 6, 8, std::nullopt, std::nullopt},
        {"empty", 4, 4, std::nullopt, std::nullopt},
        {"past the end", text.size() + 5, text.size() + 9, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.findForward(u"ガイド", c.from, c.to), c.forward);
        EXPECT_EQ(s.findBackward(u"ガイド", c.from, c.to), c.backward);
        const auto all = s.findAll(u"ガイド", c.from, c.to);
        EXPECT_EQ(all.empty() ? std::nullopt : std::optional(all.front()), c.forward);
    }
}

TEST(TextSearch, PatternFoldsAsTheTextDoes) {
    EXPECT_EQ(foldPattern(u"ｶﾞｲﾄﾞＡ１", kDefault), u"ガイドa1");
    EXPECT_EQ(foldPattern(u"ｶﾞｲﾄﾞＡ１", kAnyKana), u"がいどa1");
    EXPECT_EQ(foldPattern(u"ｶﾞＡ", kWidth), u"ｶﾞａ");
    // A text of every kind of character, searched for itself, is one match whatever the options.
    const std::u16string mixed =
        u"Aa Ｚｚ１ ｶﾞｶﾟﾊﾟか\u3099ゝ\u3099ヽ\u3099ｳﾞヷﾜﾞ ÀÉÞĀŁŸ ΑΩ АЯЁ 漢字　𠮷 ￥￦ ﾞ\u3099ﾟ";
    for (const SearchOptions& options : {kDefault, kCase, kWidth, kAnyKana}) {
        const SearchText text(mixed, options);
        EXPECT_EQ(text.size(), mixed.size());
        EXPECT_EQ(text.findAll(mixed, 0, mixed.size()), (std::vector<Match>{{0, mixed.size()}}))
            << options.matchCase << options.matchWidth << options.matchKana;
    }
}

} // namespace
} // namespace dedid::text
