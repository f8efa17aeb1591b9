#pragma once
// Splits RTF bytes into tokens. It never recurses and never fails: any byte sequence, however
// broken, gives a finite sequence of tokens ending with End, in time linear in its length.
//
// The hot steps are defined here, so that the reader's loop takes each token in registers rather
// than through a call and a token in memory; next() and the word it reads are inlined always, as
// the compiler's own measure of their size would not.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dedid::rtf {

namespace tokenizing {

// Each byte's value as a hexadecimal digit, -1 for the others: one load, for the \'hh of
// nearly every \uN's fallback and for picture data.
struct HexValues {
    std::int8_t value[256] = {};
    constexpr HexValues() {
        for (std::int8_t& v : value)
            v = -1;
        for (int c = 0; c < 10; ++c)
            value['0' + c] = static_cast<std::int8_t>(c);
        for (int c = 0; c < 6; ++c) {
            value['a' + c] = static_cast<std::int8_t>(10 + c);
            value['A' + c] = static_cast<std::int8_t>(10 + c);
        }
    }
};
inline constexpr HexValues kHexValues{};

} // namespace tokenizing

// The value of a hexadecimal digit, or -1 for any other character.
constexpr int hexDigitValue(char c) {
    return tokenizing::kHexValues.value[static_cast<unsigned char>(c)];
}

// The first eight bytes of `word` as a number, one to a byte from the lowest, zeros after a
// shorter word.
constexpr std::uint64_t wordHead(std::string_view word) {
    const std::size_t n = std::min<std::size_t>(word.size(), 8);
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little && n >= 4) {
        // Two loads that may overlap, none past the word, instead of a byte at a time.
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, word.data(), 4);
        std::memcpy(&high, word.data() + n - 4, 4);
        return low | std::uint64_t{high} << (8 * (n - 4));
    }
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < n; ++i)
        head |= std::uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
    return head;
}

enum class TokenKind {
    End,
    GroupOpen,
    GroupClose,
    ControlWord,   // \word or \wordN
    ControlSymbol, // \ and one non-letter (\~ \- \_ \* \\ \{ \} ...)
    HexByte,       // \'hh
    Text,          // bytes without \ { } CR LF
    Binary,        // the data of \binN
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text; // ControlWord: its letters; ControlSymbol: its character; Text and
                           // Binary: the bytes
    // ControlWord: its first eight letters as a number, one to a byte from the lowest, zeros
    // after a shorter word (see wordHead), which tells a word of up to eight from the others.
    std::uint64_t head = 0;
    bool hasParameter = false;
    std::int32_t parameter = 0; // clamped to the 32-bit range
    unsigned char byte = 0;     // HexByte
};

namespace tokenizing {

// What each byte is to the tokenizer, looked up once per byte.
enum ByteClass : std::uint8_t { kOther, kLetter, kDigit, kStop };
struct ByteClasses {
    std::uint8_t table[256] = {};
    constexpr ByteClasses() {
        for (int c = 'a'; c <= 'z'; ++c)
            table[c] = kLetter;
        for (int c = 'A'; c <= 'Z'; ++c)
            table[c] = kLetter;
        for (int c = '0'; c <= '9'; ++c)
            table[c] = kDigit;
        // Bytes that end a text token.
        for (char c : {'\\', '{', '}', '\r', '\n'})
            table[static_cast<unsigned char>(c)] = kStop;
    }
    std::uint8_t operator[](char c) const { return table[static_cast<unsigned char>(c)]; }
};
inline constexpr ByteClasses kClasses{};

// The first byte from `p` that ends a text token, or `end`. Text runs to hundreds of bytes
// between words: sixteen are looked at in one step where the processor can.
inline const char* findStop(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, open)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, close), _mm_cmpeq_epi8(bytes, cr)),
                         _mm_cmpeq_epi8(bytes, lf)));
        if (const int mask = _mm_movemask_epi8(stops))
            return p + std::countr_zero(static_cast<unsigned>(mask));
    }
#endif
    while (p != end && kClasses[*p] != kStop)
        ++p;
    return p;
}

// How many of the eight bytes read little-endian into `bytes` are digits before the first that
// is not: a byte of `other` is zero where the byte of `bytes` is a digit.
inline int leadingDigits(std::uint64_t bytes) {
    constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0u;
    constexpr std::uint64_t zeros = 0x3030303030303030u;
    const std::uint64_t other =
        ((bytes & high) ^ zeros) | (((bytes + 0x0606060606060606u) & high) ^ zeros);
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t stops = (((other & low7) + low7) | other) & ~low7;
    return std::countr_zero(stops) / 8;
}

// How many of the eight bytes read little-endian into `bytes` are ASCII letters before the
// first that is not.
inline int leadingLetters(std::uint64_t bytes) {
    constexpr std::uint64_t high = 0x8080808080808080u;
    // Lower case, and the top bit of each byte kept apart so that no sum carries into the next.
    const std::uint64_t lower = (bytes | 0x2020202020202020u) & ~high;
    const std::uint64_t fromA = lower + 0x1F1F1F1F1F1F1F1Fu; // the top bit set from 'a' up
    const std::uint64_t pastZ = lower + 0x0505050505050505u; // and from '{' up
    const std::uint64_t letters = fromA & ~pastZ & ~bytes & high;
    return std::countr_zero(~letters & high) / 8;
}

// The number that the first `count` bytes of `bytes` spell, for a count of 1 to 7 digits.
inline std::uint64_t digitsValue(std::uint64_t bytes, int count) {
    // The digits to the top, zeros below them, then pairs, fours and eights summed.
    std::uint64_t v = (bytes & 0x0F0F0F0F0F0F0F0Fu) << (64 - 8 * count);
    v = (v * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
    return ((v & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32;
}

} // namespace tokenizing

class Tokenizer {
public:
    explicit Tokenizer(std::string_view input) : input_(input) {}

    [[gnu::always_inline]] Token next();

    // Consumes the fallback of a \uN: the next `count` bytes of text, \'hh, control words,
    // symbols or binary runs, stopping early at a brace (which ends a fallback) or at the end.
    void skipFallback(int count) {
        // Nearly every fallback is one \'hh, as most writers give it.
        if (count == 1 && input_.size() - pos_ >= 4 && input_[pos_] == '\\' &&
            input_[pos_ + 1] == '\'' && hexDigitValue(input_[pos_ + 2]) >= 0 &&
            hexDigitValue(input_[pos_ + 3]) >= 0) {
            pos_ += 4;
            return;
        }
        if (count > 0)
            skipFallbackParts(count);
    }

    // Consumes the fallback of the \uN taken last, as skipFallback does, then takes the \uN
    // that comes next, with its delimiter: true and its N, or false, taking nothing more. Runs
    // of East Asian text are mostly \uN, one after another.
    bool nextUnicode(std::int32_t& value, int fallback);

    // After a \uN with a fallback of one byte: takes each "\'hh\uN" that follows, as
    // nextUnicode would, for as long as N is a character from U+0020 to below the surrogates,
    // and writes their UTF-8 to `out`, at most `room` bytes; how many it wrote. That is nearly
    // all of a run of East Asian text, taken here in a tight loop.
    std::size_t plainUnicode(char* out, std::size_t room);

    // Consumes the rest of the group that is open now, through its closing brace (or to the
    // end of the input), far faster than tokenizing it: for picture and object data. Returns
    // how many groups the end of the input left open: 0 when the group closed.
    std::size_t skipGroup();
    // Where the last whole token of the group skipped last ended: where it closed, or for a
    // group the end of the input cut off, before a token it cut in two (a lone backslash,
    // \binN with fewer bytes than N), which a closing brace after it would change.
    std::size_t wholeEnd() const { return wholeEnd_; }

    std::size_t offset() const { return pos_; }

private:
    static Token token(TokenKind kind, std::string_view text = {}) {
        Token t;
        t.kind = kind;
        t.text = text;
        return t;
    }

    // After "\'": up to two hex digits; false when there is none.
    bool hexByte(unsigned char& byte);
    [[gnu::always_inline]] Token controlWord();
    // The number after a word's letters at `p`, if any, into `t`; where it ends.
    static const char* parameter(const char* p, const char* end, Token& t);
    // The digits at `p`, at least one, with the sign before them.
    static const char* digits(const char* p, const char* end, bool negative, Token& t);
    // The same for eight digits or more, or near the end of the input.
    static const char* longDigits(const char* p, const char* end, bool negative, Token& t);
    void skipFallbackParts(int count);
    bool nextUnicodeParts(std::int32_t& value, int fallback);

    std::string_view input_;
    std::size_t pos_ = 0;
    std::size_t wholeEnd_ = 0;
};

inline Token Tokenizer::next() {
    while (pos_ < input_.size()) {
        char c = input_[pos_];
        switch (c) {
        case '{':
            ++pos_;
            return token(TokenKind::GroupOpen);
        case '}':
            ++pos_;
            return token(TokenKind::GroupClose);
        case '\r':
        case '\n':
            ++pos_; // line ends in RTF carry no meaning
            continue;
        case '\\':
            if (pos_ + 1 >= input_.size()) {
                pos_ = input_.size();
                return token(TokenKind::End);
            }
            if (tokenizing::kClasses[input_[pos_ + 1]] == tokenizing::kLetter)
                return controlWord();
            {
                char symbol = input_[pos_ + 1];
                pos_ += 2;
                if (symbol == '\r' || symbol == '\n') { // a backslash before a line end is \par
                    Token t = token(TokenKind::ControlWord, "par");
                    t.head = wordHead("par");
                    return t;
                }
                if (symbol == '\'') {
                    Token t = token(TokenKind::HexByte);
                    if (!hexByte(t.byte))
                        continue; // "\'" with no hex digit: nothing to keep
                    return t;
                }
                return token(TokenKind::ControlSymbol, input_.substr(pos_ - 1, 1));
            }
        default: {
            const char* const begin = input_.data() + pos_;
            const char* const end = input_.data() + input_.size();
            const char* const p = tokenizing::findStop(begin + 1, end); // this byte is no stop
            pos_ += static_cast<std::size_t>(p - begin);
            return token(TokenKind::Text,
                         std::string_view(begin, static_cast<std::size_t>(p - begin)));
        }
        }
    }
    return token(TokenKind::End);
}

inline bool Tokenizer::hexByte(unsigned char& byte) {
    int value = 0;
    int digits = 0;
    while (digits < 2 && pos_ < input_.size()) {
        int h = hexDigitValue(input_[pos_]);
        if (h < 0)
            break;
        value = value * 16 + h;
        ++digits;
        ++pos_;
    }
    byte = static_cast<unsigned char>(value);
    return digits > 0;
}

inline const char* Tokenizer::parameter(const char* p, const char* end, Token& t) {
    bool negative = false;
    if (end - p >= 2 && *p == '-' && tokenizing::kClasses[p[1]] == tokenizing::kDigit) {
        negative = true;
        ++p;
    }
    if (p == end || tokenizing::kClasses[*p] != tokenizing::kDigit)
        return p;
    return digits(p, end, negative, t);
}

inline const char* Tokenizer::digits(const char* p, const char* end, bool negative, Token& t) {
    if (std::endian::native == std::endian::little && end - p >= 8) {
        // Up to seven digits, as nearly every number is, read eight bytes at a time.
        std::uint64_t bytes;
        std::memcpy(&bytes, p, 8);
        const int digits = tokenizing::leadingDigits(bytes);
        if (digits < 8) {
            const std::uint64_t v = tokenizing::digitsValue(bytes, digits);
            t.hasParameter = true;
            t.parameter = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(v)
                                                             : static_cast<std::int64_t>(v));
            return p + digits;
        }
    }
    return longDigits(p, end, negative, t);
}

inline Token Tokenizer::controlWord() {
    const char* const end = input_.data() + input_.size();
    const char* const word = input_.data() + pos_ + 1; // after the backslash
    const char* p = word;
    int letters = 8;
    std::uint64_t bytes = 0;
    if (std::endian::native == std::endian::little && end - p >= 8) {
        // Nearly every word is shorter than eight letters, found in one step.
        std::memcpy(&bytes, p, 8);
        letters = tokenizing::leadingLetters(bytes);
        p += letters;
    }
    Token t;
    t.kind = TokenKind::ControlWord;
    if (letters < 8) {
        t.head = bytes & ~std::uint64_t{0} >> (64 - 8 * letters); // a letter begins the word
        t.text = std::string_view(word, static_cast<std::size_t>(letters));
        // The byte after the letters is among the eight: a word without a number, as most
        // are, ends here.
        const auto after = static_cast<char>(bytes >> (8 * letters));
        if (after != '-' && tokenizing::kClasses[after] != tokenizing::kDigit) {
            pos_ = static_cast<std::size_t>(p - input_.data()) + (after == ' ' ? 1 : 0);
            return t;
        }
    } else {
        while (p != end && tokenizing::kClasses[*p] == tokenizing::kLetter)
            ++p;
        t.head = wordHead(std::string_view(word, static_cast<std::size_t>(p - word)));
        t.text = std::string_view(word, static_cast<std::size_t>(p - word));
    }
    p = parameter(p, end, t);
    if (p != end && *p == ' ')
        ++p; // the delimiter belongs to the word
    pos_ = static_cast<std::size_t>(p - input_.data());
    constexpr std::uint64_t bin = wordHead("bin");
    if (t.head == bin && t.hasParameter && t.parameter > 0) {
        // The length comes from the file; it can never reach past the real end.
        std::size_t length =
            std::min<std::size_t>(static_cast<std::size_t>(t.parameter), input_.size() - pos_);
        t.kind = TokenKind::Binary;
        t.text = input_.substr(pos_, length);
        pos_ += length;
    }
    return t;
}

inline bool Tokenizer::nextUnicode(std::int32_t& value, int fallback) {
    // Nearly every character of such a run is a \'hh fallback and then a \uN of up to seven
    // digits, taken here in one pass; anything else goes the general way.
    const char* const p = input_.data() + pos_;
    if (std::endian::native == std::endian::little && fallback == 1 && input_.size() - pos_ >= 14 &&
        p[0] == '\\' && p[1] == '\'' && hexDigitValue(p[2]) >= 0 && hexDigitValue(p[3]) >= 0 &&
        p[4] == '\\' && p[5] == 'u') {
        std::uint64_t bytes;
        std::memcpy(&bytes, p + 6, 8);
        if (const int count = tokenizing::leadingDigits(bytes); count > 0 && count < 8) {
            value = static_cast<std::int32_t>(tokenizing::digitsValue(bytes, count));
            const char* const after = p + 6 + count;
            pos_ = static_cast<std::size_t>(after - input_.data()) + (*after == ' ' ? 1 : 0);
            return true;
        }
    }
    return nextUnicodeParts(value, fallback);
}

inline std::size_t Tokenizer::plainUnicode(char* out, std::size_t room) {
    if constexpr (std::endian::native != std::endian::little)
        return 0;
    // Every character looks at fourteen bytes from its start and may write four.
    if (input_.size() - pos_ < 14 || room < 4)
        return 0;
    const char* p = input_.data() + pos_;
    const char* const last = input_.data() + input_.size() - 14;
    char* o = out;
    char* const full = out + room - 4;
    // "\'" and "\u" at bytes 0, 1, 4 and 5, the two hex digits between them.
    constexpr std::uint64_t shape = 0x0000FFFF0000FFFFu;
    constexpr std::uint64_t marks = std::uint64_t{'\\'} | std::uint64_t{'\''} << 8 |
                                    std::uint64_t{'\\'} << 32 | std::uint64_t{'u'} << 40;
    while (p <= last && o <= full) {
        std::uint64_t head;
        std::memcpy(&head, p, 8);
        if ((head & shape) != marks || (hexDigitValue(p[2]) | hexDigitValue(p[3])) < 0)
            break;
        std::uint64_t bytes;
        std::memcpy(&bytes, p + 6, 8);
        // Nearly every number has five digits and the next character follows it straight
        // away: five bytes from '0' to '9' and a backslash, told in a few steps, and a
        // character of three UTF-8 bytes from U+2710 up, stored at once.
        if ((bytes & 0x0000FFF0F0F0F0F0u) == 0x00005C3030303030u &&
            ((bytes + 0x0000000606060606u) & 0x000000F0F0F0F0F0u) == 0x0000003030303030u) {
            const auto cp = static_cast<std::uint32_t>(tokenizing::digitsValue(bytes, 5));
            if (cp >= 0xD800)
                break;
            // The three bytes' marks at once, each byte's bits shifted to where they go.
            const std::uint32_t utf8 =
                0x8080E0u | cp >> 12 | ((cp << 2) & 0x3F00u) | ((cp << 16) & 0x3F0000u);
            std::memcpy(o, &utf8, 4);
            o += 3;
            p += 11;
            continue;
        }
        const int count = tokenizing::leadingDigits(bytes);
        if (count == 0 || count == 8)
            break;
        const auto cp = static_cast<std::uint32_t>(tokenizing::digitsValue(bytes, count));
        if (cp < 0x20 || cp >= 0xD800)
            break;
        if (cp < 0x80) {
            o[0] = static_cast<char>(cp);
            o += 1;
        } else if (cp < 0x800) {
            o[0] = static_cast<char>(0xC0 | (cp >> 6));
            o[1] = static_cast<char>(0x80 | (cp & 0x3F));
            o += 2;
        } else {
            o[0] = static_cast<char>(0xE0 | (cp >> 12));
            o[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            o[2] = static_cast<char>(0x80 | (cp & 0x3F));
            o += 3;
        }
        p += 6 + count;
        p += *p == ' ' ? 1 : 0;
    }
    pos_ = static_cast<std::size_t>(p - input_.data());
    return static_cast<std::size_t>(o - out);
}

} // namespace dedid::rtf
