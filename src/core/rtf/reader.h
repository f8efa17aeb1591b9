#pragma once
// The RTF reader: RTF bytes to the document model.

#include "core/rtf/document.h"

#include <string_view>

namespace dedid::rtf {

// Groups nested deeper than this are left out with everything they hold; no real document
// comes near it, and it bounds the reader's memory for hostile ones.
inline constexpr std::size_t kMaxGroupDepth = 1000;

// A paragraph read keeps at most this many tab stops (Word's own limit), so that copying the
// paragraph state on every group stays cheap.
inline constexpr std::size_t kMaxTabStops = 64;

// Reads RTF. Malformed input never makes it fail: unbalanced braces, a cut-off file, numbers
// out of range or data lengths past the end give the document that can be made of what is
// there, in time and memory in proportion to the input. The result is normalised. What the
// editor cannot show is kept whole where it stood (KeptGroup) or with the header, and the
// page set-up as its words came; a decided set of destinations is left out (keywords.cpp).
Document read(std::string_view rtf);

// Reads a piece of a document, as the clipboard holds it: as read, but the text after the last
// paragraph mark is a paragraph even when it is empty, so that a piece that ends with a mark
// keeps its paragraph break. It has no page set-up or header groups: readFragment(
// writeFragment(doc)) has the blocks of withDefaults(doc), for a normalised doc with at
// least one paragraph.
Document readFragment(std::string_view rtf);

} // namespace dedid::rtf
