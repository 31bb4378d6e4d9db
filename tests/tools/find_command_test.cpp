// quorvantis-sheets find: the lines it prints for title and code results, and
// its exit codes.
#include "tools/find_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sheets/search.h"

namespace {

using quorvantis::runFindCommand;

// Splits on '\n' with getline, so a last line without a newline is kept and no empty trailing line
// is added.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Splits at every tab and keeps empty fields: "a\t\tb" gives {"a", "", "b"}, and a line without a
// tab gives one field.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = line.find('\t', start)) != std::string::npos; start = at + 1)
        out.push_back(line.substr(start, at - start));
    out.push_back(line.substr(start));
    return out;
}

struct Outcome {
    int status;
    std::string out, err;
};

// Calls runFindCommand in this process with string streams, so no program is launched.
Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runFindCommand(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(FindCommand, TitleResultsThenCodeResultsTabSeparated) {
    // The argument is upper case while the expected list comes from the lower-case query "zelda",
    // so the command's rows must match that search one for one and in the same order.
    const Outcome r = run({"ZELDA"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    const auto all = lines(r.out);
    const auto results = quorvantis::sheets::SearchIndex::compiled().search("zelda");
    ASSERT_EQ(all.size(), results.results.size());
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0], "nesLegendOfZelda\tNES\t0\tLegend of Zelda, The");
    bool sawSnes = false, sawCode = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto f = fields(all[i]);
        const auto& result = results.results[i];
        EXPECT_EQ(f[0], result.sheet->entry->key);
        // Title rows have four fields with 0 as the number. Code rows have five: key, platform,
        // entry number, codes text and a non-empty fifth field. Once a code row appears, no title
        // row may follow.
        if (result.kind == quorvantis::sheets::ResultKind::Title) {
            ASSERT_EQ(f.size(), 4u) << all[i];
            EXPECT_EQ(f[2], "0");
            EXPECT_FALSE(sawCode) << "titles come first";
        } else {
            sawCode = true;
            ASSERT_EQ(f.size(), 5u) << all[i];
            EXPECT_EQ(f[2], std::to_string(result.entry->number));
            EXPECT_EQ(f[3], quorvantis::sheets::codesText(*result.entry, result.sheet->entry->platform));
            EXPECT_FALSE(f[4].empty()) << all[i];
        }
        sawSnes |= f[1] == "SNES";
        EXPECT_TRUE(f[1] == "NES" || f[1] == "SNES");
    }
    EXPECT_TRUE(sawSnes);
    EXPECT_TRUE(sawCode);
}

TEST(FindCommand, ACodeWithoutItsHyphenAndWordsOverSeveralArguments) {
    const quorvantis::sheets::Sheet* sheet = quorvantis::sheets::compiledSheet("snsSuperMarioWorld");
    ASSERT_NE(sheet, nullptr);
    const auto* entry = std::get_if<quorvantis::sheets::CodeEntry>(&sheet->data.items.front());
    ASSERT_NE(entry, nullptr);
    std::string code = entry->codes.front();
    // Removing the hyphen and lower-casing the code checks that find still puts this entry first
    // when the code is written that way and the other words come as separate arguments.
    code.erase(code.find('-'), 1);
    for (char& c : code) c = char(std::tolower(static_cast<unsigned char>(c)));
    const Outcome r = run({"super", "mario", code});
    ASSERT_EQ(r.status, 0);
    const auto all = lines(r.out);
    ASSERT_FALSE(all.empty());
    const auto f = fields(all[0]);
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0], "snsSuperMarioWorld");
    EXPECT_EQ(f[1], "SNES");
    EXPECT_EQ(f[2], std::to_string(entry->number));
}

TEST(FindCommand, ExitCodes) {
    struct Case {
        std::vector<std::string> args;
        int status;
        bool usage;
    };
    // Status 0 means some results, and 1 means none. One word that matches nothing gives 1 even
    // next to "zelda". Status 2, with the usage on stderr, is for no words, only blank words, or
    // an option.
    const Case cases[] = {
        {{"infinite", "lives"}, 0, false},
        {{"xyzzyq"}, 1, false},
        {{"zelda", "xyzzyq"}, 1, false},
        {{}, 2, true},
        {{"", " "}, 2, true},
        {{"--nes", "zelda"}, 2, true},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args);
        EXPECT_EQ(r.err.find("usage: quorvantis-sheets find WORD...") != std::string::npos, c.usage)
            << testing::PrintToString(c.args);
        // A failing run must print nothing on stdout, not even partial results.
        if (c.status != 0) {
            EXPECT_TRUE(r.out.empty()) << testing::PrintToString(c.args);
        }
    }
    // --help is not a usage error: it prints the usage on stdout, nothing on stderr, and exits
    // with 0.
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: quorvantis-sheets find WORD...")) << help.out;
    EXPECT_EQ(help.err, "");
}

}  // namespace
