// Synthetic ROM images for the tests, the benchmark and the fuzz seeds: iNES
// and NES 2.0 images, SNES images with a valid internal header, and CRC-32
// forging (four bytes that make a buffer's CRC-32 any chosen value).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace quorvantis::rom_test {

using Bytes = std::vector<std::uint8_t>;

// An iNES header: PRG in 16 KiB units, CHR in 8 KiB units.
inline Bytes inesHeader(std::uint8_t prgUnits, std::uint8_t chrUnits, int mapper = 0, bool trainer = false) {
    Bytes h{'N', 'E', 'S', 0x1A, prgUnits, chrUnits,
            static_cast<std::uint8_t>(((mapper & 0x0F) << 4) | (trainer ? 0x04 : 0)),
            static_cast<std::uint8_t>(mapper & 0xF0)};
    h.resize(16, 0);
    return h;
}

// A whole iNES image: header, optional trainer (filled with 0xEE), PRG (0x00), CHR (0x11).
inline Bytes inesImage(std::uint8_t prgUnits, std::uint8_t chrUnits, int mapper = 0, bool trainer = false) {
    Bytes b = inesHeader(prgUnits, chrUnits, mapper, trainer);
    if (trainer) b.insert(b.end(), 512, 0xEE);
    b.insert(b.end(), std::size_t{prgUnits} * 0x4000, 0x00);
    b.insert(b.end(), std::size_t{chrUnits} * 0x2000, 0x11);
    return b;
}

enum class Mapping { LoROM, HiROM, ExHiROM };

// A SNES image of size bytes (0xFF filled) with a valid internal header for
// the mapping: title, map mode, ROM size byte, reset vector, and checksum and
// complement that add up.
inline Bytes snesImage(std::size_t size, Mapping mapping, std::string_view title = "QUORVANTIS TEST") {
    Bytes b(size, 0xFF);
    const std::size_t base = mapping == Mapping::LoROM ? 0x7FC0 : mapping == Mapping::HiROM ? 0xFFC0 : 0x40FFC0;
    for (std::size_t i = 0; i < 21; ++i) b[base + i] = i < title.size() ? static_cast<std::uint8_t>(title[i]) : ' ';
    b[base + 0x15] = mapping == Mapping::LoROM ? 0x20 : mapping == Mapping::HiROM ? 0x21 : 0x25;
    b[base + 0x16] = 0x00;
    b[base + 0x17] = 0x0A;
    b[base + 0x1C] = 0x34;
    b[base + 0x1D] = 0x12;
    b[base + 0x1E] = 0xCB;
    b[base + 0x1F] = 0xED;
    b[base + 0x3C] = 0x00;
    b[base + 0x3D] = 0x80;
    return b;
}

inline std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

inline std::uint32_t crcOf(const Bytes& b, std::size_t n) {
    return static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), b.data(), static_cast<uInt>(n)));
}

// Overwrites the last four bytes of b so that the CRC-32 of the bytes from
// start to the end is target: the register is run back from the target
// through the table, then the bytes are what lead there from the CRC before.
inline void forgeCrc(Bytes& b, std::uint32_t target, std::size_t start = 0) {
    std::array<std::uint32_t, 256> table{};
    std::array<std::uint8_t, 256> byTop{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
        byTop[c >> 24] = static_cast<std::uint8_t>(i);
    }
    const std::size_t n = b.size() - 4 - start;
    const std::uint32_t before = static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), b.data() + start, static_cast<uInt>(n))) ^ 0xFFFFFFFFu;
    std::uint32_t r = target ^ 0xFFFFFFFFu;
    for (int k = 0; k < 4; ++k) {
        const std::uint8_t j = byTop[r >> 24];
        r = ((r ^ table[j]) << 8) | j;
    }
    const std::uint32_t x = r ^ before;
    for (int k = 0; k < 4; ++k) b[b.size() - 4 + k] = static_cast<std::uint8_t>(x >> (8 * k));
}

// 1942 (Japan, USA) (En), the release nes1942's codes were made for: NROM,
// 32 KiB PRG + 8 KiB CHR, CRC-32 171251E3. Zeros but for the compare byte of
// the sheet's first code (PASIOALE: $03 at $D851), so that code fits and
// most others do not; the last four CHR bytes force the checksum.
inline Bytes image1942() {
    Bytes b = inesImage(2, 1);
    b[16 + (0xD851 - 0x8000)] = 0x03;
    forgeCrc(b, 0x171251E3u, 16);
    return b;
}

}  // namespace quorvantis::rom_test
