#include "core/rtf/tokenizer.h"

namespace dedid::rtf {

void Tokenizer::skipFallbackParts(int count) {
    while (count > 0 && pos_ < input_.size()) {
        const char c = input_[pos_];
        if (c == '{' || c == '}')
            return;
        if (c == '\r' || c == '\n') {
            ++pos_;
            continue;
        }
        if (c != '\\') {
            ++pos_; // text counts byte by byte
        } else if (pos_ + 1 == input_.size()) {
            return; // a lone backslash, which ends the input
        } else if (tokenizing::kClasses[input_[pos_ + 1]] == tokenizing::kLetter) {
            controlWord(); // with the data of \binN
        } else {
            const bool hex = input_[pos_ + 1] == '\'';
            pos_ += 2;
            unsigned char byte = 0;
            if (hex && !hexByte(byte))
                continue; // "\'" with no hex digit is no token
        }
        --count;
    }
}

const char* Tokenizer::longDigits(const char* p, const char* end, bool negative, Token& t) {
    // Every digit is consumed, however many, but the value saturates at 32 bits: past leading
    // zeros, ten digits are more than any 32-bit value needs.
    while (p != end && *p == '0')
        ++p;
    std::int64_t value = 0;
    const char* const stop = end - p > 10 ? p + 10 : end;
    for (unsigned digit; p != stop && (digit = static_cast<unsigned char>(*p) - 48u) < 10; ++p)
        value = value * 10 + digit;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    if (p != end && tokenizing::kClasses[*p] == tokenizing::kDigit) {
        value = limit;
        while (p != end && tokenizing::kClasses[*p] == tokenizing::kDigit)
            ++p;
    }
    value = std::min(value, limit);
    value = negative ? -value : value;
    t.hasParameter = true;
    t.parameter = static_cast<std::int32_t>(
        std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
    return p;
}

bool Tokenizer::nextUnicodeParts(std::int32_t& value, int fallback) {
    skipFallback(fallback);
    const char* const end = input_.data() + input_.size();
    const char* p = input_.data() + pos_;
    if (end - p < 3 || p[0] != '\\' || p[1] != 'u' ||
        (tokenizing::kClasses[p[2]] != tokenizing::kDigit && p[2] != '-'))
        return false;
    Token t;
    p = tokenizing::kClasses[p[2]] == tokenizing::kDigit ? digits(p + 2, end, false, t)
                                                         : parameter(p + 2, end, t);
    if (!t.hasParameter)
        return false; // "\\u-" and no digit
    if (p != end && *p == ' ')
        ++p;
    pos_ = static_cast<std::size_t>(p - input_.data());
    value = t.parameter;
    return true;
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
        } else if (tokenizing::kClasses[input_[pos_ + 1]] == tokenizing::kLetter) {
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
