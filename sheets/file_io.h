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
#include <vector>

namespace quorvantis::sheets {

// The bytes of a file, or a message naming the file and the cause: it does not
// exist, it is a folder, it is not a regular file (a FIFO, a device, a
// socket; found out before the file is opened, so nothing blocks), it is
// larger than maxBytes, or reading failed.
struct FileRead {
    std::string bytes;
    std::string error;  // "cannot read PATH: CAUSE"; empty on success
    std::string cause;  // the fault alone, for a message that names the file its own way

    bool ok() const { return error.empty(); }
};
FileRead readFileBounded(const std::filesystem::path& path, std::size_t maxBytes);

// Why a file could not be written: the file and the cause, kept apart so
// that each caller words the failure its own way.
struct WriteFailure {
    std::filesystem::path path;  // the file (or folder) that could not be written
    int error = 0;  // the system's error number (ENOSPC, EACCES...)
    std::string cause;  // the system's text for it ("No space left on device")

    // "cannot write PATH: CAUSE".
    std::string message() const;
};

// Writes bytes as the whole content of path: into a uniquely named temporary
// file in the same folder, flushed and synced to disk, then renamed over the
// target. A symbolic link at the target is replaced, never followed. A file
// that is replaced keeps its permission bits (a new file gets them from the
// umask); a file the user may not write is refused, as an editor refuses it,
// although replacing it would only need the folder: one that the system
// does not let the user write, and, for root, whom the system lets write
// anything, one that no one may write (no write bit set). On any failure
// the temporary file is removed and the target is left as it was; none on
// success.
std::optional<WriteFailure> writeFileWhole(const std::filesystem::path& path, std::string_view bytes);

// Writes several files so that a failure to write leaves every target as it
// was: all contents go to temporary files beside their targets first, and
// only when every one is written and synced are they renamed over their
// targets, in order. A failure of a rename itself (which needs no space)
// leaves the files before it renamed, each of them whole.
struct FileContent {
    std::filesystem::path path;
    std::string bytes;
};
std::optional<WriteFailure> writeFilesWhole(std::span<const FileContent> files);

// Creates a folder and the missing folders above it, and adds each folder it
// creates to `created`, outer ones first, so that a write that fails later
// can take them away again with removeFolders. On failure the folders it
// created itself are removed again.
std::optional<WriteFailure> createFolders(const std::filesystem::path& folder,
                                          std::vector<std::filesystem::path>& created);

// Removes the folders, inner ones first (the reverse order of `created`),
// each only when it is empty.
void removeFolders(std::span<const std::filesystem::path> created);

}  // namespace quorvantis::sheets
