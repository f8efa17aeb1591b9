#include "input.h"

#include "core/files/files.h"

#include <cstring>
#include <iostream>

namespace dedid::tools {
namespace {

// The editor's own words are Japanese and live with its window; this is a tool's message.
std::string reason(const files::Status& status) {
    switch (status.failure) {
    case files::Failure::NotRegularFile:
        return "not a regular file";
    case files::Failure::TooLarge:
        return "larger than " + std::to_string(kInputCap >> 20) + " MB";
    default:
        return std::strerror(status.error);
    }
}

} // namespace

std::optional<std::string> readInput(std::string_view tool, const std::string& path) {
    files::ReadResult read = files::readFile(path, kInputCap, files::Links::AsKernelWould);
    if (!read.status.ok()) {
        std::cerr << tool << ": " << path << ": " << reason(read.status) << '\n';
        return std::nullopt;
    }
    return std::move(read.bytes);
}

} // namespace dedid::tools
