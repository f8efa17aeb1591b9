#pragma once
// Reading a document file as the editor does, whatever mode it is in: content that starts
// with "{\rtf" is rich text, anything else plain text.

#include "core/rtf/document.h"
#include "core/text/plaintext.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace dedid::rtf {

struct LoadedDocument {
    Document document;
    bool plainText = false;      // the content was not rich text and was read as plain text
    text::TextFormat textFormat; // how the plain text was written; the default for rich text
    bool lossy = false;          // plain text with bytes that did not decode (see decodeText)
};

LoadedDocument loadDocument(std::string_view bytes);
// Whether loadDocument reads the content as rich text.
bool isRichText(std::string_view bytes);

// The text of loadDocument(bytes).document, as plainText(document, write) hands it over, but
// handed over while rich text is read, which never holds the whole document. Gives the number of
// the document's blocks.
std::size_t loadText(std::string_view bytes, const std::function<void(std::string_view)>& write);

} // namespace dedid::rtf
