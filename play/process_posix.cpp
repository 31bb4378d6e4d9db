#include "play/process.h"

namespace quorvantis::play {

struct Launch::Channel {
    int fd = -1;
};

Launch::Launch(std::unique_ptr<Channel> channel) : channel_(std::move(channel)) {}
Launch::~Launch() = default;

namespace os {

Folder makePrivateFolder(const std::filesystem::path&) { return {{}, "not yet"}; }
char pathListSeparator() { return ':'; }
bool isExecutable(const std::filesystem::path&) { return false; }
CoreName askCoreLibraryName(const std::filesystem::path&) { return {"", "not yet"}; }
Started startWatched(const std::vector<std::string>&, const std::filesystem::path&, const std::filesystem::path&,
                     std::chrono::milliseconds) {
    return {nullptr, "not yet"};
}
bool readChannel(Launch::Channel&, std::string&, std::chrono::milliseconds) { return true; }
void closeChannel(std::unique_ptr<Launch::Channel>& channel) { channel.reset(); }

}  // namespace os
}  // namespace quorvantis::play
