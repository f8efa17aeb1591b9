#pragma once
// The reader's state while it reads one input. Its members are defined by what they read:
// reader.cpp dispatches the tokens and the control words, text_runs.cpp takes text to where it
// goes and makes the body's runs with their formats, kept_groups.cpp takes the groups that are
// kept whole, and the fields, whose result decides how they are kept.

#include "core/rtf/document.h"
#include "core/rtf/reading/body.h"
#include "core/rtf/reading/color_table.h"
#include "core/rtf/reading/font_table.h"
#include "core/rtf/reading/group_state.h"
#include "core/rtf/reading/keywords.h"
#include "core/rtf/reading/list_table.h"
#include "core/rtf/reading/picture.h"
#include "core/rtf/reading/shape.h"
#include "core/rtf/reading/style_sheet.h"
#include "core/rtf/reading/text_decoder.h"
#include "core/rtf/tokenizer.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dedid::rtf::reading {

// Reads the tokens in order, keeps the stack of group states, and hands each token to the
// handler of the group's destination.
class Reader {
public:
    Reader(std::string_view input, bool fragment)
        : input_(input), tokens_(input), fragment_(fragment), body_(lists_) {
        stack_.emplace_back();
    }

    Document run();
    // The document's blocks go to `take` once they are finished, instead of into the document.
    void handBlocksTo(std::function<void(const Block&)> take) {
        body_.handBlocksTo(std::move(take));
    }

private:
    GroupState& state() { return stack_.back(); }

    void token(const Token& t);
    void openGroup();
    void closeGroup();
    bool formatWord(const Token& t);
    void controlWord(const Token& t);
    void controlSymbol(char symbol);
    void text(std::string_view bytes);
    void hexByte(unsigned char byte);

    void documentWord(Keyword keyword, int parameter);
    void unknownDestination();
    void pageSetupWord(const Token& t);
    // A word that the destination of the group takes, or the body's.
    void wordInDestination(const KeywordEntry& entry, const Token& t);
    void fieldOrKeptWord(Keyword keyword);
    // A character, paragraph, break or style word in the document's text.
    void bodyWord(const KeywordEntry& entry, int parameter, bool on);
    void destinationWord(Keyword keyword);
    bool listDestinationWord(Keyword keyword);
    void skipDestination();
    // Takes the rest of the group whole, as it stands from its opening brace, and pops it.
    std::string takeGroup();
    void keepGroup(KeptKind kind, bool notePart = false);
    void keepNoteMark(std::string_view word);
    void moveLeadingUnknownToHeader(Document& document);
    bool groupMayBeTaken() const;
    // Whether bytes have been kept as they came (a kept group, or a field, which may be one):
    // written back, they are read in the document's font table, code page and default font,
    // which must then be the ones they were read in here.
    bool keptAsTheyCame() const { return keptGroups_ || !fields_.empty(); }
    // The group kept whole, in the font and size of the group `outside` it.
    std::string withOuterFont(std::string group, const GroupState& outside);
    // The current group from its opening brace up to the token read last.
    std::string_view groupSoFar();
    // A kept group (not a note mark) goes into the text, which it counts as content of.
    void addKept(KeptGroup kept, bool noteMark = false);
    void openField(bool shape);
    // Whether the field was kept whole, as a group of the text.
    bool closeField();

    // Where text goes in the current group; null where it is not kept.
    std::string* sink();
    int currentCodePage();
    // Text that goes into the body is about to be added.
    void bodyText();
    bool leftOutAsLate();
    void addBytes(std::string_view bytes);
    void addCodePoint(char32_t codePoint);
    // A \uN and its fallback, and each \uN that follows it straight away.
    void unicodeCharacters(std::int32_t parameter);
    // Ends the run being read, with its format: inline, since most words come after a run
    // ended already, as do most braces.
    void flushRun() {
        if (!decoder_.holdsNothing() || body_.hasRunText() ||
            state().destination == Destination::ListLabel)
            finishRun();
    }
    void finishRun();
    CharFormat currentFormat();
    void keepMarkFormat();
    // Sets every field of `format`, which may be one that held another run's.
    void fillFormat(CharFormat& format);
    // The format of the East Asian characters of a run in `regular`.
    void fillEastAsianFormat(CharFormat& format, const CharFormat& regular);
    bool eastAsianFormatDiffers(const CharFormat& regular);
    void finishPicture();
    // The paragraph format that the group closing now gave its text stands until the paragraph
    // ends, in the group outside, which keeps its own to take back then.
    void holdParagraphFormat(ParagraphState format);
    // The held format of the current group, or null.
    ParagraphState* outsideFormat();
    // A paragraph word or \pn: to the group's format, and to the one it takes back.
    template <class Change> void changeParagraph(Change&& change) {
        paragraphWordAt_ = tokens_.offset();
        change(state().paragraph);
        if (ParagraphState* outside = outsideFormat())
            change(*outside);
    }
    void paragraphEnded();
    // Kept with a field, a mark would be read again where the field is written back, whatever
    // it did here: the fields open stay text.
    void fieldsHoldMark() {
        for (Field& field : fields_)
            field.holdsMark = true;
    }

    // A field or shape being read: read as it stands, then taken back into a kept group when
    // it closes, so that its result text or picture is known.
    struct Field {
        std::size_t depth;
        BodyBuilder::Mark start;
        std::string instruction;
        // The header's length when it opened: what a group inside it gave the header since is
        // the field's too, and goes with it where it is kept whole.
        std::size_t headerLength = 0;
        bool shape = false;
        bool textBox = false;   // a shape that holds text
        bool holdsMark = false; // of a paragraph, cell, row, section, page or column
    };

    std::string_view input_;
    Tokenizer tokens_;
    const KeywordTable& keywords_ = KeywordTable::instance();
    const bool fragment_; // an empty last paragraph counts
    // The paragraph format when the outermost group closed, for a last paragraph with no mark.
    ParagraphState lastParagraph_;
    std::vector<GroupState> stack_;
    // Groups open past the depth limit, which share the state of the deepest group.
    std::size_t overDepth_ = 0;
    bool starred_ = false; // the last token was \*
    TextDecoder decoder_;
    FontTable fonts_;
    ColorTable colors_;
    StyleSheet styles_;
    std::vector<SharedString> links_;
    ShapeReader shape_;
    PictureReader picture_;
    ListTable lists_;
    BodyBuilder body_;
    CharFormat runFormat_;      // the last run's formats, reused
    std::string revisionWords_; // the words of the last run's tracked change, reused
    CharFormat eastAsianRunFormat_;
    std::vector<Field> fields_;
    std::string pageWords_;
    std::string headerGroups_;
    std::size_t styleSheetDepth_ = 0; // of the document's own style sheet, while it is read
    bool colorTableRead_ = false;
    std::size_t bodyContentAt_ = 0;   // where the last text, mark, object or page word was read
    std::size_t paragraphWordAt_ = 0; // where the last word that formats a paragraph was read
    std::size_t rowWordAt_ = 0;       // where the last word of a row's definition was read
    // The formats that groups outside take back when the paragraph ends, outermost first.
    struct HeldFormat {
        std::size_t depth;    // of the group outside
        std::size_t openedAt; // which tells it from a later group as deep
        ParagraphState outside;
    };
    std::vector<HeldFormat> held_;
    bool keptGroups_ = false;
    bool pageBorder_ = false; // the last word was one of a page border's
};

} // namespace dedid::rtf::reading
