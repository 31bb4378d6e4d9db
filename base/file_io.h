// Reading and writing whole files. Every file the program writes goes through
// writeFileWhole, so that it appears whole or not at all; every file it reads
// goes through readFileBounded, so that a wrong path (a folder, a FIFO, a huge
// file) gives a clear message instead of blocking or exhausting memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quorvantis {

// The bytes of a file, or an Error naming the file and the cause: it does not
// exist, it is a folder, it is not a regular file (a FIFO, a device, a
// socket; found out before the file is opened, so nothing blocks), it is
// larger than maxBytes, or reading failed. The Error's message is "cannot
// read PATH: CAUSE", its cause the fault alone (for a message that names the
// file its own way), its code the errno where the system gave one.
Result<std::string> readFileBounded(const std::filesystem::path& path, std::size_t maxBytes);

// Writes bytes as the whole content of path: into a uniquely named temporary
// file in the same folder, flushed and synced to disk, then renamed over the
// target. A symbolic link at the target is replaced, never followed. A file
// that is replaced keeps its permission bits (a new file gets them from the
// umask); a file the user may not write is refused, as an editor refuses it,
// although replacing it would only need the folder: one that the system
// does not let the user write, and, for root, whom the system lets write
// anything, one that no one may write (no write bit set). On any failure
// the temporary file is removed and the target is left as it was; none on
// success. A file that cannot be written gives the Error "cannot write PATH:
// CAUSE", whose cause is the system's text ("No space left on device") and
// whose code the system's error number (ENOSPC, EACCES...), so that each
// caller can word the failure its own way.
Status writeFileWhole(const std::filesystem::path& path, std::string_view bytes);

// Writes several files so that a failure to write leaves every target as it
// was: all contents go to temporary files beside their targets first, and
// only when every one is written and synced are they renamed over their
// targets, in order. A failure of a rename itself (which needs no space)
// leaves the files before it renamed, each of them whole. Errors as for
// writeFileWhole, naming the file that failed.
struct FileContent {
    std::filesystem::path path;
    std::string bytes;
};
Status writeFilesWhole(std::span<const FileContent> files);

// Creates a folder and the missing folders above it, and adds each folder it
// creates to `created`, outer ones first, so that a write that fails later
// can take them away again with removeFolders. On failure the folders it
// created itself are removed again, and the Error reads "cannot create
// FOLDER: CAUSE", naming the folder that could not be made.
Status createFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& created);

// Removes the folders, inner ones first (the reverse order of `created`),
// each only when it is empty.
void removeFolders(std::span<const std::filesystem::path> created);

}  // namespace quorvantis
