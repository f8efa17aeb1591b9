#pragma once
// The document's own text: the words that change the group's character and paragraph format,
// and the paragraphs built from the runs of text between them, in the tables their cells make.

#include "core/rtf/document.h"
#include "core/rtf/reading/group_state.h"
#include "core/rtf/reading/keywords.h"
#include "core/rtf/reading/list_table.h"
#include "core/rtf/reading/tables.h"

#include <functional>
#include <optional>
#include <string>

namespace dedid::rtf::reading {

// A word of kind Character; `on` is false for a toggle turned off (\b0).
void applyCharacterWord(CharacterState& state, Keyword keyword, int parameter, bool on,
                        std::optional<int> defaultFont);

// A word of kind Paragraph.
void applyParagraphWord(ParagraphState& state, Keyword keyword, int parameter, bool on);

class BodyBuilder {
public:
    explicit BodyBuilder(ListTable& lists) : lists_(lists) {}

    // Where the text of the run being read goes.
    std::string& runText() { return runText_; }
    bool hasRunText() const { return !runText_.empty(); }
    // The run's text so far ends with `format`, its East Asian characters with `eastAsian`.
    void endRun(const CharFormat& format, const CharFormat& eastAsian);

    // A word of kind Break, with the run before it ended.
    void breakWord(Keyword keyword, const ParagraphState& paragraph);
    void addPicture(Picture picture);
    // A note kept just after a note's reference mark joins it, so that the editor shows the two
    // as one.
    void addKept(KeptGroup group);
    void addNoteMark(KeptGroup mark);
    // Where the text of an item's label goes (\listtext), and the end of a run of it.
    std::string& labelText() { return labelText_; }
    void endLabelRun(CharFormat format);
    // A word of kind Table; `nested` in \nesttableprops, `color` the colour its parameter names.
    void tableWord(Keyword keyword, int parameter, std::optional<Rgb> color,
                   const ParagraphState& paragraph, bool nested);

    // The document's blocks go to `take` once they are finished, instead of being kept.
    void handBlocksTo(std::function<void(const Block&)> take) {
        blocks_.handOverTo(std::move(take));
    }

    // Where the words of the section being read go; null in the first section, whose words are
    // the document's.
    std::string* sectionWords();
    // Whether the paragraph being read holds nothing yet.
    bool paragraphEmpty() const { return paragraph_.content.empty(); }
    // The format of the mark of the paragraph being read, kept where it holds nothing.
    void setMarkFormat(CharFormat format) { paragraph_.markFormat = std::move(format); }

    // Whether the document's text has begun: a paragraph, or anything but the headers and
    // footers that may stand before the first section's words.
    bool textStarted() const;

    // Whether any of the document's text, or a paragraph, has been read.
    bool started() const { return paragraphsEnded_ > 0 || !paragraph_.content.empty(); }

    // A place in a paragraph's content.
    struct Place {
        std::size_t items = 0;
        std::size_t lastRunLength = 0; // of the item before `items`, when it is a run
    };
    // A place in the paragraph being read and in its label, for taking back what was read
    // after it.
    struct Mark {
        std::size_t paragraphs = 0; // ended before it
        Place text;
        Place label;
    };
    Mark mark() const;
    // Takes out what was read since `at`, its label too, and gives its text; nullopt, taking
    // nothing, when a paragraph ended since.
    std::optional<std::string> takeSince(const Mark& at);
    // Whether a picture was read since `at`.
    bool pictureSince(const Mark& at) const;

    // The document, with a last paragraph that no mark ended: only when it has content,
    // unless `keepEmpty` and it is outside tables.
    Document finish(const ParagraphState& paragraph, bool keepEmpty);

private:
    void endParagraph(const ParagraphState& paragraph, std::size_t depth);
    void endRow(const ParagraphState& paragraph, std::size_t depth);
    void endSection(const ParagraphState& paragraph);

    ListTable& lists_;
    std::string runText_;
    // The label that the paragraph gives for readers without lists: left out of an item, whose
    // list shows its label itself.
    std::string labelText_;
    Paragraph label_;
    Paragraph paragraph_;
    std::size_t paragraphsEnded_ = 0;
    BlockBuilder blocks_;
    std::optional<std::size_t> section_; // the document's block that ended the last section
    // The words of a section whose block was handed over before they came, which are lost.
    std::string lateSectionWords_;
    // The number of items of the paragraph being read when its last is a note's reference mark.
    std::optional<std::size_t> noteMarkEnd_;
};

} // namespace dedid::rtf::reading
