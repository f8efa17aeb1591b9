// dedid-convert --to text|rtf|dump FILE
// Reads FILE as the editor does (rich text when it starts with "{\rtf", else plain text) and
// writes it to standard output as UTF-8 text, as the editor's RTF, or as a dump of the model.
// dedid-pdf writes the PDF.

#include "input.h"

#include "core/rtf/load.h"
#include "core/rtf/writer.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using namespace dedid;

std::string quote(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (const int level = rtf::levelNumberOf(c); level >= 0) {
            out += "%" + std::to_string(level + 1);
        } else if (s.substr(i, 3) == "\xE2\x80\xA8") {
            out += "\\u2028";
            i += 2;
        } else if (s.substr(i, 2) == "\xC2\xA0") {
            out += "\\u00a0";
            i += 1;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string hexColor(const rtf::Rgb& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red, c.green, c.blue);
    return buf;
}

void dumpParagraph(std::string& out, const rtf::Paragraph& p, int number) {
    static constexpr const char* kAlign[] = {"left", "center", "right", "justify"};
    static constexpr const char* kTab[] = {"left", "center", "right", "decimal"};
    out += "paragraph " + std::to_string(number) + ": " + kAlign[static_cast<int>(p.alignment)];
    auto length = [&](const char* name, int v) {
        if (v != 0)
            out += std::string(" ") + name + "=" + std::to_string(v);
    };
    length("left-indent", p.leftIndent);
    length("right-indent", p.rightIndent);
    length("first-line", p.firstLineIndent);
    length("space-before", p.spaceBefore);
    length("space-after", p.spaceAfter);
    for (const rtf::TabStop& t : p.tabStops)
        out += " tab=" + std::to_string(t.positionTwips) + "/" + kTab[static_cast<int>(t.kind)];
    if (p.lineHeight) {
        const char* kRule[] = {"multiple", "at-least", "exactly"};
        out += std::string(" line-height=") + kRule[static_cast<int>(p.lineHeight->rule)] + "/" +
               std::to_string(p.lineHeight->value);
    }
    if (p.pageBreakBefore)
        out += " page-break-before";
    if (p.listItem) {
        out +=
            " item=" + std::to_string(p.listItem->list) + "/" + std::to_string(p.listItem->level);
        if (!p.listItem->label.empty())
            out += " label=" + quote(p.listItem->label);
    }
    out += '\n';
    for (const rtf::Inline& item : p.content) {
        if (const auto* pic = std::get_if<rtf::Picture>(&item)) {
            out += std::string("  picture ") +
                   (pic->kind == rtf::PictureKind::Png ? "png" : "jpeg") + " " +
                   std::to_string(pic->data.size()) + " bytes " + std::to_string(pic->widthPixels) +
                   "x" + std::to_string(pic->heightPixels) + " px " +
                   std::to_string(pic->widthTwips) + "x" + std::to_string(pic->heightTwips) +
                   " twips\n";
            continue;
        }
        if (const auto* kept = std::get_if<rtf::KeptGroup>(&item)) {
            static const char* const kKinds[] = {"header-footer", "note",  "shape", "object",
                                                 "picture",       "field", "other"};
            out += std::string("  kept ") + kKinds[static_cast<int>(kept->kind)] + " " +
                   std::to_string(kept->rtf.size()) + " bytes";
            if (!kept->shownText.empty())
                out += " shows " + quote(kept->shownText);
            if (kept->widthTwips > 0)
                out += " " + std::to_string(kept->widthTwips) + "x" +
                       std::to_string(kept->heightTwips) + " twips";
            out += '\n';
            continue;
        }
        const auto& run = std::get<rtf::Run>(item);
        const rtf::CharFormat& f = run.format;
        out += "  run " + quote(run.text);
        if (!f.face.empty())
            out += " face=" + quote(f.face.str());
        if (!f.eastAsianFace.empty())
            out += " east-asian-face=" + quote(f.eastAsianFace.str());
        if (!f.latinFace.empty())
            out += " latin-face=" + quote(f.latinFace.str());
        if (f.sizeHalfPoints)
            out += " size=" + std::to_string(*f.sizeHalfPoints) + "hp";
        if (f.bold)
            out += " bold";
        if (f.italic)
            out += " italic";
        if (f.underline)
            out += " underline";
        if (f.strikeOut)
            out += " strike";
        if (f.color)
            out += " color=" + hexColor(*f.color);
        if (f.background)
            out += " background=" + hexColor(*f.background);
        if (f.vertical == rtf::VerticalAlignment::Superscript)
            out += " super";
        else if (f.vertical == rtf::VerticalAlignment::Subscript)
            out += " sub";
        if (f.hidden)
            out += " hidden";
        if (!f.link.empty())
            out += " link=\"" + f.link.str() + "\"";
        out += '\n';
    }
}

void dumpBlocks(std::string& out, const std::vector<rtf::Block>& blocks, int& number) {
    static constexpr const char* kRowAlign[] = {"left", "center", "right"};
    static constexpr const char* kMerge[] = {"none", "first", "continued"};
    for (const rtf::Block& block : blocks) {
        if (const auto* p = std::get_if<rtf::Paragraph>(&block)) {
            dumpParagraph(out, *p, ++number);
            continue;
        }
        out += "table\n";
        for (const rtf::Row& row : std::get<rtf::Table>(block).rows) {
            out += "row: " + std::string(kRowAlign[static_cast<int>(row.alignment)]) +
                   " left=" + std::to_string(row.leftOffset) + " gap=" + std::to_string(row.gap) +
                   '\n';
            for (const rtf::Cell& cell : row.cells) {
                out += "cell: right=" + std::to_string(cell.rightBoundary);
                if (cell.horizontalMerge != rtf::CellMerge::None)
                    out += std::string(" merge=") + kMerge[static_cast<int>(cell.horizontalMerge)];
                if (cell.verticalMerge != rtf::CellMerge::None)
                    out += std::string(" vertical-merge=") +
                           kMerge[static_cast<int>(cell.verticalMerge)];
                if (cell.shading)
                    out += " shading=" + hexColor(*cell.shading);
                out += '\n';
                dumpBlocks(out, cell.blocks, number);
            }
        }
        out += "end table\n";
    }
}

std::string dump(const rtf::Document& doc) {
    std::string out;
    if (doc.pageSetup)
        out += "page " + doc.pageSetup->words + '\n';
    if (!doc.headerGroups.empty())
        out += "header groups " + std::to_string(doc.headerGroups.size()) + " bytes\n";
    for (std::size_t i = 0; i < doc.lists.size(); ++i) {
        static constexpr const char* kStyle[] = {"bullet",       "decimal",     "upper-letter",
                                                 "lower-letter", "upper-roman", "lower-roman",
                                                 "other"};
        out += "list " + std::to_string(i) + '\n';
        for (const rtf::ListLevel& l : doc.lists[i].levels) {
            out += std::string("  level ") + kStyle[static_cast<int>(l.style)];
            if (l.declaredStyle)
                out += "/" + std::to_string(*l.declaredStyle);
            if (l.style == rtf::NumberStyle::Bullet)
                out += " " + quote(l.bullet);
            out += " start=" + std::to_string(l.start) + " text=" + quote(l.prefix) + "+" +
                   quote(l.suffix) + " left-indent=" + std::to_string(l.leftIndent) +
                   " first-line=" + std::to_string(l.firstLineIndent) + '\n';
        }
    }
    int number = 0;
    dumpBlocks(out, doc.blocks, number);
    return out;
}

int usage() {
    std::cerr << "使い方: dedid-convert --to text|rtf|dump FILE\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::string_view(argv[1]) != "--to")
        return usage();
    const std::string_view to = argv[2];
    if (to == "pdf") {
        std::cerr << "dedid-convert: PDF は dedid-pdf が書き出します: dedid-pdf FILE OUT.pdf\n";
        return 2;
    }
    if (argc != 4 || (to != "text" && to != "rtf" && to != "dump"))
        return usage();
    const std::optional<files::MappedFile> input = tools::mapInput("dedid-convert", argv[3]);
    if (!input)
        return 1;
    const std::string_view bytes = input->bytes();
    const auto put = [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stdout); };
    if (to == "text") {
        // Written while it is read, a line a block.
        if (rtf::loadText(bytes, put) > 0)
            put("\n");
    } else {
        // Taking a large model apart costs a good share of a conversion, and the process ends
        // right after: the model stays reachable to the end and goes with the process's memory.
        static const rtf::LoadedDocument* const loaded =
            new rtf::LoadedDocument(rtf::loadDocument(bytes));
        put(to == "rtf" ? rtf::write(loaded->document) : dump(loaded->document));
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
