#pragma once
// Reading line by line the small text files the program writes itself (settings, descriptions),
// which may come with LF or CR LF line ends.

#include <string_view>

namespace dedid::text {

// Takes the first line off `text` and returns it without its line end: the LF, and a CR
// before it or at the end of the text.
inline std::string_view takeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

} // namespace dedid::text
