/*
 * Turns the bytes of a ROM file into a RomImage. readRomBytes picks the console: iNES magic means
 * NES, otherwise the extension decides, otherwise SNES is tried without an extension to back it.
 * It then hands off to readNes or readSnes, which check the sizes, record the layout and copy only
 * the content into image.content. readSnes strips a copier header and then calls
 * findInternalHeader, which scores the three mapping places and fills image.snes. Every refusal
 * goes through fail, so each Error carries both a message that names the file and the bare fault.
 */
#include "rom/rom_image.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/file_io.h"
#include "rom/archive.h"

namespace quorvantis::rom {

namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kNesHeaderSize = 16;
constexpr std::size_t kTrainerSize = 512;
// A copier header is recognised only by the file size leaving 512 modulo 1024, never by its bytes.
constexpr std::size_t kCopierHeaderSize = 512;
constexpr std::size_t kNesBank = 8 * kKiB;
// Measured after any copier header has been stripped.
constexpr std::size_t kSnesMinimum = 32 * kKiB;

// Both '/' and '\\' count as separators on every platform; a name ending in a separator gives an
// empty string.
std::string baseName(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

enum class ByName { Unknown, Nes, Snes };

// Only consulted for files without iNES magic, because readRomBytes checks the magic first.
ByName consoleByExtension(std::string_view name) {
    const std::string ext = lowerExtension(name);
    if (ext == "nes" || ext == "unh" || ext == "unf") return ByName::Nes;
    if (ext == "sfc" || ext == "smc" || ext == "swc" || ext == "fig") return ByName::Snes;
    return ByName::Unknown;
}

// "16 KiB", "4 MiB", "1.5 MiB", "40960 bytes".
std::string sizeText(std::size_t bytes) {
    // The MiB form is used only for whole half-MiB at 1 MiB or above: 1572864 bytes is 3 halves,
    // 3/2 = 1 plus ".5", giving "1.5 MiB"; 1000 bytes fails both tests and reads "1000 bytes".
    if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB / 2) == 0) {
        const std::size_t halves = bytes / (kKiB * kKiB / 2);
        return std::to_string(halves / 2) + (halves % 2 ? ".5" : "") + " MiB";
    }
    if (bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// The message prefixes the name and the cause is the fault alone, so a caller can name the file
// its own way.
Error fail(std::string_view name, std::string_view fault) {
    return Error{std::string(name) + ": " + std::string(fault), std::string(fault), 0};
}

// Fewer than four bytes never match, so the index reads stay in range.
bool hasInesMagic(std::span<const std::uint8_t> b) {
    return b.size() >= 4 && b[0] == 'N' && b[1] == 'E' && b[2] == 'S' && b[3] == 0x1A;
}

// A NES 2.0 ROM size field: LSB byte, MSB nibble, unit. The exponent form
// (MSB nibble $F) is 2^E * (2M + 1) bytes. Saturates far above any real size.
std::uint64_t nes20Size(std::uint8_t lsb, std::uint8_t msbNibble, std::uint64_t unit) {
    // Exponent form example: lsb 0x3C gives exponent 15 and multiplier 1, so 32768 bytes; an
    // exponent above 40 saturates to 2^62 so the shift and product cannot overflow, and readNes
    // then refuses it as over kMaxRomBytes.
    if (msbNibble == 0x0F) {
        const unsigned exponent = lsb >> 2;
        const std::uint64_t multiplier = (lsb & 3u) * 2 + 1;
        if (exponent > 40) return std::uint64_t{1} << 62;
        return (std::uint64_t{1} << exponent) * multiplier;
    }
    // Plain form: a 12-bit count of units, so lsb 2, nibble 0 and a 16 KiB unit give 32 KiB.
    return ((std::uint64_t{msbNibble} << 8) | lsb) * unit;
}

Result<RomImage> readNes(std::string_view name, std::span<const std::uint8_t> b) {
    RomImage image;
    image.console = Console::NES;
    image.fileName = baseName(name);
    image.fileSize = b.size();
    NesLayout& nes = image.nes;
    // Headerless files must hold at least two 8 KiB banks and whole banks: 40960 bytes is 5 banks
    // and passes, 40000 bytes is refused.
    if (!hasInesMagic(b)) {
        // Headerless: the content as it is, when it is whole 8 KiB banks.
        if (b.size() < 2 * kNesBank)
            return fail(name, "too small for a NES ROM (" + std::to_string(b.size()) +
                                  " bytes; a headerless image holds at least 16 KiB)");
        if (b.size() % kNesBank != 0)
            return fail(name, "a headerless NES image is a whole number of 8 KiB banks, but this file holds " +
                                  std::to_string(b.size()) + " bytes");
        nes.header = NesHeader::None;
        nes.prgSize = b.size();
        nes.chrSize = 0;
        // -1 marks the mapper as unknown; describe's headerless branch returns before printing it.
        nes.mapper = -1;
        image.content.assign(b.begin(), b.end());
        return image;
    }
    // The magic guarantees only 4 bytes, so bytes 4 to 15 are checked to exist before any of them
    // is read.
    if (b.size() < kNesHeaderSize)
        return fail(name, "too small for a NES ROM (" + std::to_string(b.size()) +
                              " bytes; the iNES header alone takes 16)");
    // NES 2.0 is recognised by bits 2-3 of byte 7 reading binary 10; any other value is treated as
    // iNES.
    const bool nes20 = (b[7] & 0x0C) == 0x08;
    nes.header = nes20 ? NesHeader::Nes20 : NesHeader::INes;
    nes.trainer = (b[6] & 0x04) != 0;
    std::uint64_t prg = 0, chr = 0;
    if (nes20) {
        prg = nes20Size(b[4], b[9] & 0x0F, 16 * kKiB);
        chr = nes20Size(b[5], b[9] >> 4, 8 * kKiB);
        // Byte 6's high nibble gives bits 0-3, byte 7's high nibble bits 4-7 and byte 8's low
        // nibble bits 8-11: b6 = 0x10, b7 = 0x08, b8 = 0 gives mapper 1.
        nes.mapper = (b[6] >> 4) | (b[7] & 0xF0) | ((b[8] & 0x0F) << 8);
    } else {
        prg = std::uint64_t{b[4]} * 16 * kKiB;
        chr = std::uint64_t{b[5]} * 8 * kKiB;
        // Old dumping tools wrote their name into bytes 7-15 ("DiskDude!"):
        // the high mapper nibble is only trusted when bytes 12-15 are clear.
        const bool clean = b[12] == 0 && b[13] == 0 && b[14] == 0 && b[15] == 0;
        // Example: b6 = 0x40 and b7 = 0x40 give mapper 68 when bytes 12-15 are zero, but only 4
        // when any of them is set.
        nes.mapper = (b[6] >> 4) | (clean ? (b[7] & 0xF0) : 0);
    }
    const char* headerName = nes20 ? "NES 2.0 header" : "iNES header";
    // Zero PRG is refused, but zero CHR is accepted.
    if (prg == 0) return fail(name, std::string("the ") + headerName + " announces no PRG ROM");
    // Content starts at 16, or at 528 when a trainer follows the header.
    const std::uint64_t start = kNesHeaderSize + (nes.trainer ? kTrainerSize : 0);
    const std::uint64_t needed = start + prg + chr;
    // Because nes20Size saturates at 2^62, prg + chr is at most 2^63 and cannot wrap before this
    // limit check.
    if (prg + chr > kMaxRomBytes)
        return fail(name, std::string("the ") + headerName + " announces " + std::to_string(prg + chr) +
                              " bytes of PRG and CHR ROM, more than a ROM can hold");
    if (needed > b.size()) {
        std::string fault = std::string("the ") + headerName + " announces " + std::to_string(prg) +
                            " bytes of PRG and " + std::to_string(chr) + " bytes of CHR ROM";
        if (nes.trainer) fault += " after a 512-byte trainer";
        // The guard keeps the subtraction from wrapping when the file ends inside the header or
        // the trainer.
        fault += ", but the file holds only " + std::to_string(b.size() > start ? b.size() - start : 0) +
                 " bytes after the header";
        return fail(name, fault);
    }
    // Both values fit size_t here because their sum already passed the kMaxRomBytes check.
    nes.prgSize = static_cast<std::size_t>(prg);
    nes.chrSize = static_cast<std::size_t>(chr);
    // Bytes past PRG and CHR (some dumps carry a title) are not part of the release.
    image.content.assign(b.begin() + static_cast<std::ptrdiff_t>(start),
                         b.begin() + static_cast<std::ptrdiff_t>(needed));
    return image;
}

struct HeaderCandidate {
    SnesMapping mapping;
    // Each base is the last 0x40 bytes of the place's first bank as seen in the content; ExHiROM's
    // needs more than 4 MiB of content.
    std::size_t base;  // offset of the internal header in the content
};

constexpr std::array<HeaderCandidate, 3> kCandidates{{
    {SnesMapping::LoROM, 0x7FC0},
    {SnesMapping::HiROM, 0xFFC0},
    {SnesMapping::ExHiROM, 0x40FFC0},
}};

// The mapping a map mode byte names, if any: $20/$30 LoROM (also $22/$23 and
// $32/$33, S-DD1 and SA-1 boards, which map like LoROM), $21/$31 HiROM (and
// $2A/$3A, SPC7110), $25/$35 ExHiROM.
std::optional<SnesMapping> mappingOfMode(std::uint8_t mode) {
    // The top three bits must read 001, so only modes $20-$3F pass; masking the low nibble folds
    // the $2x and $3x forms together: $35 gives ExHiROM.
    if ((mode & 0xE0) != 0x20) return std::nullopt;
    switch (mode & 0x0F) {
        case 0x0:
        case 0x2:
        case 0x3:
            return SnesMapping::LoROM;
        case 0x1:
        case 0xA:
            return SnesMapping::HiROM;
        case 0x5:
            return SnesMapping::ExHiROM;
        default:
            return std::nullopt;
    }
}

struct Scored {
    // -1 means the candidate's 0x40-byte header does not fit in the content.
    int score = -1;
    bool checksumValid = false;
    bool modeMatches = false;
};

// The weights are: checksum pair 8, map mode naming this place 4, reset vector 2, plausible ROM
// size byte 1, title bytes all printable 1, for a maximum of 16.
Scored scoreHeader(std::span<const std::uint8_t> c, const HeaderCandidate& candidate) {
    Scored s;
    if (c.size() < candidate.base + 0x40) return s;
    const std::uint8_t* h = c.data() + candidate.base;
    s.score = 0;
    // Both values are little-endian; an XOR of 0xFFFF means each is the other's bitwise
    // complement, for example 0x1234 and 0xEDCB.
    const unsigned complement = h[0x1C] | (h[0x1D] << 8);
    const unsigned checksum = h[0x1E] | (h[0x1F] << 8);
    if ((complement ^ checksum) == 0xFFFF) {
        s.checksumValid = true;
        s.score += 8;
    }
    if (const auto m = mappingOfMode(h[0x15]); m && *m == candidate.mapping) {
        s.modeMatches = true;
        s.score += 4;
    }
    // The reset vector scores only when it is $8000 or above.
    const unsigned reset = h[0x3C] | (h[0x3D] << 8);
    if (reset >= 0x8000) s.score += 2;
    // The ROM size byte, read as 2^n KiB, scores for 7 to 13, that is 128 KiB to 8 MiB.
    if (h[0x17] >= 0x07 && h[0x17] <= 0x0D) s.score += 1;
    // The 0xA0-0xDF range admits half-width katakana, which JIS X 0201 places there.
    if (std::all_of(h, h + 21, [](std::uint8_t ch) { return (ch >= 0x20 && ch < 0x7F) || (ch >= 0xA0 && ch < 0xE0); }))
        s.score += 1;
    return s;
}

// This is only called for a found header, whose 0x40 bytes scoreHeader proved to be in range.
// Katakana and other bytes become '?' and trailing '?' is trimmed too, so an all-katakana title
// comes out empty.
std::string titleAt(std::span<const std::uint8_t> c, std::size_t base) {
    std::string title;
    for (std::size_t i = 0; i < 21; ++i) {
        const std::uint8_t ch = c[base + i];
        title.push_back(ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?');
    }
    while (!title.empty() && (title.back() == ' ' || title.back() == '?')) title.pop_back();
    return title;
}

// Finds the internal header. A header counts when its checksum and
// complement add up or its map mode byte names its own place; the best
// scoring place wins, LoROM first on a tie.
void findInternalHeader(RomImage& image) {
    const auto c = std::span<const std::uint8_t>(image.content);
    int best = -1;
    const HeaderCandidate* found = nullptr;
    Scored foundScore;
    for (const HeaderCandidate& candidate : kCandidates) {
        const Scored s = scoreHeader(c, candidate);
        if (!s.checksumValid && !s.modeMatches) continue;
        // Strict > means a later place must score higher to displace an earlier one: HiROM scoring
        // 15 beats LoROM scoring 13, but HiROM scoring 13 does not.
        if (s.score > best) {
            best = s.score;
            found = &candidate;
            foundScore = s;
        }
    }
    SnesLayout& snes = image.snes;
    // With no plausible header, checksumValid, mapMode and title keep their defaults.
    if (!found) {
        snes.mapping = SnesMapping::LoROM;
        snes.internalHeader = false;
        return;
    }
    snes.mapping = found->mapping;
    snes.internalHeader = true;
    snes.checksumValid = foundScore.checksumValid;
    snes.mapMode = c[found->base + 0x15];
    snes.title = titleAt(c, found->base);
}

Result<RomImage> readSnes(std::string_view name, std::span<const std::uint8_t> b, bool byExtension) {
    // When no extension vouches for the file, a bad size is reported as "not a ROM". The same test
    // below words the fault for files named as SNES. Example: 33280 bytes is 32 KiB plus 512, so
    // it passes with a copier header.
    if (!byExtension && b.size() % kKiB != 0 && b.size() % kKiB != kCopierHeaderSize)
        return fail(name, "not a NES or SNES ROM image: it has no iNES header, and its size (" +
                              std::to_string(b.size()) + " bytes) does not add up for a SNES ROM");
    if (b.size() % kKiB != 0 && b.size() % kKiB != kCopierHeaderSize)
        return fail(name, "the size does not add up for a SNES ROM: " + std::to_string(b.size()) +
                              " bytes is neither whole KiB nor whole KiB plus a 512-byte copier header");
    RomImage image;
    image.console = Console::SNES;
    image.fileName = baseName(name);
    image.fileSize = b.size();
    image.snes.copierHeader = b.size() % kKiB == kCopierHeaderSize;
    const std::size_t start = image.snes.copierHeader ? kCopierHeaderSize : 0;
    // This cannot wrap: a copier header is assumed only when the size leaves 512 modulo 1024, so
    // the file holds at least 512 bytes.
    if (b.size() - start < kSnesMinimum)
        return fail(name, "too small for a SNES ROM (" + std::to_string(b.size() - start) +
                              " bytes; a SNES ROM holds at least 32 KiB)");
    image.content.assign(b.begin() + static_cast<std::ptrdiff_t>(start), b.end());
    findInternalHeader(image);
    // A SNES extension lets a file without an internal header through as LoROM; without one, such
    // a file is refused.
    if (!image.snes.internalHeader && !byExtension)
        return fail(name, "not a NES or SNES ROM image: it has neither an iNES header nor a SNES internal header");
    return image;
}

}  // namespace

std::string lowerExtension(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot marks a hidden file, not an extension; with several dots only the last counts,
    // so "a.tar.gz" gives "gz".
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string ext(name.substr(dot + 1));
    // The cast to unsigned char keeps tolower's argument in its defined range for bytes above
    // 0x7F.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool hasRomExtension(std::string_view name) { return consoleByExtension(name) != ByName::Unknown; }

std::string_view consoleName(Console console) { return console == Console::NES ? "NES" : "SNES"; }

std::string_view mappingName(SnesMapping mapping) {
    switch (mapping) {
        case SnesMapping::LoROM:
            return "LoROM";
        case SnesMapping::HiROM:
            return "HiROM";
        case SnesMapping::ExHiROM:
            return "ExHiROM";
    }
    // Reached only for a value outside the three enumerators.
    return "LoROM";
}

std::span<const std::uint8_t> RomImage::prg() const {
    // Clamped to the content size; a SNES image always gets an empty span.
    const std::size_t n = console == Console::NES ? std::min(nes.prgSize, content.size()) : 0;
    return {content.data(), n};
}

std::string describe(const RomImage& image) {
    std::string text(consoleName(image.console));
    if (image.console == Console::NES) {
        const NesLayout& nes = image.nes;
        switch (nes.header) {
            case NesHeader::None:
                // The headerless branch returns early, so the -1 mapper and the unknown PRG/CHR
                // split are never printed.
                return text + ", headerless, " + sizeText(image.content.size());
            case NesHeader::INes:
                text += ", iNES";
                break;
            case NesHeader::Nes20:
                text += ", NES 2.0";
                break;
        }
        text += ", mapper " + std::to_string(nes.mapper) + ", " + sizeText(nes.prgSize) + " PRG";
        if (nes.chrSize) text += " + " + sizeText(nes.chrSize) + " CHR";
        if (nes.trainer) text += ", trainer";
        return text;
    }
    const SnesLayout& snes = image.snes;
    text += ", " + std::string(mappingName(snes.mapping));
    if (!snes.internalHeader) text += " (no internal header)";
    text += ", " + sizeText(image.content.size());
    if (snes.copierHeader) text += ", copier header";
    if (!snes.title.empty()) text += ", \"" + snes.title + "\"";
    return text;
}

Result<RomImage> readRomBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
    // The order of these checks is empty, size limit, magic, extension, fallback: magic beats the
    // extension, so a ".sfc" file starting "NES" 0x1A is read as NES.
    if (bytes.empty()) return fail(name, "the file is empty");
    if (bytes.size() > kMaxRomBytes)
        return fail(name, "the file is larger than the limit of " + std::to_string(kMaxRomBytes) + " bytes");
    if (hasInesMagic(bytes)) return readNes(name, bytes);
    switch (consoleByExtension(name)) {
        case ByName::Nes:
            return readNes(name, bytes);
        case ByName::Snes:
            return readSnes(name, bytes, true);
        case ByName::Unknown:
            break;
    }
    return readSnes(name, bytes, false);
}

Result<RomImage> readRomBytes(std::string_view name, std::string_view bytes) {
    // The characters are reinterpreted as bytes in place; only readNes and readSnes copy them into
    // the content.
    return readRomBytes(name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                           bytes.size()));
}

Result<RomImage> readRom(const std::filesystem::path& path) {
    // Archives are handled wholly by readSingleArchiveRom, which fills the image itself.
    if (isArchiveFile(path)) return readSingleArchiveRom(path);
    const Result<std::string> read = readFileBounded(path, kMaxRomBytes);
    if (!read) return read.error();
    // The full path is passed as the name; baseName strips the folder for fileName, while messages
    // keep the whole path.
    return readRomBytes(path.string(), std::string_view(*read));
}

}  // namespace quorvantis::rom
