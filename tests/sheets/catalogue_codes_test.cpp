// Every code part of every compiled-in sheet decodes and is in the canonical
// form that a real Game Genie takes.
#include <gtest/gtest.h>

#include <variant>

#include "genie/genie.h"
#include "sheets/sheet_model.h"

namespace {

using namespace quorvantis;

// Goes through each compiled sheet's code entries, both the main code set and each alternative
// set, and decodes every code for the sheet's console. Failures are collected as text instead of
// asserted one at a time, so a single run reports every bad code.
TEST(CatalogueCodes, EveryCodePartDecodesAndIsCanonical) {
    std::size_t codes = 0;
    std::vector<std::string> faults;
    for (const sheets::Sheet& sheet : sheets::compiledSheets()) {
        // Any platform other than NES is decoded as SNES.
        const auto console = sheet.entry->platform == Platform::NES ? genie::Console::NES : genie::Console::SNES;
        for (const auto& item : sheet.data.items) {
            const auto* entry = std::get_if<sheets::CodeEntry>(&item);
            // Headings, notes and other items that are not code entries hold no codes to check.
            if (!entry) continue;
            std::vector<const sheets::CodeSet*> sets{&entry->codes};
            for (const auto& alternative : entry->alternatives) sets.push_back(&alternative);
            for (const auto* set : sets) {
                // An empty set fails here but adds nothing to the count below.
                EXPECT_FALSE(set->empty()) << sheet.entry->key << " entry " << entry->number;
                for (const std::string& code : *set) {
                    ++codes;
                    const auto result = genie::decode(code, console);
                    const std::string where =
                        std::string(sheet.entry->key) + " entry " + std::to_string(entry->number) + ": " + code + ": ";
                    // A code is faulty when decoding fails, or when it decodes but differs from
                    // its canonical spelling. A lowercase code or an SNES code without its dash
                    // counts as faulty, even though the exporters would accept it.
                    if (!result)
                        faults.push_back(where + result.error().message);
                    else if (!result->isCanonical || result->canonical != code)
                        faults.push_back(where + "not canonical, " + result->canonical);
                }
            }
        }
    }
    // These bounds fail the test if entries are lost or duplicated in bulk, even when every
    // remaining code is fine.
    EXPECT_GT(codes, 19700u);
    EXPECT_LT(codes, 19900u);
    std::string listed;
    // Only the first 20 faults are printed; the message gives the full count before them.
    for (std::size_t i = 0; i < faults.size() && i < 20; ++i) listed += faults[i] + '\n';
    EXPECT_TRUE(faults.empty()) << faults.size() << " faulty codes, first:\n" << listed;
}

}  // namespace
