// Walking the folders of a game collection: every file below the chosen
// folders, subfolders included, in name order, each reached once.
//
// Links are followed, to folders as to files, but whatever they lead to is
// visited once only (a folder or file is known by its resolved path), so a
// link to a folder above it, or two links to one folder, never make the walk
// loop or repeat. Nothing but a regular file is ever opened: a FIFO, a
// device or a socket is reported, as is a folder that cannot be read or a
// link that leads nowhere, and the walk goes on.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <stop_token>
#include <string>

namespace quorvantis::collection {

struct WalkItem {
    std::filesystem::path path;  // as reached: the given path, or a folder's path joined with the entry's name
    // Empty for a regular file to look at; otherwise why it is passed over,
    // for people: "not a regular file (a FIFO)", "cannot read the folder:
    // Permission denied", "a link that leads nowhere".
    std::string fault;
};

// Calls visit for every regular file and every fault below the paths (a path
// may itself be a file), in the paths' order, each folder's entries sorted by
// name. Stops early when visit returns false or a stop is requested.
void walkFolders(std::span<const std::filesystem::path> paths, const std::function<bool(WalkItem&&)>& visit,
                 std::stop_token stop = {});

}  // namespace quorvantis::collection
