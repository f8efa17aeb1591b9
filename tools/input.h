#pragma once
// The file a command-line tool converts: read as the editor reads a document, with a cap far
// above the editor's.

#include "core/files/files.h"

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

// The same, mapped (files::mapFile), for a tool that reads the file once and ends. Should the
// file be cut short while it is mapped, the process ends there with such a message and status
// 1, as for a file it cannot read; `tool` and `path` must live as long as the process.
std::optional<files::MappedFile> mapInput(const char* tool, const char* path);

} // namespace dedid::tools
