#pragma once
// Plain-text files: how their bytes become UTF-8 text and how the text goes back to the same
// kind of bytes.

#include <string>
#include <string_view>

namespace dedid::text {

enum class Encoding { Utf8, Utf16LE, Utf16BE, Cp932 };

enum class LineEnd { CrLf, Lf, Cr };

// How a text file was written, remembered so that saving writes the same kind of file. The
// default is the form of a document that never came from a text file: UTF-8, no BOM, LF.
struct TextFormat {
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;
    LineEnd lineEnd = LineEnd::Lf;

    bool operator==(const TextFormat&) const = default;
};

struct DecodedText {
    std::string utf8; // line ends as '\n'
    TextFormat format;
};

// By the byte-order mark (UTF-8, UTF-16 LE or BE); without one, UTF-8 when the bytes are valid
// UTF-8, else CP932. The line end is the first one found (CR LF, LF or CR; LF when there is
// none) and every line end becomes '\n'. Never fails: bytes that do not decode become U+FFFD.
DecodedText decodeText(std::string_view bytes);

struct EncodedText {
    std::string bytes;
    TextFormat format;           // the form actually written
    bool fellBackToUtf8 = false; // the asked-for encoding could not hold every character
};

// `utf8` ('\n' line ends) in the form of `format`. When the encoding cannot hold a character of
// the text, nothing is dropped: the text is written as UTF-8 (no BOM, same line ends) instead,
// and the result says so, so that the caller can tell the user and remember the new form.
EncodedText encodeText(std::string_view utf8, const TextFormat& format);

} // namespace dedid::text
