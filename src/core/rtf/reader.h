#pragma once
// The RTF reader: RTF bytes to the document model.

#include "core/rtf/document.h"

#include <functional>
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

// Reads RTF as read() does, but hands each of the document's blocks to `take` once it is
// finished, in order, and keeps none: the document returned has no blocks. For a caller that
// needs each block once, such as one that writes the text out, and not the whole document in
// memory. Two things that read() settles only at the end are not settled: the unknown groups
// that open the first paragraph stay there (read() moves them to the header groups), and a
// section's page set-up words that come after its block was handed over are left out.
Document read(std::string_view rtf, const std::function<void(const Block&)>& take);

// Reads a piece of a document, as the clipboard holds it: as read, but the text after the last
// paragraph mark is a paragraph even when it is empty, so that a piece that ends with a mark
// keeps its paragraph break. It has no page set-up or header groups: readFragment(
// writeFragment(doc)) has the blocks of withDefaults(doc), for a normalised doc with at
// least one paragraph.
Document readFragment(std::string_view rtf);

} // namespace dedid::rtf
