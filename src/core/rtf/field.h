#pragma once
// Fields (\field): a hyperlink's instruction, read so that its result text keeps the target and
// written back with it. Nothing a field says is ever run or opened.

#include <optional>
#include <string>
#include <string_view>

namespace dedid::rtf {

// The target of a HYPERLINK field's instruction ("#name" for a link to a bookmark); nothing for
// an instruction of another kind.
std::optional<std::string> hyperlinkTarget(std::string_view instruction);

// An argument of a field instruction, quoted, with the backslashes and quotes in it escaped:
// what hyperlinkTarget reads back.
std::string quotedFieldArgument(std::string_view text);

} // namespace dedid::rtf
