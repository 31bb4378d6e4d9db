// Build-time tool: reads every compiled-in sheet from its RTF into the sheet
// model, works out the search index over them, and writes both as the C++
// tables of compiled_tables.h, so that the program needs neither step.
//
//   compile_sheets OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "sheets/search.h"
#include "sheets/sheet_model.h"

namespace {

using namespace quorvantis;
using namespace quorvantis::sheets;

// "{first, second}", appended piece by piece ("{" + a temporary string makes
// GCC 12 warn about an overlap that cannot happen).
std::string braced(std::string_view first, std::size_t second) {
    std::string text = "{";
    text += first;
    text += ", ";
    text += std::to_string(second);
    text += '}';
    return text;
}
std::string braced(std::size_t first, std::size_t second) { return braced(std::to_string(first), second); }

// The pool of text, and each piece's place in it as "{at, size}".
class Pool {
public:
    std::string add(std::string_view piece) {
        const std::size_t at = bytes_.size();
        bytes_ += piece;
        return braced(at, piece.size());
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// A C++ string literal for any bytes, in lines of about 100 characters.
void writeLiteral(std::ostream& out, std::string_view bytes) {
    out << '"';
    std::size_t line = 0;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (line >= 100) {
            out << "\"\n    \"";
            line = 0;
        }
        if (c == '"' || c == '\\') {
            out << '\\' << ch;
            line += 2;
        } else if (c == '?') {
            out << "\\?";  // no trigraphs
            line += 2;
        } else if (c >= 0x20 && c < 0x7f) {
            out << ch;
            ++line;
        } else {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out << octal;
            line += 4;
        }
    }
    out << '"';
}

void writeNumbers(std::ostream& out, const char* name, const std::vector<std::uint32_t>& numbers) {
    out << "constexpr std::uint32_t " << name << "[] = {";
    for (std::size_t i = 0; i < numbers.size(); ++i) out << (i % 16 ? " " : "\n    ") << numbers[i] << ',';
    if (numbers.empty()) out << "0";
    out << "\n};\n\n";
}

std::string span(const char* name, std::size_t size) { return braced(name, size); }

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: compile_sheets OUTPUT.cpp\n";
        return 2;
    }
    const std::string output = argv[1];

    std::vector<Sheet> sheets;
    for (const CatalogueEntry& entry : Catalogue::instance().entries())
        sheets.push_back(Sheet{&entry, readSheet(entry.document, entry.platform, entry.key).data});
    const SearchIndex::Parts parts = SearchIndex(sheets).parts();

    Pool pool;
    std::ostringstream sheetRecords, itemRecords, setRecords, codeRecords;
    std::size_t items = 0, sets = 0, codes = 0;
    for (const Sheet& sheet : sheets) {
        const SheetData& data = sheet.data;
        const GameInfo info = data.info.value_or(GameInfo{});
        sheetRecords << "    {" << pool.add(data.key) << ", " << pool.add(data.title) << ", "
                     << (data.info ? "true" : "false") << ", " << pool.add(info.publisher) << ", "
                     << pool.add(info.year) << ", " << pool.add(info.players) << ", " << pool.add(info.cartSize)
                     << ", " << items << ", " << data.items.size() << "},\n";
        for (const SheetItem& item : data.items) {
            ++items;
            if (const auto* note = std::get_if<Note>(&item)) {
                itemRecords << "    {ItemKind::Note, 0, -1, " << pool.add(note->text) << ", 0, 0},\n";
                continue;
            }
            if (const auto* heading = std::get_if<Heading>(&item)) {
                itemRecords << "    {ItemKind::Heading, 0, -1, " << pool.add(heading->text) << ", 0, 0},\n";
                continue;
            }
            const CodeEntry& entry = std::get<CodeEntry>(item);
            itemRecords << "    {ItemKind::Entry, " << entry.number << ", " << entry.paragraph << ", "
                        << pool.add(entry.description) << ", " << sets << ", " << 1 + entry.alternatives.size()
                        << "},\n";
            std::vector<const CodeSet*> all{&entry.codes};
            for (const CodeSet& alternative : entry.alternatives) all.push_back(&alternative);
            for (const CodeSet* set : all) {
                ++sets;
                setRecords << "    {" << codes << ", " << set->size() << "},\n";
                for (const std::string& code : *set) {
                    ++codes;
                    codeRecords << "    " << pool.add(code) << ",\n";
                }
            }
        }
    }
    const std::string titleText = pool.add(parts.titleText), entryText = pool.add(parts.entryText);

    std::ostringstream src;
    src << "// Generated by compile_sheets from the compiled-in sheets; do not edit.\n"
           "#include \"sheets/compiled_tables.h\"\n\n"
           "namespace quorvantis::sheets::tables {\n\nnamespace {\n\n";
    src << "constexpr char kPool[] =\n    ";
    writeLiteral(src, pool.bytes());
    src << ";\n\n";
    // An empty table still needs one element; its count says it holds none.
    const auto table = [&src](const char* type, const char* name, const std::ostringstream& rows, std::size_t n) {
        src << "constexpr " << type << ' ' << name << "[] = {\n" << (n ? rows.str() : "    {},\n") << "};\n\n";
    };
    table("SheetRecord", "kSheets", sheetRecords, sheets.size());
    table("ItemRecord", "kItems", itemRecords, items);
    table("SetRecord", "kSets", setRecords, sets);
    table("Text", "kCodes", codeRecords, codes);
    writeNumbers(src, "kSheetOrder", parts.sheetOrder);
    writeNumbers(src, "kTitleEnds", parts.titleEnds);
    writeNumbers(src, "kEntrySheets", parts.entrySheets);
    writeNumbers(src, "kEntryItems", parts.entryItems);
    writeNumbers(src, "kEntryEnds", parts.entryEnds);
    writeNumbers(src, "kCharacterCounts", {parts.characterCounts.begin(), parts.characterCounts.end()});
    src << "constexpr Compiled kCompiled{\n"
        << "    {kPool, " << pool.bytes().size() << "},\n"
        << "    " << span("kSheets", sheets.size()) << ",\n"
        << "    " << span("kItems", items) << ",\n"
        << "    " << span("kSets", sets) << ",\n"
        << "    " << span("kCodes", codes) << ",\n"
        << "    " << span("kSheetOrder", parts.sheetOrder.size()) << ",\n"
        << "    " << titleText << ",\n"
        << "    " << span("kTitleEnds", parts.titleEnds.size()) << ",\n"
        << "    " << span("kEntrySheets", parts.entrySheets.size()) << ",\n"
        << "    " << span("kEntryItems", parts.entryItems.size()) << ",\n"
        << "    " << entryText << ",\n"
        << "    " << span("kEntryEnds", parts.entryEnds.size()) << ",\n"
        << "    kCharacterCounts,\n"
        << "};\n\n}  // namespace\n\n"
        << "const Compiled& compiled() { return kCompiled; }\n\n"
        << "}  // namespace quorvantis::sheets::tables\n";

    // Leave the output untouched when nothing changed, so nothing rebuilds.
    std::string old;
    if (readFile(output, old) && old == src.str()) return 0;
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << src.str();
    return out ? 0 : 1;
}
