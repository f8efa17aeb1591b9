/*
 * Builds, normalises and flattens documents. Text enters paragraphs through appendText, which
 * joins neighbours of equal format; fromPlainText and withDefaults both rely on it to keep runs
 * merged. The appendPlainText overloads recurse from blocks to paragraphs, and through table cells
 * back to blocks, putting separators between items and none after the last. plainText runs them
 * over a whole document at once, or block by block through a PlainTextWriter, which must be
 * finished for its last piece to come out.
 */
#include "core/rtf/document.h"

#include "core/rtf/tokenizer.h"
#include "core/text/scripts.h"

#include <utility>

namespace dedid::rtf {

// Leaves out sectionAfter and markFormat as well as the content, so paragraphs that differ only in
// a section end count as the same.
bool sameParagraphFormat(const Paragraph& a, const Paragraph& b) {
    return a.alignment == b.alignment && a.leftIndent == b.leftIndent &&
           a.rightIndent == b.rightIndent && a.firstLineIndent == b.firstLineIndent &&
           a.spaceBefore == b.spaceBefore && a.spaceAfter == b.spaceAfter &&
           a.tabStops == b.tabStops && a.lineHeight == b.lineHeight &&
           a.pageBreakBefore == b.pageBreakBefore && a.listItem == b.listItem;
}

void appendText(Paragraph& paragraph, std::string_view utf8, const CharFormat& format) {
    if (utf8.empty())
        return;
    // Only the last item can take the text: after a picture or kept group a new run starts, even
    // if an earlier run has this format.
    if (!paragraph.content.empty())
        if (auto* last = std::get_if<Run>(&paragraph.content.back());
            last && last->format == format) {
            last->text.append(utf8);
            return;
        }
    // Made in place, not moved there: a run is most of what a paragraph holds. Its format is copied
    // as it is made, which costs less than assigning it over a default one.
    paragraph.content.emplace_back(std::in_place_type<Run>, std::string(utf8), format);
}

PageSetup newPageSetup() {
    return {"\\paperw11906\\paperh16838\\margl1701\\margr1701\\margt1985\\margb1701"};
}

namespace {

// Word's largest paper is 22 inches a side; anything much larger is no paper a printer takes.
constexpr int kMaxPaperTwips = 2 * 22 * 1440;

// The sizes `setup` states over `paper`; a size of no length or past any paper is not one.
void readPaper(const PageSetup& setup, Paper& paper) {
    Tokenizer tokens(setup.words);
    for (Token t = tokens.next(); t.kind != TokenKind::End; t = tokens.next()) {
        if (t.kind != TokenKind::ControlWord || !t.hasParameter || t.parameter < 0 ||
            t.parameter > kMaxPaperTwips)
            continue;
        int* size = t.text == "paperw"   ? &paper.width
                    : t.text == "paperh" ? &paper.height
                    : t.text == "margl"  ? &paper.left
                    : t.text == "margr"  ? &paper.right
                    : t.text == "margt"  ? &paper.top
                    : t.text == "margb"  ? &paper.bottom
                                         : nullptr;
        // A margin may be 0 but a side of the paper may not: over the defaults, \paperw0\margl0
        // keeps the width 11906 and sets the left margin to 0.
        if (size && (t.parameter > 0 || (size != &paper.width && size != &paper.height)))
            *size = t.parameter;
    }
}

} // namespace

Paper paperOf(const PageSetup& setup) {
    Paper paper;
    readPaper(newPageSetup(), paper);
    readPaper(setup, paper);
    return paper;
}

CharFormat withDefaults(CharFormat format, const DefaultFormat& defaults) {
    if (format.face.empty())
        format.face = defaults.face;
    // Compared only after `face` is filled in, since the default face may be the one that makes
    // these redundant.
    if (format.eastAsianFace == format.face)
        format.eastAsianFace.clear();
    if (format.latinFace == format.face)
        format.latinFace.clear();
    if (!format.sizeHalfPoints)
        format.sizeHalfPoints = defaults.sizeHalfPoints.value_or(kRtfDefaultSizeHalfPoints);
    if (!format.color)
        format.color = defaults.color;
    return format;
}

void dropFacesOfAbsentScripts(CharFormat& format, std::string_view text) {
    if (format.eastAsianFace.empty() && format.latinFace.empty())
        return;
    bool latin = false;
    bool eastAsian = false;
    for (std::size_t i = 0; i < text.size() && !(latin && eastAsian);) {
        const text::Script script = text::nextScript(text, i);
        latin = latin || script == text::Script::Latin;
        eastAsian = eastAsian || script == text::Script::EastAsian;
    }
    if (eastAsian)
        format.eastAsianFace.clear();
    // For text all East Asian, latinFace stays and eastAsianFace goes; for "abc" or spaces alone
    // it is the reverse. Without a `face` there is nothing for latinFace to differ from, so it
    // goes too.
    if (latin || !eastAsian || format.face.empty())
        format.latinFace.clear();
}

Document withDefaults(Document document) {
    // Emptied here, so that the result states its formats in the runs and marks alone.
    const DefaultFormat defaults = std::exchange(document.defaults, {});
    if (!document.pageSetup)
        document.pageSetup = newPageSetup();
    forEachParagraph(document.blocks, [&](Paragraph& p) {
        // Runs that differed only in what the defaults fill in now join, as the reader joins them.
        Paragraph filled;
        filled.content.reserve(p.content.size());
        for (Inline& item : p.content) {
            if (auto* run = std::get_if<Run>(&item)) {
                // The defaults come first: dropFacesOfAbsentScripts looks at whether `face` is
                // empty, and appendText compares the finished formats.
                CharFormat format = withDefaults(std::move(run->format), defaults);
                dropFacesOfAbsentScripts(format, run->text);
                appendText(filled, run->text, std::move(format));
            } else
                filled.content.push_back(std::move(item));
        }
        p.content = std::move(filled.content);
        // Tested on the rebuilt content: a paragraph whose runs were all empty holds nothing now,
        // and its mark needs a format.
        if (p.content.empty())
            p.markFormat = withDefaults(std::move(p.markFormat), defaults);
    });
    return document;
}

namespace {

void appendPlainText(std::string& out, const Paragraph& p) {
    for (const Inline& item : p.content) {
        std::string_view text;
        // A hidden run or a picture leaves `text` empty, and the loop below then appends nothing.
        if (const auto* run = std::get_if<Run>(&item); run && !run->format.hidden)
            text = run->text;
        else if (const auto* kept = std::get_if<KeptGroup>(&item))
            text = kept->shownText;
        // U+2028 is E2 80 A8 in UTF-8.
        std::size_t pos = 0;
        while (true) {
            std::size_t hit = text.find("\xE2\x80\xA8", pos);
            // Without a hit the count is far too large, and substr cuts it to the rest of the
            // text.
            out.append(text.substr(pos, hit - pos));
            if (hit == std::string_view::npos)
                break;
            out += '\n';
            pos = hit + 3;
        }
    }
}

void appendPlainText(std::string& out, const std::vector<Block>& blocks);

void appendPlainText(std::string& out, const Block& block) {
    if (const auto* p = std::get_if<Paragraph>(&block)) {
        appendPlainText(out, *p);
        return;
    }
    const auto& rows = std::get<Table>(block).rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            out += '\n';
        for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
            if (c > 0)
                out += '\t';
            // A cell's own blocks are joined by '\n' too, so a cell of two paragraphs spreads its
            // row over two lines.
            appendPlainText(out, rows[r].cells[c].blocks);
        }
    }
}

void appendPlainText(std::string& out, const std::vector<Block>& blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            out += '\n';
        appendPlainText(out, blocks[i]);
    }
}

} // namespace

std::string plainText(const Document& document) {
    std::string out;
    appendPlainText(out, document.blocks);
    return out;
}

void plainText(const Document& document, const std::function<void(std::string_view)>& write) {
    PlainTextWriter text(write);
    for (const Block& block : document.blocks)
        text.add(block);
    text.finish();
}

void PlainTextWriter::add(const Block& block) {
    // A megabyte or so at a time: few calls, and the text is never all in memory.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    // Counts blocks rather than looking at piece_, which is empty after a hand-over and after an
    // empty first paragraph, where the '\n' is still due.
    if (blocks_++ > 0)
        piece_ += '\n';
    appendPlainText(piece_, block);
    if (piece_.size() >= kPiece) {
        write_(piece_);
        piece_.clear();
    }
}

void PlainTextWriter::finish() {
    if (!piece_.empty())
        write_(piece_);
    piece_.clear();
}

Document fromPlainText(std::string_view utf8, const CharFormat& format) {
    Document doc;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = utf8.find('\n', pos);
        auto& p = std::get<Paragraph>(doc.blocks.emplace_back());
        appendText(p, utf8.substr(pos, end == std::string_view::npos ? end : end - pos), format);
        if (p.content.empty())
            p.markFormat = format;
        if (end == std::string_view::npos)
            break;
        // May equal utf8.size(): "a\n" gets one more round with an empty line, and so gives two
        // paragraphs.
        pos = end + 1;
    }
    return doc;
}

} // namespace dedid::rtf
