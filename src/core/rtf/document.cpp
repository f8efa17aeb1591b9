#include "core/rtf/document.h"

namespace dedid::rtf {

void appendText(Paragraph& paragraph, std::string_view utf8, const CharFormat& format) {
    if (utf8.empty())
        return;
    if (!paragraph.content.empty())
        if (auto* last = std::get_if<Run>(&paragraph.content.back());
            last && last->format == format) {
            last->text.append(utf8);
            return;
        }
    paragraph.content.emplace_back(Run{std::string(utf8), format});
}

std::string plainText(const Document& document) {
    std::string out;
    bool first = true;
    for (const Paragraph& p : document.paragraphs) {
        if (!first)
            out += '\n';
        first = false;
        for (const Inline& item : p.content) {
            const auto* run = std::get_if<Run>(&item);
            if (!run)
                continue;
            // U+2028 is E2 80 A8 in UTF-8.
            std::string_view text = run->text;
            std::size_t pos = 0;
            while (true) {
                std::size_t hit = text.find("\xE2\x80\xA8", pos);
                out.append(text.substr(pos, hit - pos));
                if (hit == std::string_view::npos)
                    break;
                out += '\n';
                pos = hit + 3;
            }
        }
    }
    return out;
}

Document fromPlainText(std::string_view utf8, const CharFormat& format) {
    Document doc;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = utf8.find('\n', pos);
        Paragraph& p = doc.paragraphs.emplace_back();
        appendText(p, utf8.substr(pos, end == std::string_view::npos ? end : end - pos), format);
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    return doc;
}

} // namespace dedid::rtf
