#include "rtf/reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "base/utf8.h"
#include "rtf/encoding.h"

namespace quorvantis::rtf {

namespace {

constexpr std::size_t kMaxDepth = 1024;  // deeper groups are read for balance only
// Parameters stop growing once past this and are then clamped to it. For example, "99999999999"
// reaches 9,999,999,999, which fits in 64 bits, and then clamps to 1,000,000,000.
constexpr int kMaxParameter = 1'000'000'000;
constexpr int kMaxTwips = 31680;  // 22 inches, the widest RTF page
constexpr int kMaxHalfPoints = 3276;
constexpr std::size_t kMaxTabStops = 64;
constexpr std::size_t kMaxParagraphs = 250'000;  // bounds the memory of blank-paragraph floods
constexpr std::size_t kMaxNumberingText = 64;  // bytes of {\pntxtb} / {\pntxta}
constexpr int kMaxUnicodeSkip = 64;

// ---------------------------------------------------------------------------
// Character sets

struct Utf8 {
    // Holds up to four UTF-8 bytes; size is the count that encodeUtf8 reports.
    std::array<char, 4> bytes{};
    std::uint8_t size = 0;
};

Utf8 encode(char32_t cp) {
    Utf8 u;
    u.size = static_cast<std::uint8_t>(encodeUtf8(cp, u.bytes.data()));
    return u;
}

// Each byte's UTF-8 in code page 1252 and in the Symbol font, worked out once.
struct ByteTables {
    // The UTF-8 of each byte as read in a code page 1252 font and in a Symbol font.
    std::array<Utf8, 256> ansi, symbol;
    // Bytes that need no more than copying in body text.
    std::array<bool, 256> plain{};
    // Bytes that stand for a control character other than tab, which text never takes.
    std::array<bool, 256> ansiControl{}, symbolControl{};
    ByteTables() {
        // Walks all 256 byte values once, so the text paths only need table lookups.
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            ansi[b] = encode(fromCp1252(byte));
            symbol[b] = encode(fromSymbol(byte));
            // This excludes control bytes, 0x7F, bytes of 0x80 and above (these need conversion)
            // and the three characters RTF treats as syntax.
            plain[b] = b >= 0x20 && b < 0x7F && b != '\\' && b != '{' && b != '}';
            // Tab is left out because text() turns a literal tab into character('\t') before any
            // control check.
            ansiControl[b] = b != '\t' && isControl(fromCp1252(byte));
            symbolControl[b] = b != '\t' && isControl(fromSymbol(byte));
        }
    }
};

// Built during static initialization and shared by every Reader.
const ByteTables kTables;

// ---------------------------------------------------------------------------
// Control words

enum class Op : std::uint8_t {
    Deff,
    Fonttbl,
    Colortbl,
    SkipDest,
    Pn,
    Pntxta,
    Pntxtb,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineDouble,
    UnderlineNone,
    Font,
    FontSize,
    Colour,
    Super,
    Sub,
    NoSuperSub,
    Pard,
    Par,
    Align,
    LeftIndent,
    FirstIndent,
    RightIndent,
    TabStop,
    Style,
    KeepNext,
    Character,
    Unicode,
    UnicodeSkip,
    Bin,
    FontFamily,
    FontCharset,
    FontPitch,
    Red,
    Green,
    Blue,
    PnLevelBody,
    PnLevel,
    PnLevelBullet,
    PnLevelCont,
    PnFont,
    PnIndent,
    PnStart,
    PnKind,
};

struct Word {
    std::string_view name;
    Op op;
    // arg is zero for words whose meaning comes from their parameter instead.
    int arg = 0;  // alignment, character, numbering kind or family index
};

// Indexed by the arg of the FontFamily words, which run 0..7 in this same order.
constexpr std::array<std::string_view, 8> kFamilies{"nil",    "roman", "swiss", "modern",
                                                    "script", "decor", "tech",  "bidi"};

constexpr int kind(Numbering::Kind k) { return static_cast<int>(k); }
constexpr int align(Alignment a) { return static_cast<int>(a); }

// Several names share one Op. For example, every single-line underline style becomes
// Underline::Single, and \qd is read as justify.
constexpr Word kWords[] = {
    {"deff", Op::Deff},
    {"fonttbl", Op::Fonttbl},
    {"colortbl", Op::Colortbl},
    // Destinations whose content is never text.
    {"stylesheet", Op::SkipDest},
    {"pntext", Op::SkipDest},
    {"listtext", Op::SkipDest},
    {"info", Op::SkipDest},
    {"pict", Op::SkipDest},
    {"object", Op::SkipDest},
    {"nonshppict", Op::SkipDest},
    {"header", Op::SkipDest},
    {"headerl", Op::SkipDest},
    {"headerr", Op::SkipDest},
    {"headerf", Op::SkipDest},
    {"footer", Op::SkipDest},
    {"footerl", Op::SkipDest},
    {"footerr", Op::SkipDest},
    {"footerf", Op::SkipDest},
    {"footnote", Op::SkipDest},
    {"fldinst", Op::SkipDest},
    {"filetbl", Op::SkipDest},
    {"revtbl", Op::SkipDest},
    {"listtable", Op::SkipDest},
    {"listoverridetable", Op::SkipDest},
    {"rsidtbl", Op::SkipDest},
    {"generator", Op::SkipDest},
    {"xmlnstbl", Op::SkipDest},
    {"themedata", Op::SkipDest},
    {"colorschememapping", Op::SkipDest},
    {"datastore", Op::SkipDest},
    {"latentstyles", Op::SkipDest},
    {"pgdsctbl", Op::SkipDest},
    {"userprops", Op::SkipDest},
    {"docvar", Op::SkipDest},
    {"bkmkstart", Op::SkipDest},
    {"bkmkend", Op::SkipDest},
    {"annotation", Op::SkipDest},
    {"atnid", Op::SkipDest},
    {"atnauthor", Op::SkipDest},
    {"comment", Op::SkipDest},
    {"xe", Op::SkipDest},
    {"tc", Op::SkipDest},
    {"txe", Op::SkipDest},
    {"rxe", Op::SkipDest},
    {"pn", Op::Pn},
    {"pntxta", Op::Pntxta},
    {"pntxtb", Op::Pntxtb},
    // Character formatting.
    {"plain", Op::Plain},
    {"b", Op::Bold},
    {"i", Op::Italic},
    {"ul", Op::Underline},
    {"uld", Op::Underline},
    {"uldash", Op::Underline},
    {"uldashd", Op::Underline},
    {"uldashdd", Op::Underline},
    {"ulhwave", Op::Underline},
    {"ulldash", Op::Underline},
    {"ulth", Op::Underline},
    {"ulthd", Op::Underline},
    {"ulthdash", Op::Underline},
    {"ulthdashd", Op::Underline},
    {"ulthdashdd", Op::Underline},
    {"ulthldash", Op::Underline},
    {"ulw", Op::Underline},
    {"ulwave", Op::Underline},
    {"uldb", Op::UnderlineDouble},
    {"ululdbwave", Op::UnderlineDouble},
    {"ulnone", Op::UnderlineNone},
    {"f", Op::Font},
    {"fs", Op::FontSize},
    {"cf", Op::Colour},
    {"super", Op::Super},
    {"sub", Op::Sub},
    {"nosupersub", Op::NoSuperSub},
    // Paragraph formatting.
    {"pard", Op::Pard},
    {"par", Op::Par},
    {"ql", Op::Align, align(Alignment::Left)},
    {"qc", Op::Align, align(Alignment::Center)},
    {"qr", Op::Align, align(Alignment::Right)},
    {"qj", Op::Align, align(Alignment::Justify)},
    {"qd", Op::Align, align(Alignment::Justify)},
    {"li", Op::LeftIndent},
    {"fi", Op::FirstIndent},
    {"ri", Op::RightIndent},
    {"tx", Op::TabStop},
    {"s", Op::Style},
    {"keepn", Op::KeepNext},
    // Characters.
    {"tab", Op::Character, '\t'},
    {"line", Op::Character, '\n'},
    {"emdash", Op::Character, 0x2014},
    {"endash", Op::Character, 0x2013},
    {"emspace", Op::Character, 0x2003},
    {"enspace", Op::Character, 0x2002},
    {"qmspace", Op::Character, 0x2005},
    {"bullet", Op::Character, 0x2022},
    {"lquote", Op::Character, 0x2018},
    {"rquote", Op::Character, 0x2019},
    {"ldblquote", Op::Character, 0x201C},
    {"rdblquote", Op::Character, 0x201D},
    {"u", Op::Unicode},
    {"uc", Op::UnicodeSkip},
    {"bin", Op::Bin},
    // Font table.
    {"fnil", Op::FontFamily, 0},
    {"froman", Op::FontFamily, 1},
    {"fswiss", Op::FontFamily, 2},
    {"fmodern", Op::FontFamily, 3},
    {"fscript", Op::FontFamily, 4},
    {"fdecor", Op::FontFamily, 5},
    {"ftech", Op::FontFamily, 6},
    {"fbidi", Op::FontFamily, 7},
    {"fcharset", Op::FontCharset},
    {"fprq", Op::FontPitch},
    // Colour table.
    {"red", Op::Red},
    {"green", Op::Green},
    {"blue", Op::Blue},
    // Numbering.
    {"pnlvlbody", Op::PnLevelBody},
    {"pnlvl", Op::PnLevel},
    {"pnlvlblt", Op::PnLevelBullet},
    {"pnlvlcont", Op::PnLevelCont},
    {"pnf", Op::PnFont},
    {"pnindent", Op::PnIndent},
    {"pnstart", Op::PnStart},
    {"pndec", Op::PnKind, kind(Numbering::Kind::Decimal)},
    {"pnucltr", Op::PnKind, kind(Numbering::Kind::UpperAlpha)},
    {"pnlcltr", Op::PnKind, kind(Numbering::Kind::LowerAlpha)},
    {"pnucrm", Op::PnKind, kind(Numbering::Kind::UpperRoman)},
    {"pnlcrm", Op::PnKind, kind(Numbering::Kind::LowerRoman)},
};

constexpr std::uint32_t kHashSeed = 2166136261u;
// This is 32-bit FNV-1a: xor in the byte, then multiply. control() uses the same seed and step on
// the letters it reads, so its hash matches the one stored here.
constexpr std::uint32_t hashStep(std::uint32_t h, unsigned char c) { return (h ^ c) * 16777619u; }

// Open addressing over the word names, hashed while the name is read.
class WordTable {
public:
    // Uses linear probing into 512 slots. The word list is well under that size, so an empty slot
    // always remains and find's loop always ends.
    constexpr WordTable() {
        for (const Word& w : kWords) {
            std::uint32_t h = kHashSeed;
            for (char c : w.name) h = hashStep(h, static_cast<unsigned char>(c));
            std::size_t i = h & kMask;
            while (slots_[i] != nullptr) i = (i + 1) & kMask;
            slots_[i] = &w;
        }
    }
    // Compares names exactly, and uppercase letters are hashed as they are, so \B finds no word
    // even though control() reads it as a name.
    constexpr const Word* find(std::string_view name, std::uint32_t h) const {
        for (std::size_t i = h & kMask; slots_[i] != nullptr; i = (i + 1) & kMask) {
            if (slots_[i]->name == name) return slots_[i];
        }
        return nullptr;
    }

private:
    static constexpr std::size_t kMask = 511;
    std::array<const Word*, kMask + 1> slots_{};
};

// Built at compile time; there is no runtime setup and no locking.
constexpr WordTable kWordTable;

// Folds to lowercase by setting bit 0x20, so both cases of the ASCII letters match. Bytes of 0x80
// and above fold to values past 'z' and are rejected.
bool isAlpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Returns 0..15, or -1 for any other byte.
int hexValue(unsigned char c) {
    if (isDigit(c)) return c - '0';
    c |= 0x20;
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Clamps in 64 bits before narrowing, so a large parameter such as -1,000,000,000 for an indent
// becomes -31680 instead of wrapping.
int clampInt(std::int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi)); }

// ---------------------------------------------------------------------------
// The reader

enum class Dest : std::uint8_t { Body, FontTable, ColourTable, Skip, Pn, PnTextBefore, PnTextAfter };

struct State {
    CharFormat format;
    Dest dest = Dest::Body;
    int unicodeSkip = 1;  // \ucN
};

// Built for a single call to run. Its position, stack and partial entries carry state from one
// byte to the next.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    Document run() {
        // Only records a problem; the input is still read.
        checkHeader();
        stack_.reserve(64);
        // The root state stands for the level outside every brace, and closeGroup never pops it.
        // The {\rtf group is the second entry.
        stack_.emplace_back();
        // Reserves one paragraph per 20 input bytes, but never more than 4096 up front.
        doc_.paragraphs.reserve(std::min<std::size_t>(in_.size() / 20, 4096));
        while (pos_ < in_.size()) {
            switch (in_[pos_]) {
                case '{':
                    openGroup();
                    break;
                case '}':
                    closeGroup();
                    break;
                case '\\':
                    control();
                    break;
                // Bare line ends are not text. Only \par or a backslash before a line end ends a
                // paragraph.
                case '\r':
                case '\n':
                    ++pos_;
                    break;
                default:
                    text();
                    break;
            }
        }
        finish();
        return std::move(doc_);
    }

private:
    // --- problems -----------------------------------------------------------

    // Each kind of problem is listed once, at its first place.
    void problem(std::size_t offset, std::string_view message) {
        // Compares by message, so a repeated kind keeps the offset of its first occurrence.
        for (const Problem& p : doc_.problems) {
            if (p.message == message) return;
        }
        doc_.problems.push_back({offset, std::string(message)});
    }

    void checkHeader() {
        // White space may come before the header. Empty or all-space input is reported, just as a
        // wrong start is.
        std::size_t i = in_.find_first_not_of(" \t\r\n");
        if (i == std::string_view::npos || in_.substr(i, 5) != "{\\rtf") problem(0, "not an RTF document");
    }

    // Anything but white space after the document's closing brace.
    void noteContent() {
        // closed_ with only the root state left means the {\rtf group has already closed.
        if (closed_ && stack_.size() == 1 && overflow_ == 0) problem(pos_, "text after the end of the document");
    }

    // --- groups -------------------------------------------------------------

    State& top() { return stack_.back(); }
    // Inside groups past the depth limit everything counts as skipped, whatever the last pushed
    // state says.
    Dest dest() const { return overflow_ > 0 ? Dest::Skip : stack_.back().dest; }

    void openGroup() {
        noteContent();
        flushSurrogate();
        // The root plus kMaxDepth groups can be pushed. Any brace after that only counts in
        // overflow_, and each such brace is reported under the same message.
        if (stack_.size() > kMaxDepth || overflow_ > 0) {
            problem(pos_, "nesting too deep");
            ++overflow_;
        } else {
            stack_.push_back(stack_.back());
        }
        ++pos_;
        fallback_ = 0;
        star_ = false;
    }

    void closeGroup() {
        flushSurrogate();
        fallback_ = 0;
        star_ = false;
        if (overflow_ > 0) {
            --overflow_;
        } else if (stack_.size() == 1) {
            problem(pos_, "unbalanced braces");
        } else {
            const Dest closing = stack_.back().dest;
            stack_.pop_back();
            if (closing == Dest::FontTable) fontNameDone_ = true;  // a font entry ends with its group
            // Only a change of destination completes an entry. For example, closing {\pntxtb .}
            // goes from PnTextBefore back to Pn and changes nothing, while closing {\*\pn ...}
            // back to Body stores the numbering in para_.
            if (closing != stack_.back().dest) {
                if (closing == Dest::Pn) finishNumbering();
                // This picks up a last colour entry that has channels but no closing ';'.
                if (closing == Dest::ColourTable) flushColour();
            }
            if (stack_.size() == 1) closed_ = true;
        }
        ++pos_;
    }

    // --- text ---------------------------------------------------------------

    void text() {
        const auto c = static_cast<unsigned char>(in_[pos_]);
        // After the document has closed, spaces, tabs and NUL bytes at the top level are dropped
        // without a problem.
        if (closed_ && stack_.size() == 1 && (c == ' ' || c == '\t' || c == '\0')) {
            ++pos_;
            return;
        }
        noteContent();
        if (fallback_ > 0) {
            --fallback_;
            ++pos_;
            return;
        }
        flushSurrogate();
        const ByteTables& t = kTables;
        // This fast path copies a whole stretch of plain ASCII into the current run at once.
        // Symbol fonts are excluded because even their ASCII bytes map to other characters.
        if (dest() == Dest::Body && !symbolFont()) {
            const std::size_t start = pos_;
            while (pos_ < in_.size() && t.plain[static_cast<unsigned char>(in_[pos_])]) ++pos_;
            if (pos_ > start) {
                runText().append(in_.data() + start, pos_ - start);
                return;
            }
        }
        ++pos_;
        // Only single bytes that fail the fast path, and all bytes outside the body, reach this
        // point. Braces and backslashes never reach text().
        if (c == '\t') {
            character('\t');
        } else if (c < 0x20) {
            problem(pos_ - 1, "control character in text");
        } else {
            byte(c);
        }
    }

    // The run that takes text in the current format.
    std::string& runText() {
        const CharFormat& f = top().format;
        // Consecutive text in an equal format joins one run, even across group boundaries. A
        // format change starts a new run.
        if (runs_.empty() || !(runs_.back().format == f)) runs_.push_back(Run{f, {}});
        return runs_.back().text;
    }

    // One byte of text in the current font's character set.
    void byte(unsigned char b) {
        const ByteTables& t = kTables;
        const Dest d = dest();
        const bool symbol = symbolFont(d);
        // The control check applies only where text is kept. In Skip and Pn destinations bytes are
        // dropped silently.
        if (showsText(d) && (symbol ? t.symbolControl[b] : t.ansiControl[b])) {
            problem(pos_ - 1, "control character in text");
            return;
        }
        switch (d) {
            case Dest::Body: {
                const Utf8& u = symbol ? t.symbol[b] : t.ansi[b];
                runText().append(u.bytes.data(), u.size);
                break;
            }
            case Dest::FontTable:
                // ';' ends the current font's name. Later bytes are ignored until the next \f
                // starts a new entry.
                if (b == ';') {
                    fontNameDone_ = true;
                } else if (font_ != kNone && !fontNameDone_) {
                    // Font names are always decoded as code page 1252, even for a Symbol-charset
                    // font.
                    const Utf8& u = t.ansi[b];
                    doc_.fonts[font_].name.append(u.bytes.data(), u.size);
                }
                break;
            case Dest::ColourTable:
                // Every ';' adds an entry, even one with no channels. So
                // "{\colortbl;\red255\green0\blue0;}" gives an automatic entry followed by red.
                if (b == ';') {
                    doc_.colours.push_back(colour_);
                    colour_ = Colour{};
                }
                break;
            case Dest::PnTextBefore:
            case Dest::PnTextAfter: {
                const Utf8& u = symbol ? t.symbol[b] : t.ansi[b];
                numberingText().append(u.bytes.data(), u.size);
                break;
            }
            case Dest::Skip:
            case Dest::Pn:
                break;
        }
    }

    // One Unicode character.
    void character(char32_t cp) {
        // NUL and C0 controls other than tab and newline are dropped silently here. Callers report
        // them first where needed.
        if (cp == 0 || (cp < 0x20 && cp != '\t' && cp != '\n')) return;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        switch (dest()) {
            case Dest::Body: {
                // Symbol characters written as \u in the font's private-use block.
                if (cp >= 0xF020 && cp <= 0xF0FF && symbolFont()) cp = fromSymbol(static_cast<unsigned char>(cp));
                const Utf8 u = encode(cp);
                runText().append(u.bytes.data(), u.size);
                break;
            }
            case Dest::FontTable:
                if (font_ != kNone && !fontNameDone_) {
                    const Utf8 u = encode(cp);
                    doc_.fonts[font_].name.append(u.bytes.data(), u.size);
                }
                break;
            case Dest::PnTextBefore:
            case Dest::PnTextAfter: {
                const Utf8 u = encode(cp);
                numberingText().append(u.bytes.data(), u.size);
                break;
            }
            default:
                break;
        }
    }

    void unicode(std::int64_t value) {
        const std::int64_t v = value < 0 ? value + 65536 : value;
        const char32_t cp = v < 0 ? 0xFFFD : static_cast<char32_t>(v);
        if (highSurrogate_ != 0 && cp >= 0xDC00 && cp <= 0xDFFF) {
            const char32_t pair = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00);
            highSurrogate_ = 0;
            character(pair);
        } else {
            flushSurrogate();
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                highSurrogate_ = cp;
            } else if (cp != '\t' && isControl(cp) && showsText(dest())) {
                problem(pos_, "control character in text");
            } else {
                character(cp);
            }
        }
        fallback_ = top().unicodeSkip;
    }

    // A high surrogate not followed by its low half.
    void flushSurrogate() {
        if (highSurrogate_ != 0) {
            highSurrogate_ = 0;
            character(0xFFFD);
        }
    }

    std::string& numberingText() {
        // The destination chooses the string. Only PnTextBefore and PnTextAfter call this.
        std::string& s = dest() == Dest::PnTextBefore ? numbering_.textBefore : numbering_.textAfter;
        // The size is checked before appending, so a multi-byte character can end a few bytes past
        // 64. Text after that goes to scratch_, which is cleared and never read.
        if (s.size() >= kMaxNumberingText) {
            scratch_.clear();
            return scratch_;
        }
        return s;
    }

    // --- fonts and colours --------------------------------------------------

    int charset(int fontNumber) {
        // Keeps a one-entry cache keyed by font number. startFont and \fcharset set fontsChanged_
        // so that a changed table is looked up again. A font number with no entry gives charset 0.
        if (fontNumber != cachedFont_ || fontsChanged_) {
            const auto it = fontIndex_.find(fontNumber);
            cachedCharset_ = it == fontIndex_.end() ? 0 : doc_.fonts[it->second].charset;
            cachedFont_ = fontNumber;
            fontsChanged_ = false;
        }
        return cachedCharset_;
    }

    // Charset 2 is the one read as the Symbol font.
    bool symbolFont() { return charset(top().format.font) == 2; }
    // Whether the bytes of a destination are in the Symbol font.
    bool symbolFont(Dest d) {
        if (d == Dest::Body) return symbolFont();
        // Numbering text is read in the \pnf font. Font and colour table bytes are never read as
        // Symbol.
        return (d == Dest::PnTextBefore || d == Dest::PnTextAfter) && charset(numbering_.font) == 2;
    }
    // Whether text in a destination ends up in the document.
    static bool showsText(Dest d) {
        return d == Dest::Body || d == Dest::FontTable || d == Dest::PnTextBefore || d == Dest::PnTextAfter;
    }

    void startFont(int number) {
        // A font number keeps the index it got at its first \f, so fontIndex_ and the cache stay
        // valid when an entry is redefined.
        const auto [it, added] = fontIndex_.try_emplace(number, doc_.fonts.size());
        if (added) {
            doc_.fonts.push_back(Font{number, {}, {}, 0, 0});
        } else {
            doc_.fonts[it->second] = Font{number, {}, {}, 0, 0};  // a later entry replaces an earlier one
        }
        // Later name bytes, family, charset and pitch words apply to this entry until the next \f.
        font_ = it->second;
        fontNameDone_ = false;
        fontsChanged_ = true;
    }

    void flushColour() {
        // An entry with no channel set is added here only if it was still pending when its group
        // closed.
        if (!colour_.automatic) doc_.colours.push_back(colour_);
        colour_ = Colour{};
    }

    // The member pointer chooses red, green or blue. Setting any channel makes the entry
    // non-automatic.
    void setColour(std::uint8_t Colour::*channel, std::int64_t value) {
        colour_.automatic = false;
        colour_.*channel = static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255));
    }

    // --- paragraphs ---------------------------------------------------------

    void endParagraph() {
        // Past 250,000 paragraphs, text is dropped but reading goes on.
        if (doc_.paragraphs.size() >= kMaxParagraphs) {
            problem(pos_, "too many paragraphs");
            runs_.clear();
            return;
        }
        // para_ is copied and not reset, so alignment, indents and numbering carry over to the
        // next paragraph until \pard.
        Paragraph& p = doc_.paragraphs.emplace_back(para_);
        p.runs = std::move(runs_);
        runs_.clear();
        // Records the character format in effect at the paragraph mark, even when the paragraph
        // has no runs.
        p.markFormat = top().format;
        if (p.numbering) {
            const std::size_t n = doc_.paragraphs.size();
            const Paragraph* prev = n >= 2 ? &doc_.paragraphs[n - 2] : nullptr;
            // Counts up from the previous paragraph when it has the same kind and level. Three
            // paragraphs sharing \pnstart1 get 1, 2 and 3. The min keeps the number at or below
            // 1,000,000.
            if (prev != nullptr && prev->numbering && prev->numbering->kind == p.numbering->kind &&
                prev->numbering->level == p.numbering->level) {
                p.numbering->number = std::min(prev->numbering->number, kMaxNumber - 1) + 1;
            }
        }
    }

    void finishNumbering() {
        // \pnlvlcont removes the label from this paragraph.
        if (numberingContinues_) {
            para_.numbering.reset();
            return;
        }
        Numbering n = numbering_;
        if (n.kind == Numbering::Kind::Bullet) {
            // For a bullet, the \pntxtb text is the bullet, and U+2022 is used when that text is
            // empty.
            n.bulletText = n.textBefore.empty() ? "\u2022" : n.textBefore;
            n.textBefore.clear();
        }
        para_.numbering = std::move(n);
    }

    // --- control words ------------------------------------------------------

    void control() {
        // start is the offset of the backslash and is used for problem offsets.
        const std::size_t start = pos_++;
        if (pos_ >= in_.size()) {
            problem(start, "truncated");
            return;
        }
        noteContent();
        const auto c = static_cast<unsigned char>(in_[pos_]);
        if (!isAlpha(c)) {
            controlSymbol(start, c);
            return;
        }

        std::uint32_t h = kHashSeed;
        const std::size_t nameStart = pos_;
        while (pos_ < in_.size() && isAlpha(static_cast<unsigned char>(in_[pos_]))) {
            h = hashStep(h, static_cast<unsigned char>(in_[pos_]));
            ++pos_;
        }
        const std::string_view name = in_.substr(nameStart, pos_ - nameStart);

        bool hasValue = false;
        std::int64_t value = 0;
        bool negative = false;
        // A '-' counts as a sign only before a digit. In "\li-x" the '-' is left to be read as
        // text.
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && isDigit(static_cast<unsigned char>(in_[pos_]))) {
            hasValue = true;
            if (value <= kMaxParameter) value = value * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        value = std::min<std::int64_t>(value, kMaxParameter);
        if (negative) value = -value;
        // Input that ends right after a word is reported, but the word is still applied.
        if (pos_ >= in_.size()) {
            problem(start, "truncated");
        } else if (in_[pos_] == ' ') {
            ++pos_;
        }

        const Word* w = kWordTable.find(name, h);
        // \bin is checked before the fallback so that its raw bytes are always skipped, even
        // inside a skipped group. The word counts as one fallback character.
        if (w != nullptr && w->op == Op::Bin) {
            skipBinary(start, hasValue ? value : 0);
            if (fallback_ > 0) --fallback_;
            return;
        }
        if (fallback_ > 0) {
            --fallback_;
            return;
        }
        const bool star = star_;
        star_ = false;
        // Inside skipped destinations only \bin and braces have any effect.
        if (dest() == Dest::Skip) return;
        if (highSurrogate_ != 0 && (w == nullptr || w->op != Op::Unicode)) flushSurrogate();
        if (w == nullptr) {
            if (star) top().dest = Dest::Skip;  // an optional destination we do not know
            return;
        }
        // Only \pn, \pntxta and \pntxtb are read after \*. Any other starred word, known or not,
        // skips the rest of its group.
        if (star && w->op != Op::Pn && w->op != Op::Pntxta && w->op != Op::Pntxtb) {
            top().dest = Dest::Skip;
            return;
        }
        apply(*w, hasValue, value);
    }

    void controlSymbol(std::size_t start, unsigned char c) {
        // Hex escapes handle the fallback themselves, once their digits are read.
        if (c == '\'') {
            hexEscape(start);
            return;
        }
        ++pos_;
        // \* does not use up a fallback character.
        if (c == '*') {
            star_ = true;
            return;
        }
        if (fallback_ > 0) {
            --fallback_;
            return;
        }
        star_ = false;
        switch (c) {
            case '\\':
            case '{':
            case '}':
                flushSurrogate();
                byte(c);
                break;
            case '~':
                character(0x00A0);
                break;
            case '-':
                character(0x00AD);
                break;
            case '_':
                character(0x2011);
                break;
            case '\r':
            case '\n':
                if (dest() == Dest::Body) endParagraph();  // a backslash before a line end is \par
                break;
            default:
                break;  // \| \: and others: nothing to show
        }
    }

    // Reads \'hh as one byte in the current font. If the second digit is not hex, the first digit
    // alone gives the value and the following character is left to be read again. For example,
    // \'4z gives byte 0x04 and then the text z.
    void hexEscape(std::size_t start) {
        ++pos_;  // the quote
        if (pos_ >= in_.size()) {
            problem(start, "truncated");
            return;
        }
        int value = hexValue(static_cast<unsigned char>(in_[pos_]));
        if (value < 0) {
            problem(start, "invalid hex escape");
            return;
        }
        ++pos_;
        if (pos_ >= in_.size()) {
            problem(start, "truncated");
            return;
        }
        const int low = hexValue(static_cast<unsigned char>(in_[pos_]));
        if (low < 0) {
            problem(start, "invalid hex escape");
        } else {
            value = value * 16 + low;
            ++pos_;
        }
        if (fallback_ > 0) {
            --fallback_;
            return;
        }
        star_ = false;
        flushSurrogate();
        byte(static_cast<unsigned char>(value));
    }

    void skipBinary(std::size_t start, std::int64_t length) {
        // A missing or negative length skips nothing. When fewer bytes remain than the length asks
        // for, reading jumps to the end of the input.
        const auto n = static_cast<std::size_t>(std::max<std::int64_t>(length, 0));
        if (n > in_.size() - pos_) {
            problem(start, "truncated");
            pos_ = in_.size();
        } else {
            pos_ += n;
        }
    }

    void apply(const Word& w, bool hasValue, std::int64_t value) {
        State& s = top();
        // A word with no parameter or a nonzero one turns its setting on. \b0 turns bold off.
        const bool on = !hasValue || value != 0;
        // This is the destination before the word. Destination words change only the current
        // group's state, so they take effect for the rest of that group.
        const Dest d = s.dest;
        CharFormat& f = s.format;
        switch (w.op) {
            case Op::Deff:
                deff_ = clampInt(value, 0, kMaxParameter);
                // \deff also sets the current font and is what \plain returns to.
                f.font = deff_;
                break;
            case Op::Fonttbl:
                s.dest = Dest::FontTable;
                // Text before the first \f in the font table belongs to no entry and is dropped.
                font_ = kNone;
                break;
            case Op::Colortbl:
                s.dest = Dest::ColourTable;
                colour_ = Colour{};
                break;
            case Op::SkipDest:
                s.dest = Dest::Skip;
                break;
            case Op::Pn:
                // Numbering is read only when it appears in body text. Anywhere else the group is
                // skipped.
                if (d != Dest::Body) {
                    s.dest = Dest::Skip;
                    break;
                }
                s.dest = Dest::Pn;
                numbering_ = Numbering{};
                numberingContinues_ = false;
                break;
            case Op::Pntxta:
            case Op::Pntxtb:
                if (d == Dest::Pn) {
                    s.dest = w.op == Op::Pntxta ? Dest::PnTextAfter : Dest::PnTextBefore;
                } else {
                    s.dest = Dest::Skip;
                }
                break;

            case Op::Plain:
                f = CharFormat{};
                f.font = deff_;
                break;
            case Op::Bold:
                f.bold = on;
                break;
            case Op::Italic:
                f.italic = on;
                break;
            case Op::Underline:
                f.underline = on ? Underline::Single : Underline::None;
                break;
            case Op::UnderlineDouble:
                f.underline = on ? Underline::Double : Underline::None;
                break;
            case Op::UnderlineNone:
                f.underline = Underline::None;
                break;
            case Op::Font:
                if (d == Dest::FontTable) {
                    startFont(clampInt(value, 0, kMaxParameter));
                } else {
                    f.font = clampInt(value, 0, kMaxParameter);
                }
                break;
            case Op::FontSize:
                // \fs0, a negative value or a missing parameter gives 24. For example, \fs99999
                // becomes 3276.
                f.halfPoints = value > 0 ? clampInt(value, 1, kMaxHalfPoints) : 24;
                break;
            case Op::Colour:
                f.colour = clampInt(value, 0, kMaxParameter);
                break;
            case Op::Super:
                f.superscript = on;
                // Superscript and subscript exclude each other, so turning one on clears the
                // other.
                f.subscript = false;
                break;
            case Op::Sub:
                f.subscript = on;
                f.superscript = false;
                break;
            case Op::NoSuperSub:
                f.superscript = f.subscript = false;
                break;

            case Op::Pard:
            case Op::Par:
            case Op::Align:
            case Op::LeftIndent:
            case Op::FirstIndent:
            case Op::RightIndent:
            case Op::TabStop:
            case Op::Style:
            case Op::KeepNext:
                // Paragraph words are ignored outside the body, so \par inside a table or header
                // entry makes no paragraph.
                if (d == Dest::Body) paragraphWord(w, on, value);
                break;

            case Op::Character:
                character(static_cast<char32_t>(w.arg));
                break;
            case Op::Unicode:
                unicode(value);
                break;
            case Op::UnicodeSkip:
                s.unicodeSkip = clampInt(value, 0, kMaxUnicodeSkip);
                break;
            case Op::Bin:
                break;  // handled before

            case Op::FontFamily:
                if (d == Dest::FontTable && font_ != kNone) doc_.fonts[font_].family = kFamilies[w.arg];
                break;
            case Op::FontCharset:
                if (d == Dest::FontTable && font_ != kNone) {
                    doc_.fonts[font_].charset = clampInt(value, 0, 255);
                    // The charset cache may hold this font's old charset, so it must be looked up
                    // again.
                    fontsChanged_ = true;
                }
                break;
            case Op::FontPitch:
                if (d == Dest::FontTable && font_ != kNone) doc_.fonts[font_].pitch = clampInt(value, 0, 2);
                break;

            case Op::Red:
                if (d == Dest::ColourTable) setColour(&Colour::red, value);
                break;
            case Op::Green:
                if (d == Dest::ColourTable) setColour(&Colour::green, value);
                break;
            case Op::Blue:
                if (d == Dest::ColourTable) setColour(&Colour::blue, value);
                break;

            case Op::PnLevelBody:
            case Op::PnLevel:
            case Op::PnLevelBullet:
            case Op::PnLevelCont:
            case Op::PnFont:
            case Op::PnIndent:
            case Op::PnStart:
            case Op::PnKind:
                if (d == Dest::Pn) numberingWord(w, value);
                break;
        }
    }

    void paragraphWord(const Word& w, bool on, std::int64_t value) {
        switch (w.op) {
            case Op::Pard:
                // Also drops the numbering, tab stops and style. Character format is not affected.
                para_ = Paragraph{};
                break;
            case Op::Par:
                endParagraph();
                break;
            case Op::Align:
                para_.alignment = static_cast<Alignment>(w.arg);
                break;
            case Op::LeftIndent:
                para_.leftIndent = clampInt(value, -kMaxTwips, kMaxTwips);
                break;
            case Op::FirstIndent:
                para_.firstIndent = clampInt(value, -kMaxTwips, kMaxTwips);
                break;
            case Op::RightIndent:
                para_.rightIndent = clampInt(value, -kMaxTwips, kMaxTwips);
                break;
            case Op::TabStop:
                // Only the first 64 tab stops are kept; each is clamped to 0..31680 twips.
                if (para_.tabStops.size() < kMaxTabStops) para_.tabStops.push_back(clampInt(value, 0, kMaxTwips));
                break;
            case Op::Style:
                para_.style = clampInt(value, 0, 32767);
                break;
            case Op::KeepNext:
                para_.keepWithNext = on;
                break;
            default:
                break;
        }
    }

    void numberingWord(const Word& w, std::int64_t value) {
        switch (w.op) {
            case Op::PnLevelBody:
                // The body level is stored as level 0.
                numbering_.level = 0;
                break;
            case Op::PnLevel:
                numbering_.level = clampInt(value, 0, 9);
                break;
            case Op::PnLevelBullet:
                numbering_.kind = Numbering::Kind::Bullet;
                break;
            case Op::PnLevelCont:
                numberingContinues_ = true;
                break;
            case Op::PnFont:
                numbering_.font = clampInt(value, 0, kMaxParameter);
                break;
            case Op::PnIndent:
                numbering_.indent = clampInt(value, -kMaxTwips, kMaxTwips);
                break;
            case Op::PnStart:
                // This is the first number. endParagraph raises it for each following paragraph of
                // the same kind and level.
                numbering_.number = clampInt(value, 0, kMaxNumber);
                break;
            case Op::PnKind:
                numbering_.kind = static_cast<Numbering::Kind>(w.arg);
                break;
            default:
                break;
        }
    }

    // --- end ----------------------------------------------------------------

    void finish() {
        flushSurrogate();
        // Trailing text with no closing \par still forms a paragraph. A final \par leaves runs_
        // empty and adds nothing.
        if (!runs_.empty()) endParagraph();
        // Not added if an earlier stray '}' was already reported under the same message.
        if (stack_.size() > 1 || overflow_ > 0) problem(in_.size(), "unbalanced braces");
        for (Font& f : doc_.fonts) {
            const std::size_t first = f.name.find_first_not_of(' ');
            // For an all-space name, first is npos, so everything is erased. On an empty name,
            // find_last_not_of also gives npos, and npos + 1 wraps to 0.
            f.name.erase(0, std::min(first, f.name.size()));
            f.name.erase(f.name.find_last_not_of(' ') + 1);
        }
    }

    // Means that no font table entry is being read.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The highest list number kept, both from \pnstart and from counting up.
    static constexpr int kMaxNumber = 1'000'000;

    std::string_view in_;
    std::size_t pos_ = 0;
    Document doc_;

    // The first entry is the root, outside every group, and it is never popped.
    std::vector<State> stack_;
    std::size_t overflow_ = 0;  // groups opened beyond kMaxDepth, still open
    bool closed_ = false;  // the outermost group has ended
    bool star_ = false;  // \* seen: the next control word is an optional destination
    int fallback_ = 0;  // characters still to skip after \uN
    char32_t highSurrogate_ = 0;
    // The default font number from \deff.
    int deff_ = 0;

    Paragraph para_;  // the paragraph format in effect (no runs)
    std::vector<Run> runs_;  // the runs of the paragraph being read

    std::unordered_map<int, std::size_t> fontIndex_;  // font number -> index in doc_.fonts
    std::size_t font_ = kNone;  // the font table entry being read
    // Set by ';' or by the entry's closing brace. After that, name bytes are ignored until the
    // next \f.
    bool fontNameDone_ = false;
    int cachedFont_ = -1;
    int cachedCharset_ = 0;
    // Starts true so that the first charset lookup always reads the table.
    bool fontsChanged_ = true;

    Colour colour_;  // the colour table entry being read
    Numbering numbering_;  // the {\*\pn} group being read
    // Set by \pnlvlcont in the current \pn group. finishNumbering then removes the label instead
    // of storing one.
    bool numberingContinues_ = false;
    // Receives numbering text past the 64-byte cap so that it can be thrown away.
    std::string scratch_;
};

}  // namespace

// The Document's text is appended into its own strings, so it does not refer back to the input
// view after the call returns.
Document parse(std::string_view rtf) { return Reader(rtf).run(); }

}  // namespace quorvantis::rtf
