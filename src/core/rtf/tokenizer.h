#pragma once
// Splits RTF bytes into tokens. It never recurses and never fails: any byte sequence, however
// broken, gives a finite sequence of tokens ending with End, in time linear in its length.

#include <cstdint>
#include <string_view>

namespace dedid::rtf {

// The value of a hexadecimal digit, or -1 for any other character.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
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
    bool hasParameter = false;
    std::int32_t parameter = 0; // clamped to the 32-bit range
    unsigned char byte = 0;     // HexByte
};

class Tokenizer {
public:
    explicit Tokenizer(std::string_view input) : input_(input) {}

    Token next();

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
    Token controlWord();

    std::string_view input_;
    std::size_t pos_ = 0;
    std::size_t wholeEnd_ = 0;
};

} // namespace dedid::rtf
