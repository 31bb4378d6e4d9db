/*
 * Tests the JSON parser. Objects keep their keys in text order and allow lookup by key, escapes
 * decode to UTF-8, and malformed text raises ParseError with a line, a column and a message. A
 * nesting depth of 100,000 brackets is refused, while 100 is accepted.
 */
#include <gtest/gtest.h>

#include <string>

#include "sheets/json.h"

namespace {

using quorvantis::json::parse;
using quorvantis::json::ParseError;
using quorvantis::json::Value;

TEST(JsonTest, ReadsNestedValuesInOrder) {
    const Value v = parse(" {\"b\": [1, -0.5e2, true, false, null], \"a\": {\"x\": \"y\"}, \"c\": []} ");
    ASSERT_TRUE(v.isObject());
    ASSERT_EQ(v.asObject().size(), 3u);
    // Keys come back in text order, "b" before "a", not sorted.
    EXPECT_EQ(v.asObject()[0].key, "b");
    EXPECT_EQ(v.asObject()[1].key, "a");
    const auto& b = v.find("b")->asArray();
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[0].asNumber(), 1);
    EXPECT_EQ(b[1].asNumber(), -50);
    EXPECT_TRUE(b[2].asBool());
    EXPECT_FALSE(b[3].asBool());
    EXPECT_TRUE(b[4].isNull());
    EXPECT_EQ(v.find("a")->find("x")->asString(), "y");
    EXPECT_TRUE(v.find("c")->asArray().empty());
    EXPECT_EQ(v.find("d"), nullptr);
    // Reading a value as the wrong type throws std::logic_error.
    EXPECT_THROW(v.find("a")->asString(), std::logic_error);
}

TEST(JsonTest, DecodesEscapesToUtf8) {
    struct Case {
        const char* json;
        std::string expected;
    };
    const Case cases[] = {
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u0041\u00e9\u00B0")", "A\xC3\xA9\xC2\xB0"},
        {R"("\u20ac")", "\xE2\x82\xAC"},
        {R"("\ud83d\ude00!")", "\xF0\x9F\x98\x80!"},  // surrogate pair
        {R"("\u0000")", std::string(1, '\0')},
        {"\"caf\xC3\xA9 \xE2\x80\xA2\"", "caf\xC3\xA9 \xE2\x80\xA2"},  // UTF-8 passes through
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.json).asString(), c.expected) << c.json;
}

TEST(JsonTest, RejectsMalformedTextWithPosition) {
    struct Case {
        std::string json;
        std::size_t line, column;
        const char* message;
    };
    // Columns start at 1 and point where the fault is found. In "[1,]" column 4 is the ']'. String
    // and escape faults point at the opening quote or the backslash. "1e999" is reported at the
    // number's first character.
    const Case cases[] = {
        {"[1,]", 1, 4, "expected a value"},
        {"{\"a\":1 \"b\":2}", 1, 8, "expected ',' or '}'"},
        {"{\"a\":1,\"a\":2}", 1, 8, "duplicate key \"a\""},
        {"[\n  1,\n  tru\n]", 3, 3, "expected a value"},
        {"01", 1, 2, "leading zero"},
        {"-", 1, 2, "expected a digit"},
        {"1.", 1, 3, "after the decimal point"},
        {"[1] x", 1, 5, "unexpected text after"},
        {"\"abc", 1, 1, "unterminated string"},
        {"[1", 1, 3, "unterminated array"},
        {R"(["\x"])", 1, 3, "unknown escape \\x"},
        {R"("\ud800")", 1, 2, "high surrogate without a low surrogate"},
        {R"("\ud800\u0041")", 1, 2, "high surrogate without a low surrogate"},
        {R"("\udc00")", 1, 2, "low surrogate without a high surrogate"},
        {R"("\u12G4")", 1, 6, "four hexadecimal digits"},
        {"\"a\tb\"", 1, 3, "control character"},
        {"\"\xFF\"", 1, 2, "invalid UTF-8"},
        {"\"\xC0\xAF\"", 1, 2, "invalid UTF-8"},  // overlong '/'
        {"\"\xED\xA0\x80\"", 1, 2, "invalid UTF-8"},  // encoded surrogate
        {"1e999", 1, 1, "out of range"},
        {"", 1, 1, "found the end of the text"},
        {"nul", 1, 1, "expected a value"},
    };
    for (const Case& c : cases) {
        try {
            parse(c.json);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const ParseError& e) {
            EXPECT_EQ(e.line(), c.line) << c.json;
            EXPECT_EQ(e.column(), c.column) << c.json;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.json << " -> " << e.what();
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line) + ", column "), std::string::npos);
        }
    }
}

TEST(JsonTest, RejectsNestingTooDeep) {
    // 100,000 opening brackets followed by as many closing ones.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(parse(deep), ParseError);
    const std::string fine = std::string(100, '[') + std::string(100, ']');
    EXPECT_NO_THROW(parse(fine));
}

}  // namespace
