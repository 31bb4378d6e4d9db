// quorvantis-sheets scan, run as a real process over a folder of synthetic
// ROMs and archives: each line agrees with what `rom` says of that file or
// member, faults go to standard error and the scan goes on, and the exit
// status says whether anything was identified.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "archive_images.h"
#include "rom_files_test.h"

namespace {

namespace fs = std::filesystem;
using quorvantis::archive_test::Kind;
using quorvantis::rom_test::Bytes;
using quorvantis::rom_test::image1942;
using Result = quorvantis::command_test::ProcessResult;

// Splits with getline, so a trailing separator adds no empty last part and an empty text gives
// none: "a\nb\n" gives two parts. Two separators in a row give an empty part between them.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, by);) out.push_back(part);
    return out;
}


// Adds nothing to RomFilesTest: each test gets a fresh folder, file() to write into it and run()
// to start the command there.
class ScanCommandTest : public quorvantis::command_test::RomFilesTest {};

TEST_F(ScanCommandTest, EachLineAgreesWithRomAndFaultsAreToldWithoutStopping) {
    Bytes hack = quorvantis::rom_test::inesImage(2, 1);
    // One byte changed in an otherwise plain image; the expected lines below have both scan and
    // rom report it as unknown.
    hack[200] = 7;
    // A nested folder holding an archive, so the scan must reach both subfolders and archive
    // members.
    fs::create_directories(dir_ / "games/zips");
    file("games/1942.nes", image1942());
    file("games/Homebrew.nes", hack);
    // Four bytes that are no ROM: the single fault expected on standard error, with no line of its
    // own on standard output.
    file("games/broken.nes", Bytes{'n', 'o', 'p', 'e'});
    file("games/zips/pack.zip", quorvantis::archive_test::makeArchive(
                                    Kind::Zip, {{"1942 (Japan, USA) (En).nes", image1942()}, {"hack.nes", hack}}));

    // Two jobs, yet the four lines are expected below in one fixed order.
    const Result r = run({"scan", path("games"), "--jobs", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = split(r.out, '\n');
    // Four lines: two loose ROMs and two archive members; broken.nes gives none.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    // Fields 7 to 9 are copied from the line itself, so only the first seven fields are pinned
    // here; the loop below checks those three counts against rom.
    EXPECT_EQ(lines[0], path("games/1942.nes") + "\t-\tNES\tnes1942\t1942 (Japan, USA) (En)\tchecksum\tyes\t" +
                            split(lines[0], '\t')[7] + "\t" + split(lines[0], '\t')[8] + "\t" + split(lines[0], '\t')[9]);
    EXPECT_EQ(lines[1], path("games/Homebrew.nes") + "\t-\tNES\t-\tunknown\tnone\t-\t-\t-\t-");
    EXPECT_TRUE(lines[2].starts_with(path("games/zips/pack.zip") + "\t1942 (Japan, USA) (En).nes\tNES\tnes1942\t"))
        << lines[2];
    EXPECT_TRUE(lines[3].starts_with(path("games/zips/pack.zip") + "\thack.nes\tNES\t-\tunknown\t")) << lines[3];

    // What rom says of each file or member: its first line, and its codes'
    // verdicts counted.
    for (const std::string& line : lines) {
        const auto f = split(line, '\t');
        // Ten tab-separated fields, laid out as in the expected lines above. f[1] is "-" for a
        // loose file, so --member is added only for an archive member.
        ASSERT_EQ(f.size(), 10u) << line;
        std::vector<std::string> args{"rom", f[0]};
        if (f[1] != "-") args.insert(args.end(), {"--member", f[1]});
        const Result rom = run(args);
        const auto romLines = split(rom.out, '\n');
        ASSERT_FALSE(romLines.empty()) << rom.err;
        // rom's first line must repeat fields 2, 4, 5 and 6 of the scan line, with any value of
        // field 6 other than yes shown as no.
        EXPECT_EQ(romLines[0], f[2] + "\t" + f[4] + "\t" + f[5] + "\t" + (f[6] == "yes" ? "yes" : "no")) << line;
        std::map<std::string, int> verdicts;
        for (std::size_t i = 1; i < romLines.size(); ++i) {
            const auto g = split(romLines[i], '\t');
            // Only five-field lines are counted; their fourth field is the verdict.
            if (g.size() == 5) ++verdicts[g[3]];
        }
        // An unknown ROM (key "-") has no verdicts and makes rom exit 1. Otherwise each count is
        // read with operator[], so an absent verdict counts as 0, and must equal its field as
        // decimal text.
        if (f[3] == "-") {
            EXPECT_TRUE(verdicts.empty()) << line;
            EXPECT_EQ(rom.status, 1);
        } else {
            EXPECT_EQ(std::to_string(verdicts["fits"]), f[7]) << line;
            EXPECT_EQ(std::to_string(verdicts["does-not-fit"]), f[8]) << line;
            EXPECT_EQ(std::to_string(verdicts["unchecked"]), f[9]) << line;
            EXPECT_EQ(rom.status, 0);
        }
    }

    // The fault on standard error, then the summary.
    const auto err = split(r.err, '\n');
    ASSERT_EQ(err.size(), 2u) << r.err;
    EXPECT_TRUE(err[0].starts_with("quorvantis-sheets: scan: " + path("games/broken.nes") + ": ")) << r.err;
    // 4 ROMs are the two loose ones plus the two archive members; 4 files are the three .nes files
    // and the zip. broken.nes is the one not usable.
    EXPECT_EQ(err[1], "quorvantis-sheets: scan: 4 ROMs in 4 files: 2 identified, 2 unknown, 1 not usable");
}

TEST_F(ScanCommandTest, NothingIdentifiedExitsOne) {
    fs::create_directories(dir_ / "empty");
    const Result none = run({"scan", path("empty")});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    // With nothing unusable, the summary leaves out the not-usable count that the other test's
    // summary has.
    EXPECT_EQ(none.err, "quorvantis-sheets: scan: 0 ROMs in 0 files: 0 identified, 0 unknown\n");

    file("Homebrew.nes", quorvantis::rom_test::inesImage(1, 1));
    // A single file is accepted as PATH; an unknown ROM on its own still gives exit status 1,
    // since nothing was identified.
    const Result unknown = run({"scan", path("Homebrew.nes")});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, path("Homebrew.nes") + "\t-\tNES\t-\tunknown\tnone\t-\t-\t-\t-\n");
}

}  // namespace
