/*
 * Judges whether a code's patch lands on ROM bytes in a loaded image, and whether its compare byte
 * is found there. checkCode decodes text with genie::decode and hands the patch to checkPatch,
 * which sends NES images to checkNes and SNES images to checkSnes. checkNes reads a fixed-mapped
 * PRG directly, and otherwise counts the 8 KiB banks holding the compare byte. checkSnes turns the
 * bus address into a ROM offset through mapSnes. checkSheet repeats the check for every part of
 * every code set on a sheet, keeping one CodeCheck each and tallying the verdicts.
 */
#include "rom/code_check.h"

namespace quorvantis::rom {

namespace {

// A bank-switched PRG is searched in units of this size; address % kNesBank is the offset within
// whichever bank is mapped in.
constexpr std::size_t kNesBank = 0x2000;

// "$D851": built by appending, as GCC 12 warns of a false overlap in "$" + text.
std::string hexText(std::uint32_t value, int digits) {
    std::string text(1, '$');
    text += genie::hex(value, digits);
    return text;
}

std::string byteText(std::uint8_t value) { return hexText(value, 2); }

// Whole or half MiB when the size is at least 1 MiB and a multiple of 512 KiB, otherwise truncated
// KiB: 3 MiB gives halves 6, so "3 MiB"; 1.5 MiB gives halves 3, so "1.5 MiB"; 768 KiB gives "768
// KiB".
std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    if (bytes >= kMiB && bytes % (kMiB / 2) == 0) {
        const std::size_t halves = bytes / (kMiB / 2);
        return std::to_string(halves / 2) + (halves % 2 ? ".5" : "") + " MiB";
    }
    return std::to_string(bytes / 1024) + " KiB";
}

CodeVerdict verdict(Fit fit, std::string detail) {
    CodeVerdict v;
    v.fit = fit;
    v.detail = std::move(detail);
    return v;
}

// Addresses outside $8000-$FFFF cannot be checked against PRG. Without a compare byte the verdict
// is Unchecked, but a fixed mapping still reports the byte found there.
CodeVerdict checkNes(const RomImage& image, const genie::Patch& patch) {
    const auto prg = image.prg();
    const std::uint32_t address = patch.address;
    if (address < 0x8000 || address > 0xFFFF)
        return verdict(Fit::Unchecked, hexText(address, 4) + " is not in the cartridge's PRG ROM");
    if (image.nes.fixedMapping()) {
        // NROM and the like: 16 KiB appear twice at $8000 and $C000, 32 KiB once.
        const std::size_t offset = (address - 0x8000) % prg.size();
        const std::uint8_t there = prg[offset];
        CodeVerdict v;
        v.offset = offset;
        v.replaced = there;
        // Rounded up, so a PRG smaller than 8 KiB still counts as one bank.
        v.bankCount = static_cast<int>((prg.size() + kNesBank - 1) / kNesBank);
        if (!patch.compare) {
            v.fit = Fit::Unchecked;
            v.detail = "no compare byte; " + byteText(there) + " there";
        } else if (there == *patch.compare) {
            v.fit = Fit::Fits;
            v.banks = 1;
            v.detail = "compare byte " + byteText(*patch.compare) + " at " + hexText(address, 4);
        } else {
            v.fit = Fit::DoesNotFit;
            v.detail = hexText(address, 4) + " holds " + byteText(there) + ", not " + byteText(*patch.compare);
        }
        return v;
    }
    // The bank in view at run time is unknown, so the same in-bank offset is tried in each 8 KiB
    // bank. For $D851 the offset is 0x1851, and bank 2 is tested at 0x5851.
    const int bankCount = static_cast<int>(prg.size() / kNesBank);
    if (!patch.compare) {
        CodeVerdict v = verdict(Fit::Unchecked, "no compare byte; the PRG ROM is bank-switched");
        if (!image.nes.knownLayout()) v.detail = "no compare byte; the image has no header to tell its banks";
        v.bankCount = bankCount;
        return v;
    }
    const std::size_t within = address % kNesBank;
    int banks = 0;
    // The offset of the first matching bank, which becomes the verdict's offset. The code fits if
    // any bank matches.
    std::optional<std::size_t> first;
    for (int bank = 0; bank < bankCount; ++bank) {
        const std::size_t offset = static_cast<std::size_t>(bank) * kNesBank + within;
        if (prg[offset] == *patch.compare) {
            ++banks;
            if (!first) first = offset;
        }
    }
    CodeVerdict v;
    v.banks = banks;
    v.bankCount = bankCount;
    v.offset = first;
    v.fit = banks ? Fit::Fits : Fit::DoesNotFit;
    v.detail = "compare byte " + byteText(*patch.compare) + " in " + (banks ? std::to_string(banks) : "none") +
               " of " + std::to_string(bankCount) + (bankCount == 1 ? " bank" : " banks");
    if (!image.nes.knownLayout()) v.detail += " (headerless: CHR counted as PRG)";
    return v;
}

enum class Area { Rom, ConsoleRam, System, CartridgeRam, Unmapped };

// The result of mapSnes; offset means nothing unless area is Rom.
struct Mapped {
    Area area = Area::Unmapped;
    std::size_t offset = 0;  // into the ROM, when area is Rom
};

// Where a SNES bus address lies in a cartridge of the given mapping.
Mapped mapSnes(SnesMapping mapping, std::uint32_t address) {
    // Banks $7E-$7F are console RAM. Below $6000 in $00-$3F and $80-$BF lie the console's RAM and
    // registers under every mapping. The cases differ only in how the rest of the address space is
    // laid out.
    const unsigned bank = (address >> 16) & 0xFF;
    const unsigned low = address & 0xFFFF;
    if (bank == 0x7E || bank == 0x7F) return {Area::ConsoleRam};
    const bool systemBank = (bank & 0x7F) < 0x40;  // $00-$3F and $80-$BF
    if (systemBank && low < 0x6000) return {Area::System};
    switch (mapping) {
        case SnesMapping::LoROM:
            // LoROM puts 32 KiB at $8000-$FFFF of each bank, and bit 7 of the bank mirrors it. For
            // example, $01:8123 and $81:8123 both give 0x8000 + 0x123 = 0x8123.
            if (low >= 0x8000) return {Area::Rom, (bank & 0x7F) * std::size_t{0x8000} + (low - 0x8000)};
            if ((bank & 0x7F) >= 0x70) return {Area::CartridgeRam};
            return {Area::Unmapped};
        case SnesMapping::HiROM:
            // HiROM has 64 KiB per bank, and bank & 0x3F folds $40-$7D, $C0-$FF and the upper
            // halves of $00-$3F onto one image. So $C1:2345 gives 0x12345.
            if (!systemBank || low >= 0x8000) return {Area::Rom, (bank & 0x3F) * std::size_t{0x10000} + low};
            return {Area::CartridgeRam};  // $20-$3F:$6000-$7FFF and the like
        case SnesMapping::ExHiROM:
            // ExHiROM: $C0-$FF and the upper halves of $80-$BF hold the first 4 MiB; $40-$7D and
            // the upper halves of $00-$3F hold the next 4 MiB, from 0x400000. So $40:1234 gives
            // 0x401234.
            if (bank >= 0xC0) return {Area::Rom, (bank - 0xC0) * std::size_t{0x10000} + low};
            if (bank >= 0x80) return low >= 0x8000 ? Mapped{Area::Rom, (bank - 0x80) * std::size_t{0x10000} + low}
                                                   : Mapped{Area::CartridgeRam};
            if (bank >= 0x40) return {Area::Rom, 0x400000 + (bank - 0x40) * std::size_t{0x10000} + low};
            return low >= 0x8000 ? Mapped{Area::Rom, 0x400000 + bank * std::size_t{0x10000} + low}
                                 : Mapped{Area::CartridgeRam};
    }
    // Reached only for a mapping value outside the enum's cases.
    return {Area::Unmapped};
}

// No compare byte is consulted for SNES. Any in-range ROM address fits and records the byte it
// replaces. Cartridge RAM is Unchecked, since its contents are not in the image, while unmapped
// space does not fit.
CodeVerdict checkSnes(const RomImage& image, const genie::Patch& patch) {
    const std::string where = hexText(patch.address, 6);
    const Mapped m = mapSnes(image.snes.mapping, patch.address);
    switch (m.area) {
        case Area::ConsoleRam:
            return verdict(Fit::Unchecked, where + " is the console's RAM, not ROM");
        case Area::System:
            return verdict(Fit::Unchecked, where + " is the console's RAM or registers, not ROM");
        case Area::CartridgeRam:
            return verdict(Fit::Unchecked, where + " is not ROM under " + std::string(mappingName(image.snes.mapping)));
        case Area::Unmapped:
            return verdict(Fit::DoesNotFit, where + " is not ROM under " + std::string(mappingName(image.snes.mapping)));
        case Area::Rom:
            break;
    }
    // The mapping can give offsets past a smaller image: LoROM $3F:8000 gives 0x1F8000, beyond a 1
    // MiB ROM.
    if (m.offset >= image.content.size())
        return verdict(Fit::DoesNotFit, where + " is past the end of this " + sizeText(image.content.size()) + " " +
                                            std::string(mappingName(image.snes.mapping)) + " ROM");
    CodeVerdict v;
    v.fit = Fit::Fits;
    v.offset = m.offset;
    v.replaced = image.content[m.offset];
    v.detail = "was " + byteText(*v.replaced);
    return v;
}

}  // namespace

// A hyphenated token, where fitText gives prose and fitSign a single mark. Unchecked falls through
// to the final return, as does any out-of-range value.
std::string_view fitName(Fit fit) {
    switch (fit) {
        case Fit::Fits:
            return "fits";
        case Fit::DoesNotFit:
            return "does-not-fit";
        case Fit::Unchecked:
            break;
    }
    return "unchecked";
}

std::string_view fitText(Fit fit) {
    switch (fit) {
        case Fit::Fits:
            return "fits";
        case Fit::DoesNotFit:
            return "does not fit";
        case Fit::Unchecked:
            break;
    }
    return "cannot be checked";
}

std::string_view fitSign(Fit fit) {
    switch (fit) {
        case Fit::Fits:
            return "\u2713";
        case Fit::DoesNotFit:
            return "\u2717";
        case Fit::Unchecked:
            break;
    }
    return "?";
}

// A code for the other console is Unchecked rather than DoesNotFit, because its address means
// nothing for this image.
CodeVerdict checkPatch(const RomImage& image, const genie::Patch& patch) {
    if (patch.console != image.console)
        return verdict(Fit::Unchecked, "a " + std::string(consoleName(patch.console)) + " code, a " +
                                           std::string(consoleName(image.console)) + " ROM");
    return image.console == Console::NES ? checkNes(image, patch) : checkSnes(image, patch);
}

// Gives the ROM offset for a bus address under the mapping, or nothing outside ROM. It does not
// check the offset against any image's size.
std::optional<std::size_t> snesRomOffset(SnesMapping mapping, std::uint32_t address) {
    const Mapped m = mapSnes(mapping, address);
    if (m.area != Area::Rom) return std::nullopt;
    return m.offset;
}

CodeVerdict checkCode(const RomImage& image, std::string_view code) {
    const auto decoded = genie::decode(code, image.console);
    if (!decoded) return verdict(Fit::Unchecked, "not a " + std::string(consoleName(image.console)) + " code: " + decoded.error().message);
    return checkPatch(image, decoded->patch);
}

// Reads, for example, "2 of 3 checkable codes fit; 1 cannot be checked". When nothing is
// checkable, only the total count is given.
std::string SheetCheck::summary() const {
    const std::size_t total = codes.size();
    if (checkable() == 0)
        return "no code can be checked (" + std::to_string(total) + (total == 1 ? " code)" : " codes)");
    std::string text = std::to_string(fits) + " of " + std::to_string(checkable()) + " checkable " +
                       (checkable() == 1 ? "code " : "codes ") + (fits == 1 ? "fits" : "fit");
    if (unchecked) text += "; " + std::to_string(unchecked) + " cannot be checked";
    return text;
}

// The pointers point into codes and stay valid only while that vector is left unchanged.
std::vector<const CodeCheck*> SheetCheck::ofItem(std::size_t item) const {
    std::vector<const CodeCheck*> found;
    for (const CodeCheck& c : codes)
        if (c.item == item) found.push_back(&c);
    return found;
}

// Only CodeEntry items are checked, and each CodeCheck keeps the item's index into sheet.items.
// Set 0 is the entry's main codes and alternatives are numbered from 1. Each part of a set is
// checked and counted on its own.
SheetCheck checkSheet(const RomImage& image, const sheets::SheetData& sheet, Platform platform) {
    SheetCheck result;
    const Console console = sheets::consoleOf(platform);
    for (std::size_t item = 0; item < sheet.items.size(); ++item) {
        const auto* entry = std::get_if<sheets::CodeEntry>(&sheet.items[item]);
        if (!entry) continue;
        const auto checkSet = [&](const sheets::CodeSet& set, std::size_t setIndex) {
            for (std::size_t part = 0; part < set.size(); ++part) {
                CodeCheck c;
                c.item = item;
                c.number = entry->number;
                c.set = setIndex;
                c.part = part;
                c.code = set[part];
                // Decoded for the platform's console rather than the image's, so a sheet for the
                // other console ends up Unchecked in checkPatch.
                const auto decoded = genie::decode(set[part], console);
                if (!decoded)
                    c.verdict = verdict(Fit::Unchecked, "not a " + std::string(consoleName(console)) + " code: " + decoded.error().message);
                else
                    c.verdict = checkPatch(image, decoded->patch);
                switch (c.verdict.fit) {
                    case Fit::Fits:
                        ++result.fits;
                        break;
                    case Fit::DoesNotFit:
                        ++result.doesNotFit;
                        break;
                    case Fit::Unchecked:
                        ++result.unchecked;
                        break;
                }
                result.codes.push_back(std::move(c));
            }
        };
        checkSet(entry->codes, 0);
        for (std::size_t a = 0; a < entry->alternatives.size(); ++a) checkSet(entry->alternatives[a], a + 1);
    }
    return result;
}

}  // namespace quorvantis::rom
