// Reading and writing whole files. Every file the program writes goes through
// writeFileWhole, so that it appears whole or not at all; every file it reads
// goes through readFileBounded, so that a wrong path (a folder, a FIFO, a huge
// file) gives a clear message instead of blocking or exhausting memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace quorvantis::sheets {

// The bytes of a file, or a message naming the file and the cause: it does not
// exist, it is a folder, it is not a regular file (a FIFO, a device, a
// socket; found out before the file is opened, so nothing blocks), it is
// larger than maxBytes, or reading failed.
struct FileRead {
    std::string bytes;
    std::string error;  // empty on success

    bool ok() const { return error.empty(); }
};
FileRead readFileBounded(const std::filesystem::path& path, std::size_t maxBytes);

// Writes bytes as the whole content of path: into a uniquely named temporary
// file in the same folder, flushed and synced to disk, then renamed over the
// target. A symbolic link at the target is replaced, never followed. On any
// failure the temporary file is removed, the target is left as it was and
// the message names the file and the cause ("No space left on device");
// none on success.
std::optional<std::string> writeFileWhole(const std::filesystem::path& path, std::string_view bytes);

// Writes several files so that a failure to write leaves every target as it
// was: all contents go to temporary files beside their targets first, and
// only when every one is written and synced are they renamed over their
// targets, in order. A failure of a rename itself (which needs no space)
// leaves the files before it renamed, each of them whole.
struct FileContent {
    std::filesystem::path path;
    std::string bytes;
};
std::optional<std::string> writeFilesWhole(std::span<const FileContent> files);

}  // namespace quorvantis::sheets
