#include "core/rtf/tokenizer.h"

#include <algorithm>
#include <limits>

namespace dedid::rtf {
namespace {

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
constexpr ByteClasses kClasses;

Token token(TokenKind kind, std::string_view text = {}) {
    Token t;
    t.kind = kind;
    t.text = text;
    return t;
}

} // namespace

Token Tokenizer::next() {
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
            if (kClasses[input_[pos_ + 1]] == kLetter)
                return controlWord();
            {
                char symbol = input_[pos_ + 1];
                pos_ += 2;
                if (symbol == '\r' || symbol == '\n') // a backslash before a line end is \par
                    return token(TokenKind::ControlWord, "par");
                if (symbol == '\'') {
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
                    if (digits == 0)
                        continue; // "\'" with no hex digit: nothing to keep
                    Token t = token(TokenKind::HexByte);
                    t.byte = static_cast<unsigned char>(value);
                    return t;
                }
                return token(TokenKind::ControlSymbol, input_.substr(pos_ - 1, 1));
            }
        default: {
            const char* const begin = input_.data() + pos_;
            const char* const end = input_.data() + input_.size();
            const char* p = begin + 1; // this byte is no stop
            while (p != end && kClasses[*p] != kStop)
                ++p;
            pos_ += static_cast<std::size_t>(p - begin);
            return token(TokenKind::Text,
                         std::string_view(begin, static_cast<std::size_t>(p - begin)));
        }
        }
    }
    return token(TokenKind::End);
}

Token Tokenizer::controlWord() {
    const char* const end = input_.data() + input_.size();
    const char* const word = input_.data() + pos_ + 1; // after the backslash
    const char* p = word;
    while (p != end && kClasses[*p] == kLetter)
        ++p;
    Token t =
        token(TokenKind::ControlWord, std::string_view(word, static_cast<std::size_t>(p - word)));
    bool negative = false;
    if (end - p >= 2 && *p == '-' && kClasses[p[1]] == kDigit) {
        negative = true;
        ++p;
    }
    if (p != end && kClasses[*p] == kDigit) {
        // Every digit is consumed, however many, but the value saturates at 32 bits.
        std::int64_t value = 0;
        constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
        for (; p != end && kClasses[*p] == kDigit; ++p) {
            if (value < limit)
                value = value * 10 + (*p - '0');
        }
        if (value > limit)
            value = limit;
        value = negative ? -value : value;
        if (value > std::numeric_limits<std::int32_t>::max())
            value = std::numeric_limits<std::int32_t>::max();
        t.hasParameter = true;
        t.parameter = static_cast<std::int32_t>(value);
    }
    if (p != end && *p == ' ')
        ++p; // the delimiter belongs to the word
    pos_ = static_cast<std::size_t>(p - input_.data());
    if (t.hasParameter && t.parameter > 0 && t.text == "bin") {
        // The length comes from the file; it can never reach past the real end.
        std::size_t length =
            std::min<std::size_t>(static_cast<std::size_t>(t.parameter), input_.size() - pos_);
        t.kind = TokenKind::Binary;
        t.text = input_.substr(pos_, length);
        pos_ += length;
    }
    return t;
}

std::size_t Tokenizer::skipGroup() {
    std::size_t depth = 1;
    wholeEnd_ = pos_;
    while (pos_ < input_.size()) {
        char c = input_[pos_];
        if (c == '{') {
            ++depth;
            ++pos_;
        } else if (c == '}') {
            ++pos_;
            if (--depth == 0) {
                wholeEnd_ = pos_;
                return 0;
            }
        } else if (c != '\\') {
            ++pos_;
        } else if (pos_ + 1 == input_.size()) {
            ++pos_; // a backslash the end cuts off from its symbol
            return depth;
        } else if (kClasses[input_[pos_ + 1]] == kLetter) {
            // \binN data is jumped over here, whatever bytes it holds.
            const Token word = controlWord();
            if (word.kind == TokenKind::Binary &&
                word.text.size() < static_cast<std::size_t>(word.parameter))
                return depth;
        } else {
            pos_ += 2; // \{ \} \\ and the other symbols
        }
        wholeEnd_ = pos_;
    }
    return depth;
}

} // namespace dedid::rtf
