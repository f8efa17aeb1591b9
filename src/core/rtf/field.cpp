#include "core/rtf/field.h"

namespace dedid::rtf {
namespace {

void skipSpaces(std::string_view text, std::size_t& i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
}

// One argument at `i`: quoted (with \" and \\ inside) or up to the next space.
std::string argument(std::string_view text, std::size_t& i) {
    std::string out;
    if (i < text.size() && text[i] == '"') {
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size() &&
                (text[i + 1] == '"' || text[i + 1] == '\\'))
                ++i;
            out += text[i];
        }
        ++i;
        return out;
    }
    while (i < text.size() && text[i] != ' ' && text[i] != '\t')
        out += text[i++];
    return out;
}

bool startsWithWord(std::string_view text, std::size_t& i, std::string_view word) {
    if (text.size() - i < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        char c = text[i + k];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != word[k])
            return false;
    }
    i += word.size();
    return i == text.size() || text[i] == ' ' || text[i] == '\t' || text[i] == '"';
}

} // namespace

std::optional<std::string> hyperlinkTarget(std::string_view text) {
    std::size_t i = 0;
    skipSpaces(text, i);
    if (!startsWithWord(text, i, "HYPERLINK"))
        return std::nullopt;
    std::string target;
    bool bookmark = false;
    for (skipSpaces(text, i); i < text.size(); skipSpaces(text, i)) {
        if (text[i] != '\\') {
            std::string value = argument(text, i);
            if (target.empty())
                target = std::move(value);
            continue;
        }
        // A switch: \l names a bookmark; \o, \t and \m take an argument the link does not need.
        const char name = i + 1 < text.size() ? text[i + 1] : ' ';
        i += 2;
        // The rest of a switch's character beyond ASCII, which is no argument.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
        skipSpaces(text, i);
        if (name == 'l') {
            bookmark = true;
            target = "#" + argument(text, i);
        } else if (name == 'o' || name == 't' || name == 'm') {
            argument(text, i);
        }
    }
    if (target.empty() || (bookmark && target == "#"))
        return std::nullopt;
    return target;
}

std::string quotedFieldArgument(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace dedid::rtf
