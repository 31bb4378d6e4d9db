// quorvantis-sheets rom and releases, run as real processes: identification
// through a forged checksum and by name, the code lines against chosen bytes,
// the exit statuses, bad files, and the committed release table against what
// the releases command writes from the data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "archive_images.h"
#include "command_process.h"
#include "rom_files_test.h"
#include "genie/genie.h"
#include "rom_images.h"
#include "sheets/sheet_model.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvantis::rom_test;
using Result = quorvantis::command_test::ProcessResult;
using quorvantis::command_test::slurp;

// Splits text at each newline and drops the newline itself. A final line without a newline still
// counts, and empty text gives no lines. A \r before a newline stays in its line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Adds nothing to RomFilesTest. run, file and dir_ used below come from that fixture.
class RomCommandTest : public quorvantis::command_test::RomFilesTest {};


TEST_F(RomCommandTest, IdentifiesByChecksumAndChecksEveryCodeOfTheSheet) {
    const Result r = run({"rom", file("my copy.nes", image1942())});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto out = lines(r.out);
    // At least the identification line, the two codes checked by name below and the summary line.
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[0], "NES\t1942 (Japan, USA) (En)\tchecksum\tyes");
    EXPECT_EQ(out[1], "nes1942\t1\tPASIOALE\tfits\tcompare byte $03 at $D851");
    EXPECT_EQ(out[2], "nes1942\t2\tIESUTYZA\tdoes-not-fit\t$B7DE holds $00, not $02");
    // One line a code part of the sheet, then the summary.
    const auto* sheet = quorvantis::sheets::compiledSheet("nes1942");
    ASSERT_NE(sheet, nullptr);
    std::size_t parts = 0;
    for (const auto& item : sheet->data.items)
        if (const auto* entry = std::get_if<quorvantis::sheets::CodeEntry>(&item)) {
            parts += entry->codes.size();
            for (const auto& set : entry->alternatives) parts += set.size();
        }
    // The two extra lines are the identification line at the top and the summary at the bottom.
    ASSERT_EQ(out.size(), parts + 2);
    EXPECT_TRUE(out.back().starts_with("nes1942\tsummary\t1 of ")) << out.back();
    // Starts at 1 and stops before the last line, so the identification and summary lines are not
    // split into fields.
    for (std::size_t i = 1; i + 1 < out.size(); ++i) {
        std::istringstream fields(out[i]);
        std::vector<std::string> f;
        for (std::string s; std::getline(fields, s, '\t');) f.push_back(s);
        ASSERT_EQ(f.size(), 5u) << out[i];
        EXPECT_TRUE(f[3] == "fits" || f[3] == "does-not-fit" || f[3] == "unchecked") << out[i];
        // A six-letter code has no compare byte, so the tool cannot check it and calls it
        // unchecked.
        if (f[2].size() == 6) {
            EXPECT_EQ(f[3], "unchecked") << out[i];
            // The fixed mapping shows the byte there, and the eight-letter
            // form that compares with it.
            auto patch = quorvantis::genie::decode(f[2], quorvantis::genie::Console::NES)->patch;
            // The expected text assumes the image reads $00 at each such address. So the suggested
            // eight-letter form is the decoded patch with its compare set to that byte, encoded
            // again.
            patch.compare = 0x00;
            EXPECT_EQ(f[4], "no compare byte; $00 there; eight-letter form for this ROM: " +
                                quorvantis::genie::encode(patch)) << out[i];
        }
    }
}

// An archive: each ROM one block after its member's name, as the plain file
// gives it; --member takes one; a bad member is told while the rest is read.
TEST_F(RomCommandTest, ArchivesGiveOneBlockARomAndMemberTakesOne) {
    using namespace quorvantis::archive_test;
    // This plain file's output is the reference that the archive blocks below must repeat word for
    // word.
    const std::string plainFile = file("1942.nes", image1942());
    const Result plain = run({"rom", plainFile});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // A 256 KiB SNES image (0x40000 bytes) that no release matches.
    const Bytes unknown = snesImage(0x40000, Mapping::LoROM, "NOBODY KNOWS");
    // Four members: a text file that gives no block, the known NES image, a name with .. that is
    // refused, and the unknown SNES image.
    const std::string zip = file("games.zip", makeArchive(Kind::Zip, {{"docs/readme.txt", Bytes(500, 'r')},
                                                                      {"1942 (Japan, USA).nes", image1942()},
                                                                      {"../escape.nes", image1942()},
                                                                      {"hack.sfc", unknown}}));
    const Result all = run({"rom", zip});
    EXPECT_EQ(all.status, 0) << all.err;
    // The run still exits 0 though one member is unknown and one is refused, whereas a lone
    // unknown file exits 1 below. Each block is headed by a member line, and the readme gives
    // none.
    EXPECT_EQ(all.out, "member\t1942 (Japan, USA).nes\n" + plain.out + "member\thack.sfc\nSNES\tunknown\tnone\tno\n");
    // Both faults go to stderr, in the order of the members in the archive.
    EXPECT_EQ(all.err, "quorvantis-sheets: rom: " + zip +
                           ": ../escape.nes: the member's name leads out of the archive's folder; it is not read\n"
                           "quorvantis-sheets: rom: no game is known for " + zip +
                           ": hack.sfc; to check it against a sheet, give its key: quorvantis-sheets rom FILE --key KEY "
                           "(quorvantis-sheets find WORD... finds a game's key)\n");

    // With --member only that block is printed, and without its member line.
    const Result one = run({"rom", zip, "--member", "1942 (Japan, USA).nes"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, plain.out);
    // --key checks the unknown member against a chosen sheet, so sheet lines follow its unknown
    // header. The status stays 1 because it is still unidentified.
    const Result hack = run({"rom", zip, "--member", "hack.sfc", "--key", "snsSuperMetroid"});
    EXPECT_EQ(hack.status, 1) << hack.err;
    EXPECT_TRUE(hack.out.starts_with("SNES\tunknown\tnone\tno\nsnsSuperMetroid\t1\t")) << hack.out;

    // The gzip's stored name is data, yet the member line shows the archive's file name without
    // .gz.
    const std::string gz = file("1942.nes.gz", makeArchive(Kind::Gzip, {{"data", image1942()}}));
    const Result gzipped = run({"rom", gz});
    EXPECT_EQ(gzipped.out, "member\t1942.nes\n" + plain.out);

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // An empty 7z archive, for the no-ROM case.
    const std::string empty = file("empty.7z", makeArchive(Kind::SevenZip, {}));
    // Status 1 where the files are at fault, 2 where the command line is: --member on a plain
    // file.
    const Case cases[] = {
        {{"rom", zip, "--member", "nothing.nes"}, 1,
         zip + ": the archive holds no ROM member named \"nothing.nes\""},
        {{"rom", empty}, 1, empty + ": the archive holds no NES or SNES ROM"},
        {{"rom", plainFile, "--member", "x.nes"}, 2, "--member needs an archive, and " + plainFile + " is none"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        // Only the start of stderr is checked, so text after the first line may differ.
        EXPECT_TRUE(r.err.starts_with("quorvantis-sheets: rom: " + c.err + "\n")) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(RomCommandTest, ByNameUnknownAndChosenSheet) {
    Bytes other = image1942();
    // Byte 20 is inside the image, so the flip changes the checksum but keeps the file a valid NES
    // ROM. Only the file name, which equals the release name, can identify it.
    other[20] ^= 0xFF;  // another copy: the checksum no longer matches
    const Result byName = run({"rom", file("1942 (Japan, USA) (En).nes", other)});
    EXPECT_EQ(byName.status, 0) << byName.err;
    EXPECT_EQ(lines(byName.out).at(0), "NES\t1942 (Japan, USA) (En)\tname\tyes");

    // The same bytes under a name no release has leave nothing to identify it by.
    const std::string unknown = file("homebrew.nes", other);
    const Result none = run({"rom", unknown});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "NES\tunknown\tnone\tno\n");

    // --key checks a sheet of the user's choice; the ROM stays unidentified.
    const Result chosen = run({"rom", unknown, "--key", "nes1942"});
    // Choosing a sheet does not identify the ROM, so the status stays 1.
    EXPECT_EQ(chosen.status, 1);
    const auto out = lines(chosen.out);
    ASSERT_GT(out.size(), 2u);
    EXPECT_EQ(out[0], "NES\tunknown\tnone\tno");
    EXPECT_EQ(out[1], "nes1942\t1\tPASIOALE\tfits\tcompare byte $03 at $D851");

    // A SNES LoROM of 512 KiB against a SNES sheet: every line has a verdict.
    Bytes snes = snesImage(0x80000, Mapping::LoROM);
    // 0x80000 bytes is the 512 KiB named above; sns7thSaga is a SNES sheet, so the consoles agree.
    const Result snesRun = run({"rom", file("hack.sfc", snes), "--key", "sns7thSaga"});
    EXPECT_EQ(snesRun.status, 1);
    const auto snesOut = lines(snesRun.out);
    ASSERT_GT(snesOut.size(), 2u);
    EXPECT_EQ(snesOut[0], "SNES\tunknown\tnone\tno");
    EXPECT_TRUE(snesOut[1].starts_with("sns7thSaga\t1\t4ABD-84AD\t")) << snesOut[1];
}

// The verdict of a sheet's first code parts against chosen images, through
// --key: a NES compare byte in one bank of a bank-switched PRG and in none; a
// SNES address in range under HiROM, out of range under a small LoROM and in
// range under a larger one.
TEST_F(RomCommandTest, VerdictsAgainstChosenImages) {
    Bytes mmc1 = inesImage(8, 0, 1);  // 128 KiB PRG, 16 banks of 8 KiB
    // The file offset is the 16-byte header, plus bank 5 at 0x2000 bytes a bank, plus $D851 within
    // an 8 KiB window ($1851): 16 + 0xA000 + 0x1851 = 0xB861. Only bank 5 holds $03, hence 1 of 16
    // banks below.
    mmc1[16 + 5 * 0x2000 + 0xD851 % 0x2000] = 0x03;  // PASIOALE: $D851 = $09 if $03
    Bytes hiRom = snesImage(0x10000, Mapping::HiROM);
    hiRom[0x920B] = 0xCE;  // 4ABD-84AD patches $C0920B
    Bytes bigLoRom = snesImage(0x400000, Mapping::LoROM);
    // 0x40 * 0x8000 = 0x200000, plus 0x120B gives offset 0x20120B. The 4 MiB image (0x400000)
    // holds it; the 1 MiB image (0x100000) in the lo.sfc case does not, which is why that case
    // does not fit.
    bigLoRom[0x40 * 0x8000 + 0x120B] = 0xAB;  // $C0920B under LoROM
    struct Case {
        std::string file, key;
        Bytes bytes;
        std::vector<std::string> expected;  // the first code lines
    };
    // The HiROM case lists two lines with part number 1, so that code part has two codes. Both
    // must fit.
    const Case cases[] = {
        {"mmc1.nes", "nes1942", mmc1,
         {"nes1942\t1\tPASIOALE\tfits\tcompare byte $03 in 1 of 16 banks",
          "nes1942\t2\tIESUTYZA\tdoes-not-fit\tcompare byte $02 in none of 16 banks"}},
        {"hi.sfc", "sns7thSaga", hiRom,
         {"sns7thSaga\t1\t4ABD-84AD\tfits\twas $CE", "sns7thSaga\t1\tDFBD-87DD\tfits\twas $FF"}},
        {"lo.sfc", "sns7thSaga", snesImage(0x100000, Mapping::LoROM),
         {"sns7thSaga\t1\t4ABD-84AD\tdoes-not-fit\t$C0920B is past the end of this 1 MiB LoROM ROM"}},
        {"big.sfc", "sns7thSaga", bigLoRom, {"sns7thSaga\t1\t4ABD-84AD\tfits\twas $AB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Result r = run({"rom", file(c.file, c.bytes), "--key", c.key});
        EXPECT_EQ(r.status, 1) << r.err;  // synthetic images are no known release
        const auto out = lines(r.out);
        // Strictly greater, because the identification line comes before the expected lines.
        ASSERT_GT(out.size(), c.expected.size());
        // out[i + 1] skips the identification line.
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(out[i + 1], c.expected[i]);
    }
}

// Usage faults exit 2 and unreadable or malformed files exit 1, all with empty stdout.
TEST_F(RomCommandTest, WrongCommandLinesAndBadFiles) {
    const std::string nes = file("a.nes", inesImage(1, 1));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"rom"}, 2, "quorvantis-sheets: rom: FILE is missing"},
        {{"rom", nes, nes}, 2, "quorvantis-sheets: rom: one FILE at a time"},
        {{"rom", nes, "--key"}, 2, "quorvantis-sheets: rom: "},
        {{"rom", nes, "--key", "nesNoSuchGame"}, 2, "quorvantis-sheets: rom: no entry has the key 'nesNoSuchGame'; find it with"},
        {{"rom", nes, "--key", "sns7thSaga"}, 2, "quorvantis-sheets: rom: sns7thSaga is a SNES sheet, but " + nes + " is a NES ROM"},
        {{"rom", nes, "--bogus"}, 2, "quorvantis-sheets: rom: "},
        {{"rom", dir_.string()}, 1, "quorvantis-sheets: rom: cannot read " + dir_.string() + ": it is a folder"},
        {{"rom", file("short.nes", Bytes(100, 0))}, 1, "quorvantis-sheets: rom: " + (dir_ / "short.nes").string() + ": too small"},
        {{"releases", "--data", dir_.string()}, 2, "quorvantis-sheets: releases: --out FILE is missing"},
    };
    for (const Case& c : cases) {
        // Each case is named by its last argument, which differs across the cases.
        SCOPED_TRACE(c.args.back());
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        // A prefix test: for a --key without value and for --bogus only the command prefix is
        // fixed.
        EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Help is not a fault: it goes to stdout with status 0.
    const Result help = run({"rom", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: quorvantis-sheets rom FILE [--member NAME] [--key KEY]")) << help.out;
}

TEST_F(RomCommandTest, CommittedReleaseTableIsWhatTheDataGives) {
    // QUORVANTIS_DATA_DIR is a build-time macro. Without roms.json there the test is skipped, not
    // failed.
    if (!fs::exists(fs::path(QUORVANTIS_DATA_DIR) / "roms.json"))
        GTEST_SKIP() << "no roms.json in " << QUORVANTIS_DATA_DIR << " (set QUORVANTIS_DATA_DIR)";
    const fs::path out = dir_ / "releases.tsv";
    const Result r = run({"releases", "--data", QUORVANTIS_DATA_DIR, "--out", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The freshly written table must match the committed one byte for byte. The message gives the
    // command that rewrites it.
    EXPECT_EQ(slurp(out), slurp(fs::path(QUORVANTIS_SOURCE_DIR) / "ROM Lists" / "releases.tsv"))
        << "run: quorvantis-sheets releases --data ../shared/data --out \"ROM Lists/releases.tsv\"";
}

TEST_F(RomCommandTest, ReleasesWritesNothingFromBadData) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    const fs::path target = dir_ / "releases.tsv";
    // A known old content, so the test can show that a failed run leaves the target untouched.
    std::ofstream(target) << "old\n";
    const std::pair<std::string, std::string> cases[] = {
        {"[{\"key\":\"nes1942\",\"releases\":[{\"name\":\"A\",\"size\":1,\"crc32\":\"xyz\",\"codes\":true}]}]",
         "nes1942: release 1: the CRC-32 is not 8 upper-case hex digits"},
        {"[{\"key\":\"nesNoSuchGame\",\"releases\":[]}]", "nesNoSuchGame: no catalogue entry has this key"},
        {"[{\"key\":\"nes1942\",\"releases\":[{\"name\":\"A\\tB\",\"size\":1,\"crc32\":\"00000000\",\"codes\":true}]}]",
         "nes1942: release 1: the name holds a control character"},
        {"{", "roms.json is not valid JSON"},
    };
    for (const auto& [json, fault] : cases) {
        SCOPED_TRACE(fault);
        // trunc rewrites roms.json for each case, so no earlier case's text remains.
        std::ofstream(data / "roms.json", std::ios::trunc) << json;
        const Result r = run({"releases", "--data", data.string(), "--out", target.string()});
        EXPECT_EQ(r.status, 1);
        // Searched for rather than compared, since the fault text follows this prefix on the same
        // stream.
        EXPECT_NE(r.err.find("quorvantis-sheets: releases: nothing written: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(fault), std::string::npos) << r.err;
        // The target still holds old, so the command checks the data before writing anything.
        EXPECT_EQ(slurp(target), "old\n");
    }
}

}  // namespace
