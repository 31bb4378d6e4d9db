#include "play/play.h"

#include "play/process.h"

namespace quorvantis::play {

PrepareResult prepare(const PlayRequest&, const Environment&) { return {std::nullopt, "not yet"}; }
void discard(const Prepared&) {}
std::string commandLine(const std::vector<std::string>&) { return {}; }

LaunchStatus Launch::poll() { return status_; }
LaunchStatus Launch::wait(std::chrono::milliseconds) { return status_; }

LaunchResult launch(const Prepared&, const LaunchOptions&) { return {nullptr, "not yet"}; }

}  // namespace quorvantis::play
