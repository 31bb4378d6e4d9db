// The compiled-in sheets and their search index, made from the tables the
// build wrote instead of being read from the sheets' RTF and folded at run
// time; the tests hold both against what reading the RTF gives.
#include "sheets/compiled_sheets.h"

#include <algorithm>

#include "sheets/compiled_tables.h"
#include "sheets/sheet_checker.h"

namespace quorvantis::sheets {

namespace {

std::string_view text(const tables::Compiled& t, tables::Text piece) { return t.pool.substr(piece.at, piece.size); }

std::vector<std::uint32_t> numbers(std::span<const std::uint32_t> from) { return {from.begin(), from.end()}; }

}  // namespace

std::vector<Sheet> sheetsFromTables() {
    const tables::Compiled& t = tables::compiled();
    const auto entries = Catalogue::instance().entries();
    std::vector<Sheet> sheets;
    sheets.reserve(t.sheets.size());
    for (std::size_t s = 0; s < t.sheets.size() && s < entries.size(); ++s) {
        const tables::SheetRecord& record = t.sheets[s];
        Sheet& sheet = sheets.emplace_back(Sheet{&entries[s], {}});
        SheetData& data = sheet.data;
        data.key = text(t, record.key);
        data.title = text(t, record.title);
        if (record.hasInfo)
            data.info = GameInfo{std::string(text(t, record.publisher)), std::string(text(t, record.year)),
                                 std::string(text(t, record.players)), std::string(text(t, record.cartSize))};
        data.items.reserve(record.itemCount);
        for (const tables::ItemRecord& item : t.items.subspan(record.firstItem, record.itemCount)) {
            switch (item.kind) {
                case tables::ItemKind::Note:
                    data.items.emplace_back(Note{std::string(text(t, item.text))});
                    break;
                case tables::ItemKind::Heading:
                    data.items.emplace_back(Heading{std::string(text(t, item.text))});
                    break;
                case tables::ItemKind::Entry: {
                    // Made in place: no entry is built twice.
                    auto& entry = std::get<CodeEntry>(data.items.emplace_back(std::in_place_type<CodeEntry>));
                    entry.number = item.number;
                    entry.paragraph = item.paragraph;
                    entry.description = text(t, item.text);
                    if (item.setCount > 1) entry.alternatives.resize(item.setCount - 1);
                    for (std::uint32_t k = 0; k < item.setCount; ++k) {
                        const tables::SetRecord& set = t.sets[item.firstSet + k];
                        CodeSet& codes = k == 0 ? entry.codes : entry.alternatives[k - 1];
                        codes.reserve(set.codeCount);
                        for (const tables::Text& code : t.codes.subspan(set.firstCode, set.codeCount))
                            codes.emplace_back(text(t, code));
                    }
                    break;
                }
            }
        }
    }
    return sheets;
}

SearchIndex::Parts indexPartsFromTables() {
    const tables::Compiled& t = tables::compiled();
    SearchIndex::Parts parts{numbers(t.sheetOrder),  std::string(text(t, t.titleText)),
                             numbers(t.titleEnds),   numbers(t.entrySheets),
                             numbers(t.entryItems),  std::string(text(t, t.entryText)),
                             numbers(t.entryEnds),   {}};
    std::copy(t.characterCounts.begin(), t.characterCounts.end(), parts.characterCounts.begin());
    return parts;
}

const SearchIndex& compiledIndexWithoutSheets() {
    static const SearchIndex& index = [] () -> const SearchIndex& {
        std::vector<Platform> platforms;
        for (const CatalogueEntry& entry : Catalogue::instance().entries()) platforms.push_back(entry.platform);
        return *new SearchIndex(platforms, indexPartsFromTables());  // never taken apart
    }();
    return index;
}

std::string_view compiledTitle(std::uint32_t sheet) {
    const tables::Compiled& t = tables::compiled();
    return text(t, t.sheets[sheet].title);
}

CompiledEntryText compiledEntryText(std::uint32_t sheet, std::uint32_t item) {
    const tables::Compiled& t = tables::compiled();
    const tables::ItemRecord& record = t.items[t.sheets[sheet].firstItem + item];
    CompiledEntryText entry{record.number, {}, text(t, record.text)};
    const std::string_view separator = alternativeSeparator(Catalogue::instance().entries()[sheet].platform);
    for (std::uint32_t k = 0; k < record.setCount; ++k) {
        if (k > 0) entry.codes += separator;
        const tables::SetRecord& set = t.sets[record.firstSet + k];
        for (std::uint32_t c = 0; c < set.codeCount; ++c) {
            if (c > 0) entry.codes += " + ";
            entry.codes += text(t, t.codes[set.firstCode + c]);
        }
    }
    return entry;
}

std::span<const Sheet> compiledSheets() {
    // Made on first use (never at start-up); a function-local static is
    // initialised exactly once, also when several threads ask at the same
    // time. Kept to the end and never taken apart: freeing its many small
    // pieces would cost a short command more than all its work.
    static const std::vector<Sheet>& sheets = *new std::vector<Sheet>(sheetsFromTables());
    return sheets;
}

const Sheet* compiledSheet(std::string_view key) {
    const std::span<const Sheet> sheets = compiledSheets();
    const auto it = std::lower_bound(sheets.begin(), sheets.end(), key,
                                     [](const Sheet& sheet, std::string_view k) { return sheet.entry->key < k; });
    return it != sheets.end() && it->entry->key == key ? &*it : nullptr;
}

const SearchIndex& SearchIndex::compiled() {
    // Made on first use, never at start-up, of the parts the build worked
    // out; never taken apart, as the sheets it points into.
    static const SearchIndex& index = *new SearchIndex(compiledSheets(), indexPartsFromTables());
    return index;
}

}  // namespace quorvantis::sheets
