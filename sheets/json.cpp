/*
 * Reads a JSON text into a tree of Value records by recursive descent. Parser keeps one view of
 * the text and one byte position; document reads a single value between optional white space, and
 * value dispatches on the next byte to object, array, string, number or a literal, passing a
 * nesting depth down. Strings are checked byte by byte as UTF-8, and their escapes are decoded
 * into UTF-8 too. Every failure goes through failAt, which counts the line and column up to the
 * offset and throws ParseError. A Value stores one payload per kind, and its accessors throw
 * std::logic_error when the kind does not match.
 */
#include "sheets/json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

namespace quorvantis::json {

// Each factory starts from a default Value, which is null, and sets kind_ and only the payload of
// that kind; the other payload fields keep their empty defaults.
Value Value::boolean(bool b) {
    Value v;
    v.kind_ = Kind::Boolean;
    v.boolean_ = b;
    return v;
}

Value Value::number(double n) {
    Value v;
    v.kind_ = Kind::Number;
    v.number_ = n;
    return v;
}

Value Value::string(std::string s) {
    Value v;
    v.kind_ = Kind::String;
    v.string_ = std::move(s);
    return v;
}

Value Value::array(std::vector<Value> items) {
    Value v;
    v.kind_ = Kind::Array;
    v.items_ = std::move(items);
    return v;
}

Value Value::object(std::vector<Member> members) {
    Value v;
    v.kind_ = Kind::Object;
    v.members_ = std::move(members);
    return v;
}

// The switch covers every enumerator; "?" is returned only for a Kind value outside the listed
// ones.
const char* kindName(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Boolean:
            return "boolean";
        case Value::Kind::Number:
            return "number";
        case Value::Kind::String:
            return "string";
        case Value::Kind::Array:
            return "array";
        case Value::Kind::Object:
            return "object";
    }
    return "?";
}

namespace {

// Shared by the as* accessors; the message names both kinds, for example "JSON value is a string,
// not a number".
void expectKind(Value::Kind have, Value::Kind want) {
    if (have != want)
        throw std::logic_error(std::string("JSON value is a ") + kindName(have) + ", not a " + kindName(want));
}

}  // namespace

bool Value::asBool() const {
    expectKind(kind_, Kind::Boolean);
    return boolean_;
}
double Value::asNumber() const {
    expectKind(kind_, Kind::Number);
    return number_;
}
const std::string& Value::asString() const {
    expectKind(kind_, Kind::String);
    return string_;
}
const std::vector<Value>& Value::asArray() const {
    expectKind(kind_, Kind::Array);
    return items_;
}
const std::vector<Member>& Value::asObject() const {
    expectKind(kind_, Kind::Object);
    return members_;
}

// A linear scan in text order. For a value that is no object, members_ is empty and the result is
// nullptr; a parsed object cannot repeat a key, so the first match is the only one.
const Value* Value::find(std::string_view key) const {
    for (const Member& m : members_)
        if (m.key == key) return &m.value;
    return nullptr;
}

ParseError::ParseError(std::string what, std::size_t offset, std::size_t line, std::size_t column)
    : std::runtime_error(std::move(what)),
      offset_(offset),
      line_(line),
      column_(column) {}

namespace {

// Depth counts the arrays and objects that enclose a value, with 0 for the top value, so a value
// inside more than 256 of them throws ParseError instead of recursing further.
constexpr int kMaxDepth = 256;

class Parser {
public:
    // Only a view is kept, so the text must outlive the parser; parse creates and uses it within
    // one call.
    explicit Parser(std::string_view text) : text_(text) {}

    // Only white space may follow the value; "1 2" fails at the '2' with "unexpected text after
    // the JSON value".
    Value document() {
        skipSpace();
        Value v = value(0);
        skipSpace();
        if (pos_ != text_.size()) fail("unexpected text after the JSON value");
        return v;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;

    [[noreturn]] void fail(const std::string& what) const { failAt(pos_, what); }

    [[noreturn]] void failAt(std::size_t offset, const std::string& what) const {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else
                ++column;
        }
        throw ParseError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what, offset,
                         line, column);
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    // At the end this returns '\0', which no case in the callers matches. A real NUL byte is
    // therefore rejected as a value start or as a control character in a string.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    // Only the four white space characters of JSON are skipped, so a form feed or a vertical tab
    // ends the skip and then fails as unexpected text.
    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++pos_;
    }

    void expect(char c) {
        if (atEnd()) fail(std::string("expected '") + c + "', found the end of the text");
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++pos_;
    }

    // The first byte chooses the branch, and each literal is then checked in full, so "nul" or
    // "tru" fails.
    Value value(int depth) {
        if (depth > kMaxDepth) fail("nesting too deep");
        if (atEnd()) fail("expected a value, found the end of the text");
        switch (peek()) {
            case '{':
                return object(depth);
            case '[':
                return array(depth);
            case '"':
                return Value::string(string());
            case 't':
                literal("true");
                return Value::boolean(true);
            case 'f':
                literal("false");
                return Value::boolean(false);
            case 'n':
                literal("null");
                return Value();
            default:
                if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return number();
                fail("expected a value");
        }
    }

    // substr clamps at the end of the text, so a word cut short by the end compares unequal and
    // fails.
    void literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) fail("expected a value");
        pos_ += word.size();
    }

    // The only empty form is "{}" with optional white space inside. A trailing comma, as in
    // {"a":1,}, loops back and fails at "expected a string as object key".
    Value object(int depth) {
        expect('{');
        std::vector<Member> members;
        skipSpace();
        if (peek() == '}') {
            ++pos_;
            return Value::object(std::move(members));
        }
        for (;;) {
            skipSpace();
            if (peek() != '"') fail("expected a string as object key");
            const std::size_t keyAt = pos_;
            // keyAt is taken before the key is read, so a duplicate key is reported at its opening
            // quote; each new key is compared against all earlier ones.
            std::string key = string();
            for (const Member& m : members)
                if (m.key == key) failAt(keyAt, "duplicate key \"" + key + "\"");
            skipSpace();
            expect(':');
            skipSpace();
            Value v = value(depth + 1);
            members.push_back(Member{std::move(key), std::move(v)});
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == '}') {
                ++pos_;
                return Value::object(std::move(members));
            }
            fail(atEnd() ? "unterminated object" : "expected ',' or '}' in object");
        }
    }

    // Built like object. A trailing comma, as in [1,], reaches value at the ']' and fails with
    // "expected a value".
    Value array(int depth) {
        expect('[');
        std::vector<Value> items;
        skipSpace();
        if (peek() == ']') {
            ++pos_;
            return Value::array(std::move(items));
        }
        for (;;) {
            skipSpace();
            items.push_back(value(depth + 1));
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == ']') {
                ++pos_;
                return Value::array(std::move(items));
            }
            fail(atEnd() ? "unterminated array" : "expected ',' or ']' in array");
        }
    }

    // The JSON number grammar is checked first, and from_chars then converts exactly the scanned
    // bytes. "-" alone, "01", "1." and "1e" each fail with their own message.
    Value number() {
        const std::size_t start = pos_;
        auto digits = [&] {
            const std::size_t from = pos_;
            while (!atEnd() && peek() >= '0' && peek() <= '9') ++pos_;
            return pos_ - from;
        };
        if (peek() == '-') ++pos_;
        if (peek() == '0') {
            ++pos_;
            if (peek() >= '0' && peek() <= '9') fail("leading zero in number");
        } else if (digits() == 0) {
            fail("expected a digit");
        }
        if (peek() == '.') {
            ++pos_;
            if (digits() == 0) fail("expected a digit after the decimal point");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (digits() == 0) fail("expected a digit in the exponent");
        }
        double n = 0;
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        auto [end, ec] = std::from_chars(first, last, n);
        // from_chars reports out_of_range for a magnitude that double cannot hold, so "1e400"
        // fails, reported at the number's first byte.
        if (ec != std::errc() || end != last || !std::isfinite(n)) failAt(start, "number out of range");
        return Value::number(n);
    }

    // Reads exactly four hex digits, either case. At the end of the text peek gives '\0', which
    // fails as a non-hex digit. Example: "00e9" gives 0xE9.
    unsigned hex4() {
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            unsigned d;
            if (c >= '0' && c <= '9')
                d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<unsigned>(c - 'A' + 10);
            else
                fail("expected four hexadecimal digits after \\u");
            v = v * 16 + d;
            ++pos_;
        }
        return v;
    }

    // Standard UTF-8 encoding. The caller passes at most 0x10FFFF, so four bytes are enough.
    // Example: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // One escape after the backslash, appended to out as UTF-8.
    void escape(std::string& out) {
        // The position of the backslash, which string has already consumed; escape errors are
        // reported there.
        const std::size_t at = pos_ - 1;
        if (atEnd()) fail("unterminated string");
        const char c = text_[pos_++];
        switch (c) {
            case '"':
                out += '"';
                return;
            case '\\':
                out += '\\';
                return;
            case '/':
                out += '/';
                return;
            case 'b':
                out += '\b';
                return;
            case 'f':
                out += '\f';
                return;
            case 'n':
                out += '\n';
                return;
            case 'r':
                out += '\r';
                return;
            case 't':
                out += '\t';
                return;
            case 'u':
                break;
            default:
                failAt(at, std::string("unknown escape \\") + c);
        }
        std::uint32_t cp = hex4();
        if (cp >= 0xDC00 && cp <= 0xDFFF) failAt(at, "low surrogate without a high surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") failAt(at, "high surrogate without a low surrogate");
            pos_ += 2;
            const std::uint32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) failAt(at, "high surrogate without a low surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, cp);
    }

    // Copies one UTF-8 encoded character, rejecting malformed sequences.
    void utf8Char(std::string& out) {
        // The caller has checked that pos_ is not at the end, so reading the lead byte stays in
        // range. Lead bytes 0x80 to 0xC1 and 0xF5 and up are rejected at once, because 0xC0 and
        // 0xC1 could only start overlong forms.
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
        const unsigned char lead = byte(pos_);
        std::size_t length;
        std::uint32_t cp;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07u;
        } else
            fail("invalid UTF-8");
        if (pos_ + length > text_.size()) fail("invalid UTF-8");
        for (std::size_t i = 1; i < length; ++i) {
            const unsigned char b = byte(pos_ + i);
            if ((b & 0xC0) != 0x80) fail("invalid UTF-8");
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // The smallest code point for each length rejects overlong forms: E0 80 80 decodes to 0,
        // below 0x800, and fails. The same check rejects encoded surrogates and anything above
        // 0x10FFFF, such as F4 90 80 80.
        const std::uint32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if ((length > 1 && cp < minimum) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail("invalid UTF-8");
        // The valid bytes are copied as written, not re-encoded.
        out.append(text_.substr(pos_, length));
        pos_ += length;
    }

    // start is at the opening quote, so an unterminated string is reported where it began. Raw
    // bytes below 0x20 are rejected and must be escaped; DEL and bytes above are accepted as
    // UTF-8.
    std::string string() {
        const std::size_t start = pos_;
        expect('"');
        std::string out;
        for (;;) {
            if (atEnd()) failAt(start, "unterminated string");
            const char c = peek();
            if (c == '"') {
                ++pos_;
                return out;
            }
            if (c == '\\') {
                ++pos_;
                escape(out);
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in string");
            utf8Char(out);
        }
    }
};

}  // namespace

// A temporary Parser over the text. The returned Value owns copies of all strings, so it does not
// depend on the text afterwards.
Value parse(std::string_view text) { return Parser(text).document(); }

}  // namespace quorvantis::json
