// The quorvantis-sheets command, run as a real process: every subcommand with
// its outputs, errors and exit statuses; writes that leave the old tree
// intact when the disk fills or the process dies; output that cannot be
// written; input that is no sheet.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "command_process.h"
#include "rom_images.h"

namespace {

namespace fs = std::filesystem;
namespace rom_test = quorvantis::rom_test;
using quorvantis::Catalogue;
using quorvantis::CatalogueEntry;
using quorvantis::Platform;

using Result = quorvantis::command_test::ProcessResult;
using Limits = quorvantis::command_test::ProcessLimits;
using quorvantis::command_test::slurp;

// Gives each test its own folder, runs the command with it, and provides helpers that write
// catalogue data and take a byte-for-byte snapshot of a written tree for comparison.
class SheetsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device device;
        // Memory-backed where there is such a folder: every write syncs its 780 files.
        const fs::path base = ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::path(::testing::TempDir());
        // The random number in the name gives each test its own folder under the chosen base.
        dir_ = base / ("quorvantis-sheets-command-" + std::to_string(device()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }

    Result run(const std::vector<std::string>& args, const Limits& limits = {}) {
        // Passes dir_ and the limits on to runProcess; callers that give no limits get a
        // default-constructed ProcessLimits.
        return quorvantis::command_test::runProcess(QUORVANTIS_SHEETS_COMMAND, args, dir_, limits);
    }

    // Data for every catalogue entry: one code entry whose description is
    // given; the entry named big gets many, making its sheet the largest file.
    void writeData(const fs::path& folder, const std::string& description, const std::string& big = {},
                   const std::string& prefix = {}) {
        fs::create_directories(folder);
        // Entries are split by platform into two arrays, written as nes.json and snes.json, so
        // each file holds exactly the catalogue's entries for its platform.
        nlohmann::json nes = nlohmann::json::array(), snes = nlohmann::json::array();
        for (const CatalogueEntry& e : Catalogue::instance().entries()) {
            const bool isNes = e.platform == Platform::NES;
            // Every entry has the same shape: its key, "Title of KEY" as title, a null info and a
            // list of items.
            nlohmann::json entry = {{"key", std::string(e.key)},
                                    {"title", "Title of " + std::string(e.key)},
                                    {"info", nullptr},
                                    {"items", nlohmann::json::array()}};
            // Only the entry whose key equals big gets 400 items; with big left empty, no key
            // matches and every entry gets one.
            const int count = e.key == big ? 400 : 1;
            for (int i = 0; i < count; ++i)
                entry["items"].push_back({{"codes", {isNes ? "AEGIKL" : "1234-ABCD"}}, {"description", description}});
            (isNes ? nes : snes).push_back(entry);
        }
        // The prefix is written before the JSON, so a test can put bytes such as a byte order mark
        // in front of it; dump(1) indents by one space.
        std::ofstream(folder / "nes.json", std::ios::binary) << prefix << nes.dump(1);
        std::ofstream(folder / "snes.json", std::ios::binary) << prefix << snes.dump(1);
    }

    // Every file below root with its bytes.
    static std::map<std::string, std::string> tree(const fs::path& root) {
        // Maps each file's path relative to root to its contents. Folders are skipped, so two
        // trees compare equal even when one holds extra empty folders.
        std::map<std::string, std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(root))
            if (!item.is_directory()) files[fs::relative(item.path(), root).string()] = slurp(item.path());
        return files;
    }

    fs::path dir_;
};

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Nothing the command prints may move a terminal's cursor or change its state.
bool terminalSafe(const std::string& s) {
    // A byte counts as unsafe when it is below 0x20 other than tab or newline, or when it is 0x7F.
    // Bytes from 0x80 up pass this check, so their escaping is checked separately with contains.
    return std::none_of(s.begin(), s.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && c != '\t' && c != '\n') || b == 0x7F;
    });
}

// Every error speaks with one voice: "quorvantis-sheets: COMMAND: " and what
// is wrong as its first line; after a wrong command line (exit status 2: an
// unknown option, an option without its value, a key, entries or codes that
// the sheet does not have or that exclude each other), the usage of that
// command (of the program, before a command) and where its help is; a failed
// action (exit status 1) is that one line. No option takes the next option
// as its value. Every subcommand is here.
TEST_F(SheetsCommandTest, EveryErrorNamesItsCommandAndAWrongCommandLineItsUsage) {
    // One wrong command line or failed action, with the exit status and first stderr line it must
    // produce.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;  // the first line of stderr, exactly
    };
    // Status 2 marks a wrong command line and status 1 a failed action. Cases whose message starts
    // with "quorvantis-sheets: COMMAND: " also get their usage lines checked in the loop below;
    // the others get the program-wide hint.
    const Case cases[] = {
        {{}, 2, "quorvantis-sheets: a COMMAND is missing"},
        {{"frobnicate"}, 2, "quorvantis-sheets: unknown command frobnicate"},
        {{"index", "x"}, 2, "quorvantis-sheets: index: unexpected argument x"},
        {{"write", "--data", "d"}, 2, "quorvantis-sheets: write: --out ROOT is missing"},
        {{"write", "--out", "o"}, 2, "quorvantis-sheets: write: --data DIR is missing"},
        {{"write", "--data"}, 2, "quorvantis-sheets: write: --data needs a value"},
        {{"write", "--data", "a", "--data=b", "--out", "o"}, 2, "quorvantis-sheets: write: --data is given more than once"},
        {{"write", "--data", "a", "--out", "o", "extra"}, 2, "quorvantis-sheets: write: unexpected argument extra"},
        {{"write", "--data", "/no/such/folder", "--out", "o"}, 1, "quorvantis-sheets: write: cannot read /no/such/folder/nes.json: No such file or directory"},
        {{"check"}, 2, "quorvantis-sheets: check: give --all or at least one KEY"},
        {{"check", "--all", "--all"}, 2, "quorvantis-sheets: check: --all is given more than once"},
        {{"check", "--all", "nes1942"}, 2, "quorvantis-sheets: check: give --all or keys, not both"},
        {{"check", "--all=yes"}, 2, "quorvantis-sheets: check: --all takes no value"},
        {{"check", "--bogus"}, 2, "quorvantis-sheets: check: unknown option --bogus"},
        {{"check", "nes1942", "nesNoSuchGame"}, 2, "quorvantis-sheets: check: no entry has the key 'nesNoSuchGame'; find it with: quorvantis-sheets find WORD..."},
        {{"check-file", "f"}, 2, "quorvantis-sheets: check-file: --platform nes|snes is missing"},
        {{"check-file", "--platform", "nes"}, 2, "quorvantis-sheets: check-file: FILE is missing"},
        {{"check-file", "f", "--platform", "gb"}, 2, "quorvantis-sheets: check-file: --platform must be nes or snes, not gb"},
        {{"check-file", "f", "--platform", "nes", "--platform", "snes"}, 2, "quorvantis-sheets: check-file: --platform is given more than once"},
        {{"check-file", "f", "g", "--platform", "nes"}, 2, "quorvantis-sheets: check-file: one FILE at a time; unexpected argument g"},
        {{"check-file", "/no/such.rtf", "--platform", "nes"}, 1, "quorvantis-sheets: check-file: cannot read /no/such.rtf: No such file or directory"},
        {{"text"}, 2, "quorvantis-sheets: text: KEY is missing"},
        {{"text", "nes1942", "nes1943"}, 2, "quorvantis-sheets: text: one KEY at a time"},
        {{"text", "nesNoSuchGame"}, 2, "quorvantis-sheets: text: no entry has the key 'nesNoSuchGame'; find it with: quorvantis-sheets find WORD..."},
        {{"text", "Mega Man 2"}, 2, "quorvantis-sheets: text: no entry has the key 'Mega Man 2'; did you mean nesMegaMan2?"},
        {{"text", "NESMEGAMAN2"}, 2, "quorvantis-sheets: text: no entry has the key 'NESMEGAMAN2'; did you mean nesMegaMan2?"},
        {{"decode"}, 2, "quorvantis-sheets: decode: a code or --all expected"},
        {{"decode", "SXBOPO"}, 1, "quorvantis-sheets: decode: SXBOPO: 'B' at position 3 is not a NES Game Genie letter"},
        {{"encode", "--gb", "1", "2"}, 2, "quorvantis-sheets: encode: unknown option --gb"},
        {{"encode", "91D9", "AD"}, 2, "quorvantis-sheets: encode: --nes or --snes expected"},
        {{"encode", "--nes", "91D9"}, 2, "quorvantis-sheets: encode: --nes takes ADDRESS VALUE [COMPARE]"},
        {{"decode", "--bogus"}, 2, "quorvantis-sheets: decode: unknown option --bogus"},
        {{"decode", "--all", "SXIOPO"}, 2, "quorvantis-sheets: decode: --all takes no codes"},
        {{"export", "nes1942"}, 2, "quorvantis-sheets: export: --format retroarch|fceux|snes9x|mesen|fxpak|everdrive-n8|everdrive-snes|mister expected"},
        {{"export", "--format", "mesen", "Mega Man 2"}, 2, "quorvantis-sheets: export: no entry has the key 'Mega Man 2'; did you mean nesMegaMan2?"},
        {{"export", "--format", "fceux", "sns7thSaga"}, 2, "quorvantis-sheets: export: FCEUX cheat files hold NES codes only; this is a SNES sheet"},
        {{"export", "--format", "fceux", "nesNinjaGaiden", "--enable", "99"}, 2, "quorvantis-sheets: export: nesNinjaGaiden: no cheat 99 on this sheet"},
        {{"export", "--format", "fceux", "nesNinjaGaiden", "--enable", "10"}, 2, "quorvantis-sheets: export: nesNinjaGaiden: entry 10 has codes that exclude each other: choose one of 10.1, 10.2, 10.3"},
        {{"export", "--format", "fceux", "nesNinjaGaiden", "--enable", "1,,2"}, 2, "quorvantis-sheets: export: --enable takes entries separated by commas, like 3,12b,10.2"},
        {{"export", "--format", "fceux", "nes1942", "--enable"}, 2, "quorvantis-sheets: export: --enable needs a value"},
        {{"export", "--format", "--out", "x.cht", "nes1942"}, 2, "quorvantis-sheets: export: --format needs a value"},
        {{"export", "--format", "fceux", "nes1942", "--out", "--enable", "1"}, 2, "quorvantis-sheets: export: --out needs a value"},
        {{"export", "--format", "fceux", "nes1942", "--speed", "2"}, 2, "quorvantis-sheets: export: unknown option --speed"},
        {{"export", "--format", "mesen", "nes1942", "--out", "/no/such/folder/x.json"}, 1, "quorvantis-sheets: export: cannot write /no/such/folder/x.json: No such file or directory"},
        {{"find"}, 2, "quorvantis-sheets: find: a WORD is missing"},
        {{"find", "--nes", "zelda"}, 2, "quorvantis-sheets: find: unknown option --nes"},
        {{"index", "--all"}, 2, "quorvantis-sheets: index: unknown option --all"},
        {{"write", "--data", "--out", "o"}, 2, "quorvantis-sheets: write: --data needs a value"},
        {{"check-file", "f", "--platform", "--nes"}, 2, "quorvantis-sheets: check-file: --platform needs a value"},
        {{"rom"}, 2, "quorvantis-sheets: rom: FILE is missing"},
        {{"rom", "game.sfc", "--key"}, 2, "quorvantis-sheets: rom: --key needs a value"},
        {{"rom", "--key", "--speed", "game.sfc"}, 2, "quorvantis-sheets: rom: --key needs a value"},
        {{"rom", "game.sfc", "--key", "nesNoSuchGame"}, 2, "quorvantis-sheets: rom: no entry has the key 'nesNoSuchGame'; find it with: quorvantis-sheets find WORD..."},
        {{"rom", "game.sfc", "--speed"}, 2, "quorvantis-sheets: rom: unknown option --speed"},
        {{"rom", "/no/such.nes"}, 1, "quorvantis-sheets: rom: cannot read /no/such.nes: No such file or directory"},
        {{"rom", "notes.nes"}, 1, "quorvantis-sheets: rom: notes.nes: the file is empty"},
        {{"scan"}, 2, "quorvantis-sheets: scan: PATH is missing"},
        {{"scan", ".", "--jobs"}, 2, "quorvantis-sheets: scan: --jobs needs a value"},
        {{"scan", ".", "--jobs", "0"}, 2, "quorvantis-sheets: scan: --jobs takes a number from 1 to 64, not 0"},
        {{"scan", ".", "--jobs", "2x"}, 2, "quorvantis-sheets: scan: --jobs takes a number from 1 to 64, not 2x"},
        {{"scan", "/no/such/folder"}, 2, "quorvantis-sheets: scan: /no/such/folder: no such file or folder"},
        {{"releases", "--data", "--out", "f"}, 2, "quorvantis-sheets: releases: --data needs a value"},
        {{"releases", "--out", "f"}, 2, "quorvantis-sheets: releases: --data DIR is missing"},
        {{"releases", "--data", "/no/such", "--out", "f"}, 1, "quorvantis-sheets: releases: nothing written: cannot read /no/such/roms.json: No such file or directory"},
        {{"play"}, 2, "quorvantis-sheets: play: a sheet KEY and a ROM expected"},
        {{"play", "nesMegaMan2", "mm2.nes", "extra"}, 2, "quorvantis-sheets: play: unexpected argument extra"},
        {{"play", "nesMegaMan2", "mm2.nes", "--codes", "--dry-run"}, 2, "quorvantis-sheets: play: --codes needs a value"},
        {{"play", "nesMegaMan2", "mm2.nes", "--code", "--force", "--dry-run"}, 2, "quorvantis-sheets: play: --code needs a value"},
        {{"play", "nesMegaMan2", "mm2.nes", "--core"}, 2, "quorvantis-sheets: play: --core needs a value"},
        {{"play", "nesMegaMan2", "mm2.nes", "--keep", "kept"}, 2, "quorvantis-sheets: play: --keep DIR goes with --dry-run"},
        {{"play", "nesMegaMan2", "mm2.nes", "--dry-run", "--dry-run"}, 2, "quorvantis-sheets: play: --dry-run is given more than once"},
        {{"play", "nesMegaMan2", "mm2.nes", "--speed"}, 2, "quorvantis-sheets: play: unknown option --speed"},
        {{"play", "Mega Man 2", "mm2.nes"}, 2, "quorvantis-sheets: play: no entry has the key 'Mega Man 2'; did you mean nesMegaMan2?"},
        {{"play", "nesMegaMan2", "mm2.nes", "--codes", "99"}, 2, "quorvantis-sheets: play: nesMegaMan2: no cheat 99 on this sheet"},
        {{"play", "nesNinjaGaiden", "mm2.nes", "--codes", "10"}, 2, "quorvantis-sheets: play: nesNinjaGaiden: entry 10 has codes that exclude each other: choose one of 10.1, 10.2, 10.3"},
        {{"play", "nesNinjaGaiden", "mm2.nes", "--codes", "10.1", "--code", "ESTSSI"}, 2, "quorvantis-sheets: play: 10.1 (EOTSSI) and own1 (ESTSSI) patch $DDED with different values: choose one"},
        {{"play", "nesMegaMan2", "mm2.nes", "--code", "SXIOP"}, 2, "quorvantis-sheets: play: not a NES Game Genie code: SXIOP: 6 or 8 letters expected, got 5"},
        {{"play", "nesMegaMan2", "/no/such.nes", "--dry-run"}, 1, "quorvantis-sheets: play: cannot read /no/such.nes: No such file or directory"},
        {{"play", "nesMegaMan2", "notes.nes", "--dry-run"}, 1, "quorvantis-sheets: play: notes.nes: the file is empty"},
        {{"play", "nesMegaMan2", "game.sfc", "--dry-run"}, 1, "quorvantis-sheets: play: game.sfc is a SNES ROM; Mega Man 2's codes are for the NES"},
        {{"play", "nesNinjaGaiden", "mm2.nes", "--dry-run"}, 1, "quorvantis-sheets: play: this is Mega Man 2 (USA), not Ninja Gaiden: its codes will not work (--force plays it all the same)"},
    };
    // A release of Mega Man 2 by its checksum, a SNES ROM, and a file that is none.
    rom_test::Bytes mm2 = rom_test::inesImage(16, 0, 1);
    // forgeCrc changes the image so its checksum matches the given value; the play cases then
    // expect it to be recognised as Mega Man 2 (USA).
    rom_test::forgeCrc(mm2, 0x0FCFC04D, 16);
    std::ofstream(dir_ / "mm2.nes", std::ios::binary) << rom_test::text(mm2);
    std::ofstream(dir_ / "game.sfc", std::ios::binary) << rom_test::text(rom_test::snesImage(0x80000, rom_test::Mapping::LoROM));
    // An empty file, for the "the file is empty" cases of rom and play.
    std::ofstream(dir_ / "notes.nes", std::ios::binary) << "";
    // The ROMs are named as a user in their folder names them.
    const fs::path before = fs::current_path();
    // Relative names in the cases, such as mm2.nes and notes.nes, resolve from here, and the
    // expected messages echo them exactly as given; the working directory is restored after the
    // loop.
    fs::current_path(dir_);
    for (const Case& c : cases) {
        const Result r = run(c.args);
        // With no arguments the command is "(none)". No message starts with "quorvantis-sheets:
        // (none): ", so that case falls to the program-wide branch.
        const std::string command = c.args.empty() ? "(none)" : c.args[0];
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(r.status, c.status) << r.err;
        // Only the text up to the first newline is compared, or all of stderr if it has none.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
        EXPECT_EQ(r.out, "");
        // A failed action prints exactly one line. A wrong command line that names its command
        // prints usage lines; any other wrong command line ends with the program's own help hint.
        // Example: "frobnicate" gives "quorvantis-sheets: unknown command frobnicate", which lacks
        // the "frobnicate: " prefix and so takes the last branch.
        if (c.status != 2) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        } else if (std::string(c.err).starts_with("quorvantis-sheets: " + command + ": ")) {
            // Then the command's own usage lines, and nobody else's.
            std::vector<std::string> lines;
            std::istringstream in(r.err);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            // At least three lines: the message, the usage line and the help hint.
            ASSERT_GE(lines.size(), 3u) << r.err;
            EXPECT_TRUE(lines[1].starts_with("usage: quorvantis-sheets " + command)) << r.err;
            // Lines from the third up to the one before the hint are further synopses. They are
            // indented by seven spaces, the width of "usage: ", so they line up under the first.
            for (std::size_t i = 2; i + 1 < lines.size(); ++i)
                EXPECT_TRUE(lines[i].starts_with("       quorvantis-sheets " + command + " ")) << r.err;
            // The hint names the same command, so no other command's usage can be printed in its
            // place.
            EXPECT_TRUE(r.err.ends_with("Try 'quorvantis-sheets " + command + " --help' for more.\n")) << r.err;
        } else {
            EXPECT_TRUE(r.err.ends_with("Try 'quorvantis-sheets --help'.\n")) << r.err;
        }
    }
    fs::current_path(before);
}

// Each subcommand's --help is its own usage and what it does; the program's
// lists every subcommand; --version prints the version.
TEST_F(SheetsCommandTest, HelpIsEachCommandsOwnAndVersionPrintsTheVersion) {
    const Result general = run({"--help"});
    EXPECT_EQ(general.status, 0);
    EXPECT_TRUE(general.out.starts_with("usage: quorvantis-sheets COMMAND")) << general.out;
    EXPECT_EQ(general.err, "");
    // Each listed name must appear in the program's help as a line starting with two spaces, the
    // name and a space, and each must answer all three forms of asking for help below.
    const char* commands[] = {"index", "write", "check", "check-file", "text", "decode", "encode", "export", "find", "scan", "patch"};
    std::vector<std::string> pages;
    for (const char* command : commands) {
        EXPECT_TRUE(contains(general.out, std::string("\n  ") + command + " ")) << command;
        // Three forms: --help; -h after a stray argument, which must still print help with status
        // 0 rather than an error; and the help command followed by the name.
        for (const std::vector<std::string>& args : {std::vector<std::string>{command, "--help"},
                                                     {command, "x", "-h"}, {"help", command}}) {
            SCOPED_TRACE(testing::PrintToString(args));
            const Result r = run(args);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(r.out.starts_with(std::string("usage: quorvantis-sheets ") + command)) << r.out;
            // The synopsis, a blank line, then what the command does.
            EXPECT_TRUE(contains(r.out, "\n\n")) << r.out;
            // More than 40 bytes must follow the first blank line, so the description after the
            // synopsis is not empty.
            EXPECT_GT(r.out.size(), r.out.find("\n\n") + 40) << r.out;
            // Only the --help form is kept, one page per command, for the comparison below.
            if (args[1] == "--help") pages.push_back(r.out);
        }
    }
    std::sort(pages.begin(), pages.end());
    // After sorting, equal pages would sit next to each other, so adjacent_find returning end
    // means no two commands share a page.
    EXPECT_EQ(std::adjacent_find(pages.begin(), pages.end()), pages.end()) << "every page is a command's own";

    const Result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // QUORVANTIS_VERSION is a string literal joined to the program name at compile time.
    EXPECT_EQ(version.out, "quorvantis-sheets " QUORVANTIS_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

TEST_F(SheetsCommandTest, IndexTextAndCheckPrintTheCatalogue) {
    const Result index = run({"index"});
    EXPECT_EQ(index.status, 0) << index.err;
    // Each printed line ends in a newline, so counting newlines counts lines; 780 is also the
    // sheet count that check --all reports below.
    EXPECT_EQ(std::count(index.out.begin(), index.out.end(), '\n'), 782 + 780);
    // Output opens with a row line for the NES "#" group, with entry lines such as nes1942's among
    // the rows.
    EXPECT_TRUE(index.out.starts_with("row\tNES\t#\t0\t")) << index.out.substr(0, 80);
    EXPECT_TRUE(contains(index.out, "\nentry\tnes1942\tNES\t#\t"));

    const Result text = run({"text", "nes1942"});
    EXPECT_EQ(text.status, 0) << text.err;
    // The text starts with the entry's title on its own line, then a codes heading with numbered
    // codes.
    EXPECT_TRUE(text.out.starts_with("1942\n")) << text.out.substr(0, 80);
    EXPECT_TRUE(contains(text.out, "\nGame Genie Codes:\n"));
    EXPECT_TRUE(contains(text.out, "1.) "));

    const Result all = run({"check", "--all"});
    EXPECT_EQ(all.status, 0) << all.out.substr(0, 300);
    // All 780 sheets are checked and all conform, so the issue count is 0 and the status 0.
    EXPECT_EQ(all.out, "780 sheet(s) checked, 780 conform, 0 issue(s)\n");
    const Result two = run({"check", "nes1942", "sns7thSaga"});
    EXPECT_EQ(two.status, 0);
    EXPECT_EQ(two.out, "2 sheet(s) checked, 2 conform, 0 issue(s)\n");
}

TEST_F(SheetsCommandTest, CheckFileReportsIssuesAndRefusesWhatIsNoSheet) {
    writeData(dir_ / "data", "Infinite lives");
    // A sheet written by the command itself is the starting point, so the damaged copy differs
    // from a conforming one only in the code changed below.
    ASSERT_EQ(run({"write", "--data", (dir_ / "data").string(), "--out", (dir_ / "tree").string()}).status, 0);
    // Sheets land under PLATFORM/RTF/GROUP/TITLE.rtf; 1942 starts with a digit and is filed under
    // "#".
    const fs::path sheet = dir_ / "tree" / "NES" / "RTF" / "#" / "1942.rtf";
    ASSERT_TRUE(fs::exists(sheet));
    std::string damaged = slurp(sheet);
    // B is not a NES Game Genie letter (the decode case above says so), so the damaged copy must
    // be reported at paragraph 8 with status 1.
    damaged.replace(damaged.find("AEGIKL"), 6, "BBBBBB");
    std::ofstream(dir_ / "damaged.rtf", std::ios::binary) << damaged;
    fs::create_directory(dir_ / "folder.rtf");
    ASSERT_EQ(::mkfifo((dir_ / "fifo.rtf").c_str(), 0600), 0);
    std::ofstream(dir_ / "huge.rtf").close();
    // 16u << 20 is 16777216, the limit named in the message; one byte more makes the file just
    // over it.
    fs::resize_file(dir_ / "huge.rtf", (16u << 20) + 1);

    struct Case {
        fs::path file;
        int status;
        const char* out;
        const char* err;
    };
    // contains("", …) finds an empty part at position 0, so an empty out or err in a case accepts
    // anything there. Each case thus pins only one of the two streams.
    const Case cases[] = {
        {sheet, 0, ": conforms\n", ""},
        {dir_ / "damaged.rtf", 1, ": paragraph 8: ", ""},
        {dir_ / "folder.rtf", 1, "", "folder.rtf: it is a folder, not a file"},
        {dir_ / "fifo.rtf", 1, "", "fifo.rtf: it is not a regular file"},
        {"/dev/zero", 1, "", "cannot read /dev/zero: it is not a regular file"},
        {dir_ / "huge.rtf", 1, "", "huge.rtf: the file is larger than the limit of 16777216 bytes"},
        {dir_ / "missing.rtf", 1, "", "missing.rtf: No such file or directory"},
    };
    // Every case runs check-file with --platform nes; each non-conforming case must exit 1.
    for (const Case& c : cases) {
        const Result r = run({"check-file", c.file.string(), "--platform", "nes"});
        EXPECT_EQ(r.status, c.status) << c.file << ": " << r.err;
        EXPECT_TRUE(contains(r.out, c.out)) << c.file << ": " << r.out;
        EXPECT_TRUE(contains(r.err, c.err)) << c.file << ": " << r.err;
    }
}

// Control characters reach neither the text nor the terminal: the reader
// lists them, and every name and text the command prints shows them escaped.
TEST_F(SheetsCommandTest, ControlCharactersArePrintedEscaped) {
    // The file name itself holds ESC and BEL, which must come out as \x1b and \x07 where the name
    // is printed.
    const fs::path file = dir_ / "evil\x1b]0;title\x07.rtf";
    std::ofstream(file, std::ios::binary)
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Verdana;}}\\pard\\qc\\ul\\b Title\\'1b[2J\\u27?\x1b[31m\\par }\r\n";
    const Result r = run({"check-file", file.string(), "--platform", "nes"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.out, "control character in text")) << r.out;
    EXPECT_TRUE(contains(r.out, "evil\\x1b]0;title\\x07.rtf: ")) << r.out;
    EXPECT_TRUE(terminalSafe(r.out)) << r.out;

    // The key carries ESC and the single byte 0x9B; both must appear escaped as \x.. in the error,
    // and the exit status is 2 as for any unknown key.
    const Result missing = run({"text", "nes\x1b[31mRed\x9b"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(contains(missing.err, "the key 'nes\\x1b[31mRed\\x9b'")) << missing.err;
    EXPECT_TRUE(terminalSafe(missing.err));

    fs::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "nes.json") << R"([
        {"key": "nes\u001b[2J\u009b", "title": "t", "info": null, "items": [{"codes": ["AEGIKL"], "description": "d"}]},
        {"key": "nes1942", "title": "t\u0007", "info": null, "items": [{"codes": ["AEGIKL"], "description": "d"}]}])";
    std::ofstream(dir_ / "data" / "snes.json") << "[]";
    const Result data = run({"write", "--data", (dir_ / "data").string(), "--out", (dir_ / "tree").string()});
    EXPECT_EQ(data.status, 1);
    EXPECT_TRUE(contains(data.err, "nes\\x1b[2J\\u009b: no catalogue entry has this key")) << data.err;
    EXPECT_TRUE(contains(data.err, "control character U+0007")) << data.err;
    EXPECT_TRUE(terminalSafe(data.err)) << data.err;
    // With errors in the data, write creates no tree at all.
    EXPECT_FALSE(fs::exists(dir_ / "tree"));
}

TEST_F(SheetsCommandTest, OutputThatCannotBeWrittenFails) {
    writeData(dir_ / "data", "d");
    // Each command is run with standard output going to /dev/full. There every write fails with
    // "No space left on device", and each command must exit 1.
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},
        {"index"},
        {"text", "nes1942"},
        {"check", "nes1942"},
        {"check-file", "/work/no-such-file-anywhere", "--platform", "nes"},
        {"write", "--data", (dir_ / "data").string(), "--out", (dir_ / "tree").string()},
        {"find", "infinite", "lives"},
        {"export", "--format", "retroarch", "nes1942"},
        {"decode", "SXIOPO"},
        {"write", "--help"},
    };
    for (const auto& args : commands) {
        // Only stdoutPath is set; the other limits keep their defaults.
        const Result r = run(args, Limits{.stdoutPath = "/dev/full"});
        EXPECT_EQ(r.status, 1) << args[0] << ": " << r.err;
        if (args[0] == "check-file") continue;  // that one fails before it prints
        // Told once, by the command that could not write.
        const std::string who = args[0] == "--help" ? "" : args[0] + ": ";
        // The whole of stderr is this one line, so the failure is reported once and by nothing
        // else.
        EXPECT_EQ(r.err, "quorvantis-sheets: " + who + "cannot write standard output: No space left on device\n");
    }
}

// A write that fails while it makes the folders of the tree takes away the
// folders it made: here SNES is a file, so no folder can be made in it.
TEST_F(SheetsCommandTest, AWriteThatCannotMakeItsFoldersLeavesNoneBehind) {
    writeData(dir_ / "data", "d");
    const fs::path root = dir_ / "tree";
    fs::create_directories(root);
    // A regular file named SNES stands where the SNES folder must go, so creating SNES/RTF fails.
    std::ofstream(root / "SNES") << "in the way";
    const Result r = run({"write", "--data", (dir_ / "data").string(), "--out", root.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("quorvantis-sheets: write: nothing written: cannot create " + (root / "SNES" / "RTF").string()))
        << r.err;
    // tree() skips folders, so this checks only that the file in the way is untouched.
    EXPECT_EQ(tree(root), (std::map<std::string, std::string>{{"SNES", "in the way"}}));
    std::vector<std::string> left;
    // The recursive listing includes folders, so it also shows that no folder the write made (such
    // as NES) was left behind.
    for (const auto& item : fs::recursive_directory_iterator(root)) left.push_back(item.path().string());
    EXPECT_EQ(left, std::vector<std::string>{(root / "SNES").string()});
}

TEST_F(SheetsCommandTest, WriteWritesEverySheetAndAcceptsAByteOrderMark) {
    // The UTF-8 byte order mark is written in front of both JSON files, and the write must still
    // produce all 780 sheets.
    writeData(dir_ / "data", "Infinite lives", {}, "\xEF\xBB\xBF");
    const Result r = run({"write", "--data", (dir_ / "data").string(), "--out", (dir_ / "tree").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "wrote 780 sheets under " + (dir_ / "tree").string() + "\n");
    const auto files = tree(dir_ / "tree");
    EXPECT_EQ(files.size(), 780u);
    // 7th Saga also starts with a digit and is filed under "#" beneath the SNES tree.
    const std::string& sheet = files.at("SNES/RTF/#/7th Saga.rtf");
    EXPECT_TRUE(sheet.starts_with("{\\rtf1\\ansi\\ansicpg1252")) << sheet;
    // Lines end in CRLF; each item is numbered "1.) " and followed by its code, then "\par" and
    // the description.
    EXPECT_TRUE(contains(sheet, "1.) 1234-ABCD\r\n\\par Infinite lives\r\n"));
    EXPECT_TRUE(sheet.ends_with("\\par }\r\n"));
}

TEST_F(SheetsCommandTest, DataWithErrorsWritesNothing) {
    writeData(dir_ / "old", "old");
    // The first write must succeed, since every case compares against this tree.
    ASSERT_EQ(run({"write", "--data", (dir_ / "old").string(), "--out", (dir_ / "tree").string()}).status, 0);
    const auto before = tree(dir_ / "tree");

    struct Case {
        const char* what;
        std::string nesJson;
        const char* err;
    };
    // The valid text is the nes.json written for the old tree; each broken variant below changes
    // only its last occurrence of something.
    std::string valid = slurp(dir_ / "old" / "nes.json");
    std::string badCode = valid, missing = valid, repeated = valid;
    // rfind picks the last entry's code; B is not a NES Game Genie letter.
    badCode.replace(badCode.rfind("AEGIKL"), 6, "BBBBBB");
    // 13 is the length of "description" with its two quotes, so the whole member name is replaced
    // by one missing its last letter.
    missing.replace(missing.rfind("\"description\""), 13, "\"descriptio\"");
    // A zero-length replace inserts a second description member in front of the last one.
    repeated.replace(repeated.rfind("\"description\""), 0, "\"description\": \"x\", ");
    const Case cases[] = {
        {"a code in the wrong notation", badCode, ": paragraph 8: "},
        {"a misspelt member", missing, "item 1: unexpected member \"descriptio\""},
        {"a repeated member", repeated, "item 1: member \"description\" repeated"},
        {"malformed JSON", valid.substr(0, valid.size() / 2), "nes.json: parse error at line "},
        {"an oversized file", std::string((16u << 20) + 1, ' '), "larger than the limit of 16777216 bytes"},
    };
    fs::create_directories(dir_ / "new");
    // snes.json stays valid in every case, so each failure comes from nes.json alone.
    fs::copy_file(dir_ / "old" / "snes.json", dir_ / "new" / "snes.json");
    for (const Case& c : cases) {
        // trunc makes each case start from an empty nes.json before writing its text.
        std::ofstream(dir_ / "new" / "nes.json", std::ios::binary | std::ios::trunc) << c.nesJson;
        const Result r = run({"write", "--data", (dir_ / "new").string(), "--out", (dir_ / "tree").string()});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_TRUE(contains(r.err, c.err)) << c.what << ": " << r.err.substr(0, 300);
        EXPECT_EQ(r.out, "") << c.what;
        // After each failed write, every file of the old tree must be there with its old bytes.
        EXPECT_TRUE(tree(dir_ / "tree") == before) << c.what;
    }
}

// A full disk (here: the largest sheet exceeds the process's file size limit)
// and a process killed mid-write both leave the old tree as it was.
TEST_F(SheetsCommandTest, AFailedOrInterruptedWriteLeavesTheOldTree) {
    writeData(dir_ / "old", "old");
    // The entry with key snsnosferatu gets 400 items, making its sheet far larger than the others.
    writeData(dir_ / "new", "new", "snsnosferatu");  // the last key: written last
    ASSERT_EQ(run({"write", "--data", (dir_ / "old").string(), "--out", (dir_ / "tree").string()}).status, 0);
    const auto before = tree(dir_ / "tree");
    // The old Nosferatu sheet is under the 4096-byte limit, while the new one with 400 items
    // exceeds it. Only that sheet's write can fail, and only after the other sheets are written.
    ASSERT_LT(before.at("SNES/RTF/N/Nosferatu.rtf").size(), 4096u);

    const std::vector<std::string> args{"write", "--data", (dir_ / "new").string(), "--out", (dir_ / "tree").string()};
    // With a file size limit of 4096 and SIGXFSZ ignored, the write that goes over the limit fails
    // with "File too large" instead of ending the process.
    const Result full = run(args, Limits{.stdoutPath = {}, .fileSize = 4096});
    EXPECT_EQ(full.status, 1);
    EXPECT_TRUE(contains(full.err, "cannot write ")) << full.err;
    EXPECT_TRUE(contains(full.err, "Nosferatu.rtf: File too large")) << full.err;
    EXPECT_TRUE(tree(dir_ / "tree") == before);  // no temporary file left either

    // With the signal no longer ignored, SIGXFSZ's default action ends the process mid-write, and
    // the result reports the signal.
    const Result killed = run(args, Limits{.stdoutPath = {}, .fileSize = 4096, .ignoreFileSizeSignal = false});
    EXPECT_EQ(killed.signal, SIGXFSZ);
    auto after = tree(dir_ / "tree");
    std::erase_if(after, [](const auto& file) { return file.first.ends_with(".tmp"); });  // left by the dead process
    EXPECT_TRUE(after == before);

    // Without limits the same data is written in full, replacing the old contents ("\par new" in
    // 1942's sheet).
    const Result done = run(args);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_TRUE(contains(slurp(dir_ / "tree" / "NES" / "RTF" / "#" / "1942.rtf"), "\\par new\r\n"));
}

// A symbolic link sits where a sheet goes and points to a file outside the tree. The write must
// put a new file in its place and leave the linked file unchanged.
TEST_F(SheetsCommandTest, APlantedSymbolicLinkIsReplacedNotFollowed) {
    writeData(dir_ / "data", "fresh");
    const fs::path target = dir_ / "tree" / "NES" / "RTF" / "#" / "1942.rtf";
    fs::create_directories(target.parent_path());
    std::ofstream(dir_ / "precious.txt") << "keep me";
    // create_symlink(to, link): the link at the sheet's path points to precious.txt.
    fs::create_symlink(dir_ / "precious.txt", target);
    const Result r = run({"write", "--data", (dir_ / "data").string(), "--out", (dir_ / "tree").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir_ / "precious.txt"), "keep me");
    // The sheet's path now holds a regular file with the fresh data, not the link.
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_TRUE(contains(slurp(target), "\\par fresh\r\n"));
}

}  // namespace
