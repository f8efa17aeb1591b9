#include "core/rtf/reading/reader_state.h"

#include <string>

namespace dedid::rtf::reading {
namespace {

// The words of a tracked change in one order, whatever order they came in.
void revisionWords(std::string& out, const RevisionState& r) {
    out.clear();
    if (r == RevisionState{})
        return; // as nearly all text is
    const auto number = [&](const char* word, int value) {
        if (value != -1)
            out += word + std::to_string(value);
    };
    if (r.inserted)
        out += "\\revised";
    number("\\revauth", r.author);
    number("\\revdttm", r.time);
    if (r.deleted)
        out += "\\deleted";
    number("\\revauthdel", r.deletedAuthor);
    number("\\revdttmdel", r.deletedTime);
}

} // namespace

std::string* Reader::sink() {
    const GroupState& s = state();
    if (s.destination == Destination::FontTable)
        return &fonts_.nameText();
    if (s.destination == Destination::Body)
        return &body_.runText();
    if (s.destination == Destination::FieldInstruction && !fields_.empty())
        return &fields_.back().instruction;
    if (s.destination == Destination::ListLabel)
        return &body_.labelText();
    if (s.destination == Destination::LegacyNumberText)
        return &lists_.legacyText();
    return nullptr;
}

int Reader::currentCodePage() {
    const GroupState& s = state();
    const CharacterState& c = s.character;
    // Bytes after \dbch are in the East Asian font's code page.
    int font = s.destination == Destination::FontTable ? fonts_.definingFont()
               : c.associated == ScriptKind::DoubleByte && c.eastAsian.font >= 0 ? c.eastAsian.font
                                                                                 : c.font;
    return fonts_.codePage(font, decoder_.documentCodePage());
}

void Reader::bodyText() {
    pageBorder_ = false;
    bodyContentAt_ = tokens_.offset();
}

void Reader::addBytes(std::string_view bytes) {
    if (state().destination == Destination::LevelText) {
        lists_.levelBytes(bytes);
        return;
    }
    std::string* out = sink();
    if (!out)
        return;
    if (out == &body_.runText())
        bodyText();
    decoder_.addBytes(*out, bytes, currentCodePage());
}

void Reader::addCodePoint(char32_t codePoint) {
    if (state().destination == Destination::LevelText) {
        lists_.levelCodePoint(codePoint);
        return;
    }
    std::string* out = sink();
    decoder_.flushBytes(out);
    if (!out) {
        decoder_.dropSurrogate();
        return;
    }
    if (out == &body_.runText())
        bodyText();
    decoder_.addCodePoint(*out, codePoint,
                          TextDecoder::isGlyphCodePoint(codePoint) ? currentCodePage() : 0);
}

void Reader::unicodeCharacters(std::int32_t parameter) {
    // Nothing but the input moves while the \uN follow one another: the group, its
    // destination and its \uc stay.
    const int skip = state().unicodeSkip;
    std::string* const out = state().destination == Destination::LevelText ? nullptr : sink();
    // The UTF-8 of characters that need no decoder is gathered here and goes into `out` a piece
    // at a time, as a byte written to a string could be any of the reader's own.
    char utf8[1024];
    std::size_t gathered = 0;
    bool straight = out && decoder_.holdsNothing(); // a plain character needs no decoder
    bool plainText = false;
    do {
        const auto codePoint = static_cast<char32_t>(parameter < 0 ? parameter + 65536 : parameter);
        if (straight && TextDecoder::isPlainCodePoint(codePoint)) {
            gathered += text::encodeUtf8(codePoint, utf8 + gathered);
            plainText = true;
            if (skip == 1)
                gathered += tokens_.plainUnicode(utf8 + gathered, sizeof utf8 - gathered);
            if (gathered > sizeof utf8 - 4) {
                out->append(utf8, gathered);
                gathered = 0;
            }
        } else {
            if (gathered > 0)
                out->append(utf8, gathered);
            gathered = 0;
            addCodePoint(codePoint);
            straight = out && decoder_.holdsNothing();
        }
        // The fallback is taken off with the next \uN: its tokens would only be counted and
        // dropped.
    } while (tokens_.nextUnicode(parameter, skip));
    if (gathered > 0)
        out->append(utf8, gathered);
    // Where in the run the body's text was read matters only against where its groups opened.
    if (plainText && out == &body_.runText())
        bodyText();
}

void Reader::finishRun() {
    decoder_.flush(sink());
    if (state().destination == Destination::ListLabel) {
        // Content of its group as the text's is: a destination after it comes too late to make
        // the group one, which would give the label again.
        if (!body_.labelText().empty())
            bodyContentAt_ = tokens_.offset();
        body_.endLabelRun(currentFormat());
        return;
    }
    if (!body_.hasRunText())
        return;
    // Filled in place, so that the strings of the formats keep their room from run to run.
    fillFormat(runFormat_);
    if (!eastAsianFormatDiffers(runFormat_)) {
        body_.endRun(runFormat_, runFormat_);
    } else {
        fillEastAsianFormat(eastAsianRunFormat_, runFormat_);
        body_.endRun(runFormat_, eastAsianRunFormat_);
    }
}

CharFormat Reader::currentFormat() {
    CharFormat f;
    fillFormat(f);
    return f;
}

void Reader::fillFormat(CharFormat& f) {
    const CharacterState& c = state().character;
    f.face = fonts_.face(c.font);
    // The run's East Asian text takes the East Asian format in a run of its own; the face stays
    // with the rest, where no text shows it.
    if (const SharedString* eastAsian =
            c.eastAsian.font >= 0 ? &fonts_.face(c.eastAsian.font) : nullptr;
        eastAsian && !eastAsian->empty() && *eastAsian != f.face)
        f.eastAsianFace = *eastAsian;
    else
        f.eastAsianFace.clear();
    f.latinFace.clear();
    f.sizeHalfPoints = c.size;
    f.bold = c.bold;
    f.italic = c.italic;
    f.underline = c.underline;
    f.strikeOut = c.strikeOut;
    f.color = colors_.color(c.color);
    f.background = colors_.color(c.background);
    f.vertical = c.vertical;
    f.hidden = c.hidden;
    // The runs of one tracked change share its words.
    revisionWords(revisionWords_, c.revision);
    if (f.revision != revisionWords_)
        f.revision = revisionWords_;
    if (c.link >= 0)
        f.link = links_[static_cast<std::size_t>(c.link)];
    else
        f.link.clear();
}

// An empty paragraph is as high as its mark's format, which is all it has.
void Reader::keepMarkFormat() {
    if (!body_.paragraphEmpty())
        return;
    CharFormat mark = currentFormat();
    mark.link.clear(); // a link ends with its text
    body_.setMarkFormat(std::move(mark));
}

// Whether fillEastAsianFormat would give a format other than `regular`: mostly not, as where
// a style names an East Asian font the document's table lacks.
bool Reader::eastAsianFormatDiffers(const CharFormat& regular) {
    const EastAsianState& e = state().character.eastAsian;
    if (e.font >= 0)
        if (const SharedString& face = fonts_.face(e.font); !face.empty() && face != regular.face)
            return true;
    return (e.size && e.size != regular.sizeHalfPoints) || (e.bold && *e.bold != regular.bold) ||
           (e.italic && *e.italic != regular.italic);
}

void Reader::fillEastAsianFormat(CharFormat& f, const CharFormat& regular) {
    const EastAsianState& e = state().character.eastAsian;
    f = regular;
    f.eastAsianFace.clear();
    if (e.font >= 0)
        if (const SharedString& face = fonts_.face(e.font); !face.empty() && face != f.face) {
            f.latinFace = f.face;
            f.face = face;
        }
    if (e.size)
        f.sizeHalfPoints = e.size;
    f.bold = e.bold.value_or(f.bold);
    f.italic = e.italic.value_or(f.italic);
}

} // namespace dedid::rtf::reading
