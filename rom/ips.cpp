#include "rom/ips.h"

#include <algorithm>
#include <cstddef>

namespace quorvantis::rom {

namespace {

constexpr std::size_t kMaxOffset = 0xFFFFFF;
constexpr std::size_t kMaxRecord = 0xFFFF;
constexpr std::size_t kEofOffset = 0x454F46;  // "EOF" read as an offset

void put(std::string& out, std::size_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

Result<std::string> makeIps(std::string_view source, std::string_view target) {
    if (source.size() != target.size()) return errorOf("an IPS patch is made here only between files of one size");
    std::string out = "PATCH";
    std::size_t i = 0;
    while (i < target.size()) {
        if (source[i] == target[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < target.size() && source[end] != target[end]) ++end;
        // The run [i, end) differs; it is written in records of at most kMaxRecord bytes.
        std::size_t start = i;
        while (start < end) {
            if (start == kEofOffset) --start;  // the byte before is rewritten with its own value
            if (start > kMaxOffset) return errorOf("an IPS patch cannot reach past 16 MiB");
            const std::size_t length = std::min(end - start, kMaxRecord);
            put(out, start, 3);
            put(out, length, 2);
            out.append(target.substr(start, length));
            start += length;
        }
        i = end;
    }
    out += "EOF";
    return out;
}

}  // namespace quorvantis::rom
