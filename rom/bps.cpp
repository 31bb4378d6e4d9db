#include "rom/bps.h"

#include <cstdint>

#include <zlib.h>

namespace quorvantis::rom {

namespace {

enum Action : std::uint64_t { SourceRead = 0, TargetRead = 1 };

// beat's number: seven bits a byte, low first, the last byte's top bit set,
// each further byte counting from one less.
void putNumber(std::string& out, std::uint64_t n) {
    for (;;) {
        const std::uint8_t x = n & 0x7F;
        n >>= 7;
        if (n == 0) {
            out += static_cast<char>(0x80 | x);
            return;
        }
        out += static_cast<char>(x);
        --n;
    }
}

void putAction(std::string& out, Action action, std::uint64_t length) { putNumber(out, ((length - 1) << 2) | action); }

std::uint32_t crcOf(std::string_view bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes a 32-bit length; ROMs are far below 4 GiB.
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    return static_cast<std::uint32_t>(crc);
}

void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string makeBps(std::string_view source, std::string_view target) {
    std::string out = "BPS1";
    putNumber(out, source.size());
    putNumber(out, target.size());
    putNumber(out, 0);
    std::size_t i = 0;
    while (i < target.size()) {
        const bool same = i < source.size() && source[i] == target[i];
        std::size_t end = i + 1;
        while (end < target.size() && (end < source.size() && source[end] == target[end]) == same) ++end;
        putAction(out, same ? SourceRead : TargetRead, end - i);
        if (!same) out.append(target.substr(i, end - i));
        i = end;
    }
    put32(out, crcOf(source));
    put32(out, crcOf(target));
    put32(out, crcOf(out));
    return out;
}

}  // namespace quorvantis::rom
