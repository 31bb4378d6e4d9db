/*
 * Locates, reads and writes the JSON file of remembered folders. A missing file reads as an empty
 * list, but any part of the wrong shape rejects the whole file with an Error and no folders.
 * Writing serialises first, so a name that JSON cannot hold fails before any folder is created or
 * the file is touched.
 */
#include "collection/remembered_folders.h"

#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/file_io.h"

namespace quorvantis::collection {

namespace {

namespace fs = std::filesystem;

// Far more than any list of folders.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

// The message carries the file's path, while the cause is also kept alone; the last field is 0
// because no system call failed, unlike the ec.value() passed when creating folders fails.
Error notValid(const fs::path& file, std::string_view why) {
    const std::string cause = "not a list of folders (" + std::string(why) + ")";
    return Error{file.string() + ": " + cause, cause, 0};
}

}  // namespace

std::optional<fs::path> rememberedFoldersFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    // XDG_CONFIG_HOME is used only when it is set, non-empty and absolute; otherwise HOME must
    // pass the same three tests, or there is no location at all.
    if (config && *config && fs::path(config).is_absolute()) {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home || !fs::path(home).is_absolute()) return std::nullopt;
        base = fs::path(home) / ".config";
    }
    return base / "quorvantis" / "your-games.json";
}

Result<std::vector<fs::path>> readRememberedFolders(const fs::path& file) {
    std::error_code ec;
    // symlink_status is used so that a link with a missing target counts as present and is read,
    // which ends in an error rather than an empty list.
    if (!fs::exists(fs::symlink_status(file, ec))) return std::vector<fs::path>{};
    const Result<std::string> text = readFileBounded(file, kMaxFileBytes);
    if (!text) return text.error();
    // With exceptions off, bad JSON yields a discarded value instead of throwing.
    const nlohmann::json data = nlohmann::json::parse(*text, nullptr, false);
    if (data.is_discarded()) return notValid(file, "it is not JSON");
    if (!data.is_object() || !data.contains("folders") || !data["folders"].is_array())
        return notValid(file, "no \"folders\" array");
    std::vector<fs::path> folders;
    // One bad element rejects the whole list: {"folders": ["/x", 3]} gives the error, not ["/x"].
    for (const nlohmann::json& folder : data["folders"]) {
        if (!folder.is_string() || folder.get_ref<const std::string&>().empty())
            return notValid(file, "a folder that is not a name");
        folders.emplace_back(folder.get<std::string>());
    }
    return folders;
}

Status writeRememberedFolders(const fs::path& file, const std::vector<fs::path>& folders) {
    nlohmann::json list = nlohmann::json::array();
    // push_back accepts any bytes; only dump checks them for UTF-8 and throws.
    for (const fs::path& folder : folders) list.push_back(folder.string());
    std::string text;
    try {
        // Indented by two spaces, with a closing newline.
        text = nlohmann::json{{"folders", list}}.dump(2) + "\n";
    } catch (const nlohmann::json::exception&) {
        // A folder name that is not UTF-8 cannot be kept in JSON.
        const std::string cause = "a folder's name is not valid UTF-8, so the folders cannot be remembered";
        return Error{"cannot write " + file.string() + ": " + cause, cause, 0};
    }
    std::error_code ec;
    // Makes the quorvantis folder and any missing parents; an existing folder is no error.
    fs::create_directories(file.parent_path(), ec);
    if (ec) return Error{"cannot write " + file.string() + ": " + ec.message(), ec.message(), ec.value()};
    return writeFileWhole(file, text);
}

}  // namespace quorvantis::collection
