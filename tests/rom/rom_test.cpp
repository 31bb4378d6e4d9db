// The ROM library over synthetic images: NES and SNES headers and layouts,
// files that are no ROM, identification against planted and real records,
// and codes checked against chosen bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "catalogue/catalogue.h"
#include "genie/genie.h"
#include "rom/code_check.h"
#include "rom/releases.h"
#include "rom/rom_image.h"
#include "rom_images.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvantis::rom;
using namespace quorvantis::rom_test;
using quorvantis::genie::Patch;

// Parses the bytes with readRomBytes and, on failure, records a non-fatal failure and returns a
// default RomImage so the caller's own expectations report the mismatch. The streamed error
// message is evaluated only when the expectation fails, so r.error() is never read on success.
RomImage read(std::string_view name, const Bytes& bytes) {
    quorvantis::Result<RomImage> r = readRomBytes(name, std::span<const std::uint8_t>(bytes));
    EXPECT_TRUE(r) << r.error().message;
    return r ? *r : RomImage{};
}

// --- NES -------------------------------------------------------------------

TEST(RomReader, INesContentIsPrgThenChrWithoutHeaderOrTrainer) {
    // Runs the same layout checks twice, so the expected PRG offset must shift by the trainer's
    // 512 bytes in one pass only.
    for (const bool trainer : {false, true}) {
        SCOPED_TRACE(trainer ? "with trainer" : "without trainer");
        Bytes b = inesImage(2, 1, 0x42, trainer);
        // The header is 16 bytes, so PRG starts at offset 16 without a trainer and at 528 with
        // one.
        const std::size_t prgStart = 16 + (trainer ? 512 : 0);
        b[prgStart] = 0xA9;  // first PRG byte
        // inesImage(2, 1, ...) announces two 16 KiB PRG banks, so CHR begins 0x8000 bytes after
        // the start of PRG.
        b[prgStart + 0x8000] = 0x5A;  // first CHR byte
        // These trailing bytes must be dropped, so content stays at 0x8000 PRG plus 0x2000 CHR,
        // which is 0xA000.
        b.insert(b.end(), {'t', 'i', 't', 'l', 'e'});  // bytes past CHR belong to no release
        const RomImage image = read("Game (USA).nes", b);
        EXPECT_EQ(image.console, Console::NES);
        EXPECT_EQ(image.nes.header, NesHeader::INes);
        EXPECT_EQ(image.nes.trainer, trainer);
        EXPECT_EQ(image.nes.prgSize, 0x8000u);
        EXPECT_EQ(image.nes.chrSize, 0x2000u);
        EXPECT_EQ(image.nes.mapper, 0x42);
        // ASSERT rather than EXPECT, so the indexing below never reads past a content buffer that
        // is too short.
        ASSERT_EQ(image.content.size(), 0xA000u);
        EXPECT_EQ(image.content[0], 0xA9);
        EXPECT_EQ(image.content[0x8000], 0x5A);
        EXPECT_EQ(image.prg().size(), 0x8000u);
        EXPECT_EQ(image.fileName, "Game (USA).nes");
        // Unlike content, fileSize counts the whole file: the header, any trainer and the five
        // trailing bytes.
        EXPECT_EQ(image.fileSize, b.size());
    }
}

// Bytes 7 to 15 are overwritten with text, so byte 7's upper nibble no longer holds mapper bits.
// Of 0x41 only the low nibble from byte 6 survives, giving 0x01.
TEST(RomReader, DirtyINesHeaderKeepsOnlyTheLowMapperNibble) {
    Bytes b = inesImage(1, 1, 0x41);
    const std::string dirt = "DiskDude!";
    std::copy(dirt.begin(), dirt.end(), b.begin() + 7);
    EXPECT_EQ(read("dirty.nes", b).nes.mapper, 0x01);
}

// Byte 9 holds the PRG (low nibble) and CHR (high nibble) size MSBs. With nibble 0xF the size byte
// is EEEEEEMM, meaning 2^E × (2·MM+1). For example, 0x3C gives E=15 and MM=0, so 0x8000, and 0x35
// gives E=13 and MM=1, so 3 × 0x2000.
TEST(RomReader, Nes20SizesInUnitsAndExponentForm) {
    struct Case {
        const char* what;
        std::uint8_t byte4, byte5, byte9;
        std::size_t prg, chr;
    };
    const Case cases[] = {
        {"units", 0x02, 0x01, 0x00, 0x8000, 0x2000},
        {"units with MSB nibbles", 0x00, 0x00, 0x11, 0x100 * 0x4000, 0x100 * 0x2000},
        {"exponent: 2^15 * 1 PRG, 2^13 * 3 CHR", 0x3C, 0x35, 0xFF, 0x8000, 3 * 0x2000},
        {"exponent: 2^14 * 5 PRG, no CHR", 0x3A, 0x00, 0x0F, 5 * 0x4000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Byte 7 = 0x28: bits 2–3 = 10 mark NES 2.0, and its upper nibble 2 with byte 6's upper
        // nibble 1 and byte 8's low nibble 3 make mapper 0x321.
        Bytes b{'N', 'E', 'S', 0x1A, c.byte4, c.byte5, 0x10, 0x08 | 0x20, 0x03, c.byte9};
        // Zero-pads the hand-built header to its full 16 bytes before PRG and CHR are appended.
        b.resize(16, 0);
        b.insert(b.end(), c.prg, 0x00);
        b.insert(b.end(), c.chr, 0x11);
        const RomImage image = read("n20.nes", b);
        EXPECT_EQ(image.nes.header, NesHeader::Nes20);
        EXPECT_EQ(image.nes.prgSize, c.prg);
        EXPECT_EQ(image.nes.chrSize, c.chr);
        EXPECT_EQ(image.nes.mapper, 0x321);
        EXPECT_EQ(image.content.size(), c.prg + c.chr);
    }
}

// 40960 bytes is 32 KiB PRG plus 8 KiB CHR. With no header the layout and mapper are unknown, so
// the mapper is -1 and no fixed mapping is assumed.
TEST(RomReader, HeaderlessNesImageIsTakenWhenItsSizeFits) {
    const RomImage image = read("Game (USA).nes", Bytes(40960, 0x22));
    EXPECT_EQ(image.nes.header, NesHeader::None);
    EXPECT_FALSE(image.nes.knownLayout());
    EXPECT_FALSE(image.nes.fixedMapping());
    EXPECT_EQ(image.content.size(), 40960u);
    EXPECT_EQ(image.nes.mapper, -1);
}

// --- SNES ------------------------------------------------------------------

TEST(RomReader, SnesMappingAndTitleFromTheInternalHeader) {
    // Each mapping is read both bare and behind a 512-byte copier header, and the header must be
    // detected and stripped in both cases.
    struct Case {
        Mapping mapping;
        std::size_t size;
        SnesMapping expected;
    };
    const Case cases[] = {
        {Mapping::LoROM, 0x100000, SnesMapping::LoROM},
        {Mapping::HiROM, 0x100000, SnesMapping::HiROM},
        {Mapping::HiROM, 0x400000, SnesMapping::HiROM},
        {Mapping::ExHiROM, 0x600000, SnesMapping::ExHiROM},
    };
    for (const Case& c : cases) {
        for (const bool copier : {false, true}) {
            SCOPED_TRACE(std::string(mappingName(c.expected)) + (copier ? " with copier header" : ""));
            Bytes b = snesImage(c.size, c.mapping, "SUPER QUORVANTIS");
            // Marks the first ROM byte, so content[0] == 0x78 proves the copier prefix was removed
            // rather than kept in content.
            b[0] = 0x78;
            if (copier) b.insert(b.begin(), 512, 0x00);
            const RomImage image = read(copier ? "Game (USA).smc" : "Game (USA).sfc", b);
            EXPECT_EQ(image.console, Console::SNES);
            EXPECT_EQ(image.snes.mapping, c.expected);
            EXPECT_TRUE(image.snes.internalHeader);
            EXPECT_TRUE(image.snes.checksumValid);
            EXPECT_EQ(image.snes.copierHeader, copier);
            EXPECT_EQ(image.snes.title, "SUPER QUORVANTIS");
            ASSERT_EQ(image.content.size(), c.size);
            EXPECT_EQ(image.content[0], 0x78);
        }
    }
}

// The .bin name gives no hint, so only the internal HiROM header can make this image SNES.
TEST(RomReader, SnesImageIsKnownByItsHeaderWhateverItsName) {
    const RomImage image = read("download.bin", snesImage(0x80000, Mapping::HiROM));
    EXPECT_EQ(image.console, Console::SNES);
    EXPECT_EQ(image.snes.mapping, SnesMapping::HiROM);
    // Without a plausible header the extension still says SNES; LoROM is assumed.
    const RomImage bare = read("bare.sfc", Bytes(0x40000, 0x00));
    EXPECT_FALSE(bare.snes.internalHeader);
    EXPECT_EQ(bare.snes.mapping, SnesMapping::LoROM);
}

// describe joins console, header kind, mapper and PRG/CHR sizes for NES. For SNES it joins
// mapping, size in MiB and the quoted internal title.
TEST(RomReader, DescribeNamesTheLayout) {
    EXPECT_EQ(describe(read("a.nes", inesImage(2, 1))), "NES, iNES, mapper 0, 32 KiB PRG + 8 KiB CHR");
    EXPECT_EQ(describe(read("a.sfc", snesImage(0x400000, Mapping::HiROM, "SUPER METROID"))),
              "SNES, HiROM, 4 MiB, \"SUPER METROID\"");
}

// --- Files that are no ROM --------------------------------------------------

class RomFiles : public ::testing::Test {
protected:
    // Each test gets its own directory under gtest's temp dir, with a random suffix so concurrent
    // or repeated runs do not share files.
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("quorvantis-rom-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    // Uses the error_code overloads, so a missing locked.nes (never created when running as root)
    // or a failed removal does not throw during teardown.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_ / "locked.nes", fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    // The ofstream is a temporary, so it is closed and flushed at the end of the statement, before
    // the path is handed to the reader.
    fs::path file(const std::string& name, const Bytes& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    fs::path dir_;
};

// Each case pairs a path with a fragment the error cause must contain, covering filesystem faults,
// NES header faults and size faults.
TEST_F(RomFiles, BadFilesGetAMessageNamingTheFileAndTheFault) {
    fs::create_directory(dir_ / "folder.nes");
    // A named pipe exists on the filesystem but is no regular file. ASSERT, because the case list
    // relies on it.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.sfc").c_str(), 0600), 0);
    const fs::path huge = file("huge.sfc", {});
    // Extends the file past the limit without writing data, so the size check must reject it
    // before any read.
    fs::resize_file(huge, kMaxRomBytes + 1024);  // sparse
    Bytes shortInes = inesImage(2, 1);
    // One byte short of 16 + 40960, which leaves 40959 bytes after the header, the number the
    // expected message quotes.
    shortInes.resize(shortInes.size() - 1);
    Bytes trainerMissing = inesImage(1, 1);
    // Sets byte 6 bit 2, the trainer flag, while the file still holds only header, PRG and CHR.
    trainerMissing[6] |= 0x04;  // announces a trainer the file does not hold
    Bytes noPrg = inesImage(1, 1);
    // Byte 4 is the PRG bank count. Zero leaves no program, which must be rejected.
    noPrg[4] = 0;
    // 0xFC is EEEEEE=63 with MM=0. Together with byte 7 = 0x08 (NES 2.0) and byte 9 low nibble 0xF
    // (exponent form), the PRG size is 2^63 bytes.
    Bytes hugeNes20 = inesHeader(0xFC, 0);  // exponent 63
    hugeNes20[7] = 0x08;
    hugeNes20[9] = 0x0F;
    hugeNes20.resize(0x8000);

    struct Case {
        fs::path path;
        const char* fault;
    };
    // odd.nes has no NES magic and 0x6003 bytes, which is not a whole number of 8 KiB banks.
    // small.sfc is only 16 KiB.
    const Case cases[] = {
        {dir_ / "folder.nes", "it is a folder"},
        {dir_ / "pipe.sfc", "not a regular file"},
        {dir_ / "missing.nes", "No such file"},
        {huge, "larger than the limit"},
        {file("empty.nes", {}), "the file is empty"},
        {file("tiny.nes", Bytes(10, 'N')), "too small for a NES ROM"},
        {file("header only.nes", inesHeader(1, 1)), "the iNES header announces 16384 bytes of PRG and 8192 bytes of CHR ROM, but the file holds only 0 bytes"},
        {file("short.nes", shortInes), "the file holds only 40959 bytes"},
        {file("trainer.nes", trainerMissing), "after a 512-byte trainer"},
        {file("noprg.nes", noPrg), "announces no PRG ROM"},
        {file("huge20.nes", hugeNes20), "more than a ROM can hold"},
        {file("odd.nes", Bytes(0x6000 + 3, 0)), "whole number of 8 KiB banks"},
        {file("small.sfc", Bytes(0x4000, 0)), "too small for a SNES ROM"},
        {file("odd.sfc", Bytes(0x40000 + 100, 0)), "does not add up for a SNES ROM"},
        {file("notes.txt", Bytes(0x40000, 'x')), "not a NES or SNES ROM image"},
        {file("odd.bin", Bytes(1000, 'x')), "not a NES or SNES ROM image"},
    };
    // Every error must name the full path in its message and end that message with ": " followed
    // by the cause.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        const quorvantis::Result<RomImage> r = readRom(c.path);
        ASSERT_FALSE(r);
        const quorvantis::Error& e = r.error();
        EXPECT_NE(e.message.find(c.path.string()), std::string::npos) << e.message;
        EXPECT_NE(e.cause.find(c.fault), std::string::npos) << e.message;
        EXPECT_TRUE(e.message.ends_with(": " + e.cause)) << e.message;
    }
    // A file the user may not read (meaningless for root, who reads anything).
    if (::geteuid() != 0) {
        const fs::path locked = file("locked.nes", inesImage(1, 1));
        fs::permissions(locked, fs::perms::none);
        const quorvantis::Result<RomImage> r = readRom(locked);
        ASSERT_FALSE(r);
        // Here the cause must be exactly this text, not just contain it.
        EXPECT_EQ(r.error().cause, "Permission denied") << r.error().message;
    }
    // A good file reads.
    EXPECT_TRUE(readRom(file("good.nes", inesImage(1, 1))));
}

// --- Identification ---------------------------------------------------------

std::vector<ReleaseRecord> planted(const RomImage& image) {
    // Only the third, fourth and fifth records match, each having this size, this CRC and a NES
    // key. The first flips the CRC's lowest bit, the second is one byte larger, and the last
    // belongs to the other console.
    const std::uint32_t crc = crc32Of(image.content);
    const auto size = static_cast<std::uint32_t>(image.content.size());
    return {
        {"nesOther", "Other Game (USA)", size, crc ^ 1, true},  // another CRC
        {"nesPlanted", "Planted Game (Europe)", size + 1, crc, false},  // another size
        {"nesPlanted", "Planted Game (USA)", size, crc, false},
        {"nesPlanted", "Planted Game (USA) (Rev 1)", size, crc, true},
        {"nesPlantedTwo", "Planted Game (USA)", size, crc, false},  // one release of two entries
        {"snsPlanted", "Planted Game (USA)", size, crc, true},  // the other console
    };
}

// identify is given the planted records, so the matching depends on no compiled table.
TEST(RomIdentify, ByChecksumAmongPlantedRecords) {
    const RomImage image = read("whatever.nes", inesImage(2, 1));
    const Identification id = identify(image, "whatever.nes", planted(image));
    EXPECT_EQ(id.kind, MatchKind::Checksum);
    EXPECT_EQ(id.console, Console::NES);
    // The release flagged true for codes is expected first, ahead of entries that otherwise keep
    // their table order.
    const std::vector<ReleaseMatch> expected{{"nesPlanted", "Planted Game (USA) (Rev 1)", true},
                                             {"nesPlanted", "Planted Game (USA)", false},
                                             {"nesPlantedTwo", "Planted Game (USA)", false}};
    EXPECT_EQ(id.matches, expected);
    EXPECT_EQ(id.releaseName(), "Planted Game (USA) (Rev 1)");
    // The summary names the first match, notes it is the release the codes target, and gives the
    // match kind.
    EXPECT_EQ(id.summary(), "Planted Game (USA) (Rev 1), the release the codes were made for (by checksum)");
}

TEST(RomIdentify, ByNameWhenNoChecksumMatches) {
    // Sizes and CRCs are 1 to 4 and match no image, so every hit below must come from names.
    const std::vector<ReleaseRecord> records{
        {"nesPlanted", "Planted Game (Europe)", 1, 1, false},
        {"nesPlanted", "Planted Game (USA)", 1, 2, true},
        {"snsPlanted", "Super Planted World (Japan)", 1, 3, true},
        {"snsPlanted", "Super Planted World (USA)", 1, 4, false},
    };
    const RomImage nes = read("x.nes", inesImage(1, 1));
    struct Case {
        const RomImage* image;
        std::string fileName;
        MatchKind kind;
        std::string first;
        std::size_t count;
    };
    RomImage snes = read("x.sfc", snesImage(0x80000, Mapping::LoROM, "SUPER PLANTED WORLD"));
    // The cases cover the full name despite a directory, lower case and an upper-case extension; a
    // title-only part matching both USA and Europe; a NES file named like a SNES record; and a
    // SNES image matched through its internal title.
    const Case cases[] = {
        {&nes, "/roms/planted game (europe).NES", MatchKind::Name, "Planted Game (Europe)", 1},
        {&nes, "Planted Game (World) [!].nes", MatchKind::Name, "Planted Game (USA)", 2},  // the title part
        {&nes, "Super Planted World (USA).nes", MatchKind::None, "unknown", 0},  // SNES records only
        {&snes, "sp.sfc", MatchKind::Name, "Super Planted World (Japan)", 2},  // the internal title
        {&nes, "unrelated.nes", MatchKind::None, "unknown", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const Identification id = identify(*c.image, c.fileName, records);
        EXPECT_EQ(id.kind, c.kind);
        EXPECT_EQ(id.releaseName(), c.first);
        EXPECT_EQ(id.matches.size(), c.count);
    }
    EXPECT_EQ(identify(nes, "unrelated.nes", records).summary(), "an unknown NES ROM");
    // A name-only match carries a warning that the file may be another copy.
    EXPECT_EQ(identify(nes, "Planted Game (USA).nes", records).summary(),
              "Planted Game (USA) (by name only: the file may be another copy)");
}

TEST(RomIdentify, RealRecordThroughAForgedChecksum) {
    // 1942 (Japan, USA) (En): 40960 bytes, CRC-32 171251E3, the release the codes were made for.
    Bytes b = inesImage(2, 1);
    // A fixed seed keeps the random payload, and so the forged bytes, the same on every run.
    std::mt19937 random(7);
    for (std::size_t i = 16; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(random());
    // Alters bytes from offset 16 so that the CRC-32 of the content equals the record's. The
    // ASSERT below confirms this before identification relies on it.
    forgeCrc(b, 0x171251E3u, 16);
    const RomImage image = read("renamed.nes", b);
    ASSERT_EQ(crc32Of(image.content), 0x171251E3u);
    // Without records, identify uses the compiled release table, so this checks a real entry.
    const Identification id = identify(image, "renamed.nes");
    EXPECT_EQ(id.kind, MatchKind::Checksum);
    ASSERT_EQ(id.matches.size(), 1u);
    EXPECT_EQ(id.matches[0], (ReleaseMatch{"nes1942", "1942 (Japan, USA) (En)", true}));
    // The same bytes as a SNES file match nothing: records of the other console never do.
    Bytes asSnes(b.begin() + 16, b.end());
    EXPECT_FALSE(identify(read("renamed.sfc", asSnes), "renamed.sfc").identified());
}

TEST(RomReleases, TableTextRoundTripsAndFaultsNameTheLine) {
    const std::vector<ReleaseRecord> records{{"nes1942", "1942 (Japan, USA) (En)", 40960, 0x171251E3, true},
                                             {"snsX", "X (Japan)", 0x100000, 0x0000ABCD, false}};
    // The table is tab-separated with a header line: size in decimal, CRC as eight upper-case hex
    // digits, codes as 1 or 0, and every line ending in a newline.
    const std::string text = writeReleaseTable(records);
    EXPECT_EQ(text, "key\tname\tsize\tcrc32\tcodes\nnes1942\t1942 (Japan, USA) (En)\t40960\t171251E3\t1\n"
                    "snsX\tX (Japan)\t1048576\t0000ABCD\t0\n");
    EXPECT_EQ(readReleaseTable(text).value(), records);
    const std::pair<std::string, std::string> bad[] = {
        {"", "line 0: the table is empty"},
        {"key\tname\n", "line 1: the header line"},
        {"key\tname\tsize\tcrc32\tcodes\nk\tn\t1\t0000000G\t1\n", "line 2: the CRC-32"},
        {"key\tname\tsize\tcrc32\tcodes\nk\tn\tx\t00000000\t1\n", "line 2: the size"},
        {"key\tname\tsize\tcrc32\tcodes\nk\tn\t1\t00000000\t1", "line 2: the last line has no line end"},
        {"key\tname\tsize\tcrc32\tcodes\nk\tn\t1\t00000000\n", "line 2: 5 tab-separated fields expected, got 4"},
    };
    for (const auto& [table, fault] : bad) {
        const auto read = readReleaseTable(table);
        ASSERT_FALSE(read) << "accepted: " << table;
        EXPECT_NE(read.error().message.find(fault), std::string::npos) << read.error().message;
    }
}

// Every compiled record must name an existing catalogue entry, and the record's console must agree
// with that entry's platform.
TEST(RomReleases, CompiledRecordsNameCatalogueEntriesOfTheirConsole) {
    const auto records = compiledReleases();
    ASSERT_GT(records.size(), 1000u);
    const auto& catalogue = quorvantis::Catalogue::instance();
    for (const ReleaseRecord& r : records) {
        const auto* entry = catalogue.entryByKey(r.key);
        ASSERT_NE(entry, nullptr) << r.key;
        EXPECT_EQ(r.console() == Console::NES, entry->platform == quorvantis::Platform::NES) << r.key;
    }
}

// --- Code checks -------------------------------------------------------------

Patch nesPatch(std::uint32_t address, std::optional<std::uint8_t> compare) {
    // The written value is fixed at 0x09 because these checks only look at the address and the
    // compare byte.
    return Patch{Console::NES, address, 0x09, compare};
}

// NROM-256 maps PRG $8000–$FFFF straight, so $D851 is offset 0x5851. NROM-128's 16 KiB repeats at
// $C000, so $D851 is (0x5851 % 0x4000) = 0x1851.
TEST(RomCheck, NesFixedMappingChecksTheCompareByteExactly) {
    // NROM-256: 32 KiB at $8000; NROM-128: 16 KiB seen twice.
    Bytes big = inesImage(2, 1);
    big[16 + 0x5851] = 0xCE;
    Bytes small = inesImage(1, 1);
    small[16 + 0x1851] = 0xCE;
    for (const auto& [name, bytes] : {std::pair{"NROM-256", big}, std::pair{"NROM-128", small}}) {
        SCOPED_TRACE(name);
        const RomImage image = read("nrom.nes", bytes);
        ASSERT_TRUE(image.nes.fixedMapping());
        const CodeVerdict fits = checkPatch(image, nesPatch(0xD851, 0xCE));
        EXPECT_EQ(fits.fit, Fit::Fits);
        EXPECT_EQ(fits.detail, "compare byte $CE at $D851");
        const CodeVerdict not_ = checkPatch(image, nesPatch(0xD851, 0xCF));
        EXPECT_EQ(not_.fit, Fit::DoesNotFit);
        EXPECT_EQ(not_.detail, "$D851 holds $CE, not $CF");
        // With no compare byte nothing can be confirmed, yet the byte the code would replace is
        // still read and reported.
        const CodeVerdict six = checkPatch(image, nesPatch(0xD851, std::nullopt));
        EXPECT_EQ(six.fit, Fit::Unchecked);
        EXPECT_EQ(six.detail, "no compare byte; $CE there");
        EXPECT_EQ(six.replaced, std::optional<std::uint8_t>(0xCE));
    }
    // The same offset seen at $9851 only on NROM-128.
    EXPECT_EQ(checkPatch(read("a.nes", small), nesPatch(0x9851, 0xCE)).fit, Fit::Fits);
    EXPECT_EQ(checkPatch(read("a.nes", big), nesPatch(0x9851, 0xCE)).fit, Fit::DoesNotFit);
}

TEST(RomCheck, NesBankedMappingCountsTheBanksHoldingTheCompareByte) {
    // MMC1 swaps banks, so an address has no single offset. The check counts the 8 KiB banks whose
    // byte at the same in-bank offset equals the compare byte.
    Bytes b = inesImage(8, 0, 1);  // MMC1, 128 KiB PRG: 16 banks of 8 KiB
    // 0xD851 % 0x2000 = 0x1851, the position within each 8 KiB bank.
    const std::size_t within = 0xD851 % 0x2000;
    for (const std::size_t bank : {3u, 9u, 15u}) b[16 + bank * 0x2000 + within] = 0xCE;
    b[16 + 5 * 0x2000 + within] = 0x77;
    const RomImage image = read("mmc1.nes", b);
    ASSERT_FALSE(image.nes.fixedMapping());
    struct Case {
        std::optional<std::uint8_t> compare;
        Fit fit;
        int banks;
        const char* detail;
    };
    const Case cases[] = {
        {0xCE, Fit::Fits, 3, "compare byte $CE in 3 of 16 banks"},
        {0x77, Fit::Fits, 1, "compare byte $77 in 1 of 16 banks"},
        {0x55, Fit::DoesNotFit, 0, "compare byte $55 in none of 16 banks"},
        {std::nullopt, Fit::Unchecked, 0, "no compare byte; the PRG ROM is bank-switched"},
    };
    for (const Case& c : cases) {
        const CodeVerdict v = checkPatch(image, nesPatch(0xD851, c.compare));
        EXPECT_EQ(v.fit, c.fit) << c.detail;
        EXPECT_EQ(v.banks, c.banks) << c.detail;
        EXPECT_EQ(v.bankCount, 16) << c.detail;
        EXPECT_EQ(v.detail, c.detail);
    }
    // CHR is not PRG: a compare byte found only there does not count.
    Bytes withChr = inesImage(8, 1, 1);
    withChr[16 + 0x20000 + within] = 0x99;
    EXPECT_EQ(checkPatch(read("mmc1.nes", withChr), nesPatch(0xD851, 0x99)).fit, Fit::DoesNotFit);
}

TEST(RomCheck, SnesAddressesMapUnderEachMapping) {
    // LoROM maps each 32 KiB bank at $8000–$FFFF, so $1E9234 is 0x1E × 0x8000 + 0x1234 = 0x0F1234.
    Bytes lo = snesImage(0x100000, Mapping::LoROM);  // 1 MiB LoROM: banks $00-$1F
    lo[0x000000] = 0xCE;
    lo[0x0F1234] = 0x12;  // bank $1E, $9234
    // HiROM maps 64 KiB per bank, so $C01234 and its $40 mirror give offset 0x1234, and $0F8000
    // gives 0x0F0000 + 0x8000.
    Bytes hi = snesImage(0x100000, Mapping::HiROM);  // 1 MiB HiROM: banks $C0-$CF
    hi[0x001234] = 0xCE;
    hi[0x0F8000] = 0x34;
    // For this 6 MiB ExHiROM, $C00010 is offset 0x000010 and $400010 is offset 0x400010. $7D0010
    // would be 0x7D0010, past the 0x600000 end.
    Bytes ex = snesImage(0x600000, Mapping::ExHiROM);
    ex[0x000010] = 0xAB;
    ex[0x400010] = 0xBA;
    const RomImage loImage = read("lo.sfc", lo), hiImage = read("hi.sfc", hi), exImage = read("ex.sfc", ex);
    struct Case {
        const RomImage* image;
        std::uint32_t address;
        Fit fit;
        const char* detail;
    };
    // Addresses outside the image are DoesNotFit, while RAM, registers and some non-ROM ranges are
    // Unchecked; $401234 under LoROM is not ROM yet counts as DoesNotFit.
    const Case cases[] = {
        {&loImage, 0x008000, Fit::Fits, "was $CE"},
        {&loImage, 0x808000, Fit::Fits, "was $CE"},  // the fast mirror
        {&loImage, 0x1E9234, Fit::Fits, "was $12"},
        {&loImage, 0x208000, Fit::DoesNotFit, "$208000 is past the end of this 1 MiB LoROM ROM"},
        {&loImage, 0x7E0DBE, Fit::Unchecked, "$7E0DBE is the console's RAM, not ROM"},
        {&loImage, 0x002100, Fit::Unchecked, "$002100 is the console's RAM or registers, not ROM"},
        {&loImage, 0x700010, Fit::Unchecked, "$700010 is not ROM under LoROM"},
        {&loImage, 0x401234, Fit::DoesNotFit, "$401234 is not ROM under LoROM"},
        {&hiImage, 0xC01234, Fit::Fits, "was $CE"},
        {&hiImage, 0x401234, Fit::Fits, "was $CE"},
        {&hiImage, 0x0F8000, Fit::Fits, "was $34"},
        {&hiImage, 0xD01234, Fit::DoesNotFit, "$D01234 is past the end of this 1 MiB HiROM ROM"},
        {&hiImage, 0x7F0000, Fit::Unchecked, "$7F0000 is the console's RAM, not ROM"},
        {&hiImage, 0x306000, Fit::Unchecked, "$306000 is not ROM under HiROM"},
        {&exImage, 0xC00010, Fit::Fits, "was $AB"},
        {&exImage, 0x400010, Fit::Fits, "was $BA"},
        {&exImage, 0x7D0010, Fit::DoesNotFit, "$7D0010 is past the end of this 6 MiB ExHiROM ROM"},
    };
    for (const Case& c : cases) {
        const CodeVerdict v = checkPatch(*c.image, Patch{Console::SNES, c.address, 0x00, std::nullopt});
        EXPECT_EQ(v.fit, c.fit) << c.detail;
        EXPECT_EQ(v.detail, c.detail);
    }
}

TEST(RomCheck, CodesOfTheOtherConsoleOrThatDoNotDecodeCannotBeChecked) {
    const RomImage nes = read("a.nes", inesImage(2, 1));
    // A code for the other console is rejected before any address is mapped.
    EXPECT_EQ(checkPatch(nes, Patch{Console::SNES, 0x008000, 0, std::nullopt}).detail, "a SNES code, a NES ROM");
    // Text that does not decode as a NES code cannot be checked and is reported with a prefix.
    const CodeVerdict bad = checkCode(nes, "BBBBBB");
    EXPECT_EQ(bad.fit, Fit::Unchecked);
    EXPECT_TRUE(bad.detail.starts_with("not a NES code: ")) << bad.detail;
    // Encoding a patch and checking the text must agree with checkPatch: $8000 is offset 0, which
    // is expected to hold 0x00.
    EXPECT_EQ(checkCode(nes, quorvantis::genie::encode(nesPatch(0x8000, 0x00))).fit, Fit::Fits);
}

TEST(RomCheck, SheetCheckCoversEveryCodePartAndSumsUp) {
    using namespace quorvantis::sheets;
    Bytes b = inesImage(2, 1);
    // $8100 in this 32 KiB NROM image is PRG offset 0x100, the byte the first code compares
    // against.
    b[16 + 0x0100] = 0xAA;
    const RomImage image = read("a.nes", b);
    const auto code = [](std::uint32_t address, std::optional<std::uint8_t> compare) {
        return quorvantis::genie::encode(nesPatch(address, compare));
    };
    SheetData sheet;
    sheet.items.push_back(Heading{"Level 1"});
    // Entry one has two parts, one fitting and one with no compare byte, plus an alternate set
    // whose compare byte $BB does not fit.
    CodeEntry one{{code(0x8100, 0xAA), code(0x8200, std::nullopt)}, {{code(0x8100, 0xBB)}}, "Infinite lives", 1, 3};
    CodeEntry two{{code(0x8300, 0x00)}, {}, "Start on level 5", 2, 4};
    sheet.items.push_back(one);
    sheet.items.push_back(Note{"Note"});
    sheet.items.push_back(two);
    sheet.items.push_back(CodeEntry{{"NOTACODE"}, {}, "Broken", 3, 6});
    // Across five codes: two fit (the first part of entry one and entry two), one does not, and
    // two are unchecked (no compare byte, and NOTACODE).
    const SheetCheck check = checkSheet(image, sheet, quorvantis::Platform::NES);
    ASSERT_EQ(check.codes.size(), 5u);
    EXPECT_EQ(check.fits, 2u);
    EXPECT_EQ(check.doesNotFit, 1u);
    EXPECT_EQ(check.unchecked, 2u);
    EXPECT_EQ(check.summary(), "2 of 3 checkable codes fit; 2 cannot be checked");
    // ofItem indexes sheet.items, so 1 is entry one and 3 is entry two; the heading and note hold
    // no codes.
    const auto ofOne = check.ofItem(1);
    ASSERT_EQ(ofOne.size(), 3u);
    EXPECT_EQ(ofOne[0]->number, 1);
    EXPECT_EQ(ofOne[0]->verdict.fit, Fit::Fits);
    EXPECT_EQ(ofOne[1]->part, 1u);
    EXPECT_EQ(ofOne[1]->verdict.fit, Fit::Unchecked);
    EXPECT_EQ(ofOne[2]->set, 1u);
    EXPECT_EQ(ofOne[2]->verdict.fit, Fit::DoesNotFit);
    EXPECT_EQ(check.ofItem(3).at(0)->verdict.fit, Fit::Fits);
    // A sheet of the other console: nothing can be checked.
    const SheetCheck other = checkSheet(image, sheet, quorvantis::Platform::SNES);
    EXPECT_EQ(other.unchecked, 5u);
    EXPECT_EQ(other.summary(), "no code can be checked (5 codes)");
    // A hand-built single result checks the singular wording, "code fits".
    SheetCheck single;
    single.codes.resize(1);
    single.fits = 1;
    EXPECT_EQ(single.summary(), "1 of 1 checkable code fits");
}

}  // namespace
