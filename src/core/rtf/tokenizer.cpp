#include "core/rtf/tokenizer.h"

#include <algorithm>
#include <limits>

namespace dedid::rtf {
namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Bytes that end a text token.
struct Stops {
    bool table[256] = {};
    constexpr Stops() {
        table[static_cast<unsigned char>('\\')] = true;
        table[static_cast<unsigned char>('{')] = true;
        table[static_cast<unsigned char>('}')] = true;
        table[static_cast<unsigned char>('\r')] = true;
        table[static_cast<unsigned char>('\n')] = true;
    }
};
constexpr Stops kStops;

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
            if (isLetter(input_[pos_ + 1]))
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
            std::size_t start = pos_;
            while (pos_ < input_.size() && !kStops.table[static_cast<unsigned char>(input_[pos_])])
                ++pos_;
            return token(TokenKind::Text, input_.substr(start, pos_ - start));
        }
        }
    }
    return token(TokenKind::End);
}

Token Tokenizer::controlWord() {
    std::size_t start = ++pos_;
    while (pos_ < input_.size() && isLetter(input_[pos_]))
        ++pos_;
    Token t = token(TokenKind::ControlWord, input_.substr(start, pos_ - start));
    bool negative = false;
    if (pos_ + 1 < input_.size() && input_[pos_] == '-' && isDigit(input_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < input_.size() && isDigit(input_[pos_])) {
        // Every digit is consumed, however many, but the value saturates at 32 bits.
        std::int64_t value = 0;
        constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
        while (pos_ < input_.size() && isDigit(input_[pos_])) {
            if (value < limit)
                value = value * 10 + (input_[pos_] - '0');
            ++pos_;
        }
        if (value > limit)
            value = limit;
        value = negative ? -value : value;
        if (value > std::numeric_limits<std::int32_t>::max())
            value = std::numeric_limits<std::int32_t>::max();
        t.hasParameter = true;
        t.parameter = static_cast<std::int32_t>(value);
    }
    if (pos_ < input_.size() && input_[pos_] == ' ')
        ++pos_; // the delimiter belongs to the word
    if (t.text == "bin" && t.hasParameter && t.parameter > 0) {
        // The length comes from the file; it can never reach past the real end.
        std::size_t length =
            std::min<std::size_t>(static_cast<std::size_t>(t.parameter), input_.size() - pos_);
        t.kind = TokenKind::Binary;
        t.text = input_.substr(pos_, length);
        pos_ += length;
    }
    return t;
}

void Tokenizer::skipGroup() {
    std::size_t depth = 1;
    while (pos_ < input_.size()) {
        char c = input_[pos_];
        if (c == '{') {
            ++depth;
            ++pos_;
        } else if (c == '}') {
            ++pos_;
            if (--depth == 0)
                return;
        } else if (c != '\\') {
            ++pos_;
        } else if (pos_ + 1 < input_.size() && isLetter(input_[pos_ + 1])) {
            controlWord(); // \binN data is jumped over here, whatever bytes it holds
        } else {
            pos_ += 2; // \{ \} \\ and the other symbols
        }
    }
}

} // namespace dedid::rtf
