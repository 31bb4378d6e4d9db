// The document model that the RTF reader produces and every renderer reads:
// a font table, a colour table and a list of paragraphs made of formatted runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvantis::rtf {

enum class Alignment : std::uint8_t { Left, Center, Right, Justify };
enum class Underline : std::uint8_t { None, Single, Double };

struct Font {
    int number = 0;  // \fN
    std::string name;  // "Verdana", without the trailing ';'
    std::string family;  // "swiss", "roman", "modern", ... ("" when not given)
    int charset = 0;  // \fcharsetN (2 = Symbol)
    int pitch = 0;  // \fprqN
};

struct Colour {
    bool automatic = true;  // entry 0 of a colour table (";" alone)
    std::uint8_t red = 0, green = 0, blue = 0;
};

struct CharFormat {
    int font = 0;  // font number (\fN), looked up in Document::fonts
    int halfPoints = 24;  // \fsN; RTF's default is 12 pt
    bool bold = false;
    bool italic = false;
    Underline underline = Underline::None;
    bool superscript = false;
    bool subscript = false;
    int colour = 0;  // \cfN, index into Document::colours (0 = automatic)

    bool operator==(const CharFormat&) const = default;
};

// A run of text in one format. Text is UTF-8; a tab is '\t'. Characters of a
// Symbol-charset font are already mapped to the Unicode character they show
// (0xB7 becomes U+2022 BULLET).
struct Run {
    CharFormat format;
    std::string text;
};

// Automatic paragraph numbering (\pn...): the renderer shows
// textBefore + number + textAfter in front of the paragraph.
struct Numbering {
    enum class Kind : std::uint8_t { Decimal, Bullet, UpperAlpha, LowerAlpha, UpperRoman, LowerRoman };
    Kind kind = Kind::Decimal;
    int level = 0;  // \pnlvlN (0 = \pnlvlbody)
    int number = 1;  // the number this paragraph shows (counted by the reader)
    int font = 0;  // \pnfN
    int indent = 0;  // \pnindentN, twips
    std::string textBefore;  // {\pntxtb ...}
    std::string textAfter;  // {\pntxta ...}
    std::string bulletText;  // for Kind::Bullet: the character shown

    // What stands in front of the paragraph: bulletText for a bullet, else
    // textBefore + the number in its kind's notation + textAfter.
    std::string label() const;
};

struct Paragraph {
    Alignment alignment = Alignment::Left;
    int leftIndent = 0;  // \liN, twips
    int firstIndent = 0;  // \fiN, twips (negative = hanging)
    int rightIndent = 0;  // \riN, twips
    std::vector<int> tabStops;  // \txN, twips, in the order given
    int style = 0;  // \sN
    bool keepWithNext = false;  // \keepn
    std::optional<Numbering> numbering;
    std::vector<Run> runs;
    CharFormat markFormat;  // format at the paragraph mark (sets an empty paragraph's height)

    // The paragraph's text: all runs concatenated (no numbering).
    std::string text() const;
};

struct Problem {
    std::size_t offset = 0;  // byte offset in the input where it was noticed
    std::string message;
};

struct Document {
    std::vector<Font> fonts;
    std::vector<Colour> colours;
    std::vector<Paragraph> paragraphs;
    std::vector<Problem> problems;  // empty for a well-formed document

    // The font with number n, or nullptr.
    const Font* font(int n) const;
};

}  // namespace quorvantis::rtf
