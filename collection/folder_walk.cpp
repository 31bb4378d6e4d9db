/*
 * Walks the given paths depth first through one Walk object, whose set of canonical paths is
 * shared by all the given paths, so a folder reached from two starting paths or through links is
 * entered only once. take() sorts one path into a report to visit, a silent skip or a descent
 * through folder(). folder() lists and sorts a directory, then calls take() on each entry. A false
 * return from visit, or a requested stop, unwinds the whole recursion at once.
 */
#include "collection/folder_walk.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <vector>

namespace quorvantis::collection {

namespace {

namespace fs = std::filesystem;

std::string kindOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::block: return "a block device";
    case fs::file_type::character: return "a character device";
    default: return "not a file or folder";
    }
}

class Walk {
public:
    Walk(const std::function<bool(WalkItem&&)>& visit, std::stop_token stop) : visit_(visit), stop_(std::move(stop)) {}

    // False when the walk is to stop.
    bool take(const fs::path& path) {
        // The stop is checked before every path, so it takes effect between entries even deep
        // inside a folder.
        if (stop_.stop_requested()) return false;
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        // fs::status follows links, so when it fails, symlink_status shows whether the path itself
        // is a link with a missing target; that case gets its own message instead of the raw
        // error.
        if (ec) {
            std::error_code linkError;
            if (fs::is_symlink(fs::symlink_status(path, linkError)))
                return visit_({path, "a link that leads nowhere"});
            return visit_({path, "cannot read it: " + ec.message()});
        }
        // Any other type, after links are followed, is reported and never opened.
        if (status.type() != fs::file_type::directory && status.type() != fs::file_type::regular)
            return visit_({path, "not a regular file (" + kindOf(status.type()) + ")"});

        // Whatever a path leads to is taken once.
        const fs::path resolved = fs::canonical(path, ec);
        if (ec) return visit_({path, "cannot read it: " + ec.message()});
        // A canonical path already in seen_ is skipped without a report; true keeps the walk
        // going, e.g. a link inside /a that resolves to /a itself.
        if (!seen_.insert(resolved.native()).second) return true;

        // The file is reported by the path it was reached by, not by its resolved path.
        if (status.type() == fs::file_type::regular) return visit_({path, {}});
        return folder(path);
    }

private:
    bool folder(const fs::path& path) {
        std::vector<fs::path> entries;
        std::error_code ec;
        fs::directory_iterator it(path, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) entries.push_back(it->path());
        // An error partway through the listing drops the entries gathered so far and reports the
        // whole folder once.
        if (ec) return visit_({path, "cannot read the folder: " + ec.message()});
        // All entries share one parent, so sorting the full paths gives name order.
        std::sort(entries.begin(), entries.end());
        for (const fs::path& entry : entries)
            if (!take(entry)) return false;
        return true;
    }

    // Held by reference: the function given to walkFolders outlives the Walk, which exists only
    // inside that call.
    const std::function<bool(WalkItem&&)>& visit_;
    std::stop_token stop_;
    std::set<std::string> seen_;
};

}  // namespace

void walkFolders(std::span<const std::filesystem::path> paths, const std::function<bool(WalkItem&&)>& visit,
                 std::stop_token stop) {
    Walk walk(visit, std::move(stop));
    for (const std::filesystem::path& path : paths)
        if (!walk.take(path)) return;
}

}  // namespace quorvantis::collection
