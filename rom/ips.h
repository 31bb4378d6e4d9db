// IPS patches: "PATCH", then records of a 24-bit big-endian offset, a 16-bit
// big-endian length and that many bytes, then "EOF". Every IPS patcher reads
// this form; run-length records and the truncation extension are not written.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace quorvantis::rom {

// The patch that turns source into target (files of one size, at most 16 MiB,
// since offsets have 24 bits). Records hold at most 0xFFFF bytes; a record
// never starts at 0x454F46, whose offset bytes read "EOF" (it starts a byte
// earlier instead).
Result<std::string> makeIps(std::string_view source, std::string_view target);

}  // namespace quorvantis::rom
