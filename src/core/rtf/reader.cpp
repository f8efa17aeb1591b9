#include "core/rtf/reader.h"

#include "core/rtf/tokenizer.h"
#include "core/text/codepage.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>

namespace dedid::rtf {
namespace {

enum class Kw : std::uint8_t {
    Rtf,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    Uc,
    Upr,
    Ud,
    FontTable,
    ColorTable,
    Pict,
    Container, // a destination whose content is read as it stands (\shppict)
    Shape,     // a drawing shape: its pictures are kept, its property text is not
    Skip,      // a destination whose content is left out
    F,
    FCharset,
    Cpg,
    Red,
    Green,
    Blue,
    Plain,
    Fs,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Cf,
    Background,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Dn,
    Hidden,
    Pard,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    Tx,
    Tqr,
    Tqc,
    Tqdec,
    Tb,
    Par,
    Break, // \page \sect \column: a paragraph break unless one has just been made
    Row,
    Cell,
    Char, // a control word that stands for one character
    PngBlip,
    JpegBlip,
    OtherBlip,
    PicW,
    PicH,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
};

struct Keyword {
    Kw kw;
    char32_t ch = 0;
};

// Control words are short; FNV-1a over them costs less than the library's general hash.
struct WordHash {
    std::size_t operator()(std::string_view w) const noexcept {
        std::uint32_t h = 2166136261u;
        for (char c : w)
            h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h;
    }
};

using KeywordTable = std::unordered_map<std::string_view, Keyword, WordHash>;

const KeywordTable& keywords() {
    static const KeywordTable table = [] {
        KeywordTable t = {
            {"rtf", {Kw::Rtf}},
            {"ansi", {Kw::Ansi}},
            {"mac", {Kw::Mac}},
            {"pc", {Kw::Pc}},
            {"pca", {Kw::Pca}},
            {"ansicpg", {Kw::AnsiCpg}},
            {"deff", {Kw::Deff}},
            {"uc", {Kw::Uc}},
            {"upr", {Kw::Upr}},
            {"ud", {Kw::Ud}},
            {"fonttbl", {Kw::FontTable}},
            {"colortbl", {Kw::ColorTable}},
            {"pict", {Kw::Pict}},
            {"shppict", {Kw::Container}},
            {"fldrslt", {Kw::Container}},
            {"shpinst", {Kw::Shape}},
            {"f", {Kw::F}},
            {"fcharset", {Kw::FCharset}},
            {"cpg", {Kw::Cpg}},
            {"red", {Kw::Red}},
            {"green", {Kw::Green}},
            {"blue", {Kw::Blue}},
            {"plain", {Kw::Plain}},
            {"fs", {Kw::Fs}},
            {"b", {Kw::B}},
            {"i", {Kw::I}},
            {"ulnone", {Kw::UlNone}},
            {"strike", {Kw::Strike}},
            {"striked", {Kw::Strike}},
            {"cf", {Kw::Cf}},
            {"highlight", {Kw::Background}},
            {"cb", {Kw::Background}},
            {"chcbpat", {Kw::Background}},
            {"super", {Kw::Super}},
            {"sub", {Kw::Sub}},
            {"nosupersub", {Kw::NoSuperSub}},
            {"up", {Kw::Up}},
            {"dn", {Kw::Dn}},
            {"v", {Kw::Hidden}},
            {"pard", {Kw::Pard}},
            {"ql", {Kw::Ql}},
            {"qc", {Kw::Qc}},
            {"qr", {Kw::Qr}},
            {"qj", {Kw::Qj}},
            {"qd", {Kw::Qj}},
            {"li", {Kw::Li}},
            {"ri", {Kw::Ri}},
            {"fi", {Kw::Fi}},
            {"sb", {Kw::Sb}},
            {"sa", {Kw::Sa}},
            {"tx", {Kw::Tx}},
            {"tqr", {Kw::Tqr}},
            {"tqc", {Kw::Tqc}},
            {"tqdec", {Kw::Tqdec}},
            {"tb", {Kw::Tb}},
            {"par", {Kw::Par}},
            {"page", {Kw::Break}},
            {"sect", {Kw::Break}},
            {"column", {Kw::Break}},
            {"row", {Kw::Row}},
            {"nestrow", {Kw::Row}},
            {"cell", {Kw::Cell}},
            {"nestcell", {Kw::Cell}},
            {"line", {Kw::Char, 0x2028}},
            {"tab", {Kw::Char, '\t'}},
            {"emdash", {Kw::Char, 0x2014}},
            {"endash", {Kw::Char, 0x2013}},
            {"emspace", {Kw::Char, 0x2003}},
            {"enspace", {Kw::Char, 0x2002}},
            {"qmspace", {Kw::Char, 0x2005}},
            {"bullet", {Kw::Char, 0x2022}},
            {"lquote", {Kw::Char, 0x2018}},
            {"rquote", {Kw::Char, 0x2019}},
            {"ldblquote", {Kw::Char, 0x201C}},
            {"rdblquote", {Kw::Char, 0x201D}},
            {"zwj", {Kw::Char, 0x200D}},
            {"zwnj", {Kw::Char, 0x200C}},
            {"ltrmark", {Kw::Char, 0x200E}},
            {"rtlmark", {Kw::Char, 0x200F}},
            {"pngblip", {Kw::PngBlip}},
            {"jpegblip", {Kw::JpegBlip}},
            {"picw", {Kw::PicW}},
            {"pich", {Kw::PicH}},
            {"picwgoal", {Kw::PicWGoal}},
            {"pichgoal", {Kw::PicHGoal}},
            {"picscalex", {Kw::PicScaleX}},
            {"picscaley", {Kw::PicScaleY}},
        };
        // Every kind of underline is underline here.
        for (std::string_view w : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                                   "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd",
                                   "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(w, Keyword{Kw::Ul});
        for (std::string_view w :
             {"emfblip", "wmetafile", "macpict", "pmmetafile", "dibitmap", "wbitmap"})
            t.emplace(w, Keyword{Kw::OtherBlip});
        // Destinations whose text is not document text. Those written with \* are left out
        // anyway; these are the ones writers give without it.
        for (std::string_view w : {"stylesheet",
                                   "info",
                                   "header",
                                   "headerl",
                                   "headerr",
                                   "headerf",
                                   "footer",
                                   "footerl",
                                   "footerr",
                                   "footerf",
                                   "footnote",
                                   "annotation",
                                   "pn",
                                   "pntxta",
                                   "pntxtb",
                                   "fldinst",
                                   "xe",
                                   "tc",
                                   "txe",
                                   "rxe",
                                   "bkmkstart",
                                   "bkmkend",
                                   "nonshppict",
                                   "objdata",
                                   "objclass",
                                   "objname",
                                   "template",
                                   "comment",
                                   "title",
                                   "subject",
                                   "author",
                                   "operator",
                                   "keywords",
                                   "doccomm",
                                   "private",
                                   "revtbl",
                                   "listtable",
                                   "listoverridetable",
                                   "filetbl",
                                   "rsidtbl",
                                   "generator",
                                   "ftnsep",
                                   "ftnsepc",
                                   "ftncn",
                                   "aftnsep",
                                   "aftnsepc",
                                   "aftncn",
                                   "pgdsctbl",
                                   "falt",
                                   "panose",
                                   "fontemb",
                                   "fontfile",
                                   "userprops",
                                   "docvar",
                                   "atnid",
                                   "atnauthor",
                                   "atrfstart",
                                   "atrfend",
                                   "atndate",
                                   "atnref",
                                   "pnseclvl",
                                   "xmlnstbl",
                                   "mmathPr",
                                   "themedata",
                                   "colorschememapping",
                                   "latentstyles",
                                   "datastore",
                                   "blipuid",
                                   "picprop",
                                   "sn"})
            t.emplace(w, Keyword{Kw::Skip});
        return t;
    }();
    return table;
}

enum class Dest : std::uint8_t { Body, Ignore, Shape, FontTable, ColorTable, Pict };

struct CharState {
    int font = -1;
    std::optional<int> size;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool hidden = false;
    int color = -1;
    int background = -1;
    VerticalAlignment vertical = VerticalAlignment::Baseline;
};

struct ParaState {
    Alignment alignment = Alignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    TabKind nextTabKind = TabKind::Left;
    std::vector<TabStop> tabStops;
};

struct GroupState {
    bool isDocument = false; // the group that \rtf opened
    Dest dest = Dest::Body;
    int uc = 1;
    CharState chr;
    ParaState para;
};

struct Font {
    std::string name;
    int charset = -1;
    int codePage = 0;
};

// Windows character sets of \fcharset and the code pages that hold them. 2 (symbol) is
// handled apart; 1 (default) means the document's code page.
int charsetCodePage(int charset) {
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 83:
        return 10005;
    case 84:
        return 10004;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 87:
        return 10021;
    case 88:
        return 10029;
    case 89:
        return 10007;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

// Symbol fonts (\fcharset2) give glyph numbers, not characters of any code page. The two
// fonts whose glyphs documents use most, for Greek letters, maths and list bullets, are read as
// the characters they show; other symbol fonts by code page 1252.
constexpr int kSymbolCodePage = -2;
constexpr int kWingdingsCodePage = -3;

// The glyphs of the Symbol font from 0x20 to 0xFF as Unicode characters (0 where it has none).
constexpr char16_t kSymbolGlyphs[224] = {
    // 0x20
    0x0020,
    0x0021,
    0x2200,
    0x0023,
    0x2203,
    0x0025,
    0x0026,
    0x220B,
    0x0028,
    0x0029,
    0x2217,
    0x002B,
    0x002C,
    0x2212,
    0x002E,
    0x002F,
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    // 0x40
    0x2245,
    0x0391,
    0x0392,
    0x03A7,
    0x0394,
    0x0395,
    0x03A6,
    0x0393,
    0x0397,
    0x0399,
    0x03D1,
    0x039A,
    0x039B,
    0x039C,
    0x039D,
    0x039F,
    0x03A0,
    0x0398,
    0x03A1,
    0x03A3,
    0x03A4,
    0x03A5,
    0x03C2,
    0x03A9,
    0x039E,
    0x03A8,
    0x0396,
    0x005B,
    0x2234,
    0x005D,
    0x22A5,
    0x005F,
    // 0x60
    0x203E,
    0x03B1,
    0x03B2,
    0x03C7,
    0x03B4,
    0x03B5,
    0x03C6,
    0x03B3,
    0x03B7,
    0x03B9,
    0x03D5,
    0x03BA,
    0x03BB,
    0x03BC,
    0x03BD,
    0x03BF,
    0x03C0,
    0x03B8,
    0x03C1,
    0x03C3,
    0x03C4,
    0x03C5,
    0x03D6,
    0x03C9,
    0x03BE,
    0x03C8,
    0x03B6,
    0x007B,
    0x007C,
    0x007D,
    0x223C,
    0,
    // 0x80
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // 0xA0
    0x20AC,
    0x03D2,
    0x2032,
    0x2264,
    0x2044,
    0x221E,
    0x0192,
    0x2663,
    0x2666,
    0x2665,
    0x2660,
    0x2194,
    0x2190,
    0x2191,
    0x2192,
    0x2193,
    0x00B0,
    0x00B1,
    0x2033,
    0x2265,
    0x00D7,
    0x221D,
    0x2202,
    0x2022,
    0x00F7,
    0x2260,
    0x2261,
    0x2248,
    0x2026,
    0x23D0,
    0x23AF,
    0x21B5,
    // 0xC0
    0x2135,
    0x2111,
    0x211C,
    0x2118,
    0x2297,
    0x2295,
    0x2205,
    0x2229,
    0x222A,
    0x2283,
    0x2287,
    0x2284,
    0x2282,
    0x2286,
    0x2208,
    0x2209,
    0x2220,
    0x2207,
    0x00AE,
    0x00A9,
    0x2122,
    0x220F,
    0x221A,
    0x22C5,
    0x00AC,
    0x2227,
    0x2228,
    0x21D4,
    0x21D0,
    0x21D1,
    0x21D2,
    0x21D3,
    // 0xE0
    0x25CA,
    0x2329,
    0x00AE,
    0x00A9,
    0x2122,
    0x2211,
    0x239B,
    0x239C,
    0x239D,
    0x23A1,
    0x23A2,
    0x23A3,
    0x23A7,
    0x23A8,
    0x23A9,
    0x23AA,
    0,
    0x232A,
    0x222B,
    0x2320,
    0x23AE,
    0x2321,
    0x239E,
    0x239F,
    0x23A0,
    0x23A4,
    0x23A5,
    0x23A6,
    0x23AB,
    0x23AC,
    0x23AD,
    0,
};

// The glyph of a symbol-font byte; Word also writes these as U+F020..U+F0FF.
char32_t symbolGlyph(unsigned byte) {
    if (byte < 0x20 || byte > 0xFF)
        return 0xFFFD;
    char16_t g = kSymbolGlyphs[byte - 0x20];
    return g ? g : 0xFFFD;
}

// The Wingdings glyphs that Word offers as list bullets.
char32_t wingdingsGlyph(unsigned byte) {
    switch (byte) {
    case 0x4A:
        return 0x263A;
    case 0x6C:
        return 0x25CF;
    case 0x6E:
        return 0x25A0;
    case 0x71:
        return 0x2751;
    case 0x76:
        return 0x2756;
    case 0xA7:
        return 0x25AA;
    case 0xD8:
        return 0x27A2;
    case 0xFC:
        return 0x2713;
    default:
        return 0xFFFD;
    }
}

bool isMacCodePage(int codePage) {
    return codePage >= 10000 && codePage < 10100;
}

class Reader {
public:
    explicit Reader(std::string_view input) : tokens_(input) { stack_.emplace_back(); }

    Document run();

private:
    GroupState& state() { return stack_.back(); }

    void openGroup();
    void closeGroup();
    void controlWord(const Token& t);
    void controlSymbol(char symbol);
    void text(std::string_view bytes);
    void hexByte(unsigned char byte);

    void skipDestination();

    // Text goes through here: bytes in the current code page are held until something that
    // is not a byte comes, so that a double-byte character split over two \'hh decodes whole.
    void addBytes(std::string_view bytes);
    void addCodePoint(char32_t cp);
    void beforeText(std::string& out);
    void flushBytes();
    void flushRun();
    std::string* sink();
    int currentCodePage();
    void decodeInto(std::string& out, std::string_view bytes, int codePage);
    text::Converter& converter(int codePage);

    void endParagraph();
    CharFormat currentFormat();
    void finishFontName();
    void finishPicture();

    Tokenizer tokens_;
    std::vector<GroupState> stack_;
    bool starred_ = false;
    int skipCount_ = 0; // fallback characters of \uN still to skip
    char32_t highSurrogate_ = 0;

    int documentCodePage_ = 1252;
    std::optional<int> defaultFont_;
    std::unordered_map<int, Font> fonts_;
    int definingFont_ = -1;
    std::string fontName_;
    std::vector<std::optional<Rgb>> colors_;
    int red_ = -1, green_ = -1, blue_ = -1;

    std::string pendingBytes_;
    int pendingCodePage_ = 0;
    std::unordered_map<int, std::unique_ptr<text::Converter>> converters_;

    std::string runText_;
    bool pendingCellTab_ = false;
    Paragraph paragraph_;
    Document document_;

    std::size_t pictDepth_ = 0; // stack depth of the open \pict group; 0 when there is none
    std::optional<PictureKind> pictKind_;
    std::string pictData_;
    int pictNibble_ = -1;
    int picW_ = 0, picH_ = 0, picWGoal_ = 0, picHGoal_ = 0, picScaleX_ = 100, picScaleY_ = 100;
};

Document Reader::run() {
    while (true) {
        Token t = tokens_.next();
        if (t.kind == TokenKind::End)
            break;
        if (t.kind == TokenKind::GroupOpen || t.kind == TokenKind::GroupClose) {
            skipCount_ = 0;
            if (t.kind == TokenKind::GroupOpen)
                openGroup();
            else
                closeGroup();
            continue;
        }
        // Outside every group is not part of the document. Groups after a stray brace that
        // closed the document early still are: writers that lose count of braces go on.
        if (stack_.size() <= 1)
            continue;
        if (skipCount_ > 0) {
            // The fallback of a \uN: each byte, \'hh, control word or binary run counts one.
            if (t.kind == TokenKind::Text) {
                std::size_t n =
                    std::min<std::size_t>(static_cast<std::size_t>(skipCount_), t.text.size());
                skipCount_ -= static_cast<int>(n);
                t.text.remove_prefix(n);
                if (t.text.empty())
                    continue;
            } else {
                --skipCount_;
                continue;
            }
        }
        switch (t.kind) {
        case TokenKind::ControlWord:
            controlWord(t);
            break;
        case TokenKind::ControlSymbol:
            controlSymbol(t.text[0]);
            break;
        case TokenKind::HexByte:
            starred_ = false;
            hexByte(t.byte);
            break;
        case TokenKind::Text:
            starred_ = false;
            text(t.text);
            break;
        case TokenKind::Binary:
            starred_ = false;
            if (state().dest == Dest::Pict)
                pictData_.append(t.text);
            break;
        default:
            break;
        }
    }
    // A cut-off file: close what is open, so that the text read so far is kept.
    while (stack_.size() > 1)
        closeGroup();
    flushRun();
    if (!paragraph_.content.empty())
        endParagraph();
    return std::move(document_);
}

void Reader::openGroup() {
    flushRun();
    starred_ = false;
    if (stack_.size() > kMaxGroupDepth) {
        tokens_.skipGroup();
        return;
    }
    stack_.push_back(stack_.back());
    state().isDocument = false;
}

void Reader::closeGroup() {
    flushRun();
    starred_ = false;
    if (stack_.size() <= 1)
        return; // a stray closing brace
    Dest closing = state().dest;
    if (closing == Dest::FontTable)
        finishFontName();
    bool pictureEnds = closing == Dest::Pict && stack_.size() == pictDepth_;
    stack_.pop_back();
    if (pictureEnds)
        finishPicture();
}

void Reader::skipDestination() {
    flushRun();
    // A destination word straight in the document group (which no writer makes) cannot take
    // the rest of the document with it.
    if (state().isDocument)
        return;
    tokens_.skipGroup();
    if (stack_.size() > 1)
        stack_.pop_back();
    if (pictDepth_ > stack_.size())
        pictDepth_ = 0;
}

std::string* Reader::sink() {
    const GroupState& s = state();
    if (s.dest == Dest::FontTable)
        return &fontName_;
    if (s.dest == Dest::Body && !s.chr.hidden)
        return &runText_;
    return nullptr;
}

int Reader::currentCodePage() {
    const GroupState& s = state();
    int font = s.dest == Dest::FontTable ? definingFont_ : s.chr.font;
    if (auto it = fonts_.find(font); it != fonts_.end()) {
        if (it->second.codePage > 0)
            return it->second.codePage;
        int charset = it->second.charset;
        if (charset == 2) {
            const std::string& name = it->second.name;
            if (name.starts_with("Symbol"))
                return kSymbolCodePage;
            if (name.starts_with("Wingdings") && name.size() == 9)
                return kWingdingsCodePage;
            return 1252;
        }
        // Cocoa numbers the Mac character sets by script (79 is traditional Chinese there,
        // Korean for Word); the Mac code page of the document says which it is.
        if (charset > 77 && charset < 90 && isMacCodePage(documentCodePage_))
            return documentCodePage_;
        if (int cp = charsetCodePage(charset); cp > 0)
            return cp;
    }
    return documentCodePage_;
}

text::Converter& Reader::converter(int codePage) {
    auto& converter = converters_[codePage];
    if (!converter) {
        auto charset = text::codePageCharset(codePage);
        converter =
            std::make_unique<text::Converter>("UTF-8", charset ? charset->c_str() : "CP1252");
    }
    return *converter;
}

void Reader::decodeInto(std::string& out, std::string_view bytes, int codePage) {
    std::size_t start = out.size();
    if (codePage == kSymbolCodePage || codePage == kWingdingsCodePage) {
        for (char c : bytes) {
            auto b = static_cast<unsigned char>(c);
            text::appendUtf8(out, codePage == kSymbolCodePage ? symbolGlyph(b) : wingdingsGlyph(b));
        }
    } else if (bytes.size() == 1 && codePage != documentCodePage_ &&
               !converter(codePage).convert(bytes)) {
        // A lone byte that the font's double-byte code page has no character for: the writer
        // gave the font the wrong character set, and the document's code page is meant.
        converter(documentCodePage_).appendLenient(out, bytes);
    } else {
        converter(codePage).appendLenient(out, bytes);
    }
    // Control characters from \'hh are not text; keep tabs only.
    auto end =
        std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; });
    out.erase(end, out.end());
}

void Reader::beforeText(std::string& out) {
    if (highSurrogate_) {
        // A high surrogate not followed by a low one is no character.
        text::appendUtf8(out, 0xFFFD);
        highSurrogate_ = 0;
    }
    if (&out == &runText_ && pendingCellTab_) {
        pendingCellTab_ = false;
        runText_ += '\t';
    }
}

void Reader::addBytes(std::string_view bytes) {
    std::string* out = sink();
    if (!out)
        return;
    beforeText(*out);
    int codePage = currentCodePage();
    if (!pendingBytes_.empty() && pendingCodePage_ != codePage)
        flushBytes();
    if (pendingBytes_.empty() && codePage > 0) {
        // The common case: ASCII with nothing held. Control characters are not text.
        bool plain = true;
        for (char c : bytes)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80) {
                plain = false;
                break;
            }
        if (plain) {
            out->append(bytes);
            return;
        }
    }
    pendingCodePage_ = codePage;
    pendingBytes_.append(bytes);
}

void Reader::flushBytes() {
    if (pendingBytes_.empty())
        return;
    if (std::string* out = sink())
        decodeInto(*out, pendingBytes_, pendingCodePage_);
    pendingBytes_.clear();
}

void Reader::addCodePoint(char32_t cp) {
    flushBytes();
    std::string* out = sink();
    if (!out) {
        highSurrogate_ = 0;
        return;
    }
    if (cp >= 0xDC00 && cp <= 0xDFFF && highSurrogate_) {
        cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00);
        highSurrogate_ = 0;
    }
    beforeText(*out);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        highSurrogate_ = cp;
        return;
    }
    if (cp < 0x20 && cp != '\t')
        return;
    if (cp >= 0xF020 && cp <= 0xF0FF) {
        int codePage = currentCodePage();
        if (codePage == kSymbolCodePage)
            cp = symbolGlyph(cp - 0xF000);
        else if (codePage == kWingdingsCodePage)
            cp = wingdingsGlyph(cp - 0xF000);
    }
    text::appendUtf8(*out, cp);
}

CharFormat Reader::currentFormat() {
    const CharState& c = state().chr;
    CharFormat f;
    if (auto it = fonts_.find(c.font); it != fonts_.end())
        f.face = it->second.name;
    f.sizeHalfPoints = c.size;
    f.bold = c.bold;
    f.italic = c.italic;
    f.underline = c.underline;
    f.strikeOut = c.strikeOut;
    auto color = [&](int index) -> std::optional<Rgb> {
        if (index < 0 || static_cast<std::size_t>(index) >= colors_.size())
            return std::nullopt;
        return colors_[static_cast<std::size_t>(index)];
    };
    f.color = color(c.color);
    f.background = color(c.background);
    f.vertical = c.vertical;
    return f;
}

void Reader::flushRun() {
    flushBytes();
    if (highSurrogate_) {
        if (std::string* out = sink())
            text::appendUtf8(*out, 0xFFFD);
        highSurrogate_ = 0;
    }
    if (runText_.empty())
        return;
    appendText(paragraph_, runText_, currentFormat());
    runText_.clear();
}

void Reader::endParagraph() {
    flushRun();
    pendingCellTab_ = false;
    const ParaState& p = state().para;
    paragraph_.alignment = p.alignment;
    paragraph_.leftIndent = p.leftIndent;
    paragraph_.rightIndent = p.rightIndent;
    paragraph_.firstLineIndent = p.firstLineIndent;
    paragraph_.spaceBefore = p.spaceBefore;
    paragraph_.spaceAfter = p.spaceAfter;
    paragraph_.tabStops = p.tabStops;
    document_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = {};
}

void Reader::finishFontName() {
    flushBytes();
    if (definingFont_ < 0 && fontName_.empty())
        return;
    // Some writers put spaces before the terminating semicolon.
    while (!fontName_.empty() && fontName_.back() == ' ')
        fontName_.pop_back();
    std::size_t lead = fontName_.find_first_not_of(' ');
    fontName_.erase(0, lead == std::string::npos ? fontName_.size() : lead);
    if (definingFont_ >= 0 && !fontName_.empty()) {
        Font& font = fonts_[definingFont_];
        if (font.name.empty())
            font.name = fontName_;
    }
    fontName_.clear();
}

void Reader::finishPicture() {
    pictDepth_ = 0;
    const Dest where = state().dest;
    if (pictKind_ && !pictData_.empty() && !state().chr.hidden &&
        (where == Dest::Body || where == Dest::Shape)) {
        flushRun();
        if (pendingCellTab_) {
            pendingCellTab_ = false;
            appendText(paragraph_, "\t", currentFormat());
        }
        Picture p;
        p.kind = *pictKind_;
        p.data = std::move(pictData_);
        p.widthPixels = std::max(picW_, 0);
        p.heightPixels = std::max(picH_, 0);
        auto shown = [](int goal, int scale) {
            if (goal <= 0)
                return 0;
            if (scale <= 0)
                scale = 100;
            return static_cast<int>(std::min<std::int64_t>(
                std::int64_t{goal} * scale / 100, std::numeric_limits<std::int32_t>::max()));
        };
        p.widthTwips = shown(picWGoal_, picScaleX_);
        p.heightTwips = shown(picHGoal_, picScaleY_);
        paragraph_.content.emplace_back(std::move(p));
    }
    pictKind_.reset();
    pictData_.clear();
}

void Reader::text(std::string_view bytes) {
    GroupState& s = state();
    switch (s.dest) {
    case Dest::Body:
    case Dest::Ignore:
    case Dest::Shape:
        addBytes(bytes);
        return;
    case Dest::FontTable:
        while (!bytes.empty()) {
            std::size_t semi = bytes.find(';');
            addBytes(bytes.substr(0, semi));
            if (semi == std::string_view::npos)
                return;
            finishFontName();
            bytes.remove_prefix(semi + 1);
        }
        return;
    case Dest::ColorTable:
        for (char c : bytes) {
            if (c != ';')
                continue;
            if (red_ < 0 && green_ < 0 && blue_ < 0)
                colors_.emplace_back(); // "auto": no colour of its own
            else
                colors_.push_back(Rgb{static_cast<std::uint8_t>(std::clamp(red_, 0, 255)),
                                      static_cast<std::uint8_t>(std::clamp(green_, 0, 255)),
                                      static_cast<std::uint8_t>(std::clamp(blue_, 0, 255))});
            red_ = green_ = blue_ = -1;
        }
        return;
    case Dest::Pict:
        for (char c : bytes) {
            int v = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (v < 0)
                continue;
            if (pictNibble_ < 0) {
                pictNibble_ = v;
            } else {
                pictData_ += static_cast<char>(pictNibble_ << 4 | v);
                pictNibble_ = -1;
            }
        }
        return;
    }
}

void Reader::hexByte(unsigned char byte) {
    Dest d = state().dest;
    if (d == Dest::Body || d == Dest::Ignore || d == Dest::FontTable) {
        char c = static_cast<char>(byte);
        addBytes(std::string_view(&c, 1));
    }
}

void Reader::controlSymbol(char symbol) {
    switch (symbol) {
    case '*':
        starred_ = true;
        return;
    case '\\':
    case '{':
    case '}':
        starred_ = false;
        text(std::string_view(&symbol, 1));
        return;
    case '~':
        starred_ = false;
        addCodePoint(0x00A0);
        return;
    case '_':
        starred_ = false;
        addCodePoint(0x2011);
        return;
    case '-':
        starred_ = false;
        addCodePoint(0x00AD);
        return;
    default:
        starred_ = false;
        return;
    }
}

void Reader::controlWord(const Token& t) {
    // \uN is most of the control words of an East Asian document; spare it the table.
    if (t.text == "u" && !starred_) {
        addCodePoint(static_cast<char32_t>(t.parameter < 0 ? t.parameter + 65536 : t.parameter));
        skipCount_ = state().uc;
        return;
    }
    const auto& table = keywords();
    auto it = table.find(t.text);
    bool starred = starred_;
    starred_ = false;
    if (it == table.end()) {
        if (starred)
            skipDestination(); // an optional destination this reader does not know
        return;
    }
    const Keyword& k = it->second;
    if (starred && k.kw != Kw::Ud && k.kw != Kw::Container && k.kw != Kw::Shape) {
        skipDestination();
        return;
    }
    const int param = t.parameter;
    const bool on = !t.hasParameter || param != 0;
    GroupState& s = state();

    if (k.kw == Kw::Char) {
        addCodePoint(k.ch);
        return;
    }
    flushRun();
    switch (k.kw) {
    case Kw::Rtf:
        s.isDocument = true;
        break;
    case Kw::Ansi:
        documentCodePage_ = 1252;
        break;
    case Kw::Mac:
        documentCodePage_ = 10000;
        break;
    case Kw::Pc:
        documentCodePage_ = 437;
        break;
    case Kw::Pca:
        documentCodePage_ = 850;
        break;
    case Kw::AnsiCpg:
        if (param > 0 && text::codePageCharset(param))
            documentCodePage_ = param;
        break;
    case Kw::Deff:
        defaultFont_ = param;
        if (s.chr.font < 0)
            s.chr.font = param;
        break;
    case Kw::Uc:
        s.uc = std::clamp(param, 0, 16);
        break;
    case Kw::Upr:
        s.dest = Dest::Ignore; // its first part repeats the \ud part in a legacy code page
        break;
    case Kw::Ud:
        s.dest = Dest::Body;
        break;
    case Kw::FontTable:
        s.dest = Dest::FontTable;
        break;
    case Kw::ColorTable:
        s.dest = Dest::ColorTable;
        colors_.clear();
        red_ = green_ = blue_ = -1;
        break;
    case Kw::Pict:
        s.dest = Dest::Pict;
        pictDepth_ = stack_.size();
        pictKind_.reset();
        pictData_.clear();
        pictNibble_ = -1;
        picW_ = picH_ = picWGoal_ = picHGoal_ = 0;
        picScaleX_ = picScaleY_ = 100;
        break;
    case Kw::Container:
        break;
    case Kw::Shape:
        s.dest = Dest::Shape;
        break;
    case Kw::Skip:
        skipDestination();
        break;
    case Kw::F:
        if (s.dest == Dest::FontTable) {
            finishFontName();
            definingFont_ = param;
            fonts_.try_emplace(param);
        } else {
            s.chr.font = param;
        }
        break;
    case Kw::FCharset:
        if (s.dest == Dest::FontTable && definingFont_ >= 0)
            fonts_[definingFont_].charset = param;
        break;
    case Kw::Cpg:
        if (s.dest == Dest::FontTable && definingFont_ >= 0 && text::codePageCharset(param))
            fonts_[definingFont_].codePage = param;
        break;
    case Kw::Red:
        red_ = param;
        break;
    case Kw::Green:
        green_ = param;
        break;
    case Kw::Blue:
        blue_ = param;
        break;
    case Kw::Plain:
        s.chr = CharState{};
        if (defaultFont_)
            s.chr.font = *defaultFont_;
        break;
    case Kw::Fs:
        if (param > 0)
            s.chr.size = std::min(param, 3276);
        else
            s.chr.size.reset();
        break;
    case Kw::B:
        s.chr.bold = on;
        break;
    case Kw::I:
        s.chr.italic = on;
        break;
    case Kw::Ul:
        s.chr.underline = on;
        break;
    case Kw::UlNone:
        s.chr.underline = false;
        break;
    case Kw::Strike:
        s.chr.strikeOut = on;
        break;
    case Kw::Cf:
        s.chr.color = param;
        break;
    case Kw::Background:
        s.chr.background = param;
        break;
    case Kw::Super:
        s.chr.vertical = VerticalAlignment::Superscript;
        break;
    case Kw::Sub:
        s.chr.vertical = VerticalAlignment::Subscript;
        break;
    case Kw::NoSuperSub:
        s.chr.vertical = VerticalAlignment::Baseline;
        break;
    case Kw::Up:
        s.chr.vertical = on ? VerticalAlignment::Superscript : VerticalAlignment::Baseline;
        break;
    case Kw::Dn:
        s.chr.vertical = on ? VerticalAlignment::Subscript : VerticalAlignment::Baseline;
        break;
    case Kw::Hidden:
        s.chr.hidden = on;
        break;
    case Kw::Pard:
        s.para = ParaState{};
        break;
    case Kw::Ql:
        s.para.alignment = Alignment::Left;
        break;
    case Kw::Qc:
        s.para.alignment = Alignment::Center;
        break;
    case Kw::Qr:
        s.para.alignment = Alignment::Right;
        break;
    case Kw::Qj:
        s.para.alignment = Alignment::Justify;
        break;
    case Kw::Li:
        s.para.leftIndent = param;
        break;
    case Kw::Ri:
        s.para.rightIndent = param;
        break;
    case Kw::Fi:
        s.para.firstLineIndent = param;
        break;
    case Kw::Sb:
        s.para.spaceBefore = param;
        break;
    case Kw::Sa:
        s.para.spaceAfter = param;
        break;
    case Kw::Tx: {
        auto& tabs = s.para.tabStops;
        TabStop stop{param, s.para.nextTabKind};
        s.para.nextTabKind = TabKind::Left;
        auto pos = std::lower_bound(tabs.begin(), tabs.end(), param,
                                    [](const TabStop& a, int p) { return a.positionTwips < p; });
        if (pos != tabs.end() && pos->positionTwips == param)
            *pos = stop;
        else if (tabs.size() < kMaxTabStops)
            tabs.insert(pos, stop);
        break;
    }
    case Kw::Tqr:
        s.para.nextTabKind = TabKind::Right;
        break;
    case Kw::Tqc:
        s.para.nextTabKind = TabKind::Center;
        break;
    case Kw::Tqdec:
        s.para.nextTabKind = TabKind::Decimal;
        break;
    case Kw::Tb:
        s.para.nextTabKind = TabKind::Left; // bar tabs are not kept
        break;
    case Kw::Par:
    case Kw::Row:
        if (s.dest == Dest::Body)
            endParagraph();
        break;
    case Kw::Break:
        if (s.dest == Dest::Body && !paragraph_.content.empty())
            endParagraph();
        break;
    case Kw::Cell:
        if (s.dest == Dest::Body)
            pendingCellTab_ = true;
        break;
    case Kw::PngBlip:
        if (s.dest == Dest::Pict)
            pictKind_ = PictureKind::Png;
        break;
    case Kw::JpegBlip:
        if (s.dest == Dest::Pict)
            pictKind_ = PictureKind::Jpeg;
        break;
    case Kw::OtherBlip:
        // A picture format the editor cannot show: its data is not even looked at.
        if (s.dest == Dest::Pict)
            skipDestination();
        break;
    case Kw::PicW:
        picW_ = param;
        break;
    case Kw::PicH:
        picH_ = param;
        break;
    case Kw::PicWGoal:
        picWGoal_ = param;
        break;
    case Kw::PicHGoal:
        picHGoal_ = param;
        break;
    case Kw::PicScaleX:
        picScaleX_ = param;
        break;
    case Kw::PicScaleY:
        picScaleY_ = param;
        break;
    case Kw::Char:
        break;
    }
}

} // namespace

Document read(std::string_view rtf) {
    return Reader(rtf).run();
}

} // namespace dedid::rtf
