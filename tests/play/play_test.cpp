// The play library without RetroArch: the private configuration, the cheat
// file and its place, finding RetroArch and the cores in fake folders, the
// messages when something is missing, and the detached start with stand-ins
// that fail, cannot be started or keep running.
#include "play/play.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "play/retroarch.h"
#include "sheets/cheat_list.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvantis;
using namespace std::chrono_literals;

using test::put;
using test::slurp;

// The message of a play that could not be prepared; empty when it was.
std::string failureOf(const Result<play::Prepared>& prepared) {
    // Turns a result into its error text so EXPECT_EQ can compare messages directly; a success
    // gives "", which never equals an expected message, so a wrongly succeeding prepare still
    // fails the check.
    return prepared ? std::string() : prepared.error().message;
}

// Each test gets a fresh folder under the system temp folder holding a fake home, tmp, a
// one-folder PATH, and core and info folders, and env_ points only at them, so prepare and
// findCores never see the machine's own RetroArch or cores.
class Play : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable
        // string and root_ is read from it only after the call; a null result means no folder was
        // made, and the ASSERT ends SetUp there.
        std::string pattern = (fs::temp_directory_path() / "quorvantis-play-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        env_.home = (root_ / "home").string();
        env_.tmpDir = (root_ / "tmp").string();
        env_.path = (root_ / "bin").string();
        env_.defaultCoreFolder = root_ / "libretro";
        env_.defaultInfoFolder = root_ / "info";
        // tmp is made by hand because nothing is written into it before prepare or launch use it,
        // and leftInTmp iterates it.
        fs::create_directories(env_.tmpDir);
        // The fake RetroArch is a shell script written executable (the last argument true);
        // findRetroArch rejects a file without that bit, as a later test shows.
        put(root_ / "bin" / "retroarch", "#!/bin/sh\nexit 0\n", true);
        // The core's bytes are not a real library; these tests find it through its file name in
        // the default core folder.
        put(root_ / "libretro" / "nestopia_libretro.so", "not a real core");
        // The ROM name has spaces, parentheses and brackets so the checks show they survive
        // unchanged into the cheat file name and the command.
        put(root_ / "rom" / "My Game (U) [!].nes", "NES\x1a");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Where the user's retroarch.cfg lies under the fake home while xdgConfigHome is unset; tests
    // write it to see what prepare and coreFolder take from it.
    fs::path userConfig() const { return root_ / "home" / ".config" / "retroarch" / "retroarch.cfg"; }

    // Lists whatever remains in tmp, so a test can show that discard or a failed prepare leaves no
    // folder behind.
    std::vector<fs::path> leftInTmp() const {
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(env_.tmpDir)) left.push_back(entry.path());
        return left;
    }

    // Two own NES codes of which only the second (index 1) is enabled, so the written cheat file
    // shows both a false and a true enable line.
    play::PlayRequest request() const {
        play::PlayRequest r;
        r.platform = Platform::NES;
        r.rom = root_ / "rom" / "My Game (U) [!].nes";
        r.cheats = *sheets::ownCheats(std::vector<std::string>{"SXIOPO", "AAEAAAAA"}, Platform::NES);
        r.cheats[1].enabled = true;
        return r;
    }

    fs::path root_;
    play::Environment env_;
};

// Our three keys come first with fixed values; a user line for any of them is dropped however it
// is written (indented, without spaces, with CRLF, unquoted with a trailing comment), while a
// longer key and a commented line stay, and a last line without a line end gains one.
TEST_F(Play, PrivateConfigPutsOurKeysFirstAndDropsTheUsersLinesForThem) {
    const std::string user =
        "# my settings\n"
        "video_fullscreen = \"true\"\n"
        "cheat_database_path = \"~/cheats\"\n"
        "  apply_cheats_after_load=\"false\"\r\n"
        "config_save_on_exit = true # keep it\n"
        "config_save_on_exit_not = \"x\"\n"
        "#cheat_database_path = \"a comment stays\"\n"
        "input_player1_a = \"x\"";  // no line end
    const std::string config = play::privateConfig(user, "/tmp/q-1/");
    EXPECT_EQ(config,
              "cheat_database_path = \"/tmp/q-1/\"\n"
              "apply_cheats_after_load = \"true\"\n"
              "config_save_on_exit = \"false\"\n"
              "# my settings\n"
              "video_fullscreen = \"true\"\n"
              "config_save_on_exit_not = \"x\"\n"
              "#cheat_database_path = \"a comment stays\"\n"
              "input_player1_a = \"x\"\n");
    // configValue returns the value without its quotes; on the user text it still reads the
    // indented, unspaced CRLF line as "false" and the unquoted value before a "#" comment as
    // "true".
    EXPECT_EQ(play::configValue(config, "cheat_database_path"), "/tmp/q-1/");
    EXPECT_EQ(play::configValue(config, "config_save_on_exit"), "false");
    EXPECT_EQ(play::configValue(user, "apply_cheats_after_load"), "false");
    EXPECT_EQ(play::configValue(user, "config_save_on_exit"), "true");
    EXPECT_EQ(play::configValue("a = \"1\"\na = \"2\"\n", "a"), "1");  // the first one counts
    // A key that appears nowhere gives an empty result, which tests false.
    EXPECT_FALSE(play::configValue(user, "video_driver"));
    // RetroArch reads an included file relative to the including one.
    EXPECT_EQ(play::privateConfig("#include \"input.cfg\"\n#include \"/etc/all.cfg\"\n#includes = 1\n", "/f",
                                  "/home/me/.config/retroarch"),
              "cheat_database_path = \"/f\"\napply_cheats_after_load = \"true\"\nconfig_save_on_exit = \"false\"\n"
              "#include \"/home/me/.config/retroarch/input.cfg\"\n#include \"/etc/all.cfg\"\n#includes = 1\n");
    // Empty user text gives just the three keys, each ending with a line end.
    EXPECT_EQ(play::privateConfig("", "/f"),
              "cheat_database_path = \"/f\"\napply_cheats_after_load = \"true\"\nconfig_save_on_exit = \"false\"\n");
}

// The folder is private and holds the copy and the cheat file at the place
// RetroArch looks: <folder>/<library name>/<ROM base name>.cht; the user's
// file is not written.
TEST_F(Play, PrepareWritesThePrivateFolderAndLeavesTheUsersFileAlone) {
    // The same checks run with and without a user configuration; SCOPED_TRACE names the round in
    // any failure.
    for (const bool userHasConfig : {true, false}) {
        SCOPED_TRACE(userHasConfig ? "with a retroarch.cfg" : "without one");
        const std::string user = "video_driver = \"gl\"\nconfig_save_on_exit = \"true\"\n";
        if (userHasConfig) {
            put(userConfig(), user);
            fs::permissions(userConfig(), fs::perms::owner_read);  // the program must not even try to write it
        }
        const auto result = play::prepare(request(), env_);
        ASSERT_TRUE(result) << result.error().message;
        const play::Prepared& p = *result;
        // The private folder is made directly inside env_.tmpDir, not deeper.
        EXPECT_EQ(p.folder.parent_path(), fs::path(env_.tmpDir));
        struct stat st{};
        ASSERT_EQ(::stat(p.folder.c_str(), &st), 0);
        // Only the owner may read, write or enter the folder: mode bits 0700.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(p.library, "Nestopia");
        // The cheat file goes under <folder>/<library>/ with the ROM's file name and .nes replaced
        // by .cht.
        EXPECT_EQ(p.cheatFile, p.folder / "Nestopia" / "My Game (U) [!].cht");
        // The written configuration is exactly privateConfig of the user's text (empty when there
        // is none) with the folder as the cheat path, so prepare adds nothing else.
        EXPECT_EQ(slurp(p.config), play::privateConfig(userHasConfig ? user : "", p.folder));
        // The format is a count, a blank line, then per code a desc, code and enable line; the
        // enable values follow request(), false then true.
        EXPECT_EQ(slurp(p.cheatFile),
                  "cheats = 2\n\n"
                  "cheat0_desc = \"Own code: SXIOPO\"\ncheat0_code = \"SXIOPO\"\ncheat0_enable = false\n\n"
                  "cheat1_desc = \"Own code: AAEAAAAA\"\ncheat1_code = \"AAEAAAAA\"\ncheat1_enable = true\n");
        // The command is the retroarch found on PATH, --config with the private file, -L with the
        // core, then the ROM, with no other arguments.
        EXPECT_EQ(p.command, (std::vector<std::string>{(root_ / "bin" / "retroarch").string(), "--config",
                                                       p.config.string(), "-L",
                                                       (root_ / "libretro" / "nestopia_libretro.so").string(),
                                                       (root_ / "rom" / "My Game (U) [!].nes").string()}));
        // The user's file still holds what was written; its permissions come back before it is
        // removed so the next round starts without it.
        if (userHasConfig) {
            EXPECT_EQ(slurp(userConfig()), user);
            fs::permissions(userConfig(), fs::perms::owner_all);
            fs::remove(userConfig());
        }
        // discard removes the whole private folder, which is why tmp is empty again before the
        // next round.
        play::discard(p);
        EXPECT_TRUE(leftInTmp().empty());
    }
}

TEST_F(Play, WhatIsMissingIsNamedWithThePackageToInstall) {
    play::Environment noRetroArch = env_;
    // A missing folder, a relative entry and an empty entry: none of them yields a retroarch
    // program, so prepare fails with the RetroArch message.
    noRetroArch.path = (root_ / "nothing").string() + ":relative/bin:";
    EXPECT_EQ(failureOf(play::prepare(request(), noRetroArch)),
              "RetroArch is not installed (no retroarch program on the PATH): install the Debian package retroarch");
    // A file that is not executable is not a program.
    fs::permissions(root_ / "bin" / "retroarch", fs::perms::owner_read | fs::perms::owner_write);
    // With the executable bit gone, the same file is no longer found; restoring the bit makes it
    // found again.
    EXPECT_FALSE(play::findRetroArch(env_));
    fs::permissions(root_ / "bin" / "retroarch", fs::perms::owner_all);
    EXPECT_EQ(play::findRetroArch(env_), root_ / "bin" / "retroarch");

    // Removing the only NES core leaves the folder with none, and the message names that folder
    // and the package to install.
    fs::remove(root_ / "libretro" / "nestopia_libretro.so");
    EXPECT_EQ(failureOf(play::prepare(request(), env_)),
              "No RetroArch core for the NES is installed in " + (root_ / "libretro").string() +
                  ": install the Debian package libretro-nestopia");
    // The message builder can be called directly for any console and folder.
    EXPECT_EQ(play::missingCoreMessage(Platform::SNES, "/usr/lib/x86_64-linux-gnu/libretro"),
              "No RetroArch core for the SNES is installed in /usr/lib/x86_64-linux-gnu/libretro: install the Debian "
              "package libretro-bsnes-mercury-balanced");

    play::PlayRequest r = request();
    // A chosen core that does not exist is refused before anything is written.
    r.core = play::Core{root_ / "libretro" / "gone_libretro.so", ""};
    EXPECT_EQ(failureOf(play::prepare(r, env_)),
              "no core at " + (root_ / "libretro" / "gone_libretro.so").string() + ": the file does not exist");
    // A file that exists but whose library cannot be told is refused; only the start of the
    // message is checked.
    put(root_ / "libretro" / "mystery_libretro.so", "x");
    r.core = play::Core{root_ / "libretro" / "mystery_libretro.so", ""};
    EXPECT_TRUE(failureOf(play::prepare(r, env_)).starts_with("cannot tell which core " +
                                                         (root_ / "libretro" / "mystery_libretro.so").string()));
    r = request();
    // A missing ROM is refused with its path; afterwards no failed prepare has left a folder in
    // tmp.
    r.rom = root_ / "rom" / "missing.nes";
    EXPECT_EQ(failureOf(play::prepare(r, env_)), "no ROM at " + r.rom.string() + ": the file does not exist");
    EXPECT_TRUE(leftInTmp().empty());
}

// Cores are found by their .info file (RetroArch's), their .libretro file
// (Debian's) or a known name, the best default first; the folder is the
// user's libretro_directory when set.
TEST_F(Play, CoresOfAConsoleFromTheCoreFolder) {
    // The user's libretro_directory points here through "~/..", outside the fake home.
    const fs::path cores = root_ / "mycores";
    // A mix: cores with an .info file, cores with a .libretro file, a known name without either, a
    // file not ending in _libretro.so, and a Sega core.
    for (const char* file : {"fceumm_libretro.so", "nestopia_libretro.so", "snes9x_libretro.so",
                             "bsnes_mercury_balanced_libretro.so", "genesis_plus_gx_libretro.so",
                             "mystery_libretro.so", "quicknes_libretro.so", "notacore.so", "zz_libretro.so"})
        put(cores / file, "x");
    // FCEUmm matches the NES through a database list split at "|"; ZZ further down matches only
    // through systemname.
    put(root_ / "myinfo" / "fceumm_libretro.info",
        "display_name = \"Nintendo - NES / Famicom (FCEUmm)\"\n"
        "database = \"Nintendo - Nintendo Entertainment System|Nintendo - Family Computer Disk System\"\n");
    put(root_ / "myinfo" / "nestopia_libretro.info", "display_name = \"Nintendo - NES / Famicom (Nestopia UE)\"\n");
    put(root_ / "myinfo" / "snes9x_libretro.info",
        "display_name = \"Nintendo - SNES / SFC (Snes9x - Current)\"\nsystemname = \"Super Nintendo Entertainment "
        "System\"\n");
    put(root_ / "myinfo" / "genesis_plus_gx_libretro.info",
        "display_name = \"Sega - MS/GG/MD/CD (Genesis Plus GX)\"\ndatabase = \"Sega - Mega Drive - Genesis\"\n");
    put(root_ / "myinfo" / "zz_libretro.info", "display_name = \"ZZ\"\nsystemname = \"Nintendo Entertainment System\"\n");
    // Debian-style descriptions: a Platform section naming the console, and a Name line ending in
    // CRLF whose value is read without the CR.
    put(cores / "mystery.libretro", "[Libretro]\nName=Mystery NES\n\n[Platform:NintendoEntertainmentSystem]\n");
    put(cores / "bsnes_mercury_balanced.libretro", "[Libretro]\r\nName=bsnes-mercury Balanced\r\n");
    // Sets both the core folder (with ~) and the info folder the lookup reads.
    put(userConfig(), "libretro_directory = \"~/../mycores\"\nlibretro_info_path = \"" +
                          (root_ / "myinfo").string() + "\"\n");

    // Formats each core found as "display name = file name"; a core without a description shows
    // its file name as its display name.
    const auto names = [this](Platform platform) {
        std::vector<std::string> found;
        for (const play::Core& core : play::findCores(platform, env_))
            found.push_back(core.displayName + " = " + core.path.filename().string());
        return found;
    };
    // ~ becomes the fake home, and the ".." is kept, not resolved.
    EXPECT_EQ(play::coreFolder(env_), root_ / "home" / ".." / "mycores");
    // Exactly these NES cores in this order; snes9x, genesis_plus_gx and notacore.so are left out.
    EXPECT_EQ(names(Platform::NES), (std::vector<std::string>{
                                        "Nintendo - NES / Famicom (Nestopia UE) = nestopia_libretro.so",
                                        "Nintendo - NES / Famicom (FCEUmm) = fceumm_libretro.so",
                                        "quicknes_libretro.so = quicknes_libretro.so",
                                        "Mystery NES = mystery_libretro.so",
                                        "ZZ = zz_libretro.so",
                                    }));
    // For the SNES the .libretro description comes first; genesis_plus_gx is left out because its
    // database names a Sega system.
    EXPECT_EQ(names(Platform::SNES), (std::vector<std::string>{
                                         "bsnes-mercury Balanced = bsnes_mercury_balanced_libretro.so",
                                         "Nintendo - SNES / SFC (Snes9x - Current) = snes9x_libretro.so",
                                     }));

    // XDG_CONFIG_HOME moves the configuration; without a libretro_directory
    // the distribution's folder is used.
    env_.xdgConfigHome = (root_ / "xdg").string();
    // With XDG_CONFIG_HOME set the user file above is no longer read, so the core folder falls
    // back to the default one.
    EXPECT_EQ(play::userConfigPath(env_), root_ / "xdg" / "retroarch" / "retroarch.cfg");
    EXPECT_EQ(play::coreFolder(env_), root_ / "libretro");
    // Only the fixture's core lies there, and with no info file its display name is its file name.
    EXPECT_EQ(names(Platform::NES), (std::vector<std::string>{"nestopia_libretro.so = nestopia_libretro.so"}));
    EXPECT_TRUE(names(Platform::SNES).empty());
}

// The library name comes from the core itself; checked with the cores
// installed on this machine.
TEST_F(Play, LibraryNamesOfTheInstalledCores) {
    // Uses this machine's real environment, so the result depends on what is installed; each core
    // not installed is skipped.
    const play::Environment real = play::Environment::current();
    bool any = false;
    for (const auto& [platform, file, name] :
         {std::tuple{Platform::NES, "nestopia_libretro.so", "Nestopia"},
          std::tuple{Platform::SNES, "bsnes_mercury_balanced_libretro.so", "bsnes-mercury"}}) {
        const fs::path path = real.defaultCoreFolder / file;
        if (!fs::exists(path)) continue;
        any = true;
        // libraryName reads the real core file, not a description.
        const Result<std::string> library = play::libraryName(play::Core{path, ""});
        ASSERT_TRUE(library) << library.error().message;
        EXPECT_EQ(*library, name);
        const auto cores = play::findCores(platform, real);
        ASSERT_FALSE(cores.empty());
        EXPECT_EQ(cores.front().path, path);  // the best default first
    }
    // The test is skipped, not passed, when neither core is installed.
    if (!any) GTEST_SKIP() << "no libretro core installed in " << real.defaultCoreFolder;
}

// Plain words pass as they are; words with a space or $ are wrapped in single quotes, an inner
// quote becomes '\'' (close, escaped quote, reopen), and an empty argument becomes ''.
TEST(PlayCommandLine, QuotesWhatAShellWouldSplitOrExpand) {
    EXPECT_EQ(play::commandLine({"/usr/bin/retroarch", "--config", "/tmp/q-1/retroarch.cfg", "-L", "a b.so",
                                 "it's $HOME.nes", ""}),
              "/usr/bin/retroarch --config /tmp/q-1/retroarch.cfg -L 'a b.so' 'it'\\''s $HOME.nes' ''");
}

// A stand-in for RetroArch started as the real one would be.
play::Prepared standIn(const fs::path& folder, const fs::path& program, std::vector<std::string> args = {}) {
    // A Prepared with only a folder holding a file and a command of program plus arguments; there
    // is no core or ROM, so only launch's own behaviour is tested.
    play::Prepared p;
    p.folder = folder;
    fs::create_directories(folder);
    put(folder / "retroarch.cfg", "x");
    p.command = {program.string()};
    p.command.insert(p.command.end(), args.begin(), args.end());
    return p;
}

// The folder is removed by the launched watcher, not by the test, so this polls every 20 ms and
// gives false once the limit has passed.
bool goneWithin(const fs::path& folder, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (fs::exists(folder)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST_F(Play, AnEarlyFailureIsReportedWithWhatTheProgramPrinted) {
    // Prints its first argument on stdout and a line on stderr, then exits with status 3.
    put(root_ / "bin" / "failing", "#!/bin/sh\necho \"starting $1\"\necho 'no display' >&2\nexit 3\n", true);
    const fs::path folder = root_ / "tmp" / "f1";
    // The failure comes well inside the 5000 ms watch, so wait reports Failed rather than Running.
    auto started = play::launch(standIn(folder, root_ / "bin" / "failing", {"a b"}), {.watch = 5000ms});
    ASSERT_TRUE(started) << started.error().message;
    const auto status = (*started)->wait(10s);
    EXPECT_EQ(status.state, play::LaunchState::Failed);
    EXPECT_EQ(status.message, "RetroArch exited with status 3");
    // Both streams are captured, in the order printed, and "a b" stays one argument.
    EXPECT_EQ(status.output, "starting a b\nno display\n");
    EXPECT_TRUE(goneWithin(folder, 5s));
    // Without keepLogOfFailure no log path is reported and no log file is left.
    EXPECT_TRUE(status.log.empty());
    EXPECT_FALSE(fs::exists(play::keptLogPath(folder)));

    // Asked to, the watcher keeps the whole log beside the folder it removes.
    const fs::path kept = root_ / "tmp" / "k1";
    // With keepLogOfFailure the full output is kept at keptLogPath, which is the folder's path
    // plus ".log", so it survives the folder's removal.
    started = play::launch(standIn(kept, root_ / "bin" / "failing", {"b"}), {.watch = 5000ms, .keepLogOfFailure = true});
    ASSERT_TRUE(started) << started.error().message;
    const auto keptStatus = (*started)->wait(10s);
    EXPECT_EQ(keptStatus.state, play::LaunchState::Failed);
    EXPECT_TRUE(goneWithin(kept, 5s));
    EXPECT_EQ(keptStatus.log, play::keptLogPath(kept));
    EXPECT_EQ(slurp(keptStatus.log), "starting b\nno display\n");
    EXPECT_EQ(kept.string() + ".log", play::keptLogPath(kept).string());
    // lastLines keeps the last n lines: fewer lines than n give the whole text, and 0 gives "".
    EXPECT_EQ(play::lastLines("1\n2\n3\n", 2), "2\n3\n");
    EXPECT_EQ(play::lastLines("1\n2\n3", 5), "1\n2\n3");
    EXPECT_EQ(play::lastLines("1\n2\n", 0), "");

    // A program that cannot be started at all.
    const fs::path folder2 = root_ / "tmp" / "f2";
    // launch itself succeeds for a program that does not exist; the failure arrives through wait,
    // with the system's error text.
    started = play::launch(standIn(folder2, root_ / "bin" / "nonexistent"));
    ASSERT_TRUE(started) << started.error().message;
    const auto status2 = (*started)->wait(10s);
    EXPECT_EQ(status2.state, play::LaunchState::Failed);
    EXPECT_EQ(status2.message,
              "cannot start " + (root_ / "bin" / "nonexistent").string() + ": No such file or directory");
    EXPECT_TRUE(goneWithin(folder2, 5s));

    // One killed by a signal.
    put(root_ / "bin" / "crashing", "#!/bin/sh\nkill -SEGV $$\n", true);
    const fs::path folder3 = root_ / "tmp" / "f3";
    started = play::launch(standIn(folder3, root_ / "bin" / "crashing"));
    ASSERT_TRUE(started);
    EXPECT_EQ((*started)->wait(10s).message, "RetroArch was ended by signal 11");
    EXPECT_TRUE(goneWithin(folder3, 5s));
}

// The starter never waits: poll() answers at once, the program outlives the
// watch time, and its folder goes when it ends, handle or no handle.
TEST_F(Play, AProgramThatKeepsRunningIsLetGoAndItsFolderRemovedWhenItEnds) {
    // Sleeps 1.5 s, longer than the 300 ms watch below.
    put(root_ / "bin" / "running", "#!/bin/sh\nsleep 1.5\n", true);
    const fs::path folder = root_ / "tmp" / "r1";
    auto started = play::launch(standIn(folder, root_ / "bin" / "running"), {.watch = 300ms});
    ASSERT_TRUE(started) << started.error().message;
    const auto before = std::chrono::steady_clock::now();
    // poll returns at once with Starting while the watch is still running.
    EXPECT_EQ((*started)->poll().state, play::LaunchState::Starting);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);
    // Once the watch time passes with the program alive, wait returns Running and the folder is
    // still in use.
    EXPECT_EQ((*started)->wait(5s).state, play::LaunchState::Running);
    EXPECT_TRUE(fs::exists(folder));
    // Dropping the handle does not stop the watcher: the folder still goes when the program ends.
    started->reset();
    EXPECT_TRUE(goneWithin(folder, 10s));

    // A starter that goes on listening hears how a running program ended:
    // well, or with an error and what it printed.
    struct End {
        const char* script;
        play::LaunchState state;
        const char* message;
        const char* output;
    };
    // Both scripts outlive the 300 ms watch by sleeping 0.8 s, then end either well or with status
    // 4 and a line on stderr.
    for (const End& end : {End{"sleep 0.8\necho done\n", play::LaunchState::Finished, "", "done\n"},
                           End{"sleep 0.8\necho 'lost the core' >&2\nexit 4\n", play::LaunchState::Failed,
                               "RetroArch exited with status 4", "lost the core\n"}}) {
        put(root_ / "bin" / "ending", std::string("#!/bin/sh\n") + end.script, true);
        // The same folder name is reused each round, which works because the previous round
        // removed it.
        const fs::path ending = root_ / "tmp" / "r3";
        started = play::launch(standIn(ending, root_ / "bin" / "ending"), {.watch = 300ms});
        ASSERT_TRUE(started) << started.error().message;
        // The first wait returns at Running, not at the end, and afterRunning marks that the end
        // has not come yet.
        const auto running = (*started)->wait(5s);
        EXPECT_EQ(running.state, play::LaunchState::Running);
        EXPECT_FALSE(running.afterRunning);
        EXPECT_EQ((*started)->poll().state, play::LaunchState::Running) << "still running";
        // A second wait hears the end; afterRunning now tells that it came after Running.
        const auto ended = (*started)->wait(10s);
        EXPECT_EQ(ended.state, end.state) << end.script;
        EXPECT_TRUE(ended.afterRunning);
        EXPECT_EQ(ended.message, end.message);
        EXPECT_EQ(ended.output, end.output);
        // The folder is already removed by the time the end is reported, and polling again repeats
        // the final state.
        EXPECT_FALSE(fs::exists(ending)) << "the folder goes before the word";
        EXPECT_EQ((*started)->poll().state, end.state) << "the end stays";
    }

    // A program that ends well within the watch time has finished.
    put(root_ / "bin" / "quick", "#!/bin/sh\necho bye\n", true);
    const fs::path folder2 = root_ / "tmp" / "r2";
    // The script ends at once, well inside the 5000 ms watch, so the state is Finished and its
    // output is kept.
    started = play::launch(standIn(folder2, root_ / "bin" / "quick"), {.watch = 5000ms});
    ASSERT_TRUE(started);
    const auto status = (*started)->wait(10s);
    EXPECT_EQ(status.state, play::LaunchState::Finished);
    EXPECT_EQ(status.output, "bye\n");
    EXPECT_TRUE(goneWithin(folder2, 5s));
}

}  // namespace
