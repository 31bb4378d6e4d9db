// The play command and export --enable, run as the built program in an
// environment of their own (HOME, PATH, TMPDIR): with stand-ins for RetroArch
// that record what they were given or fail at once, and end to end with the
// real RetroArch on synthetic probe ROMs, reading the patched bytes back
// through RetroArch's network commands (the codes as cheats, and written into
// the ROM by the patch command and played with no cheats).
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "genie/genie.h"
#include "sheets/cheat_list.h"
#include "sheets/sheet_model.h"
#include "archive_images.h"
#include "rom_images.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvantis;
using namespace std::chrono_literals;

using test::put;
using test::slurp;

// A small NES ROM (mapper 0) that no release has: known by its file name
// alone, or not at all.
const std::string kNesRom = rom_test::text(rom_test::inesImage(2, 1));

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs program with args and exactly the environment given; output through files.
Outcome run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const fs::path& dir) {
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> vars;
    for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    const fs::path out = dir / "stdout", err = dir / "stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

// Every file under a folder with its bytes, to see that nothing changed.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? slurp(entry.path()) : "<dir>";
    return files;
}

class PlayCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvantis-play-command-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "tmp");
        fs::create_directories(root_ / "run");
        env_ = {{"HOME", (root_ / "home").string()},
                {"PATH", (root_ / "bin").string() + ":/usr/bin:/bin"},
                {"TMPDIR", (root_ / "tmp").string()},
                {"LANG", "C"}};
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    Outcome sheets(std::vector<std::string> args) {
        args.insert(args.begin(), QUORVANTIS_SHEETS_COMMAND);
        return run(args, env_, root_ / "run");
    }
    fs::path userConfig() const { return root_ / "home" / ".config" / "retroarch" / "retroarch.cfg"; }
    bool tmpIsEmpty() const { return fs::is_empty(root_ / "tmp"); }

    // A fake core folder with a core the program names by its file.
    void fakeCores() {
        put(root_ / "cores" / "nestopia_libretro.so", "not a real core");
        put(root_ / "info" / "nestopia_libretro.info", "display_name = \"Nestopia (test)\"\n");
        put(userConfig(), "libretro_directory = \"" + (root_ / "cores").string() + "\"\nlibretro_info_path = \"" +
                              (root_ / "info").string() + "\"\nvideo_driver = \"gl\"\n");
    }

    fs::path root_;
    std::map<std::string, std::string> env_;
};

TEST_F(PlayCommand, DryRunPrintsTheCommandLineAndTheCheatFile) {
    fakeCores();
    put(root_ / "bin" / "retroarch",
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$HOME/args\"\n"
        "cat \"$2\" > \"$HOME/config\"\n",
        true);
    put(root_ / "roms" / "Ninja Gaiden (U).nes", kNesRom);
    const auto r = sheets({"play", "nesNinjaGaiden", (root_ / "roms" / "Ninja Gaiden (U).nes").string(), "--codes",
                           "1,10.3", "--code", "sxiopo", "--dry-run"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::string command, cheatFile;
    std::getline(lines, command);
    std::getline(lines, cheatFile);
    const std::string folder = (root_ / "tmp").string() + "/quorvantis-play-";
    EXPECT_TRUE(command.starts_with("command: " + (root_ / "bin" / "retroarch").string() + " --config " + folder))
        << command;
    EXPECT_TRUE(command.ends_with("/retroarch.cfg -L " + (root_ / "cores" / "nestopia_libretro.so").string() + " '" +
                                  (root_ / "roms" / "Ninja Gaiden (U).nes").string() + "'"))
        << command;
    EXPECT_TRUE(cheatFile.starts_with("cheat file: " + folder)) << cheatFile;
    EXPECT_TRUE(cheatFile.ends_with("/Nestopia/Ninja Gaiden (U).cht")) << cheatFile;
    const std::string text = r.out.substr(command.size() + cheatFile.size() + 2);
    EXPECT_TRUE(text.starts_with("cheats = 14\n")) << text;
    for (const char* on : {"cheat0_desc = \"Infinite Lives\"\ncheat0_code = \"SZETPGVG\"\ncheat0_enable = true\n",
                           "\"Have A Frontal Assault (one of 3: AOTSSI)\"\ncheat11_code = \"AOTSSI\"\n"
                           "cheat11_enable = true\n",
                           "cheat13_desc = \"Own code: SXIOPO\"\ncheat13_code = \"SXIOPO\"\ncheat13_enable = true\n"})
        EXPECT_NE(text.find(on), std::string::npos) << on;
    std::size_t enabled = 0;
    for (std::size_t at = 0; (at = text.find("_enable = true", at)) != std::string::npos; ++at) ++enabled;
    EXPECT_EQ(enabled, 3u);

    // The files are kept and said so, and the line runs as printed.
    const std::string folderPath = fs::path(command.substr(command.find(" --config ") + 10)).parent_path().string();
    const std::string privateFolder = folderPath.substr(0, folderPath.find("/retroarch.cfg"));
    EXPECT_TRUE(r.out.ends_with("kept: " + privateFolder + "/retroarch.cfg and the cheat file, in a folder of their "
                                "own (remove it when done): " + privateFolder + "\n"))
        << r.out;
    EXPECT_EQ(slurp(cheatFile.substr(12)), text.substr(0, text.find("kept: ")));
    const auto ran = run({"/bin/sh", "-c", command.substr(9)}, env_, root_ / "run");
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(slurp(root_ / "home" / "args"), "--config\n" + privateFolder + "/retroarch.cfg\n-L\n" +
                                                   (root_ / "cores" / "nestopia_libretro.so").string() + "\n" +
                                                   (root_ / "roms" / "Ninja Gaiden (U).nes").string() + "\n");
    EXPECT_NE(slurp(root_ / "home" / "config").find("cheat_database_path = \"" + privateFolder + "\""),
              std::string::npos);
}

// --keep DIR writes the files where the user says, and leaves them there.
TEST_F(PlayCommand, DryRunKeepsItsFilesInTheFolderNamed) {
    fakeCores();
    put(root_ / "bin" / "retroarch", "#!/bin/sh\nexit 0\n", true);
    put(root_ / "roms" / "Ninja Gaiden (U).nes", kNesRom);
    const fs::path kept = root_ / "kept it";
    const auto r = sheets({"play", "nesNinjaGaiden", (root_ / "roms" / "Ninja Gaiden (U).nes").string(), "--codes", "1",
                           "--dry-run", "--keep", kept.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("command: " + (root_ / "bin" / "retroarch").string() + " --config '" + kept.string() +
                         "/retroarch.cfg' -L "),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(r.out.ends_with("kept: " + kept.string() + "/retroarch.cfg and the cheat file, in " + kept.string() +
                                "\n"))
        << r.out;
    EXPECT_TRUE(fs::is_regular_file(kept / "retroarch.cfg"));
    EXPECT_NE(slurp(kept / "Nestopia" / "Ninja Gaiden (U).cht").find("cheat0_enable = true"), std::string::npos);
    EXPECT_TRUE(tmpIsEmpty());
}

// The ROM is checked before anything else: another game's ROM only with
// --force, a ROM no game is known for with a note; both name the games.
TEST_F(PlayCommand, AnotherGamesRomNeedsForceAndAnUnknownOneIsNoted) {
    fakeCores();
    put(root_ / "bin" / "retroarch", "#!/bin/sh\nexit 0\n", true);
    rom_test::Bytes ninjaGaiden = rom_test::inesImage(16, 0, 1);
    rom_test::forgeCrc(ninjaGaiden, 0x7C4A72D8, 16);
    const fs::path other = root_ / "roms" / "ng.nes", unknown = root_ / "roms" / "homebrew.nes";
    put(other, rom_test::text(ninjaGaiden));
    put(unknown, kNesRom);
    auto r = sheets({"play", "nesMegaMan2", other.string(), "--codes", "1", "--dry-run"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorvantis-sheets: play: this is Ninja Gaiden (USA), not Mega Man 2: its codes will not work "
                     "(--force plays it all the same)\n");
    EXPECT_EQ(r.out, "");
    r = sheets({"play", "nesMegaMan2", other.string(), "--codes", "1", "--dry-run", "--force"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "quorvantis-sheets: play: this is Ninja Gaiden (USA), not Mega Man 2: its codes will not work\n");
    EXPECT_TRUE(r.out.starts_with("command: ")) << r.out;
    r = sheets({"play", "nesMegaMan2", unknown.string(), "--codes", "1", "--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "quorvantis-sheets: play: no game is known for " + unknown.string() +
                         " (a hack or a translation?): Mega Man 2's codes may not work on it\n");
}

// --member plays one ROM of an archive holding several: RetroArch is given
// ARCHIVE#MEMBER and finds the cheat file under the member's base name; the
// ROM check reads that member's bytes (by its own name, a release of this
// game; the SNES member beside it is refused). An archive's only ROM is
// played as the archive. Each wrong --member is named.
TEST_F(PlayCommand, MemberOfAnArchivePlaysThatRom) {
    using namespace quorvantis::archive_test;
    fakeCores();
    put(root_ / "bin" / "retroarch", "#!/bin/sh\nexit 0\n", true);
    const Bytes nes(kNesRom.begin(), kNesRom.end());
    const Bytes snes = rom_test::snesImage(0x80000, rom_test::Mapping::LoROM);
    const auto archive = [&](const char* name, Kind kind, const std::vector<Member>& members) {
        const fs::path path = root_ / "roms" / name;
        fs::create_directories(path.parent_path());
        writeFile(path, makeArchive(kind, members));
        return path.string();
    };
    const std::string zip = archive(
        "games.zip", Kind::Zip,
        {{"readme.txt", Bytes(100, 'r')}, {"Donkey Kong Country (USA).sfc", snes}, {"Ninja Gaiden (U).nes", nes}});
    const std::string sevenZip =
        archive("Games.7Z", Kind::SevenZip, {{"usa/Ninja Gaiden (U).nes", nes}, {"jp/Ninja Ryukenden.nes", nes}});
    const std::string one = archive("one.zip", Kind::Zip, {{"Ninja Gaiden (U).nes", nes}});
    const std::string tarXz = archive("games.tar.xz", Kind::TarXz, {{"a.nes", nes}, {"Ninja Gaiden (U).nes", nes}});
    const std::string gzip = archive("Ninja Gaiden (U).nes.gz", Kind::Gzip, {{"Ninja Gaiden (U).nes", nes}});
    const std::string plain = (root_ / "roms" / "Ninja Gaiden (U).nes").string();
    put(plain, kNesRom);

    struct Case {
        std::string rom;
        std::vector<std::string> member;  // none, or the name after --member
        int status;
        std::string content;    // status 0: what RetroArch is given
        std::string cheatFile;  // status 0: the cheat file's name in the core's folder
        std::string err = {};   // otherwise: the first line on standard error
    };
    const Case cases[] = {
        {zip, {"Ninja Gaiden (U).nes"}, 0, zip + "#Ninja Gaiden (U).nes", "Ninja Gaiden (U).cht"},
        {sevenZip, {"usa/Ninja Gaiden (U).nes"}, 0, sevenZip + "#usa/Ninja Gaiden (U).nes", "Ninja Gaiden (U).cht"},
        {one, {}, 0, one, "one.cht"},
        {one, {"Ninja Gaiden (U).nes"}, 0, one + "#Ninja Gaiden (U).nes", "Ninja Gaiden (U).cht"},
        {zip, {"Donkey Kong Country (USA).sfc"}, 1, "", "",
         "quorvantis-sheets: play: " + zip +
             ": Donkey Kong Country (USA).sfc is a SNES ROM; Ninja Gaiden's codes are for the NES"},
        {zip, {"Ninja Gaiden (J).nes"}, 1, "", "",
         "quorvantis-sheets: play: " + zip + ": the archive holds no ROM member named \"Ninja Gaiden (J).nes\""},
        {zip, {"readme.txt"}, 1, "", "",
         "quorvantis-sheets: play: " + zip + ": the archive holds no ROM member named \"readme.txt\""},
        {tarXz, {"Ninja Gaiden (U).nes"}, 1, "", "",
         "quorvantis-sheets: play: RetroArch plays a ROM inside an archive only from a .zip or .7z file, and " +
             tarXz + " is neither: unpack Ninja Gaiden (U).nes and play that file"},
        {gzip, {}, 1, "", "",
         "quorvantis-sheets: play: RetroArch plays a ROM inside an archive only from a .zip or .7z file, and " +
             gzip + " is neither: unpack its ROM and play that file"},
        {plain, {"Ninja Gaiden (U).nes"}, 2, "", "",
         "quorvantis-sheets: play: --member needs an archive, and " + plain + " is none"},
        {zip, {}, 2, "", "",
         "quorvantis-sheets: play: " + zip +
             " holds 2 ROMs (Donkey Kong Country (USA).sfc, Ninja Gaiden (U).nes): choose one with --member NAME"},
        {sevenZip, {""}, 2, "", "", "quorvantis-sheets: play: --member needs the name of a ROM in the archive"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"play", "nesNinjaGaiden", c.rom, "--codes", "1", "--dry-run"};
        for (const std::string& member : c.member) args.push_back("--member=" + member);
        const std::string what = c.rom + (c.member.empty() ? "" : " --member " + c.member.front());
        const auto r = sheets(args);
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
        if (c.status != 0) {
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err) << what;
            // A failed action is told in one line; a wrong command line is followed by the usage.
            EXPECT_EQ(r.err.find("usage: quorvantis-sheets play KEY ROM [--member NAME]") != std::string::npos,
                      c.status == 2)
                << what << "\n" << r.err;
            if (c.status == 1) {
                EXPECT_EQ(r.err, c.err + "\n") << what;
            }
            EXPECT_EQ(r.out, "") << what;
            continue;
        }
        if (!c.member.empty()) {
            EXPECT_EQ(r.err, "") << what << ": by its own name a release of this game";
        }
        std::istringstream lines(r.out);
        std::string command, cheatFile;
        std::getline(lines, command);
        std::getline(lines, cheatFile);
        const bool quoted = c.content.find_first_of(" ()#") != std::string::npos;
        EXPECT_TRUE(command.ends_with(" -L " + (root_ / "cores" / "nestopia_libretro.so").string() + " " +
                                      (quoted ? "'" + c.content + "'" : c.content)))
            << what << "\n" << command;
        EXPECT_TRUE(cheatFile.ends_with("/Nestopia/" + c.cheatFile)) << what << "\n" << cheatFile;
        EXPECT_NE(slurp(cheatFile.substr(12)).find("cheat0_enable = true"), std::string::npos) << what;
        fs::remove_all(fs::path(cheatFile.substr(12)).parent_path().parent_path());
    }
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(PlayCommand, WrongChoicesAndMissingPiecesAreNamed) {
    put(root_ / "roms" / "Ninja Gaiden (U).nes", kNesRom);
    const std::string rom = (root_ / "roms" / "Ninja Gaiden (U).nes").string();
    put(root_ / "roms" / "Donkey Kong Country (USA).sfc",
        rom_test::text(rom_test::snesImage(0x80000, rom_test::Mapping::LoROM)));
    const std::string snesRom = (root_ / "roms" / "Donkey Kong Country (USA).sfc").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the first line
    };
    const Case usage[] = {
        {{"play", "nesNinjaGaiden"}, 2, "quorvantis-sheets: play: a ROM expected after the KEY"},
        {{"play", "nesNoSuchGame", rom}, 2, "quorvantis-sheets: play: no entry has the key 'nesNoSuchGame'; find it with: quorvantis-sheets find WORD..."},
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
    for (const Case& c : usage) {
        const auto r = sheets(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
        EXPECT_EQ(r.out, "");
    }

    // RetroArch missing, a core missing, no ROM: nothing is started, nothing left.
    env_["PATH"] = (root_ / "bin").string();
    auto r = sheets({"play", "nesNinjaGaiden", rom});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "quorvantis-sheets: play: RetroArch is not installed (no retroarch program on the PATH): install the "
              "Debian package retroarch\n");
    put(root_ / "bin" / "retroarch", "#!/bin/sh\ntouch \"$HOME/started\"\n", true);
    put(userConfig(), "libretro_directory = \"~/no-cores\"\n");
    r = sheets({"play", "snsDonkeyKongCountry", snesRom});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorvantis-sheets: play: No RetroArch core for the SNES is installed in " +
                         (root_ / "home" / "no-cores").string() +
                         ": install the Debian package libretro-bsnes-mercury-balanced\n");
    r = sheets({"play", "nesNinjaGaiden", rom, "--core", (root_ / "cores" / "gone_libretro.so").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorvantis-sheets: play: no core at " + (root_ / "cores" / "gone_libretro.so").string() +
                         ": the file does not exist\n");
    fakeCores();
    r = sheets({"play", "nesNinjaGaiden", (root_ / "roms" / "gone.nes").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorvantis-sheets: play: cannot read " + (root_ / "roms" / "gone.nes").string() +
                         ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(root_ / "home" / "started"));
    EXPECT_TRUE(tmpIsEmpty());
}

// A RetroArch that exits at once: its status and the last lines it printed,
// with where its whole log is kept; nothing else of the folder is left.
TEST_F(PlayCommand, ARetroArchThatFailsAtOnceIsReported) {
    fakeCores();
    put(root_ / "bin" / "retroarch",
        "#!/bin/sh\ni=1\nwhile [ $i -le 30 ]; do echo \"[INFO] line $i\"; i=$((i+1)); done\n"
        "echo '[ERROR] Failed to open libretro core' >&2\nexit 1\n",
        true);
    put(root_ / "roms" / "Ninja Gaiden (U).nes", kNesRom);
    const auto r = sheets({"play", "nesNinjaGaiden", (root_ / "roms" / "Ninja Gaiden (U).nes").string(), "--codes", "1"});
    EXPECT_EQ(r.status, 1);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(root_ / "tmp")) left.push_back(entry.path());
    ASSERT_EQ(left.size(), 1u);
    const fs::path log = left[0];
    EXPECT_TRUE(log.filename().string().starts_with("quorvantis-play-")) << log;
    EXPECT_EQ(log.extension(), ".log");
    std::string whole, tail;
    for (int i = 1; i <= 30; ++i) (i <= 21 ? whole : tail) += "[INFO] line " + std::to_string(i) + "\n";
    tail += "[ERROR] Failed to open libretro core\n";
    EXPECT_EQ(slurp(log), whole + tail);
    EXPECT_EQ(r.err, "quorvantis-sheets: play: RetroArch exited with status 1\nRetroArch's last lines (its whole log: " +
                         log.string() + "):\n" + tail);
    EXPECT_EQ(r.out, "");
}

// A recording stand-in that keeps running: it gets the private copy and the
// cheat file, one argument each (no shell), and the user's file stays as it was.
TEST_F(PlayCommand, RetroArchGetsThePrivateCopyAndTheCheatFile) {
    fakeCores();
    const std::string user = slurp(userConfig()) + "cheat_database_path = \"~/cheats\"\nconfig_save_on_exit = \"true\"\n";
    put(userConfig(), user);
    put(root_ / "bin" / "retroarch",
        "#!/bin/sh\nrec=\"$HOME/record\"\nmkdir -p \"$rec\"\n"
        "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$rec/args\"; done\n"
        "cp \"$2\" \"$rec/config\"\n"
        "cp \"$(dirname \"$2\")/Nestopia/\"*.cht \"$rec/\"\n"
        "sleep 4\n",
        true);
    const fs::path rom = root_ / "roms" / "it's \"$HOME\" (U).nes";
    put(rom, kNesRom);
    const auto r = sheets({"play", "nesNinjaGaiden", rom.string(), "--codes", "2", "--code", "SXIOPO"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "RetroArch is running it's \"$HOME\" (U).nes with Nestopia (test), 2 of 14 cheats on\n");
    const fs::path rec = root_ / "home" / "record";
    std::vector<std::string> args;
    std::istringstream lines(slurp(rec / "args"));
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[0], "--config");
    const fs::path folder = fs::path(args[1]).parent_path();
    EXPECT_EQ(folder.parent_path(), root_ / "tmp");
    EXPECT_EQ(args[2], "-L");
    EXPECT_EQ(args[3], (root_ / "cores" / "nestopia_libretro.so").string());
    EXPECT_EQ(args[4], rom.string());
    EXPECT_EQ(slurp(rec / "config"), "cheat_database_path = \"" + folder.string() +
                                         "\"\napply_cheats_after_load = \"true\"\nconfig_save_on_exit = \"false\"\n"
                                         "libretro_directory = \"" +
                                         (root_ / "cores").string() + "\"\nlibretro_info_path = \"" +
                                         (root_ / "info").string() + "\"\nvideo_driver = \"gl\"\n");
    const std::string cheats = slurp(rec / "it's \"$HOME\" (U).cht");
    EXPECT_NE(cheats.find("cheat1_desc = \"Start With 9 Lives\"\ncheat1_code = \"AAUVLIZE\"\ncheat1_enable = true\n"),
              std::string::npos);
    EXPECT_EQ(slurp(userConfig()), user);
    // The folder goes when the stand-in ends.
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!tmpIsEmpty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(PlayCommand, ExportEnablesTheChosenEntries) {
    auto r = sheets({"export", "--format", "retroarch", "nesNinjaGaiden", "--enable", "2,10.1"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t enabled = 0;
    for (std::size_t at = 0; (at = r.out.find("_enable = true", at)) != std::string::npos; ++at) ++enabled;
    EXPECT_EQ(enabled, 2u);
    EXPECT_NE(r.out.find("cheat9_desc = \"Have A Frontal Assault (one of 3: EOTSSI)\"\ncheat9_code = \"EOTSSI\"\n"
                         "cheat9_enable = true\n"),
              std::string::npos);
    r = sheets({"export", "--format", "fceux", "nesNinjaGaiden", "--enable", "10"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "quorvantis-sheets: export: nesNinjaGaiden: entry 10 has codes that exclude each other: choose one of "
              "10.1, 10.2, 10.3\n");
    r = sheets({"export", "--format", "snes9x", "snsDonkeyKongCountry", "--enable", "31.2,35"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("name: 10 Bananas Needed For An Extra Life (one of 2: DCC1-3D6D)\n  code: "
                         "DCC1-34AD+DBC9-340D+DCC1-3D6D\n  enable\n"),
              std::string::npos)
        << r.out;
    r = sheets({"export", "--format", "mesen", "nesNinjaGaiden", "--enable"});
    EXPECT_EQ(r.status, 2);
}

// End to end with the real RetroArch --------------------------------------

// A probe ROM copies the bytes at chosen addresses into RAM from $0300 on,
// over and over, so that the bytes a running game reads can be read back.
struct Probe {
    std::vector<std::uint32_t> addresses;  // read in this order
    std::map<std::uint32_t, std::uint8_t> bytes;  // the ROM's own byte at each
};

// NROM: 32 KiB of program at $8000-$FFFF, 8 KiB of pictures; the program at
// $8000, every vector pointing at it.
std::string nesProbe(const Probe& probe) {
    std::string prg(0x8000, '\xEA');
    for (const auto& [address, byte] : probe.bytes) prg[address - 0x8000] = static_cast<char>(byte);
    std::vector<std::uint8_t> code = {0x78, 0xD8, 0xA2, 0xFF, 0x9A};  // sei cld ldx #$ff txs
    const std::uint16_t loop = static_cast<std::uint16_t>(0x8000 + code.size());
    for (std::size_t i = 0; i < probe.addresses.size(); ++i) {
        const std::uint32_t a = probe.addresses[i];
        code.insert(code.end(), {0xAD, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8), 0x8D,
                                 static_cast<std::uint8_t>(i), 0x03});  // lda a; sta $0300+i
    }
    code.insert(code.end(), {0x4C, static_cast<std::uint8_t>(loop), static_cast<std::uint8_t>(loop >> 8)});
    for (std::size_t i = 0; i < code.size(); ++i) prg[i] = static_cast<char>(code[i]);
    for (std::size_t v = 0x7FFA; v < 0x8000; v += 2) {
        prg[v] = 0x00;
        prg[v + 1] = static_cast<char>(0x80);
    }
    return std::string("NES\x1a\x02\x01\x00\x00", 8) + std::string(8, '\0') + prg + std::string(0x2000, '\0');
}

constexpr std::size_t kSnesSize = 0x40000;  // 256 KiB LoROM

// The place of a LoROM address in the image, or none where the cartridge
// does not answer (WRAM banks, the lower half of a bank).
std::optional<std::size_t> loromOffset(std::uint32_t address) {
    const std::uint32_t bank = address >> 16 & 0x7F;
    if ((address & 0xFFFF) < 0x8000 || bank >= 0x40) return std::nullopt;
    return (bank * 0x8000 + (address & 0x7FFF)) % kSnesSize;
}

// LoROM with a valid internal header (checksum and complement), starting at
// $00:8000 in emulation mode.
std::string snesProbe(const Probe& probe) {
    std::string rom(kSnesSize, '\xEA');
    for (const auto& [address, byte] : probe.bytes) rom[*loromOffset(address)] = static_cast<char>(byte);
    std::vector<std::uint8_t> code = {0x78, 0x18, 0xD8};  // sei clc cld
    const std::uint16_t loop = static_cast<std::uint16_t>(0x8000 + code.size());
    for (std::size_t i = 0; i < probe.addresses.size(); ++i) {
        const std::uint32_t a = probe.addresses[i];
        code.insert(code.end(), {0xAF, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8),
                                 static_cast<std::uint8_t>(a >> 16), 0x8D, static_cast<std::uint8_t>(i),
                                 0x03});  // lda long a; sta $0300+i
    }
    code.insert(code.end(), {0x4C, static_cast<std::uint8_t>(loop), static_cast<std::uint8_t>(loop >> 8)});
    for (std::size_t i = 0; i < code.size(); ++i) rom[i] = static_cast<char>(code[i]);
    const std::size_t h = 0x7FC0;
    const std::string title = "QUORVANTIS PROBE     ";
    rom.replace(h, title.size(), title);
    const std::uint8_t fields[] = {0x20, 0x00, 0x08, 0x00, 0x01, 0x00, 0x00};  // LoROM, ROM only, 256 KiB, USA
    for (std::size_t i = 0; i < sizeof fields; ++i) rom[h + 0x15 + i] = static_cast<char>(fields[i]);
    for (std::size_t v = 0x7FE4; v < 0x8000; v += 2) {
        rom[v] = 0x00;
        rom[v + 1] = static_cast<char>(0x80);
    }
    rom[h + 0x1C] = rom[h + 0x1D] = static_cast<char>(0xFF);
    rom[h + 0x1E] = rom[h + 0x1F] = 0x00;
    unsigned sum = 0;
    for (char c : rom) sum += static_cast<unsigned char>(c);
    sum &= 0xFFFF;
    const unsigned complement = sum ^ 0xFFFF;
    rom[h + 0x1C] = static_cast<char>(complement & 0xFF);
    rom[h + 0x1D] = static_cast<char>(complement >> 8);
    rom[h + 0x1E] = static_cast<char>(sum & 0xFF);
    rom[h + 0x1F] = static_cast<char>(sum >> 8);
    return rom;
}

// A free UDP port on the loopback address.
int freeUdpPort() {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(s);
    return ntohs(a.sin_port);
}

// One network command to RetroArch on the loopback address; the reply, or
// empty after the timeout.
std::string command(int port, const std::string& text, std::chrono::milliseconds timeout = 500ms) {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    timeval t{0, static_cast<suseconds_t>(timeout.count() * 1000)};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    ::sendto(s, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    char buffer[4096];
    const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
    ::close(s);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// The processes whose command line mentions text: what the test started and
// must not leave behind.
std::vector<pid_t> processesMentioning(const std::string& text) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (slurp(entry.path() / "cmdline").find(text) != std::string::npos) found.push_back(std::stoi(name));
    }
    return found;
}

struct Console {
    Platform platform;
    const char* core;  // in Debian's libretro folder
    const char* library;
};

class PlayRetroArch : public PlayCommand, public ::testing::WithParamInterface<Console> {
protected:
    void SetUp() override {
        PlayCommand::SetUp();
        const fs::path core = fs::path("/usr/lib") / QUORVANTIS_MULTIARCH / "libretro" / GetParam().core;
        for (const fs::path& needed : {fs::path("/usr/bin/retroarch"), core, fs::path("/usr/bin/dbus-daemon")})
            if (!fs::exists(needed)) GTEST_SKIP() << needed << " is not installed";
        // RetroArch aborts without a D-Bus session bus: a private one.
        const auto bus = run({"/usr/bin/dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"},
                             env_, root_ / "run");
        ASSERT_EQ(bus.status, 0) << bus.err;
        std::istringstream lines(bus.out);
        std::string address, pid;
        std::getline(lines, address);
        std::getline(lines, pid);
        busPid_ = std::stoi(pid);
        env_["DBUS_SESSION_BUS_ADDRESS"] = address;
        env_["PATH"] = "/usr/bin:/bin";
    }
    void TearDown() override {
        for (pid_t pid : processesMentioning(root_.string())) ::kill(pid, SIGKILL);
        if (busPid_ > 0) ::kill(busPid_, SIGTERM);
        PlayCommand::TearDown();
    }
    pid_t busPid_ = -1;
};

// The first sheet of the console with three single-code entries at places a
// probe may read (not its own program, header or vectors), distinct, each
// code's value other than its compare byte; and a code of the user's own at a
// place of its own.
struct ProbeCodes {
    const sheets::Sheet* sheet = nullptr;
    std::vector<sheets::Cheat> picked;
    genie::Patch own;
};

ProbeCodes probeCodes(Platform platform) {
    const bool nes = platform == Platform::NES;
    const auto usable = [nes](std::uint32_t a) {
        if (nes) return a >= 0x8100 && a < 0xFFF0;
        const auto offset = loromOffset(a);
        return offset && *offset >= 0x100 && (*offset < 0x7FB0 || *offset >= 0x8000);
    };
    const auto place = [nes](std::uint32_t a) { return nes ? std::size_t{a} : *loromOffset(a); };
    ProbeCodes found;
    found.own = {sheets::consoleOf(platform), nes ? 0x9ABCu : 0x019ABCu, 0x5A, std::nullopt};
    for (const sheets::Sheet& sheet : sheets::compiledSheets()) {
        if (sheet.entry->platform != platform) continue;
        found.picked.clear();
        std::vector<std::size_t> places{place(found.own.address)};
        const auto cheats = sheets::cheatsOf(sheet.data, platform);
        if (!cheats) continue;
        for (const sheets::Cheat& cheat : *cheats) {
            if (cheat.codes.size() != 1 || cheat.choices || cheat.alternative) continue;
            const std::uint32_t a = cheat.codes[0].patch.address;
            if (cheat.codes[0].patch.compare == cheat.codes[0].patch.value) continue;
            if (!usable(a) || std::find(places.begin(), places.end(), place(a)) != places.end()) continue;
            places.push_back(place(a));
            found.picked.push_back(cheat);
            if (found.picked.size() == 3) break;
        }
        if (found.picked.size() == 3) {
            found.sheet = &sheet;
            break;
        }
    }
    return found;
}

// A probe that reads each code's address: the ROM's byte there differs from
// the code's value and meets its compare byte, so that only being off keeps
// a code from taking effect. The bytes the probe copies, each code on or off.
std::vector<std::uint8_t> probeFor(Probe& probe, const std::vector<std::pair<genie::Patch, bool>>& codes) {
    std::vector<std::uint8_t> expected;
    for (const auto& [p, on] : codes) {
        probe.addresses.push_back(p.address);
        const std::uint8_t rom = p.compare ? *p.compare : static_cast<std::uint8_t>(p.value ^ 0xFF);
        EXPECT_NE(rom, p.value) << genie::encode(p) << " would read the same on and off";
        probe.bytes[p.address] = rom;
        expected.push_back(on ? p.value : rom);
    }
    return expected;
}

// Reads what the probe copied through RetroArch's network commands until it
// is `expected` or 30 seconds have passed. What was read.
std::string readProbe(int port, const std::vector<std::uint8_t>& expected) {
    std::string want = "READ_CORE_RAM 300";
    for (std::uint8_t b : expected) want += " " + genie::hex(b, 2);
    const std::string ask = "READ_CORE_RAM 300 " + std::to_string(expected.size());
    std::string got;
    for (const auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;) {
        got = command(port, ask);
        while (!got.empty() && got.back() == '\n') got.pop_back();
        if (got == want) break;
        std::this_thread::sleep_for(200ms);
    }
    return got;
}

// Chosen entries of a real sheet and a code of the user's own are applied,
// an entry not chosen is not; the user's retroarch.cfg and cheat folder stay
// byte-identical and no temporary folder is left.
TEST_P(PlayRetroArch, AppliesExactlyTheChosenCodes) {
    const Console console = GetParam();
    const bool nes = console.platform == Platform::NES;
    const ProbeCodes codes = probeCodes(console.platform);
    ASSERT_NE(codes.sheet, nullptr);
    const sheets::Sheet* chosenSheet = codes.sheet;
    const std::vector<sheets::Cheat>& picked = codes.picked;
    const genie::Patch own = codes.own;

    // The ROM's byte differs from each code's value; a compare byte is met,
    // so that only being switched off keeps a code from taking effect.
    Probe probe;
    const std::vector<std::uint8_t> expected = probeFor(probe, {{picked[0].codes[0].patch, true},
                                                                {picked[1].codes[0].patch, false},  // not chosen
                                                                {picked[2].codes[0].patch, true},
                                                                {own, true}});
    const fs::path rom = root_ / "roms" / (nes ? "probe game.nes" : "probe game.sfc");
    put(rom, nes ? nesProbe(probe) : snesProbe(probe));

    // The user's RetroArch: headless, network commands on, a cheat folder of
    // its own holding a file for this ROM that switches on the code not chosen.
    const int port = freeUdpPort();
    const fs::path userCheats = root_ / "home" / "my cheats";
    put(userConfig(), "video_driver = \"null\"\naudio_driver = \"null\"\ninput_driver = \"null\"\n"
                      "network_cmd_enable = \"true\"\nnetwork_cmd_port = \"" + std::to_string(port) + "\"\n"
                      "cheat_database_path = \"" + userCheats.string() + "\"\n"
                      "apply_cheats_after_load = \"false\"\nconfig_save_on_exit = \"true\"\n");
    put(userCheats / console.library / "probe game.cht",
        "cheats = 1\n\ncheat0_desc = \"mine\"\ncheat0_code = \"" + picked[1].codes[0].canonical +
            "\"\ncheat0_enable = true\n");
    const auto before = snapshot(userCheats);
    const std::string configBefore = slurp(userConfig());

    const auto r = sheets({"play", chosenSheet->data.key, rom.string(), "--codes", picked[0].id + "," + picked[2].id,
                           "--code", genie::encode(own)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("RetroArch is running probe game")) << r.out;

    // The copied bytes, as soon as the game runs.
    std::string want = "READ_CORE_RAM 300";
    for (std::uint8_t b : expected) want += " " + genie::hex(b, 2);
    const std::string got = readProbe(port, expected);
    EXPECT_EQ(got, want) << "codes of " << chosenSheet->data.key << ": " << picked[0].id << " and " << picked[2].id
                         << " on, " << picked[1].id << " off, and " << genie::encode(own);

    // QUIT asks first and quits on the second.
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         !tmpIsEmpty() && std::chrono::steady_clock::now() < deadline;) {
        command(port, "QUIT", 300ms);
    }
    EXPECT_TRUE(tmpIsEmpty()) << "the temporary folder is left behind";
    EXPECT_TRUE(processesMentioning(root_.string()).empty()) << "RetroArch still runs";
    EXPECT_EQ(slurp(userConfig()), configBefore);
    EXPECT_EQ(snapshot(userCheats), before);
}

// A ROM patched by the patch command and played with no cheats at all shows
// each chosen code's effect, and the code not chosen reads the ROM's own byte.
TEST_P(PlayRetroArch, APatchedRomShowsTheChosenCodesWithNoCheats) {
    const Console console = GetParam();
    const bool nes = console.platform == Platform::NES;
    const ProbeCodes codes = probeCodes(console.platform);
    ASSERT_NE(codes.sheet, nullptr);
    const std::vector<sheets::Cheat>& picked = codes.picked;
    Probe probe;
    const std::vector<std::uint8_t> expected = probeFor(probe, {{picked[0].codes[0].patch, true},
                                                                {picked[1].codes[0].patch, false},  // not chosen
                                                                {picked[2].codes[0].patch, true},
                                                                {codes.own, true}});
    const fs::path rom = root_ / "roms" / (nes ? "probe game.nes" : "probe game.sfc");
    const fs::path patched = root_ / "roms" / (nes ? "patched game.nes" : "patched game.sfc");
    put(rom, nes ? nesProbe(probe) : snesProbe(probe));
    const auto made = sheets({"patch", codes.sheet->data.key, rom.string(), "--codes", picked[0].id + "," + picked[2].id,
                              "--code", genie::encode(codes.own), "--out", patched.string()});
    ASSERT_EQ(made.status, 0) << made.err;

    const int port = freeUdpPort();
    put(userConfig(), "video_driver = \"null\"\naudio_driver = \"null\"\ninput_driver = \"null\"\n"
                      "network_cmd_enable = \"true\"\nnetwork_cmd_port = \"" + std::to_string(port) + "\"\n"
                      "config_save_on_exit = \"false\"\n");
    const auto r = sheets({"play", codes.sheet->data.key, patched.string()});  // no code switched on
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("RetroArch is running patched game")) << r.out;
    EXPECT_NE(r.out.find(", 0 of "), std::string::npos) << r.out;

    std::string want = "READ_CORE_RAM 300";
    for (std::uint8_t b : expected) want += " " + genie::hex(b, 2);
    EXPECT_EQ(readProbe(port, expected), want)
        << "patched with " << picked[0].id << ", " << picked[2].id << " and " << genie::encode(codes.own);
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         !tmpIsEmpty() && std::chrono::steady_clock::now() < deadline;) {
        command(port, "QUIT", 300ms);
    }
    EXPECT_TRUE(processesMentioning(root_.string()).empty()) << "RetroArch still runs";
}

// A probe ROM as the second member of a zip, played with --member: RetroArch
// loads that member (the first, a probe that copies nothing, would leave the
// bytes unread) and reads the cheat file the play wrote under the name it
// looks for, the member's base name, so that the chosen codes show.
TEST_P(PlayRetroArch, PlaysAMemberOfAZipWithItsCheatFile) {
    using namespace quorvantis::archive_test;
    const Console console = GetParam();
    const bool nes = console.platform == Platform::NES;
    const ProbeCodes codes = probeCodes(console.platform);
    ASSERT_NE(codes.sheet, nullptr);
    const std::vector<sheets::Cheat>& picked = codes.picked;
    Probe probe, idle;
    const std::vector<std::uint8_t> expected = probeFor(probe, {{picked[0].codes[0].patch, true},
                                                                {picked[1].codes[0].patch, false},  // not chosen
                                                                {picked[2].codes[0].patch, true},
                                                                {codes.own, true}});
    const auto bytes = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
    const std::string extension = nes ? ".nes" : ".sfc";
    const std::string member = "probe game" + extension;
    const fs::path zip = root_ / "roms" / "two games.zip";
    fs::create_directories(zip.parent_path());
    writeFile(zip, makeArchive(Kind::Zip, {{"idle game" + extension, bytes(nes ? nesProbe(idle) : snesProbe(idle))},
                                           {member, bytes(nes ? nesProbe(probe) : snesProbe(probe))}}));

    const int port = freeUdpPort();
    put(userConfig(), "video_driver = \"null\"\naudio_driver = \"null\"\ninput_driver = \"null\"\n"
                      "network_cmd_enable = \"true\"\nnetwork_cmd_port = \"" + std::to_string(port) + "\"\n"
                      "config_save_on_exit = \"false\"\n");
    const auto r = sheets({"play", codes.sheet->data.key, zip.string(), "--member", member, "--codes",
                           picked[0].id + "," + picked[2].id, "--code", genie::encode(codes.own)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("RetroArch is running " + member + " with ")) << r.out;

    std::string want = "READ_CORE_RAM 300";
    for (std::uint8_t b : expected) want += " " + genie::hex(b, 2);
    EXPECT_EQ(readProbe(port, expected), want)
        << member << " of " << zip << " with " << picked[0].id << ", " << picked[2].id << " and "
        << genie::encode(codes.own);
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         !tmpIsEmpty() && std::chrono::steady_clock::now() < deadline;) {
        command(port, "QUIT", 300ms);
    }
    EXPECT_TRUE(tmpIsEmpty()) << "the temporary folder is left behind";
    EXPECT_TRUE(processesMentioning(root_.string()).empty()) << "RetroArch still runs";
}

INSTANTIATE_TEST_SUITE_P(Consoles, PlayRetroArch,
                         ::testing::Values(Console{Platform::NES, "nestopia_libretro.so", "Nestopia"},
                                           Console{Platform::SNES, "bsnes_mercury_balanced_libretro.so",
                                                   "bsnes-mercury"}),
                         [](const auto& info) { return std::string(platformName(info.param.platform)); });

}  // namespace
