#include "tools/play_command.h"

#include <ostream>

namespace quorvantis {

int runPlayCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "quorvantis-sheets: play: not yet\n";
    return 1;
}

}  // namespace quorvantis
