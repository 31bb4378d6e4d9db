// The play command and export --enable, run as the built program in an
// environment of their own (HOME, PATH, TMPDIR): with stand-ins for RetroArch
// that record what they were given or fail at once, and end to end with the
// real RetroArch on synthetic probe ROMs, reading the patched bytes back
// through RetroArch's network commands.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "genie/genie.h"
#include "sheets/cheat_export.h"
#include "sheets/sheet_model.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvantis;
using namespace std::chrono_literals;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, because
// the failed stream yields an empty iterator range.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the parent folders first, so tests can write straight into fresh trees such as root_/bin
// or the user's config folder. Setting owner_all replaces the other permission bits with rwx for
// the owner only, which is what execve needs to start the scripts written here.
void put(const fs::path& file, std::string_view text, bool executable = false) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    if (executable) fs::permissions(file, fs::perms::owner_all);
}

// The status stays -1 when the child did not exit normally, for example when a signal killed it.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs program with args and exactly the environment given; output through files.
Outcome run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const fs::path& dir) {
    // The arguments are copied because execve wants non-const char pointers. The pointers taken
    // from data() stay valid only while `all` and `vars` are not resized, so both vectors are
    // filled completely before any pointer is taken.
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Only the given KEY=VALUE pairs reach the child. Nothing is inherited from the test process,
    // so the program sees just HOME, PATH, TMPDIR and LANG.
    std::vector<std::string> vars;
    for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    // Output goes to files rather than pipes, so the parent never has to drain a pipe while it
    // blocks in waitpid. The files are read only after the child has ended.
    const fs::path out = dir / "stdout", err = dir / "stderr";
    const pid_t pid = ::fork();
    // In the child, a failure to open either file, to redirect it onto fd 1 or 2, or to exec the
    // program exits with 127. A status of 127 therefore also means the program never started.
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only a normal exit yields a status; a child ended by a signal reports -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

// Every file under a folder with its bytes, to see that nothing changed.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Keys are paths relative to the folder, and std::map keeps them sorted, so two snapshots
    // compare equal regardless of directory iteration order. Folders are recorded as "<dir>", so a
    // new empty folder also shows up as a change.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? slurp(entry.path()) : "<dir>";
    return files;
}

// Each test gets its own mkdtemp root, which holds a fake HOME, a bin folder searched first on
// PATH, the TMPDIR that the program must leave empty, and a run folder for captured output.
class PlayCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvantis-play-command-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so pattern holds the real folder name afterwards.
        // If the folder cannot be made, the test stops here.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "tmp");
        fs::create_directories(root_ / "run");
        // root_/bin comes first on PATH, so a fake retroarch script there wins over any installed
        // one. /usr/bin:/bin is kept so those scripts still find sh, touch, cp and sleep. TMPDIR
        // points at root_/tmp so that tmpIsEmpty can prove the program removed its private folder.
        env_ = {{"HOME", (root_ / "home").string()},
                {"PATH", (root_ / "bin").string() + ":/usr/bin:/bin"},
                {"TMPDIR", (root_ / "tmp").string()},
                {"LANG", "C"}};
    }
    void TearDown() override {
        // The error_code overload keeps cleanup from throwing when removal fails.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    Outcome sheets(std::vector<std::string> args) {
        // The built program's path becomes argv[0], which run() passes to execve. Its stdout and
        // stderr land in root_/run.
        args.insert(args.begin(), QUORVANTIS_SHEETS_COMMAND);
        return run(args, env_, root_ / "run");
    }
    // The user's RetroArch config under the fake HOME. Tests write it to steer core lookup and
    // compare it afterwards to show the program never changed it.
    fs::path userConfig() const { return root_ / "home" / ".config" / "retroarch" / "retroarch.cfg"; }
    bool tmpIsEmpty() const { return fs::is_empty(root_ / "tmp"); }

    // A fake core folder with a core the program names by its file.
    void fakeCores() {
        // The core only needs to exist as a file. The info file supplies the display name
        // "Nestopia (test)", which appears in the running message, and the config points
        // RetroArch's core and info folders at these two files.
        put(root_ / "cores" / "nestopia_libretro.so", "not a real core");
        put(root_ / "info" / "nestopia_libretro.info", "display_name = \"Nestopia (test)\"\n");
        put(userConfig(), "libretro_directory = \"" + (root_ / "cores").string() + "\"\nlibretro_info_path = \"" +
                              (root_ / "info").string() + "\"\nvideo_driver = \"gl\"\n");
    }

    fs::path root_;
    std::map<std::string, std::string> env_;
};

// A dry run prints a command line, a cheat file path and then the cheat file's text. It starts
// nothing and must leave TMPDIR empty.
TEST_F(PlayCommand, DryRunPrintsTheCommandLineAndTheCheatFile) {
    fakeCores();
    put(root_ / "bin" / "retroarch", "#!/bin/sh\nexit 0\n", true);
    put(root_ / "roms" / "Ninja Gaiden (U).nes", "NES\x1a");
    // Entries 1 and 10.3 plus one own code give the 3 enabled cheats counted below, out of 14 in
    // the file.
    const auto r = sheets({"play", "nesNinjaGaiden", (root_ / "roms" / "Ninja Gaiden (U).nes").string(), "--codes",
                           "1,10.3", "--code", "sxiopo", "--dry-run"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::string command, cheatFile;
    std::getline(lines, command);
    std::getline(lines, cheatFile);
    // The private folder is named under TMPDIR with this prefix and a suffix that varies, so only
    // the start and end of each line are checked.
    const std::string folder = (root_ / "tmp").string() + "/quorvantis-play-";
    EXPECT_TRUE(command.starts_with("command: " + (root_ / "bin" / "retroarch").string() + " --config " + folder))
        << command;
    // The ROM path holds spaces and is printed in single quotes; the core path has none and is
    // printed bare.
    EXPECT_TRUE(command.ends_with("/retroarch.cfg -L " + (root_ / "cores" / "nestopia_libretro.so").string() + " '" +
                                  (root_ / "roms" / "Ninja Gaiden (U).nes").string() + "'"))
        << command;
    EXPECT_TRUE(cheatFile.starts_with("cheat file: " + folder)) << cheatFile;
    EXPECT_TRUE(cheatFile.ends_with("/Nestopia/Ninja Gaiden (U).cht")) << cheatFile;
    // The +2 skips the two newlines that getline consumed after the first two lines.
    const std::string text = r.out.substr(command.size() + cheatFile.size() + 2);
    EXPECT_TRUE(text.starts_with("cheats = 14\n")) << text;
    // Entry 10.3 appears as cheat11, and the own code is appended last as cheat13, described as
    // "Own code: ..." and upper-cased.
    for (const char* on : {"cheat0_desc = \"Infinite Lives\"\ncheat0_code = \"SZETPGVG\"\ncheat0_enable = true\n",
                           "\"Have A Frontal Assault (one of 3: AOTSSI)\"\ncheat11_code = \"AOTSSI\"\n"
                           "cheat11_enable = true\n",
                           "cheat13_desc = \"Own code: SXIOPO\"\ncheat13_code = \"SXIOPO\"\ncheat13_enable = true\n"})
        EXPECT_NE(text.find(on), std::string::npos) << on;
    std::size_t enabled = 0;
    // Each match moves the search start one past it, so every occurrence of the enable marker is
    // counted once.
    for (std::size_t at = 0; (at = text.find("_enable = true", at)) != std::string::npos; ++at) ++enabled;
    EXPECT_EQ(enabled, 3u);
    EXPECT_TRUE(tmpIsEmpty());
}

// Usage mistakes exit with 2 and print nothing on stdout. Only the first line of stderr is
// compared, so any text after it is free.
TEST_F(PlayCommand, WrongChoicesAndMissingPiecesAreNamed) {
    put(root_ / "roms" / "game.nes", "NES\x1a");
    const std::string rom = (root_ / "roms" / "game.nes").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the first line
    };
    const Case usage[] = {
        {{"play", "nesNinjaGaiden"}, 2, "quorvantis-sheets: play: a ROM expected after the KEY"},
        {{"play", "nesNoSuchGame", rom}, 2, "quorvantis-sheets: play: no catalogue entry has the key nesNoSuchGame"},
        {{"play", "nesNinjaGaiden", rom, "--codes", "10"},
         2,
         "quorvantis-sheets: play: nesNinjaGaiden: entry 10 has codes that exclude each other: choose one of 10.1, "
         "10.2, 10.3"},
        {{"play", "nesNinjaGaiden", rom, "--codes", "99"}, 2,
         "quorvantis-sheets: play: nesNinjaGaiden: no cheat 99 on this sheet"},
        {{"play", "nesNinjaGaiden", rom, "--codes", "1,,2"}, 2,
         "quorvantis-sheets: play: --codes takes entries separated by commas, like 3,12b,10.2; got '1,,2'"},
        {{"play", "nesNinjaGaiden", rom, "--code", "SXIOP", "--code", "DD32-6DAD"},
         2,
         "quorvantis-sheets: play: not a NES Game Genie code: SXIOP: 6 or 8 letters expected, got 5; DD32-6DAD: 'D' "
         "at position 1 is not a NES Game Genie letter"},
        {{"play", "nesNinjaGaiden", rom, "--codes", "10.1", "--code", "ESTSSI"},
         2,
         "quorvantis-sheets: play: 10.1 (EOTSSI) and own1 (ESTSSI) patch $DDED with different values: choose one"},
        {{"play", "nesNinjaGaiden", rom, "--speed"}, 2, "quorvantis-sheets: play: unknown option --speed"},
    };
    // args.back() labels a failing case in the test output.
    for (const Case& c : usage) {
        const auto r = sheets(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
        EXPECT_EQ(r.out, "");
    }

    // RetroArch missing, a core missing, no ROM: nothing is started, nothing left.
    env_["PATH"] = (root_ / "bin").string();
    // PATH now holds only root_/bin, which has no retroarch yet, so the missing program is
    // reported with status 1.
    auto r = sheets({"play", "nesNinjaGaiden", rom});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "quorvantis-sheets: play: RetroArch is not installed (no retroarch program on the PATH): install the "
              "Debian package retroarch\n");
    // This script would leave a "started" file in HOME. The final check uses it to show that none
    // of the following failures launched RetroArch.
    put(root_ / "bin" / "retroarch", "#!/bin/sh\ntouch \"$HOME/started\"\n", true);
    // The "~" in the config is expanded against the fake HOME, as the expected message shows with
    // root_/home/no-cores.
    put(userConfig(), "libretro_directory = \"~/no-cores\"\n");
    // A SNES entry with no SNES core installed is refused on the core, with the package to
    // install, even though the ROM given is a NES file.
    r = sheets({"play", "snsDonkeyKongCountry", rom});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorvantis-sheets: play: No RetroArch core for the SNES is installed in " +
                         (root_ / "home" / "no-cores").string() +
                         ": install the Debian package libretro-bsnes-mercury-balanced\n");
    // An explicit --core is checked for existence before anything starts.
    r = sheets({"play", "nesNinjaGaiden", rom, "--core", (root_ / "cores" / "gone_libretro.so").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorvantis-sheets: play: no core at " + (root_ / "cores" / "gone_libretro.so").string() +
                         ": the file does not exist\n");
    // With working cores, a missing ROM file is the remaining cause of failure.
    fakeCores();
    r = sheets({"play", "nesNinjaGaiden", (root_ / "roms" / "gone.nes").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorvantis-sheets: play: no ROM at " + (root_ / "roms" / "gone.nes").string() +
                         ": the file does not exist\n");
    EXPECT_FALSE(fs::exists(root_ / "home" / "started"));
    // None of the failures leaves a private folder behind.
    EXPECT_TRUE(tmpIsEmpty());
}

// A RetroArch that exits at once: its status and what it printed; the
// folder is gone.
TEST_F(PlayCommand, ARetroArchThatFailsAtOnceIsReported) {
    // The script prints one line on stdout and one on stderr and exits 1. The program must report
    // the status and both lines, in the order expected below.
    fakeCores();
    put(root_ / "bin" / "retroarch",
        "#!/bin/sh\necho '[INFO] RetroArch 1.14.0'\necho '[ERROR] Failed to open libretro core' >&2\nexit 1\n", true);
    put(root_ / "roms" / "game.nes", "NES\x1a");
    const auto r = sheets({"play", "nesNinjaGaiden", (root_ / "roms" / "game.nes").string(), "--codes", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "quorvantis-sheets: play: RetroArch exited with status 1\nRetroArch printed:\n[INFO] RetroArch "
              "1.14.0\n[ERROR] Failed to open libretro core\n");
    // On failure nothing goes to stdout, and the private folder is removed afterwards.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(tmpIsEmpty());
}

// A recording stand-in that keeps running: it gets the private copy and the
// cheat file, one argument each (no shell), and the user's file stays as it was.
TEST_F(PlayCommand, RetroArchGetsThePrivateCopyAndTheCheatFile) {
    fakeCores();
    // The user's config gains a cheat path and config_save_on_exit = true. The copy given to
    // RetroArch must override both, while the user's file keeps them.
    const std::string user = slurp(userConfig()) + "cheat_database_path = \"~/cheats\"\nconfig_save_on_exit = \"true\"\n";
    put(userConfig(), user);
    // Each argument goes on its own line in HOME/record/args. $2 is the config path, because $1 is
    // --config. The .cht file is copied from the Nestopia folder beside that config. The sleep
    // keeps the script running after the program has returned.
    put(root_ / "bin" / "retroarch",
        "#!/bin/sh\nrec=\"$HOME/record\"\nmkdir -p \"$rec\"\n"
        "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$rec/args\"; done\n"
        "cp \"$2\" \"$rec/config\"\n"
        "cp \"$(dirname \"$2\")/Nestopia/\"*.cht \"$rec/\"\n"
        "sleep 4\n",
        true);
    // The name holds a quote, double quotes and $HOME. It arrives unchanged only if the arguments
    // are passed without a shell, since a shell would expand $HOME or split on the quotes.
    const fs::path rom = root_ / "roms" / "it's \"$HOME\" (U).nes";
    put(rom, "NES\x1a");
    const auto r = sheets({"play", "nesNinjaGaiden", rom.string(), "--codes", "2", "--code", "SXIOPO"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Entry 2 and the own code make 2 of the 14 cheats enabled.
    EXPECT_EQ(r.out, "RetroArch is running it's \"$HOME\" (U).nes with Nestopia (test), 2 of 14 cheats on\n");
    const fs::path rec = root_ / "home" / "record";
    std::vector<std::string> args;
    std::istringstream lines(slurp(rec / "args"));
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[0], "--config");
    // The config lies directly inside a private folder, and that folder lies directly under
    // TMPDIR.
    const fs::path folder = fs::path(args[1]).parent_path();
    EXPECT_EQ(folder.parent_path(), root_ / "tmp");
    EXPECT_EQ(args[2], "-L");
    EXPECT_EQ(args[3], (root_ / "cores" / "nestopia_libretro.so").string());
    EXPECT_EQ(args[4], rom.string());
    // The copy points cheat_database_path at the private folder, adds apply_cheats_after_load and
    // forces config_save_on_exit to false, while keeping the user's core, info and video settings.
    EXPECT_EQ(slurp(rec / "config"), "cheat_database_path = \"" + folder.string() +
                                         "\"\napply_cheats_after_load = \"true\"\nconfig_save_on_exit = \"false\"\n"
                                         "libretro_directory = \"" +
                                         (root_ / "cores").string() + "\"\nlibretro_info_path = \"" +
                                         (root_ / "info").string() + "\"\nvideo_driver = \"gl\"\n");
    // The cheat file takes the ROM's name with .cht in place of .nes.
    const std::string cheats = slurp(rec / "it's \"$HOME\" (U).cht");
    EXPECT_NE(cheats.find("cheat1_desc = \"Start With 9 Lives\"\ncheat1_code = \"AAUVLIZE\"\ncheat1_enable = true\n"),
              std::string::npos);
    // The user's own config is byte for byte unchanged.
    EXPECT_EQ(slurp(userConfig()), user);
    // The folder goes when the stand-in ends.
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!tmpIsEmpty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(100ms);
    // The folder is removed only once the script ends, about 4 s after it started. Polling for up
    // to 15 s allows for that.
    EXPECT_TRUE(tmpIsEmpty());
}

// export --enable uses the same entry syntax as play --codes. Here 2 and 10.1 give exactly two
// enabled cheats, with 10.1 appearing as cheat9.
TEST_F(PlayCommand, ExportEnablesTheChosenEntries) {
    auto r = sheets({"export", "--format", "retroarch", "nesNinjaGaiden", "--enable", "2,10.1"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t enabled = 0;
    for (std::size_t at = 0; (at = r.out.find("_enable = true", at)) != std::string::npos; ++at) ++enabled;
    EXPECT_EQ(enabled, 2u);
    EXPECT_NE(r.out.find("cheat9_desc = \"Have A Frontal Assault (one of 3: EOTSSI)\"\ncheat9_code = \"EOTSSI\"\n"
                         "cheat9_enable = true\n"),
              std::string::npos);
    // Naming entry 10 without picking one of its exclusive codes is refused by export with status
    // 1, where play uses status 2.
    r = sheets({"export", "--format", "fceux", "nesNinjaGaiden", "--enable", "10"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "quorvantis-sheets export: nesNinjaGaiden: entry 10 has codes that exclude each other: choose one of "
              "10.1, 10.2, 10.3\n");
    // For snes9x, choosing 31.2 enables a cheat whose code joins several parts with '+'.
    r = sheets({"export", "--format", "snes9x", "snsDonkeyKongCountry", "--enable", "31.2,35"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("name: 10 Bananas Needed For An Extra Life (one of 2: DCC1-3D6D)\n  code: "
                         "DCC1-34AD+DBC9-340D+DCC1-3D6D\n  enable\n"),
              std::string::npos)
        << r.out;
    // --enable with no list after it is a usage error.
    r = sheets({"export", "--format", "mesen", "nesNinjaGaiden", "--enable"});
    EXPECT_EQ(r.status, 2);
}

}  // namespace
