// The decode, encode and export commands of quorvantis-sheets, run as the
// built program: their output, messages and exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_process.h"

namespace {

namespace fs = std::filesystem;

using Outcome = quorvantis::command_test::ProcessResult;
using quorvantis::command_test::slurp;

// Gives each test its own temporary folder, named from the process id and the test name, so tests
// and concurrent runs never share files. The folder is passed to runProcess for every command.
class CodeCommands : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quorvantis-code-commands-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // Gives the owner full rights on "locked" again before remove_all, which cannot go into a
        // folder left read-only. The error_code overloads keep cleanup from throwing, including in
        // tests that never made that folder.
        fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    Outcome run(const std::vector<std::string>& args) {
        return quorvantis::command_test::runProcess(QUORVANTIS_SHEETS_COMMAND, args, dir_);
    }

    fs::path dir_;
};

// Joins the arguments with single spaces, so {"decode", "SXIOPO"} gives "decode SXIOPO" and a
// failing case in SCOPED_TRACE names its command line.
std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

TEST_F(CodeCommands, OutputMessagesAndExitStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // exactly
        std::string errHas;  // a part of the message, or empty for none at all
    };
    // Decode lines hold the code as typed, the platform, the address, the value, the compare ("-"
    // when there is none) and the canonical upper-case form. A bad code is reported on stderr
    // while the rest still print, and the exit status is 1. Usage errors exit with 2 and print
    // nothing on stdout. Encode accepts "$" and "0x" prefixes and lower case.
    const Case cases[] = {
        {{"decode", "SXIOPO", "SLXPLOVS", "DD32-6DAD", "c264-64d7"},
         0,
         "SXIOPO\tNES\t91D9\tAD\t-\tSXIOPO\n"
         "SLXPLOVS\tNES\t9123\tBD\tDE\tSLXPLOVS\n"
         "DD32-6DAD\tSNES\t00E2D3\t00\t-\tDD32-6DAD\n"
         "c264-64d7\tSNES\t008E28\tAD\t-\tC264-64D7\n",
         ""},
        {{"decode", "YEUZUGAA", "SXBOPO", "C222-D4D", "C222-D4DD"},
         1,
         "YEUZUGAA\tNES\tACB3\t07\t00\tYEUZUGAA\n"
         "C222-D4DD\tSNES\t00D0D8\tAD\t-\tC222-D4DD\n",
         "SXBOPO: 'B' at position 3 is not a NES Game Genie letter\n"
         "quorvantis-sheets: decode: C222-D4D: 8 hexadecimal digits expected (XXXX-XXXX), got 7"},
        {{"decode", "SXSOPO"}, 0, "SXSOPO\tNES\t91D9\tAD\t-\tSXIOPO\n", "not canonical"},
        {{"decode"}, 2, "", "a code or --all expected"},
        {{"decode", "--every"}, 2, "", "unknown option --every"},
        {{"decode", "--all", "SXIOPO"}, 2, "", "--all takes no codes"},
        {{"export", "--help"}, 0, "", ""},  // the usage, on standard output
        {{"encode", "--nes", "91D9", "AD"}, 0, "SXIOPO\n", ""},
        {{"encode", "--nes", "$9123", "0xbd", "de"}, 0, "SLXPLOVS\n", ""},
        {{"encode", "--snes", "00E2D3", "00"}, 0, "DD32-6DAD\n", ""},
        {{"encode", "--snes", "8E28", "AD"}, 0, "C264-64D7\n", ""},
        {{"encode", "--nes", "1123", "BD"}, 2, "", "address 1123 is not a hexadecimal address from 8000 to FFFF"},
        {{"encode", "--snes", "1000000", "BD"}, 2, "", "address 1000000 is not a hexadecimal address"},
        {{"encode", "--nes", "91D9", "1AD"}, 2, "", "value 1AD is not a hexadecimal byte"},
        {{"encode", "--nes", "91D9", "AD", "G0"}, 2, "", "compare G0 is not a hexadecimal byte"},
        {{"encode", "--snes", "00E2D3", "00", "01"}, 2, "", "--snes takes ADDRESS VALUE"},
        {{"encode", "--nes", "91D9"}, 2, "", "--nes takes ADDRESS VALUE [COMPARE]"},
        {{"encode", "--gb", "1", "2"}, 2, "", "unknown option --gb"},
        {{"encode"}, 2, "", "--nes or --snes expected"},
        {{"export", "nes1942"}, 2, "", "--format retroarch|fceux|snes9x|mesen|fxpak|everdrive-n8|everdrive-snes|mister expected"},
        {{"export", "--format", "mister", "nes1942"}, 2, "", "MiSTer cheat files are binary: --out FILE needed"},
        {{"export", "--format", "fxpak", "nes1942"}, 2, "", "FXPAK Pro cheat files hold SNES codes only"},
        // What a device cannot hold is told after the file, on stderr.
        {{"export", "--format", "everdrive-n8", "nes1942", "--enable", "2"},
         0,
         "PASIOALE 0\nIESUTYZA 1\n",
         "quorvantis-sheets: export: the EverDrive N8 PRO holds 8 codes; left out: "},
        {{"export", "--format", "zsnes", "nes1942"}, 2, "", "unknown format zsnes"},
        {{"export", "--format", "mesen"}, 2, "", "a sheet key expected"},
        {{"export", "--format", "mesen", "nes1942", "nesContra"}, 2, "", "one sheet key expected"},
        {{"export", "--format", "mesen", "nes1942", "--out"}, 2, "", "--out needs a value"},
        {{"export", "--format", "retroarch", "nesNoSuchGame"}, 2, "", "no entry has the key 'nesNoSuchGame'"},
        {{"export", "--format", "fceux", "sns7thSaga"}, 2, "", "FCEUX cheat files hold NES codes only"},
        {{"export", "--format", "snes9x", "nes1942"}, 2, "", "Snes9x cheat files hold SNES codes only"},
        {{"export", "--format", "retroarch", "nes1942"},
         0,
         "cheats = 11\n\ncheat0_desc = \"Both Players Start With 9 Rolls\"\ncheat0_code = \"PASIOALE\"\n"
         "cheat0_enable = false\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // For --help, only the first line is checked, and it must name the subcommand. A
        // successful export is compared by prefix because the whole file is long. Every other case
        // must match stdout exactly.
        if (c.args.back() == "--help")
            EXPECT_TRUE(r.out.starts_with("usage: quorvantis-sheets " + c.args[0] + " ")) << r.out;
        else if (c.args[0] == "export" && c.status == 0)
            EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
        else
            EXPECT_EQ(r.out, c.out);
        // An empty errHas requires stderr to be wholly empty, so a case that warns on success,
        // such as the non-canonical code, must give part of its warning.
        if (c.errHas.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    }
}

// Every code of the catalogue decodes and is canonical, and the summary says so.
TEST_F(CodeCommands, DecodeAllReportsEveryCodeOfTheCatalogue) {
    const Outcome r = run({"decode", "--all"});
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
    std::istringstream lines(r.out);
    std::size_t count = 0;
    // Each line of --all has 8 tab-separated fields and starts with a sheet key beginning "nes" or
    // "sns", unlike the 6-field lines for codes given one by one.
    for (std::string line; std::getline(lines, line); ++count) {
        const auto tabs = std::count(line.begin(), line.end(), '\t');
        ASSERT_EQ(tabs, 7) << line;
        ASSERT_TRUE(line.starts_with("nes") || line.starts_with("sns")) << line;
    }
    EXPECT_GT(count, 19000u);
    // The summary on stderr must count exactly as many codes as stdout has lines, with none
    // non-canonical or invalid. The trailing ", " leaves the rest of the summary free.
    const std::string summary = std::to_string(count) + " codes, 0 non-canonical, 0 invalid, ";
    EXPECT_NE(r.err.find(summary), std::string::npos) << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find("entries with clashing codes"), std::string::npos);
    // Alternative characters listed as one entry: only one of them can take effect.
    EXPECT_NE(r.err.find("nesNinjaGaiden entry 10: ESTSSI patches the same byte as EOTSSI: enter only one ($DDED = "
                         "$D0 against $90)\n"),
              std::string::npos)
        << r.err.substr(0, 2000);
}

TEST_F(CodeCommands, ExportWritesTheFileWholeOrReportsWhyNot) {
    const fs::path file = dir_ / "Super Mario Bros. 2.json";
    const Outcome toStdout = run({"export", "--format", "mesen", "nesSuperMarioBros2"});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_NE(toStdout.out.find("(alternative)"), std::string::npos);

    {
        // Writes a file already at the target path, so the export must replace it whole:
        // afterwards the file equals the stdout export, with nothing of the older text left.
        std::ofstream old(file);
        old << "an older file";
    }
    const Outcome toFile = run({"export", "--format", "mesen", "nesSuperMarioBros2", "--out", file.string()});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(slurp(file), toStdout.out);

    fs::create_directories(dir_ / "locked");
    // Read and execute rights only, so no file can be created inside the folder.
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path blocked = dir_ / "locked" / "cheats.cht";
    const Outcome failed = run({"export", "--format", "retroarch", "nes1942", "--out", blocked.string()});
    // These checks are skipped when running as root, whose writes ignore permission bits, so the
    // export would succeed there.
    if (::geteuid() != 0) {
        EXPECT_EQ(failed.status, 1);
        EXPECT_NE(failed.err.find(blocked.string()), std::string::npos) << failed.err;
        EXPECT_FALSE(fs::exists(blocked));
    }
    // The folder "no" does not exist and the export does not create it, so this export fails with
    // status 1.
    const Outcome missing =
        run({"export", "--format", "retroarch", "nes1942", "--out", (dir_ / "no" / "x.cht").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("quorvantis-sheets: export: "), std::string::npos);
    // The folder count proves that neither failed export left a partial file and that "no" was not
    // created.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir_), fs::directory_iterator()).size(), 4u)
        << "only stdout, stderr, the exported file and the locked folder remain";
}

}  // namespace
