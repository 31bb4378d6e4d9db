#include "sheets/sheet_data.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_set>

#include "base/file_io.h"

namespace quorvantis::sheets {

namespace {

using Value = nlohmann::json;

// A fault in the data, thrown to unwind the reader and caught where the data
// is loaded (loadSheetData), which turns it into an Error.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr std::size_t kMaxDataBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxDepth = 64;

// A name in double quotes, for messages.
std::string inQuotes(std::string_view name) {
    std::string q = "\"";
    q += name;
    q += '"';
    return q;
}

// "a string", "an object".
std::string article(std::string_view kind) {
    return (kind.find_first_of("aeiou") == 0 ? "an " : "a ") + std::string(kind);
}

// The parser's message without its "[json.exception.parse_error.101] " tag:
// "parse error at line 3, column 5: syntax error while parsing value - ...".
std::string parseMessage(const Value::parse_error& e) {
    std::string_view what = e.what();
    if (what.starts_with("[json.exception.")) {
        if (const std::size_t end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return std::string(what);
}

// Follows the parser through the text to name where a value lies ("nes1942:
// item 3", "entry 2" before the entry's key is known) and to refuse a key
// that repeats in its object, each key looked up once in a hash set, so the
// check stays linear in the size of the text.
class KeyCheck {
public:
    bool operator()(int /*depth*/, Value::parse_event_t event, Value& parsed) {
        using Event = Value::parse_event_t;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                element();
                frames_.push_back(Frame{event == Event::array_start, 0, {}, {}});
                if (frames_.size() > kMaxDepth) fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
                break;
            case Event::object_end:
            case Event::array_end:
                frames_.pop_back();
                break;
            case Event::key: {
                Frame& f = frames_.back();
                f.key = parsed.get<std::string>();
                if (!f.keys.insert(f.key).second) fail("member " + inQuotes(f.key) + " repeated");
                break;
            }
            case Event::value:
                element();
                if (frames_.size() == 2 && frames_[0].array && frames_[1].key == "key" && parsed.is_string())
                    entryKey_ = parsed.get<std::string>();
                break;
        }
        return true;
    }

private:
    struct Frame {
        bool array;
        std::size_t index;  // for arrays: elements seen so far
        std::unordered_set<std::string> keys;
        std::string key;  // for objects: the latest key
    };

    // A value starts inside the innermost container.
    void element() {
        if (frames_.empty() || !frames_.back().array) return;
        ++frames_.back().index;
        if (frames_.size() == 1) entryKey_.clear();
    }

    [[noreturn]] void fail(const std::string& what) const {
        std::string where;
        if (frames_.size() >= 2 && frames_[0].array) {
            where = entryKey_.empty() ? "entry " + std::to_string(frames_[0].index) : entryKey_;
            if (frames_.size() >= 4 && frames_[1].key == "items" && frames_[2].array)
                where += ": item " + std::to_string(frames_[2].index);
            where += ": ";
        }
        throw DataError(where + what);
    }

    std::vector<Frame> frames_;
    std::string entryKey_;
};

// Where in the data a value lies, for error messages: "nes1942: item 3".
class Context {
public:
    explicit Context(std::string where) : where_(std::move(where)) {}

    [[noreturn]] void fail(const std::string& what) const { throw DataError(where_ + ": " + what); }

    const Value& member(const Value& object, std::string_view key) const {
        const auto it = object.find(key);
        if (it == object.end()) fail("missing " + inQuotes(key));
        return *it;
    }

    std::string string(const Value& v, std::string_view name) const {
        if (!v.is_string()) fail(inQuotes(name) + " must be a string, not " + article(v.type_name()));
        return v.get<std::string>();
    }

    std::string stringMember(const Value& object, std::string_view key) const {
        return string(member(object, key), key);
    }

    // Only the named members (a repeated member is refused while parsing).
    void onlyMembers(const Value& object, std::initializer_list<std::string_view> allowed) const {
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (std::string_view a : allowed) known = known || key == a;
            if (!known) fail("unexpected member " + inQuotes(key));
        }
    }

    CodeSet codeSet(const Value& v, std::string_view name) const {
        if (!v.is_array() || v.empty()) fail(inQuotes(name) + " must be a non-empty array of codes");
        CodeSet codes;
        for (const Value& c : v) codes.push_back(string(c, name));
        return codes;
    }

private:
    std::string where_;
};

GameInfo readInfo(const Value& v, Platform platform, const Context& ctx) {
    if (!v.is_object()) ctx.fail("\"info\" must be an object or null");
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
    if (!v.is_object()) ctx.fail("an item must be an object");
    if (v.contains("note")) {
        ctx.onlyMembers(v, {"note"});
        return Note{ctx.stringMember(v, "note")};
    }
    if (v.contains("heading")) {
        ctx.onlyMembers(v, {"heading"});
        return Heading{ctx.stringMember(v, "heading")};
    }
    ctx.onlyMembers(v, {"codes", "or", "description"});
    CodeEntry entry;
    entry.codes = ctx.codeSet(ctx.member(v, "codes"), "codes");
    if (const auto alternatives = v.find("or"); alternatives != v.end()) {
        if (!alternatives->is_array() || alternatives->empty())
            ctx.fail("\"or\" must be a non-empty array of code lists");
        for (const Value& set : *alternatives) entry.alternatives.push_back(ctx.codeSet(set, "or"));
    }
    entry.description = ctx.stringMember(v, "description");
    return entry;
}

SheetData readSheet(const Value& v, Platform platform, std::size_t index) {
    Context ctx("entry " + std::to_string(index + 1));
    if (!v.is_object()) ctx.fail("an entry must be an object");
    SheetData sheet;
    sheet.key = ctx.stringMember(v, "key");
    ctx = Context(sheet.key);
    const std::string_view prefix = keyPrefix(platform);
    if (!sheet.key.starts_with(prefix)) ctx.fail("key does not begin with " + inQuotes(prefix));
    ctx.onlyMembers(v, {"key", "title", "info", "items", "source"});
    sheet.title = ctx.stringMember(v, "title");
    const Value& info = ctx.member(v, "info");
    if (!info.is_null()) sheet.info = readInfo(info, platform, ctx);
    const Value& items = ctx.member(v, "items");
    if (!items.is_array()) ctx.fail("\"items\" must be an array");
    for (std::size_t i = 0; i < items.size(); ++i)
        sheet.items.push_back(readItem(items[i], Context(sheet.key + ": item " + std::to_string(i + 1))));
    if (const auto source = v.find("source"); source != v.end()) sheet.source = ctx.string(*source, "source");
    return sheet;
}

}  // namespace

Result<std::vector<SheetData>> loadSheetData(std::string_view jsonText, Platform platform) {
    try {
        Value root;
        try {
            // A byte order mark at the start is read past by the parser.
            root = Value::parse(jsonText.begin(), jsonText.end(), KeyCheck{});
        } catch (const Value::parse_error& e) {
            return errorOf(parseMessage(e));
        }
        if (!root.is_array()) return errorOf("the data must be an array of entries");
        std::vector<SheetData> sheets;
        std::unordered_set<std::string> keys;
        for (std::size_t i = 0; i < root.size(); ++i) {
            sheets.push_back(readSheet(root[i], platform, i));
            if (!keys.insert(sheets.back().key).second) return errorOf(sheets.back().key + ": key repeated");
        }
        return sheets;
    } catch (const DataError& e) {
        return errorOf(e.what());
    } catch (const Value::exception& e) {  // a fault the reader's checks did not foresee
        return errorOf(e.what());
    }
}

Result<std::vector<SheetData>> loadSheetFile(const std::filesystem::path& file, Platform platform) {
    const Result<std::string> read = readFileBounded(file, kMaxDataBytes);
    if (!read) return read.error();
    Result<std::vector<SheetData>> loaded = loadSheetData(*read, platform);
    if (!loaded) return errorOf(file.string() + ": " + loaded.error().message);
    return loaded;
}

}  // namespace quorvantis::sheets
