// BPS patches (beat's format): "BPS1", the source size, the target size and
// the metadata size as variable-length numbers, the metadata, the actions,
// then the CRC-32 of the source, of the target and of the patch up to that
// point, each 32 bits little-endian. A patcher refuses the patch on any ROM
// but its source.
#pragma once

#include <string>
#include <string_view>

namespace quorvantis::rom {

// The patch that turns source into target (of one size or not): runs that
// agree are SourceRead actions, the others TargetRead. No metadata.
std::string makeBps(std::string_view source, std::string_view target);

}  // namespace quorvantis::rom
