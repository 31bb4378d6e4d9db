// Writing codes into ROM images: where each console's codes land, the headers
// and the SNES checksum, the eight-letter forms of six-letter NES codes, every
// refusal with its reason, and the IPS and BPS patches, applied by the tests'
// own readers and compared with the patched ROM.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "genie/genie.h"
#include "patch_readers.h"
#include "rom/bps.h"
#include "rom/code_check.h"
#include "rom/ips.h"
#include "rom/patch.h"
#include "rom_images.h"

namespace {

using namespace quorvantis;
using namespace quorvantis::rom_test;
using genie::Console;

// Builds a RomFile from raw bytes through text() and romFileOf, and records a test failure with
// the message when parsing fails.
rom::RomFile romFile(const std::string& name, const Bytes& bytes) {
    Result<rom::RomFile> f = rom::romFileOf(name, text(bytes));
    EXPECT_TRUE(f.ok()) << (f.ok() ? "" : f.error().message);
    return std::move(*f);
}

// Without a compare byte the code is a six-letter NES code; with one it is an eight-letter code.
std::string nesCode(std::uint32_t address, std::uint8_t value, std::optional<std::uint8_t> compare = std::nullopt) {
    return genie::encode({Console::NES, address, value, compare});
}

std::string snesCode(std::uint32_t address, std::uint8_t value) { return genie::encode({Console::SNES, address, value, {}}); }

// MMC1, 128 KiB PRG (16 banks of 8 KiB), 8 KiB CHR; bank b holds `byteOf(b)` at
// $1123 within it.
Bytes switchedImage(std::uint8_t (*byteOf)(int)) {
    // Byte b of bank n sits at the 16-byte header plus n × 0x2000 plus 0x1123. For bank 3 that is
    // 16 + 0x6000 + 0x1123 = 0x7133.
    Bytes b = inesImage(8, 1, 1);
    for (int bank = 0; bank < 16; ++bank) b[16 + static_cast<std::size_t>(bank) * 0x2000 + 0x1123] = byteOf(bank);
    return b;
}

// Gives an empty string when patching fails, after recording the failure.
std::string patched(const rom::RomFile& f, const std::vector<std::string>& codes) {
    Result<std::string> r = rom::patchRom(f, codes);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return r.ok() ? *r : std::string();
}

// The offsets at which two files differ.
std::vector<std::size_t> differences(const std::string& a, const std::string& b) {
    // Only the common length is compared; callers check the sizes separately.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) at.push_back(i);
    return at;
}

TEST(Patch, NesEightLetterCodeLandsInEveryBankHoldingItsCompareByte) {
    // Banks whose number is divisible by 3 hold $CE, and the others hold $00.
    const rom::RomFile f = romFile("game.nes", switchedImage([](int bank) -> std::uint8_t { return bank % 3 ? 0x00 : 0xCE; }));
    // $9123 is $1123 within a bank; banks 0, 3, 6, 9, 12, 15 hold $CE.
    const std::string out = patched(f, {nesCode(0x9123, 0x42, 0xCE)});
    std::vector<std::size_t> expected;
    for (std::size_t bank : {0, 3, 6, 9, 12, 15}) expected.push_back(16 + bank * 0x2000 + 0x1123);
    // Only the six bytes that hold the compare value change.
    EXPECT_EQ(differences(f.bytes, out), expected);
    for (std::size_t at : expected) EXPECT_EQ(static_cast<std::uint8_t>(out[at]), 0x42);
    EXPECT_EQ(out.size(), f.bytes.size());
}

TEST(Patch, NesFixedMappingTakesSixLetterCodesAtTheAddressBehindHeaderAndTrainer) {
    struct Case {
        std::uint8_t prgUnits;
        bool trainer;
        std::uint32_t address;
        std::size_t fileOffset;
    };
    // With 2 PRG units the 32 KiB map straight onto $8000-$FFFF, so $91D9 lands at 16 + $11D9. A
    // 512-byte trainer shifts everything by 512. With 1 unit the 16 KiB appear at both $8000 and
    // $C000, so $C010 and $8010 both land at 16 + $0010.
    for (const Case& c : {Case{2, false, 0x91D9, 16 + 0x11D9}, Case{2, true, 0xF000, 16 + 512 + 0x7000},
                          Case{1, false, 0xC010, 16 + 0x0010}, Case{1, true, 0x8010, 16 + 512 + 0x0010}}) {
        SCOPED_TRACE(c.fileOffset);
        const rom::RomFile f = romFile("game.nes", inesImage(c.prgUnits, 1, 0, c.trainer));
        // The second code sits one byte away with compare $00, which the zero-filled image holds,
        // so exactly the two neighbouring offsets change.
        const std::string out = patched(f, {nesCode(c.address, 0xAD), nesCode(c.address ^ 0x0001, 0x07, 0x00)});
        EXPECT_EQ(differences(f.bytes, out), (std::vector<std::size_t>{std::min(c.fileOffset, c.fileOffset ^ 1),
                                                                       std::max(c.fileOffset, c.fileOffset ^ 1)}));
        EXPECT_EQ(static_cast<std::uint8_t>(out[c.fileOffset]), 0xAD);
        // The iNES header is left untouched.
        EXPECT_EQ(out.substr(0, 16), f.bytes.substr(0, 16));
    }
}

// The SNES checksum as the console's documentation states it: the byte sum of
// the ROM, a part past the largest power of two repeated until it fills the
// next one.
std::uint16_t plainChecksum(const std::string& content) {
    // whole is the largest power of two not above the size. For 0x180000 bytes, whole is 0x100000,
    // and the 0x80000 left over is added twice to fill the next 0x100000. The sum is cut to 16
    // bits.
    std::size_t whole = 1;
    while (whole * 2 <= content.size()) whole *= 2;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < whole; ++i) sum += static_cast<unsigned char>(content[i]);
    const std::size_t rest = content.size() - whole;
    for (std::size_t i = 0; rest && i < whole; ++i) sum += static_cast<unsigned char>(content[whole + i % rest]);
    return static_cast<std::uint16_t>(sum);
}

TEST(Patch, SnesCodesLandUnderTheMappingAndTheChecksumIsSetAgain) {
    struct Case {
        Mapping mapping;
        std::size_t size;
        bool copier;
        std::uint32_t address;
        std::size_t offset;  // into the content
        std::size_t headerBase;
    };
    // LoROM $028123 is bank 2 × $8000 + $0123 = $10123, and $82FFFF drops the bank's top bit to
    // give 2 × $8000 + $7FFF = $17FFF. HiROM $C12345 drops $C0 from the bank to give $12345, and
    // $2F9000 maps straight to $2F9000. The headers sit at $7FC0 and $FFC0.
    for (const Case& c : {Case{Mapping::LoROM, 0x100000, false, 0x028123, 0x10123, 0x7FC0},
                          Case{Mapping::LoROM, 0x180000, true, 0x82FFFF, 0x17FFF, 0x7FC0},
                          Case{Mapping::HiROM, 0x200000, true, 0xC12345, 0x12345, 0xFFC0},
                          Case{Mapping::HiROM, 0x300000, false, 0x2F9000, 0x2F9000, 0xFFC0}}) {
        SCOPED_TRACE(c.offset);
        Bytes b = snesImage(c.size, c.mapping);
        // A 512-byte copier header is put in front of the image, so every offset moves by base.
        if (c.copier) b.insert(b.begin(), 512, 0x00);
        const rom::RomFile f = romFile("game.sfc", b);
        const std::string out = patched(f, {snesCode(c.address, 0x12)});
        const std::size_t base = c.copier ? 512 : 0;
        EXPECT_EQ(static_cast<std::uint8_t>(out[base + c.offset]), 0x12);
        // Only the patched byte and the four checksum bytes at header +$1C to +$1F may change.
        for (std::size_t at : differences(f.bytes, out))
            EXPECT_TRUE(at == base + c.offset || (at >= base + c.headerBase + 0x1C && at < base + c.headerBase + 0x20)) << at;
        EXPECT_EQ(out.substr(0, base), f.bytes.substr(0, base));
        const auto word = [&](std::size_t at) {
            return static_cast<std::uint16_t>(static_cast<unsigned char>(out[at]) | static_cast<unsigned char>(out[at + 1]) << 8);
        };
        const std::size_t h = base + c.headerBase;
        EXPECT_EQ(word(h + 0x1E), plainChecksum(out.substr(base)));
        // The complement at +$1C is the checksum XOR $FFFF.
        EXPECT_EQ(word(h + 0x1C), word(h + 0x1E) ^ 0xFFFF);
        // Reading the patched bytes again must find the checksum valid.
        const Result<rom::RomImage> again = rom::readRomBytes("game.sfc", std::string_view(out));
        ASSERT_TRUE(again.ok());
        EXPECT_TRUE(again->snes.checksumValid);
    }
}

TEST(Patch, EightLetterFormsCarryTheBytesTheRomHoldsAtTheAddress) {
    const genie::Patch six{Console::NES, 0x9123, 0x42, {}};
    // Fixed mapping: the byte at the address, one form.
    {
        Bytes b = inesImage(2, 1);
        // With fixed mapping, $9123 is file offset 16 + $1123, and the one form compares against
        // the $5A found there.
        b[16 + 0x1123] = 0x5A;
        const auto forms = rom::eightLetterForms(romFile("a.nes", b).image, six);
        ASSERT_EQ(forms.size(), 1u);
        EXPECT_EQ(forms[0].code, nesCode(0x9123, 0x42, 0x5A));
        EXPECT_EQ(rom::describeForms(forms), forms[0].code);
    }
    // Every bank agrees: one form, every bank.
    {
        const rom::RomFile f = romFile("b.nes", switchedImage([](int) -> std::uint8_t { return 0x77; }));
        const auto forms = rom::eightLetterForms(f.image, six);
        ASSERT_EQ(forms.size(), 1u);
        EXPECT_EQ(forms[0].banks.size(), 16u);
        EXPECT_EQ(rom::describeForms(forms), nesCode(0x9123, 0x42, 0x77));
    }
    // The banks disagree: one form a distinct byte, with its banks; each fits
    // exactly where its byte stands.
    {
        // Banks 0-3 and 6 hold $10, and the other 11 hold $20. The forms are grouped by byte, and
        // describeForms writes each form's banks as ranges.
        const rom::RomFile f = romFile("c.nes", switchedImage([](int bank) -> std::uint8_t { return bank < 4 || bank == 6 ? 0x10 : 0x20; }));
        const auto forms = rom::eightLetterForms(f.image, six);
        ASSERT_EQ(forms.size(), 2u);
        EXPECT_EQ(forms[0].compare, 0x10);
        EXPECT_EQ(forms[0].banks, (std::vector<int>{0, 1, 2, 3, 6}));
        EXPECT_EQ(forms[1].banks.size(), 11u);
        EXPECT_EQ(rom::describeForms(forms), nesCode(0x9123, 0x42, 0x10) + " ($10, banks 0-3, 6), " +
                                                 nesCode(0x9123, 0x42, 0x20) + " ($20, banks 4-5, 7-15)");
        // Each form must fit the ROM, in exactly as many banks as the form lists.
        for (const auto& form : forms) {
            const rom::CodeVerdict v = rom::checkCode(f.image, form.code);
            EXPECT_EQ(v.fit, rom::Fit::Fits);
            EXPECT_EQ(v.banks, static_cast<int>(form.banks.size()));
        }
    }
    // None for eight-letter codes, SNES patches and addresses outside PRG.
    const rom::RomFile f = romFile("d.nes", inesImage(2, 1));
    // A code that already has a compare byte gets no forms, and neither does an address such as
    // $6000 that is not PRG ROM.
    EXPECT_TRUE(rom::eightLetterForms(f.image, {Console::NES, 0x9123, 1, 0x00}).empty());
    EXPECT_TRUE(rom::eightLetterForms(f.image, {Console::NES, 0x6000, 1, {}}).empty());
}

TEST(Patch, RefusalsNameTheCodeAndTheirReason) {
    // Bank 0 holds $10 and banks 1-15 hold $20, which gives the two forms named in the first
    // refusal.
    const rom::RomFile switched = romFile("mmc1.nes", switchedImage([](int bank) -> std::uint8_t { return bank ? 0x20 : 0x10; }));
    const rom::RomFile nrom = romFile("nrom.nes", inesImage(2, 1));
    // 32 KiB of zeros with no iNES header.
    Bytes headerless(0x8000, 0x00);
    const rom::RomFile bare = romFile("bare.nes", headerless);
    const rom::RomFile lorom = romFile("lo.sfc", snesImage(0x80000, Mapping::LoROM));
    struct Case {
        const rom::RomFile* rom;
        std::vector<std::string> codes;
        rom::Refusal refusal;
        std::string message;  // of the first refusal
    };
    const std::string six = nesCode(0x9123, 0x42);
    const std::vector<Case> cases{
        {&switched, {six}, rom::Refusal::SixLetterBankSwitched,
         six + ": the PRG ROM is bank-switched: a six-letter code would change every bank; use one of its eight-letter "
               "forms for this ROM: " + nesCode(0x9123, 0x42, 0x10) + " ($10, bank 0), " + nesCode(0x9123, 0x42, 0x20) +
               " ($20, banks 1-15)"},
        {&switched, {nesCode(0x9123, 0x42, 0x33)}, rom::Refusal::CompareAbsent,
         nesCode(0x9123, 0x42, 0x33) + ": the compare byte is not in this ROM at the code's address (no 8 KiB bank holds $33 at $1123 within it)"},
        {&nrom, {nesCode(0x9123, 0x42, 0x33)}, rom::Refusal::CompareAbsent,
         nesCode(0x9123, 0x42, 0x33) + ": the compare byte is not in this ROM at the code's address ($9123 holds $00, not $33)"},
        {&bare, {six}, rom::Refusal::NoHeader,
         six + ": the image has no iNES header to tell its PRG ROM from its CHR ROM"},
        {&lorom, {snesCode(0x7E0100, 0x09)}, rom::Refusal::NotRom,
         snesCode(0x7E0100, 0x09) + ": the address is not ROM ($7E0100 under LoROM)"},
        {&lorom, {snesCode(0x004000, 0x09)}, rom::Refusal::NotRom,
         snesCode(0x004000, 0x09) + ": the address is not ROM ($004000 under LoROM)"},
        {&lorom, {snesCode(0x208000, 0x09)}, rom::Refusal::PastEnd,
         snesCode(0x208000, 0x09) + ": the address lies past the end of this ROM ($208000 lies at $100000, the ROM holds $080000 bytes)"},
        {&nrom, {six, nesCode(0x9123, 0x43)}, rom::Refusal::Clash,
         nesCode(0x9123, 0x43) + ": patches a byte that another chosen code patches with another value: choose one (as " + six + " at $9123)"},
        {&lorom, {"SXIOPO"}, rom::Refusal::NotDecoded, ""},
    };
    // Each case must yield exactly one refusal of the expected kind. The message is compared only
    // where one is given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const rom::PatchPlan plan = rom::planPatch(*c.rom, c.codes);
        ASSERT_EQ(plan.refusals.size(), 1u);
        EXPECT_EQ(plan.refusals[0].refusal, c.refusal);
        if (!c.message.empty()) {
            EXPECT_EQ(plan.refusals[0].message(), c.message);
        }
        EXPECT_FALSE(std::string(rom::refusalReason(c.refusal)).empty());
        const Result<std::string> r = rom::patchRom(*c.rom, c.codes);
        ASSERT_FALSE(r.ok());
        // patchRom fails with the same text that the plan's refusalText produces.
        EXPECT_EQ(r.error().message, plan.refusalText());
    }
    // Every refusal of a patch is told, one line each.
    const rom::PatchPlan both = rom::planPatch(switched, std::vector<std::string>{six, nesCode(0x9123, 0x42, 0x33), nesCode(0x9123, 0x42, 0x10)});
    EXPECT_EQ(both.refusals.size(), 2u);
    const std::string told = both.refusalText();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1);
}

TEST(Patch, IpsAndBpsMakeThePatchedRomFromTheSource) {
    // Odd banks hold $10 and even banks hold $20, so the first code changes eight banks.
    const rom::RomFile f = romFile("game.nes", switchedImage([](int bank) -> std::uint8_t { return bank % 2 ? 0x10 : 0x20; }));
    const std::string out = patched(f, {nesCode(0x9123, 0x42, 0x10), nesCode(0xA000, 0x01, 0x00)});
    // The tests' own IPS and BPS readers must turn the source into exactly the patched ROM.
    const Result<std::string> ips = rom::makeIps(f.bytes, out);
    ASSERT_TRUE(ips.ok());
    EXPECT_EQ(patch_test::applyIps(f.bytes, *ips), out);
    const std::string bps = rom::makeBps(f.bytes, out);
    EXPECT_EQ(patch_test::applyBps(f.bytes, bps), out);
    // BPS refuses another ROM; an unchanged ROM is an empty patch.
    std::string other = f.bytes;
    // Applying the BPS patch to a source with one bit flipped must throw.
    other[100] ^= 1;
    EXPECT_THROW(patch_test::applyBps(other, bps), std::runtime_error);
    // An unchanged ROM gives an IPS file that is only the "PATCH" header and the "EOF" marker.
    EXPECT_EQ(*rom::makeIps(f.bytes, f.bytes), "PATCHEOF");
    EXPECT_EQ(patch_test::applyBps(f.bytes, rom::makeBps(f.bytes, f.bytes)), f.bytes);
}

TEST(Patch, IpsRecordsStayShortAndNeverStartAtTheOffsetThatReadsEof) {
    // A 5 MiB zero source stays within the 3-byte offsets that IPS records use.
    std::string source(0x500000, '\0');
    std::string target = source;
    // The offset 0x454F46 written big-endian reads "EOF", so a record starting there would be read
    // as the end marker.
    for (std::size_t i = 0x454F46; i < 0x454F46 + 3; ++i) target[i] = 'x';  // a run starting at "EOF"
    // 0x20005 changed bytes exceed the 0xFFFF that a record's 2-byte size can hold, so the run
    // must be split into several records.
    for (std::size_t i = 0x100000; i < 0x100000 + 0x20005; ++i) target[i] = static_cast<char>(i | 1);  // longer than a record
    target[0x100000] = 1;
    // The very last byte also changes, which checks the final record at the end of the file.
    target[0x4FFFFF] = 2;
    const Result<std::string> ips = rom::makeIps(source, target);
    ASSERT_TRUE(ips.ok());
    EXPECT_EQ(patch_test::applyIps(source, *ips), target);
    // Records start after the 5-byte header. Each holds a 3-byte offset, a 2-byte size and that
    // many bytes. A size of 0 would mean an RLE record, which this writer must not produce.
    std::size_t at = 5;
    while (ips->compare(at, 3, "EOF") != 0) {
        const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>((*ips)[i])); };
        const std::size_t offset = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
        const std::size_t size = byte(at + 3) << 8 | byte(at + 4);
        EXPECT_NE(offset, 0x454F46u);
        EXPECT_GT(size, 0u);
        at += 5 + size;
    }
    // The walk ends exactly at "EOF", and those are the file's last three bytes.
    EXPECT_EQ(at + 3, ips->size());
    // makeIps refuses a target whose size differs from the source.
    EXPECT_FALSE(rom::makeIps(source, target.substr(1)).ok());
}

}  // namespace
