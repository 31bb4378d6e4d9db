/*
 * Turns Game Genie codes into byte writes on a ROM file and builds the patched file. planPatch
 * decodes each code for the image's console and refuses one that writes another value at a bus
 * address an earlier code already takes. It hands the rest to nesWrites or snesWrites, which map
 * the patch into the content and add headerSize, so every ByteWrite offset is a file offset.
 * patchRom makes the writes on a copy of the file's bytes only when no code was refused; for a
 * SNES image with an internal header it then sets the checksum again. readRomFile and romFileOf
 * keep the file's bytes beside the parsed image for this.
 */
#include "rom/patch.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "base/file_io.h"
#include "rom/archive.h"
#include "rom/code_check.h"

namespace quorvantis::rom {

namespace {

// PRG is looked at in 8 KiB banks; the header sizes are what headerSize skips before the content.
constexpr std::size_t kNesBank = 0x2000;
constexpr std::size_t kInesHeader = 16;
constexpr std::size_t kTrainer = 512;
constexpr std::size_t kCopierHeader = 512;

// A dollar sign followed by genie::hex's digits, padded to the given count, as used in the details
// of refusals.
std::string hexText(std::uint32_t value, int digits) {
    std::string text(1, '$');
    text += genie::hex(value, digits);
    return text;
}

// "0-3, 6, 9-10".
std::string bankList(const std::vector<int>& banks) {
    // Joins runs of consecutive numbers: for 0, 1, 2, 3, 6, 9, 10 the inner loop takes j from 0 to
    // 3 for "0-3", then 6 stands alone, then "9-10". Runs come out only for a list in ascending
    // order, which is how eightLetterForms builds it.
    std::string text;
    for (std::size_t i = 0; i < banks.size();) {
        std::size_t j = i;
        while (j + 1 < banks.size() && banks[j + 1] == banks[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += std::to_string(banks[i]);
        if (j > i) text += "-" + std::to_string(banks[j]);
        i = j + 1;
    }
    return text;
}

// Where the SNES internal header lies in the content.
std::size_t snesHeaderBase(SnesMapping mapping) {
    switch (mapping) {
        case SnesMapping::LoROM:
            return 0x7FC0;
        case SnesMapping::HiROM:
            // HiROM, like any value not named, takes the 0xFFC0 below the switch.
            break;
        case SnesMapping::ExHiROM:
            return 0x40FFC0;
    }
    return 0xFFC0;
}

// The sum wraps at 32 bits; snesChecksum keeps only its low 16 bits.
std::uint32_t sumOf(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    return sum;
}

// The sum of bytes mirrored up to `length` (a power of two at least their size).
std::uint32_t mirroredSum(std::span<const std::uint8_t> bytes, std::size_t length) {
    if (bytes.empty()) return 0;
    // The largest power of two within the size: for 3 MiB, 2 MiB.
    const std::size_t whole = std::bit_floor(bytes.size());
    if (whole == bytes.size()) return sumOf(bytes) * static_cast<std::uint32_t>(length / whole);
    // The leading power-of-two block counts once; the rest is mirrored up to that block's size and
    // repeated length/(2*whole) times. For 3 MiB in 4 MiB: the first 2 MiB counts once, and the
    // last 1 MiB, itself a power of two, counts 2 MiB / 1 MiB = 2 times, once factor 4/(2*2) = 1.
    return sumOf(bytes.first(whole)) + mirroredSum(bytes.subspan(whole), whole) * static_cast<std::uint32_t>(length / (2 * whole)) ;
}

// The writes of one code, or why it cannot be written.
struct CodeWrites {
    std::vector<ByteWrite> writes;
    std::optional<CodeRefusal> refusal;
};

CodeWrites refused(std::string_view code, Refusal refusal, std::string detail,
                   std::vector<EightLetterForm> forms = {}) {
    CodeWrites w;
    w.refusal = CodeRefusal{std::string(code), refusal, std::move(detail), std::move(forms)};
    return w;
}

// PRG offsets become file offsets by adding base, the header size; refusal details here are what
// CodeRefusal::message prints in parentheses.
CodeWrites nesWrites(const RomImage& image, std::size_t base, std::string_view code, const genie::Patch& patch) {
    if (!image.nes.knownLayout()) return refused(code, Refusal::NoHeader, {});
    // Only the cartridge window $8000-$FFFF is PRG; any other address is refused with its four hex
    // digits.
    if (patch.address < 0x8000 || patch.address > 0xFFFF) return refused(code, Refusal::NotPrg, hexText(patch.address, 4));
    const auto prg = image.prg();
    CodeWrites w;
    if (image.nes.fixedMapping()) {
        // With fixed mapping PRG is mirrored over the window: 16 KiB of PRG and $C123 give 0x4123
        // % 0x4000 = 0x0123.
        const std::size_t offset = (patch.address - 0x8000) % prg.size();
        // An eight-letter code whose compare byte is not there is refused; a six-letter code has
        // no compare and is written as is.
        if (patch.compare && prg[offset] != *patch.compare)
            return refused(code, Refusal::CompareAbsent,
                           hexText(patch.address, 4) + " holds " + hexText(prg[offset], 2) + ", not " +
                               hexText(*patch.compare, 2));
        w.writes.push_back({base + offset, patch.value});
        return w;
    }
    // On bank-switched PRG a six-letter code is refused, and its eight-letter forms for this ROM
    // go with the refusal.
    if (!patch.compare)
        return refused(code, Refusal::SixLetterBankSwitched, {}, eightLetterForms(image, patch));
    // The code's place inside an 8 KiB bank: $D851 gives $1851, and each bank is looked at there,
    // 0x2000 apart. Every bank holding the compare byte gets a write; a trailing part shorter than
    // 8 KiB is not looked at, since the division truncates.
    const std::size_t within = patch.address % kNesBank;
    for (std::size_t bank = 0; bank < prg.size() / kNesBank; ++bank) {
        const std::size_t offset = bank * kNesBank + within;
        if (prg[offset] == *patch.compare) w.writes.push_back({base + offset, patch.value});
    }
    // No bank matched: the detail names the compare byte and the place within a bank.
    if (w.writes.empty())
        return refused(code, Refusal::CompareAbsent,
                       "no 8 KiB bank holds " + hexText(*patch.compare, 2) + " at " + hexText(within, 4) +
                           " within it");
    return w;
}

// One offset under the image's mapping: an address that is not ROM is refused, and so is one
// mapping past the content, with both the offset and the content size in the detail.
CodeWrites snesWrites(const RomImage& image, std::size_t base, std::string_view code, const genie::Patch& patch) {
    const std::optional<std::size_t> offset = snesRomOffset(image.snes.mapping, patch.address);
    const std::string where = hexText(patch.address, 6);
    if (!offset)
        return refused(code, Refusal::NotRom, where + " under " + std::string(mappingName(image.snes.mapping)));
    if (*offset >= image.content.size())
        return refused(code, Refusal::PastEnd,
                       where + " lies at " + hexText(static_cast<std::uint32_t>(*offset), 6) + ", the ROM holds " +
                           hexText(static_cast<std::uint32_t>(image.content.size()), 6) + " bytes");
    CodeWrites w;
    w.writes.push_back({base + *offset, patch.value});
    return w;
}

}  // namespace

// Parses the bytes as a ROM and keeps them unchanged beside the image; a parse error is passed on.
Result<RomFile> romFileOf(std::string_view name, std::string bytes) {
    Result<RomImage> image = readRomBytes(name, std::string_view(bytes));
    if (!image) return image.error();
    return RomFile{std::move(bytes), std::move(*image)};
}

Result<RomFile> readRomFile(const std::filesystem::path& path, std::string_view member) {
    // A ROM inside an archive is taken with its own bytes, so that it is
    // written out as a plain file.
    if (!member.empty() || isArchiveFile(path)) {
        // With no member named, readSingleArchiveMember decides which ROM of the archive is taken.
        Result<ArchiveMember> read = member.empty() ? readSingleArchiveMember(path) : readArchiveMember(path, member);
        if (!read) return read.error();
        return RomFile{std::string(read->bytes.begin(), read->bytes.end()), std::move(*read->rom)};
    }
    // readRom refuses folders, FIFOs and oversized files with its own messages
    // before anything is read whole.
    Result<RomImage> image = readRom(path);
    if (!image) return image.error();
    // The file is read a second time for its bytes; a size other than the one readRom saw means
    // the file changed between the two reads, and the result is refused.
    Result<std::string> bytes = readFileBounded(path, kMaxRomBytes);
    if (!bytes) return bytes.error();
    if (bytes->size() != image->fileSize) return errorOf("cannot read " + path.string() + ": the file changed while it was read");
    return RomFile{std::move(*bytes), std::move(*image)};
}

// An iNES image with a trainer skips 16 + 512 = 528 bytes; a NES image of unknown layout starts at
// byte 0; a SNES image skips 512 bytes only when it has a copier header.
std::size_t headerSize(const RomImage& image) {
    if (image.console == Console::SNES) return image.snes.copierHeader ? kCopierHeader : 0;
    if (!image.nes.knownLayout()) return 0;
    return kInesHeader + (image.nes.trainer ? kTrainer : 0);
}

std::vector<EightLetterForm> eightLetterForms(const RomImage& image, const genie::Patch& patch) {
    // One form per distinct byte found at the code's place, each listing the banks that hold it.
    std::vector<EightLetterForm> forms;
    if (image.console != Console::NES || patch.console != Console::NES || patch.compare) return forms;
    if (!image.nes.knownLayout() || patch.address < 0x8000 || patch.address > 0xFFFF) return forms;
    const auto prg = image.prg();
    if (prg.empty()) return forms;
    // Adds the bank to the form of that byte if one exists; otherwise it starts a form whose code
    // is the patch encoded with that byte as compare. Banks are added in ascending order, so they
    // stay ascending within each form.
    const auto add = [&](std::uint8_t byte, int bank) {
        for (EightLetterForm& f : forms)
            if (f.compare == byte) {
                f.banks.push_back(bank);
                return;
            }
        genie::Patch eight = patch;
        eight.compare = byte;
        forms.push_back({genie::encode(eight), byte, {bank}, 0});
    };
    int bankCount = 0;
    // With fixed mapping only the one byte the address reaches is read: bankCount is 1, while the
    // bank listed is the 8 KiB bank of that offset, e.g. 2 for offset 0x4123.
    if (image.nes.fixedMapping()) {
        const std::size_t offset = (patch.address - 0x8000) % prg.size();
        bankCount = 1;
        add(prg[offset], static_cast<int>(offset / kNesBank));
    } else {
        bankCount = static_cast<int>(prg.size() / kNesBank);
        const std::size_t within = patch.address % kNesBank;
        for (int bank = 0; bank < bankCount; ++bank) add(prg[static_cast<std::size_t>(bank) * kNesBank + within], bank);
    }
    // Every form carries the same count of banks looked at, set once all forms exist.
    for (EightLetterForm& f : forms) f.bankCount = bankCount;
    return forms;
}

// A single form is just its code; with several, each also shows its compare byte and banks so they
// can be told apart.
std::string describeForms(std::span<const EightLetterForm> forms) {
    std::string text;
    for (const EightLetterForm& f : forms) {
        if (!text.empty()) text += ", ";
        text += f.code;
        if (forms.size() > 1)
            text += " (" + hexText(f.compare, 2) + (f.banks.size() == 1 ? ", bank " : ", banks ") + bankList(f.banks) + ")";
    }
    return text;
}

// Empty unless the image is NES, the code decodes as NES and it yields forms; an eight-letter code
// yields none because it already has a compare byte.
std::string eightLetterNote(const RomImage& image, std::string_view code) {
    if (image.console != Console::NES) return {};
    const auto decoded = genie::decode(code, Console::NES);
    if (!decoded) return {};
    const std::vector<EightLetterForm> forms = eightLetterForms(image, decoded->patch);
    if (forms.empty()) return {};
    return (forms.size() == 1 ? "eight-letter form for this ROM: " : "eight-letter forms for this ROM: ") +
           describeForms(forms);
}

// Appends each code's note after any detail already there, separated by "; "; codes without a note
// keep their detail as it was.
void noteEightLetterForms(const RomImage& image, SheetCheck& check) {
    for (CodeCheck& c : check.codes) {
        const std::string note = eightLetterNote(image, c.code);
        if (note.empty()) continue;
        if (!c.verdict.detail.empty()) c.verdict.detail += "; ";
        c.verdict.detail += note;
    }
}

std::string_view refusalReason(Refusal refusal) {
    switch (refusal) {
        case Refusal::NotDecoded:
            return "not a code of this ROM's console";
        case Refusal::NoHeader:
            return "the image has no iNES header to tell its PRG ROM from its CHR ROM";
        case Refusal::NotPrg:
            return "the address is not in the cartridge's PRG ROM";
        case Refusal::SixLetterBankSwitched:
            return "the PRG ROM is bank-switched: a six-letter code would change every bank";
        case Refusal::CompareAbsent:
            return "the compare byte is not in this ROM at the code's address";
        case Refusal::NotRom:
            return "the address is not ROM";
        case Refusal::PastEnd:
            return "the address lies past the end of this ROM";
        case Refusal::Clash:
            // Clash falls through to the return below the switch.
            break;
    }
    return "patches a byte that another chosen code patches with another value: choose one";
}

// The code, its reason, the detail in parentheses when there is one, then any offered forms,
// worded for one form or several.
std::string CodeRefusal::message() const {
    std::string text = code + ": " + std::string(refusalReason(refusal));
    if (!detail.empty()) text += " (" + detail + ")";
    if (!forms.empty())
        text += forms.size() == 1 ? "; use its eight-letter form for this ROM: " + describeForms(forms)
                                  : "; use one of its eight-letter forms for this ROM: " + describeForms(forms);
    return text;
}

std::string PatchPlan::refusalText() const {
    std::string text;
    for (const CodeRefusal& r : refusals) {
        if (!text.empty()) text += '\n';
        text += r.message();
    }
    return text;
}

// Codes are handled in the given order, so a clash is reported on the later of the two codes.
PatchPlan planPatch(const RomFile& rom, std::span<const std::string> codes) {
    const RomImage& image = rom.image;
    const std::size_t base = headerSize(image);
    PatchPlan plan;
    // The bus address and value of each code that passed the clash check. A code is recorded
    // before its writes are worked out, so a code refused below still counts for later codes.
    struct Taken {
        std::string code;
        std::uint32_t address;
        std::uint8_t value;
    };
    std::vector<Taken> taken;
    for (const std::string& code : codes) {
        const auto decoded = genie::decode(code, image.console);
        if (!decoded) {
            plan.refusals.push_back({code, Refusal::NotDecoded, decoded.error().message, {}});
            continue;
        }
        const genie::Patch& patch = decoded->patch;
        const auto other = std::find_if(taken.begin(), taken.end(), [&](const Taken& t) {
            // Only another value at the same bus address clashes; a second code writing the same
            // value there is accepted, and its writes are listed again.
            return t.address == patch.address && t.value != patch.value;
        });
        if (other != taken.end()) {
            plan.refusals.push_back({code, Refusal::Clash, "as " + other->code + " at " +
                                                               hexText(patch.address, image.console == Console::NES ? 4 : 6),
                                     {}});
            continue;
        }
        taken.push_back({code, patch.address, patch.value});
        CodeWrites w = image.console == Console::NES ? nesWrites(image, base, code, patch)
                                                     : snesWrites(image, base, code, patch);
        if (w.refusal)
            plan.refusals.push_back(std::move(*w.refusal));
        else
            plan.writes.insert(plan.writes.end(), w.writes.begin(), w.writes.end());
    }
    return plan;
}

// Empty content gives 0; otherwise the mirrored sum is taken up to the next power of two (3 MiB up
// to 4 MiB) and truncated to 16 bits.
std::uint16_t snesChecksum(std::span<const std::uint8_t> content) {
    if (content.empty()) return 0;
    return static_cast<std::uint16_t>(mirroredSum(content, std::bit_ceil(content.size())));
}

Result<std::string> patchRom(const RomFile& rom, std::span<const std::string> codes) {
    const PatchPlan plan = planPatch(rom, codes);
    // A single refusal refuses the whole patch, with one line per refused code.
    if (!plan.ok()) return errorOf(plan.refusalText());
    // The writes go into a copy, so headers and every unwritten byte stay as read.
    std::string out = rom.bytes;
    for (const ByteWrite& w : plan.writes) out[w.offset] = static_cast<char>(w.value);
    const RomImage& image = rom.image;
    if (image.console == Console::SNES && image.snes.internalHeader) {
        const std::size_t base = headerSize(image);
        const std::size_t at = base + snesHeaderBase(image.snes.mapping);
        // Only when all 32 header bytes at that place lie within the file.
        if (at + 0x20 <= out.size()) {
            // Complement $FFFF and checksum $0000 add the same to the sum as any
            // pair that adds up, so the sum is taken with them in place.
            out[at + 0x1C] = static_cast<char>(0xFF);
            out[at + 0x1D] = static_cast<char>(0xFF);
            out[at + 0x1E] = 0;
            out[at + 0x1F] = 0;
            // The sum starts after the copier header and covers the content only.
            const auto* data = reinterpret_cast<const std::uint8_t*>(out.data()) + base;
            const std::uint16_t sum = snesChecksum({data, out.size() - base});
            // Both values are stored little-endian: a sum of 0x1234 gives complement 0xEDCB and
            // the bytes CB ED 34 12 at 0x1C-0x1F.
            const std::uint16_t complement = static_cast<std::uint16_t>(sum ^ 0xFFFF);
            out[at + 0x1C] = static_cast<char>(complement & 0xFF);
            out[at + 0x1D] = static_cast<char>(complement >> 8);
            out[at + 0x1E] = static_cast<char>(sum & 0xFF);
            out[at + 0x1F] = static_cast<char>(sum >> 8);
        }
    }
    return out;
}

}  // namespace quorvantis::rom
