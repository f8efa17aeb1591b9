#pragma once
// Plain-text files: how their bytes become UTF-8 text and how the text goes back to the same
// kind of bytes.

#include <string>
#include <string_view>

namespace dedid::text {

// Legacy: a code page or legacy multi-byte charset, named by the format's `charset`.
enum class Encoding { Utf8, Utf16LE, Utf16BE, Legacy };

enum class LineEnd { CrLf, Lf, Cr };

// How a text file was written, remembered so that saving writes the same kind of file. The
// default is the form of a document that never came from a text file: UTF-8, no BOM, LF.
struct TextFormat {
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;
    LineEnd lineEnd = LineEnd::Lf;
    std::string charset = {}; // the iconv name of a legacy encoding: "CP932", "EUC-JP", "CP1252"...

    bool operator==(const TextFormat&) const = default;
};

// The name of the encoding as the user knows it: "UTF-8", "UTF-16LE", "Shift_JIS (CP932)"...
std::string encodingName(const TextFormat& format);

struct DecodedText {
    std::string utf8; // line ends as '\n'
    TextFormat format;
    // Some bytes had no character in the encoding and became U+FFFD: saving would lose them.
    bool lossy = false;
};

// The encoding is found by the byte-order mark (UTF-8, UTF-16 LE or BE); without one, by the
// NUL bytes of UTF-16 (every ASCII character has one), by the escapes of ISO-2022-JP, by the
// bytes being valid UTF-8, and else by a detector, preferring the Japanese encodings (CP932,
// EUC-JP) to a Western code page wherever the bytes read as Japanese text; CP1252, and for
// the bytes that it lacks Latin-1, read everything else. The line end is the first one found
// (CR LF, LF or CR; LF when there is none) and every line end becomes '\n'. Never fails:
// bytes that do not decode become U+FFFD, and the result says so.
DecodedText decodeText(std::string_view bytes);

struct EncodedText {
    std::string bytes;
    TextFormat format;           // the form actually written
    bool fellBackToUtf8 = false; // written as UTF-8 in another form than the one asked for
};

// `utf8` ('\n' line ends) in the form of `format`. When the encoding cannot hold a character of
// the text, or the bytes would not be read back as the same text in the same encoding (a file
// without a byte-order mark is known by its bytes alone), nothing is dropped: the text is
// written as UTF-8 (same line ends; with the mark only where UTF-8 without one would be read
// as something else) instead, and the result says so, so that the caller can tell the user and
// remember the new form. The text is taken by value, so that a caller that gives it up spares
// a copy of a large file.
EncodedText encodeText(std::string utf8, const TextFormat& format);

// The bytes encodeText makes, made a piece at a time for a text too large to copy whole: the
// opening, then each piece's bytes in turn. Only a form in UTF-8 is made so, its bytes being the
// text's own, and only for a text without NUL or ESC, by which alone UTF-8 without a mark can
// read back as another encoding (encodeText then tells from the whole text whether it needs the
// mark).
bool encodesInPieces(const TextFormat& format, bool holdsNulOrEscape);
// The byte-order mark, where the form has one.
std::string_view encodedOpening(const TextFormat& format);
// One piece of valid UTF-8 text with '\n' line ends, appended to `out` with the form's line ends.
void appendEncodedPiece(std::string& out, std::string_view utf8, LineEnd lineEnd);

} // namespace dedid::text
