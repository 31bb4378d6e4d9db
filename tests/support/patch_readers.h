// The tests' own IPS and BPS appliers, written from the formats' public
// descriptions rather than from the writers: a patch is applied to the source
// and the result compared with the patched ROM byte for byte.
//
//   IPS: "PATCH"; records of a 3-byte big-endian offset, a 2-byte big-endian
//        size and that many bytes (size 0: a 2-byte run length and one byte
//        to repeat); "EOF" where an offset would stand ends the patch.
//   BPS: "BPS1"; source size, target size and metadata size as beat numbers
//        (7 bits a byte, low first, the top bit ends the number, every
//        further byte adding one more step); the metadata; actions until the
//        last 12 bytes, each a number (length - 1) << 2 | command:
//        SourceRead 0, TargetRead 1 (the bytes follow), SourceCopy 2 and
//        TargetCopy 3 (a signed relative offset follows); then the CRC-32 of
//        source, target and the patch before it, little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <zlib.h>

namespace quorvantis::patch_test {

inline std::uint32_t crc(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The IPS patch applied to source; throws on a malformed patch.
inline std::string applyIps(std::string source, std::string_view patch) {
    if (patch.substr(0, 5) != "PATCH") throw std::runtime_error("no PATCH");
    std::size_t at = 5;
    const auto byte = [&](std::size_t i) -> unsigned {
        if (i >= patch.size()) throw std::runtime_error("the patch ends early");
        return static_cast<unsigned char>(patch[i]);
    };
    for (;;) {
        if (patch.substr(at, 3) == "EOF") {
            if (at + 3 != patch.size()) throw std::runtime_error("bytes after EOF");
            return source;
        }
        const std::size_t offset = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
        std::size_t size = byte(at + 3) << 8 | byte(at + 4);
        at += 5;
        std::string data;
        if (size == 0) {
            size = byte(at) << 8 | byte(at + 1);
            data.assign(size, static_cast<char>(byte(at + 2)));
            at += 3;
        } else {
            byte(at + size - 1);
            data = std::string(patch.substr(at, size));
            at += size;
        }
        if (source.size() < offset + size) source.resize(offset + size);
        source.replace(offset, size, data);
    }
}

// The BPS patch applied to source; throws on a malformed patch or a CRC-32
// that does not match (source, target or patch).
inline std::string applyBps(std::string_view source, std::string_view patch) {
    if (patch.size() < 16 || patch.substr(0, 4) != "BPS1") throw std::runtime_error("no BPS1");
    const auto le32 = [&](std::size_t i) {
        std::uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(patch[i + static_cast<std::size_t>(k)]);
        return v;
    };
    const std::size_t end = patch.size() - 12;
    if (crc(patch.substr(0, patch.size() - 4)) != le32(patch.size() - 4)) throw std::runtime_error("patch CRC-32");
    if (crc(source) != le32(end)) throw std::runtime_error("source CRC-32");
    std::size_t at = 4;
    const auto number = [&] {
        std::uint64_t data = 0, shift = 1;
        for (;;) {
            if (at >= end) throw std::runtime_error("the actions end early");
            const std::uint8_t x = static_cast<std::uint8_t>(patch[at++]);
            data += (x & 0x7F) * shift;
            if (x & 0x80) return data;
            shift <<= 7;
            data += shift;
        }
    };
    const std::uint64_t sourceSize = number(), targetSize = number(), metadata = number();
    if (sourceSize != source.size()) throw std::runtime_error("source size");
    at += metadata;
    std::string target;
    std::int64_t sourceRel = 0, targetRel = 0;
    while (at < end) {
        const std::uint64_t n = number();
        const std::size_t length = static_cast<std::size_t>((n >> 2) + 1);
        switch (n & 3) {
            case 0:
                target += source.substr(target.size(), length);
                break;
            case 1:
                if (at + length > end) throw std::runtime_error("TargetRead past the actions");
                target += patch.substr(at, length);
                at += length;
                break;
            case 2: {
                const std::uint64_t d = number();
                sourceRel += (d & 1 ? -1 : 1) * static_cast<std::int64_t>(d >> 1);
                target += source.substr(static_cast<std::size_t>(sourceRel), length);
                sourceRel += static_cast<std::int64_t>(length);
                break;
            }
            default: {
                const std::uint64_t d = number();
                targetRel += (d & 1 ? -1 : 1) * static_cast<std::int64_t>(d >> 1);
                for (std::size_t k = 0; k < length; ++k) target += target[static_cast<std::size_t>(targetRel++)];
            }
        }
    }
    if (target.size() != targetSize) throw std::runtime_error("target size");
    if (crc(target) != le32(end + 4)) throw std::runtime_error("target CRC-32");
    return target;
}

}  // namespace quorvantis::patch_test
