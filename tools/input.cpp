#include "input.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <tuple>
#include <unistd.h>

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

void complain(std::string_view tool, const files::Status& status) {
    std::cerr << tool << ": " << status.path << ": " << reason(status) << '\n';
}

const char* mappedTool = nullptr;
const char* mappedPath = nullptr;

void put(const char* s) {
    std::ignore = ::write(STDERR_FILENO, s, std::strlen(s));
}

// A page of the mapping past the end of a file that was cut short under it. Only what is safe
// in a signal handler: the message, and the end.
extern "C" void cutShort(int) {
    put(mappedTool);
    put(": ");
    put(mappedPath);
    put(": changed while it was read\n");
    _exit(1);
}

} // namespace

std::optional<std::string> readInput(std::string_view tool, const std::string& path) {
    files::ReadResult read = files::readFile(path, kInputCap, files::Links::AsKernelWould);
    if (!read.status.ok()) {
        complain(tool, read.status);
        return std::nullopt;
    }
    return std::move(read.bytes);
}

std::optional<files::MappedFile> mapInput(const char* tool, const char* path) {
    mappedTool = tool;
    mappedPath = path;
    struct sigaction action {};
    action.sa_handler = cutShort;
    sigaction(SIGBUS, &action, nullptr);
    files::MapResult mapped = files::mapFile(path, kInputCap, files::Links::AsKernelWould);
    if (!mapped.status.ok()) {
        complain(tool, mapped.status);
        return std::nullopt;
    }
    return std::move(mapped.file);
}

} // namespace dedid::tools
