#include "sheets/sheet_data.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>

#include "sheets/json.h"

namespace quorvantis::sheets {

namespace {

using json::Value;

// A name in double quotes, for messages.
std::string inQuotes(std::string_view name) {
    std::string q = "\"";
    q += name;
    q += '"';
    return q;
}

// Where in the data a value lies, for error messages: "nes1942: item 3".
class Context {
public:
    explicit Context(std::string where) : where_(std::move(where)) {}

    [[noreturn]] void fail(const std::string& what) const { throw DataError(where_ + ": " + what); }

    const Value& member(const Value& object, std::string_view key) const {
        const Value* v = object.find(key);
        if (!v) fail("missing " + inQuotes(key));
        return *v;
    }

    std::string string(const Value& v, std::string_view name) const {
        if (!v.isString()) fail(inQuotes(name) + " must be a string, not a " + json::kindName(v.kind()));
        return v.asString();
    }

    std::string stringMember(const Value& object, std::string_view key) const {
        return string(member(object, key), key);
    }

    // Only the named members, each at most once (repeats are a parse error).
    void onlyMembers(const Value& object, std::initializer_list<std::string_view> allowed) const {
        for (const json::Member& m : object.asObject()) {
            bool known = false;
            for (std::string_view a : allowed) known = known || m.key == a;
            if (!known) fail("unexpected member " + inQuotes(m.key));
        }
    }

    CodeSet codeSet(const Value& v, std::string_view name) const {
        if (!v.isArray() || v.asArray().empty()) fail(inQuotes(name) + " must be a non-empty array of codes");
        CodeSet codes;
        for (const Value& c : v.asArray()) codes.push_back(string(c, name));
        return codes;
    }

    const std::string& where() const { return where_; }

private:
    std::string where_;
};

GameInfo readInfo(const Value& v, Platform platform, const Context& ctx) {
    if (!v.isObject()) ctx.fail("\"info\" must be an object or null");
    GameInfo info;
    if (platform == Platform::SNES) {
        ctx.onlyMembers(v, {"publisher", "year", "players", "cartSize"});
        info.publisher = ctx.stringMember(v, "publisher");
    } else {
        ctx.onlyMembers(v, {"year", "players", "cartSize"});
    }
    info.year = ctx.stringMember(v, "year");
    info.players = ctx.stringMember(v, "players");
    info.cartSize = ctx.stringMember(v, "cartSize");
    return info;
}

SheetItem readItem(const Value& v, const Context& ctx) {
    if (!v.isObject()) ctx.fail("an item must be an object");
    if (v.find("note")) {
        ctx.onlyMembers(v, {"note"});
        return Note{ctx.stringMember(v, "note")};
    }
    if (v.find("heading")) {
        ctx.onlyMembers(v, {"heading"});
        return Heading{ctx.stringMember(v, "heading")};
    }
    ctx.onlyMembers(v, {"codes", "or", "description"});
    CodeEntry entry;
    entry.codes = ctx.codeSet(ctx.member(v, "codes"), "codes");
    if (const Value* alternatives = v.find("or")) {
        if (!alternatives->isArray() || alternatives->asArray().empty())
            ctx.fail("\"or\" must be a non-empty array of code lists");
        for (const Value& set : alternatives->asArray()) entry.alternatives.push_back(ctx.codeSet(set, "or"));
    }
    entry.description = ctx.stringMember(v, "description");
    return entry;
}

SheetData readSheet(const Value& v, Platform platform, std::size_t index) {
    Context ctx("entry " + std::to_string(index + 1));
    if (!v.isObject()) ctx.fail("an entry must be an object");
    SheetData sheet;
    sheet.key = ctx.stringMember(v, "key");
    ctx = Context(sheet.key);
    const std::string_view prefix = platform == Platform::NES ? "nes" : "sns";
    if (!sheet.key.starts_with(prefix)) ctx.fail("key does not begin with " + inQuotes(prefix));
    ctx.onlyMembers(v, {"key", "title", "info", "items", "source"});
    sheet.title = ctx.stringMember(v, "title");
    const Value& info = ctx.member(v, "info");
    if (!info.isNull()) sheet.info = readInfo(info, platform, ctx);
    const Value& items = ctx.member(v, "items");
    if (!items.isArray()) ctx.fail("\"items\" must be an array");
    for (std::size_t i = 0; i < items.asArray().size(); ++i)
        sheet.items.push_back(readItem(items.asArray()[i], Context(sheet.key + ": item " + std::to_string(i + 1))));
    if (const Value* source = v.find("source")) sheet.source = ctx.string(*source, "source");
    return sheet;
}

}  // namespace

std::vector<SheetData> loadSheetData(std::string_view jsonText, Platform platform) {
    const Value root = json::parse(jsonText);
    if (!root.isArray()) throw DataError("the data must be an array of entries");
    std::vector<SheetData> sheets;
    std::set<std::string> keys;
    for (std::size_t i = 0; i < root.asArray().size(); ++i) {
        sheets.push_back(readSheet(root.asArray()[i], platform, i));
        if (!keys.insert(sheets.back().key).second) throw DataError(sheets.back().key + ": key repeated");
    }
    return sheets;
}

std::vector<SheetData> loadSheetFile(const std::filesystem::path& file, Platform platform) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file.string() + ": cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        return loadSheetData(text, platform);
    } catch (const json::ParseError& e) {
        throw DataError(file.string() + ": " + e.what());
    } catch (const DataError& e) {
        throw DataError(file.string() + ": " + e.what());
    }
}

}  // namespace quorvantis::sheets
