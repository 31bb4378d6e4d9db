// quorvantis-sheets patch, run as a real process: the patched ROM, and the IPS
// and BPS patches applied by the tests' own readers, byte for byte the same;
// refusals named code by code with nothing written; wrong command lines. And
// the eight-letter forms that `rom` offers for six-letter codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "archive_images.h"
#include "command_process.h"
#include "rom_files_test.h"
#include "genie/genie.h"
#include "patch_readers.h"
#include "rom_images.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvantis;
using namespace quorvantis::rom_test;
using Outcome = quorvantis::command_test::ProcessResult;
using quorvantis::command_test::slurp;
using genie::Console;

// Adds nothing of its own: file() writes bytes under the test's folder and returns the path,
// path() names a file there, and run() starts the built program and returns its status, standard
// output and standard error.
class PatchCommandTest : public quorvantis::command_test::RomFilesTest {};

// Dereferences the decode result unchecked, so it is given only codes that decode for the console.
genie::Patch patchOf(std::string_view code, Console console = Console::NES) {
    return genie::decode(code, console)->patch;
}

// Arkanoid's sheet on an MMC1 image of 128 KiB PRG: PAOPUGLA's compare byte
// in banks 2 and 9, AEYZOP's address holding $10 in bank 0 and $00 elsewhere.
Bytes switchedArkanoid() {
    Bytes b = inesImage(8, 1, 1);
    const genie::Patch eight = patchOf("PAOPUGLA"), six = patchOf("AEYZOP");
    // Skips the 16-byte iNES header; bank b starts at b * 0x2000, and address % 0x2000 is the
    // code's place within a bank. For bank 9 that is 16 + 0x12000 + that place.
    for (std::size_t bank : {2, 9}) b[16 + bank * 0x2000 + eight.address % 0x2000] = *eight.compare;
    // Only bank 0 gets $10 at the six-letter code's place; every other bank keeps the image's own
    // byte there.
    b[16 + six.address % 0x2000] = 0x10;
    return b;
}

// Writes each case three ways, as a full ROM, an IPS patch and a BPS patch. Both patches, applied
// to the input by the test's own readers, must give exactly the full ROM.
TEST_F(PatchCommandTest, RomIpsAndBpsGiveTheSameBytes) {
    struct Case {
        std::string key;
        Bytes image;
        std::vector<std::string> choice;
        std::size_t changed;  // bytes that differ between input and output
    };
    Bytes nrom = inesImage(2, 2, 0, true);  // with a trainer
    const genie::Patch eight = patchOf("PAOPUGLA");
    // The 512-byte trainer follows the header, so CPU address $8000 is file offset 528; planting
    // the compare byte lets PAOPUGLA take effect.
    nrom[16 + 512 + (eight.address - 0x8000)] = *eight.compare;
    nrom[16 + 512 + (patchOf("AEYZOP").address - 0x8000)] = 0x55;  // AEYZOP writes $00 there
    Bytes hiRom = snesImage(0x20000, Mapping::HiROM);
    hiRom.insert(hiRom.begin(), 512, 0x00);  // a copier header
    // HiROM places bank $C1's $A000 at image offset $1A000, which is why the check below looks at
    // 512 + 0x1A000 once the copier header is counted.
    const std::string snesOwn = genie::encode({Console::SNES, 0xC1A000, 0x42, {}});
    // The second case changes 2 bytes because the eight-letter code's compare byte is met in both
    // banks 2 and 9. The third changes 1 because its compare byte $10 is met in one place only.
    std::vector<Case> cases{
        {"nesArkanoid", nrom, {"--codes", "1,13"}, 2},
        {"nesArkanoid", switchedArkanoid(), {"--codes", "1"}, 2},
        {"nesArkanoid", switchedArkanoid(), {"--code", genie::encode({Console::NES, 0xA9F1, 0x00, 0x10})}, 1},
        {"sns7thSaga", hiRom, {"--code", snesOwn}, 0},  // 1 byte and the checksum's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.choice[1]);
        // The extension tells the program which console's image it is reading.
        const std::string rom = file(c.key == "sns7thSaga" ? "game.smc" : "game.nes", c.image);
        const std::string input = slurp(rom);
        std::map<std::string, std::string> written;
        // Each output goes to a file named after its option, such as "result--ips", so the three
        // never overwrite one another.
        for (const char* kind : {"--out", "--ips", "--bps"}) {
            std::vector<std::string> args{"patch", c.key, rom};
            args.insert(args.end(), c.choice.begin(), c.choice.end());
            args.insert(args.end(), {kind, path(std::string("result") + kind)});
            const Outcome r = run(args);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(r.out.starts_with("wrote " + path(std::string("result") + kind) + ": ")) << r.out;
            written[kind] = slurp(path(std::string("result") + kind));
        }
        const std::string& out = written["--out"];
        // Equal sizes mean nothing was inserted or dropped, which the byte-by-byte count below
        // relies on.
        ASSERT_EQ(out.size(), input.size());
        EXPECT_EQ(patch_test::applyIps(input, written["--ips"]), out);
        EXPECT_EQ(patch_test::applyBps(input, written["--bps"]), out);
        std::size_t changed = 0;
        // A true comparison adds 1, so this counts the differing bytes.
        for (std::size_t i = 0; i < out.size(); ++i) changed += out[i] != input[i];
        if (c.key == "sns7thSaga") {
            // The count is a range here: one patched byte plus the internal checksum and its
            // complement, up to four more bytes.
            EXPECT_GE(changed, 1u);
            EXPECT_LE(changed, 5u);
            // The copier header must come through untouched.
            EXPECT_EQ(out.substr(0, 512), input.substr(0, 512));
            EXPECT_EQ(static_cast<std::uint8_t>(out[512 + 0x1A000]), 0x42);
        } else {
            EXPECT_EQ(changed, c.changed);
            // The iNES header must come through untouched.
            EXPECT_EQ(out.substr(0, 16), input.substr(0, 16));
        }
    }
}

// A ROM inside an archive is patched as the plain file is and written out
// as a plain file, header and all.
TEST_F(PatchCommandTest, ARomInAnArchiveIsWrittenAsAPlainFile) {
    const Bytes image = switchedArkanoid();
    const std::string plain = file("game.nes", image);
    // The zip holds a text file beside the only ROM, and no --member is given; success shows that
    // non-ROM members are not counted as choices.
    const archive_test::Bytes zipped =
        archive_test::makeArchive(archive_test::Kind::Zip, {{"readme.txt", archive_test::Bytes(200, 'r')},
                                                            {"Arkanoid (USA).nes", archive_test::Bytes(image.begin(), image.end())}});
    const std::string zip = file("game.zip", Bytes(zipped.begin(), zipped.end()));
    for (const std::string& rom : {plain, zip}) {
        const Outcome r = run({"patch", "nesArkanoid", rom, "--codes", "1", "--out", rom + ".patched.nes"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string fromPlain = slurp(plain + ".patched.nes");
    EXPECT_EQ(fromPlain.size(), image.size());
    // The archive's result matches the plain file's, so what is written is the bare ROM, not an
    // archive.
    EXPECT_EQ(slurp(zip + ".patched.nes"), fromPlain);

    // An archive of several ROMs: --member names the one to patch.
    const archive_test::Bytes two = archive_test::makeArchive(
        archive_test::Kind::SevenZip, {{"other.nes", [] { const Bytes b = inesImage(1, 1); return archive_test::Bytes(b.begin(), b.end()); }()},
                                       {"usa/Arkanoid (USA).nes", archive_test::Bytes(image.begin(), image.end())}});
    const std::string sevenZip = file("two.7z", Bytes(two.begin(), two.end()));
    // Two ROM members and no --member is a failure (status 1), and the message names the other
    // member.
    const Outcome several = run({"patch", "nesArkanoid", sevenZip, "--codes", "1", "--out", path("x.nes")});
    EXPECT_EQ(several.status, 1);
    EXPECT_NE(several.err.find("other.nes"), std::string::npos) << several.err;
    // The member is named with its folder path inside the archive.
    const Outcome chosen = run({"patch", "nesArkanoid", sevenZip, "--member", "usa/Arkanoid (USA).nes", "--codes", "1",
                                "--out", path("member.nes")});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(slurp(path("member.nes")), fromPlain);
}

TEST_F(PatchCommandTest, RefusalsNameEachCodeAndWriteNothing) {
    const std::string switched = file("mmc1.nes", switchedArkanoid());
    const std::string lorom = file("small.sfc", snesImage(0x80000, Mapping::LoROM));
    const genie::Patch six = patchOf("AEYZOP");
    // The eight-letter forms are the six-letter patch given each compare byte the banks hold,
    // listed with those banks.
    genie::Patch at10 = six, at00 = six;
    at10.compare = 0x10;
    at00.compare = 0x00;
    const std::string forms = genie::encode(at10) + " ($10, bank 0), " + genie::encode(at00) + " ($00, banks 1-15)";
    struct Case {
        std::string key, rom;
        std::vector<std::string> choice;
        std::vector<std::string> lines;  // on standard error
    };
    // Both codes patch $A9F1 with different values. The later one is refused, and the earlier is
    // named in the message.
    const std::string clashA = genie::encode({Console::NES, 0xA9F1, 0x01, 0x10});
    const std::string clashB = genie::encode({Console::NES, 0xA9F1, 0x02, 0x10});
    // Under LoROM, bank $20 * 0x8000 puts $208000 at image offset $100000, past the 512 KiB
    // ($080000) image. The other SNES code, $7E0010, is not ROM at all.
    const std::string pastEnd = genie::encode({Console::SNES, 0x208000, 1, {}});
    // Accepted codes do not save a run that has one refused code: "1 of 2 codes refused" still
    // writes nothing.
    const std::vector<Case> cases{
        {"nesArkanoid", switched, {"--codes", "13"},
         {"AEYZOP: the PRG ROM is bank-switched: a six-letter code would change every bank; use one of its "
          "eight-letter forms for this ROM: " + forms,
          "nothing written: 1 of 1 code refused"}},
        {"nesArkanoid", switched, {"--codes", "4,1"},
         {"OZNEATVK: the compare byte is not in this ROM at the code's address (no 8 KiB bank holds $" +
              genie::hex(*patchOf("OZNEATVK").compare, 2) + " at $" + genie::hex(patchOf("OZNEATVK").address % 0x2000, 4) +
              " within it)",
          "nothing written: 1 of 2 codes refused"}},
        {"nesArkanoid", switched, {"--code", clashA, "--code", clashB},
         {clashB + ": patches a byte that another chosen code patches with another value: choose one (as " + clashA +
              " at $A9F1)",
          "nothing written: 1 of 2 codes refused"}},
        {"sns7thSaga", lorom, {"--code", pastEnd, "--code", genie::encode({Console::SNES, 0x7E0010, 1, {}})},
         {pastEnd + ": the address lies past the end of this ROM ($208000 lies at $100000, the ROM holds $080000 bytes)",
          genie::encode({Console::SNES, 0x7E0010, 1, {}}) + ": the address is not ROM ($7E0010 under LoROM)",
          "nothing written: 2 of 2 codes refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        std::vector<std::string> args{"patch", c.key, c.rom};
        args.insert(args.end(), c.choice.begin(), c.choice.end());
        args.insert(args.end(), {"--out", path("out.nes")});
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        std::istringstream err(r.err);
        std::vector<std::string> got;
        // Each standard error line must carry the program and command prefix before its expected
        // text.
        for (std::string line; std::getline(err, line);) got.push_back(line);
        ASSERT_EQ(got.size(), c.lines.size()) << r.err;
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], "quorvantis-sheets: patch: " + c.lines[k]);
        // A refusal must leave no partial output file.
        EXPECT_FALSE(fs::exists(path("out.nes")));
    }
}

// A wrong command line exits with status 2 and prints the usage after the message; a failed action
// exits with 1.
TEST_F(PatchCommandTest, WrongCommandLines) {
    const std::string rom = file("game.nes", inesImage(2, 1));
    const std::string snes = file("game.sfc", snesImage(0x80000, Mapping::LoROM));
    const std::string out = path("out.nes");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"patch", "nesArkanoid", rom, "--codes", "1"}, "--out, --ips or --bps FILE is missing"},
        {{"patch", "nesArkanoid", rom, "--out", out}, "no code chosen: give --codes or --code"},
        {{"patch", "nesArkanoid", rom, "--codes", "1", "--out", out, "--ips", out}, "one of --out, --ips and --bps, once"},
        {{"patch", "nesArkanoid", "--codes", "1", "--out", out}, "a ROM expected after the KEY"},
        {{"patch", "nesNoSuchGame", rom, "--codes", "1", "--out", out}, "no entry has the key 'nesNoSuchGame'"},
        {{"patch", "nesArkanoid", rom, "--codes", "99", "--out", out}, "nesArkanoid: no cheat 99 on this sheet"},
        {{"patch", "nesArkanoid", rom, "--code", "XYZ", "--out", out}, "not a NES Game Genie code: XYZ"},
        {{"patch", "nesArkanoid", snes, "--codes", "1", "--out", out}, "nesArkanoid is a NES sheet, but " + snes + " is a SNES ROM"},
        {{"patch", "nesArkanoid", rom, "--codes", "1", "--patch", out}, "unknown option --patch"},
        {{"patch", "nesArkanoid", rom, "--codes", "1", "--out", "--ips", out}, "--out needs a value"},
        {{"patch", "nesArkanoid", rom, "--member", "a.nes", "--codes", "1", "--out", out},
         "--member needs an archive, and " + rom + " is none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.starts_with("quorvantis-sheets: patch: " + c.message)) << r.err;
        // The usage follows the message, so the message is checked only as a prefix.
        EXPECT_NE(r.err.find("usage: quorvantis-sheets patch KEY ROM"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
    // A ROM that cannot be read is a failure, not a wrong command line.
    const Outcome missing = run({"patch", "nesArkanoid", path("none.nes"), "--codes", "1", "--out", out});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.nes"), std::string::npos) << missing.err;
}

// `rom` names the eight-letter forms of a six-letter code for this ROM: one a
// distinct byte at the address, with the banks it stands in.
TEST_F(PatchCommandTest, RomOffersEightLetterFormsOfSixLetterCodes) {
    // The rom command, given --key, prints one tab-separated line per code. Code 13 is "unchecked"
    // on the bank-switched image, with the same two forms that the refusal test lists.
    const Outcome r = run({"rom", file("mmc1.nes", switchedArkanoid()), "--key", "nesArkanoid"});
    const genie::Patch six = patchOf("AEYZOP");
    genie::Patch at10 = six, at00 = six;
    at10.compare = 0x10;
    at00.compare = 0x00;
    EXPECT_NE(r.out.find("nesArkanoid\t13\tAEYZOP\tunchecked\tno compare byte; the PRG ROM is bank-switched; "
                         "eight-letter forms for this ROM: " + genie::encode(at10) + " ($10, bank 0), " +
                         genie::encode(at00) + " ($00, banks 1-15)\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
