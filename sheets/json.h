// A small, strict JSON reader (RFC 8259): objects, arrays, strings with every
// escape (\uXXXX and surrogate pairs become UTF-8), numbers, true, false and
// null. Anything else is rejected with the line and column where it was seen.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvantis::json {

struct Member;

class Value {
public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    Value() = default;
    static Value boolean(bool b);
    static Value number(double n);
    static Value string(std::string s);
    static Value array(std::vector<Value> items);
    static Value object(std::vector<Member> members);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }

    // The accessors throw std::logic_error when the value is of another kind.
    bool asBool() const;
    double asNumber() const;
    const std::string& asString() const;
    const std::vector<Value>& asArray() const;
    const std::vector<Member>& asObject() const;

    // The member with this key, or nullptr (also for a value that is no object).
    const Value* find(std::string_view key) const;

private:
    Kind kind_ = Kind::Null;
    bool boolean_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Value> items_;
    std::vector<Member> members_;
};

// Object members keep the order of the text; a key may not repeat.
struct Member {
    std::string key;
    Value value;
};

class ParseError : public std::runtime_error {
public:
    ParseError(std::string what, std::size_t offset, std::size_t line, std::size_t column);
    std::size_t offset() const { return offset_; }  // 0-based byte offset
    std::size_t line() const { return line_; }  // 1-based
    std::size_t column() const { return column_; }  // 1-based, in bytes

private:
    std::size_t offset_, line_, column_;
};

// Parses one JSON text (surrounding white space allowed); throws ParseError.
Value parse(std::string_view text);

// A readable name for a kind ("object", "string", ...).
const char* kindName(Value::Kind kind);

}  // namespace quorvantis::json
