#pragma once
// The RTF writer: the document model to RTF that the common word processors read.

#include "core/rtf/document.h"

#include <string>

namespace dedid::rtf {

// 7-bit RTF (\ansi\ansicpg932) with font and colour tables. Characters outside ASCII are
// written as \uN, followed by their CP932 bytes for readers without Unicode where CP932 has
// the character, else by '?'. Every run states the face, size and colour it is shown in, the
// document's defaults included, since other programs' defaults are not the editor's; text
// that holds Japanese is marked as Japanese. Kept groups, the page set-up and the header's
// kept groups are written as they came; a document without a page set-up gets newPageSetup().
// read(write(doc)) == withDefaults(doc) for a normalised doc with a page set-up.
std::string write(const Document& document);

// What write makes, in the two parts that follow each other in the file, for a large document
// written straight to a file: the header, whose tables are known only once the body has been
// made, and the body. The body is then never copied behind the header.
struct WrittenParts {
    std::string header;
    std::string body;
};
WrittenParts writeParts(const Document& document);

// A piece of a document, for the clipboard: as write, but the last paragraph has no mark, so
// that text copied from inside a paragraph pastes into another program without a break, and
// the document's page set-up and header groups stay out.
std::string writeFragment(const Document& document);

} // namespace dedid::rtf
