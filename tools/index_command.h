#pragma once

#include <iosfwd>

namespace quorvantis {

// Prints the whole catalogue as tab-separated lines: every row in platform,
// group and position order, then every entry sorted by key.
int runIndexCommand(std::ostream& out);

}  // namespace quorvantis
