#pragma once
// The file a command-line tool converts: read as the editor reads a document, with a cap far
// above the editor's.

#include <optional>
#include <string>
#include <string_view>

namespace dedid::tools {

// A conversion shows nothing and holds the document about twice over, so it takes files far
// larger than the editor opens.
inline constexpr std::size_t kInputCap = std::size_t{1} << 30;

// The bytes of the file at `path`; nullopt, with a message on standard error that names `tool`
// and the file, when it cannot be read.
std::optional<std::string> readInput(std::string_view tool, const std::string& path);

} // namespace dedid::tools
